#include "RipJob.h"

#include "Messages.h"
#include "RipNaming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sonvera::discora {

namespace {
// A block takes well under a millisecond to read from an image; letting the window run after
// every one would cost more than the reading. Clicks, repaints and the current track's bar are
// still served a hundred times a second, and always at the start of a track.
constexpr qint64 kPumpIntervalMs = 10;

// The component's own reason for a failure, where it gave one.
QString orDefault(const QString& reason, const QString& fallback) {
    return reason.isEmpty() ? fallback : reason;
}
} // namespace

QString RipJob::partName(const QString& finalName) {
    const QFileInfo info(finalName);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

bool RipJob::eventsDue() const {
    return pumpEvents || !m_sincePump.isValid() || m_sincePump.elapsed() >= kPumpIntervalMs;
}

void RipJob::pump() const {
    if (pumpEvents) {
        pumpEvents();
    } else {
        QCoreApplication::processEvents();
    }
    m_sincePump.start();
}

void RipJob::showCurrent() const {
    if (onCurrent) {
        const cd::ReadProgress& progress = drive->TrackProgress();
        onCurrent(currentPercent(progress.CurrentPosition(), progress.TotalLength()));
    }
}

RipResult RipJob::run() {
    RipResult result;
    // The default folder lies in the user's Music folder, which a fresh account may not
    // have yet; its parents are made with it.
    QDir().mkpath(outputFolder);
    int maximum = 1;
    for (int row = 1; row <= rowCount; ++row) {
        if (isTicked && isTicked(row)) {
            ++maximum;
        }
    }
    if (maximum == 1) {
        if (onTotal) {
            onTotal(0, maximum);
        }
        showMessage(QStringLiteral("Please select at least 1 track."), MessageIcon::Warning);
        return result;
    }
    --maximum;
    result.started = true;
    if (onTotal) {
        onTotal(0, maximum);
    }
    if (onStarted) {
        onStarted();
    }
    int finished = 0;
    for (int row = 1; row <= rowCount; ++row) {
        const QString fileName =
            encoder
                ? outputFileName(outputFolder, row, encoder->FileExtension(), [this] { pump(); })
                : QString();
        if (!isTicked || !isTicked(row)) {
            continue;
        }
        QString reason;
        if (ripTrack(row, fileName, &reason)) {
            result.written.append(fileName);
        } else {
            result.failures.append({row, reason});
        }
        ++finished;
        if (onTotal) {
            onTotal(finished, maximum);
        }
        if (cancelFlag && *cancelFlag) {
            *cancelFlag = false;
            result.cancelled = true;
            break;
        }
    }
    // A Cancel pressed after the last ticked track (while later names were looked up)
    // belongs to this job and must not stop the next one.
    if (cancelFlag) {
        *cancelFlag = false;
    }
    return result;
}

bool RipJob::ripTrack(int row, const QString& fileName, QString* reason) {
    if (!encoder || !drive || !preparator) {
        *reason = QStringLiteral("no encoder or drive");
        return false;
    }
    const QString part = partName(fileName);
    bool ok = false;
    bool opened = false;
    int blockSize = 0;
    if (drive->OpenTrack(trackSourcePath(driveLetter, row)) != 0) {
        *reason = orDefault(drive->lastError(), QStringLiteral("the track could not be opened"));
    } else if (!preparator->Init(drive, callback, false)) {
        *reason = QStringLiteral("the track could not be prepared for reading");
    } else if (encoder->OpenOutput(part, 44100, 2, 16, blockSize) != 0 || blockSize <= 0) {
        *reason =
            orDefault(encoder->lastError(), QStringLiteral("the output file could not be created"));
    } else {
        opened = true;
        ok = true;
        QByteArray buffer(blockSize, '\0');
        bool firstBlock = true;
        for (;;) {
            int bytesRead = 0;
            if (!preparator->ReadBlock(buffer.data(), blockSize, bytesRead)) {
                *reason =
                    orDefault(drive->lastError(), QStringLiteral("the disc could not be read"));
                ok = false;
                break;
            }
            if (preparator->EndOfData()) {
                if (bytesRead > 0 && encoder->EncodeBlock(buffer.constData(), bytesRead) != 0) {
                    *reason = orDefault(encoder->lastError(), QStringLiteral("the encoder failed"));
                    ok = false;
                }
                showCurrent();
                break;
            }
            if (encoder->EncodeBlock(buffer.constData(), bytesRead) != 0) {
                *reason = orDefault(encoder->lastError(), QStringLiteral("the encoder failed"));
                ok = false;
                break;
            }
            if (cancelFlag && *cancelFlag) {
                break;
            }
            // The bar moves when the window gets to run: moving it after every block would
            // repaint it far more often than anyone can see, at a cost close to the reading.
            if (firstBlock || eventsDue()) {
                showCurrent();
                pump();
            }
            firstBlock = false;
        }
    }
    preparator->Finish();
    drive->CloseTrack();
    if (encoder->CloseOutput() != 0 && opened && ok) {
        *reason = orDefault(encoder->lastError(),
                            QStringLiteral("the output file could not be finished"));
        ok = false;
    }
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    if (!QFile::rename(part, fileName)) {
        *reason = QStringLiteral("the finished file could not be named ") +
                  QFileInfo(fileName).fileName();
        return false;
    }
    return true;
}

} // namespace sonvera::discora
