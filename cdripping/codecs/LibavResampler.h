#pragma once
// The PCM resampler on the codec libraries' resampling library.
#include "CodecModule.h"

namespace sonvera::cd {

std::unique_ptr<PcmResampler> openLibavResampler(int inRate, int inChannels, int outRate,
                                                 int outChannels, int outBits);

} // namespace sonvera::cd
