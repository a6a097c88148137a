#pragma once
// The one way every program of the suite ends when it cannot run at all: it needs a private
// scratch place, and when none can be made it tells the user why and hands over to the
// launcher, instead of leaving the user with no window.
#include <QString>

namespace sonvera {

// Makes sure the scratch root is there. When it cannot be made: shows the reason (a critical
// message), starts the launcher and returns false; main() then returns 1.
bool scratchRootOrEnd();

} // namespace sonvera
