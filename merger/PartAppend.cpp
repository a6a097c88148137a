/*
 * Appends a part file's bytes to the end of a result file in fixed-size pieces, after checking
 * that both files exist and that each length is a whole number of frames. The target is opened
 * read-write and positioned at its old end, and progress is reported after each piece. A failed
 * seek, read, write or flush, or a false from progress, truncates the target back to its original
 * length before reporting.
 */
#include "PartAppend.h"

#include <QFile>

namespace fusilo {

namespace {
// Each read takes at most 4 MiB, so memory use stays bounded however long the part is.
constexpr qint64 kPieceBytes = 4 * 1024 * 1024;
}

AppendReport appendPart(const QString& result, const QString& part, int frameBytes,
                        const AppendProgress& progress) {
    QFile target(result);
    QFile source(part);
    if (frameBytes <= 0 || !target.exists() || !source.exists()) {
        return {AppendOutcome::Refused, {}};
    }
    const qint64 originalLength = target.size();
    const qint64 partLength = source.size();
    // Example: with 4-byte frames, a 1002-byte part is refused and nothing is opened or written.
    if (originalLength % frameBytes != 0 || partLength % frameBytes != 0) {
        return {AppendOutcome::Refused, {}};
    }
    if (!target.open(QIODevice::ReadWrite)) {
        return {AppendOutcome::Failed, target.errorString()};
    }
    if (!source.open(QIODevice::ReadOnly)) {
        return {AppendOutcome::Failed, source.errorString()};
    }
    QString cause;
    auto undo = [&] {
        target.resize(originalLength);
        return AppendReport{AppendOutcome::Failed, cause};
    };
    if (!target.seek(originalLength)) {
        cause = target.errorString();
        return undo();
    }
    qint64 copied = 0;
    QByteArray piece;
    while (copied < partLength) {
        piece = source.read(std::min(kPieceBytes, partLength - copied));
        // An empty read before partLength bytes arrived means the part could not be read or got
        // shorter.
        if (piece.isEmpty()) {
            cause = source.errorString();
            return undo();
        }
        if (target.write(piece) != piece.size()) {
            cause = target.errorString();
            return undo();
        }
        copied += piece.size();
        if (progress && !progress(double(copied) / double(partLength))) {
            return undo();
        }
    }
    if (!target.flush()) {
        cause = target.errorString();
        return undo();
    }
    return {AppendOutcome::Appended, {}};
}

} // namespace fusilo
