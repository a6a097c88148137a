/*
 * Computes the freedb and AccurateRip IDs in one pass over the table's track entries, then adds
 * the lead-out. The hex8 helper formats each ID as eight lowercase hex digits.
 */
#include "DiscIds.h"

#include <algorithm>

namespace sonvera::cd {
namespace {

constexpr int kLeadIn = 150;
constexpr int kFramesPerSecond = 75;
constexpr int kLeadOutNumber = 0xAA; // as the CD library numbers it

// Adds up the decimal digits, so 247 gives 13; 0 and negative values give 0.
int digitSum(int n) {
    int sum = 0;
    for (; n > 0; n /= 10) {
        sum += n % 10;
    }
    return sum;
}

QString hex8(quint32 v) {
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

} // namespace

QString DiscIds::accurateRipName() const {
    return QStringLiteral("dBAR-%1-%2-%3-%4")
        .arg(audioTracks, 3, 10, QLatin1Char('0'))
        .arg(hex8(accurateRip1), hex8(accurateRip2), hex8(freedb));
}

QString DiscIds::freedbText() const {
    return hex8(freedb);
}

DiscIds discIds(const TrackList& toc) {
    DiscIds ids;
    // Entries are numbered from 1 and the last one is the lead-out, so the number of tracks is one
    // less than the entry count.
    const int tracks = toc.EntryCount() - 1;
    // Without its lead-out entry a table cannot tell the disc's length.
    if (tracks < 1 || toc.Entry(toc.EntryCount()).TrackNumber() != kLeadOutNumber) {
        return ids;
    }
    const int leadOut = toc.Entry(toc.EntryCount()).StartSector();
    int sums = 0;
    int audioNumber = 0;
    for (int i = 1; i <= tracks; ++i) {
        const TrackInfo track = toc.Entry(i);
        const int start = track.StartSector();
        // Every track is counted here, data tracks too. For example, a start of 0 gives (0 + 150)
        // / 75 = 2 seconds, with a digit sum of 2.
        sums += digitSum((start + kLeadIn) / kFramesPerSecond);
        if (track.IsAudio()) {
            ++audioNumber;
            ids.accurateRip1 += quint32(start);
            ids.accurateRip2 += quint32(std::max(start, 1)) * quint32(track.TrackNumber());
        }
    }
    // A table with only data tracks returns all zeros, which isValid reports as invalid.
    if (audioNumber == 0) {
        return ids;
    }
    ids.audioTracks = audioNumber;
    ids.accurateRip1 += quint32(leadOut);
    ids.accurateRip2 += quint32(leadOut) * quint32(audioNumber + 1);
    const int seconds = (leadOut + kLeadIn) / kFramesPerSecond -
                        (toc.Entry(1).StartSector() + kLeadIn) / kFramesPerSecond;
    // Masking with 0xFF keeps the track count in the low byte.
    ids.freedb = quint32(sums % 255) << 24 | quint32(seconds) << 8 | quint32(tracks & 0xFF);
    return ids;
}

} // namespace sonvera::cd
