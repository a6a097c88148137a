// Keyboard use of Discora's window: every button is reached with Tab and named for screen
// readers. (The other programs' windows are checked in their own window tests.)
#include "FocusRing.h"
#include "MainWindow.h"
#include "TestSupport.h"

#include <QtTest>

using namespace sonvera;

class TestDiscoraKeyboard : public QObject {
    Q_OBJECT
private slots:
    void everyButtonIsReachedAndNamed() {
        test::TestInstall install;
        test::MessageRecorder messages;
        useKeyboardAccess();
        discora::MainWindow window;
        window.show();
        QCOMPARE(test::keyboardProblems(&window).join(", "), QString());
    }
};

QTEST_MAIN(TestDiscoraKeyboard)
#include "tst_discora_keyboard.moc"
