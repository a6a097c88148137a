// Building the cutter window's controls at their design places, with their pictures, hover
// behaviour and popup menus.
#include "ArtKit.h"
#include "CutterCommands.h"
#include "CutterLayout.h"
#include "HoverImage.h"
#include "MarkerHandle.h"
#include "Shell.h"
#include "Twips.h"
#include "frmMain.h"
#include "frmSetting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace trimora {

using layout::Box;
using sonvera::HoverImage;
using sonvera::twips::px;

namespace {

// Each of the Box's four values goes through twips::px, so every control here shares one
// conversion from layout units to pixels.
QRect pxRect(const Box& b) {
    return QRect(px(b.left), px(b.top), px(b.width), px(b.height));
}

// Makes a named child label at the box; the parent owns it, so callers keep only the pointer. The
// font is set twice, by setFont and by the label's own sheet, and mouse tracking lets it receive
// moves without a pressed button.
QLabel* label(QWidget* parent, const char* name, const Box& box, const QString& text, QColor colour,
              qreal pixelSize, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(pxRect(box));
    l->setAlignment(align);
    l->setFont(sonvera::art::font(pixelSize, bold));
    // The label's own sheet, so that the skin's general font size does not replace it.
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: %3;")
            .arg(colour.name())
            .arg(pixelSize)
            .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    l->setMouseTracking(true);
    return l;
}

// Every overlay gets a hand cursor, a hover picture and a tip; whether it lights itself on hover
// is left to the caller through setAutoHover.
HoverImage* overlay(QWidget* parent, const QString& name, const Box& box, const QPixmap& hover,
                    const QString& tip) {
    auto* h = new HoverImage(parent);
    h->setObjectName(name);
    h->setGeometry(pxRect(box));
    h->setHoverPicture(hover);
    h->setToolTip(tip);
    h->setCursor(Qt::PointingHandCursor);
    return h;
}

} // namespace

