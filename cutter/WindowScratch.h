#pragma once
// Where each cutter window keeps its scratch sound. Every running program has a folder of
// its own under the scratch root ("trimora/<process id>", named in main), and each window in
// it a folder of its own ("tmp" for the first window, "tmp-2", "tmp-3" ... for windows
// opened beside it), so that two windows never share a sound and one window's clean-up
// never deletes another's files. Folders left behind by programs that ended without
// cleaning up (killed, crashed) are removed when the next window starts.
#include <QString>

namespace trimora {

class WindowScratch {
public:
    WindowScratch();  // claims the lowest folder no living window of this program uses
    ~WindowScratch(); // gives it back (the files are removed by removeAll)
    WindowScratch(const WindowScratch&) = delete;
    WindowScratch& operator=(const WindowScratch&) = delete;

    // The folder relative to the program's scratch folder ("tmp", "tmp-2").
    QString relative() const { return m_relative; }
    QString folder() const; // its full path
    QString sound() const;  // folder() + "/open.wav"

    // Makes the folder again when it is missing; false with a message for the user.
    bool ensure(QString* error = nullptr) const;
    // Removes the folder with everything in it, and the program's folder once it is empty.
    void removeAll() const;

private:
    int m_serial = 0;
    QString m_relative;
};

// Removes the folders of this program's earlier runs whose process is gone: the siblings
// "<program>/<process id>" of the running program's own "<program>/<process id>" folder.
// Nothing happens when the program's folder is not named by a process id.
void removeLeftoverScratch();

} // namespace trimora
