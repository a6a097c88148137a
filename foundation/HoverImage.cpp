#include "HoverImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace sonvera {

HoverImage::HoverImage(QWidget* parent) : QLabel(parent) {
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
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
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
    m_down = true;
    emit pressed();
    if (m_autoHover) {
        showPressed();
    }
    event->accept();
}

void HoverImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDown = m_down;
    m_down = false;
    emit released();
    if (wasDown && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    event->accept();
}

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
