#include "ApeWriter.h"

#include "ApeFrameEncoder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

namespace sonvera {

namespace {

constexpr quint16 kFileVersion = 3990;
constexpr quint32 kDescriptorBytes = 52;
constexpr quint32 kHeaderBytes = 24;
constexpr quint16 kNoStoredWavHeader = 32; // readers build the WAV header themselves
constexpr quint32 kBaseFrameBlocks = 73728;
constexpr quint32 kMaxFrames = 0x3FFFFFFF;
constexpr quint32 kMaxFrameBlocks = kBaseFrameBlocks * 16;

void appendLE16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendLE32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

ApeWriter::ApeWriter() = default;

ApeWriter::~ApeWriter() {
    abort();
}

bool ApeWriter::isSupportedLevel(int level) {
    return level >= 1000 && level <= 5000 && level % 1000 == 0;
}

quint32 ApeWriter::defaultBlocksPerFrame(int level) {
    if (level == 4000)
        return kBaseFrameBlocks * 4;
    if (level == 5000)
        return kBaseFrameBlocks * 16;
    return kBaseFrameBlocks;
}

bool ApeWriter::fail(const QString& message) {
    m_error = message;
    abort();
    return false;
}

void ApeWriter::abort() {
    m_frames.reset();
    m_pending.clear();
    m_frameSizes.clear();
    m_open = false;
}

bool ApeWriter::open(const QString& path, int compressionLevel, int sampleRate, int channels,
                     int bitsPerSample) {
    abort();
    m_error.clear();
    if (!isSupportedLevel(compressionLevel))
        return fail(QStringLiteral("Unsupported compression level %1").arg(compressionLevel));
    if (channels != 1 && channels != 2)
        return fail(QStringLiteral("Unsupported channel count %1").arg(channels));
    if (bitsPerSample != 16)
        return fail(QStringLiteral("Unsupported sample size %1 bits").arg(bitsPerSample));
    if (sampleRate <= 0)
        return fail(QStringLiteral("Invalid sample rate %1").arg(sampleRate));

    m_path = path;
    m_level = compressionLevel;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_blockAlign = 2 * channels;
    m_blocksPerFrame = defaultBlocksPerFrame(compressionLevel);
    m_lastFrameBlocks = 0;
    m_frameBytes = 0;
    m_md5.reset();

    const QString folder = QFileInfo(path).absolutePath();
    m_frames = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.ape-frames-XXXXXX"));
    if (!m_frames->open())
        return fail(QStringLiteral("Cannot write in %1: %2")
                        .arg(QDir::toNativeSeparators(folder), m_frames->errorString()));
    m_open = true;
    return true;
}

void ApeWriter::setBlocksPerFrame(quint32 blocks) {
    if (blocks > 0 && blocks <= kMaxFrameBlocks && m_frameSizes.empty() && m_pending.isEmpty())
        m_blocksPerFrame = blocks;
}

bool ApeWriter::write(const char* pcm, qint64 bytes) {
    if (!m_open)
        return fail(m_error.isEmpty() ? QStringLiteral("The file is not open") : m_error);
    const qint64 frameBytes = qint64(m_blocksPerFrame) * m_blockAlign;
    while (bytes > 0) {
        const qint64 take = qMin(bytes, frameBytes - m_pending.size());
        m_pending.append(pcm, take);
        pcm += take;
        bytes -= take;
        if (m_pending.size() == frameBytes && !flushFrame(int(m_blocksPerFrame)))
            return false;
    }
    return true;
}

bool ApeWriter::flushFrame(int blocks) {
    if (m_frameSizes.size() >= kMaxFrames)
        return fail(QStringLiteral("The audio is too long for one file"));
    const ape::FrameEncoder encoder(m_level, m_channels);
    const std::vector<uint8_t> frame =
        encoder.encode(reinterpret_cast<const uint8_t*>(m_pending.constData()), blocks);
    const char* data = reinterpret_cast<const char*>(frame.data());
    const qint64 size = qint64(frame.size());
    if (m_frames->write(data, size) != size)
        return fail(QStringLiteral("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), m_frames->errorString()));
    m_md5.addData(QByteArrayView(data, size));
    m_frameSizes.push_back(quint32(size));
    m_frameBytes += size;
    m_lastFrameBlocks = quint32(blocks);
    m_pending.clear();
    return true;
}

bool ApeWriter::close() {
    if (!m_open)
        return fail(m_error.isEmpty() ? QStringLiteral("The file is not open") : m_error);
    if (m_pending.size() % m_blockAlign)
        return fail(QStringLiteral("The audio ends in the middle of a sample"));
    if (!m_pending.isEmpty() && !flushFrame(int(m_pending.size() / m_blockAlign)))
        return false;
    if (m_frameSizes.empty())
        return fail(QStringLiteral("There is no audio to write"));

    const quint32 frames = quint32(m_frameSizes.size());
    const quint32 seekBytes = 4 * frames;
    const quint64 firstFrame = kDescriptorBytes + kHeaderBytes + seekBytes;
    if (firstFrame + quint64(m_frameBytes) > 0xFFFFFFFFull)
        return fail(QStringLiteral("The audio is too long for one file"));

    QByteArray header;
    appendLE16(header, quint16(m_level));
    appendLE16(header, kNoStoredWavHeader);
    appendLE32(header, m_blocksPerFrame);
    appendLE32(header, m_lastFrameBlocks);
    appendLE32(header, frames);
    appendLE16(header, 16);
    appendLE16(header, quint16(m_channels));
    appendLE32(header, quint32(m_sampleRate));

    QByteArray seekTable;
    quint64 offset = firstFrame;
    for (quint32 size : m_frameSizes) {
        appendLE32(seekTable, quint32(offset));
        offset += size;
    }

    m_md5.addData(header);
    m_md5.addData(seekTable);

    QByteArray descriptor("MAC ");
    appendLE16(descriptor, kFileVersion);
    appendLE16(descriptor, 0);
    appendLE32(descriptor, kDescriptorBytes);
    appendLE32(descriptor, kHeaderBytes);
    appendLE32(descriptor, seekBytes);
    appendLE32(descriptor, 0); // stored WAV header bytes
    appendLE32(descriptor, quint32(quint64(m_frameBytes) & 0xFFFFFFFFu));
    appendLE32(descriptor, quint32(quint64(m_frameBytes) >> 32));
    appendLE32(descriptor, 0); // trailing WAV data bytes
    descriptor.append(m_md5.result());

    QSaveFile out(m_path);
    const auto writeFailed = [&] {
        return fail(QStringLiteral("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), out.errorString()));
    };
    if (!out.open(QIODevice::WriteOnly))
        return writeFailed();
    if (out.write(descriptor) != descriptor.size() || out.write(header) != header.size() ||
        out.write(seekTable) != seekTable.size())
        return writeFailed();
    if (!m_frames->seek(0))
        return fail(QStringLiteral("Cannot read back the encoded audio"));
    QByteArray chunk;
    qint64 copied = 0;
    while (copied < m_frameBytes) {
        chunk = m_frames->read(qMin<qint64>(1 << 20, m_frameBytes - copied));
        if (chunk.isEmpty())
            return fail(QStringLiteral("Cannot read back the encoded audio"));
        if (out.write(chunk) != chunk.size())
            return writeFailed();
        copied += chunk.size();
    }
    if (!out.commit())
        return writeFailed();
    abort();
    return true;
}

} // namespace sonvera
