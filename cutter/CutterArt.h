#pragma once
// The cutter's pictures, composed at start from the suite's drawing kit: the window face with
// its drawn buttons, the hover and press pictures laid over them, the waveform card and
// screen, marker handles and lines, progress panels and the settings dialog's face.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <array>

namespace trimora::art {

struct MainArt {
    QPixmap face;
    std::array<QPixmap, 8> buttonData; // imgButtonData: hover pictures of the top bar
    std::array<QPixmap, 7> ctrlLight;  // imgCtrlButtonLight
    std::array<QPixmap, 7> ctrlPress;  // imgCtrlButtonPress
    std::array<QPixmap, 4> menuData;   // imgMenuData
    // Greyed pictures of the drawn buttons, shown under their overlays while disabled.
    std::array<QPixmap, 8> buttonDisabled;
    std::array<QPixmap, 7> ctrlDisabled;
    std::array<QPixmap, 4> menuDisabled;
    QPixmap minLight, exitLight, gettingStartedLight, feedbackLight;
    QPixmap openedCard;    // picOpened's background
    QImage drawBackground; // picDraw's background, one pixel per 15 twips
    std::array<QPixmap, 3> handleTop, handleBottom, line; // playhead, start, end
    QPixmap openPanel, savePanel;                         // picPBBack, picPro
    QPixmap progressFill;
};

// The colours of the playhead, the selection start and the selection end marker.
extern const std::array<QColor, 3> markerColours;

MainArt makeMainArt();
QPixmap settingFace();

// Tooltip texts of the top bar and the player buttons.
extern const std::array<const char*, 8> buttonTips;
extern const std::array<const char*, 7> ctrlTips;

} // namespace trimora::art
