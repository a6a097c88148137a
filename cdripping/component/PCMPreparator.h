#pragma once
// Hands the PCM of the track opened on a CdDrive to the caller block by block, and raises
// the Samples callback (on the caller's thread) with each block.
//
// Reading and encoding overlap: from the first ReadBlock on, a thread of its own reads the
// following blocks from the drive while the caller encodes, holding at most readAhead()
// blocks of the size asked for; the caller gets exactly the bytes, block for block, it would
// get reading on its own thread (setReadAhead(0)). Finish, closing the drive's track and
// destruction stop that reading within the sector being read and wait for it.
#include "IDSPCallback.h"

#include <memory>

namespace sonvera::cd {

class CdDrive;

class PCMPreparator {
public:
    PCMPreparator();
    ~PCMPreparator();
    PCMPreparator(const PCMPreparator&) = delete;
    PCMPreparator& operator=(const PCMPreparator&) = delete;

    // True when `source` has an opened track to read from. `flag` is reserved (always false).
    bool Init(CdDrive* source, IDSPCallback* callback, bool flag);
    // Reads up to `size` bytes; bytesRead tells how many came. A read that comes short of
    // `size` (possibly with no bytes at all) has reached the end of the track, and
    // EndOfData is true from then on. Returns false when the drive failed to read (its
    // lastError() says why).
    bool ReadBlock(char* buffer, int size, int& bytesRead);
    bool EndOfData() const { return m_end; }
    bool Finish();

    // Blocks read ahead of the caller; 0 reads on the caller's thread. Takes effect at Init.
    void setReadAhead(int blocks) { m_readAhead = blocks < 0 ? 0 : blocks; }
    int readAhead() const { return m_readAhead; }

private:
    struct Worker;
    void stopWorker();

    CdDrive* m_source = nullptr;
    IDSPCallback* m_callback = nullptr;
    bool m_end = false;
    int m_readAhead = 8;
    std::unique_ptr<Worker> m_worker;
};

} // namespace sonvera::cd
