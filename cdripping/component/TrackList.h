#pragma once
// The table of contents of a disc as the drive reports it: one entry per track, in disc
// order, followed by the lead-out entry, so that a track's length is the next entry's start
// minus its own (never negative: a track said to start beyond the lead-out is refused and
// listed at the lead-out). Addresses are in frames (sectors) of 1/75 s.
#include <QList>
#include <atomic>
#include <cstdint>

namespace sonvera::cd {

// One entry of the table of contents.
class TrackInfo {
public:
    TrackInfo() = default;
    TrackInfo(bool audio, int startSector, std::uint8_t number, bool refused = false)
        : m_audio(audio && !refused), m_start(startSector), m_number(number), m_refused(refused) {}
    // False for data tracks and for tracks that cannot be read (see IsRefused).
    bool IsAudio() const { return m_audio; }
    // A track the disc or image names but whose sectors lie beyond its data; never read.
    bool IsRefused() const { return m_refused; }
    int StartSector() const { return m_start; }
    std::uint8_t TrackNumber() const { return m_number; }

private:
    bool m_audio = false;
    int m_start = 0;
    std::uint8_t m_number = 0;
    bool m_refused = false;
};

// The entries of a disc; empty when there is no readable disc.
class TrackList {
public:
    TrackList() = default;
    explicit TrackList(QList<TrackInfo> entries) : m_entries(std::move(entries)) {}
    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    // i from 1; an index out of range gives an empty entry.
    TrackInfo Entry(int i) const {
        return i >= 1 && i <= m_entries.size() ? m_entries[i - 1] : TrackInfo();
    }

private:
    QList<TrackInfo> m_entries;
};

// How far the reading of the opened track has come, both in bytes of PCM. It may be set on
// the thread that reads while another shows it.
class ReadProgress {
public:
    qint64 CurrentPosition() const { return m_position.load(std::memory_order_relaxed); }
    qint64 TotalLength() const { return m_length.load(std::memory_order_relaxed); }
    void set(qint64 position, qint64 length) {
        m_length.store(length, std::memory_order_relaxed);
        m_position.store(position, std::memory_order_relaxed);
    }

private:
    std::atomic<qint64> m_position{0};
    std::atomic<qint64> m_length{0};
};

} // namespace sonvera::cd
