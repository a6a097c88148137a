#pragma once
// The cutter's main window: opens a media file through the encoder into the scratch sound,
// shows its waveform with the playhead and the selection markers, plays it, and saves the
// selected section. Commands arrive from the image buttons and, through txtAction, from the
// popup menus.
#include "CutterArt.h"
#include "CutterCommands.h"
#include "CutterSettings.h"
#include "GrowingSound.h"
#include "MciDevice.h"
#include "SkinnedWindow.h"
#include "Timeline.h"
#include "WaveDrawing.h"
#include "WaveSound.h"
#include "WindowScratch.h"
#include "frmSetting.h"

#include <QPointer>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;
class QToolButton;
class QTimer;

namespace sonvera {
class CCommonDialogs;
class DOSOutputs;
class HoverImage;
} // namespace sonvera

namespace trimora {

class MarkerHandle;

class frmMain : public sonvera::SkinnedWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Program-wide state of the cutter.
    bool isFileOpen = false;
    bool isPaused = false;
    bool isSectionPlaying = false;
    int bitrateIndex = 8, rateIndex = 1, channelIndex = 1;
    int afterSaveChoice = 0, beepChoice = 0;
    QString currentJob;
    int TotalSeconds = 0;

    // Main commands (imgButton index) and player commands (imgCtrlButton index).
    void mainCommand(int index);
    void ctrlCommand(int index);
    void seekClick(double xTwips);

    Timeline& timeline() { return m_timeline; }
    MciDevice& mci() { return *m_mci; }
    const WaveSound& sound() const { return m_sound; }
    frmSetting* settingDialog() const { return m_setting; }
    // The waveform as drawn.
    QImage waveformPicture() const { return m_drawn; }
    // This window's own scratch folder and sound.
    const WindowScratch& scratch() const { return m_scratch; }
    // The file whose sound is shown (empty when none is).
    QString openedPath() const { return m_openedPath; }

    // Opens a file without the dialog, as a file dropped on the window does.
    void openDropped(const QString& path);
    // Zooms the view by `factor` (2 doubles the detail) about a place of the timeline.
    void zoomBy(double factor, double anchorTwips);
    void zoomWhole();

signals:
    // While a file is decoded, the waveform of the part decoded so far was drawn; `share` is
    // that part's share of the whole length (0..1).
    void wavePartlyDrawn(double share);

protected:
    void afterKeyed() override;
    void cleanUpAtExit() override;
    bool confirmExit() override;
    void surfaceHovered() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class CutterControls;
    void buildControls();
    void buildMenus();
    void startUp();

    void openFile();
    bool closeCurrentFile(); // asks before closing an open file; false when the user declines
    QString askOpenPath();
    void decode(QString path);
    void openCompleted();
    void drawDecodedPart();
    void endDecodedPart();
    void resetView();
    void saveSection();
    bool checkSaveTarget(const QString& path, SaveSettings& settings);
    void saveCompleted();
    void removePartialOutput(const QString& path);
    void randomCutter();
    void showSettings();
    void about();

    void play();
    void stop();
    void pause();
    void playSection();
    void poll();
    void mciCommand(const QString& command);
    void stopAndClose();

    void placeMarkers();
    void showTimeLabels();
    void markerPressed(Timeline::Marker marker, double x);
    void markerMoved(Timeline::Marker marker, double x);
    void markerReleased(Timeline::Marker marker);
    void seekTo(int seconds);
    void drawWaves();
    void viewChanged();
    void nudgeSelected(double seconds);
    void setCommandsEnabled(bool enabled);
    void emptyOverlays();
    double soundLength() const;

    art::MainArt m_art;
    Timeline m_timeline;
    WaveSound m_sound;
    // A mono sound is drawn in the lane colour too: a black line would vanish on the dark
    // waveform screen.
    QColor m_lineColour = rightLaneColour;
    QImage m_drawn;
    // The scratch sound as the decoder writes it, drawn from the left while the open runs.
    std::unique_ptr<GrowingSound> m_growing;
    QTimer* m_growingTimer = nullptr;
    MciDevice* m_mci = nullptr;
    sonvera::DOSOutputs* objDOS = nullptr;
    sonvera::DOSOutputs* objDOS1 = nullptr;
    std::unique_ptr<sonvera::CCommonDialogs> m_dialogs; // made in startUp()
    QPointer<frmSetting> m_setting;
    bool m_pressedFlag = false;
    bool m_openCompleted = false;
    bool m_soundShown = false; // the last open loaded and drew a sound
    bool m_saveCompleted = false;
    bool m_exiting = false; // the exit sequence has run; a tool still ending shows nothing
    WindowScratch m_scratch;
    QString m_openedPath;  // the file whose sound is shown
    QString m_pendingOpen; // chosen while a decode ran: decoded as soon as that one has ended
    std::array<QLabel*, 8> m_buttonShade{}; // greyed pictures under disabled overlays
    std::array<QLabel*, 7> m_ctrlShade{};
    std::array<QLabel*, 4> m_menuShade{};

public:
    // Controls, named as the window's design names them.
    std::array<sonvera::HoverImage*, 8> imgButton{};
    std::array<sonvera::HoverImage*, 7> imgCtrlButton{};
    std::array<sonvera::HoverImage*, 4> imgMenu{};
    std::array<QLabel*, 6> imgShare{};
    sonvera::HoverImage* imgMin = nullptr;
    sonvera::HoverImage* imgExit = nullptr;
    sonvera::HoverImage* imgOpen = nullptr;
    sonvera::HoverImage* imgFeedback = nullptr;
    QLabel* picOpened = nullptr;
    QLabel* picDraw = nullptr;
    QWidget* selectionBand = nullptr;         // lightens the waveform between the selection markers
    std::array<MarkerHandle*, 3> topHandle{}; // imgTopPoint, imgSelectTop1, imgSelectTop2
    std::array<QLabel*, 3> markerLine{};      // imgLine, imgSelectLine1, imgSelectLine2
    std::array<MarkerHandle*, 3>
        bottomHandle{}; // imgBottomPoint, imgSelectBottom1, imgSelectBottom2
    QLabel* lblFileName = nullptr;
    QLabel* lblTimeLeft = nullptr;
    QLabel* lblTimeRight = nullptr;
    QScrollBar* viewScroll = nullptr; // moves a zoomed view along the sound
    QToolButton *zoomIn = nullptr, *zoomOut = nullptr, *zoomAll = nullptr;
    QLabel* lblTime = nullptr;
    QLabel *lblSelBegin = nullptr, *lblSelEnd = nullptr, *lblSelLength = nullptr;
    QLabel *lblViewBegin = nullptr, *lblViewEnd = nullptr, *lblViewLength = nullptr;
    QLabel* picPBBack = nullptr;
    QLabel* imgPB = nullptr;
    QLabel* lblPB = nullptr;
    QLabel* picPro = nullptr;
    QLabel* imgPro = nullptr;
    QLabel* lblPro = nullptr;
    QLineEdit* txtFullTime = nullptr;
    QLineEdit* txtSave = nullptr;
    QListWidget* lstFile = nullptr;
    QComboBox *cmbBR = nullptr, *cmbR = nullptr, *cmbChannel = nullptr;
    QTimer* Timer2 = nullptr;
    QLabel* lblTop = nullptr;
    QLabel* lblText = nullptr;
    QMenu *menuFile = nullptr, *menuTools = nullptr, *menuSetting = nullptr, *menuAbout = nullptr;
};

// The product's web and mail addresses.
extern const char* const websiteAddress;
extern const char* const supportAddress;

} // namespace trimora
