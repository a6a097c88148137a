#pragma once
// Window geometry is kept in twips as the layouts give it; 15 twips make one logical pixel.
// Qt's own high-DPI scaling stands for the screen scaling. Conversions round to the nearest
// pixel, an exact half going to the even neighbour.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace sonvera::twips {

constexpr double perPixel = 15.0;

// clang-format off
inline int px(double twips) { return static_cast<int>(std::nearbyint(twips / perPixel)); }
inline double fromPx(int pixels) { return pixels * perPixel; }
inline QPoint point(double left, double top) { return QPoint(px(left), px(top)); }
inline QSize size(double width, double height) { return QSize(px(width), px(height)); }
inline QRect rect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}
// clang-format on

} // namespace sonvera::twips
