// Build step that writes a program's skin file: the suite's common style sheet in the
// program's colours, followed by the program's own rules with their @colour names filled in
// from its palette. Usage: sonvera_skinwriter <skin stem> <own rules> <skin file>
#include "ArtKit.h"

#include <QColor>
#include <QFile>
#include <QList>
#include <QPair>
#include <QSaveFile>

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    const sonvera::art::Product product =
        sonvera::art::productForStem(QString::fromLocal8Bit(argv[1]));
    QFile rules(QString::fromLocal8Bit(argv[2]));
    if (!rules.open(QIODevice::ReadOnly)) {
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly)) {
        return 1;
    }
    out.write(sonvera::art::styleSheet(product).toUtf8());
    out.write("\n");
    const sonvera::art::Palette& pal = sonvera::art::palette(product);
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
