// The module's one export: the codec module object the CD component asks for.
#include "CodecModule.h"
#include "LibavResampler.h"
#include "LibavWma.h"

namespace sonvera::cd {
namespace {

// Holds no state of its own: each call is passed on to the libav functions, so every wmaCodecs
// call probes the encoders afresh.
class LibavCodecs : public CodecModule {
public:
    QList<WmaCodec> wmaCodecs() override { return probeWmaCodecs(); }
    std::unique_ptr<WmaStream> openWma(const QString& path, const QByteArray& encoder,
                                       const WmaFormat& format, int inRate, int inChannels,
                                       const QList<QPair<QByteArray, QString>>& metadata,
                                       QString* error) override {
        return openWmaStream(path, encoder, format, inRate, inChannels, metadata, error);
    }
    std::unique_ptr<PcmResampler> openResampler(int inRate, int inChannels, int outRate,
                                                int outChannels, int outBits) override {
        return openLibavResampler(inRate, inChannels, outRate, outChannels, outBits);
    }
};

} // namespace
} // namespace sonvera::cd

extern "C" __attribute__((visibility("default"))) sonvera::cd::CodecModule*
sonvera_cdcodecs_module(int version) {
    // A function-local static: one object per process, built on the first call and shared by every
    // caller, who must not delete it.
    static sonvera::cd::LibavCodecs codecs;
    // A caller asking for any other version gets null and must check for it.
    return version == sonvera::cd::kCodecModuleVersion ? &codecs : nullptr;
}

// Compilation stops here if the exported function's signature no longer matches CodecModuleEntry.
static_assert(std::is_same_v<decltype(&sonvera_cdcodecs_module), sonvera::cd::CodecModuleEntry>);
