#pragma once
// Writes lossless .ape files from a stream of 16-bit little-endian PCM, at the compression
// levels 1000 (fast), 2000 (normal), 3000 (high), 4000 (extra high) and 5000 (insane).
// Blocks of any size are accepted; the total length need not be known in advance. Frames are
// encoded as they fill and kept in a scratch file beside the target; close() writes the
// headers and seek table and puts the finished file in place. Until close() succeeds there is
// no file at the target path; a writer destroyed without close() leaves nothing behind.
//
// Each level is a fixed chain of adaptive filters that the reader mirrors step by step, so a
// level's output is fully determined by the audio; and the longer chains of the higher levels
// adapt more slowly, so on steady tones and on noise they can predict worse than a shorter
// chain and give a larger file. So that a higher level is never larger on the same input, the
// writer encodes the audio at the chosen level and at every level below it, and keeps the
// smallest (the header names the level whose filters the file uses: writtenLevel()).
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace sonvera {

class ApeWriter {
public:
    ApeWriter();
    ~ApeWriter();
    ApeWriter(const ApeWriter&) = delete;
    ApeWriter& operator=(const ApeWriter&) = delete;

    // Starts a file. compressionLevel: 1000..5000 in steps of 1000; channels: 1 or 2;
    // bitsPerSample: 16. Returns false (see error()) on bad parameters or an unwritable folder.
    bool open(const QString& path, int compressionLevel, int sampleRate, int channels,
              int bitsPerSample = 16);
    // Appends interleaved PCM; `bytes` may be any size, including part of a sample.
    bool write(const char* pcm, qint64 bytes);
    // Encodes what is left, writes the finished file. Fails on no audio or a partial block.
    bool close();
    // Drops the file being written.
    void abort();
    QString error() const { return m_error; }
    bool isOpen() const { return m_open; }
    // The level whose filters the file written by the last close() uses.
    int writtenLevel() const { return m_writtenLevel; }
    // Off: only the chosen level is encoded (the file then always names it). Call before open().
    void setSmallestOfLowerLevels(bool on) { m_searchLower = on; }

    // Blocks (one sample per channel) per frame; the level picks it. Call between open() and
    // the first write() to change it (small frames make multi-frame files cheap to test);
    // values above the largest level's frame size are ignored.
    void setBlocksPerFrame(quint32 blocks);
    quint32 blocksPerFrame() const { return m_blocksPerFrame; }

    static bool isSupportedLevel(int level);
    static quint32 defaultBlocksPerFrame(int level);

private:
    // The file as encoded at one level: its frames so far, in a scratch file.
    struct Candidate {
        int level = 0;
        quint32 blocksPerFrame = 0;
        QByteArray pending; // PCM not yet encoded (less than one frame)
        std::unique_ptr<QTemporaryFile> frames;
        std::vector<quint32> frameSizes;
        quint32 lastFrameBlocks = 0;
        qint64 frameBytes = 0;
    };

    bool fail(const QString& message);
    bool flushFrame(Candidate& c, int blocks);
    bool writeFile(const Candidate& c);

    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_searchLower = true;
    int m_level = 0;
    int m_writtenLevel = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_blockAlign = 0;
    quint32 m_blocksPerFrame = 0; // of the chosen level, or as set
    bool m_started = false;
    std::vector<std::unique_ptr<Candidate>> m_candidates; // the chosen level first
};

} // namespace sonvera
