// The merger's real main window, offscreen: start-up and settings, the list filled by the
// open dialog, a folder and drops, the move and remove commands, the options dialog, and
// whole merges with the real sox on media made here, checked with ffprobe.
#include "DOSOutputs.h"
#include "Dialogs.h"
#include "FocusRing.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "MergerSettings.h"
#include "ProcessList.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <unistd.h>

using namespace fusilo;
namespace t = sonvera::test;

namespace {

// Looks up a descendant by object name and type, and ends the whole run with qFatal when none
// matches. Callers can therefore use the pointer at once, and a renamed control shows up as a
// clear message instead of a null dereference. W defaults to QWidget, which is enough for clicks,
// geometry and visibility checks.
template <typename W = QWidget> W* child(QWidget& w, const QString& name) {
    W* found = w.findChild<W*>(name);
    if (!found) {
        qFatal("no control %s", qPrintable(name));
    }
    return found;
}

// Sends a button-less mouse move at local point (2,2), with its global position mapped from the
// same point. sendEvent delivers it synchronously, so the hint line and hover images can be
// checked right after the call. Passing the window itself stands for the mouse reaching its bare
// background.
void hover(QWidget* w) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Reads each row's text from the window's merge list in row order. Tests compare this with files()
// to check that what the view shows and the list the merge uses stay the same.
QStringList rowTexts(frmMain& w) {
    QStringList texts;
    for (int r = 0; r < w.mergeList().rowCount(); ++r) {
        texts << w.mergeList().row(r).text;
    }
    return texts;
}

// Records what the desktop would have been asked to open and how often it beeped.
struct Desktop {
    // Each URL the window asked the desktop to open, in the order asked.
    QList<QUrl> opened;
    // Counts the beep requests.
    int beeps = 0;
    // The hooks capture this, so a Desktop is declared before the window in each test. It is then
    // destroyed after the window, and no hook outlives the object it writes to.
    Desktop() {
        sonvera::setShellOpenHook([this](const QUrl& u) { opened << u; });
        sonvera::setBeepHook([this] { ++beeps; });
    }
    // Empty functions put the hooks back to their unset state for the next test.
    ~Desktop() {
        sonvera::setShellOpenHook({});
        sonvera::setBeepHook({});
    }
};

// A sox that waits for ever for a writer on a named pipe, as a stray left from an earlier
// run would keep running.
struct StraySox {
    // Stays running until killed, because opening the named pipe for reading waits for a writer
    // that never comes.
    QProcess process;
    // A sox left by an earlier run reads from our scratch folder.
    StraySox() {
        // The pipe sits in the same scratch subfolder that the merge run uses for its own
        // temporary files.
        QVERIFY(sonvera::ensureScratchFolder("tmpMerge"));
        const QString fifo = sonvera::scratchPath("tmpMerge/never");
        // mkfifo must exit with 0, or no pipe exists for sox to wait on.
        QVERIFY(t::run("mkfifo", {fifo}) == 0);
        // Raw 16-bit signed mono input at 8000 Hz from the pipe, with the null output "-n". The
        // format is given so that sox does not need to read a header before it starts waiting.
        process.start("sox", {"-q", "-t", "raw", "-r", "8000", "-b", "16", "-e", "signed", "-c",
                              "1", fifo, "-n"});
        // This only proves the process was spawned; tests then poll IsProcessRunning to see it in
        // the process list.
        QVERIFY(process.waitForStarted());
    }
    ~StraySox() {
        // kill then waitForFinished reaps the process before its pipe is removed. If a clean-up
        // already ended it or removed the pipe, these calls and QFile::remove simply do nothing
        // useful and return.
        process.kill();
        process.waitForFinished();
        QFile::remove(sonvera::scratchPath("tmpMerge/never"));
    }
};

// Clicks the start control, then polls the progress label for up to 120000 ms until it begins with
// "Done: " or reads exactly "Failed.". True means only that the run ended; callers read the label
// to tell success from failure. False means the two-minute wait ran out.
bool runMerge(frmMain& w) {
    QTest::mouseClick(child(w, "Command3"), Qt::LeftButton);
    auto* label = child<QLabel>(w, "lblPB");
    return t::waitUntil(
        [&] { return label->text().startsWith("Done: ") || label->text() == "Failed."; }, 120000);
}

} // namespace

// Each private slot is one test case, run by QtTest in declaration order. Most start with a
// TestInstall so that settings files and folders land in a fresh place.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithDefaultsAndSavesOnExit();
    void emptyListAsksForAFile();
    void hintLineFollowsTheMouse();
    void helpAndFeedbackLinks();
    void listFilledByDialogFolderAndDrops();
    void moveAndRemoveCommands();
    void optionsDialogStoresTheBeep();
    void straySoxIsEndedOrGivenUpOn();
    void mergesMixedInputsIntoOneMp3();
    void foreignSoxIsNeitherWaitedForNorEnded();
    void oneFileGivesItsOwnMp3();
    void unreadableFileIsReported();
    void leavingDuringAMergeDoesNotWaitForTheTool();
    void secondStartEndsAtOnce();
    void eightBitFirstFileDoesNotLowerTheRest();
    void looksHoldTogether();
    void listTakesSeveralFilesDeleteKeyAndDroppedFolders();
    void mp3InputsJoinWithoutGaps();
    void settingsBeyondMp3AreToldOnceAndOldResultsKept();
    void saveFailureNamesItsCause();
    void keyboardUse();
    void outputChooserOpensAtTheCurrentChoice();
};

