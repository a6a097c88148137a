// Writes the merger's skin file: the suite's common style sheet in the merger's colours,
// followed by the merger's own rules with their @colour names filled in. Usage: fusilo_skin <own
// rules> <skin file>
#include "ArtKit.h"

#include <QColor>
#include <QFile>
#include <QList>
#include <QPair>
#include <QSaveFile>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    QFile rules(QString::fromLocal8Bit(argv[1]));
    if (!rules.open(QIODevice::ReadOnly)) {
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        return 1;
    }
    out.write(sonvera::art::styleSheet(sonvera::art::Product::Fusilo).toUtf8());
    out.write("\n");
    const sonvera::art::Palette& pal = sonvera::art::palette(sonvera::art::Product::Fusilo);
    QString own = QString::fromUtf8(rules.readAll());
    // Longer names first, so "@accentLight" is not taken for "@accent".
    const QList<QPair<QString, QColor>> colours{
        {"@accentLight", pal.accentLight},
        {"@accentDark", pal.accentDark},
        {"@panelBorder", pal.panelBorder},
        {"@textDim", pal.textDim},
        {"@accent", pal.accent},
        {"@panel", pal.panel},
        {"@text", pal.text},
    };
    for (const auto& [name, colour] : colours) {
        own.replace(name, colour.name());
    }
    out.write(own.toUtf8());
    return out.commit() ? 0 : 1;
}
