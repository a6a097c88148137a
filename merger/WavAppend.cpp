/*
 * Joins two WAV files in place when both parse to the same fmt body and each ends in its data
 * chunk. readLayout walks the RIFF chunks of each file. The part's data bytes are then copied to
 * the end of the target in pieces, and the RIFF and data sizes in the target's header are
 * rewritten. A mismatch returns NeedsTool before anything is written. A failure once copying has
 * begun truncates the target and writes its old sizes back.
 */
#include "WavAppend.h"

#include <QFile>
#include <QtEndian>
#include <optional>

namespace fusilo {

namespace {

constexpr qint64 kPieceBytes = 4 * 1024 * 1024;
// The largest value a 32-bit size field of a RIFF header can hold.
constexpr qint64 kMaxChunkSize = 0xffffffffLL;

// Where a WAV file keeps its samples, as far as appending needs to know.
struct WavLayout {
    QByteArray format; // the whole "fmt " chunk body
    qint64 dataOffset = 0;
    qint64 dataSize = 0;
    int blockAlign = 0;
};

quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

// The layout of a WAV file whose last chunk is its data chunk and whose sizes agree with the
// file's length; none for anything else (other containers, trailing chunks, a padded data
// chunk, compressed sound).
std::optional<WavLayout> readLayout(QFile& file) {
    const qint64 length = file.size();
    char header[12];
    if (!file.seek(0) || file.read(header, 12) != 12 || qstrncmp(header, "RIFF", 4) != 0 ||
        qstrncmp(header + 8, "WAVE", 4) != 0 || le32(header + 4) + 8LL != length) {
        return std::nullopt;
    }
    WavLayout layout;
    qint64 at = 12;
    while (at + 8 <= length) {
        char chunk[8];
        if (!file.seek(at) || file.read(chunk, 8) != 8) {
            return std::nullopt;
        }
        const qint64 size = le32(chunk + 4);
        const QByteArray id(chunk, 4);
        if (id == "fmt ") {
            // The body is at least 16 bytes so the format tag (offset 0) and block align (offset
            // 12) can be read, and at most 1024 so the read stays small.
            if (size < 16 || size > 1024) {
                return std::nullopt;
            }
            layout.format = file.read(size);
            if (layout.format.size() != size) {
                return std::nullopt;
            }
        } else if (id == "data") {
            // The data chunk must end exactly at the file's end, so bytes written there extend it
            // directly.
            if (layout.format.isEmpty() || at + 8 + size != length) {
                return std::nullopt;
            }
            layout.dataOffset = at + 8;
            layout.dataSize = size;
            break;
        }
        // Chunks are word-aligned: an odd size is followed by one pad byte, e.g. a chunk of size
        // 27 takes 8 + 27 + 1 = 36 bytes.
        at += 8 + size + (size & 1);
    }
    // The walk ran off the end without meeting a data chunk.
    if (layout.dataOffset == 0) {
        return std::nullopt;
    }
    const quint16 tag = qFromLittleEndian<quint16>(layout.format.constData());
    layout.blockAlign = qFromLittleEndian<quint16>(layout.format.constData() + 12);
    const bool uncompressed = tag == 1 || tag == 3 || tag == 0xfffe;
    if (!uncompressed || layout.blockAlign <= 0 || layout.dataSize % layout.blockAlign != 0 ||
        (layout.dataSize & 1) != 0) {
        return std::nullopt;
    }
    return layout;
}

bool writeSize(QFile& file, qint64 at, qint64 value) {
    // Only the low 32 bits are written; appendWav checks beforehand that both new sizes fit.
    const quint32 size = qToLittleEndian(static_cast<quint32>(value));
    return file.seek(at) && file.write(reinterpret_cast<const char*>(&size), 4) == 4;
}

bool writeSizes(QFile& file, const WavLayout& layout, qint64 dataSize) {
    // Because data ends the file, the RIFF size at offset 4 is dataOffset + dataSize - 8, and the
    // data size sits in the 4 bytes just before dataOffset.
    return writeSize(file, 4, layout.dataOffset + dataSize - 8) &&
           writeSize(file, layout.dataOffset - 4, dataSize);
}

} // namespace

AppendOutcome appendWav(const QString& result, const QString& part,
                        const AppendProgress& progress) {
    QFile target(result);
    QFile source(part);
    if (!target.open(QIODevice::ReadWrite) || !source.open(QIODevice::ReadOnly)) {
        return AppendOutcome::NeedsTool;
    }
    const auto into = readLayout(target);
    const auto from = readLayout(source);
    // Comparing the whole fmt bodies byte for byte demands the same format, rate, channel count
    // and block align.
    if (!into || !from || into->format != from->format) {
        return AppendOutcome::NeedsTool;
    }
    const qint64 joined = into->dataSize + from->dataSize;
    // Example: with dataOffset 44, the RIFF limit allows joined up to 0xffffffff - 36, so it is
    // the stricter of the two checks.
    if (joined > kMaxChunkSize || into->dataOffset + joined - 8 > kMaxChunkSize) {
        return AppendOutcome::NeedsTool; // beyond what a WAV header can say
    }

    const qint64 originalLength = target.size();
    // The header sizes are written back too, because a flush failure can come after writeSizes
    // already changed them.
    auto undo = [&] {
        target.resize(originalLength);
        writeSizes(target, *into, into->dataSize);
        return AppendOutcome::Failed;
    };
    // readLayout proved the target's end is its data chunk's end, so the copy starts there.
    if (!target.seek(originalLength) || !source.seek(from->dataOffset)) {
        return undo();
    }
    qint64 copied = 0;
    QByteArray piece;
    while (copied < from->dataSize) {
        piece = source.read(std::min(kPieceBytes, from->dataSize - copied));
        if (piece.isEmpty() || target.write(piece) != piece.size()) {
            return undo();
        }
        copied += piece.size();
        if (progress && !progress(double(copied) / double(from->dataSize))) {
            return undo();
        }
    }
    if (!writeSizes(target, *into, joined) || !target.flush()) {
        return undo();
    }
    return AppendOutcome::Appended;
}

} // namespace fusilo
