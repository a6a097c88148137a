/*
 * The cutter's main window: it decodes a chosen or dropped media file into the window's scratch
 * WAVE sound with one command runner (objDOS), draws the part written so far while the decode
 * runs, then loads the finished sound into m_sound and sets the timeline onto its length. Playback
 * goes through string commands sent to m_mci; poll reads the length and position back and moves
 * the playhead. Marker drags, nudges and zooms change m_timeline, after which placeMarkers,
 * showTimeLabels and viewChanged mirror it onto the widgets. Saving runs a second runner (objDOS1)
 * over the selection's seconds and reports through saveCompleted. txtFullTime holds the
 * whole-second length that both Timeline and soundLength read.
 */
#include "frmMain.h"

#include "CutterCommands.h"
#include "CutterLayout.h"
#include "DOSOutputs.h"
#include "DesktopNotice.h"
#include "Dialogs.h"
#include "FolderTree.h"
#include "FreeName.h"
#include "HoverImage.h"
#include "MarkerHandle.h"
#include "Messages.h"
#include "Mp3Limits.h"
#include "PathHelpers.h"
#include "ProgressReaders.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "Twips.h"
#include "WaveDrawing.h"
#include "frmSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <sys/stat.h>

namespace trimora {

const char* const websiteAddress = "www.sonvera.example";
const char* const supportAddress = "support@sonvera.example";

using sonvera::MessageAnswer;
using sonvera::MessageButtons;
using sonvera::MessageIcon;
using sonvera::showMessage;
using sonvera::twips::px;
using M = Timeline::Marker;

namespace {
void letEventsRun() {
    // Runs the events already queued once, so that commands just sent and widgets just changed
    // take effect before the code goes on.
    QCoreApplication::processEvents();
}

const sonvera::EncoderProgressReader& openReader() {
    // Built once, on first use, for the open progress bar's width; saveReader does the same for
    // the save bar.
    static const sonvera::EncoderProgressReader r({layout::imgPB.width, false});
    return r;
}
const sonvera::EncoderProgressReader& saveReader() {
    static const sonvera::EncoderProgressReader r({layout::imgPro.width, true});
    return r;
}

// Whether two paths name the same file (links followed, hard links included).
bool sameFile(const QString& a, const QString& b) {
    // stat follows links, so equal device and inode numbers mean the same file; a path that cannot
    // be read (a save name not yet created, say) gives false.
    struct stat sa = {};
    struct stat sb = {};
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Every type the open dialog offers, first as one filter that lists them all.
const char* const openTypes[][2] = {
    {"MP3 Files", "*.mp3"},   {"WMA Files", "*.wma"}, {"WAV Files", "*.wav"},
    {"AMR Files", "*.amr"},   {"WMV Files", "*.wmv"}, {"AVI Files", "*.avi"},
    {"MPEG Files", "*.mp4"},  {"MOV Files", "*.mov"}, {"MPG Files", "*.mpg"},
    {"FLAC Files", "*.flac"}, {"OGG Files", "*.ogg"}, {"M4A Files", "*.m4a"},
    {"FLV Files", "*.flv"},   {"MKV Files", "*.mkv"}};

// Pairs of description and pattern joined by "|": the combined "All Media
// Files(*.mp3;*.wma;...)|*.mp3;*.wma;...", then "MP3 Files(*.mp3)|*.mp3" and so on, and "All
// Files(*.*)|*.*" last.
QString openFilter() {
    QStringList all, each;
    for (const auto& type : openTypes) {
        all << QString::fromLatin1(type[1]);
        each << QStringLiteral("%1(%2)|%2")
                    .arg(QString::fromLatin1(type[0]), QString::fromLatin1(type[1]));
    }
    return QStringLiteral("All Media Files(%1)|%1|").arg(all.join(u';')) + each.join(u'|') +
           QStringLiteral("|All Files(*.*)|*.*");
}

// The fewest sample frames a zoomed view spreads over the waveform's width: a few pixels
// for every sample.
constexpr double pixelsPerSampleAtMost = 4;
} // namespace

frmMain::frmMain(QWidget* parent) : SkinnedWindow(QStringLiteral("trimora"), parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Trimora"));
    m_mci = new MciDevice(this);
    // Off screen and skinned before the controls exist, so each control is styled once.
    m_art = art::makeMainArt();
    setBackground(m_art.face);
    placeOffscreen(OffscreenPlacement::CornerShowing);
    attachSkin();
    buildControls();
    buildMenus();
    // Runs last, because it wires up and fills the controls and menus built just before.
    startUp();
}

frmMain::~frmMain() = default;

void frmMain::startUp() {
    for (auto* s : imgShare)
        s->setVisible(false);
    afterSaveChoice = 0;
    beepChoice = 0;
    // Both choices start at 0 and then take the values the settings file holds.
    const AfterSaveSettings saved = readSettingsFile(settingsFilePath());
    afterSaveChoice = saved.afterSaveChoice;
    beepChoice = saved.beepChoice;
    lblTop->setVisible(true);
    isFileOpen = false;
    m_timeline.isDragging = false;
    isPaused = false;
    objDOS = new sonvera::DOSOutputs(sonvera::RunnerVariant::Cutter, this);
    objDOS1 = new sonvera::DOSOutputs(sonvera::RunnerVariant::Cutter, this);
    // Each chunk of decoder output may update the open progress bar, kept at least one pixel wide
    // so it never vanishes.
    connect(objDOS, &sonvera::DOSOutputs::ReceiveOutputs, this, [this](const QString& chunk) {
        if (const auto u = openReader().read(chunk, TotalSeconds)) {
            imgPB->resize(qMax(1, px(u->widthTwips)), imgPB->height());
            lblPB->setText(u->label);
        }
    });
    connect(objDOS, &sonvera::DOSOutputs::CommandOver, this, [this] { openCompleted(); });
    m_growingTimer = new QTimer(this);
    m_growingTimer->setInterval(100);
    connect(m_growingTimer, &QTimer::timeout, this, [this] { drawDecodedPart(); });
    connect(objDOS1, &sonvera::DOSOutputs::ReceiveOutputs, this, [this](const QString& chunk) {
        int unused = 0;
        // The selection's length rounded up to whole seconds, passed to the save reader: 12.30 s
        // selected gives 13.
        const int section = int(std::ceil(m_timeline.selEnd - m_timeline.selStart));
        if (const auto u = saveReader().read(chunk, unused, section)) {
            imgPro->resize(qMax(1, px(u->widthTwips)), imgPro->height());
            lblPro->setText(u->label);
        }
    });
    connect(objDOS1, &sonvera::DOSOutputs::CommandOver, this, [this] { saveCompleted(); });
    // Default save-setting indices, copied into SaveSettings when a section is saved.
    bitrateIndex = 8;
    rateIndex = 1;
    channelIndex = 1;
    isSectionPlaying = false;
    TotalSeconds = 0;
    m_timeline.selStart = m_timeline.selEnd = 0;
    m_dialogs = std::make_unique<sonvera::CCommonDialogs>();
    m_dialogs->Init(this);
    // Letting the playhead go plays from where it was dropped.
    m_timeline.onPlayheadDropped = [this](int seconds) { seekTo(seconds); };
    // Every place-to-seconds mapping uses the sound length that txtFullTime holds.
    connect(txtFullTime, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_timeline.soundLength = t.toInt(); });
    placeMarkers();
    // Earlier runs' folders are removed before this window's own folder is made again.
    removeLeftoverScratch();
    m_scratch.ensure();
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // The window, not its first button, has the keys when it comes up: Space plays, the
    // arrows move the marker; Tab goes on to the buttons.
    setFocus();
    // Pending events get three rounds before the timers start.
    for (int i = 0; i < 3; ++i)
        letEventsRun();
    Timer2->start();
    startTimer3();
}

void frmMain::afterKeyed() {
    // The skin once more, as the window's set-up tick does.
    attachSkin();
}

// ---- Commands ----------------------------------------------------------------------------

void frmMain::mainCommand(int index) {
    // Indexes without a case (3 and anything unknown) do nothing.
    switch (index) {
    case 0:
        openFile();
        break;
    case 1:
        saveSection();
        break;
    case 2:
        randomCutter();
        break;
    case 4:
        // Opens the user's mail program with a prefilled subject and body; "%0a" is an encoded
        // line break.
        sonvera::shellOpen(
            QUrl(QStringLiteral(
                     "mailto:?subject=Sonvera&body=Dear friends,%0a%0aI'd like to share you an "
                     "all-in-one MP3 tool - Sonvera, it is an easy-to-use app that converts, "
                     "cuts, merges and records MP3 audio. Check it here ") +
                 QString::fromLatin1(websiteAddress)));
        break;
    case 5:
        showSettings();
        break;
    case 6:
        sonvera::shellOpen(QUrl(
            QStringLiteral("https://%1/tutorial.html").arg(QString::fromLatin1(websiteAddress))));
        break;
    case 7:
        close();
        break;
    default:
        break;
    }
}

void frmMain::ctrlCommand(int index) {
    switch (index) {
    case 0:
        play();
        break;
    case 1:
        stop();
        break;
    case 2:
        pause();
        break;
    case 3:
        // The markers and labels are redrawn only when the timeline reports a change.
        if (m_timeline.selectStartPosition()) {
            placeMarkers();
            showTimeLabels();
        }
        break;
    case 4:
        if (m_timeline.selectEndPosition()) {
            placeMarkers();
            showTimeLabels();
        }
        break;
    case 5:
        playSection();
        break;
    case 6:
        // The save button of the playback row runs the same save as the main Save button.
        mainCommand(1);
        break;
    default:
        break;
    }
}

void frmMain::about() {
    showMessage(QString::fromLatin1(websiteAddress) +
                    QStringLiteral("\nTrimora is made by the Sonvera team."),
                MessageIcon::Information, MessageButtons::Ok, QStringLiteral("About"));
}

void frmMain::showSettings() {
    if (!m_setting) {
        m_setting = new frmSetting(this);
    }
    m_setting->show();
    m_setting->raise();
    // The keys go to the dialog (Tab through its controls, Escape as Back).
    m_setting->activateWindow();
}

void frmMain::randomCutter() {
    // The length in txtFullTime is set only once an open or playback has reported it.
    if (txtFullTime->text().toInt() <= 0) {
        showMessage(QStringLiteral("Please play the music first"), MessageIcon::Warning,
                    MessageButtons::Ok, QStringLiteral("warning"));
        return;
    }
    m_timeline.setView(0, 0); // the random selection is spread over the whole sound
    const auto outcome =
        m_timeline.randomSelection([] { return QRandomGenerator::global()->generateDouble(); });
    placeMarkers();
    showTimeLabels();
    viewChanged();
    // Any outcome but Selected, PlayFirst included, shows the too-short message.
    if (outcome != Timeline::RandomOutcome::Selected) {
        showMessage(
            QStringLiteral(
                "The sound is too short for the Random Cutter: it needs more than 5 seconds."),
            MessageIcon::Warning, MessageButtons::Ok, QStringLiteral("warning"));
    }
}

// ---- Opening -----------------------------------------------------------------------------

void frmMain::resetView() {
    picOpened->setVisible(false);
    // The timeline is reset first, so placeMarkers and showTimeLabels mirror the closed state.
    m_timeline.reset();
    lblTime->setText(QStringLiteral("00:00:00"));
    placeMarkers();
    showTimeLabels();
    imgPB->resize(1, imgPB->height());
    lblPB->setText(QStringLiteral("0%"));
    isFileOpen = false;
    m_openedPath.clear();
    update();
}

// True when nothing is open or the user agreed to close it; false on Cancel, leaving the file
// open.
bool frmMain::closeCurrentFile() {
    if (!isFileOpen) {
        return true;
    }
    if (showMessage(QStringLiteral("Current Audio file will be closed, are you sure?"),
                    MessageIcon::Question, MessageButtons::OkCancel,
                    QStringLiteral("Close Current File")) != MessageAnswer::Ok) {
        return false;
    }
    resetView();
    return true;
}

QString frmMain::askOpenPath() {
    m_dialogs->FileName.clear();
    m_dialogs->Title = QStringLiteral("Open Files");
    m_dialogs->Filter = openFilter();
    // Playback stops before the dialog comes up; Cancel gives an empty path.
    stop();
    if (!m_dialogs->ShowOpen()) {
        return {};
    }
    return m_dialogs->FileName;
}

void frmMain::openFile() {
    if (objDOS->isRunning()) {
        // Another file chosen while one is being decoded replaces it: the running decode
        // ends first, so that the sound shown is always the one named.
        const QString path = askOpenPath();
        if (!path.isEmpty()) {
            m_pendingOpen = path;
            objDOS->cancel();
        }
        return;
    }
    if (!closeCurrentFile()) {
        return;
    }
    // An empty path (Cancel) makes decode do nothing, but the previous file is already closed.
    decode(askOpenPath());
}

void frmMain::openDropped(const QString& path) {
    // Drops are ignored while a section is being saved.
    if (path.isEmpty() || objDOS1->isRunning()) {
        return;
    }
    if (objDOS->isRunning()) {
        // As in openFile, the running decode is cancelled and the dropped file waits in
        // m_pendingOpen.
        m_pendingOpen = path;
        objDOS->cancel();
        return;
    }
    if (!closeCurrentFile()) {
        return;
    }
    stop();
    decode(path);
}

void frmMain::decode(QString path) {
    const QPointer<frmMain> self(this);
    // Each pass decodes one path; a file chosen or dropped during the decode sits in m_pendingOpen
    // and becomes the next pass's path.
    while (!path.isEmpty()) {
        m_pendingOpen.clear();
        QString problem;
        if (!m_scratch.ensure(&problem)) {
            showMessage(problem, MessageIcon::Critical);
            return;
        }
        lstFile->addItem(path);
        lblFileName->setText(fileNameCaption(QFileInfo(path).fileName()));
        lblFileName->setToolTip(path);
        // The command line takes the path back from the list's first item; the list is empty again
        // before the tool runs.
        const QString commandLine = decodeCommandLine(lstFile->item(0)->text(), m_scratch.sound());
        lstFile->clear();
        // A decode that fails must not leave the previous sound to be shown under the new name.
        m_mci->sendString(QStringLiteral("close sound"));
        QFile::remove(m_scratch.sound());
        imgPB->resize(1, imgPB->height());
        lblPB->setText(QStringLiteral("0%"));
        picPBBack->setVisible(true);
        picPBBack->raise();
        currentJob = QStringLiteral("open file");
        TotalSeconds = 0;
        m_openCompleted = false;
        m_soundShown = false;
        objDOS->setCommandLine(commandLine);
        // Watches the scratch folder for the sound the decoder is writing, read by drawDecodedPart
        // on each tick.
        m_growing = std::make_unique<GrowingSound>(m_scratch.folder());
        // Soon for the first part; then four times a second, so drawing costs the decode
        // little.
        m_growingTimer->start(100);
        // Returns once the tool is over, with events running meanwhile, so openCompleted may
        // already have run and the window may even be closed.
        objDOS->ExecuteCommand(QString());
        if (!self) {
            return; // the window was closed, and is gone, while the tool ran
        }
        endDecodedPart();
        if (!m_openCompleted) {
            // The tool never ran (its message was shown): the view stays as before the open.
            picPBBack->setVisible(false);
        }
        // The file counts as open only when openCompleted got as far as showing its sound.
        isFileOpen = m_soundShown;
        m_openedPath = m_soundShown ? path : QString();
        // Empty unless another file was chosen during this decode, which ends the loop.
        path = m_pendingOpen;
    }
}

// While the decoder writes the scratch sound: the waveform of what it holds so far, mapped
// over the whole length the decoder announced, so it fills in from the left. The picture is
// shown, under the open progress, but nothing on it can be used until the open completes.
void frmMain::drawDecodedPart() {
    // Nothing is drawn once the open completed, for any other job, or while a replacing file
    // waits.
    if (!m_growing || m_openCompleted || currentJob != QLatin1String("open file") ||
        !m_pendingOpen.isEmpty()) {
        return;
    }
    // The length the decoder announced in its output; 0 until then.
    const double seconds = announcedLength(objDOS->Outputs());
    if (seconds <= 0 || !m_growing->refresh()) {
        return;
    }
    const double rate = m_growing->sound().waveFormat().samplesPerSec;
    const qint64 held = m_growing->framesHeld();
    if (rate <= 0 || held <= 0) {
        return;
    }
    // The view spans the announced length: 60 s at 44100 Hz is 2646000 frames, so 441000 held
    // frames fill the left sixth.
    const qint64 whole = qMax<qint64>(held, qRound64(seconds * rate));
    // A copy, so stereo drawing of the partial sound leaves m_lineColour as it was.
    QColor colour = m_lineColour;
    m_drawn = renderWaves(m_art.drawBackground, m_growing->sound(), 0, whole, colour, held);
    picDraw->setPixmap(QPixmap::fromImage(m_drawn));
    if (picOpened->isEnabled()) { // the first part drawn of this file
        for (int m = 0; m < 3; ++m) {
            topHandle[m]->setVisible(false);
            markerLine[m]->setVisible(false);
            bottomHandle[m]->setVisible(false);
        }
        selectionBand->setVisible(false);
        viewScroll->setVisible(false);
        // Disabled, the surface gets no clicks, so nothing seeks until endDecodedPart enables it
        // again; it also marks that this file's first part was drawn.
        picOpened->setEnabled(false);
        picOpened->setVisible(true);
        picOpened->raise();
        picPBBack->raise();
    }
    m_growingTimer->setInterval(250);
    // The share of the announced length already drawn, from 0 up to 1.
    emit wavePartlyDrawn(double(held) / double(whole));
}

// The decode is over: the growing file is let go (the finished sound is loaded by name).
void frmMain::endDecodedPart() {
    m_growingTimer->stop();
    m_growing.reset();
    // Enabled again, so the next decode's first drawing hides the handles once more and clicks
    // seek again.
    picOpened->setEnabled(true);
}

void frmMain::openCompleted() {
    // Called from the decode runner's CommandOver; m_openCompleted tells decode that the tool did
    // run.
    endDecodedPart();
    m_openCompleted = true;
    if (currentJob != QLatin1String("open file") || m_exiting || !m_pendingOpen.isEmpty()) {
        return; // the window goes, or another file replaces this one
    }
    m_soundShown = false;
    lstFile->clear();
    TotalSeconds = 0;
    picPBBack->setVisible(false);
    // An empty path releases the previous sound, unmapping it, before the new scratch file is
    // looked at.
    m_sound.OpenWaveFile(QString());
    const QFileInfo scratch(m_scratch.sound());
    if (!scratch.exists() || scratch.size() == 0) {
        // The decoder's last error line, when there is one, explains a missing or empty scratch
        // sound.
        QString reason = objDOS->lastErrorLine().trimmed();
        showMessage(QStringLiteral("The file could not be opened.") +
                        (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                    MessageIcon::Warning);
        picOpened->setVisible(false);
        return;
    }
    const QString problem = m_sound.OpenWaveFile(scratch.filePath());
    if (!problem.isEmpty()) {
        showMessage(problem);
        picOpened->setVisible(false);
        // With nothing loaded, DrawWaves returns at once, so only the background is shown.
        drawWaves();
        return;
    }
    // The length of the sound is known from here on, so marker places map onto this sound.
    const auto& f = m_sound.waveFormat();
    if (f.samplesPerSec > 0) {
        // Whole seconds of what the file holds, truncated: 10584000 bytes at 4 bytes per frame and
        // 44100 Hz are 2646000 frames, 60 s. blockAlign is never 0 after a successful parse.
        txtFullTime->setText(
            QString::number(m_sound.availableBytes() / f.blockAlign / f.samplesPerSec));
        // The precise length counts the declared frames, so marker places map onto fractions of
        // seconds.
        m_timeline.preciseLength = double(m_sound.sampleFrames()) / f.samplesPerSec;
    }
    m_timeline.setView(0, 0);
    picOpened->setVisible(true);
    picOpened->raise();
    picPro->raise();
    viewChanged();
    // Tells decode that this file is now the open one.
    m_soundShown = true;
}

void frmMain::drawWaves() {
    // Whole sound unless zoomed; zoomed from 10 s lasting 2 s at 44100 Hz gives frames 441000 to
    // 529200, capped at the sound's end and at least one frame long.
    qint64 from = 0, to = m_sound.sampleFrames();
    const double rate = m_sound.waveFormat().samplesPerSec;
    if (m_timeline.isZoomed() && rate > 0) {
        from = qRound64(m_timeline.viewStart() * rate);
        to = qMin<qint64>(to, from + qMax<qint64>(1, qRound64(m_timeline.viewLength() * rate)));
    }
    m_drawn = renderWaves(m_art.drawBackground, m_sound, from, to, m_lineColour);
    picDraw->setPixmap(QPixmap::fromImage(m_drawn));
}

// ---- Zoom --------------------------------------------------------------------------------

void frmMain::zoomBy(double factor, double anchorTwips) {
    const double whole = m_timeline.length();
    const double rate = m_sound.waveFormat().samplesPerSec;
    if (!isFileOpen || whole <= 0 || rate <= 0 || factor <= 0) {
        return;
    }
    // The shortest span in seconds: at 728 pixels and 44100 Hz, 728 / 4 / 44100 ≈ 0.0041 s.
    const double fewest = picDraw->width() / pixelsPerSampleAtMost / rate;
    const double span = m_timeline.viewLength();
    // A factor of 2 halves the span, bounded between the shortest span and the whole sound; qMin
    // keeps the lower bound under the upper one for a sound shorter than the shortest span.
    const double wanted = qBound(qMin(fewest, whole), span / factor, whole);
    const double at = qBound(0.0, anchorTwips / m_timeline.timelineWidth, 1.0);
    // The time under the anchor keeps its place: at = 0.25 over 40 s from 0 puts the anchor at 10
    // s; a 20 s span then starts at 10 − 5 = 5 s.
    const double anchor = m_timeline.viewStart() + at * span;
    m_timeline.setView(anchor - at * wanted, wanted);
    viewChanged();
}

void frmMain::zoomWhole() {
    m_timeline.setView(0, 0);
    viewChanged();
}

void frmMain::viewChanged() {
    const double rate = m_sound.waveFormat().samplesPerSec;
    const bool zoomed = m_timeline.isZoomed() && rate > 0;
    {
        // Blocking the scroll bar's signals keeps the changes below from being taken as the user
        // scrolling.
        const QSignalBlocker quiet(viewScroll);
        if (zoomed) {
            // The scroll bar counts sample frames in int, so spans and lengths are capped at
            // INT_MAX / 2.
            const int span = int(qMin<double>(INT_MAX / 2, m_timeline.viewLength() * rate));
            const int frames = int(qMin<qint64>(INT_MAX / 2, m_sound.sampleFrames()));
            viewScroll->setRange(0, qMax(0, frames - span));
            viewScroll->setPageStep(qMax(1, span));
            viewScroll->setSingleStep(qMax(1, span / 10));
            // The value is the first frame in view, so the page step covers exactly the span
            // shown.
            viewScroll->setValue(int(m_timeline.viewStart() * rate));
        }
        viewScroll->setVisible(zoomed);
    }
    zoomOut->setEnabled(zoomed);
    zoomAll->setEnabled(zoomed);
    lblTimeLeft->setText(zoomed ? FormatHundredths(m_timeline.viewStart())
                                : QStringLiteral("Start"));
    // The whole sound shows "End " before its length; a zoomed view shows only its end time.
    lblTimeRight->setText((zoomed ? QString() : QStringLiteral("End ")) +
                          FormatHundredths(m_timeline.viewStart() + m_timeline.viewLength()));
    drawWaves();
    placeMarkers();
}

void frmMain::nudgeSelected(double seconds) {
    if (m_timeline.nudge(m_timeline.selected, seconds)) {
        placeMarkers();
        showTimeLabels();
    }
}

// ---- Saving ------------------------------------------------------------------------------

void frmMain::setCommandsEnabled(bool enabled) {
    // Every button and menu of the window goes on or off together.
    for (auto* b : imgButton)
        b->setEnabled(enabled);
    for (auto* b : imgCtrlButton)
        b->setEnabled(enabled);
    for (auto* b : imgMenu)
        b->setEnabled(enabled);
    // The greyed pictures show through the disabled overlays.
    for (auto* s : m_buttonShade)
        s->setVisible(!enabled);
    for (auto* s : m_ctrlShade)
        s->setVisible(!enabled);
    for (auto* s : m_menuShade)
        s->setVisible(!enabled);
}

// Says whether the section may be written to `path`, asking the user where that is
// theirs to decide; may lower the MP3 bit rate in `settings` when the user agrees.
bool frmMain::checkSaveTarget(const QString& path, SaveSettings& settings) {
    // Comparing device and inode also catches the open file reached by a link or another path.
    if (sameFile(path, m_openedPath)) {
        showMessage(QStringLiteral("%1 is the file that is open. The section is cut from it, "
                                   "so it cannot be saved over it: choose another name.")
                        .arg(path),
                    MessageIcon::Warning);
        return false;
    }
    const QString ext = saveExtension(path);
    if (ext == QLatin1String("MP3")) {
        const sonvera::Mp3Plan plan =
            sonvera::planMp3(settingsRate(settings), settingsBitRate(settings));
        // A rate and bit rate the encoder cannot take at all stop the save, pointing the user to
        // Settings.
        if (!plan.possible) {
            showMessage(plan.notice + QStringLiteral(" (Settings)"), MessageIcon::Warning);
            return false;
        }
        if (!plan.notice.isEmpty()) {
            if (showMessage(plan.notice, MessageIcon::Question, MessageButtons::OkCancel,
                            QStringLiteral("Save As")) != MessageAnswer::Ok) {
                return false;
            }
            // Only this save's copy of the settings gets the lower bit rate the user agreed to.
            settings.mp3BitRate = plan.bitRate;
        }
    }
    if (ext == QLatin1String("WMA")) {
        // The WMA plan looks at the open sound's rate and channels, and may change both for this
        // save.
        const WmaPlan plan =
            planWma(int(m_sound.waveFormat().samplesPerSec), m_sound.waveFormat().channels);
        if (!plan.notice.isEmpty()) {
            if (showMessage(plan.notice, MessageIcon::Question, MessageButtons::OkCancel,
                            QStringLiteral("Save As")) != MessageAnswer::Ok) {
                return false;
            }
            settings.wmaRate = plan.rate;
            settings.wmaChannels = plan.channels;
        }
    }
    if (sonvera::nameExists(path) &&
        showMessage(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                    MessageIcon::Question, MessageButtons::YesNo,
                    QStringLiteral("Confirm Save As")) != MessageAnswer::Yes) {
        return false;
    }
    QString problem;
    // The section is cut from the scratch sound, so it must still exist; a message from ensure
    // comes first.
    if (!m_scratch.ensure(&problem) || !QFileInfo::exists(m_scratch.sound())) {
        showMessage(problem.isEmpty() ? QStringLiteral("The sound of %1 is no longer in the "
                                                       "scratch folder. Open the file again.")
                                            .arg(m_openedPath)
                                      : problem,
                    MessageIcon::Warning);
        return false;
    }
    return true;
}

void frmMain::saveSection() {
    // Both markers must be placed and at least a hundredth of a second apart.
    if (!isFileOpen || !m_timeline.startShown || !m_timeline.endShown ||
        m_timeline.selEnd - m_timeline.selStart < 0.01) {
        showMessage(QStringLiteral("Mark the section to save first: play the sound and press "
                                   "Select Start Position and Select End Position, or drag "
                                   "the two markers. Then save."),
                    MessageIcon::Information);
        return;
    }
    m_dialogs->Filter =
        QStringLiteral("MP3 Files(*.mp3)|*.mp3|WMA Files(*.wma)|*.wma|WAV Files(*.wav)|*.wav|"
                       "AMR Files(*.amr)|*.amr");
    m_dialogs->Title = QStringLiteral("Save As");
    const QFileInfo opened(m_openedPath);
    m_dialogs->Path = opened.absolutePath();
    // Suggests a free numbered name beside the opened file, with the .mp3 extension.
    m_dialogs->FileName =
        QFileInfo(sonvera::numberedFreeName(opened.absolutePath() + u'/' +
                                            opened.completeBaseName() + QStringLiteral(".mp3")))
            .fileName();
    if (!m_dialogs->ShowSave()) {
        return;
    }
    QString name = m_dialogs->FileName.trimmed();
    // Keeps only what comes before the first NUL character: "a.mp3", then a NUL and more, gives
    // "a.mp3".
    name = name.left(name.indexOf(QChar(0)) < 0 ? name.size() : name.indexOf(QChar(0)));
    txtSave->setText(name);
    if (txtSave->text().isEmpty()) {
        return;
    }
    if (!isSaveExtension(saveExtension(txtSave->text()))) {
        showMessage(
            QStringLiteral(
                "Please name the file with one of the extensions .mp3, .wma, .wav or .amr."),
            MessageIcon::Warning);
        return;
    }
    // A copy of the current indices, which checkSaveTarget may change for this save only.
    SaveSettings settings{bitrateIndex, rateIndex, channelIndex};
    if (!checkSaveTarget(txtSave->text(), settings)) {
        return;
    }
    // Playback is stopped and the device closed before the encoder reads the scratch sound.
    stopAndClose();
    const QString commandLine = saveCommandLine(m_timeline.selStart, m_timeline.selEnd,
                                                txtSave->text(), settings, m_scratch.sound());
    // The commands stay off until saveCompleted, or until it is clear below that the tool never
    // ran.
    setCommandsEnabled(false);
    imgPro->resize(1, imgPro->height());
    lblPro->setText(QStringLiteral("0%"));
    picPro->setVisible(true);
    picPro->raise();
    m_saveCompleted = false;
    objDOS1->setCommandLine(commandLine);
    const QPointer<frmMain> self(this);
    objDOS1->ExecuteCommand(QString());
    if (!self) {
        return; // the window was closed, and is gone, while the tool ran
    }
    if (!m_saveCompleted) {
        // The tool never ran (its message was shown): the window stays usable.
        picPro->setVisible(false);
        setCommandsEnabled(true);
    }
}

// Removes what an encoder stopped in the middle left beside `path`: its hidden partial file
// ".<name>.coder-XXXXXX.<ext>".
void frmMain::removePartialOutput(const QString& path) {
    const QFileInfo out(path);
    const QString suffix = out.suffix();
    const QString base = suffix.isEmpty() ? out.fileName() : out.completeBaseName();
    const QString pattern = QStringLiteral(".") + base + QStringLiteral(".coder-??????") +
                            (suffix.isEmpty() ? QString() : u'.' + suffix);
    QDir folder(out.absolutePath());
    for (const QString& name :
         folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        folder.remove(name);
    }
}

void frmMain::saveCompleted() {
    // Set before the exit check, so that saveSection sees the tool did run.
    m_saveCompleted = true;
    picPro->setVisible(false);
    setCommandsEnabled(true);
    if (m_exiting) {
        return;
    }
    const QString path = txtSave->text();
    const QFileInfo out(path);
    // Whether the user is at the window is read before a message or the folder covers it.
    const bool atWindow = isActiveWindow();
    // A failed run, a missing output or an empty one all count as failure.
    if (!objDOS1->lastRunSucceeded() || !out.exists() || out.size() == 0) {
        const QString reason = objDOS1->lastErrorLine().trimmed();
        const QString text = QStringLiteral("The section could not be saved to %1.").arg(path);
        sonvera::announceJobEnd(windowTitle(), text, atWindow);
        showMessage(text + (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                    MessageIcon::Warning);
        return;
    }
    sonvera::announceJobEnd(windowTitle(), QStringLiteral("The section was saved to %1.").arg(path),
                            atWindow);
    // Choice 0 opens what ParsePath gives for the saved path; any other choice does nothing.
    if (afterSaveChoice == 0) {
        sonvera::shellOpen(QUrl::fromLocalFile(sonvera::ParsePath(path)));
    }
    if (beepChoice == 0) {
        sonvera::systemBeep();
    }
}

// ---- Playback ----------------------------------------------------------------------------

void frmMain::mciCommand(const QString& command) {
    m_mci->sendString(command);
}

void frmMain::stopAndClose() {
    mciCommand(QStringLiteral("stop sound"));
    mciCommand(QStringLiteral("close sound"));
    letEventsRun();
}

double frmMain::soundLength() const {
    // Whole seconds from txtFullTime; text that is not a number gives 0.
    return txtFullTime->text().toInt();
}

void frmMain::play() {
    // A paused sound resumes where it stopped.
    if (isPaused) {
        mciCommand(QStringLiteral("resume sound"));
        return;
    }
    // Otherwise playback starts over from the beginning on a freshly opened device.
    stop();
    stopAndClose();
    // Nothing plays when the scratch sound is gone.
    if (!QFileInfo::exists(m_scratch.sound())) {
        return;
    }
    mciCommand(QStringLiteral("open ") + m_scratch.sound() + QStringLiteral(" alias sound"));
    mciCommand(QStringLiteral("play sound"));
}

void frmMain::stop() {
    isSectionPlaying = false;
    stopAndClose();
    isPaused = false;
    lblTime->setText(QStringLiteral("00:00:00"));
    m_timeline.playFraction = 0;
}

void frmMain::pause() {
    isPaused = true;
    mciCommand(QStringLiteral("pause sound"));
}

void frmMain::playSection() {
    // Both ends at 0 mean nothing has been selected.
    if (m_timeline.selStart == 0 && m_timeline.selEnd == 0) {
        return;
    }
    stopAndClose();
    if (!QFileInfo::exists(m_scratch.sound())) {
        return;
    }
    mciCommand(QStringLiteral("open ") + m_scratch.sound() + QStringLiteral(" alias sound"));
    isSectionPlaying = true;
    // The start goes in milliseconds: 12.34 s gives 12340; poll stops the play at the selection's
    // end.
    mciCommand(QStringLiteral("play sound from ") +
               QString::number(qRound64(m_timeline.selStart * 1000)));
}

void frmMain::seekTo(int seconds) {
    mciCommand(QStringLiteral("open ") + m_scratch.sound() + QStringLiteral(" alias sound"));
    // The product is taken in 64 bits so a long position cannot overflow int.
    mciCommand(QStringLiteral("play sound from ") + QString::number(qint64(seconds) * 1000));
}

void frmMain::seekClick(double xTwips) {
    stopAndClose();
    // A zoomed view reads the time at the click, rounded to whole seconds; the whole view maps the
    // click over the full width and the whole-second length.
    seekTo(m_timeline.isZoomed()
               ? int(sonvera::roundHalfEven(m_timeline.timeAt(xTwips)))
               : placeToSeconds(xTwips, m_timeline.timelineWidth, int(soundLength())));
}

void frmMain::poll() {
    // The device's length in milliseconds, as the division by 1000 below shows.
    const qint64 L =
        qint64(sonvera::leadingNumber(m_mci->sendString(QStringLiteral("status sound length"))));
    // A length of 0 puts the playhead at the sound's start and skips the rest.
    if (L == 0) {
        m_timeline.placePlayhead(0); // the sound's start: the left end unless zoomed
        placeMarkers();
        return;
    }
    // Updates Timeline.soundLength through txtFullTime's textChanged handler.
    txtFullTime->setText(QString::number(L / 1000));
    const double position =
        sonvera::leadingNumber(m_mci->sendString(QStringLiteral("status sound position")));
    // Position 30000 of 120000 gives 0.25; with 120 s that shows "00:00:30".
    m_timeline.playFraction = float(position / double(L));
    m_timeline.placePlayhead(m_timeline.playFraction);
    placeMarkers();
    const double length = soundLength();
    lblTime->setText(FormatSeconds(int(sonvera::roundHalfEven(m_timeline.playFraction * length))));
    // Section playback stops once the played time reaches the selection's end.
    if (isSectionPlaying && m_timeline.selEnd != 0 &&
        m_timeline.length() * m_timeline.playFraction >= m_timeline.selEnd) {
        stopAndClose();
        isPaused = false;
        lblTime->setText(QStringLiteral("00:00:00"));
        isSectionPlaying = false;
    }
}

// ---- Timeline ----------------------------------------------------------------------------

void frmMain::placeMarkers() {
    // Index m follows the Marker order: playhead, start, end.
    const double lefts[3] = {m_timeline.playheadLeft, m_timeline.startLeft, m_timeline.endLeft};
    bool shown[3] = {true, m_timeline.startShown, m_timeline.endShown};
    if (m_timeline.isZoomed()) {
        // A zoomed view shows only the markers within it.
        for (int m = 0; m < 3; ++m) {
            // A zoomed view keeps a marker only when its handle's left lies within lineOffset of
            // either end of the timeline.
            shown[m] = shown[m] && lefts[m] >= -Timeline::lineOffset &&
                       lefts[m] <= m_timeline.timelineWidth + Timeline::lineOffset;
        }
    }
    for (int m = 0; m < 3; ++m) {
        topHandle[m]->setGeometry(px(lefts[m]), px(layout::handleTop), px(layout::handleWidth),
                                  px(layout::handleHeight));
        markerLine[m]->setGeometry(px(lefts[m] + Timeline::lineOffset), px(layout::lineTop),
                                   qMax(1, px(layout::lineWidth)), px(layout::lineHeight));
        bottomHandle[m]->setGeometry(px(lefts[m]), px(layout::bottomHandleTop),
                                     px(layout::handleWidth), px(layout::handleHeight));
        topHandle[m]->setVisible(shown[m]);
        markerLine[m]->setVisible(shown[m]);
        bottomHandle[m]->setVisible(shown[m]);
    }
    const double edge = m_timeline.timelineWidth + Timeline::lineOffset;
    // The band spans from just right of the start line to the end line, both clamped into the
    // timeline's width and margin.
    const int bandLeft = px(qBound(0.0, m_timeline.startLeft + Timeline::lineOffset, edge)) + 1;
    const int bandRight = px(qBound(0.0, m_timeline.endLeft + Timeline::lineOffset, edge));
    selectionBand->setGeometry(bandLeft, picDraw->y(), qMax(0, bandRight - bandLeft),
                               picDraw->height());
    // A band of no width, or one missing either marker, is hidden.
    selectionBand->setVisible(m_timeline.startShown && m_timeline.endShown && bandRight > bandLeft);
}

void frmMain::showTimeLabels() {
    lblSelBegin->setText(m_timeline.selBeginText);
    lblSelEnd->setText(m_timeline.selEndText);
    lblSelLength->setText(m_timeline.selLengthText);
    // The view labels repeat the selection texts.
    lblViewBegin->setText(m_timeline.selBeginText);
    lblViewEnd->setText(m_timeline.selEndText);
    lblViewLength->setText(m_timeline.selLengthText);
}

void frmMain::markerPressed(M marker, double x) {
    m_timeline.mouseDown(marker, x);
    // Grabbing the playhead stops the polling timer and playback, so poll cannot move it during
    // the drag.
    if (marker == M::Playhead) {
        Timer2->stop();
        stopAndClose();
    }
}

void frmMain::markerMoved(M marker, double x) {
    // Moves and releases count only while the timeline says a drag is going on.
    if (!m_timeline.isDragging) {
        return;
    }
    m_timeline.mouseMove(marker, x);
    placeMarkers();
}

void frmMain::markerReleased(M marker) {
    if (!m_timeline.isDragging) {
        return;
    }
    if (marker == M::Playhead) {
        // Polling starts again first; mouseUp then seeks through onPlayheadDropped.
        Timer2->start();
    }
    m_timeline.mouseUp(marker);
    showTimeLabels();
}

// ---- Surface, hover and exit -------------------------------------------------------------

void frmMain::emptyOverlays() {
    imgExit->empty();
    imgMin->empty();
    imgOpen->empty();
    imgFeedback->empty();
    for (auto* o : imgButton)
        o->empty();
    for (auto* o : imgMenu)
        o->empty();
    for (auto* o : imgCtrlButton)
        o->empty();
}

void frmMain::surfaceHovered() {
    // Hovering the waveform clears every hover picture and the hint text, and the pressed flag.
    emptyOverlays();
    lblText->setText(QString());
    m_pressedFlag = false;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == picDraw || watched == picOpened) && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // One wheel notch is 120; pow(2, steps / 120) zooms in by 2 for a notch forward and out by
        // 2 for one back.
        const int steps = wheel->angleDelta().y();
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Ctrl and the wheel zoom about the pointer.
            const QPoint at =
                static_cast<QWidget*>(watched)->mapTo(picOpened, wheel->position().toPoint());
            // The pointer's place in twips, less lineOffset, so it is measured like a marker
            // handle's left edge.
            zoomBy(std::pow(2.0, steps / 120.0),
                   sonvera::twips::fromPx(at.x()) - Timeline::lineOffset);
            return true;
        }
        if (m_timeline.isZoomed() && steps != 0) {
            // A plain wheel scrolls a zoomed view by one single step, a tenth of its span; forward
            // scrolls towards the start.
            viewScroll->setValue(viewScroll->value() -
                                 (steps > 0 ? 1 : -1) * viewScroll->singleStep());
            return true;
        }
    }
    if (watched == picDraw && (event->type() == QEvent::MouseButtonPress ||
                               event->type() == QEvent::MouseButtonRelease)) {
        return true; // the waveform itself does not react to clicks
    }
    if (watched == picOpened && event->type() == QEvent::MouseButtonPress) {
        // A click on the surface seeks to the time under it.
        seekClick(sonvera::twips::fromPx(qRound(static_cast<QMouseEvent*>(event)->position().x())));
        return true;
    }
    if (watched == picOpened && event->type() == QEvent::MouseMove) {
        surfaceHovered();
    }
    if (watched == lblTop) {
        if (event->type() == QEvent::MouseMove) {
            lblText->setText(QStringLiteral("Website"));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            sonvera::shellOpen(
                QUrl(QStringLiteral("https://%1").arg(QString::fromLatin1(websiteAddress))));
            return true;
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

bool frmMain::confirmExit() {
    // While a save runs the question names the file being written; either way only Ok quits.
    if (objDOS1->isRunning()) {
        return showMessage(QStringLiteral("The section is being saved to %1.\nQuit and stop the "
                                          "save? Nothing of it will be kept.")
                               .arg(txtSave->text()),
                           MessageIcon::Question, MessageButtons::OkCancel,
                           QStringLiteral("Exit")) == MessageAnswer::Ok;
    }
    return showMessage(QStringLiteral("Are you sure to quit?"), MessageIcon::Question,
                       MessageButtons::OkCancel, QStringLiteral("Exit")) == MessageAnswer::Ok;
}

void frmMain::cleanUpAtExit() {
    // Tells openCompleted and saveCompleted, should they still run, that the window is going and
    // they report nothing.
    m_exiting = true;
    // A tool still running is ended here, not left to die with the program, so that it can
    // remove its partial output; what it still leaves is removed after it.
    if (objDOS1->cancel()) {
        removePartialOutput(txtSave->text());
    }
    objDOS->cancel();
    // The device lets go of the scratch sound before it is removed.
    stopAndClose();
    QFile::remove(m_scratch.sound());
    if (m_setting) {
        m_setting->close();
    }
    // The mapping is dropped before the scratch folder is removed.
    m_sound.release();
    m_scratch.removeAll();
}

void frmMain::keyPressEvent(QKeyEvent* event) {
    if (objDOS1->isRunning()) {
        return; // the player and the markers wait while a section is saved
    }
    // Shift moves a marker a whole second, without it a hundredth.
    const double step = event->modifiers() & Qt::ShiftModifier ? 1 : 0.01;
    switch (event->key()) {
    case Qt::Key_Space:
        if (m_mci->isPlaying()) {
            pause();
        } else {
            play();
        }
        return;
    case Qt::Key_Left:
        nudgeSelected(-step);
        return;
    case Qt::Key_Right:
        nudgeSelected(step);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // The keys zoom about the middle of the timeline.
        zoomBy(2, m_timeline.timelineWidth / 2);
        return;
    case Qt::Key_Minus:
        zoomBy(0.5, m_timeline.timelineWidth / 2);
        return;
    default:
        // Every other key goes to the skinned window.
        SkinnedWindow::keyPressEvent(event);
    }
}

namespace {
QString droppedFile(const QMimeData* data) {
    if (data == nullptr) {
        return {};
    }
    // The first URL that is a local regular file; others are skipped.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}
} // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Drops are refused while a section is being saved.
    if (!droppedFile(event->mimeData()).isEmpty() && !objDOS1->isRunning()) {
        event->acceptProposedAction();
    }
}

void frmMain::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has ended, so that the source is not kept waiting for the decode.
    QTimer::singleShot(0, this, [this, path] { openDropped(path); });
}

} // namespace trimora
