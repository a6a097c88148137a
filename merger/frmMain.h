#pragma once
// The merger's main window: a borderless, skinned window holding the merge list with its
// drop hint and move buttons, the output settings (bit rate, sample rate, channels, output
// folder), the start button and progress bar, the toolbar with its "Remove" popup, the hint
// line and the feedback link. It reads its settings and options at start, saves the
// settings on the exit command, and runs a merge through the widget-free merge engine.
#include "Dialogs.h"
#include "MergeList.h"
#include "MergeRun.h"
#include "MergerArt.h"
#include "SkinnedWindow.h"

#include <QStringList>
#include <array>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeView;

namespace sonvera {
class HoverImage;
}

namespace fusilo {

class frmMain : public sonvera::SkinnedWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    MergeList& mergeList() { return m_list; }
    MergeRun& engine() { return m_run; }
    int beepAfterMerge() const { return m_beepAfterMerge; }

    // The commands, as the toolbar, the popup menu and the buttons run them.
    void addFile();
    void AddFolder();
    void moveUp();
    void moveDown();
    void removeSelected();
    void removeAll();
    void startMerge();
    void chooseOutputFolder();
    void showOptions();
    void help();
    void feedback();
    void exitCommand();

    // Adds the accepted local files among `urls`, in order (a drop on the list or its hint).
    void dropFiles(const QList<QUrl>& urls);

    // True while a merge is starting or running.
    bool isMerging() const { return m_merging; }

protected:
    void surfaceHovered() override;
    void cleanUpAtExit() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applySettings();
    void setBusy(bool busy);
    void setToolbarEnabled(bool enabled);
    void updateHint();
    void emptyToolbarOverlays();
    int selectedRow() const;
    void selectRow(int row);
    void runTimer1();
    MergeOptions currentOptions() const;

    MergeList m_list;
    MergeRun m_run{m_list};
    MergerArt m_art;
    sonvera::CCommonDialogs m_dialogs;
    QString m_lastFolder;
    int m_beepAfterMerge = 0;
    bool m_merging = false;
    bool m_leaving = false; // the exit sequence has run

    QTreeView* LV = nullptr;
    QFrame* picText = nullptr;
    QLabel* lblText = nullptr;
    sonvera::HoverImage* imgUp = nullptr;
    sonvera::HoverImage* imgDown = nullptr;
    QComboBox* cmbBR = nullptr;
    QComboBox* cmbR = nullptr;
    QComboBox* cmbChannel = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QAbstractButton* Command3 = nullptr;
    QLabel* imgPB = nullptr;
    QLabel* lblPB = nullptr;
    QLabel* lblTxt = nullptr;
    sonvera::HoverImage* imgFeed = nullptr;
    std::array<sonvera::HoverImage*, 7> imgToolbar{};
    std::array<QLabel*, 3> imgMenu{};
    std::array<QLabel*, 7> m_toolbarShade{}; // greyed buttons during a merge
    QLabel* m_upShade = nullptr;
    QLabel* m_downShade = nullptr;
    sonvera::HoverImage* imgMin = nullptr;
    sonvera::HoverImage* imgExit = nullptr;
    QLabel* imgAdd = nullptr;
    QLabel* imgRemove = nullptr;
    QLabel* imgStart = nullptr;
    QLabel* imgConvert = nullptr;
    QLabel* imgBrowse = nullptr;
    QLabel* imgHelp = nullptr;
    QMenu* menuRemove = nullptr;
    QTimer* Timer1 = nullptr;
    QStringList lstAddFolder;
};

} // namespace fusilo
