/*
 * The program's main window: the constructor lays out fixed twips positions, then load() covers
 * the controls with a picture, restores the remembered settings and starts Timer1. Each tick calls
 * reinitialise(), which rebuilds the drive, preparator, encoders and panels and lists the drives
 * until tracks appear. Disc images come from the dialog or from openImages(), are stored through
 * rememberImage, and cause a reloadDrives(). start() hands a RipJob its own shared pointers and
 * the ticked rows, runs it synchronously while the job pumps events, then reports the result. A
 * close during a rip only asks and flags a cancel, and the close is repeated after the rip. Every
 * path that ends the program calls the installed ender or quits the application.
 */
#include "MainWindow.h"

#include "Artwork.h"
#include "DesktopNotice.h"
#include "Dialogs.h"
#include "ImageList.h"
#include "InstallPaths.h"
#include "Layout.h"
#include "Messages.h"
#include "RipJob.h"
#include "RipSummary.h"
#include "Shell.h"
#include "SkinnedWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace sonvera::discora {
namespace {

// Shown in lblWeb after a prefix and opened by a button release on that label in eventFilter.
const QString kWebsite = QStringLiteral("https://www.sonvera.app");
// The client area of the window's design, in twips.
constexpr double kClientWidth = 7695, kClientHeight = 8760;

// A function-local static, so the ender can be set before any window exists; while it is empty,
// endProgram and closeEvent fall back to QCoreApplication::exit(0).
std::function<void()>& programEnder() {
    static std::function<void()> f;
    return f;
}

// Every label gets the height of one line, 255 twips; only its left, top and width vary.
QLabel* label(QWidget* parent, const QString& text, double l, double t, double w) {
    auto* lbl = new QLabel(text, parent);
    place(lbl, l, t, w, 255);
    return lbl;
}

// The object name matches the member's name, e.g. "cmdStart", so the button can be found by the
// name the program uses.
QPushButton* button(QWidget* parent, const char* name, const QString& text, double l, double t,
                    double w, double h) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    place(b, l, t, w, h);
    return b;
}

} // namespace

void MainWindow::setProgramEnder(std::function<void()> ender) {
    programEnder() = std::move(ender);
}

QString MainWindow::defaultOutputFolder() {
    return musicOutputFolder() + u'/';
}

// With CustomizeWindowHint, only the listed title and close hints are shown, so the window has no
// minimise or maximise button.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMain"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setWindowIcon(programWindowIcon());
    setFixedSize(twips::px(kClientWidth), twips::px(kClientHeight));
    setMouseTracking(true);
    // The background is made once at the fixed size; paintEvent only draws it.
    m_face = windowBackground(size());
    // Skinned before the controls exist, so each control is styled once.
    SkinH_AttachEx(installFile(QStringLiteral("discora.she")));
    buildControls();
}

MainWindow::~MainWindow() {
    releaseComponents();
}

