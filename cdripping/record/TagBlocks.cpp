/*
 * Serializes a track's tags into the byte blocks of three tag formats. Each builder lists its
 * fields in the same order (title, artist, album, number), skips empty ones, and wraps them in the
 * format's size-prefixed container. The little-endian and sync-safe helpers write the size fields.
 */
#include "TagBlocks.h"

#include <QtEndian>

namespace sonvera::cd {
namespace {

void appendLe32(QByteArray& out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

// ID3v2 sizes keep 7 bits per byte.
void appendSyncSafe(QByteArray& out, quint32 v) {
    // Each byte holds 7 bits, so values up to 2^28 - 1 fit. For example, 200 is written as 00 00
    // 01 48.
    out.append(char((v >> 21) & 0x7F));
    out.append(char((v >> 14) & 0x7F));
    out.append(char((v >> 7) & 0x7F));
    out.append(char(v & 0x7F));
}

struct Field {
    const char* id;
    QString value;
};

QByteArray apeHeader(quint32 tagSize, quint32 items, bool header) {
    QByteArray out("APETAGEX");
    appendLe32(out, 2000);
    appendLe32(out, tagSize);
    appendLe32(out, items);
    // Bit 31: the tag has a header; bit 29: this is the header.
    appendLe32(out, 0x80000000u | (header ? 0x20000000u : 0));
    // The last 8 bytes of an APEv2 header or footer are reserved and written as zeros.
    out.append(8, '\0');
    return out;
}

} // namespace

QByteArray wavInfoList(const TrackTags& tags) {
    if (tags.isEmpty()) {
        return {};
    }
    QByteArray body("INFO");
    const Field fields[] = {{"INAM", tags.title},
                            {"IART", tags.artist},
                            {"IPRD", tags.album},
                            {"ITRK", QString::number(tags.number)}};
    for (const Field& f : fields) {
        if (f.value.isEmpty()) {
            continue;
        }
        // INFO strings end with a NUL, and the subchunk size counts it.
        const QByteArray text = f.value.toUtf8() + '\0';
        body += f.id;
        appendLe32(body, quint32(text.size()));
        body += text;
        // RIFF chunks start at even offsets, so an odd-sized text gets a pad byte that its size
        // field does not count.
        if (text.size() % 2) {
            body += '\0';
        }
    }
    QByteArray list("LIST");
    // The LIST size counts the "INFO" type and all subchunks, but not the 8 bytes of the LIST id
    // and size.
    appendLe32(list, quint32(body.size()));
    return list + body;
}

QByteArray apeV2Tag(const TrackTags& tags) {
    if (tags.isEmpty()) {
        return {};
    }
    const Field fields[] = {{"Title", tags.title},
                            {"Artist", tags.artist},
                            {"Album", tags.album},
                            {"Track", tags.numberText()}};
    QByteArray items;
    quint32 count = 0;
    for (const Field& f : fields) {
        if (f.value.isEmpty()) {
            continue;
        }
        const QByteArray text = f.value.toUtf8();
        appendLe32(items, quint32(text.size()));
        appendLe32(items, 0); // UTF-8 text, read and write
        items += f.id;
        items += '\0';
        items += text;
        ++count;
    }
    // The size counts the items and the footer, not the header.
    const quint32 size = quint32(items.size()) + 32;
    return apeHeader(size, count, true) + items + apeHeader(size, count, false);
}

QByteArray id3v2Tag(const TrackTags& tags) {
    if (tags.isEmpty()) {
        return {};
    }
    const Field fields[] = {{"TIT2", tags.title},
                            {"TPE1", tags.artist},
                            {"TALB", tags.album},
                            {"TRCK", tags.numberText()}};
    QByteArray frames;
    for (const Field& f : fields) {
        if (f.value.isEmpty()) {
            continue;
        }
        // The frame size counts this encoding byte along with the text.
        QByteArray data(1, char(3)); // encoding 3: UTF-8
        data += f.value.toUtf8();
        frames += f.id;
        appendSyncSafe(frames, quint32(data.size()));
        frames.append(2, '\0'); // no frame flags
        frames += data;
    }
    QByteArray tag("ID3");
    tag += char(4); // version 2.4.0
    tag += char(0);
    tag += char(0); // no flags
    // The tag size counts only the frames, not the 10-byte header in front of them.
    appendSyncSafe(tag, quint32(frames.size()));
    return tag + frames;
}

} // namespace sonvera::cd
