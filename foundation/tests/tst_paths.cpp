// Path helpers, folder search, the private scratch root and the single-instance lock.
#include "FileSearch.h"
#include "InstallPaths.h"
#include "PathHelpers.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace sonvera;

namespace {

// Makes any missing parent folders, then opens the file for writing, which leaves an empty file in
// place; the open's result is not checked.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

} // namespace

// Several tests change process-wide settings (scratch root, temp base, program name, launcher
// switch, environment) and reset them before returning, so later tests start from the defaults.
class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void pathHelpers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("folder");
        // FileNameOfPath keeps what follows the last slash, BaseNameOfPath cuts that name at its
        // first dot, and ParsePath keeps everything up to and including the last slash.
        QTest::newRow("usual") << "/music/a.mp3"
                               << "a.mp3"
                               << "a"
                               << "/music/";
        // The base name stops at the first dot, not the last, so "live.at.home.mp3" gives "live".
        QTest::newRow("first dot cuts") << "/music/live.at.home.mp3"
                                        << "live.at.home.mp3"
                                        << "live"
                                        << "/music/";
        QTest::newRow("dot in the folder") << "/a.b/song"
                                           << "song"
                                           << "song"
                                           << "/a.b/";
        // A leading dot is a first dot too, so a hidden file's base name is empty.
        QTest::newRow("hidden file") << "/music/.hidden.mp3"
                                     << ".hidden.mp3"
                                     << ""
                                     << "/music/";
        QTest::newRow("ends in a slash") << "/music/"
                                         << ""
                                         << ""
                                         << "/music/";
        // With no slash the whole text is the file name and the folder is empty.
        QTest::newRow("no slash") << "song.wav"
                                  << "song.wav"
                                  << "song"
                                  << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        // Only '/' splits a path, so backslashes stay inside the file name and its base name.
        QTest::newRow("backslash is no separator") << "/m/C:\\x\\y.mp3"
                                                   << "C:\\x\\y.mp3"
                                                   << "C:\\x\\y"
                                                   << "/m/";
        QTest::newRow("root") << "/a.wav"
                              << "a.wav"
                              << "a"
                              << "/";
        QTest::newRow("unicode") << "/m\u00fcsik/\u65e5\u672c.flac"
                                 << "\u65e5\u672c.flac"
                                 << "\u65e5\u672c"
                                 << "/m\u00fcsik/";
    }
    void pathHelpers() {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, baseName);
        QFETCH(QString, folder);
        QCOMPARE(FileNameOfPath(path), fileName);
        QCOMPARE(BaseNameOfPath(path), baseName);
        QCOMPARE(ParsePath(path), folder);
    }

    void trimNullPadding() {
        // A trailing run of NULs and spaces goes, in any mix: "a b" followed by five NULs and two
        // spaces comes back as "a b".
        QCOMPARE(
            TrimNullPadding(QStringLiteral("a b") + QString(5, QChar(0)) + QStringLiteral("  ")),
            QStringLiteral("a b"));
        QCOMPARE(TrimNullPadding(QString(3, QChar(0)) + QStringLiteral(" ")), QString());
        QCOMPARE(TrimNullPadding(QString()), QString());
        // Leading spaces are kept; only the tail is trimmed.
        QCOMPARE(TrimNullPadding(QStringLiteral(" x")), QStringLiteral(" x"));
    }

    // A folder's own files in listing order, then each subfolder's tree in the order met.
    void searchOrder() {
        QTemporaryDir tmp;
        const QString in = tmp.path() + QStringLiteral("/in");
        touch(in + QStringLiteral("/b.wav"));
        touch(in + QStringLiteral("/a.mp3"));
        touch(in + QStringLiteral("/sub/c.ogg"));
        touch(in + QStringLiteral("/sub/deeper/d.flac"));
        touch(in + QStringLiteral("/sub/e.mp3"));
        touch(in + QStringLiteral("/zed/f.wav"));
        touch(in + QStringLiteral("/.hidden.mp3"));
        // A branch holding only empty folders adds nothing to the list.
        QDir().mkpath(in + QStringLiteral("/only folders/empty"));
        QStringList list;
        SearchFolder(in, list);
        // The hidden file is included and sorts first by name; sub's own files c and e come before
        // its subfolder's d, and zed follows the whole sub tree.
        QCOMPARE(list,
                 QStringList({in + "/.hidden.mp3", in + "/a.mp3", in + "/b.wav", in + "/sub/c.ogg",
                              in + "/sub/e.mp3", in + "/sub/deeper/d.flac", in + "/zed/f.wav"}));

        // The folder text is used as given: a trailing slash stays.
        QStringList withSlash;
        SearchFolder(in + QStringLiteral("/zed/"), withSlash);
        // The search joins its argument and the name with a slash as they stand, so a trailing
        // slash gives a doubled one.
        QCOMPARE(withSlash, QStringList{in + "/zed//f.wav"});
    }

    void searchAppendsOnly() {
        QTemporaryDir tmp;
        touch(tmp.path() + QStringLiteral("/x/a.mp3"));
        QStringList list{QStringLiteral("kept")};
        SearchFolder(tmp.path() + QStringLiteral("/x"), list);
        SearchFolder(tmp.path() + QStringLiteral("/x"), list);
        // Searching the same folder twice lists its file twice: entries already in the list are
        // kept and nothing is removed as a duplicate.
        QCOMPARE(list, QStringList({"kept", tmp.path() + "/x/a.mp3", tmp.path() + "/x/a.mp3"}));
    }

    void searchFindsNothing_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("empty folder") << "empty";
        QTest::newRow("only subfolders") << "nested";
        QTest::newRow("a file, not a folder") << "file.mp3";
        QTest::newRow("empty text") << "";
    }
    void searchFindsNothing() {
        QFETCH(QString, relative);
        QTemporaryDir tmp;
        QDir().mkpath(tmp.path() + QStringLiteral("/empty"));
        QDir().mkpath(tmp.path() + QStringLiteral("/nested/a/b"));
        touch(tmp.path() + QStringLiteral("/file.mp3"));
        QStringList list;
        // The empty row passes an empty string, not the temporary folder, so it tests empty text
        // rather than a folder search.
        SearchFolder(relative.isEmpty() ? QString() : tmp.path() + u'/' + relative, list);
        QVERIFY2(list.isEmpty(), qPrintable(list.join(u',')));
    }

    // At most 200 subfolders of any one folder are searched, the first 200 met.
    void twoHundredSubfoldersPerFolder() {
        QTemporaryDir tmp;
        const QString in = tmp.path() + QStringLiteral("/in");
        for (int i = 0; i < 205; ++i) {
            // Three-digit zero padding makes name order match number order, so s000 to s199 are
            // the first 200 met and s200 to s204 are left out.
            touch(in + QStringLiteral("/s%1/f.mp3").arg(i, 3, 10, QChar(u'0')));
        }
        // The limit is per folder: a searched subfolder may itself hold 205 again.
        for (int i = 0; i < 205; ++i) {
            QDir().mkpath(in + QStringLiteral("/s000/t%1").arg(i, 3, 10, QChar(u'0')));
        }
        // t201 lies past the limit inside s000, t199 within it, so only t199's file should appear.
        touch(in + QStringLiteral("/s000/t201/deep.mp3"));
        touch(in + QStringLiteral("/s000/t199/deep.mp3"));
        touch(in + QStringLiteral("/top.wav"));
        QStringList list;
        SearchFolder(in, list);
        // One file at the top, s000's own file, t199's file, then the files of s001 to s199 (199
        // more): 1 + 1 + 1 + 199 = 202, written here as 1 + 200 + 1.
        QCOMPARE(list.size(), 1 + 200 + 1);
        QCOMPARE(list.first(), in + QStringLiteral("/top.wav"));
        QCOMPARE(list.at(1), in + QStringLiteral("/s000/f.mp3"));
        QCOMPARE(list.at(2), in + QStringLiteral("/s000/t199/deep.mp3"));
        QCOMPARE(list.last(), in + QStringLiteral("/s199/f.mp3"));
        QVERIFY(!list.contains(in + QStringLiteral("/s200/f.mp3")));
        QVERIFY(!list.contains(in + QStringLiteral("/s000/t201/deep.mp3")));
    }

    // Links: a link to a file is a file; a link to a folder is not followed (no loops).
    void links() {
        QTemporaryDir tmp;
        const QString in = tmp.path() + QStringLiteral("/in");
        touch(in + QStringLiteral("/real/a.mp3"));
        QVERIFY(QFile::link(in + QStringLiteral("/real/a.mp3"), in + QStringLiteral("/link.mp3")));
        // A folder link that points back to its own ancestor; following it would make the search
        // endless.
        QVERIFY(QFile::link(in, in + QStringLiteral("/real/loop")));
        QVERIFY(
            QFile::link(tmp.path() + QStringLiteral("/nowhere"), in + QStringLiteral("/broken")));
        QStringList list;
        SearchFolder(in, list);
        // The listed entries are the broken link, the file link and the real file; nothing is
        // found through "real/loop".
        QCOMPARE(list, QStringList({in + "/broken", in + "/link.mp3", in + "/real/a.mp3"}));
    }

    void scratchRootRefusesWhatIsNotPrivate_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("missing: made 0700") << "missing" << true;
        QTest::newRow("private folder") << "private" << true;
        QTest::newRow("folder open to others") << "open" << false;
        QTest::newRow("link to a private folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
    }
    void scratchRootRefusesWhatIsNotPrivate() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QTemporaryDir tmp;
        const QString root = tmp.path() + QStringLiteral("/root");
        const QString target = tmp.path() + QStringLiteral("/target");
        // Read, write and search for the owner only, the mode a private folder must have.
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        if (kind == QStringLiteral("private")) {
            QDir().mkpath(root);
            QFile::setPermissions(root, ownerOnly);
        } else if (kind == QStringLiteral("open")) {
            QDir().mkpath(root);
            QFile::setPermissions(root, ownerOnly | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
        } else if (kind == QStringLiteral("link")) {
            QDir().mkpath(target);
            QFile::setPermissions(target, ownerOnly);
            // The root itself is a link here, and it is refused though its target is private.
            QVERIFY(QFile::link(target, root));
        } else if (kind == QStringLiteral("file")) {
            touch(root);
        }
        setScratchRoot(root);
        QString error;
        const bool ok = ensureScratchRoot(&error);
        // The override is reset before any comparison, because a failing QCOMPARE leaves the test
        // at once and would otherwise carry this root into later tests.
        setScratchRoot({});
        QCOMPARE(ok, accepted);
        // The error text is filled exactly when the root is refused, and then it names the root.
        QCOMPARE(error.isEmpty(), accepted);
        if (accepted) {
            const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            QVERIFY(QFileInfo(root).isDir());
            // An accepted root, whether found or made, grants nothing to group or others.
            QCOMPARE(QFileInfo(root).permissions() & others, QFile::Permissions());
        } else {
            QVERIFY(error.contains(root));
        }
    }

    void scratchPaths() {
        // An explicit root is used as given, and scratchPath joins it and the relative path with
        // one slash.
        setScratchRoot(QStringLiteral("/x/root"));
        QCOMPARE(scratchRoot(), QStringLiteral("/x/root"));
        QCOMPARE(scratchPath(QStringLiteral("tmp/open.wav")),
                 QStringLiteral("/x/root/tmp/open.wav"));
        setScratchRoot({});
        // With no override the root falls back to a "sonvera-" name under the system temp folder.
        QVERIFY(scratchRoot().startsWith(QDir::tempPath() + QStringLiteral("/sonvera-")));
    }

    // Whatever another user planted under the default name, the programs still get a private
    // root, all of them the same one, and each program its own folder under it.
    void plantedRootFallsBackToAPrivateOne_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withRuntimeFolder");
        // Each kind of planted root is tried both with and without XDG_RUNTIME_DIR set, giving six
        // rows.
        for (const bool runtime : {true, false}) {
            const char* suffix = runtime ? " with runtime folder" : " without runtime folder";
            QTest::addRow("open folder%s", suffix) << "open" << runtime;
            QTest::addRow("link%s", suffix) << "link" << runtime;
            QTest::addRow("file%s", suffix) << "file" << runtime;
        }
    }
    void plantedRootFallsBackToAPrivateOne() {
        QFETCH(QString, kind);
        QFETCH(bool, withRuntimeFolder);
        QTemporaryDir base;
        // The default root name is "sonvera-" followed by the user's numeric id, here placed under
        // a temporary base the test controls.
        const QString planted = base.filePath(QStringLiteral("sonvera-%1").arg(getuid()));
        if (kind == QStringLiteral("open")) {
            QDir().mkpath(planted);
            // 0x7777 sets every permission bit, so the planted folder is open to everyone.
            QFile::setPermissions(planted, QFile::Permissions(0x7777));
        } else if (kind == QStringLiteral("link")) {
            QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")), planted));
        } else {
            touch(planted);
        }
        const QString runtime = base.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Both environment variables are saved so they can be put back at the end of the test.
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        // An empty XDG_RUNTIME_DIR stands for a session with no runtime folder.
        qputenv("XDG_RUNTIME_DIR", withRuntimeFolder ? QFile::encodeName(runtime) : QByteArray());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(base.filePath(QStringLiteral("cache"))));
        // The temp base and the program name steer where the default root and the per-program
        // folder go.
        setScratchTempBase(base.path());
        setScratchProgram(QStringLiteral("morphix"));

        QString error;
        QVERIFY2(ensureScratchRoot(&error), qPrintable(error));
        const QString root = scratchRoot();
        QVERIFY(root != planted);
        if (withRuntimeFolder) {
            // With a runtime folder, the root is "sonvera" inside it instead of the planted name.
            QCOMPARE(root, runtime + QStringLiteral("/sonvera"));
        } else {
            // Without one, the fallback is the planted name with a dash and more text after it.
            QVERIFY(root.startsWith(planted + u'-'));
            // Another program of the suite starting later picks the recorded one.
            setScratchTempBase(base.path());
            // Setting the temp base again must not pick a new root: scratchRoot returns the same
            // fallback as before.
            QCOMPARE(scratchRoot(), root);
        }
        QVERIFY(ensureScratchFolder(QStringLiteral("tmp"), &error));
        // Each program's scratch paths sit in a folder named after it under the shared root.
        QCOMPARE(scratchPath(QStringLiteral("tmp")), root + QStringLiteral("/morphix/tmp"));
        QVERIFY(QFileInfo(root + QStringLiteral("/morphix/tmp")).isDir());
        // 0x0077 covers the group and other permission bits, which must all be clear on the root.
        QCOMPARE(QFileInfo(root).permissions() & QFile::Permissions(0x0077), QFile::Permissions());

        // A cleaner that removes the folder while the program runs: it is made again.
        QDir(root + QStringLiteral("/morphix")).removeRecursively();
        QVERIFY(ensureScratchFolder(QStringLiteral("tmp"), &error));
        QVERIFY(QFileInfo(root + QStringLiteral("/morphix/tmp")).isDir());

        // Program name, temp base and environment go back to their earlier state so the following
        // tests see the usual defaults.
        setScratchProgram({});
        setScratchTempBase({});
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("XDG_CACHE_HOME", oldCache);
    }

    void singleInstance() {
        test::TestInstall install;
        {
            SingleInstance first(QStringLiteral("tstprog"));
            QVERIFY(first.acquire());
            // The lock is a file named after the program, "<name>.lock", in the install's scratch
            // folder.
            QVERIFY(QFile::exists(install.scratch() + QStringLiteral("/tstprog.lock")));
            SingleInstance second(QStringLiteral("tstprog"));
            QVERIFY(!second.acquire());
            SingleInstance other(QStringLiteral("otherprog"));
            // Locks are per name: a different program gets its own lock while tstprog's is held.
            QVERIFY(other.acquire());
        }
        SingleInstance again(QStringLiteral("tstprog"));
        // Once the holder is gone the same name can be taken again.
        QVERIFY(again.acquire());
    }

    // With no private scratch place a program ends as every program ends: the reason, then
    // the launcher (never a silent exit that leaves the user with no window).
    void noScratchPlaceEndsWithMessageAndLauncher() {
        test::TestInstall install;
        // In the usual setup the call returns true and, as the message check below relies on,
        // shows nothing.
        QVERIFY(scratchRootOrEnd()); // the usual case: nothing is shown
        const QString marker = install.path(QStringLiteral("launched"));
        QFile script(install.path(QStringLiteral("sonvera")));
        // Any launcher already there is removed so the test's script is written fresh and is the
        // one started.
        QFile::remove(script.fileName());
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script creates "launched" in its working folder; finding it under the install folder
        // shows where the launcher was started.
        script.write("#!/bin/sh\n: > launched\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString planted = install.path(QStringLiteral("planted"));
        touch(planted);
        // A plain file as the root can never pass the private-folder check, so scratchRootOrEnd
        // must fail.
        setScratchRoot(planted);
        setLauncherEnabled(true);
        test::MessageRecorder messages;
        const bool went = scratchRootOrEnd();
        // The launcher is switched off right after the call so no later test starts it.
        setLauncherEnabled(false);
        QVERIFY(!went);
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].icon, MessageIcon::Critical);
        QVERIFY(messages.messages[0].text.contains(planted));
        // The launcher runs detached, so the marker file may appear only after the call returns;
        // waitUntil polls for it.
        QVERIFY(test::waitUntil([&] { return QFile::exists(marker); }));
    }

    // The launcher beside the programs is started detached; a missing one is passed over.
    void launcher() {
        test::TestInstall install;
        const QString launcherPath = install.path(QStringLiteral("sonvera"));
        QFile::remove(launcherPath);
        setLauncherEnabled(true);
        // With no launcher file present, startLauncher returns without error and starts nothing.
        startLauncher(); // missing: nothing happens
        const QString marker = install.path(QStringLiteral("launched"));
        QFile script(launcherPath);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\npwd > launched\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        startLauncher();
        setLauncherEnabled(false);
        // The shell creates the file before pwd writes into it, so the wait is for a non-empty
        // file, not merely an existing one.
        QVERIFY(test::waitUntil([&] { return QFileInfo(marker).size() > 0; }));
        QFile result(marker);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(result.readAll()).trimmed(),
                 QFileInfo(install.folder()).canonicalFilePath());
    }

    // A lock left behind by a copy that died does not keep the program out.
    void staleLockIsTakenOver() {
        test::TestInstall install;
        QFile stale(install.scratch() + QStringLiteral("/tstprog.lock"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The lock carries this run's application name and host, so only its first line sets it
        // apart from a lock this process would hold.
        stale.write("999999999\n" + QCoreApplication::applicationName().toUtf8() + '\n' +
                    QSysInfo::machineHostName().toUtf8() + '\n');
        stale.close();
        SingleInstance instance(QStringLiteral("tstprog"));
        // acquire succeeds though the lock file is there and was never released.
        QVERIFY(instance.acquire());
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
