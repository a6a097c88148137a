#pragma once
// What every output format offers the rip job: open a file for PCM of a given shape, take
// blocks of it, and finish the file.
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
};

// The block size every encoder asks for: ten CD sectors of PCM.
constexpr int kEncoderBlockBytes = 2352 * 10;

} // namespace sonvera::cd
