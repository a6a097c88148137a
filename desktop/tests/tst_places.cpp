// Where the programs keep their per-user files and find their own, with the user's places
// (config, cache, Music) pointed at a temporary home: settings in the config folder unless a
// copy sits beside the programs, the default output folder under Music, an installed prefix's
// tools and shared files beside its bin/.
#include "CdDrive.h"
#include "CutterSettings.h"
#include "InstallPaths.h"
#include "MainWindow.h"
#include "MergerSettings.h"
#include "SettingsFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace sonvera;

Q_DECLARE_METATYPE(std::function<QString()>)

namespace {
void touch(const QString& path, const QByteArray& text = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TestPlaces : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    QString m_programs; // a build's program folder: data/ beside the programs
    QString config() const { return m_home.filePath(QStringLiteral("config/sonvera")); }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        touch(m_home.filePath(QStringLiteral("config/user-dirs.dirs")),
              "XDG_MUSIC_DIR=\"" + m_home.filePath(QStringLiteral("Tunes")).toUtf8() + "\"\n");
        m_programs = m_home.filePath(QStringLiteral("programs"));
        QVERIFY(QDir().mkpath(m_programs + QStringLiteral("/data")));
        setInstallFolder(m_programs);
    }
    void cleanupTestCase() { setInstallFolder({}); }

    // Each program's settings files: in the config folder (made on demand) while none sits
    // beside the programs; a copy beside the programs is used in place.
    void settingsFiles_data() {
        QTest::addColumn<std::function<QString()>>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("trimora setup")
            << std::function<QString()>(trimora::settingsFilePath) << "setup_trimora.ini";
        QTest::newRow("morphix setup")
            << std::function<QString()>(morphix::setupFile) << "setup_morphix.ini";
        QTest::newRow("morphix options")
            << std::function<QString()>(morphix::optionsFile) << "options_morphix.ini";
        QTest::newRow("fusilo setup")
            << std::function<QString()>(fusilo::settingsFile) << "setup_fusilo.ini";
        QTest::newRow("fusilo options")
            << std::function<QString()>(fusilo::optionsFile) << "options_fusilo.ini";
        QTest::newRow("discora images")
            << std::function<QString()>(cd::CdDrive::imageListFile) << "discora_images.ini";
    }
    void settingsFiles() {
        QFETCH(std::function<QString()>, path);
        QFETCH(QString, name);
        QDir(config()).removeRecursively();
        QCOMPARE(path(), config() + u'/' + name);
        QVERIFY(QFileInfo(config()).isDir());

        const QString beside = m_programs + u'/' + name;
        touch(beside);
        QCOMPARE(path(), beside);
        QFile::remove(beside);
        QCOMPARE(path(), config() + u'/' + name);
    }

    // What a program writes lands in the config folder, in the same format it reads back.
    void settingsWrittenToConfig() {
        QDir(config()).removeRecursively();
        morphix::MainSettings s;
        s.bitRateIndex = 3;
        s.outputFolder = QStringLiteral("/music/out");
        QVERIFY(morphix::writeMainSettings(s));
        QVERIFY(QFile::exists(config() + QStringLiteral("/setup_morphix.ini")));
        QVERIFY(!QFile::exists(m_programs + QStringLiteral("/setup_morphix.ini")));
        const morphix::MainSettings back = morphix::readMainSettings();
        QCOMPARE(back.bitRateIndex, 3);
        QCOMPARE(back.outputFolder, QStringLiteral("/music/out"));
    }

    // Relative image names in discora_images.ini are taken from the folder of the list.
    void discImageListRelativeToItsFolder() {
        QDir(config()).removeRecursively();
        touch(config() + QStringLiteral("/discora_images.ini"), "album.cue\n");
        touch(config() + QStringLiteral("/album.cue"),
              "FILE \"album.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        touch(config() + QStringLiteral("/album.bin"), QByteArray(2352 * 75, '\0'));
        cd::CdDrive drives;
        QStringList names;
        for (int i = 0; i < drives.DriveCount(); ++i) {
            names << drives.DriveName(i);
        }
        QVERIFY2(names.contains(QStringLiteral("album.cue")), qPrintable(names.join(", ")));
    }

    // The default output folder of Morphix, Fusilo and Discora is <Music>/output, and looking
    // it up does not make it.
    void defaultOutputFolders() {
        const QString output = m_home.filePath(QStringLiteral("Tunes/output"));
        QCOMPARE(musicOutputFolder(), output);
        QCOMPARE(morphix::defaultOutputFolder(), output);
        QCOMPARE(fusilo::defaultOutputFolder(), output);
        QCOMPARE(discora::MainWindow::defaultOutputFolder(), output + u'/');
        QVERIFY(!QFileInfo::exists(output));
    }

    void cacheFolder() {
        QCOMPARE(sonvera::cacheFolder(), m_home.filePath(QStringLiteral("cache/sonvera")));
    }

    // Tools and shared files: beside the programs in a build's folder, under the prefix when
    // installed; a folder without data/ and without share/sonvera stays a build's folder.
    void layouts() {
        QVERIFY(!isInstalledLayout());
        QCOMPARE(dataTool(QStringLiteral("coder")), m_programs + QStringLiteral("/data/coder"));
        QCOMPARE(installFile(QStringLiteral("trimora.she")),
                 m_programs + QStringLiteral("/trimora.she"));

        const QString prefix = m_home.filePath(QStringLiteral("prefix"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        setInstallFolder(prefix + QStringLiteral("/bin"));
        QVERIFY(!isInstalledLayout());
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/sonvera")));
        QVERIFY(isInstalledLayout());
        QCOMPARE(dataTool(QStringLiteral("sox")), prefix + QStringLiteral("/libexec/sonvera/sox"));
        QCOMPARE(installFile(QStringLiteral("sound.wav")),
                 prefix + QStringLiteral("/share/sonvera/sound.wav"));
        QCOMPARE(programFile(QStringLiteral("sonvera")), prefix + QStringLiteral("/bin/sonvera"));
        // Settings still go to the user's folder, never under the prefix.
        QCOMPARE(settingsFile(QStringLiteral("setup_fusilo.ini")),
                 config() + QStringLiteral("/setup_fusilo.ini"));
        setInstallFolder(m_programs);
    }
};

QTEST_MAIN(TestPlaces)
#include "tst_places.moc"
