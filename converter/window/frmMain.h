#pragma once
// The converter's main window: the job list with its hint box and drop zone, the output
// choices (format, bit rate, sample rate, channels, output folder), the toolbar and the hidden
// menus' command words, the convert button with the progress bar, and the exit sequence that
// saves the output choices. The conversion itself is the engine's ConversionRun; this window
// starts it, shows its progress and tells the user how it went.
#include "ConversionRun.h"
#include "JobList.h"
#include "MorphixFace.h"
#include "SettingsFiles.h"
#include "SkinnedWindow.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace sonvera {
class CCommonDialogs;
class HoverImage;
} // namespace sonvera

namespace sonvera::morphix {

class DropZone;
class JobListView;
class LinkLabel;

class frmMain : public SkinnedWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    JobList& jobs() { return m_jobs; }
    ConversionRun& conversion() { return *m_run; }
    const Options& options() const { return m_options; }

    static QString website();
    static QString supportAddress();

    // Commands of the toolbar, the menus and the buttons.
    void addFile();
    void AddFolder();
    void removeSelected();
    void removeAll();
    void startCommand();
    void showOptions();
    void help();
    void about();
    void feedback();
    void openWebsite();
    void chooseOutputFolder();
    void exitCommand();

    // Appends the paths to the job list as a drop on the list does (files named on the
    // command line come this way too).
    void queueDropped(const QStringList& paths);
    // Files and folders named on the command line or by a later start: queued in order as a
    // drop queues them, each folder standing for the files found under it.
    void queueNamed(const QStringList& named);

protected:
    void cleanUpAtExit() override;
    void surfaceHovered() override;

private:
    void buildControls();
    void buildMenus();
    void applySettings(const MainSettings& settings);
    MainSettings currentSettings() const;
    OutputSettings outputSettings() const;
    void addPaths(const QStringList& paths);
    void updateHint();
    void emptyToolbarOverlays();
    void setBusy(bool busy);

    void timer1Tick();
    void timer2Tick();
    void ConvertFiles();
    void endOfRunRestore(const RunReport& report);
    void setBarWidth(double widthTwips);

    JobList m_jobs;
    ConversionRun* m_run = nullptr;
    Options m_options;
    MorphixArt m_art;
    CCommonDialogs* m_dialogs = nullptr;
    QString m_lastFolder;
    double m_barTwips = 0;

    JobListView* LV = nullptr;
    QWidget* picText = nullptr;
    QLabel* lblText = nullptr;
    QComboBox* cmbOF = nullptr;
    QComboBox* cmbBR = nullptr;
    QComboBox* cmbR = nullptr;
    QComboBox* cmbChannel = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    HoverImage* imgConvert = nullptr;
    QLabel* imgPB = nullptr;
    QLabel* lblPB = nullptr;
    LinkLabel* lblFeed = nullptr;
    LinkLabel* lblWeb = nullptr;
    std::array<HoverImage*, 7> imgToolbar{};
    std::array<HoverImage*, 3> imgMenu{};
    // The greyed pictures shown under the disabled toolbar and convert overlays during a run
    // (a disabled label would grey the face around the button as well).
    std::array<QLabel*, 7> m_toolbarShade{};
    QLabel* m_convertShade = nullptr;
    HoverImage* imgMin = nullptr;
    HoverImage* imgExit = nullptr;
    HoverImage* imgAdd = nullptr;
    HoverImage* imgRemove = nullptr;
    HoverImage* imgStart = nullptr;
    HoverImage* imgBrowse = nullptr;
    HoverImage* imgHelp = nullptr;
    DropZone* picDrag = nullptr;
    QMenu* menuRemove = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
};

} // namespace sonvera::morphix