void WindowTest::startsWithDefaultsAndSavesOnExit() {
    // Gives the window an install folder of its own, where the settings file is written and later
    // read back.
    t::TestInstall install;
    {
        // The inner scope destroys the window before the settings file is read and a second window
        // is built.
        frmMain w;
        QCOMPARE(child<QComboBox>(w, "cmbBR")->currentText(), QString("128"));
        QCOMPARE(child<QComboBox>(w, "cmbR")->currentText(), QString("44100"));
        QCOMPARE(child<QComboBox>(w, "cmbChannel")->currentText(), QString("Stereo"));
        QCOMPARE(child<QLineEdit>(w, "txtPath")->text(), sonvera::musicOutputFolder());
        QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("0%"));
        // A zero-width bar image together with "0%" is the idle progress state.
        QCOMPARE(child(w, "imgPB")->width(), 0);
        QCOMPARE(w.size(), QSize(556, 451));
        w.show();
        QVERIFY(child(w, "picText")->isVisible());
        QCOMPARE(child<QLabel>(w, "lblText")->text(), QString("Drag & Drop Files Here"));
        // Waits up to 5 s after show for isKeyed to turn true.
        QVERIFY(t::waitUntil([&] { return w.isKeyed(); }, 5000));

        child<QComboBox>(w, "cmbBR")->setCurrentIndex(8);
        child<QComboBox>(w, "cmbChannel")->setCurrentIndex(0);
        // DialogAnswers stands in for file dialogs: each request takes the next queued answer. A
        // string is a pick and std::nullopt is a cancel.
        t::DialogAnswers answers;
        answers.answers << std::optional<QString>(install.makeDir("Out Dir"));
        QTest::mouseClick(child(w, "cmdBrowse"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w, "txtPath")->text(), install.path("Out Dir"));
        // The exit command both saves the settings and hides the window.
        QTest::mouseClick(child(w, "imgToolbar4"), Qt::LeftButton); // the exit command
        QVERIFY(!w.isVisible());
    }
    QFile f(install.path("setup_fusilo.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray folder = install.path("Out Dir").toUtf8();
    // One quoted value per CRLF line: bit rate index 8 first, channel index 0 third, and the
    // chosen folder on both of the last two lines.
    QCOMPARE(f.readAll(),
             "\"8\"\r\n\"1\"\r\n\"0\"\r\n\"" + folder + "\"\r\n\"" + folder + "\"\r\n");
    f.close();
    {
        frmMain w;
        QCOMPARE(child<QComboBox>(w, "cmbBR")->currentText(), QString("192"));
        QCOMPARE(child<QComboBox>(w, "cmbChannel")->currentText(), QString("Mono"));
        QCOMPARE(child<QLineEdit>(w, "txtPath")->text(), install.path("Out Dir"));
        // A cancelled chooser sets the default folder back.
        t::DialogAnswers answers;
        // Cancelling the folder chooser resets the box to the default music output folder instead
        // of keeping the old choice.
        answers.answers << std::nullopt;
        QTest::mouseClick(child(w, "cmdBrowse"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w, "txtPath")->text(), sonvera::musicOutputFolder());
        // Closing without the exit command leaves the settings file as it was.
        child<QComboBox>(w, "cmbBR")->setCurrentIndex(0);
        w.show();
        w.close();
    }
    QCOMPARE(readMainSettings().bitRateIndex, 8);
}

// MessageRecorder takes the message boxes instead of showing them, so their text, title and icon
// can be checked.
void WindowTest::emptyListAsksForAFile() {
    t::TestInstall install;
    t::MessageRecorder messages;
    frmMain w;
    w.show();
    QTest::mouseClick(child(w, "Command3"), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{"Please add a file"});
    QCOMPARE(messages.messages[0].title, QString("Add"));
    QCOMPARE(messages.messages[0].icon, sonvera::MessageIcon::Warning);
    // No file means no run: the timer never starts, the add command stays usable and the label
    // stays at "0%".
    QVERIFY(!child<QTimer>(w, "Timer1")->isActive());
    QVERIFY(child(w, "imgToolbar0")->isEnabled());
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("0%"));
}

void WindowTest::hintLineFollowsTheMouse() {
    t::TestInstall install;
    frmMain w;
    w.show();
    auto* line = child<QLabel>(w, "lblTxt");
    // Pairs of control name and the text the hint line must show while the mouse is over that
    // control.
    const QList<QPair<QString, QString>> hints{
        {"imgToolbar6", "[Add a Folder]"},
        {"imgToolbar0", "[Add a File]"},
        {"imgToolbar1", "[Remove Files]"},
        {"imgToolbar4", "[Exit]"},
        {"cmdBrowse", "[Output Path]"},
        {"Command3", "[Start the Task]"},
        {"imgUp", "[Move Up]"},
        {"imgDown", "[Move Down]"},
        {"imgFeed", "[Email Us]"},
    };
    for (const auto& [control, hint] : hints) {
        hover(child(w, control));
        QCOMPARE(line->text(), hint);
    }
    // Hovering a toolbar image switches it to its hover look; moving onto the bare window must
    // both clear the hint line and turn that look off.
    hover(child(w, "imgToolbar6"));
    QVERIFY(child<sonvera::HoverImage>(w, "imgToolbar6")->isShowing());
    hover(&w); // the bare window
    QCOMPARE(line->text(), QString());
    QVERIFY(!child<sonvera::HoverImage>(w, "imgToolbar6")->isShowing());
}

void WindowTest::helpAndFeedbackLinks() {
    t::TestInstall install;
    Desktop desktop;
    frmMain w;
    w.show();
    // The help and feedback images go through the desktop hook, so nothing is really launched. The
    // first URL ends in the tutorial page, and the second is a mailto with a Feedback subject.
    QTest::mouseClick(child(w, "imgToolbar3"), Qt::LeftButton);
    QTest::mouseClick(child(w, "imgFeed"), Qt::LeftButton);
    QCOMPARE(desktop.opened.size(), 2);
    QVERIFY(desktop.opened[0].toString().endsWith("/tutorial.html"));
    QCOMPARE(desktop.opened[1].scheme(), QString("mailto"));
    QVERIFY(desktop.opened[1].toString().endsWith("?subject=Feedback"));
}

