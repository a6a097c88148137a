/*
 * The merger's main window: it builds skinned controls at twip positions, loads the saved output
 * choices and beep option, shows the MergeList model in a tree view and hands merges to MergeRun.
 * Files come from the open dialog, a folder search, or drops on the list or the hint, and rows are
 * moved up and down or removed by menu or the Delete key. A merge click sets m_merging, greys the
 * controls and starts a zero-interval timer whose handler ends leftover tools and then runs the
 * merge with the options read from the controls. Exiting writes the choices back before closing.
 */
#include "frmMain.h"

#include "FileListView.h"

#include "ArtKit.h"
#include "DesktopNotice.h"
#include "FileSearch.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "MergerSettings.h"
#include "Messages.h"
#include "PathHelpers.h"
#include "Shell.h"
#include "Twips.h"
#include "frmOptions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace fusilo {

using sonvera::HoverImage;
namespace {
// Converts a rectangle given in twips to pixels through the suite's helper.
QRect twipsRect(double l, double t, double w, double h) {
    return sonvera::twips::rect(l, t, w, h);
}
} // namespace

namespace {
const QString website = QStringLiteral("https://sonvera.example.org/fusilo");
const QString supportMail = QStringLiteral("support@sonvera.example.org");
const QString hintCaption = QStringLiteral("Drag & Drop Files Here");
const QString openFilter = QStringLiteral("MP3 Audio(*.mp3)|*.mp3|WAVE Files(*.wav)|*.wav|"
                                          "FLAC Files(*.flac)|*.flac|OGG Files(*.ogg)|*.ogg");

// Example: 8.25 points give 11 px and 7.5 points give 10 px.
QFont uiFont(double points, bool bold = false) {
    // Points of the layout at 96 dpi: 9 pt is 12 px.
    return sonvera::art::font(points * 4.0 / 3.0, bold);
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, const QString& tip,
                    const QRect& place) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setToolTip(tip);
    box->setGeometry(place);
    box->setFont(uiFont(8.25));
    return box;
}

// A picture control that sits hidden or outside the face, kept for the commands it names.
QLabel* hiddenImage(QWidget* parent, const char* name, const QString& tip, bool offFace) {
    auto* image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setToolTip(tip);
    // Off-face controls stay shown and can be enabled and disabled, but lie beyond the window's
    // visible area; the others are simply hidden.
    if (offFace) {
        image->setGeometry(-100, -100, 10, 10);
    } else {
        image->hide();
    }
    return image;
}
} // namespace

frmMain::frmMain(QWidget* parent) : SkinnedWindow(QStringLiteral("bindaro"), parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Fusilo"));
    setFont(uiFont(9));
    setDragMode(DragMode::OnMove);
    // The art must exist before setBackground and buildControls, which take its rectangles and
    // pictures.
    m_art = makeMergerArt();
    setBackground(m_art.face);
    placeOffscreen(OffscreenPlacement::Beyond);
    // Skinned before the controls exist, so each control is styled once.
    attachSkin();
    m_dialogs.Init(this);
    buildControls();
    // Pending events are handled before the progress fill is shrunk to zero width, the bar's empty
    // state.
    QCoreApplication::processEvents();
    imgPB->resize(0, imgPB->height());
    applySettings();
    // Read once here and passed into every merge's options.
    m_beepAfterMerge = readBeepAfterMerge();
    update();
    startTimer3();
}

frmMain::~frmMain() = default;

