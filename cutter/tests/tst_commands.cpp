// The encoder command lines, the settings file and the removal of the scratch folder.
#include "CommandLine.h"
#include "CutterCommands.h"
#include "CutterSettings.h"
#include "FolderTree.h"
#include "InstallPaths.h"
#include "ScratchRoot.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace trimora;

// The temporary folder lives for the whole test run; coder and scratch hold the encoder path and
// scratch file that every expected command line contains.
class CommandsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString coder, scratch;

private slots:
    // The install and config folders are the same folder, so the encoder and the settings file are
    // both looked for under install; the scratch folder is made before it is set as root.
    void initTestCase() {
        sonvera::setInstallFolder(dir.filePath("install"));
        sonvera::setConfigFolder(dir.filePath("install"));
        QDir().mkpath(dir.filePath("scratch"));
        sonvera::setScratchRoot(dir.filePath("scratch"));
        coder = dir.filePath("install/data/coder");
        scratch = dir.filePath("scratch/tmp/open.wav");
    }

    // The input name is quoted, and the decoded output always goes to scratch/tmp/open.wav.
    void decodeLine() {
        const QString line = decodeCommandLine("/music/live.mp3");
        QCOMPARE(line, coder + " -i \"/music/live.mp3\" -y -vn " + scratch);
        // Any name arrives at the tool as one argument.
        const QString odd = "/m/a \"b\" -c\\";
        // The name has spaces, quotes, a leading dash and a trailing backslash, yet it comes back
        // from splitting as one unchanged argument.
        QCOMPARE(sonvera::splitCommandLine(decodeCommandLine(odd)),
                 (QStringList{coder, "-i", odd, "-y", "-vn", scratch}));
    }

    // The expected rows show that extensions match in any case and that channel index 0 gives -ac
    // 1 while 1 gives -ac 2. AMR always gets 8000 Hz, 7.4k and mono, WAV and WMA get only -y, and
    // an OGG name gives an empty line.
    void saveLine_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("channelIndex");
        QTest::addColumn<QString>("options");
        QTest::newRow("mp3 defaults") << "/cuts/a.mp3" << 1 << " -y -ab 192k -ar 44100 -ac 2 ";
        QTest::newRow("mp3 mono") << "/cuts/a.MP3" << 0 << " -y -ab 192k -ar 44100 -ac 1 ";
        QTest::newRow("amr") << "/cuts/a.amr" << 0 << " -y -ar 8000 -ab 7.4k -ac 1 ";
        QTest::newRow("wav upper") << "/cuts/a.WAV" << 0 << " -y ";
        QTest::newRow("wma") << "/cuts/a.wma" << 0 << " -y ";
        QTest::newRow("other") << "/cuts/a.ogg" << 1 << "";
        QTest::newRow("no extension") << "/cuts/mp3" << 1 << " -y -ab 192k -ar 44100 -ac 2 ";
    }
    void saveLine() {
        QFETCH(QString, path);
        QFETCH(int, channelIndex);
        QFETCH(QString, options);
        SaveSettings settings;
        settings.channelIndex = channelIndex;
        // A section from 30 to 45 s gives -ss 30 -t 15: the start, then the length.
        const QString line = saveCommandLine(30, 45, path, settings);
        if (options.isEmpty()) {
            QVERIFY(line.isEmpty());
            QVERIFY(!isSaveExtension(saveExtension(path)));
            return;
        }
        // The output path always ends the line, in quotes.
        QVERIFY(isSaveExtension(saveExtension(path)));
        QCOMPARE(line, coder + " -i " + scratch + " -ss 30 -t 15" + options + "\"" + path + "\"");
    }

    void saveLineReadsLists() {
        // The expected text ties the first two values to 320k and 8000 in the lists, and channel 0
        // to mono.
        SaveSettings s{11, 7, 0};
        QVERIFY(saveCommandLine(0, 7, "/x.mp3", s).contains(" -ab 320k -ar 8000 -ac 1 "));
        // A bit rate the user agreed to have lowered replaces the list's entry.
        s.mp3BitRate = 64;
        QVERIFY(saveCommandLine(0, 7, "/x.mp3", s).contains(" -ab 64k -ar 8000 -ac 1 "));
    }

    // Sections to the hundredth reach the encoder as such, whole seconds stay plain.
    void saveLineHundredths() {
        const QString line = saveCommandLine(10.37, 12.84, "/x.wav", {});
        QVERIFY2(line.contains(" -ss 10.37 -t 2.47 "), qPrintable(line));
        QVERIFY(saveCommandLine(5.5, 7, "/x.wav", {}).contains(" -ss 5.50 -t 1.50 "));
        // 0.999 rounds to a whole 1, so it is printed plain, and the length 3 − 0.999 = 2.001
        // prints as 2.
        QVERIFY(saveCommandLine(0.999, 3, "/x.wav", {}).contains(" -ss 1 -t 2 "));
    }

    // The cut-off is 35 characters: 35 stay as they are, while 36 become the first 32 plus "...".
    void caption() {
        const QString p36 = QString(36, 'a');
        QCOMPARE(fileNameCaption(p36), QString(32, 'a') + "...");
        QCOMPARE(fileNameCaption(QString(35, 'b')), QString(35, 'b'));
    }

    // The rows show how the file is read: lines with CRLF or LF and comma-separated values all
    // work, and numbers outside the lists pass through. A leading number is read up to the first
    // letters, and halves round to even, so 0.5 gives 0 and 1.5 gives 2. A missing line gives 0,
    // and values past 16 bits give 0.
    void settingsFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("afterSave");
        QTest::addColumn<int>("beep");
        QTest::newRow("two lines") << QByteArray("1\r\n1\r\n") << 1 << 1;
        QTest::newRow("comma") << QByteArray("0,1") << 0 << 1;
        QTest::newRow("minus one") << QByteArray("-1\r\n0\r\n") << -1 << 0;
        QTest::newRow("out of list") << QByteArray("5\n2\n") << 5 << 2;
        QTest::newRow("leading number") << QByteArray("1abc\r\nxyz\r\n") << 1 << 0;
        QTest::newRow("half to even") << QByteArray("0.5\r\n1.5\r\n") << 0 << 2;
        QTest::newRow("one line") << QByteArray("1\r\n") << 1 << 0;
        QTest::newRow("beyond 16 bits") << QByteArray("99999999\r\n-40000\r\n") << 0 << 0;
    }
    void settingsFile() {
        QFETCH(QByteArray, content);
        QFETCH(int, afterSave);
        QFETCH(int, beep);
        const QString path = dir.filePath("setup.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const AfterSaveSettings s = readSettingsFile(path);
        QCOMPARE(s.afterSaveChoice, afterSave);
        QCOMPARE(s.beepChoice, beep);
    }

    void settingsRoundTrip() {
        // A missing file reads as 0 for the after-save choice.
        QCOMPARE(readSettingsFile(dir.filePath("none.ini")).afterSaveChoice, 0);
        const QString path = dir.filePath("w.ini");
        // Each value is written on its own CRLF line, and -1 survives the round trip.
        QVERIFY(writeSettingsFile(path, {1, -1}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("1\r\n-1\r\n"));
        QCOMPARE(readSettingsFile(path).beepChoice, -1);
        QCOMPARE(settingsFilePath(), dir.filePath("install/setup_trimora.ini"));
    }

    // The tree holds nested folders, a hidden file, a read-only file and links to a folder and a
    // file outside it. Deleting it must remove all of these while leaving the link targets in
    // place.
    void deleteFolderTree() {
        const QString root = dir.filePath("tree");
        QDir().mkpath(root + "/a/b/c");
        QDir().mkpath(root + "/locked");
        QDir().mkpath(dir.filePath("outside"));
        QFile(root + "/a/b/c/f.txt").open(QIODevice::WriteOnly);
        QFile(root + "/.hidden").open(QIODevice::WriteOnly);
        QFile ro(root + "/a/ro.txt");
        ro.open(QIODevice::WriteOnly);
        ro.close();
        ro.setPermissions(QFile::ReadOwner);
        QFile keep(dir.filePath("outside/keep.txt"));
        keep.open(QIODevice::WriteOnly);
        keep.close();
        QVERIFY(QFile::link(dir.filePath("outside"), root + "/link"));
        QVERIFY(QFile::link(dir.filePath("outside/keep.txt"), root + "/a/filelink"));
        DeleteFolderTree(root);
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFile::exists(dir.filePath("outside/keep.txt")));

        // The root itself a link: the link goes, what it points at stays.
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("rootlink")));
        // For a root that is itself a link, only the link is removed; the folder it points to
        // keeps its file.
        DeleteFolderTree(dir.filePath("rootlink"));
        QVERIFY(!QFileInfo(dir.filePath("rootlink")).isSymLink());
        QVERIFY(QFile::exists(dir.filePath("outside/keep.txt")));
    }
};

// The tests need no widgets, so the main function uses a GUI-less application.
QTEST_GUILESS_MAIN(CommandsTest)
#include "tst_commands.moc"
