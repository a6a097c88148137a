#pragma once
// Writes lossless .ape files from a stream of 16-bit little-endian PCM, at the compression
// levels 1000 (fast), 2000 (normal), 3000 (high), 4000 (extra high) and 5000 (insane).
// Blocks of any size are accepted; the total length need not be known in advance. Frames are
// encoded as they fill and kept in a scratch file beside the target; close() writes the
// headers and seek table and puts the finished file in place. Until close() succeeds there is
// no file at the target path; a writer destroyed without close() leaves nothing behind.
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

    // Blocks (one sample per channel) per frame; the level picks it. Call between open() and
    // the first write() to change it (small frames make multi-frame files cheap to test);
    // values above the largest level's frame size are ignored.
    void setBlocksPerFrame(quint32 blocks);
    quint32 blocksPerFrame() const { return m_blocksPerFrame; }

    static bool isSupportedLevel(int level);
    static quint32 defaultBlocksPerFrame(int level);

private:
    bool fail(const QString& message);
    bool flushFrame(int blocks);

    QString m_path;
    QString m_error;
    bool m_open = false;
    int m_level = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_blockAlign = 0;
    quint32 m_blocksPerFrame = 0;
    QByteArray m_pending;                     // PCM not yet encoded (less than one frame)
    std::unique_ptr<QTemporaryFile> m_frames; // encoded frames, in file order
    std::vector<quint32> m_frameSizes;
    quint32 m_lastFrameBlocks = 0;
    qint64 m_frameBytes = 0;
    QCryptographicHash m_md5{QCryptographicHash::Md5};
};

} // namespace sonvera