void frmMain::buildControls() {
    LV = new QTreeView(this);
    sonvera::setUpFileList(LV, &m_list, twipsRect(420, 3095, 4785, 2560), 64);
    // Several rows can be picked (Shift, Ctrl) and removed at once.
    LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV->setAcceptDrops(true);
    // Both the view and its viewport are filtered: drag events arrive at the viewport, key presses
    // at the view.
    LV->installEventFilter(this);
    LV->viewport()->installEventFilter(this);

    picText = new QFrame(this);
    picText->setObjectName(QStringLiteral("picText"));
    picText->setGeometry(twipsRect(1530, 4200, 2445, 315));
    picText->setAcceptDrops(true);
    picText->installEventFilter(this);
    lblText = new QLabel(hintCaption, picText);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setFont(uiFont(9, true));
    lblText->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); background: transparent;"));
    lblText->setAcceptDrops(true);
    lblText->installEventFilter(this);
    auto* hintLayout = new QVBoxLayout(picText);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->addWidget(lblText);
    // The hint follows the list whenever the model reports that its emptiness changed.
    connect(&m_list, &MergeList::emptinessChanged, this, [this] { updateHint(); });

    imgUp = new HoverImage(this);
    imgUp->setObjectName(QStringLiteral("imgUp"));
    imgUp->setGeometry(m_art.upRect);
    imgUp->setToolTip(QStringLiteral("Move Up"));
    imgUp->setHoverPicture(m_art.upHover);
    imgUp->setPressPicture(m_art.upPressed);
    imgUp->setCursor(Qt::PointingHandCursor);
    connect(imgUp, &HoverImage::clicked, this, &frmMain::moveUp);
    imgDown = new HoverImage(this);
    imgDown->setObjectName(QStringLiteral("imgDown"));
    imgDown->setGeometry(m_art.downRect);
    imgDown->setToolTip(QStringLiteral("Move Down"));
    imgDown->setHoverPicture(m_art.downHover);
    imgDown->setPressPicture(m_art.downPressed);
    imgDown->setCursor(Qt::PointingHandCursor);
    connect(imgDown, &HoverImage::clicked, this, &frmMain::moveDown);

    cmbBR = comboBox(this, "cmbBR", bitRateItems(), QStringLiteral("Audio Bitrate"),
                     twipsRect(5370, 3360, 1095, 315));
    cmbR = comboBox(this, "cmbR", rateItems(), QStringLiteral("Audio Rate"),
                    twipsRect(6810, 3360, 1215, 315));
    cmbChannel = comboBox(this, "cmbChannel", channelItems(),
                          QStringLiteral("MP3 Audio Channel(Stereo or Mono)"),
                          twipsRect(5370, 4050, 2655, 315));

    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    txtPath->setToolTip(QStringLiteral("Select a Folder to Output"));
    // The box gives up a little width so that "Browse" has room inside its button.
    txtPath->setGeometry(twipsRect(5370, 4800, 1815, 315));
    txtPath->setFont(uiFont(8.25));
    // A path longer than the box shows its beginning, not its last letters.
    connect(txtPath, &QLineEdit::textChanged, txtPath, [this] { txtPath->setCursorPosition(0); });

    cmdBrowse = new QPushButton(QStringLiteral("Browse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setGeometry(twipsRect(7260, 4800, 765, 315));
    cmdBrowse->setFont(uiFont(8.25));
    connect(cmdBrowse, &QPushButton::clicked, this, &frmMain::chooseOutputFolder);

    auto* start = new QPushButton(QStringLiteral("Merge MP3 Files Now"), this);
    start->setIcon(
        sonvera::art::glyphPicture(sonvera::art::Glyph::Merge, QSize(20, 20), Qt::white));
    start->setIconSize(QSize(20, 20));
    // The merge button is kept as Command3, the name the filter and setBusy test against.
    Command3 = start;
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twipsRect(5370, 5340, 2655, 795));
    Command3->setFont(uiFont(9, true));
    Command3->setCursor(Qt::PointingHandCursor);
    connect(Command3, &QAbstractButton::clicked, this, &frmMain::startMerge);

    imgPB = new QLabel(this);
    imgPB->setObjectName(QStringLiteral("imgPB"));
    imgPB->setGeometry(twipsRect(405, 5910, 4090, 195));
    imgPB->setPixmap(m_art.progressFill);
    imgPB->setScaledContents(true);
    lblPB = new QLabel(QStringLiteral("0%"), this);
    lblPB->setObjectName(QStringLiteral("lblPB"));
    lblPB->setGeometry(twipsRect(420, 5880, 4065, 195));
    lblPB->setAlignment(Qt::AlignCenter);
    lblPB->setFont(uiFont(7.5, true));
    lblPB->setStyleSheet(QStringLiteral("background: transparent;"));
    connect(&m_run, &MergeRun::progressChanged, this, [this](double bar, const QString& label) {
        // The bar value is in twips and is turned into the fill's pixel width.
        imgPB->resize(sonvera::twips::px(bar), imgPB->height());
        // A long file name in "Done: <name>" is shortened in its middle to fit the bar; the
        // whole text stays in the tip.
        lblPB->setText(lblPB->fontMetrics().elidedText(label, Qt::ElideMiddle, lblPB->width()));
        // The tip is set only when the shown text was shortened, and cleared otherwise.
        lblPB->setToolTip(lblPB->text() == label ? QString() : label);
        // The end of a merge is told on the desktop too when the user is elsewhere.
        if (label.startsWith(QLatin1String("Done: ")) || label == QLatin1String("Failed.")) {
            // A failure shows just its label; a finished merge adds the output file on a second
            // line, and the helper is told whether this window is active.
            sonvera::announceJobEnd(
                windowTitle(),
                label == QLatin1String("Failed.") ? label : label + u'\n' + m_run.outputFile(),
                isActiveWindow());
        }
    });

    lblTxt = new QLabel(this);
    lblTxt->setObjectName(QStringLiteral("lblTxt"));
    lblTxt->setGeometry(twipsRect(6540, 2010, 1635, 315));
    lblTxt->setAlignment(Qt::AlignCenter);
    // A little smaller than the other 8.25 pt texts: the suite's font runs wider than the
    // narrow face the hint line was measured for, and the longest hint must fit its readout.
    lblTxt->setFont(sonvera::art::font(10, true));
    lblTxt->setStyleSheet(QStringLiteral("background: transparent;"));

    imgFeed = new HoverImage(this);
    imgFeed->setObjectName(QStringLiteral("imgFeed"));
    imgFeed->setGeometry(m_art.feedRect);
    imgFeed->setToolTip(QStringLiteral("Email Us"));
    imgFeed->setHoverPicture(m_art.feedHover);
    imgFeed->setCursor(Qt::PointingHandCursor);
    connect(imgFeed, &HoverImage::clicked, this, &frmMain::feedback);

    // Seven slots: hovering shows the tip in brackets on the hint line, pressing empties overlays,
    // and a click maps 0 to add files, 1 to the remove menu, 2 to options, 3 to help, 4 to exit
    // and 6 to add folder.
    for (int i = 0; i < 7; ++i) {
        auto* button = new HoverImage(this);
        button->setObjectName(QStringLiteral("imgToolbar%1").arg(i));
        imgToolbar[i] = button;
        if (m_art.toolbarRect[i].isNull()) {
            button->hide(); // index 5 has no button on the face
            continue;
        }
        button->setGeometry(m_art.toolbarRect[i]);
        button->setToolTip(m_art.toolbarTip[i]);
        button->setHoverPicture(m_art.toolbarHover[i]);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &HoverImage::hovered, this, [this, i] {
            // All overlays are emptied first, so only the hovered button shows its picture.
            emptyToolbarOverlays();
            lblTxt->setText(QStringLiteral("[") + imgToolbar[i]->toolTip() + QStringLiteral("]"));
        });
        connect(button, &HoverImage::pressed, this, [this] { emptyToolbarOverlays(); });
        connect(button, &HoverImage::clicked, this, [this, i] {
            switch (i) {
            case 0:
                addFile();
                break;
            case 6:
                AddFolder();
                break;
            case 1:
                popupMenuAtCursor(menuRemove);
                break;
            case 2:
                showOptions();
                break;
            case 3:
                help();
                break;
            case 4:
                exitCommand();
                break;
            default:
                break;
            }
        });
    }
    // The greyed pictures of the buttons drawn on the face, shown under their overlays while
    // a merge runs. They are plain pictures, not the disabled overlays themselves, because a
    // disabled picture control would grey the face around the button as well.
    const auto shade = &sonvera::pictureUnder;
    for (int i = 0; i < 7; ++i) {
        if (!m_art.toolbarRect[i].isNull()) {
            // Shades exist only for slots with a rectangle, which is why setToolbarEnabled checks
            // each for null.
            m_toolbarShade[i] = shade(imgToolbar[i], m_art.toolbarDisabled[i]);
        }
    }
    m_upShade = shade(imgUp, m_art.upDisabled);
    m_downShade = shade(imgDown, m_art.downDisabled);

    for (int i = 0; i < 3; ++i) {
        // Three hidden menu pictures, enabled and disabled together with the toolbar.
        imgMenu[i] = hiddenImage(this, QStringLiteral("imgMenu%1").arg(i).toLatin1(), {}, false);
    }

    imgMin = new HoverImage(this);
    imgMin->setObjectName(QStringLiteral("imgMin"));
    imgMin->setGeometry(m_art.minRect);
    imgMin->setToolTip(QStringLiteral("Minimize Window"));
    imgMin->setHoverPicture(m_art.minHover);
    // Minimise and exit sit side by side; hovering one empties the other's overlay.
    connect(imgMin, &HoverImage::hovered, this, [this] { imgExit->empty(); });
    connect(imgMin, &HoverImage::clicked, this, [this] {
        minimiseWindow();
        imgMin->empty();
    });
    imgExit = new HoverImage(this);
    imgExit->setObjectName(QStringLiteral("imgExit"));
    imgExit->setGeometry(m_art.exitRect);
    imgExit->setToolTip(QStringLiteral("Exit"));
    imgExit->setHoverPicture(m_art.exitHover);
    connect(imgExit, &HoverImage::hovered, this, [this] { imgMin->empty(); });
    connect(imgExit, &HoverImage::clicked, this, &frmMain::exitCommand);

    imgAdd = hiddenImage(this, "imgAdd", QStringLiteral("Add a new file to file list"), true);
    imgRemove =
        hiddenImage(this, "imgRemove", QStringLiteral("Remove a file from file list"), true);
    imgStart = hiddenImage(this, "imgStart", QStringLiteral("Start Converting"), true);
    imgConvert = hiddenImage(this, "imgConvert", {}, true);
    imgBrowse = hiddenImage(this, "imgBrowse", QStringLiteral("Select an Output Folder"), false);
    imgHelp = hiddenImage(this, "imgHelp", QStringLiteral("Help & Tutorial"), false);

    // Hint line texts for the controls that are not toolbar buttons.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdBrowse, Command3, imgUp, imgDown, imgFeed}) {
        // Mouse tracking makes MouseMove reach the filter without a button held, so the hint line
        // follows the pointer.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    menuRemove = addMenu(QStringLiteral("menuRemove"));
    addMenuItem(menuRemove, QStringLiteral("Remove Selected"), QStringLiteral("RemoveSelected"));
    QAction* all = menuRemove->addAction(QStringLiteral("Remove All"));
    all->setObjectName(QStringLiteral("menuRemoveAll"));
    connect(all, &QAction::triggered, this, &frmMain::removeAll);
    // "Remove Selected" runs through a named command, while "Remove All" is wired straight to
    // removeAll.
    addCommand(QStringLiteral("RemoveSelected"), [this] { removeSelected(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Starts the merge on the next pass of the event loop, outside the click handler, with
    // no idle wait before the first step.
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &frmMain::runTimer1);

    // MergeRun reaches the window only through these three callbacks.
    m_run.setBusy = [this](bool busy) { setBusy(busy); };
    m_run.openFolder = [](const QString& folder) { sonvera::shellOpenPath(folder); };
    m_run.beep = [] { sonvera::systemBeep(); };
}

void frmMain::applySettings() {
    const MainSettings s = readMainSettings();
    // readMainSettings keeps a default for any value it cannot apply, so each index is a saved
    // choice or a default.
    cmbBR->setCurrentIndex(s.bitRateIndex);
    cmbR->setCurrentIndex(s.rateIndex);
    cmbChannel->setCurrentIndex(s.channelIndex);
    txtPath->setText(s.outputFolder);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Four widgets take drops: the view, its viewport, the hint frame and its label.
    const bool dropTarget =
        watched == LV || watched == LV->viewport() || watched == picText || watched == lblText;
    if (dropTarget) {
        // A drag is accepted as a copy only when it carries URLs; any other drag goes on to the
        // widget.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData() && drag->mimeData()->hasUrls()) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // A drop is always accepted and consumed, but only URL drops add files.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (drop->mimeData() && drop->mimeData()->hasUrls()) {
                dropFiles(drop->mimeData()->urls());
            }
            return true;
        }
        // Delete in the list removes the selection unless a merge runs; the key is consumed either
        // way.
        if (event->type() == QEvent::KeyPress && watched == LV &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            if (!m_merging) {
                removeSelected();
            }
            return true;
        }
        // Other events on drop targets skip the hint-line texts and the base filter.
        return false;
    }
    if (event->type() == QEvent::Leave && (watched == imgUp || watched == imgDown)) {
        // The move buttons sit beside the list, not on the bare face: the mouse can leave
        // them without passing over the surface that empties the overlays.
        static_cast<HoverImage*>(watched)->empty();
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == cmdBrowse) {
            lblTxt->setText(QStringLiteral("[Output Path]"));
        } else if (watched == Command3) {
            lblTxt->setText(QStringLiteral("[Start the Task]"));
        } else if (watched == imgUp) {
            lblTxt->setText(QStringLiteral("[Move Up]"));
        } else if (watched == imgDown) {
            lblTxt->setText(QStringLiteral("[Move Down]"));
        } else if (watched == imgFeed) {
            lblTxt->setText(QStringLiteral("[Email Us]"));
        }
    }
    // The base filter still sees every event that reaches this point.
    return SkinnedWindow::eventFilter(watched, event);
}

