#pragma once
// The ripping program's pictures, drawn with the suite's drawing kit: the cover shown while
// no disc is listed, and the window icon.
#include <QIcon>
#include <QPixmap>

namespace sonvera::discora {

// The cover picture, `size` in logical pixels.
QPixmap coverPicture(QSize size);
QIcon windowIcon();

} // namespace sonvera::discora
