/*
 * Builds the converter's main window and wires it to its conversion run. The constructor composes
 * the face art first, because buildControls takes every hover and greyed picture from it; the
 * controls must exist before applySettings fills them, and before the run's signals write into
 * lblPB and Timer2. buildControls places each widget from twips rectangles and connects the
 * toolbar, convert, minimise and exit overlays, the hidden buttons and the off-face drop zone to
 * the window's commands. buildMenus registers menu items whose command words lead to those same
 * commands. Hover state is shared: hovering one toolbar overlay empties the others, and
 * surfaceHovered clears them all.
 */
#include "frmMain.h"

#include "EncoderChoices.h"
#include "FileListView.h"

#include "Dialogs.h"
#include "DropTargets.h"
#include "HoverImage.h"
#include "Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace sonvera::morphix {

namespace {

// Returns a named combo box filled with the choices, with its tool tip and place set; the parent
// owns it through Qt's parent chain.
QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, const QString& tip,
                    const QRect& place) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setToolTip(tip);
    box->setGeometry(place);
    return box;
}

// The hover picture is shown over the face; the tip defaults to empty, and every overlay gets the
// pointing-hand cursor.
HoverImage* overlay(QWidget* parent, const QString& name, const QRect& place, const QPixmap& hover,
                    const QString& tip = {}) {
    auto* image = new HoverImage(parent);
    image->setObjectName(name);
    image->setGeometry(place);
    image->setHoverPicture(hover);
    image->setToolTip(tip);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

// A hidden image button placed outside the visible area, reached only through its commands.
HoverImage* hiddenButton(QWidget* parent, const char* name, const QString& tip) {
    auto* image = new HoverImage(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setToolTip(tip);
    // The x position is the face's width in pixels plus 40, so the button sits right of everything
    // drawn, even if it were made visible.
    image->setGeometry(twips::px(layout::windowWidth) + 40, 0, 32, 32);
    image->setVisible(false);
    return image;
}

} // namespace

// The same address feeds help, openWebsite, about and the lblWeb caption.
QString frmMain::website() {
    return QStringLiteral("https://sonvera.example");
}
QString frmMain::supportAddress() {
    return QStringLiteral("support@sonvera.example");
}

frmMain::frmMain(QWidget* parent) : SkinnedWindow(QStringLiteral("morphix"), parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Morphix"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setDragMode(DragMode::OnMove);
    setAcceptDrops(false);

    // Composed before setBackground and buildControls, which both read pictures out of m_art.
    m_art = composeMorphixArt();
    setBackground(m_art.face);
    placeOffscreen(OffscreenPlacement::CornerShowing);
    attachSkin();

    // Created without a parent, so the destructor deletes it by hand.
    m_dialogs = new CCommonDialogs;
    m_dialogs->Init(this);

    buildControls();
    buildMenus();
    QCoreApplication::processEvents();
    // The progress fill starts at zero width.
    setBarWidth(0);

    // The sources are lambdas, so each read by the run takes the combo boxes and m_options as they
    // are at that moment, not as they are now.
    m_run = new ConversionRun(m_jobs, this);
    m_run->setOutputSource([this] { return outputSettings(); });
    m_run->setOptionsSource([this] { return m_options; });
    // While files are being prepared, the caption says so and Timer2 ticks every 50 ms until the
    // encoding signal stops it.
    connect(m_run, &ConversionRun::preparing, this, [this] {
        lblPB->setText(QStringLiteral("Preparing Files..."));
        Timer2->start();
    });
    connect(m_run, &ConversionRun::encoding, this, [this] { Timer2->stop(); });
    // The engine gives the bar width in twips, and setBarWidth takes twips.
    connect(m_run, &ConversionRun::progress, this, [this](const ProgressUpdate& update) {
        setBarWidth(update.widthTwips);
        lblPB->setText(update.label);
    });

    // Defaults, then the settings file, then the options file.
    applySettings(readMainSettings());
    // The caption is set only here, so adjustSize must follow to widen the label to the full text.
    lblWeb->setText(QStringLiteral("Sonvera - ") + website());
    lblWeb->adjustSize();
    // Read after the settings. From here on, the run's options source returns this copy, which
    // showOptions hands to the dialog.
    m_options = readOptions();

    startTimer3();
}

frmMain::~frmMain() {
    // Only the dialogs object is deleted here; the widgets and timers were created with this
    // window as parent and go with it.
    delete m_dialogs;
}

void frmMain::buildControls() {
    using twips::rect;

    LV = new JobListView(this);
    setUpFileList(LV, &m_jobs, rect(255, 2220, 6825, 4110), 70);
    connect(LV, &JobListView::filesDropped, this, &frmMain::queueDropped);
    // Delete removes the selected entry as "Remove Selected" does; during a run the queue is
    // not edited, as the toolbar is disabled then.
    connect(LV, &JobListView::deletePressed, this, [this] {
        if (!m_run->isRunning()) {
            removeSelected();
        }
    });

    // The hint box lies inside the list's rectangle (2460 to 4905 twips across and 3960 to 4275
    // down, within 255 to 7080 and 2220 to 6330). It passes mouse events through, so clicks and
    // drops land on the list beneath it.
    picText = new QWidget(this);
    picText->setObjectName(QStringLiteral("picText"));
    picText->setGeometry(rect(2460, 3960, 2445, 315));
    picText->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblText = new QLabel(picText);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setText(QStringLiteral("Drag & Drop Files Here"));
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setGeometry(0, 0, picText->width(), picText->height());
    QFont hintFont = font();
    hintFont.setBold(true);
    lblText->setFont(hintFont);
    lblText->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); background: transparent;"));

    // The saved settings store the format as an index, so reordering this list changes what a
    // saved choice means.
    cmbOF =
        comboBox(this, "cmbOF", {"MP3", "WMA", "OGG", "WAV", "FLAC", "AC3", "AAC", "AMR", "MPG"},
                 QStringLiteral("Output Format"), rect(7320, 2700, 3105, 330));
    // outputSettings passes the bit rate and sample rate as their displayed text, but the format
    // and channel as indices.
    cmbBR = comboBox(this, "cmbBR", sonvera::bitRateChoices(), QStringLiteral("Audio Bitrate"),
                     rect(7320, 3390, 1395, 330));
    cmbR = comboBox(this, "cmbR", sonvera::sampleRateChoices(), QStringLiteral("Audio Rate"),
                    rect(9090, 3390, 1335, 330));
    cmbChannel =
        comboBox(this, "cmbChannel", sonvera::channelChoices(),
                 QStringLiteral("MP3 Audio Channel(Stereo or Mono)"), rect(7320, 4050, 3105, 330));

    // Read-only: only chooseOutputFolder and applySettings change the folder shown.
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    txtPath->setToolTip(QStringLiteral("Select a Folder to Output"));
    txtPath->setGeometry(rect(7350, 4740, 2235, 345));
    cmdBrowse = new QPushButton(QStringLiteral("Browse"), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setGeometry(rect(9690, 4730, 735, 375));
    cmdBrowse->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 3px; }"));
    connect(cmdBrowse, &QPushButton::clicked, this, &frmMain::chooseOutputFolder);

    imgConvert = overlay(this, QStringLiteral("imgConvert"), convertRect(), m_art.convertHover);
    imgConvert->setAccessibleName(QStringLiteral("Convert")); // it has no tool tip to go by
    connect(imgConvert, &HoverImage::clicked, this, &frmMain::startCommand);

    // Scaled contents let the fill picture stretch to whatever width the label is given, so the
    // bar can grow without a new picture.
    imgPB = new QLabel(this);
    imgPB->setObjectName(QStringLiteral("imgPB"));
    imgPB->setPixmap(m_art.progressFill);
    imgPB->setScaledContents(true);
    lblPB = new QLabel(QStringLiteral("0%"), this);
    lblPB->setObjectName(QStringLiteral("lblPB"));
    lblPB->setAlignment(Qt::AlignCenter);
    // The caption covers the whole progress track and sits above imgPB, which was created first.
    lblPB->setGeometry(progressRect());
    QFont barFont(QStringLiteral("Tahoma"));
    barFont.setPointSizeF(7.5);
    barFont.setBold(true);
    lblPB->setFont(barFont);
    lblPB->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    lblFeed = new LinkLabel(QStringLiteral("Feedback"), this);
    lblFeed->setObjectName(QStringLiteral("lblFeed"));
    lblWeb = new LinkLabel(QString(), this);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    // Both links are underlined; only lblWeb is set to 8.25 points.
    for (LinkLabel* link : {lblFeed, lblWeb}) {
        QFont f = font();
        f.setUnderline(true);
        if (link == lblWeb) {
            f.setPointSizeF(8.25);
        }
        link->setFont(f);
        // On the dark face the design's link colour rgb(48, 70, 84) is lifted to stay readable.
        link->setStyleSheet(QStringLiteral("QLabel { color: #9fc3d6; background: transparent; }"
                                           "QLabel:disabled { color: #5d7482; }"));
    }
    // lblWeb is sized later, once its caption is known.
    lblFeed->adjustSize();
    lblFeed->move(twips::px(9810), twips::px(6920));
    lblWeb->move(twips::px(210), twips::px(6915));
    connect(lblFeed, &LinkLabel::clicked, this, &frmMain::feedback);
    // Bold text is wider, so the label is resized here and again when surfaceHovered makes it
    // plain.
    connect(lblFeed, &LinkLabel::hovered, this, [this] {
        QFont f = lblFeed->font();
        f.setBold(true);
        lblFeed->setFont(f);
        lblFeed->adjustSize();
    });
    connect(lblWeb, &LinkLabel::clicked, this, &frmMain::openWebsite);

    // Slot 5 has no tip, matching the toolbar slot that is not used.
    const QString toolbarTips[] = {QStringLiteral("Add a File"),  QStringLiteral("Remove"),
                                   QStringLiteral("Options"),     QStringLiteral("Help"),
                                   QStringLiteral("Exit"),        QString(),
                                   QStringLiteral("Add a Folder")};
    for (int i = 0; i < 7; ++i) {
        // Slot 5 is still built, with an empty rectangle and hidden, so all seven entries are set
        // for emptyToolbarOverlays and the shade loop.
        imgToolbar[i] =
            overlay(this, QStringLiteral("imgToolbar%1").arg(i), i == 5 ? QRect() : toolbarRect(i),
                    m_art.toolbarHover[i], toolbarTips[i]);
        // Hover is handled by the hovered handler, which first empties the enabled overlays, so
        // the hovered one is the only enabled overlay left showing its picture.
        imgToolbar[i]->setAutoHover(false);
        imgToolbar[i]->setVisible(i != 5);
        connect(imgToolbar[i], &HoverImage::hovered, this, [this, i] {
            emptyToolbarOverlays();
            imgToolbar[i]->showHover();
        });
        // Pressing empties every enabled overlay, the pressed one included.
        connect(imgToolbar[i], &HoverImage::pressed, this, &frmMain::emptyToolbarOverlays);
    }
    connect(imgToolbar[0], &HoverImage::clicked, this, &frmMain::addFile);
    connect(imgToolbar[6], &HoverImage::clicked, this, &frmMain::AddFolder);
    // menuRemove is built later in buildMenus; the lambda reads the member at click time, when it
    // is set.
    connect(imgToolbar[1], &HoverImage::clicked, this, [this] { popupMenuAtCursor(menuRemove); });
    connect(imgToolbar[2], &HoverImage::clicked, this, &frmMain::showOptions);
    connect(imgToolbar[3], &HoverImage::clicked, this, &frmMain::help);
    connect(imgToolbar[4], &HoverImage::clicked, this, &frmMain::exitCommand);

    const auto shade = &pictureUnder;
    for (int i = 0; i < 7; ++i) {
        m_toolbarShade[i] = shade(imgToolbar[i], m_art.toolbarDisabled[i]);
    }
    m_convertShade = shade(imgConvert, m_art.convertDisabled);

    // Placed below the face (window height in pixels plus 20) and hidden, with no hover picture;
    // surfaceHovered still empties them.
    for (int i = 0; i < 3; ++i) {
        imgMenu[i] = overlay(this, QStringLiteral("imgMenu%1").arg(i),
                             QRect(0, twips::px(layout::windowHeight) + 20, 40, 20), {});
        imgMenu[i]->setVisible(false);
    }

    imgMin = overlay(this, QStringLiteral("imgMin"), minRect(), m_art.minHover,
                     QStringLiteral("Minimize Window"));
    imgExit = overlay(this, QStringLiteral("imgExit"), exitRect(), m_art.exitHover,
                      QStringLiteral("Exit"));
    // Emptied after minimising, so the hover picture is gone when the window comes back.
    connect(imgMin, &HoverImage::clicked, this, [this] {
        minimiseWindow();
        imgMin->empty();
    });
    connect(imgExit, &HoverImage::clicked, this, &frmMain::exitCommand);

    // These repeat commands that are already reachable elsewhere; being hidden, they are reached
    // only by their clicked signal.
    imgAdd = hiddenButton(this, "imgAdd", QStringLiteral("Add a new file to file list"));
    imgRemove = hiddenButton(this, "imgRemove", QStringLiteral("Remove a file from file list"));
    imgStart = hiddenButton(this, "imgStart", QStringLiteral("Start Converting"));
    imgBrowse = hiddenButton(this, "imgBrowse", QStringLiteral("Select an Output Folder"));
    imgHelp = hiddenButton(this, "imgHelp", QStringLiteral("Help & Tutorial"));
    connect(imgAdd, &HoverImage::clicked, this, &frmMain::addFile);
    connect(imgRemove, &HoverImage::clicked, this, &frmMain::removeSelected);
    connect(imgStart, &HoverImage::clicked, this, &frmMain::startCommand);
    connect(imgBrowse, &HoverImage::clicked, this, &frmMain::chooseOutputFolder);
    connect(imgHelp, &HoverImage::clicked, this, &frmMain::help);

    // The second drop zone lies beyond the right edge of the face.
    picDrag = new DropZone(this);
    picDrag->setObjectName(QStringLiteral("picDrag"));
    picDrag->setToolTip(QStringLiteral("Drag media files onto this DropZone"));
    // Right of the face by 10 pixels, level with the top of the job list at 2220 twips.
    picDrag->setGeometry(twips::px(layout::windowWidth) + 10, twips::px(2220), 120, 120);
    picDrag->setVisible(false);
    connect(picDrag, &DropZone::filesDropped, this, &frmMain::addPaths);
    connect(picDrag, &DropZone::clicked, this, [this] {
        // A single pick goes straight to addPaths, and an empty path means the dialog was
        // cancelled.
        const QString path =
            PickOpenFile(this, QStringLiteral("Open Files"), QString(), QStringLiteral("*.*|*.*"));
        if (!path.isEmpty()) {
            addPaths({path});
        }
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Starts the run on the next pass of the event loop, outside the click handler, with no
    // idle wait before the first file.
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &frmMain::timer1Tick);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Ticks only between the run's preparing and encoding signals.
    Timer2->setInterval(50);
    connect(Timer2, &QTimer::timeout, this, &frmMain::timer2Tick);
}

void frmMain::buildMenus() {
    // The third argument of each item is its command word, which must match a name given to
    // addCommand below ("A" stands for About).
    QMenu* menuFile = addMenu(QStringLiteral("menuFile"));
    addMenuItem(menuFile, QStringLiteral("Add a File(&A)"), QStringLiteral("AddaFile"));
    addMenuItem(menuFile, QStringLiteral("Add a Folder(&F)"), QStringLiteral("menuAddaFolder"));
    menuFile->addSeparator();
    addMenuItem(menuFile, QStringLiteral("Exit(&E)"), QStringLiteral("menuExit"));
    QMenu* menuOptions = addMenu(QStringLiteral("menuOptions"));
    addMenuItem(menuOptions, QStringLiteral("Options(&O)"), QStringLiteral("menuOption"));
    QMenu* menuAbout = addMenu(QStringLiteral("menuAbout"));
    addMenuItem(menuAbout, QStringLiteral("Help(&H)"), QStringLiteral("menuHelp"));
    addMenuItem(menuAbout, QStringLiteral("About(&A)"), QStringLiteral("A"));
    menuRemove = addMenu(QStringLiteral("menuRemove"));
    addMenuItem(menuRemove, QStringLiteral("Remove Selected"), QStringLiteral("RemoveSelected"));
    // Remove All is connected straight to its action rather than through a command word.
    QAction* removeAllItem = menuRemove->addAction(QStringLiteral("Remove All"));
    removeAllItem->setObjectName(QStringLiteral("menuRemoveAll"));
    connect(removeAllItem, &QAction::triggered, this, &frmMain::removeAll);

    addCommand(QStringLiteral("RemoveSelected"), [this] { removeSelected(); });
    addCommand(QStringLiteral("A"), [this] { about(); });
    addCommand(QStringLiteral("AddaFile"), [this] { addFile(); });
    addCommand(QStringLiteral("menuAddaFolder"), [this] { AddFolder(); });
    addCommand(QStringLiteral("menuExit"), [this] { exitCommand(); });
    addCommand(QStringLiteral("menuHelp"), [this] { help(); });
    addCommand(QStringLiteral("menuOption"), [this] { showOptions(); });
}

// Disabled overlays are left as they are, so the greyed state during a run is not disturbed.
void frmMain::emptyToolbarOverlays() {
    for (HoverImage* image : imgToolbar) {
        if (image->isEnabled()) {
            image->empty();
        }
    }
}

// Called when the pointer is over the bare face: it undoes every hover effect (the bold Feedback
// link and each overlay's picture), but skips the convert button while it is disabled.
void frmMain::surfaceHovered() {
    QFont f = lblFeed->font();
    f.setBold(false);
    lblFeed->setFont(f);
    lblFeed->adjustSize();
    imgExit->empty();
    imgMin->empty();
    emptyToolbarOverlays();
    for (HoverImage* image : imgMenu) {
        image->empty();
    }
    if (imgConvert->isEnabled()) {
        imgConvert->empty();
    }
}

} // namespace sonvera::morphix
