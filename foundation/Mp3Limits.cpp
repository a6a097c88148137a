/*
 * Maps each MP3 sample rate to the top bit rate of its MPEG version, and planMp3 builds on that
 * map. An unknown rate gives a refused plan with a notice; a bit rate above the top is lowered to
 * it with a notice; anything else passes unchanged.
 */
#include "Mp3Limits.h"

#include <array>

namespace sonvera {

int mp3MaxBitRate(int rate) {
    switch (rate) {
    case 48000:
    case 44100:
    case 32000:
        return 320; // MPEG-1
    case 24000:
    case 22050:
    case 16000:
        return 160; // MPEG-2
    case 12000:
    case 11025:
    case 8000:
        return 64; // MPEG-2.5
    default:
        return 0;
    }
}

bool isMp3Rate(int rate) {
    return mp3MaxBitRate(rate) > 0;
}

Mp3Plan planMp3(int rate, int bitRate) {
    Mp3Plan plan;
    plan.rate = rate;
    plan.bitRate = bitRate;
    const int most = mp3MaxBitRate(rate);
    if (most == 0) {
        plan.notice = QStringLiteral("An MP3 file cannot have a sample rate of %1 Hz. Choose "
                                     "48000, 44100, 32000, 24000, 22050, 16000 or 8000 Hz.")
                          .arg(rate);
        return plan;
    }
    plan.possible = true;
    // For example, 22050 Hz at 192 kbit/s is written at 160 kbit/s with a notice; at or below the
    // top, the notice stays empty.
    if (bitRate > most) {
        plan.bitRate = most;
        plan.notice = QStringLiteral("An MP3 file at %1 Hz holds at most %2 kbit/s: it will be "
                                     "written at %2 kbit/s instead of %3 kbit/s.")
                          .arg(rate)
                          .arg(most)
                          .arg(bitRate);
    }
    return plan;
}

} // namespace sonvera
