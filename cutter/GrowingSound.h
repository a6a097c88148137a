#pragma once
// The scratch sound while the decoder is still writing it. Our tools give an output its name
// only once it is complete, so until then the file has no name in the scratch folder; it is
// found among the open files of this program's own child processes (the decoder and the
// encoder it runs) as the one that lies in the window's scratch folder, and read through that
// open file. refresh() loads what it holds so far (mapped, as the finished sound is), and how
// many whole frames that is; nothing is copied, so an hour costs no memory of its own.
#include "WaveSound.h"

#include <QString>

namespace trimora {

class GrowingSound {
public:
    explicit GrowingSound(QString scratchFolder);

    // Loads the part written so far; false while the file cannot be found or holds no
    // complete header yet.
    bool refresh();
    void reset();

    const WaveSound& sound() const { return m_sound; }
    // Whole frames the file holds now.
    qint64 framesHeld() const;

private:
    QString find() const;

    QString m_folder;
    QString m_openPath; // "/proc/<pid>/fd/<n>" of the file once found
    WaveSound m_sound;
};

// The length a tool announced ("Duration: hh:mm:ss.cc" on its output), in seconds; 0 when
// none is there yet.
double announcedLength(const QString& toolOutput);

} // namespace trimora