void WindowTest::listFilledByDialogFolderAndDrops() {
    t::TestInstall install;
    frmMain w;
    w.show();
    const QString music = install.makeDir("music");
    // Empty files are enough, since adding a file reads only its name. one.mp3 is made but never
    // picked.
    for (const char* name : {"one.mp3", "x.flac", "clip.aiff"}) {
        QFile(music + "/" + name).open(QIODevice::WriteOnly);
    }
    t::DialogAnswers answers;
    // Three answers for three clicks: two single picks, then a cancel that must add nothing.
    answers.answers << std::optional<QString>(music + "/x.flac")
                    << std::optional<QString>(music + "/clip.aiff") << std::nullopt;
    QTest::mouseClick(child(w, "imgToolbar0"), Qt::LeftButton);
    QTest::mouseClick(child(w, "imgToolbar0"), Qt::LeftButton);
    QTest::mouseClick(child(w, "imgToolbar0"), Qt::LeftButton); // cancelled: nothing added
    // A cancelled dialog is still a request, so three are recorded.
    QCOMPARE(answers.requests.size(), 3);
    QCOMPARE(answers.requests[0].title, QString("Open Files"));
    // The filter is given as description|pattern pairs joined by pipes.
    QCOMPARE(answers.requests[0].filter,
             QString("MP3 Audio(*.mp3)|*.mp3|WAVE Files(*.wav)|*.wav|FLAC Files(*.flac)|*.flac|"
                     "OGG Files(*.ogg)|*.ogg"));
    // The next dialog opens where the last pick was made.
    QVERIFY(answers.requests[1].startFolder.startsWith(music));
    QCOMPARE(w.mergeList().rowCount(), 2);
    QCOMPARE(w.mergeList().row(0).format, QString("FLAC"));
    // A pick from the dialog is added whatever its extension, even one the filter does not list;
    // its format column reads "IFF".
    QCOMPARE(w.mergeList().row(1).format, QString("IFF")); // the dialog takes any type
    // The drop hint hides once the list has rows and shows again when it is emptied.
    QVERIFY(!child(w, "picText")->isVisible());

    child<QAction>(w, "menuRemoveAll")->trigger();
    QVERIFY(child(w, "picText")->isVisible());

    // A folder: accepted types only, depth first.
    const QString tree = install.makeDir("tree/sub");
    for (const QString& name : {QString("tree/a.mp3"), QString("tree/notes.txt"),
                                QString("tree/sub/b.WAV"), QString("tree/sub/c.ogg")}) {
        QFile(install.path(name)).open(QIODevice::WriteOnly);
    }
    answers.answers << std::optional<QString>(install.path("tree"));
    QTest::mouseClick(child(w, "imgToolbar6"), Qt::LeftButton);
    // The walk is depth first: a.mp3 from the folder itself comes before the files of sub.
    QCOMPARE(rowTexts(w), (QStringList{install.path("tree/a.mp3"), install.path("tree/sub/b.WAV"),
                                       install.path("tree/sub/c.ogg")}));
    QCOMPARE(child<QLabel>(w, "lblText")->text(), QString("Drag & Drop Files Here"));
    child<QAction>(w, "menuRemoveAll")->trigger();

    // Drops on the list and on the hint behave alike; other types are passed over.
    QVERIFY(t::dropFiles(child(w, "lblText"), {"/d/only.wma"}));
    QCOMPARE(w.mergeList().rowCount(), 0);
    QVERIFY(child(w, "picText")->isVisible());
    QVERIFY(t::dropFiles(child(w, "picText"), {"/d/a.mp3", "/d/b.wma", "/d/c.ogg"}));
    QCOMPARE(rowTexts(w), (QStringList{"/d/a.mp3", "/d/c.ogg"}));
    QVERIFY(!child(w, "picText")->isVisible());
    // Dropping on the tree view's viewport appends to the end, and an extension in capitals still
    // counts. A name already in the list, /d/a.mp3, is added a second time.
    QVERIFY(t::dropFiles(child<QTreeView>(w, "LV")->viewport(), {"/d/y.FLAC", "/d/a.mp3"}));
    QCOMPARE(rowTexts(w), (QStringList{"/d/a.mp3", "/d/c.ogg", "/d/y.FLAC", "/d/a.mp3"}));
    QCOMPARE(w.mergeList().row(2).format, QString("FLAC"));
    QCOMPARE(w.mergeList().files(), rowTexts(w));
}

void WindowTest::moveAndRemoveCommands() {
    t::TestInstall install;
    frmMain w;
    w.show();
    for (const char* f : {"/A.mp3", "/B.mp3", "/C.mp3"}) {
        // Adding straight to the model skips the dialogs; the view follows the model's rows.
        w.mergeList().add(f);
    }
    auto* lv = child<QTreeView>(w, "LV");
    // Starts with the last row, /C.mp3, selected.
    lv->selectionModel()->setCurrentIndex(
        w.mergeList().index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Each Up click moves the selected row one place up, and the selection follows it: row 2 to 1,
    // then 1 to 0. A third click at the top changes nothing.
    const QList<QStringList> afterUp{{"/A.mp3", "/C.mp3", "/B.mp3"},
                                     {"/C.mp3", "/A.mp3", "/B.mp3"},
                                     {"/C.mp3", "/A.mp3", "/B.mp3"}};
    const QList<int> selectedAfter{1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(child(w, "imgUp"), Qt::LeftButton);
        QCOMPARE(rowTexts(w), afterUp[i]);
        QCOMPARE(w.mergeList().files(), afterUp[i]);
        QCOMPARE(lv->selectionModel()->selectedRows().value(0).row(), selectedAfter[i]);
    }
    // Down from row 0 moves /C.mp3 back to row 1.
    QTest::mouseClick(child(w, "imgDown"), Qt::LeftButton);
    QCOMPARE(rowTexts(w), (QStringList{"/A.mp3", "/C.mp3", "/B.mp3"}));
    // Remove Selected through the popup's command word: row 2 of 3.
    child<QLineEdit>(w, "txtAction")->setText("RemoveSelected");
    QCOMPARE(child<QLineEdit>(w, "txtAction")->text(), QString());
    QCOMPARE(w.mergeList().files(), (QStringList{"/A.mp3", "/B.mp3"}));
    QCOMPARE(rowTexts(w), w.mergeList().files());
    lv->selectionModel()->clearSelection();
    // With nothing selected the same command removes no row.
    child<QLineEdit>(w, "txtAction")->setText("RemoveSelected"); // nothing selected
    QCOMPARE(w.mergeList().rowCount(), 2);
    // The remove popup holds Remove Selected first; its second action empties the list.
    auto* menu = child<QMenu>(w, "menuRemove");
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[0]->text(), QString("Remove Selected"));
    menu->actions()[1]->trigger();
    QCOMPARE(w.mergeList().rowCount(), 0);
    QVERIFY(child(w, "picText")->isVisible());
}

