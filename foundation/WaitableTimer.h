#pragma once
// A pause during which the program's window events keep running.
#include <QString>

namespace sonvera {

class clsWaitableTimer {
public:
    // Returns after `MilliSeconds`; window events run meanwhile.
    void Wait(int MilliSeconds);
};

} // namespace sonvera
