// The drive list and the track list of the main window.
#include "MainWindow.h"

#include "DiscText.h"
#include "Messages.h"
#include "RipNaming.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace sonvera::discora {

void MainWindow::sayImageProblems() {
    QStringList fresh;
    for (const QString& problem : m_drive->imageProblems()) {
        if (!m_saidImageProblems.contains(problem)) {
            fresh << problem;
        }
    }
    if (fresh.isEmpty()) {
        return;
    }
    // Noted before the message: the cycle keeps running while it is shown.
    m_saidImageProblems += fresh;
    showMessage(fresh.join(u'\n'), MessageIcon::Warning);
}

bool MainWindow::fillDrives() {
    sayImageProblems();
    {
        const QSignalBlocker block(cboDevices);
        cboDevices->clear();
        for (int k = 0; k < m_drive->DriveCount(); ++k) {
            cboDevices->addItem(m_drive->DriveLetter(k) + QStringLiteral(": ") +
                                m_drive->DriveName(k));
        }
        if (cboDevices->count() == 0) {
            return false;
        }
    }
    // The image the user opened last is the current drive; else the first entry.
    int entry = 0;
    for (int k = m_drive->DriveCount() - 1; k >= 0 && !m_wantedImage.isEmpty(); --k) {
        if (QDir::cleanPath(m_drive->DrivePath(k)) == m_wantedImage) {
            entry = k;
            break;
        }
    }
    {
        const QSignalBlocker block(cboDevices);
        cboDevices->setCurrentIndex(entry);
    }
    selectDrive(entry, false);
    return true;
}

void MainWindow::chooseDrive(int entry) {
    m_wantedImage.clear();
    selectDrive(entry, true);
}

void MainWindow::selectDrive(int entry, bool byUser) {
    lvwTracks->clear();
    if (!m_drive || !m_drive->SelectDrive(entry)) {
        const QString which = cboDevices->itemText(entry);
        if (byUser || which != m_failedSelection) {
            // Noted before the message: the cycle keeps running while it is shown.
            m_failedSelection = which;
            showMessage(QStringLiteral("Could not select the drive."), MessageIcon::Warning,
                        MessageButtons::Ok, QStringLiteral("Error"));
        }
        return;
    }
    m_failedSelection.clear();
    listTracks();
}

void MainWindow::listTracks() {
    const cd::TrackList tracks = m_drive->DiscTracks();
    const QString refusals = m_drive->lastError();
    const int n = tracks.EntryCount();
    const cd::DiscText text = n > 0 ? cd::readDiscText(m_drive->discHandle()) : cd::DiscText();
    if (n > 0) {
        picDoor->hide();
    }
    for (int i = 1; i <= n - 1; ++i) {
        const cd::TrackInfo entry = tracks.Entry(i);
        const cd::TrackInfo next = tracks.Entry(i + 1);
        auto* row = new QTreeWidgetItem(lvwTracks);
        QString name = QStringLiteral("Track ") +
                       QStringLiteral("%1").arg(entry.TrackNumber(), 2, 10, QLatin1Char('0'));
        // The title the disc's CD-TEXT gives, beside the row's own text.
        const QString title = text.track(entry.TrackNumber()).title;
        if (!title.isEmpty()) {
            name += QStringLiteral("  ") + title;
        }
        row->setText(0, name);
        row->setText(1, formatFrames(next.StartSector() - entry.StartSector()));
        if (entry.IsRefused()) {
            // Listed so the numbering stays whole, but never ticked: its sectors are missing.
            row->setText(2, QStringLiteral("Missing"));
            row->setToolTip(0, refusals);
            row->setToolTip(2, refusals);
        } else {
            row->setText(2, entry.IsAudio() ? QStringLiteral("Audio") : QStringLiteral("Daten"));
        }
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, entry.IsAudio() ? Qt::Checked : Qt::Unchecked);
    }
}

void MainWindow::setAllTicks(bool ticked) {
    for (int i = 0; i < lvwTracks->topLevelItemCount(); ++i) {
        lvwTracks->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace sonvera::discora
