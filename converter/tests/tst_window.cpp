// The converter's main window and options dialog without a conversion: start-up and the
// settings file, the job list commands (dialog, folder, drops, removal), command words, the
// options dialog's checks and file, links, the output folder choice and the empty-queue start.
#include "CommandTable.h"
#include "FileArguments.h"
#include "FocusRing.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "Reminder.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace sonvera;
using namespace sonvera::morphix;
using namespace sonvera::test;

namespace {

// Gives an empty array when the file cannot be opened, so a comparison against expected contents
// fails instead of aborting.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file with one byte; the tests need only a regular file at that path.
// The result of open is not checked.
void touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// Runs `act` on the options dialog once it is up (it is modal: exec() returns when `act` closes
// it).
void whenOptionsOpen(std::function<void(QDialog*)> act) {
    // Polls every 20 ms because the caller next runs the command that blocks in the dialog's
    // exec(); the timer has no parent and removes itself with deleteLater once a dialog is seen.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // Only a QDialog counts; while no modal QDialog is up, the poll keeps going.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopping before act runs means act runs at most once per call, even if act itself
            // processes events.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

// The options file's last line when the count of conversions at once was left as it came
// up: one per core.
QByteArray coresLine() {
    // Built from a default Options, so the expected line follows whatever conversionsAtOnce gives
    // on the machine running the test.
    return QByteArray::number(conversionsAtOnce(Options{})) + "\r\n";
}

} // namespace

// init gives each test a fresh TestInstall and a shown frmMain, and cleanup tears them down in
// reverse; shell opens are caught into `opened` and never reach the desktop.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstall> install;
    // Tests that need a new window reset this first and then call startWindow.
    std::unique_ptr<frmMain> w;
    // URLs passed to the shell hook since init, in call order.
    QList<QUrl> opened;

    // Finds a control by object name anywhere under the window; a missing name stops the whole run
    // with qFatal instead of leaving a null pointer.
    template <typename T> T* child(const char* name) {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    // Each row becomes "column0|column1", e.g. "/m/1.mp3|MP3", so a whole list compares in one
    // QCOMPARE.
    QStringList rows() {
        QStringList r;
        for (int i = 0; i < w->jobs().rowCount(); ++i) {
            r << w->jobs().index(i, 0).data().toString() + "|" +
                     w->jobs().index(i, 1).data().toString();
        }
        return r;
    }
    void startWindow() {
        w = std::make_unique<frmMain>();
        w->show();
        // Waits up to 5000 ms for isKeyed before any test touches the controls.
        QVERIFY(waitUntil([&] { return w->isKeyed(); }, 5000));
    }

private slots:
    void init() {
        install = std::make_unique<TestInstall>();
        opened.clear();
        // The hook is set before the window starts, so opens made during start-up are recorded
        // too.
        setShellOpenHook([this](const QUrl& url) { opened << url; });
        startWindow();
    }
    void cleanup() {
        // The window goes first so that anything it does while being destroyed still finds the
        // hook and the install folder.
        w.reset();
        setShellOpenHook({});
        QDir::setCurrent(QDir::tempPath()); // the add-file dialog moves it into the install
        install.reset();
    }

    void startsWithDefaultsAndSavesOnExit() {
        QCOMPARE(child<QComboBox>("cmbBR")->currentText(), QString("128"));
        QCOMPARE(child<QComboBox>("cmbR")->currentText(), QString("44100"));
        QCOMPARE(child<QComboBox>("cmbChannel")->currentText(), QString("Stereo"));
        QCOMPARE(child<QComboBox>("cmbOF")->currentText(), QString("MP3"));
        QCOMPARE(child<QLineEdit>("txtPath")->text(), sonvera::musicOutputFolder());
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("0%"));
        QVERIFY(child<QWidget>("picText")->isVisible());
        QCOMPARE(child<QLabel>("lblText")->text(), QString("Drag & Drop Files Here"));
        QCOMPARE(w->size(), QSize(722, 484));

        // After the restart these indexes read back as "320", "Mono" and "AMR".
        child<QComboBox>("cmbBR")->setCurrentIndex(11);
        child<QComboBox>("cmbChannel")->setCurrentIndex(0);
        child<QComboBox>("cmbOF")->setCurrentIndex(7);
        // Answers are handed to file dialogs in order; here the folder chooser returns the new
        // folder.
        DialogAnswers dialogs;
        dialogs.answers << install->makeDir("picked");
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("txtPath")->text(), install->path("picked"));

