/*
 * Encodes a PCM stream into .ape files by feeding it, frame by frame, to one candidate per
 * compression level, and keeps each candidate's encoded frames in its own scratch file. open()
 * checks the format and creates the candidates. write() splits incoming bytes into frame-sized
 * runs for each candidate, and flushFrame() encodes a full or final run. close() flushes the
 * remainders, picks the candidate with the smallest total size and hands it to writeFile(), which
 * builds the descriptor, header and seek table, hashes the content and copies everything to the
 * target through a QSaveFile. Every failure goes through fail(), which records the message and
 * drops all candidates.
 */
#include "ApeWriter.h"

#include "ApeFrameEncoder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

namespace sonvera {

namespace {

// Written into the descriptor right after the "MAC " tag.
constexpr quint16 kFileVersion = 3990;
// Sizes of the two fixed blocks before the seek table; writeFile() appends exactly 52 and 24
// bytes, so these must match its append calls.
constexpr quint32 kDescriptorBytes = 52;
constexpr quint32 kHeaderBytes = 24;
constexpr quint16 kNoStoredWavHeader = 32; // readers build the WAV header themselves
// Frame size of levels 1000 to 3000; level 4000 uses four times this and level 5000 sixteen times
// (294912 and 1179648 blocks).
constexpr quint32 kBaseFrameBlocks = 73728;
// Upper bound on frames per file, checked in flushFrame() before each new frame.
constexpr quint32 kMaxFrames = 0x3FFFFFFF;
// The largest default frame size, used as the cap in setBlocksPerFrame().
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

// Destroying an unclosed writer drops the candidates, and their QTemporaryFile scratch files with
// them; no target file is written.
ApeWriter::~ApeWriter() {
    abort();
}

// Accepts only exact thousands from 1000 to 5000: 1500 fails the modulo test, and 0 and 6000 fail
// the range.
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

// Returns false so callers can write `return fail(...)`; the message stays in m_error after
// abort() resets the rest.
bool ApeWriter::fail(const QString& message) {
    m_error = message;
    abort();
    return false;
}

// Resets to the closed state without touching m_error, so error() still reports the last failure.
void ApeWriter::abort() {
    m_candidates.clear();
    m_open = false;
    m_started = false;
}

// Ignored once any byte has been written, because the candidates already hold PCM sliced at the
// old size; zero and sizes above kMaxFrameBlocks are ignored too. The new size applies to every
// candidate, whatever its level.
void ApeWriter::setBlocksPerFrame(quint32 blocks) {
    if (blocks > 0 && blocks <= kMaxFrameBlocks && !m_started) {
        m_blocksPerFrame = blocks;
        for (auto& c : m_candidates)
            c->blocksPerFrame = blocks;
    }
}

bool ApeWriter::open(const QString& path, int compressionLevel, int sampleRate, int channels,
                     int bitsPerSample) {
    // A reopen starts from scratch: earlier candidates and their scratch files are dropped before
    // the checks run.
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
    // Bytes per block: two per 16-bit sample times the channel count, so 4 for stereo.
    m_blockAlign = 2 * channels;
    m_blocksPerFrame = defaultBlocksPerFrame(compressionLevel);

    const QString folder = QFileInfo(path).absolutePath();
    // One candidate per level, from the chosen one down to 1000 in steps of 1000 (3000 gives 3000,
    // 2000, 1000), or the chosen level alone when the search is off; the chosen level is pushed
    // first.
    for (int level = compressionLevel; level >= (m_searchLower ? 1000 : compressionLevel);
         level -= 1000) {
        auto c = std::make_unique<Candidate>();
        c->level = level;
        c->blocksPerFrame = defaultBlocksPerFrame(level);
        // Scratch files go in the target's folder under a hidden name, so a missing or unwritable
        // folder fails here, at open() time.
        c->frames =
            std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.ape-frames-XXXXXX"));
        if (!c->frames->open())
            return fail(QStringLiteral("Cannot write in %1: %2")
                            .arg(QDir::toNativeSeparators(folder), c->frames->errorString()));
        m_candidates.push_back(std::move(c));
    }
    m_open = true;
    return true;
}

bool ApeWriter::write(const char* pcm, qint64 bytes) {
    if (!m_open)
        return fail(m_error.isEmpty() ? QStringLiteral("The file is not open") : m_error);
    // Once set, m_started locks the frame size; an empty write does not set it.
    m_started = m_started || bytes > 0;
    for (auto& c : m_candidates) {
        // Each candidate slices the same input at its own frame size, e.g. 73728 blocks × 4 bytes
        // = 294912 bytes for a stereo level 2000 candidate.
        const qint64 frameBytes = qint64(c->blocksPerFrame) * m_blockAlign;
        const char* p = pcm;
        qint64 left = bytes;
        while (left > 0) {
            // Takes only what fills the current frame; a write spanning several frames loops and
            // encodes each frame as it fills, and the rest stays in pending.
            const qint64 take = qMin(left, frameBytes - c->pending.size());
            c->pending.append(p, take);
            p += take;
            left -= take;
            if (c->pending.size() == frameBytes && !flushFrame(*c, int(c->blocksPerFrame)))
                return false;
        }
    }
    return true;
}

bool ApeWriter::flushFrame(Candidate& c, int blocks) {
    // Refuses a frame beyond kMaxFrames so the frame count still fits the header's 32-bit field.
    if (c.frameSizes.size() >= kMaxFrames)
        return fail(QStringLiteral("The audio is too long for one file"));
    const ape::FrameEncoder encoder(c.level, m_channels);
    const std::vector<uint8_t> frame =
        encoder.encode(reinterpret_cast<const uint8_t*>(c.pending.constData()), blocks);
    const char* data = reinterpret_cast<const char*>(frame.data());
    const qint64 size = qint64(frame.size());
    if (c.frames->write(data, size) != size)
        return fail(QStringLiteral("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), c.frames->errorString()));
    // The sizes feed the seek table and the size comparison in close(); lastFrameBlocks ends up as
    // the block count of the final frame, which is a full frame when the audio is an exact
    // multiple.
    c.frameSizes.push_back(quint32(size));
    c.frameBytes += size;
    c.lastFrameBlocks = quint32(blocks);
    c.pending.clear();
    return true;
}

bool ApeWriter::close() {
    if (!m_open)
        return fail(m_error.isEmpty() ? QStringLiteral("The file is not open") : m_error);
    const Candidate* best = nullptr;
    for (auto& c : m_candidates) {
        // Leftover bytes that do not make whole blocks (6 bytes in stereo are one and a half
        // blocks) fail the whole close.
        if (c->pending.size() % m_blockAlign)
            return fail(QStringLiteral("The audio ends in the middle of a sample"));
        if (!c->pending.isEmpty() && !flushFrame(*c, int(c->pending.size() / m_blockAlign)))
            return false;
        // An empty stream fails here, before any target file exists.
        if (c->frameSizes.empty())
            return fail(QStringLiteral("There is no audio to write"));
        // The whole file's size: frames and seek table. A tie keeps the higher level.
        if (!best || c->frameBytes + 4 * qint64(c->frameSizes.size()) <
                         best->frameBytes + 4 * qint64(best->frameSizes.size()))
            best = c.get();
    }
    // Only the winner is written; the other candidates' scratch files go when abort() clears them.
    if (!writeFile(*best))
        return false;
    m_writtenLevel = best->level;
    abort();
    return true;
}

bool ApeWriter::writeFile(const Candidate& c) {
    const quint32 frames = quint32(c.frameSizes.size());
    const quint32 seekBytes = 4 * frames;
    // Frames start after the descriptor, header and seek table, so 3 frames start at 52 + 24 + 12
    // = 88. Every seek offset is 32-bit, so the whole file must stay below 4 GiB.
    const quint64 firstFrame = kDescriptorBytes + kHeaderBytes + seekBytes;
    if (firstFrame + quint64(c.frameBytes) > 0xFFFFFFFFull)
        return fail(QStringLiteral("The audio is too long for one file"));

    // The checksum covers the frames, then the header, then the seek table.
    QCryptographicHash md5(QCryptographicHash::Md5);
    // Rewinds the scratch file, hashes all of it, then rewinds again for the copy below.
    if (!c.frames->seek(0) || !md5.addData(c.frames.get()) || !c.frames->seek(0))
        return fail(QStringLiteral("Cannot read back the encoded audio"));

    QByteArray header;
    appendLE16(header, quint16(c.level));
    appendLE16(header, kNoStoredWavHeader);
    appendLE32(header, c.blocksPerFrame);
    // Together with blocksPerFrame and frames, this gives the total length as (frames − 1) ×
    // blocksPerFrame + lastFrameBlocks blocks.
    appendLE32(header, c.lastFrameBlocks);
    appendLE32(header, frames);
    appendLE16(header, 16);
    appendLE16(header, quint16(m_channels));
    appendLE32(header, quint32(m_sampleRate));

    QByteArray seekTable;
    quint64 offset = firstFrame;
    // Each entry is the absolute file offset of a frame: for three frames, 88, 88 + size0 and 88 +
    // size0 + size1.
    for (quint32 size : c.frameSizes) {
        appendLE32(seekTable, quint32(offset));
        offset += size;
    }

    md5.addData(header);
    md5.addData(seekTable);

    QByteArray descriptor("MAC ");
    appendLE16(descriptor, kFileVersion);
    // Two zero bytes, so the 32-bit fields start at offset 8 and the digest lands at bytes 36 to
    // 51.
    appendLE16(descriptor, 0);
    appendLE32(descriptor, kDescriptorBytes);
    appendLE32(descriptor, kHeaderBytes);
    appendLE32(descriptor, seekBytes);
    appendLE32(descriptor, 0); // stored WAV header bytes
    // The 64-bit frame byte count is split into a low and a high 32-bit word.
    appendLE32(descriptor, quint32(quint64(c.frameBytes) & 0xFFFFFFFFu));
    appendLE32(descriptor, quint32(quint64(c.frameBytes) >> 32));
    appendLE32(descriptor, 0); // trailing WAV data bytes
    descriptor.append(md5.result());

    // QSaveFile writes to a temporary beside m_path and replaces the target only on commit(); an
    // early return discards it, so an older file at the path survives any failure.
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
    QByteArray chunk;
    qint64 copied = 0;
    while (copied < c.frameBytes) {
        // Copies in pieces of at most 1 MiB; an empty read before frameBytes have been copied
        // counts as a read failure.
        chunk = c.frames->read(qMin<qint64>(1 << 20, c.frameBytes - copied));
        if (chunk.isEmpty())
            return fail(QStringLiteral("Cannot read back the encoded audio"));
        if (out.write(chunk) != chunk.size())
            return writeFailed();
        copied += chunk.size();
    }
    if (!out.commit())
        return writeFailed();
    return true;
}

} // namespace sonvera
