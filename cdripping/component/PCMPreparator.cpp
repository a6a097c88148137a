/*
 * Serves the opened track's PCM to the caller either directly or through a Worker thread. With
 * read-ahead on, the Worker fills a queue of at most readAhead blocks, and ReadBlock drains it
 * under the same mutex. One condition variable wakes each side when the other adds a block,
 * removes one, stops or ends. stopWorker is the single path that ends the thread. It is also
 * registered as the drive's before-close hook, so closing the track joins the thread first.
 */
#include "PCMPreparator.h"

#include "CdDrive.h"

#include <QByteArray>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace sonvera::cd {

// The reading thread and the blocks it has read that the caller has not taken yet.
struct PCMPreparator::Worker {
    CdDrive* drive = nullptr;
    int blockSize = 0;
    // The most blocks the queue may hold; the thread waits while it is full.
    int depth = 1;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QByteArray> blocks;
    qsizetype taken = 0; // bytes of the front block already handed out
    bool done = false;   // the reading ended: end of the track, a failure or a stop
    bool failed = false; // the drive failed
    // Set only by stopWorker, under the lock.
    bool stop = false;
    std::thread thread;

    // The drive is read outside the lock, so the caller can take blocks in the meantime. A short
    // read, an empty read or a failure ends the thread.
    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> l(lock);
                changed.wait(l, [this] { return stop || int(blocks.size()) < depth; });
                if (stop) {
                    // Setting done wakes a ReadBlock that is waiting on an empty queue, and that
                    // call then ends the track.
                    done = true;
                    changed.notify_all();
                    return;
                }
            }
            QByteArray block(blockSize, Qt::Uninitialized);
            const int n = drive->readPcm(block.data(), blockSize);
            std::lock_guard<std::mutex> l(lock);
            if (n < 0) {
                failed = true;
                done = true;
            } else {
                block.truncate(n);
                // An empty read ends the track but is never queued, so the queue holds only blocks
                // with data.
                if (n > 0) {
                    blocks.push_back(std::move(block));
                }
                // A block shorter than asked for is the track's end.
                done = n < blockSize;
            }
            changed.notify_all();
            if (done) {
                return;
            }
        }
    }
};

PCMPreparator::PCMPreparator() = default;

PCMPreparator::~PCMPreparator() {
    Finish();
}

// The order matters. The stop flag is set under the lock, requestStop cuts a drive read in
// progress short, the notify wakes a thread that waits for room, and the Worker is destroyed only
// after the join.
void PCMPreparator::stopWorker() {
    if (!m_worker) {
        return;
    }
    {
        std::lock_guard<std::mutex> l(m_worker->lock);
        m_worker->stop = true;
    }
    m_worker->drive->requestStop();
    m_worker->changed.notify_all();
    if (m_worker->thread.joinable()) {
        m_worker->thread.join();
    }
    m_worker.reset();
}

bool PCMPreparator::Init(CdDrive* source, IDSPCallback* callback, bool) {
    // Stops a worker still running for an earlier track.
    Finish();
    m_source = source;
    m_callback = callback;
    m_end = false;
    return source && source->isTrackOpen();
}

bool PCMPreparator::ReadBlock(char* buffer, int size, int& bytesRead) {
    bytesRead = 0;
    // After the end, each call gives 0 bytes and true. Without a source, it returns false.
    if (!m_source || m_end) {
        m_end = true;
        return m_source != nullptr;
    }
    int n = 0;
    if (m_readAhead == 0 || size <= 0) {
        n = m_source->readPcm(buffer, size);
    } else {
        // The worker is built on the first ReadBlock with that call's size. Later sizes may
        // differ, because blocks are handed out by bytes.
        if (!m_worker) {
            m_worker = std::make_unique<Worker>();
            m_worker->drive = m_source;
            m_worker->blockSize = size;
            m_worker->depth = m_readAhead;
            // Closing the track through the drive stops and joins this thread before the track
            // goes away.
            m_source->setBeforeClose([this] { stopWorker(); });
            // The raw pointer stays valid, because stopWorker joins the thread before it frees the
            // Worker.
            m_worker->thread = std::thread([w = m_worker.get()] { w->run(); });
        }
        // Takes whole or partial blocks until `size` bytes came or the reading ended.
        Worker& w = *m_worker;
        std::unique_lock<std::mutex> l(w.lock);
        while (n < size) {
            w.changed.wait(l, [&w] { return !w.blocks.empty() || w.done; });
            if (w.blocks.empty()) {
                break;
            }
            const QByteArray& front = w.blocks.front();
            // For example, asking for 4096 bytes against a fresh 2352-byte block takes 2352 bytes.
            // The next block then gives 1744, and its taken becomes 1744.
            const int take = int(std::min<qsizetype>(size - n, front.size() - w.taken));
            std::memcpy(buffer + n, front.constData() + w.taken, size_t(take));
            n += take;
            w.taken += take;
            if (w.taken == front.size()) {
                w.blocks.pop_front();
                w.taken = 0;
                // Wakes the thread if it waits for room in the queue.
                w.changed.notify_all();
            }
        }
        // Blocks read before a failure are still handed out first. The failure shows only when the
        // bytes run short.
        if (n < size && w.failed) {
            n = -1;
        }
    }
    if (n < 0) {
        m_end = true;
        return false;
    }
    bytesRead = n;
    if (n < size) {
        m_end = true;
    }
    if (m_callback && n > 0) {
        m_callback->Samples(reinterpret_cast<const short*>(buffer), n, 2);
    }
    return true;
}

bool PCMPreparator::Finish() {
    if (m_worker && m_source) {
        // The hook is removed first, so the drive keeps no call into this object after it is gone.
        m_source->setBeforeClose({});
    }
    stopWorker();
    m_source = nullptr;
    m_callback = nullptr;
    return true;
}

} // namespace sonvera::cd
