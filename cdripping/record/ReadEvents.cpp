#include "ReadEvents.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace sonvera::cd {

// Sorts one paranoia callback event into a counter. Any other event falls to the default and is
// not counted.
void ReadEvents::count(int paranoiaEvent) {
    switch (paranoiaEvent) {
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
    case PARANOIA_CB_DRIFT:
    case PARANOIA_CB_SCRATCH:
    case PARANOIA_CB_REPAIR:
        ++retries;
        break;
    case PARANOIA_CB_SKIP:
        ++skips;
        break;
    case PARANOIA_CB_READERR:
        ++errors;
        break;
    default:
        break;
    }
}

} // namespace sonvera::cd
