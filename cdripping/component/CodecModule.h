#pragma once
// The codec module: the WMA writer and the PCM resampler are built on the system's audio codec
// libraries, which are many and slow to load. They live in a module of their own
// (libsonvera_cdcodecs.so) that codecModule() loads the first time one of them is needed, so
// the program starts without those libraries. This header is the whole contract between the
// component and the module.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace sonvera::cd {

struct WmaFormat {
    int bitrate = 0; // kbit/s
    int rate = 0;
    int channels = 0;
    QString name() const; // "128 kbps, 44100 Hz, Stereo"
};

struct WmaCodec {
    QString name;       // "Windows Media Audio 2"
    QByteArray encoder; // "wmav2"
    QList<WmaFormat> formats;
};

// One WMA file being written from interleaved 16-bit PCM.
class WmaStream {
public:
    virtual ~WmaStream() = default;
    // Takes `bytes` bytes of the PCM; false when the file cannot go on.
    virtual bool write(const char* data, int bytes) = 0;
    // Encodes what is left, writes the trailer and closes the file; false when that failed.
    virtual bool finish() = 0;
    // Why write or finish failed (the system's reason for a failed write).
    virtual QString error() const = 0;
};

// Converts interleaved 16-bit PCM to another rate, channel count and sample width (8-bit
// unsigned, 16 or 24-bit signed), interleaved little-endian.
class PcmResampler {
public:
    virtual ~PcmResampler() = default;
    // Converts `frames` frames; null data takes out what the resampler still holds.
    virtual QByteArray convert(const char* data, int frames) = 0;
};

class CodecModule {
public:
    virtual ~CodecModule() = default;
    // The WMA codecs the libraries provide, with the formats each encoder really accepts.
    virtual QList<WmaCodec> wmaCodecs() = 0;
    // Opens `path` for PCM of inRate Hz and inChannels channels, written in `format` by the
    // encoder named `encoder`, with `metadata` (generic keys: "title", "artist", "album",
    // "track") in its header; null when the file or the encoder cannot be opened, and then
    // `error` says why.
    virtual std::unique_ptr<WmaStream> openWma(const QString& path, const QByteArray& encoder,
                                               const WmaFormat& format, int inRate, int inChannels,
                                               const QList<QPair<QByteArray, QString>>& metadata,
                                               QString* error) = 0;
    // Null when the conversion is not possible.
    virtual std::unique_ptr<PcmResampler> openResampler(int inRate, int inChannels, int outRate,
                                                        int outChannels, int outBits) = 0;
};

// The module, loaded on the first call; null when it cannot be loaded, and then
// codecModuleError() tells why. The module stays loaded until the program ends.
CodecModule* codecModule();
QString codecModuleError();

// The module exports one function of this type under kCodecModuleEntry. It returns null when
// the module was built for another version of this contract.
inline constexpr int kCodecModuleVersion = 2;
inline constexpr char kCodecModuleEntry[] = "sonvera_cdcodecs_module";
using CodecModuleEntry = CodecModule* (*)(int version);

} // namespace sonvera::cd
