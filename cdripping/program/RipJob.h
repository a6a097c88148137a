#pragma once
// The rip job: encodes every ticked track of the disc, in order, into one file per track
// in the output folder, with one encoder. It runs on the caller's thread and lets window
// events run every few milliseconds, so the window stays alive and its Cancel can be seen; a
// cancel stops the job within the track being encoded. Each file is written under a hidden
// name of ours in the output folder (".Track 2.discora-<pid>-<6 letters>.mp3", made new, never
// through a link) and gets its own name only when its track is finished, by a rename that
// never replaces or follows anything standing under that name; a failed or cancelled track
// leaves no file, and the job reports which tracks were finished, which failed and which was
// cut short. The hidden files a killed rip left (and the ".part" files of earlier versions)
// are removed when the next job starts in that folder. With a recorder, the files are named by
// it, and it sees the disc at the start, each track's PCM as it is read, each finished file
// before it is named, each track's end, and the end of the job (RipRecorder).
#include "AudioEncoder.h"
#include "CdDrive.h"
#include "IDSPCallback.h"
#include "PCMPreparator.h"
#include "RipRecorder.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <functional>

namespace sonvera::discora {

struct RipFailure {
    int row = 0;
    QString reason;
};

struct RipResult {
    bool started = false; // false when no row was ticked
    bool cancelled = false;
    QStringList written;    // the files finished, in row order
    QList<int> writtenRows; // their rows
    QList<RipFailure> failures;
    int cancelledRow = 0; // the row whose track was cut short by Cancel and not kept; 0: none
};

class RipJob {
public:
    QString outputFolder; // ends with "/"
    int rowCount = 0;
    std::function<bool(int row)> isTicked; // row from 1, read when the job reaches it
    QString driveLetter;                   // "D"
    cd::AudioEncoder* encoder = nullptr;
    cd::CdDrive* drive = nullptr;
    cd::PCMPreparator* preparator = nullptr;
    cd::IDSPCallback* callback = nullptr;
    bool* cancelFlag = nullptr;      // set by the window's Cancel
    RipRecorder* recorder = nullptr; // names, tags, checksums, log and cue sheet; may be null

    std::function<void()> pumpEvents;                    // lets window events run
    std::function<void(int percent)> onCurrent;          // current track, 0..100
    std::function<void(int value, int maximum)> onTotal; // ticked tracks finished
    std::function<void()> onStarted;                     // the job passed its checks and runs

    // Creates the output folder (with its parents), checks that a row is ticked (else shows
    // "Please select at least 1 track." and returns unstarted), then rips.
    RipResult run();

    // Removes what earlier rips left in `folder`: hidden ".Track <n>[_<k>].<extension>.part"
    // files that are plain files of this user. Anything else, links included, stays.
    static void removeLeftoverParts(const QString& folder, const QString& extension);

private:
    enum class TrackEnd { Finished, Failed, Cancelled };
    TrackEnd ripTrack(int row, const QString& fileName, QString* reason);
    // Whether the window is due to run again (10 ms since it last did).
    bool eventsDue() const;
    // Lets window events run.
    void pump() const;
    // Moves the current track's bar to where the reading is.
    void showCurrent() const;
    mutable QElapsedTimer m_sincePump;
};

} // namespace sonvera::discora
