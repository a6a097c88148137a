// The borderless window chrome on a small test window: command channel, skin, colour key,
// start-up placement, hover overlays, popup menus and the exit sequence.
#include "ArtKit.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "SkinnedWindow.h"
#include "TestSupport.h"
#include "Twips.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace sonvera;

namespace {

// A 200 x 120 face, dark, with a magenta 12 x 12 block in its top-left corner; an overlay
// over a drawn button, a status label and one menu.
class ChromeWindow : public SkinnedWindow {
public:
    // The skin name given here is looked up as "testskin.she" in the install folder. The default
    // drag mode is OnPress, and no test passes another.
    explicit ChromeWindow(DragMode mode = DragMode::OnPress)
        : SkinnedWindow(QStringLiteral("testskin")) {
        // Pixels 0 to 11 of the magenta block are what the colour key later cuts out of the mask,
        // so the mask starts at x = 12 and y = 12. The lighter rectangle is drawn where the
        // overlay sits, playing a button under it.
        QPixmap face(200, 120);
        face.fill(QColor(30, 34, 48));
        QPainter p(&face);
        p.fillRect(0, 0, 12, 12, QColor(255, 0, 255));
        p.fillRect(100, 40, 40, 30, QColor(60, 70, 90));
        p.end();
        setBackground(face);
        setDragMode(mode);

        // The overlay has the same geometry as the drawn button rectangle, so its cyan hover
        // picture covers exactly that button.
        overlay = new HoverImage(this);
        overlay->setGeometry(100, 40, 40, 30);
        QPixmap lit(40, 30);
        lit.fill(Qt::cyan);
        overlay->setHoverPicture(lit);
        status = new QLabel(QStringLiteral("status"), this);
        status->setGeometry(10, 90, 80, 20);

        // Commands are looked up by exact name when their text reaches the window's command box.
        // "run" in lower case matches nothing.
        addCommand(QStringLiteral("Run"), [this] { ++runs; });
        addCommand(QStringLiteral("Other"), [this] { ++others; });
        // Each menu item names the command it triggers. The "-" item becomes a separator with no
        // command.
        menuFile = addMenu(QStringLiteral("menuFile"));
        addMenuItem(menuFile, QStringLiteral("Run(&R)"), QStringLiteral("Run"));
        addMenuItem(menuFile, QStringLiteral("-"), QString());
        addMenuItem(menuFile, QStringLiteral("Other(&O)"), QStringLiteral("Other"));
    }

    // The load handler's steps, as a program runs them.
    void load(OffscreenPlacement placement = OffscreenPlacement::CornerShowing) {
        // The order of these steps matters. Placing the window off screen before show() keeps it
        // from flashing at its final place. The skin is attached before the first paint. Timer 3
        // is started last; its first tick keys the colour and centres the window.
        placeOffscreen(placement);
        attachSkin();
        show();
        startTimer3();
    }

    HoverImage* overlay = nullptr;
    QLabel* status = nullptr;
    QMenu* menuFile = nullptr;
    int runs = 0;
    int others = 0;
    int cleanups = 0;
    int surfaceMoves = 0;
    int keyedCalls = 0;
    bool allowExit = true;
    using SkinnedWindow::placeOffscreen;

protected:
    // Returning false makes close() fail, and nothing of the exit sequence runs: no clean-up, and
    // the skin stays attached.
    bool confirmExit() override { return allowExit; }
    void cleanUpAtExit() override { ++cleanups; }
    // This is called only for mouse moves over the bare window surface, not over child controls.
    // Emptying the overlay here is what makes the hover light go out.
    void surfaceHovered() override {
        ++surfaceMoves;
        overlay->empty();
    }
    // Counted so the tests can prove the keying step runs once, on the first tick only.
    void afterKeyed() override { ++keyedCalls; }
};

// Menu actions carry their command name as object name. This returns the first match, or nullptr
// when none matches, as for a separator.
QAction* itemFor(QMenu* menu, const QString& command) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == command) {
            return action;
        }
    }
    return nullptr;
}

// Writes a file into a test install folder, whose entries may be links to the build's own
// install folder: the link is removed first so the build's file stays as it is.
void writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    // Opening a symbolic link for writing would write through it into the build's own file.
    // Removing the link first makes the write create a plain file in the test folder.
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable) {
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

} // namespace

