/*
 * Three constant lists, each built once on first use as a function-local static and handed out by
 * reference, so every caller shares one copy and positions stay fixed between calls.
 */
#include "EncoderChoices.h"

namespace sonvera {

const QStringList& bitRateChoices() {
    static const QStringList list{"32",  "48",  "56",  "64",  "80",  "96",
                                  "112", "128", "192", "224", "256", "320"};
    return list;
}

const QStringList& sampleRateChoices() {
    static const QStringList list{"48000", "44100", "32000", "24000",
                                  "22050", "16000", "12050", "8000"};
    return list;
}

const QStringList& channelChoices() {
    static const QStringList list{"Mono", "Stereo"};
    return list;
}

} // namespace sonvera
