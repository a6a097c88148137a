// The launcher window against a private install folder: which programs it offers and what
// its Start button starts.
#include "ArtButton.h"
#include "InstallPaths.h"
#include "LauncherWindow.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace sonvera;

namespace {
// A stand-in program: a script that leaves a mark in the install folder when started. The
// test install folder links the build's programs: the link goes, the build's file stays.
void makeProgram(const QString& path, const QString& mark) {
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}
} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void offersFourProgramsAndDisablesMissingOnes();
    void startButtonStartsTheProgramAndCloses();
    void keyboardAndScreenReaders();
};

// A test install folder without any of the four programs.
static void removePrograms(const test::TestInstall& install) {
    for (const LauncherEntry& entry : LauncherWindow::entries()) {
        QFile::remove(install.path(entry.executable));
    }
}

void TestLauncher::offersFourProgramsAndDisablesMissingOnes() {
    test::TestInstall install;
    removePrograms(install);
    makeProgram(install.path(QStringLiteral("morphix")), install.path(QStringLiteral("ran")));
    // Present but not executable counts as missing.
    QFile plain(install.path(QStringLiteral("fusilo"))); // not a link: removed above
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    LauncherWindow window;
    window.show();
    QCOMPARE(window.findChildren<ArtButton*>().size(), 4);
    QVERIFY(window.startButton(QStringLiteral("morphix"))->isEnabled());
    QVERIFY(!window.startButton(QStringLiteral("trimora"))->isEnabled());
    QVERIFY(!window.startButton(QStringLiteral("fusilo"))->isEnabled());
    QVERIFY(!window.startButton(QStringLiteral("discora"))->isEnabled());

    // A program installed later is offered on the next look.
    makeProgram(install.path(QStringLiteral("discora")), install.path(QStringLiteral("ran2")));
    window.refresh();
    QVERIFY(window.startButton(QStringLiteral("discora"))->isEnabled());
}

void TestLauncher::startButtonStartsTheProgramAndCloses() {
    test::TestInstall install;
    const QString mark = install.path(QStringLiteral("trimora-started"));
    makeProgram(install.path(QStringLiteral("trimora")), mark);
    LauncherWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy launched(&window, &LauncherWindow::launched);

    QTest::mouseClick(window.startButton(QStringLiteral("trimora")), Qt::LeftButton);
    QCOMPARE(launched.size(), 1);
    QCOMPARE(launched.first().first().toString(), QStringLiteral("trimora"));
    QVERIFY(test::waitUntil([&] { return QFile::exists(mark); }, 10000));
    QVERIFY(!window.isVisible());

    // A program removed after the window was built cannot be started.
    QFile::remove(install.path(QStringLiteral("trimora")));
    QVERIFY(!window.launch(QStringLiteral("trimora")));
    QVERIFY(!window.startButton(QStringLiteral("trimora"))->isEnabled());
}

// The four Start buttons are reached with Tab and named after their programs; Return starts
// the focused one.
void TestLauncher::keyboardAndScreenReaders() {
    test::TestInstall install;
    removePrograms(install);
    const QString mark = install.path(QStringLiteral("fusilo-started"));
    makeProgram(install.path(QStringLiteral("fusilo")), mark);
    LauncherWindow window;
    window.show();
    for (const LauncherEntry& entry : LauncherWindow::entries()) {
        window.startButton(entry.executable)->setEnabled(true);
    }
    QCOMPARE(test::keyboardProblems(&window).join(", "), QString());
    QStringList names;
    for (const LauncherEntry& entry : LauncherWindow::entries()) {
        names << QAccessible::queryAccessibleInterface(window.startButton(entry.executable))
                     ->text(QAccessible::Name);
    }
    QCOMPARE(names, (QStringList{"Trimora", "Morphix", "Fusilo", "Discora"}));
    window.refresh();
    ArtButton* fusilo = window.startButton(QStringLiteral("fusilo"));
    QTRY_VERIFY(window.isActiveWindow());
    fusilo->setFocus(Qt::TabFocusReason);
    QSignalSpy launched(&window, &LauncherWindow::launched);
    QTest::keyClick(fusilo, Qt::Key_Return);
    QTRY_COMPARE(launched.size(), 1);
    QVERIFY(test::waitUntil([&] { return QFile::exists(mark); }, 10000));
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