void WindowTest::optionsDialogStoresTheBeep() {
    t::TestInstall install;
    frmMain w;
    w.show();
    QCOMPARE(w.beepAfterMerge(), 0);
    // Queues a zero-delay timer that runs inside the modal dialog's own event loop, which the
    // toolbar click opens and blocks in. It checks the dialog's title and that its box starts at
    // YES, picks the given index and presses the given button. The timer must be queued before the
    // click, or it would run only after the dialog had closed.
    const auto answerDialog = [](int choice, const char* button) {
        QTimer::singleShot(0, [=] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Setting"));
            auto* combo = dialog->findChild<QComboBox*>("cmbSR");
            QCOMPARE(combo->currentText(), QString("YES"));
            combo->setCurrentIndex(choice);
            QTest::mouseClick(dialog->findChild<QWidget*>(button), Qt::LeftButton);
        });
    };
    answerDialog(1, "cmdCancel");
    // Cancel leaves the value at 0 and writes no options file.
    QTest::mouseClick(child(w, "imgToolbar2"), Qt::LeftButton);
    QCOMPARE(w.beepAfterMerge(), 0);
    QVERIFY(!QFile::exists(install.path("options_fusilo.ini")));
    answerDialog(1, "cmdOK");
    // OK with index 1 stores 1 both in the window and in the file, as "1\r\n". A window built
    // afterwards reads the same value back.
    QTest::mouseClick(child(w, "imgToolbar2"), Qt::LeftButton);
    QCOMPARE(w.beepAfterMerge(), 1);
    QFile f(install.path("options_fusilo.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("1\r\n"));
    frmMain next;
    QCOMPARE(next.beepAfterMerge(), 1);
}

void WindowTest::straySoxIsEndedOrGivenUpOn() {
    t::TestInstall install;
    t::MessageRecorder messages;
    // Uses the run object directly on an empty list, without any window.
    MergeList list;
    MergeRun run(list);
    StraySox stray;
    // Waits up to 5 s for the stray sox to appear in the process list before asking the clean-up
    // to end it.
    QVERIFY(t::waitUntil([] { return sonvera::IsProcessRunning("sox"); }, 5000));
    // With no time to try, the clean-up gives up at once and says so.
    QVERIFY(!run.clearStrayTools(0));
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY(messages.messages[0].text.contains("could not be stopped"));
    // With its default time limit the same call ends the stray sox, which the QProcess then sees
    // finish.
    QVERIFY(run.clearStrayTools());
    QVERIFY(!sonvera::IsProcessRunning("sox"));
    QVERIFY(stray.process.state() == QProcess::NotRunning || stray.process.waitForFinished(5000));
}

void WindowTest::mergesMixedInputsIntoOneMp3() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QString in = install.makeDir("in put");
    const QStringList files{in + "/a wav.wav", in + "/b.mp3", in + "/c.ogg", in + "/d.e.flac"};
    QVERIFY(t::makeTone(files[0], 2.0, 44100, 1));
    QVERIFY(t::makeTone(files[1], 2.5, 44100, 2, {}, 550));
    QVERIFY(t::makeTone(files[2], 2.0, 22050, 2, {}, 660));
    QVERIFY(t::makeTone(files[3], 3.0, 48000, 2, {}, 770));
    // The expected length is the sum of durations read back by probing, so it does not depend on
    // how makeTone rounds.
    double sum = 0;
    for (const QString& f : files) {
        sum += t::probe(f).duration;
    }
    frmMain w;
    w.show();
    // setCurrentText on these boxes selects the item with that text.
    child<QComboBox>(w, "cmbBR")->setCurrentText("192");
    child<QComboBox>(w, "cmbR")->setCurrentText("44100");
    child<QComboBox>(w, "cmbChannel")->setCurrentText("Stereo");
    const QString out = install.path("merged out");
    child<QLineEdit>(w, "txtPath")->setText(out);
    QVERIFY(t::dropFiles(child<QTreeView>(w, "LV")->viewport(), files));
    QStringList labels;
    // Collects every progress label in order, to check later which steps were reported.
    connect(&w.engine(), &MergeRun::progressChanged,
            [&](double, const QString& l) { labels << l; });
    // Made after the files were dropped but before the click. The run must end this sox before its
    // first command, or the merge would report a problem.
    StraySox stray; // left from an earlier run: ended before the first command
    QVERIFY(t::waitUntil([] { return sonvera::IsProcessRunning("sox"); }, 5000));

    QVERIFY(runMerge(w));
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join('|')));
    // The label names the file written, since a folder opens only where a file manager exists.
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("Done: d_Merged.mp3"));
    const QString result = out + "/d_Merged.mp3";
    const t::Probe p = t::probe(result);
    QVERIFY(p.ok);
    QCOMPARE(p.codec, QString("mp3"));
    QCOMPARE(p.sampleRate, 44100);
    QCOMPARE(p.channels, 2);
    // Bit rate must be within 4000 of 192000 and duration within 0.1 s of the summed inputs.
    QVERIFY2(qAbs(p.bitRate - 192000) < 4000, qPrintable(QString::number(p.bitRate)));
    QVERIFY2(qAbs(p.duration - sum) < 0.1,
             qPrintable(QString("%1 vs %2").arg(p.duration).arg(sum)));
    // The run leaves no temporary files behind in the scratch folder.
    QVERIFY(QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files).isEmpty());
    // The output folder is opened once through the desktop, and one beep is asked for.
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(out)});
    QCOMPARE(desktop.beeps, 1);
    // After a success the list is emptied and the controls are usable again.
    QCOMPARE(w.mergeList().rowCount(), 0);
    QVERIFY(child(w, "picText")->isVisible());
    QVERIFY(child(w, "Command3")->isEnabled());
    QVERIFY(child(w, "imgToolbar0")->isEnabled());
    // With four files, processing the first leaves three to prepare, hence "Preparing Files Left -
    // 3".
    QVERIFY(labels.contains("Processing the File - 1"));
    QVERIFY(labels.contains("Preparing Files Left - 3"));
    // True when some label has the given prefix and ends in a percent sign, so the exact
    // percentages do not matter.
    const auto seen = [&](const QString& prefix) {
        return std::any_of(labels.begin(), labels.end(), [&](const QString& l) {
            return l.startsWith(prefix) && l.endsWith('%');
        });
    };
    QVERIFY(seen("Processing the File - 4 - "));
    QVERIFY(seen("Merging - "));
}

