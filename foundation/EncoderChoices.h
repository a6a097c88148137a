#pragma once
// The bit rates, sample rates and channel modes the programs offer for their encoded output,
// in the order their lists show them (the saved settings store positions in these lists).
#include <QStringList>

namespace sonvera {

const QStringList& bitRateChoices();    // "32" ... "320" (kbit/s)
const QStringList& sampleRateChoices(); // "48000" ... "8000" (Hz)
const QStringList& channelChoices();    // "Mono", "Stereo"

} // namespace sonvera
