#pragma once
// Hands the PCM of the track opened on a CdDrive to the caller block by block, and raises
// the Samples callback with each block.
#include "IDSPCallback.h"

namespace sonvera::cd {

class CdDrive;

class PCMPreparator {
public:
    // True when `source` has an opened track to read from. `flag` is reserved (always false).
    bool Init(CdDrive* source, IDSPCallback* callback, bool flag);
    // Reads up to `size` bytes; bytesRead tells how many came. A read that comes short of
    // `size` (possibly with no bytes at all) has reached the end of the track, and
    // EndOfData is true from then on. Returns false when the drive failed to read.
    bool ReadBlock(char* buffer, int size, int& bytesRead);
    bool EndOfData() const { return m_end; }
    bool Finish();

private:
    CdDrive* m_source = nullptr;
    IDSPCallback* m_callback = nullptr;
    bool m_end = false;
};

} // namespace sonvera::cd
