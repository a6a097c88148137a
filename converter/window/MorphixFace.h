#pragma once
// The converter window's face and the pictures of its overlays, composed at run time in the
// suite's look: the places of every drawn button and control (in twips, as the layout gives
// them) and the background with the toolbar, the convert button, the minimise and exit
// buttons, the list and settings panels and the progress track drawn on it.
#include "ArtKit.h"

#include <QPixmap>
#include <QRect>
#include <array>

namespace sonvera::morphix {

namespace layout {
constexpr int windowWidth = 10830;
constexpr int windowHeight = 7260;
// Toolbar tiles by toolbar index (5 is not used).
constexpr std::array<std::array<int, 2>, 7> toolbarPlaces{
    {{350, 450}, {2590, 440}, {3650, 430}, {4750, 440}, {5670, 430}, {0, 0}, {1290, 430}}};
constexpr int toolbarWidth = 900;
constexpr int toolbarHeight = 1140;
} // namespace layout

// Pixel rectangles of the window's parts.
QRect toolbarRect(int index);
QRect convertRect();
QRect minRect();
QRect exitRect();
QRect progressRect();

struct MorphixArt {
    QPixmap face;
    std::array<QPixmap, 7> toolbarHover;
    std::array<QPixmap, 7> toolbarDisabled;
    QPixmap convertHover;
    QPixmap convertDisabled;
    QPixmap minHover;
    QPixmap exitHover;
    QPixmap progressFill;
};

MorphixArt composeMorphixArt();

} // namespace sonvera::morphix