// Lambdas here read lblText, imgExit and the imgButton, imgCtrlButton and imgMenu arrays when a
// signal fires, not when they are connected. So lblText, made further down, only has to exist
// before the first hover, which holds once this function has returned. buildMenus must run after
// this, because it connects the imgMenu overlays made here.
void frmMain::buildControls() {
    // timeColour is used for the time readouts and the status line; fileColour for the file name
    // and the Start and End captions.
    const QColor timeColour(11, 77, 109), fileColour(71, 99, 113);

    // The index of each of the eight buttons picks its tip from art::buttonTips and is the command
    // number passed to mainCommand.
    for (int i = 0; i < 8; ++i) {
        imgButton[i] = overlay(this, QStringLiteral("imgButton%1").arg(i), layout::imgButton(i),
                               m_art.buttonData[i], QString::fromLatin1(art::buttonTips[i]));
        // Hover is drawn by the handler below, which first empties the whole row, so at most one
        // button of the row shows its hover picture.
        imgButton[i]->setAutoHover(false);
        HoverImage* b = imgButton[i];
        connect(b, &HoverImage::hovered, this, [this, b] {
            // While any button is held, m_pressedFlag keeps other buttons from lighting up as the
            // pointer crosses them; the status text still follows the pointer.
            if (!m_pressedFlag) {
                for (auto* o : imgButton)
                    o->empty();
                b->showHover();
            }
            lblText->setText(b->toolTip());
        });
        connect(b, &HoverImage::pressed, this, [this, b] {
            // The main buttons get no press picture, so pressing just clears the hover picture and
            // sets the flag that the control row shares.
            b->empty();
            m_pressedFlag = true;
        });
        connect(b, &HoverImage::released, this, [this] { m_pressedFlag = false; });
        // i is captured by value, so each button keeps its own command number after the loop moves
        // on.
        connect(b, &HoverImage::clicked, this, [this, i] { mainCommand(i); });
    }
    // The seven control buttons work like the main row, except that a press shows the picture from
    // m_art.ctrlPress instead of clearing the button.
    for (int i = 0; i < 7; ++i) {
        imgCtrlButton[i] =
            overlay(this, QStringLiteral("imgCtrlButton%1").arg(i), layout::imgCtrlButton(i),
                    m_art.ctrlLight[i], QString::fromLatin1(art::ctrlTips[i]));
        imgCtrlButton[i]->setPressPicture(m_art.ctrlPress[i]);
        imgCtrlButton[i]->setAutoHover(false);
        HoverImage* b = imgCtrlButton[i];
        connect(b, &HoverImage::hovered, this, [this, b] {
            if (!m_pressedFlag) {
                for (auto* o : imgCtrlButton)
                    o->empty();
                b->showHover();
            }
            lblText->setText(b->toolTip());
        });
        connect(b, &HoverImage::pressed, this, [this, b] {
            b->showPressed();
            m_pressedFlag = true;
        });
        connect(b, &HoverImage::released, this, [this] { m_pressedFlag = false; });
        connect(b, &HoverImage::clicked, this, [this, i] { ctrlCommand(i); });
    }
    // The menu names are only the tips of the four tabs; their clicks are connected in buildMenus.
    static const char* menuNames[4] = {"File", "Tools", "Setting", "About"};
    for (int i = 0; i < 4; ++i) {
        imgMenu[i] = overlay(this, QStringLiteral("imgMenu%1").arg(i), layout::imgMenu(i),
                             m_art.menuData[i], QString::fromLatin1(menuNames[i]));
        imgMenu[i]->setAutoHover(false);
        HoverImage* b = imgMenu[i];
        // Unlike the button rows, menu hover ignores m_pressedFlag and leaves lblText as it is.
        connect(b, &HoverImage::hovered, this, [this, b] {
            for (auto* o : imgMenu)
                o->empty();
            b->showHover();
        });
    }
    // Greyed pictures under the overlays, shown while the commands are disabled.
    for (int i = 0; i < 8; ++i) {
        // The overlays must already exist here, since each shade is placed from its overlay.
        m_buttonShade[i] = sonvera::pictureUnder(imgButton[i], m_art.buttonDisabled[i]);
    }
    for (int i = 0; i < 7; ++i) {
        m_ctrlShade[i] = sonvera::pictureUnder(imgCtrlButton[i], m_art.ctrlDisabled[i]);
    }
    for (int i = 0; i < 4; ++i) {
        m_menuShade[i] = sonvera::pictureUnder(imgMenu[i], m_art.menuDisabled[i]);
    }
    // Minimise and Exit empty each other on hover, so only one of the two caption buttons is lit
    // at a time.
    imgMin = overlay(this, QStringLiteral("imgMin"), layout::imgMin, m_art.minLight,
                     QStringLiteral("Minimize"));
    imgMin->setAutoHover(false);
    // imgExit is assigned just below; the handler only runs on a hover, after both pointers are
    // set.
    connect(imgMin, &HoverImage::hovered, this, [this] {
        imgMin->showHover();
        imgExit->empty();
        lblText->setText(imgMin->toolTip());
    });
    connect(imgMin, &HoverImage::clicked, this, [this] { minimiseWindow(); });
    imgExit = overlay(this, QStringLiteral("imgExit"), layout::imgExit, m_art.exitLight,
                      QStringLiteral("Exit"));
    imgExit->setAutoHover(false);
    connect(imgExit, &HoverImage::hovered, this, [this] {
        imgExit->showHover();
        imgMin->empty();
    });
    connect(imgExit, &HoverImage::clicked, this, [this] { close(); });
    // The getting-started image keeps automatic hover, and its click runs the same command 0 as
    // the first main button and the OpenFile menu entry.
    imgOpen = overlay(this, QStringLiteral("imgOpen"), layout::imgOpen, m_art.gettingStartedLight,
                      QStringLiteral("Open a Media File"));
    connect(imgOpen, &HoverImage::clicked, this, [this] { mainCommand(0); });
    imgFeedback = overlay(this, QStringLiteral("imgFeedback"), layout::imgFeedback,
                          m_art.feedbackLight, QStringLiteral("Send Bug Report & Feedback to us"));
    // The mail link is built from supportAddress with a fixed subject and handed to the shell;
    // nothing else is captured.
    connect(imgFeedback, &HoverImage::clicked, this, [] {
        sonvera::shellOpen(QUrl(QStringLiteral("mailto:%1?subject=Feedback/Bug Report")
                                    .arg(QString::fromLatin1(supportAddress))));
    });
    // The six share labels get only a name and stay hidden, with no geometry or picture.
    for (int i = 0; i < 6; ++i) {
        imgShare[i] = new QLabel(this);
        imgShare[i]->setObjectName(QStringLiteral("imgShare%1").arg(i));
        imgShare[i]->setVisible(false);
    }

    // The waveform area.
    picOpened = new QLabel(this);
    picOpened->setObjectName(QStringLiteral("picOpened"));
    picOpened->setGeometry(pxRect(layout::picOpened));
    picOpened->setPixmap(m_art.openedCard);
    picOpened->setMouseTracking(true);
    picOpened->installEventFilter(this);
    picOpened->setVisible(false);
    // picDraw is a child of the card, so its layout box is measured from the card's corner, not
    // from the window.
    picDraw = new QLabel(picOpened);
    picDraw->setObjectName(QStringLiteral("picDraw"));
    picDraw->setGeometry(pxRect(layout::picDraw));
    picDraw->setPixmap(QPixmap::fromImage(m_art.drawBackground));
    picDraw->installEventFilter(this);
    // The band lets every mouse event through to the widgets under it. WA_StyledBackground is
    // needed for a plain QWidget to paint its sheet's background, here a tint at alpha 40.
    selectionBand = new QWidget(picOpened);
    selectionBand->setObjectName(QStringLiteral("selectionBand"));
    selectionBand->setAttribute(Qt::WA_TransparentForMouseEvents);
    selectionBand->setAttribute(Qt::WA_StyledBackground);
    selectionBand->setStyleSheet(QStringLiteral("background: rgba(120, 180, 255, 40);"));
    selectionBand->setVisible(false);
    // These labels are children of the card, so their boxes, like picDraw's, are card-relative.
    lblFileName =
        label(picOpened, "lblFileName", layout::lblFileName, QString(), fileColour, 14, true);
    lblViewBegin =
        label(picOpened, "lblViewBegin", layout::lblViewBegin, "00:00:00.00", timeColour, 12);
    lblViewEnd = label(picOpened, "lblViewEnd", layout::lblViewEnd, "00:00:00.00", timeColour, 12);
    lblViewLength = label(picOpened, "lblViewLength", layout::lblViewLength, "00:00:00.00",
                          timeColour, 12, true);
    lblTimeLeft = label(picOpened, "lblTimeLeft", layout::lblTimeLeft, "Start", fileColour, 12);
    lblTimeRight = label(picOpened, "lblTimeRight", layout::lblTimeRight, "End", fileColour, 12,
                         false, Qt::AlignRight | Qt::AlignVCenter);

    // Zoom: three small buttons in the card's top band and a scroll bar under the waveform.
    auto zoomButton = [this](const char* name, const Box& box, const QString& text,
                             const QString& tip) {
        auto* b = new QToolButton(picOpened);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(pxRect(box));
        b->setText(text);
        b->setToolTip(tip);
        // Tab reaches it; a click leaves the keys with the window (Space, arrows, + and -).
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoRaise(true);
        return b;
    };
    zoomIn = zoomButton("zoomIn", layout::zoomButton(0), QStringLiteral("+"),
                        QStringLiteral("Zoom In (Ctrl+Wheel)"));
    zoomOut = zoomButton("zoomOut", layout::zoomButton(1), QStringLiteral("\u2212"),
                         QStringLiteral("Zoom Out (Ctrl+Wheel)"));
    zoomAll = zoomButton("zoomAll", layout::zoomButton(2), QStringLiteral("\u2194"),
                         QStringLiteral("Whole File"));
    // zoomIn starts enabled, while zoomOut and zoomAll start disabled.
    zoomOut->setEnabled(false);
    zoomAll->setEnabled(false);
    // Both buttons anchor the zoom at the middle of the timeline: with timelineWidth 600, zoomBy
    // gets x = 300, and factor 2 for zoomIn or 0.5 for zoomOut.
    connect(zoomIn, &QToolButton::clicked, this,
            [this] { zoomBy(2, m_timeline.timelineWidth / 2); });
    connect(zoomOut, &QToolButton::clicked, this,
            [this] { zoomBy(0.5, m_timeline.timelineWidth / 2); });
    connect(zoomAll, &QToolButton::clicked, this, [this] { zoomWhole(); });
    // The scroll value counts sample frames. No focus, so key presses stay with the window.
    viewScroll = new QScrollBar(Qt::Horizontal, picOpened);
    viewScroll->setObjectName(QStringLiteral("viewScroll"));
    viewScroll->setGeometry(pxRect(layout::viewScroll));
    viewScroll->setFocusPolicy(Qt::NoFocus);
    viewScroll->setVisible(false);
    // The value becomes the view start in seconds, and the view length stays as it is: 88200 at
    // 44100 frames per second starts the view at 2.0 s.
    connect(viewScroll, &QScrollBar::valueChanged, this, [this](int frame) {
        const double rate = m_sound.waveFormat().samplesPerSec;
        // A zero rate, as before any sound has a format, would divide by zero; when not zoomed,
        // moving the bar changes nothing.
        if (rate > 0 && m_timeline.isZoomed()) {
            m_timeline.setView(frame / rate, m_timeline.viewLength());
            viewChanged();
        }
    });
    // Marker 0 uses the playhead pictures, and markers 1 and 2 use the two selection-bound
    // pictures; each array index matches the Timeline::Marker value.
    static const char* tops[3] = {"imgTopPoint", "imgSelectTop1", "imgSelectTop2"};
    static const char* lines[3] = {"imgLine", "imgSelectLine1", "imgSelectLine2"};
    static const char* bottoms[3] = {"imgBottomPoint", "imgSelectBottom1", "imgSelectBottom2"};
    for (int m = 0; m < 3; ++m) {
        const auto marker = Timeline::Marker(m);
        markerLine[m] = new QLabel(picOpened);
        markerLine[m]->setObjectName(QString::fromLatin1(lines[m]));
        markerLine[m]->setPixmap(m_art.line[m]);
        // Only the handles take drags; the line lets clicks fall through to the waveform.
        markerLine[m]->setAttribute(Qt::WA_TransparentForMouseEvents);
        topHandle[m] = new MarkerHandle(picOpened);
        topHandle[m]->setObjectName(QString::fromLatin1(tops[m]));
        topHandle[m]->setPixmap(m_art.handleTop[m]);
        bottomHandle[m] = new MarkerHandle(picOpened);
        bottomHandle[m]->setObjectName(QString::fromLatin1(bottoms[m]));
        bottomHandle[m]->setPixmap(m_art.handleBottom[m]);
        // Both handles of a marker call the same three handlers with that marker, so dragging the
        // top or the bottom moves the same marker; the release drops its x.
        for (MarkerHandle* h : {topHandle[m], bottomHandle[m]}) {
            connect(h, &MarkerHandle::pressed, this,
                    [this, marker](double x) { markerPressed(marker, x); });
            connect(h, &MarkerHandle::moved, this,
                    [this, marker](double x) { markerMoved(marker, x); });
            connect(h, &MarkerHandle::released, this,
                    [this, marker](double) { markerReleased(marker); });
        }
    }
    // The playhead stands in front of the selection markers.
    for (int m : {0}) {
        markerLine[m]->raise();
        topHandle[m]->raise();
        bottomHandle[m]->raise();
    }

    // Progress panels.
    auto progress = [this](const char* name, const Box& panel, const Box& bar, const QPixmap& back,
                           QLabel*& image, QLabel*& text, const char* imageName,
                           const char* textName) {
        auto* p = new QLabel(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(pxRect(panel));
        p->setPixmap(back);
        p->setVisible(false);
        image = new QLabel(p);
        image->setObjectName(QString::fromLatin1(imageName));
        image->setGeometry(px(bar.left), px(bar.top), 1, px(bar.height));
        image->setPixmap(m_art.progressFill);
        image->setScaledContents(true);
        text = label(p, textName, bar, QStringLiteral("0%"), QColor(255, 255, 255), 12, true,
                     Qt::AlignCenter);
        return p;
    };
    // picPBBack is the panel with the open picture, and picPro the panel with the save picture.
    picPBBack = progress("picPBBack", layout::picPBBack, layout::imgPB, m_art.openPanel, imgPB,
                         lblPB, "imgPB", "lblPB");
    picPro = progress("picPro", layout::picPro, layout::imgPro, m_art.savePanel, imgPro, lblPro,
                      "imgPro", "lblPro");

    lblTime = label(this, "lblTime", layout::lblTime, "00:00:00", timeColour, 26, true);
    // Pointers to the three members let one loop assign all of them.
    QLabel** sel[3] = {&lblSelBegin, &lblSelEnd, &lblSelLength};
    static const char* selNames[3] = {"lblSelBegin", "lblSelEnd", "lblSelLength"};
    for (int i = 0; i < 3; ++i) {
        *sel[i] =
            label(this, selNames[i], layout::selLabel(i), "00:00:00.00", timeColour, 13, true);
    }
    // lblText is the status line that the hover handlers above write tool tips into.
    lblText = label(this, "lblText", layout::lblText, QString(), timeColour, 12);
    lblTop = label(this, "lblTop", layout::lblTop, QString::fromLatin1(websiteAddress),
                   QColor(20, 96, 132), 12, true, Qt::AlignRight | Qt::AlignVCenter);
    // The underline is appended to the label's own sheet so its colour and size stay. Clicks reach
    // frmMain through the event filter.
    lblTop->setStyleSheet(lblTop->styleSheet() + QStringLiteral(" text-decoration: underline;"));
    lblTop->setCursor(Qt::PointingHandCursor);
    lblTop->installEventFilter(this);

    // Hidden state holders.
    txtFullTime = new QLineEdit(QStringLiteral("0"), this);
    txtFullTime->setObjectName(QStringLiteral("txtFullTime"));
    txtFullTime->setVisible(false);
    txtSave = new QLineEdit(this);
    txtSave->setObjectName(QStringLiteral("txtSave"));
    txtSave->setVisible(false);
    lstFile = new QListWidget(this);
    lstFile->setObjectName(QStringLiteral("lstFile"));
    lstFile->setVisible(false);
    // The hidden combos use the same bitrate, rate and channel lists as the settings dialog, so an
    // index means the same entry in both.
    auto combo = [this](const char* name, const QStringList& entries) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(entries);
        c->setVisible(false);
        return c;
    };
    cmbBR = combo("cmbBR", bitrateEntries());
    cmbR = combo("cmbR", rateEntries());
    cmbChannel = combo("cmbChannel", channelEntries());

    // Timer2 is only set up here, not started; each 100 ms timeout calls poll.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] { poll(); });
}