void WindowTest::oneFileGivesItsOwnMp3() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QString song = install.path("solo.ogg");
    QVERIFY(t::makeTone(song, 2.0, 44100, 2));
    frmMain w;
    w.show();
    child<QComboBox>(w, "cmbBR")->setCurrentText("64");
    child<QComboBox>(w, "cmbR")->setCurrentText("22050");
    child<QComboBox>(w, "cmbChannel")->setCurrentText("Mono");
    child<QLineEdit>(w, "txtPath")->setText(install.path("out"));
    // A drop on the hint label adds files just as a drop on the list does.
    QVERIFY(t::dropFiles(child(w, "lblText"), {song}));
    QVERIFY(runMerge(w));
    QVERIFY(messages.messages.isEmpty());
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("Done: solo_Merged.mp3"));
    const t::Probe p = t::probe(install.path("out/solo_Merged.mp3"));
    QCOMPARE(p.codec, QString("mp3"));
    QCOMPARE(p.sampleRate, 22050);
    QCOMPARE(p.channels, 1);
    QVERIFY(qAbs(p.duration - 2.0) < 0.1);
    QVERIFY(QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files).isEmpty());
}

void WindowTest::unreadableFileIsReported() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QString good = install.path("good.wav");
    const QString bad = install.path("broken.mp3");
    const QString last = install.path("last.flac");
    QVERIFY(t::makeTone(good, 2.0));
    QVERIFY(t::makeTone(last, 2.0));
    QFile junk(bad);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 copies of one byte under an .mp3 name give a file that sox cannot open.
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();
    frmMain w;
    w.show();
    child<QLineEdit>(w, "txtPath")->setText(install.path("out"));
    QVERIFY(t::dropFiles(child<QTreeView>(w, "LV")->viewport(), {good, bad, last}));
    QStringList labels;
    connect(&w.engine(), &MergeRun::progressChanged,
            [&](double, const QString& l) { labels << l; });
    QVERIFY(runMerge(w));
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("Failed."));
    // Only the reading step and the failure are reported; no conversion step was started, not even
    // for the good first file.
    QCOMPARE(labels, (QStringList{"Reading the Files", "Failed."})); // no step was started
    QCOMPARE(messages.messages.size(), 1);
    const QString text = messages.messages[0].text;
    // Named before any work: the good first file was never converted.
    QVERIFY2(text.contains("cannot be read, so nothing was merged:\n" + bad) &&
                 text.contains("can't open input file"),
             qPrintable(text));
    QCOMPARE(messages.messages[0].icon, sonvera::MessageIcon::Critical);
    QVERIFY(QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files).isEmpty());
    // Nothing is written to the output folder, nothing is opened and no beep is asked for.
    QVERIFY(QDir(install.path("out")).entryList(QDir::Files).isEmpty());
    QVERIFY(desktop.opened.isEmpty());
    QCOMPARE(desktop.beeps, 0);
    // The list is whole again for the user to mend, and the window is usable.
    QCOMPARE(w.mergeList().files(), (QStringList{good, bad, last}));
    QVERIFY(child(w, "Command3")->isEnabled());
}

void WindowTest::leavingDuringAMergeDoesNotWaitForTheTool() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    // sox waits on this input until someone writes to it.
    const QString waiting = install.path("waiting.wav");
    // A named pipe under a .wav name: sox reading it waits until a writer appears.
    QCOMPARE(t::run("mkfifo", {waiting}), 0);
    const QString next = install.path("next.wav");
    QVERIFY(t::makeTone(next, 1.0));
    // Lets the waiting sox go (end of input, it fails and ends); true when one was waiting.
    const auto release = [&] {
        // Opening a pipe for writing with O_NONBLOCK fails when no reader has it open, so fd >= 0
        // shows a sox was waiting. Closing the write end at once gives that reader end of input.
        const int fd = ::open(QFile::encodeName(waiting).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
        return fd >= 0;
    };
    frmMain w;
    w.show();
    child<QLineEdit>(w, "txtPath")->setText(install.path("out"));
    QVERIFY(t::dropFiles(child<QTreeView>(w, "LV")->viewport(), {waiting, next}));

    // The merge blocks inside the click's timer tick, so the user's exit is played from a
    // timer that fires while sox runs. Should the run wait for sox, a later timer lets sox go.
    bool released = false;
    // Polls every 50 ms. Once sox is running it stops polling, clicks imgExit and arms a release
    // 15 s later.
    QTimer exitWhenRunning;
    connect(&exitWhenRunning, &QTimer::timeout, [&] {
        if (sonvera::IsProcessRunning("sox")) {
            exitWhenRunning.stop();
            QTest::mouseClick(child(w, "imgExit"), Qt::LeftButton);
            QTimer::singleShot(15000, [&] { released = release(); });
        }
    });
    exitWhenRunning.start(50);
    QTest::mouseClick(child(w, "Command3"), Qt::LeftButton);
    // Waits up to 60 s for the run to stop and the window to close.
    QVERIFY(t::waitUntil([&] { return !w.isMerging() && !w.isVisible(); }, 60000));
    QVERIFY2(!released, "the run waited for the tool to end");
    // The first release of the pipe happens only here, so sox was still waiting when the window
    // had already gone.
    QVERIFY(release()); // sox was left running on its own
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(desktop.opened.isEmpty());
    QCOMPARE(desktop.beeps, 0);
    QVERIFY(QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files).isEmpty());
    // Leaving through imgExit during a run still writes the settings file.
    QVERIFY(QFile::exists(install.path("setup_fusilo.ini"))); // the exit command saved
    // After the release sox gets end of input and ends on its own within 10 s.
    QVERIFY(t::waitUntil([] { return !sonvera::IsProcessRunning("sox"); }, 10000));
}

