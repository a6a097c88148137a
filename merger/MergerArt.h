#pragma once
// The merger's artwork, composed at start-up with the suite's drawing kit: the window face
// with the toolbar, list well, settings card, progress track, move buttons and feedback link
// drawn on it, and the hover and disabled pictures laid over the drawn buttons.
#include <QPixmap>
#include <QRect>
#include <array>

namespace fusilo {

struct MergerArt {
    QPixmap face;
    // Toolbar buttons by index (5 is unused and stays empty).
    std::array<QRect, 7> toolbarRect;
    std::array<QPixmap, 7> toolbarHover;
    std::array<QPixmap, 7> toolbarDisabled;
    std::array<QString, 7> toolbarTip;
    QRect minRect, exitRect, upRect, downRect, feedRect;
    QPixmap minHover, exitHover, upHover, upPressed, upDisabled, downHover, downPressed,
        downDisabled, feedHover;
    QPixmap progressFill;
};

// Window geometry of the merger in twips (left, top, width, height), as laid out.
namespace layout {
constexpr int windowWidth = 8340;
constexpr int windowHeight = 6765;
} // namespace layout

MergerArt makeMergerArt();

} // namespace fusilo
