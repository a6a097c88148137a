/*
 * Draws a live button from its ButtonSpec. On each paint it works out the current state from Qt's
 * enabled, down and under-mouse flags, hands spec and state to art::paintButton, and adds the
 * focus ring while focused. setSpec swaps the look and repaints. Size hints depend on the button
 * kind. For buttons without a caption, tool-tip changes feed the accessible name. Return and Enter
 * are handled here; Space is left to QAbstractButton.
 */
#include "ArtButton.h"

#include "FocusRing.h"

#include <QKeyEvent>
#include <QPainter>

namespace sonvera {

ArtButton::ArtButton(const art::ButtonSpec& look, QWidget* parent)
    : QAbstractButton(parent), m_spec(look) {
    // Without hover events the widget is not repainted on mouse enter and leave, so the Hover look
    // would not show.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setText(look.caption);
    setFocusPolicy(Qt::StrongFocus);
}

void ArtButton::setSpec(const art::ButtonSpec& look) {
    m_spec = look;
    setText(look.caption);
    update();
}

art::ButtonSpec ArtButton::look() const {
    return m_spec;
}

// The checks are ordered by priority: Disabled beats Pressed, which beats Hover. A disabled button
// under the mouse still shows Disabled.
art::ButtonState ArtButton::state() const {
    if (!isEnabled()) {
        return art::ButtonState::Disabled;
    }
    if (isDown()) {
        return art::ButtonState::Pressed;
    }
    if (underMouse()) {
        return art::ButtonState::Hover;
    }
    return art::ButtonState::Normal;
}

QSize ArtButton::sizeHint() const {
    switch (m_spec.kind) {
    case art::ButtonKind::Action:
        return {132, 44};
    case art::ButtonKind::Toolbar:
        return m_spec.caption.isEmpty() ? QSize(40, 40) : QSize(64, 58);
    case art::ButtonKind::Control:
        return {36, 36};
    case art::ButtonKind::Caption:
        return {20, 20};
    case art::ButtonKind::MenuTab:
    case art::ButtonKind::Link:
        break;
    }
    // MenuTab and Link are sized by their caption: its width plus 24, at least 48 wide. For
    // example, a 60-pixel caption gives 84x26.
    return {std::max(48, fontMetrics().horizontalAdvance(m_spec.caption) + 24), 26};
}

void ArtButton::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    art::paintButton(painter, rect(), m_spec, state());
    if (hasFocus()) {
        paintFocusRing(painter, rect());
    }
}

bool ArtButton::event(QEvent* event) {
    // The name is replaced only while it is empty or still equals the name last taken from the
    // tip, so a name the window set itself is kept. m_tipName records the taken name so that later
    // tip changes keep it in step.
    if (event->type() == QEvent::ToolTipChange && text().isEmpty() &&
        (accessibleName().isEmpty() || accessibleName() == m_tipName)) {
        m_tipName = toolTip();
        setAccessibleName(m_tipName);
    }
    return QAbstractButton::event(event);
}

void ArtButton::keyPressEvent(QKeyEvent* event) {
    // Only a bare Return or Enter, or Enter from the keypad, clicks the button; any other modifier
    // goes to the base class. animateClick shows the pressed look briefly before clicked is
    // emitted.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event); // Space
}

} // namespace sonvera