class TestChrome : public QObject {
    Q_OBJECT
private slots:
    void sameMenuItemTwiceRunsTwice();
    void unknownCommandDoesNothingAndEmpties();
    void commandThatClosesTheWindow();
    void missingSkinStillShowsUnskinned();
    void skinAppliedToApplicationAndDetachedAtClose();
    void offscreenPlacement_data();
    void offscreenPlacement();
    void colourKeyOnlyAfterFirstTick();
    void hoverOverlayLightsAndEmpties();
    void pressPictureAndClick();
    void popupMenuAtTwipsPoint();
    void closeRunsCleanUpAndLauncherOnce();
    void cancelledExitRunsNothing();
    void twipsToPixels_data();
    void twipsToPixels();
    void faceKeyOnlyOutsideTheOutline();
};

void TestChrome::sameMenuItemTwiceRunsTwice() {
    ChromeWindow window;
    QAction* run = itemFor(window.menuFile, QStringLiteral("Run"));
    QVERIFY(run);
    // Triggering the same action twice must run the command twice. After each run the hidden
    // command box is emptied, so the same text set again counts as a change.
    run->trigger();
    run->trigger();
    QCOMPARE(window.runs, 2);
    QCOMPARE(window.others, 0);
    QVERIFY(window.txtAction()->text().isEmpty());
    QVERIFY(!window.txtAction()->isVisibleTo(&window));
    QVERIFY(!window.frmMenu()->isVisibleTo(&window));
    // The separator item carries no command.
    QCOMPARE(window.menuFile->actions().size(), 3);
    QVERIFY(window.menuFile->actions().at(1)->isSeparator());
}

void TestChrome::unknownCommandDoesNothingAndEmpties() {
    ChromeWindow window;
    // Unknown text, including a case mismatch, runs nothing but is still cleared.
    window.txtAction()->setText(QStringLiteral("run")); // case matters
    window.txtAction()->setText(QStringLiteral("Nothing"));
    QCOMPARE(window.runs, 0);
    QVERIFY(window.txtAction()->text().isEmpty());
    window.txtAction()->setText(QStringLiteral("Other"));
    QCOMPARE(window.others, 1);
}

void TestChrome::commandThatClosesTheWindow() {
    test::TestInstall install;
    // The window is made on the heap with WA_DeleteOnClose, so the command's close() deletes it.
    // Deletion is deferred, which is why the null QPointer is awaited with QTRY_VERIFY.
    auto* window = new ChromeWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ChromeWindow> alive = window;
    window->addCommand(QStringLiteral("Exit"), [window] { window->close(); });
    window->show();
    window->txtAction()->setText(QStringLiteral("Exit"));
    QTRY_VERIFY(alive.isNull());
}

void TestChrome::missingSkinStillShowsUnskinned() {
    test::TestInstall install;
    // The style sheet is cleared first, so one left over from an earlier test cannot hide whether
    // load() attached one.
    qApp->setStyleSheet(QString());
    QVERIFY(!QFile::exists(install.path(QStringLiteral("testskin.she"))));
    ChromeWindow window;
    window.load();
    // With no skin file, load() still reaches the keyed state and shows the window.
    QTRY_VERIFY(window.isKeyed());
    QVERIFY(window.isVisible());
    QVERIFY(qApp->styleSheet().isEmpty());
    QVERIFY(!SkinH_AttachEx(install.path(QStringLiteral("nothing.she"))));
}

