#include "frmMain.h"

#include "CutterCommands.h"
#include "CutterLayout.h"
#include "DOSOutputs.h"
#include "Dialogs.h"
#include "FolderTree.h"
#include "HoverImage.h"
#include "MarkerHandle.h"
#include "Messages.h"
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
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTimer>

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
    QCoreApplication::processEvents();
}

const sonvera::EncoderProgressReader& openReader() {
    static const sonvera::EncoderProgressReader r({layout::imgPB.width, false});
    return r;
}
const sonvera::EncoderProgressReader& saveReader() {
    static const sonvera::EncoderProgressReader r({layout::imgPro.width, true});
    return r;
}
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
    startUp();
}

frmMain::~frmMain() = default;

void frmMain::startUp() {
    for (auto* s : imgShare)
        s->setVisible(false);
    afterSaveChoice = 0;
    beepChoice = 0;
    const AfterSaveSettings saved = readSettingsFile(settingsFilePath());
    afterSaveChoice = saved.afterSaveChoice;
    beepChoice = saved.beepChoice;
    lblTop->setVisible(true);
    isFileOpen = false;
    m_timeline.isDragging = false;
    isPaused = false;
    objDOS = new sonvera::DOSOutputs(sonvera::RunnerVariant::Cutter, this);
    objDOS1 = new sonvera::DOSOutputs(sonvera::RunnerVariant::Cutter, this);
    connect(objDOS, &sonvera::DOSOutputs::ReceiveOutputs, this, [this](const QString& chunk) {
        if (const auto u = openReader().read(chunk, TotalSeconds)) {
            imgPB->resize(qMax(1, px(u->widthTwips)), imgPB->height());
            lblPB->setText(u->label);
        }
    });
    connect(objDOS, &sonvera::DOSOutputs::CommandOver, this, [this] { openCompleted(); });
    connect(objDOS1, &sonvera::DOSOutputs::ReceiveOutputs, this, [this](const QString& chunk) {
        int unused = 0;
        if (const auto u =
                saveReader().read(chunk, unused, m_timeline.selEnd - m_timeline.selStart)) {
            imgPro->resize(qMax(1, px(u->widthTwips)), imgPro->height());
            lblPro->setText(u->label);
        }
    });
    connect(objDOS1, &sonvera::DOSOutputs::CommandOver, this, [this] { saveCompleted(); });
    bitrateIndex = 8;
    rateIndex = 1;
    channelIndex = 1;
    isSectionPlaying = false;
    TotalSeconds = 0;
    m_timeline.selStart = m_timeline.selEnd = 0;
    m_dialogs = new sonvera::CCommonDialogs;
    m_dialogs->Init(this);
    m_timeline.onPlayheadDropped = [this](int seconds) { seekTo(seconds); };
    // Every place-to-seconds mapping uses the sound length that txtFullTime holds.
    connect(txtFullTime, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_timeline.soundLength = t.toInt(); });
    placeMarkers();
    sonvera::ensureScratchFolder(QStringLiteral("tmp"));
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
    if (m_setting) {
        m_setting->raise();
        return;
    }
    m_setting = new frmSetting(this);
    m_setting->show();
}

void frmMain::randomCutter() {
    if (txtFullTime->text().toInt() <= 0) {
        showMessage(QStringLiteral("Please play the music first"), MessageIcon::Warning,
                    MessageButtons::Ok, QStringLiteral("warning"));
        return;
    }
    const auto outcome =
        m_timeline.randomSelection([] { return QRandomGenerator::global()->generateDouble(); });
    placeMarkers();
    showTimeLabels();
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
    m_timeline.reset();
    lblTime->setText(QStringLiteral("00:00:00"));
    placeMarkers();
    showTimeLabels();
    imgPB->resize(1, imgPB->height());
    lblPB->setText(QStringLiteral("0%"));
    isFileOpen = false;
    update();
}