void MainWindow::buildControls() {
    cboDevices = new QComboBox(this);
    cboDevices->setObjectName(QStringLiteral("cboDevices"));
    // A TypeWriter style hint keeps any fallback font fixed-pitch as well.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setPointSizeF(8.25);
    fixed.setStyleHint(QFont::TypeWriter);
    cboDevices->setFont(fixed);
    place(cboDevices, 120, 135, 3600, 330);
    cmdRefresh = button(this, "cmdRefresh", QStringLiteral("Refresh"), 6240, 120, 1335, 360);

    lvwTracks = new QTreeWidget(this);
    lvwTracks->setObjectName(QStringLiteral("lvwTracks"));
    lvwTracks->setRootIsDecorated(false);
    lvwTracks->setHeaderLabels(
        {QStringLiteral("Audio Track"), QStringLiteral("Length"), QStringLiteral("Type")});
    place(lvwTracks, 120, 600, 7455, 2715);
    // Only the first two columns get widths; the third, Type, keeps the header's default.
    lvwTracks->header()->resizeSection(0, twips::px(3300));
    lvwTracks->header()->resizeSection(1, twips::px(2100));

    cmdCheckAll = button(this, "cmdCheckAll", QStringLiteral("Check All"), 120, 3420, 1500, 360);
    cmdUncheckAll =
        button(this, "cmdUncheckAll", QStringLiteral("Unheck All"), 1740, 3420, 1500, 360);

    // Beside the drive list it stands for, clear of the brand block below the track list.
    cmdOpenImage =
        button(this, "cmdOpenImage", QStringLiteral("Open a disc image…"), 3840, 120, 2280, 360);

    lblEncoder = label(this, QStringLiteral("Encode As:"), 120, 3900, 2000);
    panels = new EncoderPanels(this);

    lblPath = label(this, QStringLiteral("Output Path:"), 120, 6060, 2000);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    // The folder changes only through Browse, the default or the remembered settings, never by
    // typing.
    txtPath->setReadOnly(true);
    place(txtPath, 120, 6315, 5970, 330);
    cmdBrowsePath = button(this, "cmdBrowsePath", QStringLiteral("Browse"), 6240, 6300, 1335, 360);
    lblNaming = label(this, QStringLiteral("Name files as:"), 2400, 6060, 1300);
    cboNaming = new QComboBox(this);
    cboNaming->setObjectName(QStringLiteral("cboNaming"));
    cboNaming->addItems(namePatternTexts());
    place(cboNaming, 3700, 5975, 2390, 330);
    chkTestCopy = new QCheckBox(QStringLiteral("Test and copy"), this);
    chkTestCopy->setObjectName(QStringLiteral("chkTestCopy"));
    place(chkTestCopy, 5175, 6780, 2400, 255);

    lblCurrent = label(this, QStringLiteral("Current Progress:"), 120, 6780, 2400);
    prgCurrent = new QProgressBar(this);
    prgCurrent->setObjectName(QStringLiteral("prgCurrent"));
    // prgCurrent shows a percentage of the current track; prgTotal starts at 0 of 1 and the job's
    // onTotal re-ranges it to the count of ticked tracks.
    prgCurrent->setRange(0, 100);
    prgCurrent->setValue(0);
    place(prgCurrent, 120, 7035, 7455, 255);
    lblTotal = label(this, QStringLiteral("Total Progress:"), 120, 7365, 1650);
    lblStatus = label(this, QString(), 1800, 7365, 5775);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    prgTotal = new QProgressBar(this);
    prgTotal->setObjectName(QStringLiteral("prgTotal"));
    prgTotal->setRange(0, 1);
    prgTotal->setValue(0);
    place(prgTotal, 120, 7620, 7455, 255);

    lblWeb = new QLabel(this);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    QFont web(QStringLiteral("Tahoma"), 9);
    web.setUnderline(true);
    lblWeb->setFont(web);
    lblWeb->setCursor(Qt::PointingHandCursor);
    place(lblWeb, 120, 8175, 4500, 300);
    // Mouse events on the link are routed through this window's eventFilter.
    lblWeb->installEventFilter(this);
    cmdStart = button(this, "cmdStart", QStringLiteral("Start"), 4800, 8100, 1335, 420);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"), 6240, 8100, 1335, 420);
    // Only one of Start and Cancel is enabled at a time; setRipping swaps them.
    cmdCancel->setEnabled(false);

    // The cover lies outside the client area until the load handler moves it in.
    imgDoor = new QLabel(this);
    imgDoor->setObjectName(QStringLiteral("imgDoor"));
    imgDoor->setGeometry(twips::rect(kClientWidth + 300, 0, 1, 1));
    // imgDoor only stores the picture, rendered once at the cover's size; load() and
    // mouseMoveEvent copy it into picDoor.
    imgDoor->setPixmap(
        coverPicture(QSize(twips::px(kClientWidth - 120), twips::px(kClientHeight - 180))));
    imgDoor->hide();
    picDoor = new QLabel(this);
    picDoor->setObjectName(QStringLiteral("picDoor"));
    picDoor->setFrameShape(QFrame::NoFrame);
    picDoor->setGeometry(
        twips::rect(kClientWidth + 300, 0, kClientWidth - 120, kClientHeight - 180));
    // The filter swallows presses and moves on the cover, so the controls under it stay out of
    // reach until a double-click hides it.
    picDoor->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval is 1000 ms; reinitialise then runs once a second until the track list has rows.
    Timer1->setInterval(1000);

    connect(Timer1, &QTimer::timeout, this, &MainWindow::reinitialise);
    connect(cmdRefresh, &QPushButton::clicked, this, &MainWindow::refresh);
    // activated is emitted only on a user's choice, not on programmatic index changes, so
    // chooseDrive sees only the user's picks.
    connect(cboDevices, &QComboBox::activated, this, &MainWindow::chooseDrive);
    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(cmdUncheckAll, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(cmdBrowsePath, &QPushButton::clicked, this, &MainWindow::browsePath);
    connect(cmdOpenImage, &QPushButton::clicked, this, &MainWindow::openImage);
    connect(cmdStart, &QPushButton::clicked, this, &MainWindow::start);
    connect(cmdCancel, &QPushButton::clicked, this, &MainWindow::cancel);
}

void MainWindow::load() {
    // Moves the cover from off the window onto the client area, 60 twips in and 90 down, and
    // raises it above the controls.
    place(picDoor, 60, 90, kClientWidth - 120, kClientHeight - 180);
    picDoor->raise();
    setWindowTitle(QStringLiteral("Discora"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // As an example, with a 1920×1040 available area and a 500×600 window, rect().center() is
        // (249,299) and the top-left lands at (710,220).
        move(screen->availableGeometry().center() - rect().center());
    }
    lblWeb->setText(QStringLiteral("Sonvera - ") + kWebsite);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Screen scaling is Qt's own: the twips layout is in logical pixels.
    picDoor->setPixmap(imgDoor->pixmap());
    // The cover is an opaque picture of the label's own size: while it is shown, the controls
    // under it need no painting.
    picDoor->setAttribute(Qt::WA_OpaquePaintEvent,
                          imgDoor->pixmap().deviceIndependentSize().toSize() == picDoor->size());
    // Read once: naming and test-and-copy apply now, while the panels and the folder are applied
    // by each reinitialise pass until a Refresh.
    m_remembered = readRipSettings(defaultOutputFolder());
    cboNaming->setCurrentIndex(m_remembered.naming);
    chkTestCopy->setChecked(m_remembered.testAndCopy);
    // From here on, openImages reloads the drives at once; images given before this point wait for
    // the first tick.
    m_loaded = true;
    Timer1->start();
}

void MainWindow::saveSettings() {
    if (!m_encoders.wav) {
        return; // closed before the panels were set up: nothing of the user's to keep
    }
    writeRipSettings(
        {panels->choices(), txtPath->text(), cboNaming->currentIndex(), chkTestCopy->isChecked()});
}

void MainWindow::releaseComponents() {
    // The preparator, which the job initialises with the drive, is released before the drive.
    m_preparator.reset();
    m_drive.reset();
}

void MainWindow::createComponents() {
    // The old pair is released before the new one is made, so this window never holds two at once.
    releaseComponents();
    m_preparator = std::make_shared<cd::PCMPreparator>();
    m_drive = std::make_shared<cd::CdDrive>();
}

void MainWindow::reinitialise() {
    // Any listed track stops the cycle; a Refresh empties the list and starts it again.
    if (lvwTracks->topLevelItemCount() > 0) {
        Timer1->stop();
        return;
    }
    createComponents();
    // The encoders and panels are rebuilt on every pass, so the panels show defaults unless the
    // remembered choices are applied below.
    m_encoders.wav = std::make_shared<cd::WavEncoder>();
    m_encoders.mp3 = std::make_shared<cd::Mp3Encoder>();
    m_encoders.ape = std::make_shared<cd::ApeEncoder>();
    m_encoders.wma = std::make_shared<cd::WmaEncoder>();
    panels->setUp(m_encoders);
    txtPath->setText(defaultOutputFolder());
    if (m_restoreRemembered) {
        panels->apply(m_remembered.panels);
        txtPath->setText(m_remembered.outputFolder);
    }
    // A false result from fillDrives sends the user to noDrive's question.
    if (!fillDrives()) {
        noDrive();
    }
}

void MainWindow::noDrive() {
    // The timer is stopped before the modal question, so no tick re-enters reinitialise while the
    // question is open.
    Timer1->stop();
    if (showMessage(QStringLiteral("You don't have a CD/DVD drive.\n"
                                   "Open a disc image… (.cue, .toc or .nrg) to rip from it?"),
                    MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
        // On No, the program ends through endProgram, which, unlike closing the window, saves no
        // settings.
        startLauncher();
        endProgram();
        return;
    }
    // The window stays, its way in uncovered, whether or not an image is chosen now.
    picDoor->hide();
    openImage();
}

void MainWindow::openImage() {
    const QString path = PickOpenFile(this, QStringLiteral("Open a disc image"), QDir::homePath(),
                                      discImageFilter());
    // An empty path changes nothing.
    if (!path.isEmpty()) {
        openImages({path});
    }
}

void MainWindow::openImages(const QStringList& paths) {
    QStringList problems;
    for (const QString& path : paths) {
        QString error;
        // A path already in the list still counts as accepted; each accepted path overwrites
        // m_wantedImage, so of two valid paths the later one is selected.
        if (rememberImage(path, &error)) {
            m_wantedImage = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        } else {
            problems << error;
        }
    }
    if (!problems.isEmpty()) {
        // All refusals are shown together in one warning, one per line.
        showMessage(problems.join(u'\n'), MessageIcon::Warning);
    }
    // Before load, during a rip, or with nothing accepted, nothing is reloaded; m_wantedImage is
    // kept for the next listing.
    if (m_loaded && !m_ripping && !m_wantedImage.isEmpty()) {
        reloadDrives();
    }
}

void MainWindow::reloadDrives() {
    createComponents();
    // Clearing the said-once memories makes this listing a new selection, so failures are said
    // again.
    m_failedSelection.clear();
    m_saidImageProblems.clear();
    if (!fillDrives()) {
        return;
    }
    // Without tracks the usual wait for a disc goes on.
    if (lvwTracks->topLevelItemCount() == 0) {
        Timer1->start();
    }
}

void MainWindow::endProgram() {
    // Set before the ender runs, so hasEnded() is already true for whatever the ender calls.
    m_ended = true;
    releaseComponents();
    hide();
    if (programEnder()) {
        programEnder()();
    } else {
        QCoreApplication::exit(0);
    }
}

void MainWindow::refresh() {
    m_failedSelection.clear();
    m_saidImageProblems.clear();
    // From now on, reinitialise passes keep the default panels and folder.
    m_restoreRemembered = false;
    // An empty list is what keeps reinitialise running; the cover comes back over the controls
    // meanwhile.
    lvwTracks->clear();
    picDoor->show();
    Timer1->start();
}

void MainWindow::browsePath() {
    QString folder =
        BrowseForFolder(this, QStringLiteral("Please select a folder:"), txtPath->text());
    // Cuts the text at the first NUL, so "D:/Rips\0xyz" becomes "D:/Rips".
    const int nul = static_cast<int>(folder.indexOf(QChar(0)));
    if (nul >= 0) {
        folder.truncate(nul);
    }
    folder = folder.trimmed();
    // An empty result resets the field to the default folder, not to its previous text.
    if (folder.isEmpty()) {
        txtPath->setText(defaultOutputFolder());
        return;
    }
    // The folder always ends in a slash, like the default.
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    txtPath->setText(folder);
}

void MainWindow::cancel() {
    // Only sets the flag: the job checks it after each encoded block and at the end of each track,
    // and it resets the flag itself.
    m_cancel = true;
}

void MainWindow::start() {
    // Stopped so that no tick rebuilds the objects while the job pumps events.
    Timer1->stop();
    RipJob job;
    // The job keeps its own hold on the objects and its own copy of the rows to rip, so
    // neither a re-initialisation nor a change of the list during the job can change it.
    const auto drive = m_drive;
    const auto preparator = m_preparator;
    const auto encoder = panels->selectedEncoder();
    QSet<int> ticked;
    for (int i = 0; i < lvwTracks->topLevelItemCount(); ++i) {
        if (lvwTracks->topLevelItem(i)->checkState(0) == Qt::Checked) {
            // Rows are stored 1-based, as the job numbers them: the first list row is row 1.
            ticked.insert(i + 1);
        }
    }
    job.outputFolder = txtPath->text();
    job.rowCount = lvwTracks->topLevelItemCount();
    job.isTicked = [ticked](int row) { return ticked.contains(row); };
    // With no drive object the letter stays empty; the letter comes from the drive entry currently
    // chosen in the combo.
    job.driveLetter = drive ? drive->DriveLetter(cboDevices->currentIndex()) : QString();
    // The job gets raw pointers; the shared_ptr locals above keep the objects alive until start()
    // returns.
    job.encoder = encoder.get();
    job.drive = drive.get();
    job.preparator = preparator.get();
    job.callback = this;
    job.cancelFlag = &m_cancel;
    RipRecorder recorder;
    recorder.naming = static_cast<cd::NamePattern>(cboNaming->currentIndex());
    recorder.testAndCopy = chkTestCopy->isChecked();
    recorder.encoderName = panels->choices().tab;
    // The recorder lives in this frame; the job uses it only inside run().
    job.recorder = &recorder;
    job.onCurrent = [this](int p) { prgCurrent->setValue(p); };
    job.onTotal = [this](int value, int maximum) {
        prgTotal->setMaximum(maximum);
        prgTotal->setValue(value);
    };
    // Called only after the job has found a ticked row, so a Start with nothing ticked saves no
    // settings.
    job.onStarted = [this] {
        saveSettings();
        showStatus(QString());
        prgCurrent->setValue(0);
        setRipping(true);
    };
    // Returns only when the job has ended; meanwhile clicks, including Cancel and close, are
    // served through the job's event pumping.
    const RipResult result = job.run();
    if (!result.started) {
        return;
    }
    // Read before the output folder opens over the window.
    const bool atWindow = isActiveWindow();
    // The summary is built after the job has ended, from its result and its output folder.
    const QString summary = ripSummary(result, job.outputFolder);
    showStatus(summary);
    announceJobEnd(windowTitle(), summary, atWindow);
    if (!result.failures.isEmpty()) {
        QStringList lines;
        for (const RipFailure& f : result.failures) {
            lines << QStringLiteral("Track %1: %2").arg(f.row).arg(f.reason);
        }
        showMessage(QStringLiteral("These tracks could not be ripped:\n") + lines.join(u'\n'),
                    MessageIcon::Warning);
    }
    // Mismatches between the test read and the copy, and the recorder's own problems, share one
    // warning.
    if (!recorder.mismatchedRows().isEmpty() || !recorder.problems().isEmpty()) {
        QStringList lines;
        for (int row : recorder.mismatchedRows()) {
            lines << QStringLiteral("Track %1: the test read and the copy differ (see the log)")
                         .arg(row);
        }
        lines << recorder.problems();
        showMessage(lines.join(u'\n'), MessageIcon::Warning);
    }
    // The folder is opened even when every track failed or the rip was cancelled.
    shellOpenPath(job.outputFolder);
    systemBeep();
    // The bars stay where the rip ended, under the words that say how it ended.
    setRipping(false);
    Timer1->start();
    // Set by closeEvent during the rip; m_ripping is now false, so this close takes the normal
    // path.
    if (m_closeAfterRip) {
        close();
    }
}

void MainWindow::showStatus(const QString& text) {
    lblStatus->setToolTip(text);
    // A long text is shortened in the middle to fit the label's width, and the whole text stays in
    // the tool tip.
    lblStatus->setText(
        lblStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, lblStatus->width()));
}

void MainWindow::setRipping(bool ripping) {
    m_ripping = ripping;
    cmdStart->setEnabled(!ripping);
    cmdCancel->setEnabled(ripping);
    // The four encoder pictures are listed beside their tab, so each panel is disabled along with
    // it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cboDevices, cmdRefresh, cmdCheckAll, cmdUncheckAll, panels->tabEncoders,
             panels->picEncMP3, panels->picEncWAV, panels->picEncAPE, panels->picEncWMA,
             cmdBrowsePath, cmdOpenImage, cboNaming, chkTestCopy}) {
        w->setEnabled(!ripping);
    }
    // The list stays readable and scrollable; only its ticks are held.
    for (int i = 0; i < lvwTracks->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvwTracks->topLevelItem(i);
        // Only the checkable flag is toggled, so selection and scrolling keep working during a
        // rip.
        row->setFlags(ripping ? row->flags() & ~Qt::ItemIsUserCheckable
                              : row->flags() | Qt::ItemIsUserCheckable);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_ripping) {
        // The job runs inside this window's handler: when the user agrees, it stops within
        // the current track (which is not kept) and the window closes then.
        event->ignore();
        // The question is asked only while no close is already pending; m_ripping is read again
        // after the modal question.
        if (!m_closeAfterRip &&
            showMessage(QStringLiteral("A rip is running. Stop it and close Discora?\n"
                                       "The track being ripped is not kept."),
                        MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes &&
            m_ripping) {
            m_cancel = true;
            m_closeAfterRip = true;
        }
        return;
    }
    Timer1->stop();
    // Unlike endProgram, this path saves the settings and detaches the skin before the program
    // ends.
    saveSettings();
    releaseComponents();
    SkinH_Detach();
    startLauncher();
    event->accept();
    m_ended = true;
    if (programEnder()) {
        programEnder()();
    } else {
        QCoreApplication::exit(0);
    }
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The controls paint over this background.
    painter.drawPixmap(0, 0, m_face);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Every mouse move over the window copies the stored picture into the cover again.
    picDoor->setPixmap(imgDoor->pixmap());
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // While the cover is shown, presses and moves on it go no further, and a double-click hides
    // it; other events pass on.
    if (watched == picDoor) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            picDoor->hide();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            return true;
        }
    }
    // The link opens on button release, not on press.
    if (watched == lblWeb && event->type() == QEvent::MouseButtonRelease) {
        shellOpen(QUrl(kWebsite));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sonvera::discora
