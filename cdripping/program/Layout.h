#pragma once
// Places a control at its layout position, given in twips as the window's design has it.
#include "Twips.h"

#include <QWidget>

namespace sonvera::discora {

inline void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twips::rect(left, top, width, height));
}

} // namespace sonvera::discora
