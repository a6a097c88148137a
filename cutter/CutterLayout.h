#pragma once
// Places and sizes of the cutter's window and controls, in twips at 15 twips per pixel.
// The window code and the artwork both read them, so the drawn buttons and their overlays
// always coincide.
#include <QRectF>
#include <array>

namespace trimora::layout {

struct Box {
    double left, top, width, height;
    QRectF twips() const { return {left, top, width, height}; }
};

constexpr double windowWidth = 11500;
constexpr double windowHeight = 8460;
constexpr double titleBarTwips = 510;

constexpr Box imgMin{10500, 105, 390, 300};
constexpr Box imgExit{10935, 105, 390, 300};
inline Box imgMenu(int i) {
    return {2700.0 + i * 930, 105, 900, 300};
}
// imgButton(3) lies outside the visible window.
inline Box imgButton(int i) {
    if (i == 3) {
        return {-3000, 600, 1200, 840};
    }
    const int slot = i < 3 ? i : i - 1;
    return {150.0 + slot * 1290, 600, 1200, 840};
}
constexpr Box toolbarHint{9270, 720, 2080, 600};

constexpr Box picOpened{150, 1530, 11195, 5400};
// Inside picOpened:
constexpr Box picDraw{70, 940, 10965, 3735};
constexpr Box lblFileName{120, 150, 4680, 360};
inline Box zoomButton(int i) {
    return {4900.0 + i * 360, 150, 330, 330};
}
constexpr Box lblViewBegin{6900, 150, 1250, 360};
constexpr Box lblViewEnd{8500, 150, 1200, 360};
constexpr Box lblViewLength{9800, 150, 1280, 360};
constexpr Box lblTimeLeft{120, 4730, 1500, 330};
constexpr Box lblTimeRight{8760, 4730, 2100, 330}; // clear of the end marker at the right end
constexpr Box viewScroll{1650, 4760, 7000, 240};   // between the two end captions
constexpr double handleTop = 780, lineTop = 870, bottomHandleTop = 5130;
constexpr double handleWidth = 195, handleHeight = 120, lineWidth = 15, lineHeight = 4260;

// The empty waveform area and its open button.
constexpr Box emptyArea{150, 1530, 11195, 5400};
constexpr Box imgOpen{4050, 3900, 3400, 720};

// Progress panels.
constexpr Box picPBBack{2900, 3750, 5700, 1000};
constexpr Box imgPB{142, 520, 5415, 300}; // inside picPBBack; full width 5415
constexpr Box picPro{3500, 3750, 4500, 1000};
constexpr Box imgPro{142, 520, 4215, 300}; // inside picPro; full width 4215

inline Box imgCtrlButton(int i) {
    return {150.0 + i * 690, 7080, 600, 600};
}
constexpr Box imgFeedback{150, 7905, 4700, 330};

// The light display card with the time labels.
constexpr Box display{5100, 7020, 6250, 1290};
constexpr Box lblTime{5250, 7110, 2000, 540};
inline Box selCaption(int i) {
    return {7300.0 + i * 1350, 7080, 1300, 270};
}
inline Box selLabel(int i) {
    return {7300.0 + i * 1350, 7350, 1300, 360};
}
constexpr Box lblText{5250, 7860, 3500, 330};
constexpr Box lblTop{8750, 7860, 2450, 330};

// The settings dialog.
constexpr double settingWidth = 6270, settingHeight = 3765;
constexpr Box cmbBR{780, 1110, 1635, 330};
constexpr Box cmbR{3690, 1110, 1635, 330};
constexpr Box cmbChannel{780, 1830, 1635, 330};
constexpr Box cmbRS{3690, 1830, 1635, 330};
constexpr Box cmbOF{750, 2520, 4575, 330};
constexpr Box cmdOK{2970, 3090, 1200, 420};
constexpr Box cmbBack{4290, 3090, 1200, 420};
constexpr Box settingClose{5790, 105, 330, 300};

} // namespace trimora::layout
