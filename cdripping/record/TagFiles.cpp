/*
 * Appends a track's tags to a finished WAV or APE file in place. Each function builds the tag
 * bytes first and returns true without touching the file when they are empty. It then opens the
 * file read-write, checks its magic and writes at the end. Every failure goes through fail, which
 * puts the file name before the cause.
 */
#include "TagFiles.h"

#include "TagBlocks.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace sonvera::cd {
namespace {

// Fills error only when one was passed; returning false lets callers return its result directly.
bool fail(QString* error, const QString& path, const QString& cause) {
    if (error) {
        *error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), cause);
    }
    return false;
}

} // namespace

bool appendWavInfo(const QString& path, const TrackTags& tags, QString* error) {
    const QByteArray list = wavInfoList(tags);
    if (list.isEmpty()) {
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return fail(error, path, file.errorString());
    }
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") {
        return fail(error, path, QStringLiteral("not a WAV file"));
    }
    qint64 end = file.size();
    QByteArray tail;
    if (end % 2) {
        tail += '\0'; // chunks start at even offsets
    }
    tail += list;
    char size[4];
    // The RIFF size is the file length less the 8-byte RIFF header: a 1001-byte file with one pad
    // byte and a 40-byte list gives 1001 + 41 - 8 = 1034.
    qToLittleEndian(quint32(end + tail.size() - 8), size);
    if (!file.seek(end) || file.write(tail) != tail.size() || !file.seek(4) ||
        file.write(size, 4) != 4 || !file.flush()) {
        const QString cause = file.errorString();
        // Cuts the file back to its old length; the cause is taken before that so the write's
        // error is the one reported.
        file.resize(end);
        return fail(error, path, cause);
    }
    return true;
}

bool appendApeTag(const QString& path, const TrackTags& tags, QString* error) {
    const QByteArray tag = apeV2Tag(tags);
    if (tag.isEmpty()) {
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return fail(error, path, file.errorString());
    }
    if (file.read(4) != "MAC ") {
        return fail(error, path, QStringLiteral("not an APE file"));
    }
    qint64 end = file.size();
    // A tag already there ends the file with its 32-byte footer; it is replaced.
    if (end >= 64 && file.seek(end - 32)) {
        const QByteArray footer = file.read(32);
        if (footer.startsWith("APETAGEX")) {
            const quint32 size = qFromLittleEndian<quint32>(footer.constData() + 12);
            const quint32 flags = qFromLittleEndian<quint32>(footer.constData() + 20);
            // Flag bit 31 marks a 32-byte header before the items, which size does not count: size
            // 100 with the bit set takes 132 bytes off the end.
            const qint64 whole = qint64(size) + ((flags & 0x80000000u) ? 32 : 0);
            if (whole <= end - 4) {
                end -= whole;
            }
        }
    }
    if (!file.resize(end) || !file.seek(end) || file.write(tag) != tag.size() || !file.flush()) {
        return fail(error, path, file.errorString());
    }
    return true;
}

} // namespace sonvera::cd