void TestChrome::skinAppliedToApplicationAndDetachedAtClose() {
    test::TestInstall install;
    const QByteArray sheet = "QLabel { color: rgb(1, 2, 3); }";
    writeFile(install.path(QStringLiteral("testskin.she")), sheet);
    ChromeWindow window;
    window.load();
    // The sheet is set on the whole application. The label shows it in its palette, with rgb(1, 2,
    // 3) as its window text colour.
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
    QCOMPARE(window.status->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    // A later attach of a missing file leaves the skin as it was.
    QVERIFY(!SkinH_AttachEx(QStringLiteral("no-such-skin.she")));
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
    // A successful close detaches the skin and empties the application's style sheet.
    QVERIFY(window.close());
    QVERIFY(qApp->styleSheet().isEmpty());
}

void TestChrome::offscreenPlacement_data() {
    QTest::addColumn<int>("placement");
    QTest::addColumn<QPoint>("expected");
    // 100 twips are 7 pixels (6.67 rounded).
    QTest::newRow("corner showing")
        << int(SkinnedWindow::OffscreenPlacement::CornerShowing) << QPoint(-200 + 7, -120 + 7);
    // With 15 twips to a pixel, 100 twips give 6.67 and round to 7. CornerShowing leaves 7 pixels
    // of the bottom-right corner on screen: -200 + 7 = -193. Beyond puts the window 7 pixels past
    // the edge.
    QTest::newRow("beyond") << int(SkinnedWindow::OffscreenPlacement::Beyond)
                            << QPoint(-200 - 7, -120 - 7);
}

void TestChrome::offscreenPlacement() {
    QFETCH(int, placement);
    QFETCH(QPoint, expected);
    ChromeWindow window;
    window.placeOffscreen(static_cast<SkinnedWindow::OffscreenPlacement>(placement));
    QCOMPARE(window.pos(), expected);
}

void TestChrome::colourKeyOnlyAfterFirstTick() {
    test::TestInstall install;
    ChromeWindow window;
    window.load();
    // Before the tick: off screen, no key.
    QVERIFY(!window.isKeyed());
    QVERIFY(window.mask().isEmpty());
    // These are the CornerShowing numbers for the 200 x 120 face.
    QCOMPARE(window.pos(), QPoint(-193, -113));
    QVERIFY(window.timer3()->isActive());
    QCOMPARE(window.timer3()->interval(), 50);

    QTRY_VERIFY(window.isKeyed());
    const QRegion mask = window.mask();
    // The mask is built from the magenta block: (0, 0) and (11, 11) fall outside it, while the
    // first pixel past the block on each axis falls inside.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(11, 11)));
    QVERIFY(mask.contains(QPoint(12, 0)));
    QVERIFY(mask.contains(QPoint(0, 12)));
    QVERIFY(mask.contains(QPoint(120, 60)));
    QVERIFY(mask.contains(QPoint(199, 119)));
    QCOMPARE(window.keyedCalls, 1);

    // Centred on the screen, halves rounded to even.
    const QRect screen = window.screen()->geometry();
    // std::nearbyint rounds halves to even under the default rounding mode. For example, a
    // 1921-pixel-wide screen gives (1921 - 200) / 2 = 860.5, which becomes 860.
    const QPoint centred(screen.left() + int(std::nearbyint((screen.width() - 200) / 2.0)),
                         screen.top() + int(std::nearbyint((screen.height() - 120) / 2.0)));
    QCOMPARE(window.pos(), centred);

    // The timer never runs again.
    QVERIFY(!window.timer3()->isActive());
    // 150 ms is three timer intervals, room for any further tick to show up in keyedCalls.
    QTest::qWait(150);
    QCOMPARE(window.keyedCalls, 1);
}

void TestChrome::hoverOverlayLightsAndEmpties() {
    ChromeWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy hovered(window.overlay, &HoverImage::hovered);
    QVERIFY(!window.overlay->isShowing());
    QVERIFY(window.overlay->pixmap().isNull());

    // (20, 15) is the middle of the 40 x 30 overlay.
    QTest::mouseMove(window.overlay, QPoint(20, 15));
    QTRY_VERIFY(window.overlay->isShowing());
    QVERIFY(!hovered.isEmpty());
    QCOMPARE(window.overlay->pixmap().toImage().pixelColor(5, 5), QColor(Qt::cyan));

    // A move over another control (the label) is not a move over the surface.
    QTest::mouseMove(window.status, QPoint(10, 10));
    QTest::qWait(20);
    QCOMPARE(window.surfaceMoves, 0);
    QVERIFY(window.overlay->isShowing());

    // Back on the bare surface: the window empties its overlays.
    QTest::mouseMove(&window, QPoint(50, 30));
    QTRY_VERIFY(window.surfaceMoves > 0);
    QVERIFY(!window.overlay->isShowing());
    QVERIFY(window.overlay->pixmap().isNull());
}

void TestChrome::pressPictureAndClick() {
    ChromeWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HoverImage* overlay = window.overlay;
    QSignalSpy pressed(overlay, &HoverImage::pressed);
    QSignalSpy released(overlay, &HoverImage::released);
    QSignalSpy clicked(overlay, &HoverImage::clicked);

    // Without a press picture a press empties the overlay.
    overlay->showHover();
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!overlay->isShowing());
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(released.size(), 1);
    QCOMPARE(clicked.size(), 1);

    // With one it shows it; a release outside is no click.
    QPixmap down(40, 30);
    down.fill(Qt::darkCyan);
    overlay->setPressPicture(down);
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(overlay->isShowing());
    QCOMPARE(overlay->pixmap().toImage().pixelColor(5, 5), QColor(Qt::darkCyan));
    // x = 80 lies beyond the overlay's 40-pixel width. The release is reported, but no click
    // follows.
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(80, 10));
    QCOMPARE(released.size(), 2);
    QCOMPARE(clicked.size(), 1);
}

