#pragma once
// The ripping program's one window, frmMain: it owns the CD and encoder component objects,
// waits for a disc with a once-a-second re-initialisation cycle, lists the drives and the
// tracks of the current disc, holds the encoder panels and the output folder, and drives
// the rip job with its progress bars and Cancel.
#include "CdDrive.h"
#include "EncoderPanels.h"
#include "IDSPCallback.h"
#include "PCMPreparator.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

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
    QTreeWidget* lvwTracks = nullptr;
    QLabel* lblEncoder = nullptr;
    EncoderPanels* panels = nullptr;
    QLabel* lblPath = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowsePath = nullptr;
    QLabel* lblCurrent = nullptr;
    QProgressBar* prgCurrent = nullptr;
    QLabel* lblTotal = nullptr;
    QProgressBar* prgTotal = nullptr;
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
    bool fillDrives();
    void chooseDrive(int entry);
    void listTracks();
    void setAllTicks(bool ticked);
    // Commands.
    void refresh();
    void browsePath();
    void start();
    void cancel();

    std::shared_ptr<cd::CdDrive> m_drive;
    std::shared_ptr<cd::PCMPreparator> m_preparator;
    Encoders m_encoders;
    bool m_cancel = false;
    bool m_ripping = false;
    bool m_closeAfterRip = false;
    bool m_ended = false;
    QPixmap m_face; // the window's background with its brand block
};

} // namespace sonvera::discora
