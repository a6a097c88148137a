#pragma once
// What every output format offers the rip job: open a file for PCM of a given shape, take
// blocks of it, and finish the file. When one of them fails, lastError() says why in the
// user's words, with the system's own reason where there is one ("No space left on device").
#include <QString>

namespace sonvera::cd {

class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;
    virtual QString FileExtension() const = 0; // without the dot
    // Opens `path` for PCM of `rate` Hz, `channels` channels and `bits` bits. Returns 0 when
    // the file is open; blockSize then tells how many bytes to hand over per block.
    virtual int OpenOutput(const QString& path, int rate, int channels, int bits,
                           int& blockSize) = 0;
    // Encodes `bytes` bytes of interleaved PCM; nonzero means the file cannot go on.
    virtual int EncodeBlock(const char* data, int bytes) = 0;
    // Finishes and closes the file; nonzero when finishing it failed.
    virtual int CloseOutput() = 0;
    // Why the last OpenOutput, EncodeBlock or CloseOutput failed; empty when none did since
    // the file was opened.
    QString lastError() const { return m_lastError; }

protected:
    // Keeps `reason` as the last error and returns `code`.
    int failWith(int code, const QString& reason) {
        m_lastError = reason;
        return code;
    }
    QString m_lastError;
};

// The block size every encoder asks for: ten CD sectors of PCM.
constexpr int kEncoderBlockBytes = 2352 * 10;

} // namespace sonvera::cd
