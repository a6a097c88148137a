#pragma once
// What the verifying reader met while reading a track, as the rip log reports it: retries
// (blocks it read again because they did not match: dropped or doubled bytes, drift,
// scratches, repairs), skips (blocks it gave up on after its retries) and errors (reads the
// drive failed). The everyday jitter corrections are not counted.
namespace sonvera::cd {

struct ReadEvents {
    int retries = 0;
    int skips = 0;
    int errors = 0;

    // Counts one event of the verifying reader's callback (a paranoia_cb_mode_t).
    void count(int paranoiaEvent);
};

} // namespace sonvera::cd
