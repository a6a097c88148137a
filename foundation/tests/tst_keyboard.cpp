// Keyboard and screen-reader use of the suite's buttons: the keys that press them, the focus
// ring, and the names and actions screen readers get.
#include "ArtButton.h"
#include "FocusRing.h"
#include "HoverImage.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace sonvera;

namespace {

enum class Kind { Overlay, Art, Push };

// A button of the kind in a shown, active window; `clicked` counts its clicks.
struct Fixture {
    QWidget window;
    QWidget* button = nullptr;
    std::unique_ptr<QSignalSpy> clicked;

    explicit Fixture(Kind kind) {
        window.resize(200, 100);
        if (kind == Kind::Overlay) {
            auto* image = new HoverImage(&window);
            QPixmap face(60, 30);
            face.fill(Qt::darkBlue);
            image->setPixmap(face);
            clicked = std::make_unique<QSignalSpy>(image, &HoverImage::clicked);
            button = image;
        } else if (kind == Kind::Art) {
            auto* art = new ArtButton({art::ButtonKind::Action, art::Glyph::Play,
                                       QStringLiteral("Start"), art::Product::Suite},
                                      &window);
            clicked = std::make_unique<QSignalSpy>(art, &ArtButton::clicked);
            button = art;
        } else {
            auto* push = new QPushButton(QStringLiteral("Browse"), &window);
            push->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; }"));
            clicked = std::make_unique<QSignalSpy>(push, &QPushButton::clicked);
            button = push;
        }
        button->setGeometry(10, 10, 60, 30);
        window.show();
        window.activateWindow();
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useKeyboardAccess(); }

    void tabReachesAndKeysPress_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        const std::pair<const char*, Kind> kinds[] = {
            {"overlay", Kind::Overlay}, {"art", Kind::Art}, {"push", Kind::Push}};
        for (const auto& [name, kind] : kinds) {
            QTest::addRow("%s Return", name) << kind << int(Qt::Key_Return) << 1;
            QTest::addRow("%s Enter", name) << kind << int(Qt::Key_Enter) << 1;
            QTest::addRow("%s Space", name) << kind << int(Qt::Key_Space) << 1;
            QTest::addRow("%s Escape", name) << kind << int(Qt::Key_Escape) << 0;
        }
    }
    void tabReachesAndKeysPress() {
        QFETCH(Kind, kind);
        QFETCH(int, key);
        QFETCH(int, clicks);
        Fixture f(kind);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.button);
        QTest::keyClick(f.button, Qt::Key(key));
        QTRY_COMPARE(f.clicked->size(), clicks);
    }

    // The focused button looks different from the same button without the focus, and the
    // ring is what differs: its edge changes, its middle does not.
    void focusRingShows_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addRow("overlay") << Kind::Overlay;
        QTest::addRow("art") << Kind::Art;
        QTest::addRow("push") << Kind::Push;
    }
    void focusRingShows() {
        QFETCH(Kind, kind);
        Fixture f(kind);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.button->clearFocus();
        const QImage plain = f.button->grab().toImage();
        f.button->setFocus(Qt::TabFocusReason);
        QVERIFY(f.button->hasFocus());
        const QImage focused = f.button->grab().toImage();
        QCOMPARE(focused.size(), plain.size());
        QVERIFY(focused.pixel(2, focused.height() / 2) != plain.pixel(2, plain.height() / 2));
        QCOMPARE(focused.pixel(focused.width() / 2 - 20, focused.height() / 2),
                 plain.pixel(plain.width() / 2 - 20, plain.height() / 2));
    }

    // A mouse click on an overlay leaves the keyboard focus where it was (the window's own
    // keys keep working).
    void clickLeavesTheFocus() {
        Fixture f(Kind::Overlay);
        auto* typing = new QLineEdit(&f.window);
        typing->setGeometry(100, 10, 80, 24);
        typing->show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        typing->setFocus();
        QTest::mouseClick(f.button, Qt::LeftButton);
        QCOMPARE(f.clicked->size(), 1);
        QVERIFY(typing->hasFocus());
    }

    // Screen readers see an overlay as a button named by its tool tip that they can press; a
    // name the window gives stays when the tip changes. A caption-less image button is named
    // by its tip, one with a caption by the caption unless the window names it.
    void screenReaderNames() {
        Fixture overlay(Kind::Overlay);
        overlay.button->setToolTip(QStringLiteral("Add a File"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(overlay.button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Add a File"));
        QVERIFY(face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(overlay.clicked->size(), 1);
        overlay.button->setToolTip(QStringLiteral("Add Files"));
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Add Files"));
        overlay.button->setAccessibleName(QStringLiteral("Open"));
        overlay.button->setToolTip(QStringLiteral("Add"));
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Open"));

        QWidget window;
        ArtButton bare({art::ButtonKind::Toolbar, art::Glyph::Play, QString(), art::Product::Suite},
                       &window);
        bare.setToolTip(QStringLiteral("Play"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&bare)->text(QAccessible::Name),
                 QStringLiteral("Play"));
        ArtButton captioned({art::ButtonKind::Action, art::Glyph::Play, QStringLiteral("Start"),
                             art::Product::Suite},
                            &window);
        captioned.setToolTip(QStringLiteral("Start Trimora"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&captioned)->text(QAccessible::Name),
                 QStringLiteral("Start"));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
