/*
 * Reads a RIFF WAVE file's header and maps its sample data into memory instead of reading it.
 * parseWaveLayout walks the chunks to fill a WaveLayout: the format fields, where the data begins,
 * the size the data chunk claims and how much of it the file really holds. OpenWaveFile opens and
 * parses a file, maps the available bytes and only then swaps the result in for the previous
 * sound. The frame readers turn a frame index into a byte offset and return silence for any byte
 * outside the mapped range.
 */
#include "WaveSound.h"

#include "ProgressReaders.h"

#include <QtEndian>

namespace trimora {

namespace {

struct ChunkHeader {
    QByteArray id;
    qint64 size = 0;
    qint64 bodyOffset = 0;
};

// A chunk header is 8 bytes: a 4-byte id and a 32-bit little-endian body size; false when the seek
// fails or fewer than 8 bytes remain.
bool readChunkHeader(QFile& file, qint64 at, ChunkHeader& chunk) {
    if (!file.seek(at)) {
        return false;
    }
    const QByteArray head = file.read(8);
    if (head.size() < 8) {
        return false;
    }
    chunk.id = head.left(4);
    chunk.size = qFromLittleEndian<quint32>(head.constData() + 4);
    chunk.bodyOffset = at + 8;
    return true;
}

// Finds the first chunk named `id` between `from` and `end`; chunks of odd size carry a pad
// byte after their body.
bool findChunk(QFile& file, qint64 from, qint64 end, const char* id, ChunkHeader& found) {
    qint64 at = from;
    // A header that no longer fits before `end`, or a size that jumps past it, ends the search
    // with nothing found.
    while (at + 8 <= end) {
        ChunkHeader chunk;
        if (!readChunkHeader(file, at, chunk)) {
            return false;
        }
        if (chunk.id == id) {
            found = chunk;
            return true;
        }
        at = chunk.bodyOffset + chunk.size + (chunk.size & 1);
    }
    return false;
}

} // namespace

QString parseWaveLayout(QFile& file, WaveLayout& layout) {
    layout = WaveLayout{};
    const qint64 fileSize = file.size();
    ChunkHeader riff;
    if (!readChunkHeader(file, 0, riff) || riff.id != "RIFF" || file.read(4) != "WAVE") {
        return QStringLiteral("Not a wave file");
    }
    // The chunk walk never goes past the RIFF chunk's declared extent or the file's end, whichever
    // is smaller.
    const qint64 end = qMin(fileSize, riff.bodyOffset + riff.size);
    // The first chunk follows the 4-byte "WAVE" form type.
    const qint64 first = riff.bodyOffset + 4;

    ChunkHeader fmt;
    if (!findChunk(file, first, end, "fmt ", fmt)) {
        return QStringLiteral("Couldn't get format chunk");
    }
    file.seek(fmt.bodyOffset);
    // At most 18 bytes are read; 16 are the least a format needs, and extraSize is read only when
    // all 18 are there.
    const QByteArray f = file.read(qMin<qint64>(fmt.size, 18));
    if (f.size() < 16) {
        return QStringLiteral("Error reading format");
    }
    WaveFormat& w = layout.format;
    w.formatTag = qFromLittleEndian<quint16>(f.constData());
    w.channels = qFromLittleEndian<quint16>(f.constData() + 2);
    w.samplesPerSec = qFromLittleEndian<quint32>(f.constData() + 4);
    w.avgBytesPerSec = qFromLittleEndian<quint32>(f.constData() + 8);
    w.blockAlign = qFromLittleEndian<quint16>(f.constData() + 12);
    w.bitsPerSample = qFromLittleEndian<quint16>(f.constData() + 14);
    w.extraSize = f.size() >= 18 ? qFromLittleEndian<quint16>(f.constData() + 16) : 0;
    // A blockAlign of 0 is derived from channels and depth: 2 channels of 16 bits give 2 × 2 = 4
    // bytes per frame.
    if (w.blockAlign == 0) {
        // A frame size the file does not give is derived from the channels and the depth.
        w.blockAlign = static_cast<quint16>(w.channels * ((w.bitsPerSample + 7) / 8));
    }
    // Rejecting 0 here means every later division by blockAlign and every frame offset has a
    // nonzero frame size.
    if (w.channels == 0 || w.blockAlign == 0) {
        return QStringLiteral("Error reading format");
    }

    ChunkHeader data;
    if (!findChunk(file, first, end, "data", data)) {
        return QStringLiteral("Couldn't get data chunk");
    }
    layout.dataOffset = data.bodyOffset;
    layout.declaredBytes = data.size;
    // Data at 44, declared 1000000 bytes, file of 500044 bytes: 500000 available; a file ending
    // before the data gives 0.
    layout.availableBytes = qBound<qint64>(0, fileSize - data.bodyOffset, data.size);
    return {};
}

WaveSound::WaveSound() = default;
WaveSound::~WaveSound() {
    release();
}

void WaveSound::release() {
    m_loaded = false;
    // The pointer is cleared before the file is reset, since resetting the file ends the mapping.
    m_data = nullptr;
    m_file.reset(); // closing the file also unmaps it
    m_layout = WaveLayout{};
    m_sampleFrames = 0;
}

QString WaveSound::OpenWaveFile(const QString& path) {
    // From here a failed open leaves waveLoaded() false, even though the previous file stays held
    // until a later release.
    m_loaded = false;
    if (path.isEmpty()) {
        release();
        return {};
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        return QStringLiteral("Error opening input file, rc = %1").arg(int(file->error()));
    }
    WaveLayout layout;
    const QString problem = parseWaveLayout(*file, layout);
    if (!problem.isEmpty()) {
        return problem;
    }
    const uchar* data = nullptr;
    // With no data bytes nothing is mapped; m_data stays null and every read fails the bounds
    // check and gives silence.
    if (layout.availableBytes > 0) {
        data = file->map(layout.dataOffset, layout.availableBytes);
        if (!data) {
            return QStringLiteral("Error opening input file, rc = %1").arg(int(file->error()));
        }
    }
    // The previous sound is let go only after the new one parsed and mapped.
    release();
    m_file = std::move(file);
    m_data = data;
    m_layout = layout;
    // Frames count the declared size, not what the file holds: 1000002 bytes at 4 per frame is
    // 250000.5, rounded to the even 250000.
    m_sampleFrames =
        sonvera::roundHalfEven(double(layout.declaredBytes) / layout.format.blockAlign);
    m_loaded = true;
    return {};
}

qint64 WaveSound::frameOffset(qint64 i) const {
    return i * m_layout.format.blockAlign;
}

double WaveSound::read16(qint64 offset) const {
    // A negative frame index also gives a negative offset and so silence.
    if (offset < 0 || offset + 2 > m_layout.availableBytes) {
        return 0.0;
    }
    // Signed 16-bit over 32768: from −1 up to 32767/32768.
    return qFromLittleEndian<qint16>(m_data + offset) / 32768.0;
}

double WaveSound::read8(qint64 offset) const {
    if (offset < 0 || offset + 1 > m_layout.availableBytes) {
        return 0.0;
    }
    // 8-bit samples are unsigned and centred on 128: byte 0 reads −1, 255 reads 127/128.
    return (int(m_data[offset]) - 128) / 128.0;
}

std::pair<double, double> WaveSound::ReadStereo16(qint64 i) const {
    const qint64 at = frameOffset(i);
    // In a 16-bit stereo frame the right sample follows the left at 2 bytes; in an 8-bit one at 1
    // byte.
    return {read16(at), read16(at + 2)};
}

std::pair<double, double> WaveSound::ReadStereo8(qint64 i) const {
    const qint64 at = frameOffset(i);
    return {read8(at), read8(at + 1)};
}

double WaveSound::ReadMono16(qint64 i) const {
    return read16(frameOffset(i));
}
double WaveSound::ReadMono8(qint64 i) const {
    return read8(frameOffset(i));
}

} // namespace trimora