// Empties every hover overlay and the hint line at once.
void frmMain::surfaceHovered() {
    imgExit->empty();
    imgMin->empty();
    imgUp->empty();
    imgDown->empty();
    imgFeed->empty();
    emptyToolbarOverlays();
    lblTxt->clear();
}

void frmMain::emptyToolbarOverlays() {
    for (HoverImage* button : imgToolbar) {
        button->empty();
    }
}

void frmMain::updateHint() {
    const bool empty = m_list.rowCount() == 0;
    if (empty) {
        // The caption is restored because AddFolder changes the label's text while it searches.
        lblText->setText(hintCaption);
        lblText->show();
    }
    picText->setVisible(empty);
}

int frmMain::selectedRow() const {
    const QModelIndexList rows = LV->selectionModel()->selectedRows();
    // Takes the first entry of the selection model's list, or -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmMain::selectRow(int row) {
    const QModelIndex index = m_list.index(row, 0);
    // Leaves only the given row selected and current, so repeated clicks keep moving the same
    // file.
    LV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

void frmMain::addFile() {
    // Cleared first so that afterwards FileName holds only this pick's name.
    m_dialogs.FileName.clear();
    m_dialogs.Filter = openFilter;
    m_dialogs.Title = QStringLiteral("Open Files");
    if (!m_lastFolder.isEmpty()) {
        m_dialogs.Path = m_lastFolder;
    }
    if (!m_dialogs.ShowOpenMany()) {
        return;
    }
    if (!m_dialogs.FileName.isEmpty()) {
        m_lastFolder = sonvera::ParsePath(m_dialogs.FileName);
        // The open dialog starts in the program's current folder: a completed pick moves it
        // to the folder of the picked file, so the next pick starts where this one ended.
        QDir::setCurrent(m_lastFolder);
        for (const QString& file : std::as_const(m_dialogs.FileNames)) {
            m_list.add(file);
        }
    }
    updateHint();
}

void frmMain::AddFolder() {
    // The chooser opens where the last pick was made.
    const QString folder =
        sonvera::BrowseForFolder(this, QStringLiteral("Please select a folder:"), m_lastFolder);
    // The hint is shown with "Searching Files..." and events are handled so it is drawn before a
    // search that may take a while.
    picText->show();
    lblText->setText(QStringLiteral("Searching Files..."));
    QCoreApplication::processEvents();
    if (!folder.isEmpty()) {
        // Results gather in the lstAddFolder member, which is emptied once they are added.
        sonvera::SearchFolder(folder, lstAddFolder);
        for (const QString& path : std::as_const(lstAddFolder)) {
            // Unlike files picked in the dialog, found files are passed through addIfAccepted.
            m_list.addIfAccepted(path);
        }
    }
    lstAddFolder.clear();
    // The hint shows its normal caption again whenever it is shown.
    lblText->setText(hintCaption);
    updateHint();
}

void frmMain::dropFiles(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) {
            // A dropped folder gives its accepted files in name order, then its subfolders'.
            QStringList found;
            sonvera::SearchFolder(QDir::cleanPath(path), found);
            for (const QString& file : std::as_const(found)) {
                m_list.addIfAccepted(file);
            }
        } else {
            m_list.addIfAccepted(path);
        }
    }
    // The hint is hidden once the list holds a file; events are handled first.
    if (m_list.fileCount() >= 1) {
        QCoreApplication::processEvents();
        picText->hide();
    }
}

