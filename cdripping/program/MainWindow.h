#pragma once
// The ripping program's one window, frmMain: it owns the CD and encoder component objects,
// waits for a disc with a once-a-second re-initialisation cycle, lists the drives (and the disc
// images the user opened, which stand as drives: without any drive the window offers to open
// one instead of closing) and the
// tracks of the current disc, holds the encoder panels and the output folder, and drives
// the rip job with its progress bars and Cancel. At Start the job takes its own copy of the
// drive, the ticked rows, the encoder with its settings and the folder; until it ends, the
// controls that would change any of them are disabled. The encoder tab, the panels' choices
// and the output folder are kept between starts (RipSettings): the re-initialisations after
// the start put them back, until a Refresh, whose re-initialisations reset them as ever.
// The track list shows each track's CD-TEXT title beside its row's text; "Name files as" and
// "Test and copy" are handed to the job's recorder, which also writes the rip log and the cue
// sheet beside the tracks; two reads that differ are said at the end of the rip.
#include "CdDrive.h"
#include "EncoderPanels.h"
#include "IDSPCallback.h"
#include "PCMPreparator.h"
#include "RipSettings.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace sonvera::discora {

class MainWindow : public QWidget, public cd::IDSPCallback {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load handler: skin, cover, caption, and the start of the re-initialisation cycle.
    void load();
    // The once-a-second cycle (Timer1's tick).
    void reinitialise();
    bool hasEnded() const { return m_ended; }
    bool isRipping() const { return m_ripping; }
    const Encoders& encoders() const { return m_encoders; }

    // Disc images to list as drives (the command line's, or a later start's): each is kept in
    // the image list and the last one becomes the current drive; a path that is no disc image
    // is said once. Before load() they wait for the first re-initialisation.
    void openImages(const QStringList& paths);

    // How the program ends (default: quit the application). Tests may watch it.
    static void setProgramEnder(std::function<void()> ender);

    // The default output folder: the user's Music folder + "/output/".
    static QString defaultOutputFolder();

    void Samples(const short*, int, int) override {}

    // Controls, named as the program knows them.
    QComboBox* cboDevices = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdCheckAll = nullptr;
    QPushButton* cmdUncheckAll = nullptr;
    QPushButton* cmdOpenImage = nullptr; // "Open a disc image…"
    QTreeWidget* lvwTracks = nullptr;
    QLabel* lblEncoder = nullptr;
    EncoderPanels* panels = nullptr;
    QLabel* lblPath = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowsePath = nullptr;
    QLabel* lblNaming = nullptr;      // "Name files as:"
    QComboBox* cboNaming = nullptr;   // namePatternTexts()
    QCheckBox* chkTestCopy = nullptr; // "Test and copy"
    QLabel* lblCurrent = nullptr;
    QProgressBar* prgCurrent = nullptr;
    QLabel* lblTotal = nullptr;
    QProgressBar* prgTotal = nullptr;
    QLabel* lblStatus = nullptr; // how the last rip ended (its whole text is the tool tip)
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblWeb = nullptr;
    QLabel* picDoor = nullptr;
    QLabel* imgDoor = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void releaseComponents();
    void createComponents();
    void endProgram();
    // Drive and track lists.
    void sayImageProblems(); // images that could not be opened, each said once per selection
    bool fillDrives();
    void chooseDrive(int entry); // the user's choice
    // Makes the entry's drive current and lists its tracks. A drive that cannot be selected
    // is said once per selection: the once-a-second cycle repeats it silently, while a choice
    // of the user or a Refresh counts as a new selection.
    void selectDrive(int entry, bool byUser);
    void listTracks();
    void setAllTicks(bool ticked);
    // Turns the controls that would change a rip off while it runs, and on again after.
    void setRipping(bool ripping);
    void showStatus(const QString& text);
    void saveSettings();
    // Commands.
    void refresh();
    void browsePath();
    void openImage(); // asks for a disc image and lists it
    // Reads the drive list again, keeping the panels, and selects the wanted image.
    void reloadDrives();
    void noDrive();
    void start();
    void cancel();

    std::shared_ptr<cd::CdDrive> m_drive;
    std::shared_ptr<cd::PCMPreparator> m_preparator;
    Encoders m_encoders;
    bool m_cancel = false;
    bool m_ripping = false;
    bool m_closeAfterRip = false;
    bool m_ended = false;
    RipSettings m_remembered;        // read at load
    bool m_restoreRemembered = true; // until a Refresh
    QString m_wantedImage;           // the path of the image to select when the drives are listed
    bool m_loaded = false;
    QString m_failedSelection;       // the entry whose drive could not be selected, already said
    QStringList m_saidImageProblems; // images that could not be opened, already said
    QPixmap m_face;                  // the window's background with its brand block
};

} // namespace sonvera::discora
