#pragma once
// The ripping program's pictures, drawn with the suite's drawing kit: the window's face with
// its brand block, the cover shown while no disc is listed, and the window icon.
#include <QIcon>
#include <QPixmap>

namespace sonvera::discora {

// The window's background, `size` in logical pixels: the product's panel texture, the
// brand block beside the Check All row and a divider over the Start row.
QPixmap windowBackground(QSize size);
// The cover picture, `size` in logical pixels.
QPixmap coverPicture(QSize size);
QIcon programWindowIcon();

} // namespace sonvera::discora
