#pragma once
// The callback through which the PCM preparator hands each block of samples it reads to
// whoever listens (a level meter, for instance). The ripping window takes it and ignores it.

namespace sonvera::cd {

class IDSPCallback {
public:
    virtual ~IDSPCallback() = default;
    // intSamples: interleaved 16-bit samples; datalength: bytes; channels: 2 for CD audio.
    virtual void Samples(const short* intSamples, int datalength, int channels) = 0;
};

} // namespace sonvera::cd
