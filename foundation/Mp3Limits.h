#pragma once
// What an MP3 file can hold: the sample rates of MPEG-1, -2 and -2.5 layer III and the
// highest bit rate each allows. The programs check a chosen rate and bit rate against these
// before any work, so that a choice is either written as chosen, written with a lower bit
// rate the user was told of, or refused with a reason, never silently changed by the
// encoder.
#include <QString>

namespace sonvera {

struct Mp3Plan {
    bool possible = false; // false: no MP3 can have this rate; notice says why
    int rate = 0;          // Hz, as it will be written
    int bitRate = 0;       // kbit/s, as it will be written
    QString notice;        // empty when written exactly as chosen
};

// The plan for an MP3 at `rate` Hz and `bitRate` kbit/s.
Mp3Plan planMp3(int rate, int bitRate);

// True when `rate` is one of the nine MP3 sample rates.
bool isMp3Rate(int rate);

// The highest bit rate (kbit/s) of an MP3 at `rate` Hz: 320, 160 or 64; 0 for no MP3 rate.
int mp3MaxBitRate(int rate);

} // namespace sonvera
