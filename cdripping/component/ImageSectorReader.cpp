/*
 * Fills one 2352-byte sector by walking the sheet's pieces that overlap it, copying each stretch
 * that comes from a file into place and leaving silence as the zeros written first. Files are
 * opened on first use and kept open, by path, for the reader's lifetime. Pieces marked big-endian
 * are swapped byte pair by byte pair into little-endian samples.
 */
#include "ImageSectorReader.h"

#include "SheetWords.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sonvera::cd {

using sheet::kSector;

struct ImageSectorReader::Files {
    QHash<QString, std::shared_ptr<QFile>> open;
};

ImageSectorReader::ImageSectorReader(const ImageSheet& sheet)
    : m_sheet(sheet), m_files(std::make_unique<Files>()) {}

ImageSectorReader::~ImageSectorReader() = default;

bool ImageSectorReader::readSector(int sector, char* out) {
    const qint64 from = qint64(sector) * kSector;
    const qint64 to = from + kSector;
    // Zeroing first means silence pieces need no copy of their own.
    std::memset(out, 0, kSector);
    qint64 covered = 0;
    const QList<ImagePiece>& pieces = m_sheet.pieces();
    // The first piece that ends after `from`.
    auto it =
        std::upper_bound(pieces.begin(), pieces.end(), from,
                         [](qint64 v, const ImagePiece& p) { return v < p.discByte + p.bytes; });
    // The binary search needs the pieces sorted by discByte and not overlapping. For example,
    // sector 2 spans bytes 4704 to 7056, so a piece at byte 0 of 5000 bytes gives bytes 4704 to
    // 5000, written at offset 0 of out.
    for (; it != pieces.end() && it->discByte < to; ++it) {
        const ImagePiece& p = *it;
        // A data piece anywhere inside the sector refuses the whole sector, even when audio also
        // overlaps it.
        if (p.data) {
            m_error = QStringLiteral("Sector %1 belongs to a data track, not audio.").arg(sector);
            return false;
        }
        const qint64 a = std::max(from, p.discByte);
        const qint64 b = std::min(to, p.discByte + p.bytes);
        if (b <= a) {
            continue;
        }
        covered += b - a;
        if (p.file.isEmpty()) {
            continue; // silence
        }
        // operator[] inserts an empty pointer the first time a path is seen. After a failed open
        // it is reset, so a later call tries to open the file again.
        std::shared_ptr<QFile>& f = m_files->open[p.file];
        if (!f) {
            f = std::make_shared<QFile>(p.file);
            if (!f->open(QIODevice::ReadOnly)) {
                m_error =
                    QStringLiteral("%1: %2").arg(QFileInfo(p.file).fileName(), f->errorString());
                f.reset();
                return false;
            }
        }
        char* dest = out + (a - from);
        if (!f->seek(p.fileOffset + (a - p.discByte)) || f->read(dest, b - a) != b - a) {
            m_error = QStringLiteral("%1 ends before sector %2 of the disc.")
                          .arg(QFileInfo(p.file).fileName())
                          .arg(sector);
            return false;
        }
        // Swaps each pair of bytes in place. An odd final byte would stay as it is.
        if (p.bigEndian) {
            for (qint64 i = 0; i + 1 < b - a; i += 2) {
                std::swap(dest[i], dest[i + 1]);
            }
        }
    }
    // covered counts every byte a piece supplied, silence included. A shortfall means part of the
    // sector lies past the last piece.
    if (covered < kSector) {
        m_error = QStringLiteral("Sector %1 lies beyond the end of the image's data.").arg(sector);
        return false;
    }
    return true;
}

} // namespace sonvera::cd
