#include "RipJob.h"

#include "Messages.h"
#include "NativeNames.h"
#include "RipNaming.h"
#include "TempOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera::discora {

namespace {
// A block takes well under a millisecond to read from an image; letting the window run after
// every one would cost more than the reading. Clicks, repaints and the current track's bar are
// still served a hundred times a second, and always at the start of a track.
constexpr qint64 kPumpIntervalMs = 10;
// The name our hidden files carry, and the bound on the entries looked at for them.
const QString kProgram = QStringLiteral("discora");
constexpr int kFolderScanLimit = 100000;

// The component's own reason for a failure, where it gave one.
QString orDefault(const QString& reason, const QString& fallback) {
    return reason.isEmpty() ? fallback : reason;
}
} // namespace

void RipJob::removeLeftoverParts(const QString& folder, const QString& extension) {
    const QRegularExpression pattern(QStringLiteral("^\\.Track [0-9]+(_[0-9]+)?\\.%1\\.part$")
                                         .arg(QRegularExpression::escape(extension)));
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int looked = 0;
    while (it.hasNext() && ++looked <= kFolderScanLimit) {
        it.next();
        const QString name = it.fileName();
        if (!name.startsWith(u'.') || !pattern.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = tools::nativeName(it.filePath());
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlink(path.constData());
        }
    }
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
    if (encoder) {
        removeLeftoverParts(outputFolder, encoder->FileExtension());
    }
    if (onTotal) {
        onTotal(0, maximum);
    }
    if (onStarted) {
        onStarted();
    }
    if (recorder && drive) {
        recorder->begin(*drive, driveLetter);
    }
    int finished = 0;
    for (int row = 1; row <= rowCount; ++row) {
        const QString fileName =
            !encoder ? QString()
            : recorder
                ? outputFileName(outputFolder, recorder->fileStem(row), encoder->FileExtension(),
                                 [this] { pump(); })
                : outputFileName(outputFolder, row, encoder->FileExtension(), [this] { pump(); });
        if (!isTicked || !isTicked(row)) {
            continue;
        }
        QString reason;
        const TrackEnd end = ripTrack(row, fileName, &reason);
        switch (end) {
        case TrackEnd::Finished:
            result.written.append(fileName);
            result.writtenRows.append(row);
            break;
        case TrackEnd::Failed:
            result.failures.append({row, reason});
            break;
        case TrackEnd::Cancelled:
            result.cancelledRow = row;
            break;
        }
        if (recorder) {
            recorder->trackEnded(row,
                                 end == TrackEnd::Finished ? cd::TrackOutcome::Ok
                                 : end == TrackEnd::Failed ? cd::TrackOutcome::Failed
                                                           : cd::TrackOutcome::Cancelled,
                                 reason, end == TrackEnd::Finished ? fileName : QString());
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
    if (recorder) {
        recorder->finish(outputFolder);
    }
    return result;
}

RipJob::TrackEnd RipJob::ripTrack(int row, const QString& fileName, QString* reason) {
    if (!encoder || !drive || !preparator) {
        *reason = QStringLiteral("no encoder or drive");
        return TrackEnd::Failed;
    }
    // Named, as some writers put a scratch file beside theirs and rename it into place.
    tools::TempOutput output(fileName, kProgram, true);
    QString error;
    bool ok = false;
    bool opened = false;
    bool cancelled = false;
    int blockSize = 0;
    if (recorder && recorder->testAndCopy) {
        recorder->testRead(
            row, trackSourcePath(driveLetter, row), [this] { return cancelFlag && *cancelFlag; },
            [this] {
                // The bar is moved after every block (a value it has costs nothing) so that
                // it is full when the test read ends; the window runs as during the copy.
                showCurrent();
                if (eventsDue()) {
                    pump();
                }
            });
    }
    if (recorder) {
        recorder->trackStarted(row);
        recorder->prepareEncoder(encoder, row);
    }
    if (drive->OpenTrack(trackSourcePath(driveLetter, row)) != 0) {
        *reason = orDefault(drive->lastError(), QStringLiteral("the track could not be opened"));
    } else if (!preparator->Init(drive, callback, false)) {
        *reason = QStringLiteral("the track could not be prepared for reading");
    } else if (!output.create(&error)) {
        *reason = QStringLiteral("the output file could not be created: ") + error;
    } else if (encoder->OpenOutput(output.namedPath(), 44100, 2, 16, blockSize) != 0 ||
               blockSize <= 0) {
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
            if (recorder) {
                recorder->pcmRead(buffer.constData(), bytesRead);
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
                cancelled = true;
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
    if (encoder->CloseOutput() != 0 && opened && ok && !cancelled) {
        *reason = orDefault(encoder->lastError(),
                            QStringLiteral("the output file could not be finished"));
        ok = false;
    }
    if (!ok || cancelled) {
        output.discard();
        return cancelled && ok ? TrackEnd::Cancelled : TrackEnd::Failed;
    }
    if (recorder && !recorder->tagFile(output.namedPath(), row, &error)) {
        output.discard();
        *reason = error;
        return TrackEnd::Failed;
    }
    bool existed = false;
    if (!output.commit(false, &existed, &error)) {
        *reason = QStringLiteral("the finished file could not be named %1: %2")
                      .arg(QFileInfo(fileName).fileName(), error);
        return TrackEnd::Failed;
    }
    return TrackEnd::Finished;
}

} // namespace sonvera::discora
