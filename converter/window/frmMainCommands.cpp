// The main window's commands: adding and removing jobs, the output folder, the options
// dialog, the links, the output choices and the exit sequence.
#include "frmMain.h"

#include "Dialogs.h"
#include "DropTargets.h"
#include "FileArguments.h"
#include "FileSearch.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "Messages.h"
#include "PathHelpers.h"
#include "ProcessList.h"
#include "Reminder.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "frmOptions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

namespace sonvera::morphix {

namespace {

const QString hintCaption = QStringLiteral("Drag & Drop Files Here");

// Deletes a scratch file, letting window events run between tries, for at most `ms`: a file
// that stays in use must not hold up the exit.
void deleteWithin(const QString& path, int ms) {
    QDeadlineTimer deadline(ms);
    while (QFile::exists(path) && !QFile::remove(path) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

void setIndex(QComboBox* box, int index) {
    if (index >= 0 && index < box->count()) {
        box->setCurrentIndex(index);
    }
}

} // namespace

void frmMain::addPaths(const QStringList& paths) {
    m_jobs.addAll(paths);
}

void frmMain::queueDropped(const QStringList& paths) {
    addPaths(paths);
    if (!m_jobs.isEmpty()) {
        QCoreApplication::processEvents();
        picText->hide();
    }
}

void frmMain::queueNamed(const QStringList& named) {
    queueDropped(filesOfArguments(named));
}

void frmMain::updateHint() {
    picText->setVisible(m_jobs.isEmpty());
}

void frmMain::addFile() {
    m_dialogs->FileName.clear();
    m_dialogs->Title = QStringLiteral("Open Files");
    if (!m_lastFolder.isEmpty()) {
        m_dialogs->Path = m_lastFolder;
    }
    m_dialogs->Filter = QStringLiteral(
        "All Media Formats(*.*)|*.*|FLAC Files(*.flac)|*.flac|MPEG4 Files(*.mp4)|*.mp4|"
        "AVI Files(*.avi)|*.avi|MPG Files(*.mpg)|*.mpg|WMV Files(*.wmv)|*.wmv|"
        "Flash Video(*.flv)|*.flv|QuickTime Format(*.mov)|*.mov|DVD VOB(*.vob)|*.vob|"
        "Real Video(*.rm)|*.rm|3GP Video(*.3gp)|*.3gp|MP3 Audio(*.mp3)|*.mp3|"
        "WAVE Files(*.wav)|*.wav|WMA Audio(*.wma)|*.wma");
    if (!m_dialogs->ShowOpen()) {
        return;
    }
    const QString picked = m_dialogs->FileName;
    if (!picked.isEmpty()) {
        m_lastFolder = ParsePath(picked);
        // The next pick starts in the folder of this one.
        QDir::setCurrent(m_lastFolder);
        addPaths({picked});
    }
    updateHint();
}

void frmMain::AddFolder() {
    // The chooser opens where the last pick was made.
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Please select a folder:"), m_lastFolder);
    picText->show();
    lblText->setText(QStringLiteral("Searching Files..."));
    lblText->show();
    QCoreApplication::processEvents();
    if (!folder.isEmpty()) {
        QStringList lstAddFolder;
        SearchFolder(folder, lstAddFolder);
        // Only regular files (or links to them) can be converted: a FIFO, a device or a
        // socket would keep the tools waiting for ever, a broken link names nothing.
        lstAddFolder.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
        addPaths(lstAddFolder);
    }
    // The hint shows its normal caption again whether the search ran or was cancelled.
    lblText->setText(hintCaption);
    updateHint();
}

void frmMain::removeSelected() {
    if (m_jobs.isEmpty()) {
        return;
    }
    const QModelIndexList selected = LV->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        m_jobs.removeAt(selected.first().row());
    }
    if (m_jobs.isEmpty()) {
        picText->show();
    }
}

void frmMain::removeAll() {
    m_jobs.clear();
    QCoreApplication::processEvents();
    picText->show();
    lblText->setText(hintCaption);
    lblText->show();
}

void frmMain::showOptions() {
    frmOptions dialog(m_options, this);
    dialog.exec();
}

void frmMain::help() {
    shellOpen(QUrl(website() + QStringLiteral("/tutorial.html")));
    imgHelp->empty();
}

void frmMain::about() {
    showMessage(QStringLiteral("Sonvera Audio Software, 2024\nAll rights reserved.\n") + website(),
                MessageIcon::Information, MessageButtons::Ok);
}

void frmMain::feedback() {
    shellOpen(QUrl(QStringLiteral("mailto:") + supportAddress() +
                   QStringLiteral("?subject=Feedback/Bug Report")));
}

void frmMain::openWebsite() {
    shellOpen(QUrl(website()));
}

void frmMain::chooseOutputFolder() {
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Please select a folder:"), txtPath->text());
    txtPath->setText(folder.isEmpty() ? defaultOutputFolder() : folder);
}

void frmMain::applySettings(const MainSettings& s) {
    setIndex(cmbBR, s.bitRateIndex);
    setIndex(cmbR, s.sampleRateIndex);
    setIndex(cmbChannel, s.channelIndex);
    setIndex(cmbOF, s.formatIndex);
    txtPath->setText(s.outputFolder.isEmpty() ? defaultOutputFolder() : s.outputFolder);
}

MainSettings frmMain::currentSettings() const {
    MainSettings s;
    s.bitRateIndex = cmbBR->currentIndex();
    s.sampleRateIndex = cmbR->currentIndex();
    s.channelIndex = cmbChannel->currentIndex();
    s.outputFolder = txtPath->text();
    s.formatIndex = cmbOF->currentIndex();
    return s;
}

OutputSettings frmMain::outputSettings() const {
    OutputSettings s;
    s.formatIndex = cmbOF->currentIndex();
    s.bitRate = cmbBR->currentText();
    s.sampleRate = cmbR->currentText();
    s.channelIndex = cmbChannel->currentIndex();
    s.outputFolder = txtPath->text();
    return s;
}

void frmMain::exitCommand() {
    writeMainSettings(currentSettings());
    close();
}

void frmMain::cleanUpAtExit() {
    // Closing in the middle of a run: no further file starts, and every tool that runs now
    // is ended so the exit does not wait for it.
    if (m_run->isRunning()) {
        m_run->abort();
        EndOwnChildProcesses();
    }
    deleteWithin(scratchWav(), 2000);
    deleteWithin(scratchPath(QStringLiteral("tmp/tmpfile1.mp3")), 2000);
}

} // namespace sonvera::morphix
