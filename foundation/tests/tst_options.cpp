// The options every program answers before its window exists: help and version on standard
// output with status 0, an unknown option refused with a usage line and status 2, Qt's own
// options left to the application, and the file arguments returned in order.
#include "ProgramOptions.h"

#include <QtTest>

using namespace sonvera;

// The program name "morphix" and the usage text in info shape every expected usage and refusal
// line below, and the description is the line help prints after the usage.
class TestOptions : public QObject {
    Q_OBJECT
    const ProgramInfo info{QStringLiteral("morphix"), QStringLiteral("Morphix"),
                           QStringLiteral("[FILE|FOLDER]..."), QStringLiteral("Converts files.")};

private slots:
    void options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status"); // -1: the program goes on
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QStringList>("files");
        // Each refusal row expects the error line naming the option, then the usage line, then the
        // hint, filled in per row with arg.
        const QString usage = QStringLiteral("Usage: morphix [OPTION]... [FILE|FOLDER]...\n");
        const QString refusal = QStringLiteral("morphix: unknown option '%1'\n") + usage +
                                QStringLiteral("Try 'morphix --help' for more information.\n");
        QTest::newRow("nothing") << QStringList{} << -1 << ""
                                 << "" << QStringList{};
        QTest::newRow("files in order, a lone dash is a file")
            << QStringList{"b.mp3", "/music/a folder", "-"} << -1 << ""
            << "" << QStringList{"b.mp3", "/music/a folder", "-"};
        // --version wins even when it follows a file name: status 0, the version on standard
        // output, and no files returned.
        QTest::newRow("version") << QStringList{"a.mp3", "--version"} << 0
                                 << "morphix " + suiteVersion() + "\n"
                                 << "" << QStringList{};
        QTest::newRow("short version")
            << QStringList{"-v"} << 0 << "morphix " + suiteVersion() + "\n"
            << "" << QStringList{};
        // The option is refused though a file came first, so options are checked wherever they
        // stand in the list.
        QTest::newRow("unknown long") << QStringList{"a.mp3", "--frobnicate"} << 2 << ""
                                      << refusal.arg("--frobnicate") << QStringList{};
        QTest::newRow("unknown short")
            << QStringList{"-x"} << 2 << "" << refusal.arg("-x") << QStringList{};
        // After "--" even "--help" and "-x.mp3" are file names; the "--" itself is not returned.
        QTest::newRow("after -- everything is a file")
            << QStringList{"--", "--help", "-x.mp3"} << -1 << ""
            << "" << QStringList{"--help", "-x.mp3"};
        // "-platform" takes the next argument "offscreen" with it, "-style=fusion" carries its
        // value inline and "-reverse" stands alone, so only the two wav files remain.
        QTest::newRow("Qt's options and their values are passed over")
            << QStringList{"-platform", "offscreen", "a.wav", "-style=fusion", "-reverse", "b.wav"}
            << -1 << ""
            << "" << QStringList{"a.wav", "b.wav"};
    }
    void options() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, files);
        QString outText, errText;
        QTextStream outStream(&outText), errStream(&errText);
        const OptionsResult r = readProgramOptions(info, args, outStream, errStream);
        // An empty exitStatus means the program goes on; value_or(-1) turns that into the -1 the
        // table uses.
        QCOMPARE(r.exitStatus.value_or(-1), status);
        QCOMPARE(outText, out);
        QCOMPARE(errText, err);
        // Files are compared only when the program goes on, since the rows that end carry an empty
        // list that is never read.
        if (status < 0) {
            QCOMPARE(r.files, files);
        }
    }

    // The help text is long, so only its start, a mention of --version and an empty error stream
    // are pinned.
    void help() {
        QString outText, errText;
        QTextStream outStream(&outText), errStream(&errText);
        const OptionsResult r =
            readProgramOptions(info, {QStringLiteral("-h")}, outStream, errStream);
        QCOMPARE(r.exitStatus.value_or(-1), 0);
        QVERIFY(outText.startsWith(
            QStringLiteral("Usage: morphix [OPTION]... [FILE|FOLDER]...\nConverts files.\n")));
        QVERIFY(outText.contains(QStringLiteral("--version")));
        QVERIFY(errText.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs these tests without a GUI application, as the options are read before
// any window exists.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