        // imgToolbar4 is Exit: it hides the window and writes setup_morphix.ini into the install.
        QTest::mouseClick(child<HoverImage>("imgToolbar4"), Qt::LeftButton); // exit
        QVERIFY(!w->isVisible());
        // Five quoted, CRLF-ended lines: the bitrate index 11 comes first, the picked folder
        // fourth and the format index 7 last.
        QCOMPARE(readFile(install->path("setup_morphix.ini")),
                 QByteArray("\"11\"\r\n\"1\"\r\n\"0\"\r\n\"") + install->path("picked").toUtf8() +
                     "\"\r\n\"7\"\r\n");
        // A new window on the same install shows that the file is read back.
        startWindow();
        QCOMPARE(child<QComboBox>("cmbBR")->currentText(), QString("320"));
        QCOMPARE(child<QComboBox>("cmbChannel")->currentText(), QString("Mono"));
        QCOMPARE(child<QComboBox>("cmbOF")->currentText(), QString("AMR"));
        QCOMPARE(child<QLineEdit>("txtPath")->text(), install->path("picked"));

        // Cancelling the folder chooser goes back to the default folder.
        dialogs.answers << std::nullopt;
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("txtPath")->text(), sonvera::musicOutputFolder());
    }

    void convertWithEmptyListAsksForAFile() {
        MessageRecorder messages;
        // With nothing queued, Convert only warns: Add File stays enabled and Timer1 never starts.
        QTest::mouseClick(child<HoverImage>("imgConvert"), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{"Please add a file"});
        QCOMPARE(messages.messages.first().title, QString("Add"));
        QCOMPARE(messages.messages.first().icon, MessageIcon::Warning);
        QVERIFY(child<HoverImage>("imgToolbar0")->isEnabled());
        QVERIFY(!child<QTimer>("Timer1")->isActive());
    }

    void addFileByDialogRemembersTheFolder() {
        const QString music = install->makeDir("music");
        touch(music + "/a.mp3");
        touch(music + "/x.flac");
        DialogAnswers dialogs;
        // One answer per dialog: the first command picks a.mp3, the toolbar click is cancelled,
        // the repeated command picks x.flac.
        dialogs.answers << music + "/a.mp3" << std::nullopt << music + "/x.flac";
        // Setting the hidden command box's text runs the command; the box is empty again
        // afterwards, which lets the same word run a second time.
        w->txtAction()->setText("AddaFile");
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].title, QString("Open Files"));
        // The filter is written as "name(pattern)|pattern" pairs.
        QVERIFY(dialogs.requests[0].filter.startsWith("All Media Formats(*.*)|*.*|FLAC Files"));
        QVERIFY(dialogs.requests[0].filter.endsWith("|WMA Audio(*.wma)|*.wma"));
        // The drop picture hides as soon as the queue holds an entry.
        QVERIFY(!child<QWidget>("picText")->isVisible());
        QTest::mouseClick(child<HoverImage>("imgToolbar0"), Qt::LeftButton); // cancelled
        // The second dialog starts in the folder of the file picked by the first.
        QCOMPARE(QDir(dialogs.requests[1].startFolder), QDir(music));
        w->txtAction()->setText("AddaFile"); // the same command twice runs twice
        QCOMPARE(rows(), (QStringList{music + "/a.mp3|MP3", music + "/x.flac|FLAC"}));
        QCOMPARE(w->txtAction()->text(), QString());
    }

    void addFolderAndDropsAppendInOrder() {
        const QString tree = install->makeDir("tree");
        install->makeDir("tree/sub");
        touch(tree + "/one.wav");
        touch(tree + "/clip.rm");
        touch(tree + "/sub/two.mp3");
        // What is not a regular file is never queued by folder: a FIFO, a broken link.
        QCOMPARE(run("mkfifo", {tree + "/pipe.mp3"}), 0);
        // gone.mp3 is never made, so the link dangles.
        QVERIFY(QFile::link(tree + "/gone.mp3", tree + "/broken.mp3"));
        DialogAnswers dialogs;
        dialogs.answers << tree << std::nullopt;
        QTest::mouseClick(child<HoverImage>("imgToolbar6"), Qt::LeftButton);
        QCOMPARE(dialogs.requests[0].kind, FileDialogRequest::Kind::Folder);
        QCOMPARE(dialogs.requests[0].title, QString("Please select a folder:"));
        // Only one.wav, clip.rm and sub/two.mp3 are queued; the file under sub is third, and
        // contains() leaves the order of the two top-level files open.
        QCOMPARE(w->jobs().count(), 3);
        QCOMPARE(w->jobs().entry(2), tree + "/sub/two.mp3");
        QVERIFY(w->jobs().entries().contains(tree + "/clip.rm"));
        QVERIFY(!child<QWidget>("picText")->isVisible());
        // The command word opens the same folder chooser; its cancel answer adds nothing.
        w->txtAction()->setText("menuAddaFolder"); // cancelled: nothing added
        QCOMPARE(w->jobs().count(), 3);
        QCOMPARE(child<QLabel>("lblText")->text(), QString("Drag & Drop Files Here"));

        auto* view = child<QTreeView>("LV");
        // Unlike the folder command, a dropped folder stays one entry and is not expanded.
        QVERIFY(dropFiles(view->viewport(), {tree + "/sub", tree + "/one.wav", tree + "/clip.rm"}));
        QCOMPARE(w->jobs().entries().mid(3),
                 (QStringList{tree + "/sub", tree + "/one.wav", tree + "/clip.rm"}));
        // Row 5 is clip.rm; its type column reads ".RM", not "RM".
        QCOMPARE(w->jobs().index(5, 1).data().toString(), QString(".RM"));
        // The hidden drop zone takes drops the same way.
        QVERIFY(dropFiles(child<QWidget>("picDrag"), {tree + "/one.wav"}));
        // one.wav is queued a third time here: repeats are kept.
        QCOMPARE(w->jobs().count(), 7);
    }

    void removeSelectedAndRemoveAll() {
        w->jobs().addAll({"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"});
        auto* view = child<QTreeView>("LV");
        // With no current row the command leaves all three entries.
        w->txtAction()->setText("RemoveSelected"); // nothing selected: nothing removed
        QCOMPARE(w->jobs().count(), 3);
        // Row 1 is /m/2.mp3, the entry removed next.
        view->setCurrentIndex(w->jobs().index(1, 0));
        w->txtAction()->setText("RemoveSelected");
        QCOMPARE(rows(), (QStringList{"/m/1.mp3|MP3", "/m/3.mp3|MP3"}));
        // Emptying the queue brings the drop picture and its text back.
        w->removeAll();
        QCOMPARE(w->jobs().count(), 0);
        QVERIFY(child<QWidget>("picText")->isVisible());
        QCOMPARE(child<QLabel>("lblText")->text(), QString("Drag & Drop Files Here"));
    }

    void optionsDialogChecksAndSaves() {
        MessageRecorder messages;
        QString focused;
        // The callback is set up before the command because the command blocks in the modal dialog
        // until the callback clicks OK.
        whenOptionsOpen([&](QDialog* d) {
            // The cut fields stay disabled until chkMC is checked.
            QVERIFY(!d->findChild<QLineEdit*>("txtFromM")->isEnabled());
            QTest::mouseClick(d->findChild<QCheckBox*>("chkMC"), Qt::LeftButton);
            QVERIFY(d->findChild<QLineEdit*>("txtFromM")->isEnabled());
            d->findChild<QLineEdit*>("txtFromM")->setText("1");
            d->findChild<QLineEdit*>("txtFromS")->setText("30");
            d->findChild<QLineEdit*>("txtToM")->setText("60");
            d->findChild<QLineEdit*>("txtToS")->setText("30");
            // 60 minutes in the end time fails the minutes check: the dialog stays open and focus
            // moves to txtToM.
            QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QVERIFY(d->isVisible()); // refused: still open
            d->findChild<QLineEdit*>("txtToM")->setText("0");
            QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        w->txtAction()->setText("menuOption");
        QCOMPARE(messages.texts(), QStringList{"Minutes must less than 60"});
        QCOMPARE(messages.messages.first().title, QString("Min"));
        QCOMPARE(focused, QString("txtToM"));
        QCOMPARE(readFile(install->path("options_morphix.ini")),
                 QByteArray("0\r\n1\r\n90\r\n30\r\n") + coresLine());
        QCOMPARE(w->options().cutStart, 90);

        // Reopened: the stored window split up; Back changes nothing.
        QStringList shown;
        // Reopened, the stored 90 is split back into 0 h, 1 min, 30 s.
        whenOptionsOpen([&](QDialog* d) {
            for (const char* n :
                 {"txtFromH", "txtFromM", "txtFromS", "txtToH", "txtToM", "txtToS"}) {
                shown << d->findChild<QLineEdit*>(n)->text();
            }
            d->findChild<QComboBox*>("cmbSR")->setCurrentIndex(1);
            // Command2 is Back: the changed reminder choice is dropped and the file is left as it
            // was.
            QTest::mouseClick(d->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
        // imgToolbar2 is Options and opens the same dialog as the command word.
        QTest::mouseClick(child<HoverImage>("imgToolbar2"), Qt::LeftButton);
        QCOMPARE(shown, (QStringList{"0", "1", "30", "0", "0", "30"}));
        QCOMPARE(w->options().soundReminder, 0);
        QCOMPARE(readFile(install->path("options_morphix.ini")),
                 QByteArray("0\r\n1\r\n90\r\n30\r\n") + coresLine());
    }

    // A stored reminder choice that is not in the list leaves "ON" selected, so OK saves 0.
    void optionsDialogWithAnUnknownReminderChoice() {
        QFile file(install->path("options_morphix.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only four lines are written; the saved file still gets a fifth, the default count from
        // coresLine.
        file.write("5\r\n0\r\n0\r\n0\r\n");
        file.close();
        // The window is restarted so that it reads the file just written.
        w.reset();
        startWindow();
        QString shown;
        whenOptionsOpen([&](QDialog* d) {
            shown = d->findChild<QComboBox*>("cmbSR")->currentText();
            QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        w->txtAction()->setText("menuOption");
        QCOMPARE(shown, QString("ON"));
        QCOMPARE(readFile(install->path("options_morphix.ini")),
                 QByteArray("0\r\n0\r\n0\r\n0\r\n") + coresLine());
    }

    void linksAndAbout() {
        MessageRecorder messages;
        // menuHelp makes the first of three opens, the tutorial page.
        w->txtAction()->setText("menuHelp");
        // lblFeed opens a mailto URL with a feedback subject; lblWeb opens the website itself.
        QTest::mouseClick(child<QLabel>("lblFeed"), Qt::LeftButton);
        QTest::mouseClick(child<QLabel>("lblWeb"), Qt::LeftButton);
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0].toString(), frmMain::website() + "/tutorial.html");
        QCOMPARE(opened[1].scheme(), QString("mailto"));
        QCOMPARE(opened[1].query(QUrl::FullyDecoded), QString("subject=Feedback/Bug Report"));
        QCOMPARE(opened[2].toString(), frmMain::website());
        QVERIFY(child<QLabel>("lblWeb")->text().startsWith("Sonvera - "));
        // The command word "A" shows one message of three lines.
        w->txtAction()->setText("A");
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().text.count('\n'), 2);
    }

    void secondInstanceEndsAtOnce() {
        // The in-process window is destroyed, and the test then works with two runs of the built
        // program.
        w.reset();
        QProcess first;
        first.start(distDir() + "/morphix", {});
        QVERIFY(first.waitForStarted());
        // Gives the first copy time to start; if it had already ended, the Running check fails.
        QTest::qWait(1500);
        QCOMPARE(first.state(), QProcess::Running);
        // The second run must end by itself within 20 s with status 0 while the first keeps
        // running.
        QCOMPARE(run(distDir() + "/morphix", {}, nullptr, 20000), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    // Every button is reached with Tab and named; Return presses the focused one; Delete
    // removes the selected entry (not during a run); Escape closes the options dialog.
    void keyboardUse() {
        useKeyboardAccess();
        // An empty joined list means no keyboard problem was found.
        QCOMPARE(keyboardProblems(w.get()).join(", "), QString());
        auto* add = child<HoverImage>("imgToolbar0");
        // At most 100 Tabs; a focus chain that never reaches Add File fails the next comparison
        // instead of looping forever.
        for (int i = 0; i < 100 && QApplication::focusWidget() != add; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), add);
        DialogAnswers dialogs;
        dialogs.answers << std::nullopt;
        // Return on the focused button opens the add-file dialog, which is answered with cancel.
        QTest::keyClick(add, Qt::Key_Return);
        QCOMPARE(dialogs.requests.size(), 1);

        w->jobs().addAll({"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"});
        auto* view = child<QTreeView>("LV");
        view->setFocus();
        view->setCurrentIndex(w->jobs().index(1, 0));
        // Delete removes the current row, /m/2.mp3.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(w->jobs().entries(), (QStringList{"/m/1.mp3", "/m/3.mp3"}));

        bool shown = false;
        whenOptionsOpen([&](QDialog* d) {
            shown = true;
            // Escape closes the dialog without saving, so no options file is written.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->txtAction()->setText("menuOption"); // returns once the dialog is closed
        QVERIFY(shown);
        QVERIFY(!QFile::exists(install->path("options_morphix.ini")));
    }

    // The folder choosers open where the current choice is: the output folder's at the output
    // folder, the add-folder one where the last file was picked.
    void folderChoosersOpenAtTheCurrentChoice() {
        const QString picked = install->makeDir("picked");
        touch(picked + "/one.wav");
        DialogAnswers dialogs;
        // One answer each: the install folder for the output chooser, a file for the add-file
        // dialog, cancel for the add-folder chooser.
        dialogs.answers << install->folder() << picked + "/one.wav" << std::nullopt;
        const QString before = child<QLineEdit>("txtPath")->text();
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        QTest::mouseClick(child<HoverImage>("imgToolbar0"), Qt::LeftButton);
        QTest::mouseClick(child<HoverImage>("imgToolbar6"), Qt::LeftButton);
        QCOMPARE(dialogs.requests.size(), 3);
        // The output chooser starts at the folder shown before the click.
        QCOMPARE(dialogs.requests[0].startFolder, before);
        QCOMPARE(dialogs.requests[2].kind, FileDialogRequest::Kind::Folder);
        QCOMPARE(dialogs.requests[2].startFolder, picked + "/"); // ParsePath keeps the separator
    }

    // Files and folders named on the command line are queued in order; a folder stands for
    // the regular files under it.
    void namedFilesAndFoldersAreQueuedInOrder() {
        const QString tree = install->makeDir("named");
        install->makeDir("named/sub");
        touch(tree + "/one.wav");
        touch(tree + "/sub/two.mp3");
        QCOMPARE(run("mkfifo", {tree + "/pipe.mp3"}), 0);
        touch(install->path("first.flac"));
        // The file comes first, the folder stands for its regular files with one.wav before
        // sub/two.mp3, the FIFO is left out, and the missing path is kept as given.
        w->queueNamed({install->path("first.flac"), tree, install->path("missing.ogg")});
        QCOMPARE(w->jobs().entries(),
                 (QStringList{install->path("first.flac"), tree + "/one.wav", tree + "/sub/two.mp3",
                              install->path("missing.ogg")}));
        QVERIFY(!child<QWidget>("picText")->isVisible());
    }

    // A later start of the real program hands its files, made absolute against its own
    // working folder, to the running copy's window and ends with status 0.
    void secondStartHandsItsFilesToTheWindow() {
        const QString base = install->makeDir("tmpbase");
        setScratchRoot({});
        // The child gets the same folder as TMPDIR, so this process and the child start from one
        // temp base.
        setScratchTempBase(base);
        SingleInstance instance(QStringLiteral("morphix"));
        // This process holds the instance, so the started program finds a copy already running.
        QVERIFY(instance.acquire());
        // Handed-over names go through queueNamed, the same path as names from the command line.
        acceptHandOvers(instance, w.get(),
                        [this](const QStringList& named) { w->queueNamed(named); });
        touch(install->path("a.wav"));
        touch(install->path("-b.mp3"));
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", base);
        env.insert("HOME", install->makeDir("home"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(install->folder());
        // "--" ends the options, so "-b.mp3" counts as a file name; both names are relative to the
        // working folder set above.
        second.start(distDir() + "/morphix", {"a.wav", "--", "-b.mp3"});
        QVERIFY(second.waitForStarted());
        // Waits up to 20 s for the second copy to end.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(w->jobs().entries(),
                 (QStringList{install->path("a.wav"), install->path("-b.mp3")}));
        // Cleared so that later tests do not use this temp base.
        setScratchTempBase({});
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
