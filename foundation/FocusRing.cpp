/*
 * Draws a two-tone focus ring and installs one application-wide event filter. The filter adds the
 * ring to focused standard buttons and drop-down lists and lets Return or Enter press buttons. The
 * application object owns the filter.
 */
#include "FocusRing.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace sonvera {
namespace {

class KeyboardAccess : public QObject {
public:
    using QObject::QObject;

protected:
    // Only widgets are handled, and every other object's events pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const bool button =
            qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget);
        if (event->type() == QEvent::Paint && widget->hasFocus() &&
            (button || qobject_cast<QComboBox*>(widget))) {
            // The widget paints itself first (event() runs its paint handler without asking
            // the application's filters again), then the ring goes on top.
            const bool done = static_cast<QObject*>(widget)->event(event);
            // The painter opens only after the widget's own paint has finished, so the ring lands
            // on top of it.
            QPainter painter(widget);
            paintFocusRing(painter, widget->rect());
            return done;
        }
        if (event->type() == QEvent::KeyPress && button) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* pressable = static_cast<QAbstractButton*>(widget);
            // Only plain Return or Enter on an enabled button counts. A key carrying any modifier,
            // the keypad modifier included, goes on to the button as usual.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && pressable->isEnabled() &&
                static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
                // animateClick shows the button briefly pressed and then clicks it, and returning
                // true keeps the key from the button's own handler.
                pressable->animateClick();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void paintFocusRing(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Example: a 100×30 rectangle at 0,0 gives a ring from 1,1 of 97×27, just inside the widget's
    // edge.
    const QRect ring = area.adjusted(1, 1, -2, -2);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 3));
    painter.drawRect(ring);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(ring);
    painter.restore();
}

void useKeyboardAccess() {
    // The QPointer resets when the filter dies with its application, so a later application object
    // gets a fresh filter; otherwise repeated calls install nothing more.
    static QPointer<KeyboardAccess> access;
    if (access == nullptr && QCoreApplication::instance() != nullptr) {
        access = new KeyboardAccess(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(access);
    }
}

} // namespace sonvera