void frmMain::openFile() {
    if (isFileOpen) {
        if (showMessage(QStringLiteral("Current Audio file will be closed, are you sure?"),
                        MessageIcon::Question, MessageButtons::OkCancel,
                        QStringLiteral("Close Current File")) != MessageAnswer::Ok) {
            return;
        }
        resetView();
    }
    m_dialogs->FileName.clear();
    m_dialogs->Title = QStringLiteral("Open Files");
    m_dialogs->Filter = QStringLiteral("MP3 Files(*.mp3)|*.mp3|WMA Files(*.wma)|*.wma|WAV "
                                       "Files(*.wav)|*.wav|AMR Files(*.amr)|*.amr|"
                                       "WMV Files(*.wmv)|*.wmv|AVI Files(*.avi)|*.avi|MPEG "
                                       "Files(*.mp4)|*.mp4|MOV Files(*.mov)|*.mov|"
                                       "MPG Files(*.mpg)|*.mpg|All Files(*.*)|*.*");
    stop();
    if (!m_dialogs->ShowOpen()) {
        return;
    }
    const QString path = m_dialogs->FileName;
    if (path.isEmpty()) {
        return;
    }
    lstFile->addItem(path);
    lblFileName->setText(fileNameCaption(path));
    const QString commandLine = decodeCommandLine(lstFile->item(0)->text());
    lstFile->clear();
    // A decode that fails must not leave the previous sound to be shown under the new name.
    m_mci->sendString(QStringLiteral("close sound"));
    QFile::remove(scratchSoundPath());
    imgPB->resize(1, imgPB->height());
    lblPB->setText(QStringLiteral("0%"));
    picPBBack->setVisible(true);
    picPBBack->raise();
    currentJob = QStringLiteral("open file");
    m_openCompleted = false;
    m_soundShown = false;
    objDOS->setCommandLine(commandLine);
    const QPointer<frmMain> self(this);
    objDOS->ExecuteCommand(QString());
    if (!self) {
        return; // the window was closed, and is gone, while the tool ran
    }
    if (!m_openCompleted) {
        // The tool never ran (its message was shown): the view stays as before the open.
        picPBBack->setVisible(false);
    }
    isFileOpen = m_soundShown;
}

void frmMain::openCompleted() {
    m_openCompleted = true;
    if (currentJob != QLatin1String("open file") || m_exiting) {
        return;
    }
    m_soundShown = false;
    lstFile->clear();
    TotalSeconds = 0;
    picPBBack->setVisible(false);
    m_sound.OpenWaveFile(QString());
    const QFileInfo scratch(scratchSoundPath());
    if (!scratch.exists() || scratch.size() == 0) {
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
        drawWaves();
        return;
    }
    // The length of the sound is known from here on, so marker places map onto this sound.
    const auto& f = m_sound.waveFormat();
    if (f.samplesPerSec > 0) {
        txtFullTime->setText(
            QString::number(m_sound.availableBytes() / f.blockAlign / f.samplesPerSec));
    }
    picOpened->setVisible(true);
    picOpened->raise();
    picPro->raise();
    drawWaves();
    m_soundShown = true;
}

void frmMain::drawWaves() {
    m_drawn = renderWaves(m_art.drawBackground, m_sound, 0, m_sound.sampleFrames(), m_lineColour);
    picDraw->setPixmap(QPixmap::fromImage(m_drawn));
}

// ---- Saving ------------------------------------------------------------------------------

void frmMain::setCommandsEnabled(bool enabled) {
    for (auto* b : imgButton)
        b->setEnabled(enabled);
    for (auto* b : imgCtrlButton)
        b->setEnabled(enabled);
    for (auto* b : imgMenu)
        b->setEnabled(enabled);
}

