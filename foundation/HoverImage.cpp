/*
 * A QLabel that works as a clickable picture overlay. It can show a hover or a press picture,
 * paints the focus ring while focused, and turns mouse and key input into pressed, released,
 * hovered and clicked signals. With auto hover on, moves and presses swap the picture themselves;
 * otherwise the window calls showHover, showPressed and empty. The first constructor installs an
 * accessibility factory that presents each overlay to screen readers as a pressable button named
 * after its tooltip.
 */
#include "HoverImage.h"

#include "FocusRing.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sonvera {

namespace {

// What screen readers see of an overlay: a button they can press.
class HoverImageAccessible : public QAccessibleWidget {
public:
    explicit HoverImageAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && widget()->isEnabled()) {
            static_cast<HoverImage*>(widget())->click();
        }
    }
};

QAccessibleInterface* hoverImageAccessible(const QString& className, QObject* object) {
    // The factory answers only for this class's own meta-object name; any other object gets
    // nullptr and Qt's usual interfaces.
    if (className == QLatin1String("sonvera::HoverImage") && object && object->isWidgetType()) {
        return new HoverImageAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

HoverImage::HoverImage(QWidget* parent) : QLabel(parent) {
    // The function-local static runs the installation exactly once, however many overlays are
    // built.
    static const bool factory = [] {
        QAccessible::installFactory(hoverImageAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    // Tab focus only, so a mouse click never takes the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void HoverImage::setHoverPicture(const QPixmap& picture) {
    m_hover = picture;
}
void HoverImage::setPressPicture(const QPixmap& picture) {
    m_press = picture;
}
QPixmap HoverImage::hoverPicture() const {
    return m_hover;
}

void HoverImage::setAutoHover(bool enabled) {
    m_autoHover = enabled;
}

void HoverImage::showHover() {
    // Without a hover picture the overlay is cleared rather than left showing an older picture;
    // showPressed works the same way.
    if (m_hover.isNull()) {
        empty();
        return;
    }
    setPixmap(m_hover);
    m_showing = true;
}

void HoverImage::showPressed() {
    if (m_press.isNull()) {
        empty();
        return;
    }
    setPixmap(m_press);
    m_showing = true;
}

void HoverImage::empty() {
    clear();
    m_showing = false;
}

void HoverImage::paintEvent(QPaintEvent*) {
    const QPixmap picture = pixmap();
    // There is nothing to paint when no picture is set and the overlay lacks focus. With focus,
    // the ring is drawn even over an empty overlay.
    if (picture.isNull() && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    if (!picture.isNull()) {
        painter.drawPixmap(0, 0, picture);
    }
    if (hasFocus()) {
        paintFocusRing(painter, rect());
    }
}

void HoverImage::click() {
    emit clicked();
}

bool HoverImage::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTipChange:
        // A name the window gave itself stays.
        if (accessibleName().isEmpty() || accessibleName() == m_tipName) {
            m_tipName = toolTip();
            setAccessibleName(m_tipName);
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Focus changes repaint the overlay so the ring appears or goes.
        update();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

void HoverImage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The keypad modifier is allowed so that keypad Enter presses too, while other modified
        // keys go on to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            click();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

bool HoverImage::isShowing() const {
    return m_showing;
}

void HoverImage::mouseMoveEvent(QMouseEvent* event) {
    // The window hears of the hover first (it empties the overlay's group), then the overlay
    // lights itself; while held down the press picture stays.
    emit hovered();
    if (m_autoHover && !m_down) {
        showHover();
    }
    event->accept();
}

void HoverImage::mousePressEvent(QMouseEvent* event) {
    // Any mouse button counts as a press here.
    m_down = true;
    emit pressed();
    if (m_autoHover) {
        showPressed();
    }
    event->accept();
}

void HoverImage::mouseReleaseEvent(QMouseEvent* event) {
    // clicked fires only for a left-button release inside the overlay after a press on it. A
    // release anywhere else just sends released.
    const bool wasDown = m_down;
    m_down = false;
    emit released();
    if (wasDown && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    event->accept();
}

// Makes a hidden label showing `picture`, in the overlay's parent, at the overlay's exact geometry
// and stacked just below it, letting mouse events through. The parent owns the label, and the
// caller decides when to show it.
QLabel* pictureUnder(QWidget* overlay, const QPixmap& picture) {
    auto* label = new QLabel(overlay->parentWidget());
    label->setPixmap(picture);
    label->setGeometry(overlay->geometry());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->stackUnder(overlay);
    label->hide();
    return label;
}

} // namespace sonvera