// imgMenu must already be filled by buildControls, since each tab's click is connected here. Each
// item text is paired with a command key that addCommand maps below; the "-" entry has an empty
// key.
void frmMain::buildMenus() {
    menuFile = addMenu(QStringLiteral("menuFile"));
    addMenuItem(menuFile, QStringLiteral("Open Audio File(&O)"), QStringLiteral("OpenFile"));
    addMenuItem(menuFile, QStringLiteral("Save MP3(&S)"), QStringLiteral("SaveRingTone"));
    addMenuItem(menuFile, QStringLiteral("-"), QString());
    addMenuItem(menuFile, QStringLiteral("Exit(&E)"), QStringLiteral("Exit"));
    menuTools = addMenu(QStringLiteral("menuTools"));
    addMenuItem(menuTools, QStringLiteral("Random Cutter(&R)"), QStringLiteral("RRC"));
    addMenuItem(menuTools, QStringLiteral("Send MP3 to Friends(&S)"), QStringLiteral("SR"));
    menuSetting = addMenu(QStringLiteral("menuSetting"));
    addMenuItem(menuSetting, QStringLiteral("Setting(&S)"), QStringLiteral("Setting"));
    menuAbout = addMenu(QStringLiteral("menuAbout"));
    addMenuItem(menuAbout, QStringLiteral("About(&A)"), QStringLiteral("About"));
    addMenuItem(menuAbout, QStringLiteral("Help(&H)"), QStringLiteral("Help"));
    QMenu* menus[4] = {menuFile, menuTools, menuSetting, menuAbout};
    for (int i = 0; i < 4; ++i) {
        // The menus array is captured by value, so the lambda keeps its own copy of the four
        // pointers after this function returns.
        connect(imgMenu[i], &HoverImage::clicked, this, [this, i, menus] {
            const Box b = layout::imgMenu(i);
            // The menu opens at the tab's lower-left corner in layout units, not converted by px:
            // a tab at top 100 and height 20 pops up at y 120.
            popupMenu(menus[i], b.left, b.top + b.height);
        });
    }

    // The menu keys reach the same command numbers as the main buttons: OpenFile is 0,
    // SaveRingTone 1, RRC 2, SR 4, Setting 5 and Help 6.
    addCommand(QStringLiteral("About"), [this] { about(); });
    addCommand(QStringLiteral("Exit"), [this] { close(); });
    addCommand(QStringLiteral("RRC"), [this] { mainCommand(2); });
    addCommand(QStringLiteral("SR"), [this] { mainCommand(4); });
    addCommand(QStringLiteral("Help"), [this] { mainCommand(6); });
    addCommand(QStringLiteral("OpenFile"), [this] { mainCommand(0); });
    addCommand(QStringLiteral("SaveRingTone"), [this] { mainCommand(1); });
    addCommand(QStringLiteral("Setting"), [this] { mainCommand(5); });
}

} // namespace trimora
