/*
 * Forwards each press, move and release on the handle as a signal carrying the pointer's x,
 * rounded to whole pixels and converted to twips, and accepts each event so it does not go on to
 * the parent.
 */
#include "MarkerHandle.h"

#include "Twips.h"

#include <QMouseEvent>

namespace trimora {

MarkerHandle::MarkerHandle(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::SizeHorCursor);
}

void MarkerHandle::mousePressEvent(QMouseEvent* event) {
    emit pressed(sonvera::twips::fromPx(qRound(event->position().x())));
    event->accept();
}

void MarkerHandle::mouseMoveEvent(QMouseEvent* event) {
    emit moved(sonvera::twips::fromPx(qRound(event->position().x())));
    event->accept();
}

void MarkerHandle::mouseReleaseEvent(QMouseEvent* event) {
    emit released(sonvera::twips::fromPx(qRound(event->position().x())));
    event->accept();
}

} // namespace trimora