void WindowTest::secondStartEndsAtOnce() {
    // Holds the single-instance lock under the same name the program uses, so a second start sees
    // one already running.
    sonvera::SingleInstance first("fusilo");
    QVERIFY(first.acquire());
    QElapsedTimer clock;
    // Runs the built program with no arguments and a 20000 ms limit; it must return 0 within that
    // time.
    const int rc = t::run(t::distDir() + "/fusilo", {}, nullptr, 20000);
    QCOMPARE(rc, 0);
}

// Every button is reached with Tab and named for screen readers.
void WindowTest::keyboardUse() {
    t::TestInstall install;
    // Turns on keyboard access before the window is built; keyboardProblems lists every control
    // that breaks the rule, so an empty string means none did.
    sonvera::useKeyboardAccess();
    frmMain w;
    w.show();
    QCOMPARE(t::keyboardProblems(&w).join(", "), QString());
}

void WindowTest::outputChooserOpensAtTheCurrentChoice() {
    t::TestInstall install;
    frmMain w;
    w.show();
    // The folder is not created, yet the chooser must still start from the text in the box.
    child<QLineEdit>(w, "txtPath")->setText(install.path("out"));
    t::DialogAnswers dialogs;
    dialogs.answers << std::nullopt;
    QTest::mouseClick(child(w, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests[0].startFolder, install.path("out"));
}

// The user's own sox, running all along, is neither ended by the clean-up of strays nor
// waited for by the merge.
void WindowTest::foreignSoxIsNeitherWaitedForNorEnded() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QStringList files{install.path("a.wav"), install.path("b.wav")};
    QVERIFY(t::makeTone(files[0], 1.0));
    QVERIFY(t::makeTone(files[1], 1.0));
    // A sox started outside the program and reported as running before the window exists.
    t::ForeignSox foreign;
    QVERIFY(foreign.running());
    frmMain w;
    w.show();
    child<QLineEdit>(w, "txtPath")->setText(install.path("out"));
    QVERIFY(t::dropFiles(child<QTreeView>(w, "LV")->viewport(), files));
    // The merge must finish normally, with no message about strays, and leave the foreign sox
    // running. release then lets it end.
    QVERIFY(runMerge(w));
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("Done: b_Merged.mp3"));
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join('|')));
    QVERIFY(foreign.running());
    QVERIFY(foreign.release());
}