void frmMain::moveUp() {
    if (m_list.rowCount() == 0) {
        return;
    }
    const int row = selectedRow();
    // Row 0 cannot move up, and -1 means nothing is selected.
    if (row < 1) {
        return;
    }
    // moveUp returns the file's new row, which is selected again.
    selectRow(m_list.moveUp(row));
}

void frmMain::moveDown() {
    if (m_list.rowCount() == 0) {
        return;
    }
    const int row = selectedRow();
    // The last row cannot move down.
    if (row < 0 || row >= m_list.rowCount() - 1) {
        return;
    }
    selectRow(m_list.moveDown(row));
}

void frmMain::removeSelected() {
    QList<int> rows;
    for (const QModelIndex& index : LV->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    // From the last row up, so the indexes still to remove stay valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : std::as_const(rows)) {
        m_list.removeAt(row);
    }
    updateHint();
}

void frmMain::removeAll() {
    // After the list is emptied, the hint is shown straight away with its caption.
    m_list.clear();
    QCoreApplication::processEvents();
    picText->show();
    lblText->setText(hintCaption);
    lblText->show();
}

void frmMain::setToolbarEnabled(bool enabled) {
    for (int i = 0; i < 7; ++i) {
        imgToolbar[i]->setEnabled(enabled);
        // Empties any overlay left by a hover before the button changes state.
        imgToolbar[i]->empty();
        if (m_toolbarShade[i]) {
            // The greyed picture shows while the button is disabled and hides when it is enabled
            // again.
            m_toolbarShade[i]->setVisible(!enabled);
        }
    }
    for (QLabel* image : imgMenu) {
        image->setEnabled(enabled);
    }
    imgConvert->setEnabled(enabled);
}

