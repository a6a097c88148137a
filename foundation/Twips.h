#pragma once
// Window geometry is kept in twips as the layouts give it; 15 twips make one logical pixel.
// Qt's own high-DPI scaling stands for the screen scaling.
#include <QRect>
#include <cmath>

namespace sonvera::twips {

constexpr double perPixel = 15.0;

inline int px(double twips) { return static_cast<int>(std::lround(twips / perPixel)); }
inline double fromPx(int pixels) { return pixels * perPixel; }
inline QRect rect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace sonvera::twips
