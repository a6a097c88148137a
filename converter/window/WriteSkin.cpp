// Build step: writes the converter's skin file (a style sheet in the suite's look, with the
// converter's accent) to the path given on the command line.
#include "ArtKit.h"

#include <QFile>
#include <QGuiApplication>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 1;
    }
    QString sheet = sonvera::art::styleSheet(sonvera::art::Product::Morphix);
    // The job list's hint and the progress caption sit on their own backgrounds.
    sheet += QStringLiteral("\n#lblText { color: rgb(128, 128, 128); }\n"
                            "#lblPB { color: #ffffff; }\n");
    out.write(sheet.toUtf8());
    return 0;
}