void frmMain::startMerge() {
    // With no files only a warning is shown; no state changes.
    if (m_list.fileCount() == 0) {
        sonvera::showMessage(QStringLiteral("Please add a file"), sonvera::MessageIcon::Warning,
                             sonvera::MessageButtons::Ok, QStringLiteral("Add"));
        return;
    }
    m_merging = true;
    setToolbarEnabled(false);
    // The merge itself starts from runTimer1 on the next pass of the event loop.
    Timer1->start();
}

void frmMain::runTimer1() {
    // The timer is switched off first, so that a long clean-up cannot tick it again.
    Timer1->stop();
    // If the leftover tools cannot be cleared, the window returns to its idle state and no merge
    // runs.
    if (!m_run.clearStrayTools()) {
        m_merging = false;
        setToolbarEnabled(true);
        return;
    }
    QCoreApplication::processEvents();
    if (!m_leaving) { // not when the window was closed while stray tools were being ended
        m_run.MergeFiles(currentOptions());
    }
    // Cleared once MergeFiles returns, whether or not it also reported busy through setBusy.
    m_merging = false;
}

MergeOptions frmMain::currentOptions() const {
    MergeOptions o;
    o.outputFolder = txtPath->text();
    o.encode.rate = cmbR->currentText();
    o.encode.bitRate = cmbBR->currentText();
    // Index 0 ("Mono") gives 1 channel and index 1 ("Stereo") gives 2.
    o.encode.channels = cmbChannel->currentIndex() + 1;
    o.beepAfterMerge = m_beepAfterMerge;
    return o;
}