void frmMain::saveSection() {
    if (m_timeline.selEnd - m_timeline.selStart < 1) {
        return;
    }
    m_dialogs->Filter =
        QStringLiteral("MP3 Files(*.mp3)|*.mp3|WMA Files(*.wma)|*.wma|WAV Files(*.wav)|*.wav|"
                       "AMR Files(*.amr)|*.amr");
    m_dialogs->Title = QStringLiteral("Save As");
    m_dialogs->Path.clear();
    m_dialogs->FileName = QStringLiteral("cut.mp3");
    if (!m_dialogs->ShowSave() || m_dialogs->FileName == QLatin1String("cut.mp3")) {
        return;
    }
    QString name = m_dialogs->FileName.trimmed();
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
    stopAndClose();
    const QString commandLine =
        saveCommandLine(m_timeline.selStart, m_timeline.selEnd, txtSave->text(),
                        {bitrateIndex, rateIndex, channelIndex});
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

void frmMain::saveCompleted() {
    m_saveCompleted = true;
    picPro->setVisible(false);
    setCommandsEnabled(true);
    if (m_exiting) {
        return;
    }
    const QString path = txtSave->text();
    const QFileInfo out(path);
    if (!objDOS1->lastRunSucceeded() || !out.exists() || out.size() == 0) {
        const QString reason = objDOS1->lastErrorLine().trimmed();
        showMessage(QStringLiteral("The section could not be saved to %1.").arg(path) +
                        (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                    MessageIcon::Warning);
        return;
    }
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
    return txtFullTime->text().toInt();
}

void frmMain::play() {
    if (isPaused) {
        mciCommand(QStringLiteral("resume sound"));
        return;
    }
    stop();
    stopAndClose();
    if (!QFileInfo::exists(scratchSoundPath())) {
        return;
    }
    mciCommand(QStringLiteral("open ") + scratchSoundPath() + QStringLiteral(" alias sound"));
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
    if (m_timeline.selStart == 0 && m_timeline.selEnd == 0) {
        return;
    }
    stopAndClose();
    if (!QFileInfo::exists(scratchSoundPath())) {
        return;
    }
    mciCommand(QStringLiteral("open ") + scratchSoundPath() + QStringLiteral(" alias sound"));
    isSectionPlaying = true;
    mciCommand(QStringLiteral("play sound from ") +
               QString::number(qint64(m_timeline.selStart) * 1000));
}

void frmMain::seekTo(int seconds) {
    mciCommand(QStringLiteral("open ") + scratchSoundPath() + QStringLiteral(" alias sound"));
    mciCommand(QStringLiteral("play sound from ") + QString::number(qint64(seconds) * 1000));
}

void frmMain::seekClick(double xTwips) {
    stopAndClose();
    seekTo(placeToSeconds(xTwips, m_timeline.timelineWidth, int(soundLength())));
}

void frmMain::poll() {
    const qint64 L =
        qint64(sonvera::leadingNumber(m_mci->sendString(QStringLiteral("status sound length"))));
    if (L == 0) {
        m_timeline.playheadLeft = 0;
        placeMarkers();
        return;
    }
    txtFullTime->setText(QString::number(L / 1000));
    const double position =
        sonvera::leadingNumber(m_mci->sendString(QStringLiteral("status sound position")));
    m_timeline.playFraction = float(position / double(L));
    m_timeline.placePlayhead(m_timeline.playFraction);
    placeMarkers();
    const double length = soundLength();
    lblTime->setText(FormatSeconds(int(sonvera::roundHalfEven(m_timeline.playFraction * length))));
    if (isSectionPlaying && m_timeline.selEnd != 0 &&
        length * m_timeline.playFraction >= m_timeline.selEnd) {
        stopAndClose();
        isPaused = false;
        lblTime->setText(QStringLiteral("00:00:00"));
        isSectionPlaying = false;
    }
}

// ---- Timeline ----------------------------------------------------------------------------

void frmMain::placeMarkers() {
    const double lefts[3] = {m_timeline.playheadLeft, m_timeline.startLeft, m_timeline.endLeft};
    const bool shown[3] = {true, m_timeline.startShown, m_timeline.endShown};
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
    const int bandLeft = px(m_timeline.startLeft + Timeline::lineOffset) + 1;
    const int bandRight = px(m_timeline.endLeft + Timeline::lineOffset);
    selectionBand->setGeometry(bandLeft, picDraw->y(), qMax(0, bandRight - bandLeft),
                               picDraw->height());
    selectionBand->setVisible(m_timeline.startShown && m_timeline.endShown && bandRight > bandLeft);
}

void frmMain::showTimeLabels() {
    lblSelBegin->setText(m_timeline.selBeginText);
    lblSelEnd->setText(m_timeline.selEndText);
    lblSelLength->setText(m_timeline.selLengthText);
    lblViewBegin->setText(m_timeline.selBeginText);
    lblViewEnd->setText(m_timeline.selEndText);
    lblViewLength->setText(m_timeline.selLengthText);
}

void frmMain::markerPressed(M marker, double x) {
    m_timeline.mouseDown(marker, x);
    if (marker == M::Playhead) {
        Timer2->stop();
        stopAndClose();
    }
}

void frmMain::markerMoved(M marker, double x) {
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
    emptyOverlays();
    lblText->setText(QString());
    m_pressedFlag = false;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picDraw && (event->type() == QEvent::MouseButtonPress ||
                               event->type() == QEvent::MouseButtonRelease)) {
        return true; // the waveform itself does not react to clicks
    }
    if (watched == picOpened && event->type() == QEvent::MouseButtonPress) {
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
    return showMessage(QStringLiteral("Are you sure to quit?"), MessageIcon::Question,
                       MessageButtons::OkCancel, QStringLiteral("Exit")) == MessageAnswer::Ok;
}

void frmMain::cleanUpAtExit() {
    m_exiting = true;
    stopAndClose();
    QFile::remove(scratchSoundPath());
    if (m_setting) {
        m_setting->close();
    }
    m_sound.release();
    DeleteFolderTree(sonvera::scratchPath(QStringLiteral("tmp")));
}

} // namespace trimora
