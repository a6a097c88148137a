#pragma once
// The words the window shows when a rip ends: how many tracks were finished and where, which
// failed, and, after a Cancel, which were finished and which track was stopped and not kept.
#include "RipJob.h"

#include <QString>

namespace sonvera::discora {

// "Done: 3 tracks in /music/out"; "Done: 2 tracks in /music/out; failed: Track 4";
// "Cancelled: 1 track finished in /music/out (Track 1); Track 2 was stopped and not kept".
QString ripSummary(const RipResult& result, const QString& folder);

} // namespace sonvera::discora