void WindowTest::listTakesSeveralFilesDeleteKeyAndDroppedFolders() {
    t::TestInstall install;
    frmMain w;
    w.show();
    t::DialogAnswers answers;
    // Several files picked at once in the Add dialog, in the order given.
    answers.answers << std::optional<QString>("/m/one.mp3\n/m/two.flac\n/m/three.ogg");
    QTest::mouseClick(child(w, "imgToolbar0"), Qt::LeftButton);
    QCOMPARE(answers.requests.size(), 1);
    QCOMPARE(answers.requests[0].kind, sonvera::FileDialogRequest::Kind::OpenMany);
    // The filter shows each pattern once.
    QCOMPARE(sonvera::qtNameFilters(answers.requests[0].filter).value(0),
             QString("MP3 Audio (*.mp3)"));
    QCOMPARE(rowTexts(w), (QStringList{"/m/one.mp3", "/m/two.flac", "/m/three.ogg"}));

    // The Delete key removes every selected row.
    auto* lv = child<QTreeView>(w, "LV");
    auto* selection = lv->selectionModel();
    // Rows 0 and 2 are selected without row 1, so one Delete press must remove rows that are not
    // next to each other.
    selection->select(w.mergeList().index(0, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(w.mergeList().index(2, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(lv, Qt::Key_Delete);
    QCOMPARE(rowTexts(w), QStringList{"/m/two.flac"});
    QCOMPARE(w.mergeList().files(), QStringList{"/m/two.flac"});

    // A dropped folder adds its accepted files in name order, then those of its subfolders.
    const QString dropped = install.makeDir("dropped/sub");
    // Expected order: A.wav, b.mp3, c.OGG, then sub/0.flac. notes.txt is skipped.
    for (const char* name : {"dropped/b.mp3", "dropped/A.wav", "dropped/notes.txt", "dropped/c.OGG",
                             "dropped/sub/0.flac"}) {
        QFile(install.path(name)).open(QIODevice::WriteOnly);
    }
    QVERIFY(t::dropFiles(lv->viewport(), {install.path("dropped")}));
    QCOMPARE(rowTexts(w), (QStringList{"/m/two.flac", install.path("dropped/A.wav"),
                                       install.path("dropped/b.mp3"), install.path("dropped/c.OGG"),
                                       install.path("dropped/sub/0.flac")}));

    // Browse opens at the folder the output box shows.
    child<QLineEdit>(w, "txtPath")->setText(install.path("chosen before"));
    answers.answers << std::nullopt;
    QTest::mouseClick(child(w, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(answers.requests.size(), 2);
    QCOMPARE(answers.requests[1].kind, sonvera::FileDialogRequest::Kind::Folder);
    QCOMPARE(answers.requests[1].startFolder, install.path("chosen before"));
}

// Merges `files` in the real window with the given settings into `out`; true when it ended.
bool mergeInWindow(frmMain& w, const QStringList& files, const QString& out,
                   const QString& bitRate = "128", const QString& rate = "44100") {
    // Channels are always Stereo. The drop is tried first and the merge only if it was accepted,
    // so false means either a refused drop or a run that did not end within two minutes.
    w.show();
    child<QComboBox>(w, "cmbBR")->setCurrentText(bitRate);
    child<QComboBox>(w, "cmbR")->setCurrentText(rate);
    child<QComboBox>(w, "cmbChannel")->setCurrentText("Stereo");
    child<QLineEdit>(w, "txtPath")->setText(out);
    return t::dropFiles(child<QTreeView>(w, "LV")->viewport(), files) && runMerge(w);
}

// sox's RMS level (dB) of `path` from `start` for `length` seconds above 1.5 kHz.
double noiseAbove1500(const QString& path, double start, double length) {
    QString output;
    // trim keeps the stretch from start for length seconds, "sinc 1500" keeps only frequencies
    // above 1500 Hz, and stats reports levels. The captured output is where the regular expression
    // looks.
    t::run("sox",
           {path, "-n", "trim", QString::number(start), QString::number(length), "sinc", "1500",
            "stats"},
           &output);
    // Takes the first number after "RMS lev dB".
    const QRegularExpression rms("RMS lev dB\\s+(-?[0-9.]+|-inf)");
    const QString level = rms.match(output).captured(1);
    return level == "-inf" ? -200 : (level.isEmpty() ? 0 : level.toDouble());
}

void WindowTest::eightBitFirstFileDoesNotLowerTheRest() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QStringList files{install.path("coarse.wav"), install.path("clean.wav")};
    // The extra arguments make the first file 8-bit unsigned PCM.
    QVERIFY(t::makeTone(files[0], 1.0, 44100, 2, {"-c:a", "pcm_u8"}));
    QVERIFY(t::makeTone(files[1], 2.0, 44100, 2));
    frmMain w;
    // Merged at 320 kbit/s, the highest bit rate used in these tests.
    QVERIFY(mergeInWindow(w, files, install.path("out"), "320"));
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join('|')));
    // The clean tone keeps its quiet: an 8-bit part would put its noise near -50 dB.
    const QString result = install.path("out/clean_Merged.mp3");
    // The result holds 1 s of the coarse file and then 2 s of the clean one. The window from 1.5 s
    // to 2.8 s lies wholly in the clean part, and 0.2 to 0.8 s wholly in the coarse part.
    const double clean = noiseAbove1500(result, 1.5, 1.3);
    QVERIFY2(clean < -65, qPrintable(QString::number(clean)));
    QVERIFY(noiseAbove1500(result, 0.2, 0.6) > -60); // the 8-bit file keeps its own noise
}

void WindowTest::mp3InputsJoinWithoutGaps() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    // MP3s made by lame from tones of known sample counts: the header records the delay and
    // padding lame added.
    const QList<int> counts{33333, 50000, 70001};
    QStringList files;
    for (int i = 0; i < counts.size(); ++i) {
        const QString wav = install.path(QString("tone%1.wav").arg(i));
        const QString mp3 = install.path(QString("tone%1.mp3").arg(i));
        // sox writes the exact sample count as a 440 Hz sine at half scale; lame then encodes each
        // tone at 192 kbit/s.
        QCOMPARE(t::run("sox", {"-r", "44100", "-c", "2", "-n", "-b", "16", wav, "synth",
                                QString("%1s").arg(counts[i]), "sine", "440", "vol", "0.5"}),
                 0);
        QCOMPARE(t::run("lame", {"--quiet", "-b", "192", wav, mp3}), 0);
        files << mp3;
    }
    frmMain w;
    QVERIFY(mergeInWindow(w, files, install.path("out"), "192"));
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join('|')));
    // Decoded as 16-bit at 44100 Hz with one channel, so two bytes make one frame.
    const QByteArray pcm = t::decodePcm16(install.path("out/tone2_Merged.mp3"), 44100, 1);
    const qsizetype frames = pcm.size() / 2;
    const int sum = counts[0] + counts[1] + counts[2];
    QVERIFY2(qAbs(frames - sum) <= 441, qPrintable(QString("%1 vs %2").arg(frames).arg(sum)));
    // No silence anywhere inside: the longest quiet stretch is far below a millisecond.
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    int quiet = 0;
    int longest = 0;
    // Skips 2000 frames at each end, where fades and edges may be quiet, and tracks the longest
    // run of samples below 300.
    for (qsizetype i = 2000; i < frames - 2000; ++i) {
        quiet = qAbs(samples[i]) < 300 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    // A half-scale 440 Hz sine changes by about 1000 per sample near zero, so a crossing leaves
    // only about one sample below 300. A run of 20 samples is about 0.45 ms, and any inserted gap
    // would be far longer.
    QVERIFY2(longest < 20, qPrintable(QString::number(longest)));
}

void WindowTest::settingsBeyondMp3AreToldOnceAndOldResultsKept() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QString song = install.path("song.flac");
    QVERIFY(t::makeTone(song, 1.0));
    const QString out = install.makeDir("out");
    // A file already named like the merge result, whose content must survive.
    QFile older(out + "/song_Merged.mp3");
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("the user's own file");
    older.close();
    {
        // No MP3 has 12050 Hz: refused before anything runs, the list kept.
        frmMain w;
        // 12050 Hz is refused with one message before any work. The list and the folder stay as
        // they were, and the start command stays usable.
        QVERIFY(mergeInWindow(w, {song}, out, "128", "12050"));
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(messages.messages[0].text.contains("12050 Hz"));
        QCOMPARE(w.mergeList().files(), QStringList{song});
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"song_Merged.mp3"});
        QVERIFY(child(w, "Command3")->isEnabled());
    }
    messages.messages.clear();
    frmMain w;
    // 8000 Hz with 320 kbit/s is accepted. The single message reports the bit rate that is really
    // written, 64 kbit/s, and the probe checks it.
    QVERIFY(mergeInWindow(w, {song}, out, "320", "8000"));
    // One message says what will be written; the file is what it said.
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.messages[0].text.contains("MP3 at 8000 Hz, 64 kbit/s"),
             qPrintable(messages.messages[0].text));
    // The existing name gets " (2)" added before the extension instead of being overwritten.
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("Done: song_Merged (2).mp3"));
    const t::Probe p = t::probe(out + "/song_Merged (2).mp3");
    QCOMPARE(p.sampleRate, 8000);
    QVERIFY2(qAbs(p.bitRate - 64000) < 2000, qPrintable(QString::number(p.bitRate)));
    QFile kept(out + "/song_Merged.mp3");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own file"));
    // The settings lists keep their entries (stored settings use their indexes).
    QCOMPARE(child<QComboBox>(w, "cmbR")->count(), 8);
    QCOMPARE(child<QComboBox>(w, "cmbR")->itemText(6), QString("12050"));
}