void frmMain::setBusy(bool busy) {
    m_merging = busy;
    setToolbarEnabled(!busy);
    for (QWidget* w : std::initializer_list<QWidget*>{Command3, cmbBR, cmbR, cmbChannel, txtPath,
                                                      cmdBrowse, imgUp, imgDown}) {
        w->setEnabled(!busy);
    }
    imgUp->empty();
    imgDown->empty();
    // The shades show the greyed move buttons while busy; both were created in buildControls.
    m_upShade->setVisible(busy);
    m_downShade->setVisible(busy);
    if (!busy) {
        // These hidden pictures are only re-enabled here; the start of a busy spell leaves them as
        // they are.
        for (QWidget* w : std::initializer_list<QWidget*>{imgAdd, imgRemove, imgStart, imgBrowse}) {
            w->setEnabled(true);
        }
        updateHint();
    }
}

void frmMain::chooseOutputFolder() {
    const QString folder =
        sonvera::BrowseForFolder(this, QStringLiteral("Please select a folder:"), txtPath->text());
    // A cancelled chooser gives an empty path, which sets the default folder rather than keeping
    // the previous one.
    txtPath->setText(folder.isEmpty() ? defaultOutputFolder() : folder);
}

void frmMain::showOptions() {
    // Runs as a modal dialog; the window waits until it closes.
    frmOptions dialog(m_beepAfterMerge, this);
    dialog.exec();
}

void frmMain::help() {
    sonvera::shellOpen(QUrl(website + QStringLiteral("/tutorial.html")));
    imgHelp->clear();
}

void frmMain::feedback() {
    sonvera::shellOpen(
        QUrl(QStringLiteral("mailto:") + supportMail + QStringLiteral("?subject=Feedback")));
}

void frmMain::exitCommand() {
    MainSettings s;
    // Every field of the default settings is overwritten with the current choices.
    s.bitRateIndex = cmbBR->currentIndex();
    s.rateIndex = cmbR->currentIndex();
    s.channelIndex = cmbChannel->currentIndex();
    s.outputFolder = txtPath->text();
    // The result of the write is not checked; the window closes either way.
    writeMainSettings(s);
    close();
}

void frmMain::cleanUpAtExit() {
    // Leaving during a merge: the tool that runs goes on to its end by itself, but no further
    // step of the merge is started.
    m_leaving = true;
    // Only a running merge is abandoned; otherwise leaving just sets the flag runTimer1 checks.
    if (m_merging) {
        m_run.abandon();
    }
}

} // namespace fusilo