void TestChrome::popupMenuAtTwipsPoint() {
    ChromeWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At 15 twips to a pixel, 1500 and 600 twips give 100 and 40 pixels, measured from the
    // window's top-left corner.
    window.popupMenu(window.menuFile, 1500, 600); // 100, 40 pixels
    QTRY_VERIFY(window.menuFile->isVisible());
    QCOMPARE(window.menuFile->pos(), window.mapToGlobal(QPoint(100, 40)));
    window.menuFile->close();
}

void TestChrome::closeRunsCleanUpAndLauncherOnce() {
    test::TestInstall install;
    // A stand-in launcher that leaves a mark when started.
    const QString mark = install.path(QStringLiteral("launcher-started"));
    // Each start of the script appends "x" to the mark file. A file holding exactly "x\n"
    // therefore proves exactly one start.
    writeFile(install.path(QStringLiteral("sonvera")),
              QStringLiteral("#!/bin/sh\necho x >> '%1'\n").arg(mark).toUtf8(), true);

    {
        // Launcher turned off (as every test install has it): not started.
        ChromeWindow window;
        window.show();
        QVERIFY(window.close());
        QCOMPARE(window.cleanups, 1);
    }
    {
        // Turned on: started once, even when the window is closed twice.
        setLauncherEnabled(true);
        ChromeWindow window;
        window.show();
        QVERIFY(window.close());
        // A second show and close must neither run clean-up again nor start the launcher again.
        window.show();
        QVERIFY(window.close());
        setLauncherEnabled(false);
        QCOMPARE(window.cleanups, 1);
        QVERIFY(test::waitUntil([&] { return QFile::exists(mark); }, 10000));
    }
    // The wait gives a second launcher start time to write its mark before the file is read.
    QTest::qWait(200);
    QFile file(mark);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("x\n"));
}

void TestChrome::cancelledExitRunsNothing() {
    test::TestInstall install;
    writeFile(install.path(QStringLiteral("testskin.she")), "QLabel { color: red; }");
    ChromeWindow window;
    window.load();
    window.allowExit = false;
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(window.cleanups, 0);
    // After a cancelled exit the skin is still attached.
    QVERIFY(!qApp->styleSheet().isEmpty());
    window.allowExit = true;
    QVERIFY(window.close());
    QCOMPARE(window.cleanups, 1);
}

void TestChrome::twipsToPixels_data() {
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    // 7530 / 15 = 502 exactly. 37.5 gives 2.5 and 22.5 gives 1.5, both rounding to 2. -97.5 gives
    // -6.5, which rounds to -6, and -100 gives -6.67, which rounds to -7.
    QTest::newRow("whole") << 7530.0 << 502;
    QTest::newRow("100 twips") << 100.0 << 7;
    QTest::newRow("half down to even") << 37.5 << 2;
    QTest::newRow("half up to even") << 22.5 << 2;
    QTest::newRow("negative half") << -97.5 << -6;
    QTest::newRow("negative") << -100.0 << -7;
}

void TestChrome::twipsToPixels() {
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(twips::px(twips), pixels);
}

void TestChrome::faceKeyOnlyOutsideTheOutline() {
    art::FaceOptions options;
    // Content that paints the key colour itself must not punch holes in the window.
    options.content = [](QPainter& p) { p.fillRect(40, 50, 30, 20, QColor(255, 0, 255)); };
    const QImage face = art::windowFace({200, 120}, art::Product::Morphix, options)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const QRgb key = art::colourKey;
    // Each key pixel must lie in one of the four corner squares, whose side is the outline radius
    // rounded up. Anywhere else, a key pixel would punch a hole in the window.
    const int corner = qCeil(art::windowRadius);
    int keyed = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (face.pixel(x, y) != key) {
                continue;
            }
            ++keyed;
            const bool inCorner = (x < corner || x >= face.width() - corner) &&
                                  (y < corner || y >= face.height() - corner);
            QVERIFY2(inCorner, qPrintable(QStringLiteral("key at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(face.pixel(0, 0) == key && face.pixel(199, 0) == key && face.pixel(0, 119) == key &&
            face.pixel(199, 119) == key);
    // More than four key pixels means the corners are cut along a curve, not just at their tips.
    QVERIFY(keyed > 4);
    // The midpoints of the top and left edges lie inside the rounded outline, so they must not be
    // keyed.
    QVERIFY(face.pixel(100, 0) != key);
    QVERIFY(face.pixel(0, 60) != key);

    // Every program's icon comes at the usual sizes.
    const QIcon icon = art::programIcon(art::Product::Trimora);
    // The icon must offer seven sizes.
    QCOMPARE(icon.availableSizes().size(), 7);
}

QTEST_MAIN(TestChrome)
#include "tst_chrome.moc"