void WindowTest::saveFailureNamesItsCause() {
    t::TestInstall install;
    t::MessageRecorder messages;
    Desktop desktop;
    const QString song = install.path("song.wav");
    QVERIFY(t::makeTone(song, 1.0));
    // The output folder cannot be made: a plain file stands where it would be.
    QVERIFY(QFile(install.path("blocker")).open(QIODevice::WriteOnly));
    frmMain w;
    QVERIFY(mergeInWindow(w, {song}, install.path("blocker/out")));
    QCOMPARE(child<QLabel>(w, "lblPB")->text(), QString("Failed."));
    QCOMPARE(messages.messages.size(), 1);
    const QString text = messages.messages[0].text;
    // The message names the full path of the planned output and ends with the system's reason
    // text.
    QVERIFY2(text.contains(install.path("blocker/out/song_Merged.mp3")) &&
                 text.endsWith("Not a directory"),
             qPrintable(text));
    // The list is kept after the failure and the scratch folder is left empty.
    QCOMPARE(w.mergeList().files(), QStringList{song});
    QVERIFY(QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files).isEmpty());
}

// The first column (from the left) in `row` of `image` whose colour differs clearly from the
// row's own background at its left end: where the row's text begins.
int textStart(const QImage& image, const QRect& row) {
    // Takes the background from one pixel inside the left edge at the row's middle height. A
    // selected row is measured against its own highlight, so both rows are compared alike.
    const QRgb background = image.pixel(row.left() + 1, row.center().y());
    // Scans columns from left to right, each between the border lines, and returns the first
    // column with a pixel whose grey level differs by more than 60. It returns -1 if none does.
    for (int x = row.left() + 1; x < row.right(); ++x) {
        for (int y = row.top() + 1; y < row.bottom(); ++y) {
            const QRgb c = image.pixel(x, y);
            if (qAbs(qGray(c) - qGray(background)) > 60) {
                return x;
            }
        }
    }
    return -1;
}

void WindowTest::looksHoldTogether() {
    t::TestInstall install;
    frmMain w;
    w.show();
    // Grabs are meaningful only once the window has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A long output folder shows its beginning.
    auto* path = child<QLineEdit>(w, "txtPath");
    path->setText("/home/user/Music/a rather long output folder/for merged files");
    // After setText the cursor is at 0, so a long path shows its start.
    QCOMPARE(path->cursorPosition(), 0);
    // "Browse" keeps a margin inside its button.
    auto* browse = child<QPushButton>(w, "cmdBrowse");
    // The text width plus 12 pixels must fit inside the button.
    QVERIFY(browse->fontMetrics().horizontalAdvance(browse->text()) + 12 <= browse->width());

    // A selected row's text starts where the other rows' text does.
    for (const char* f : {"/music/Alpha.mp3", "/music/Beta.flac"}) {
        w.mergeList().add(f);
    }
    auto* lv = child<QTreeView>(w, "LV");
    lv->selectionModel()->setCurrentIndex(
        w.mergeList().index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // One grab of the viewport holds both rows, one plain and one selected, so their text starts
    // can be compared.
    const QImage rows = lv->viewport()->grab().toImage();
    const int plain = textStart(rows, lv->visualRect(w.mergeList().index(0, 0)));
    const int selected = textStart(rows, lv->visualRect(w.mergeList().index(1, 0)));
    // A positive start shows that text was found in the plain row.
    QVERIFY(plain > 0);
    QCOMPARE(selected, plain);

    // The move arrows lose their hover look when the mouse leaves them.
    for (const char* name : {"imgUp", "imgDown"}) {
        auto* arrow = child<sonvera::HoverImage>(w, name);
        hover(arrow);
        QVERIFY(arrow->isShowing());
        // A Leave event alone must end the hover look, with no mouse move elsewhere.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(arrow, &leave);
        QVERIFY(!arrow->isShowing());
    }

    // The toolbar looks clearly different while it cannot be used.
    const QRect button = child(w, "imgToolbar0")->geometry();
    const QImage enabled = w.grab(button).toImage();
    w.engine().setBusy(true);
    const QImage disabled = w.grab(button).toImage();
    w.engine().setBusy(false);
    // Its brightest parts (glyph and caption) lose much of their light.
    const auto brightest = [](const QImage& image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                most = std::max(most, qGray(image.pixel(x, y)));
            }
        }
        return most;
    };
    QVERIFY2(brightest(disabled) + 60 < brightest(enabled),
             qPrintable(QString("%1 %2").arg(brightest(disabled)).arg(brightest(enabled))));
    QCOMPARE(w.grab(button).toImage(), enabled);
}

// QTEST_MAIN builds the application object and runs the slots. The included .moc file is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
