#pragma once
// The checks on the files a run names, made before any work: the input must be a regular file
// (a named pipe would block the run for ever, a device or a folder is no media file), the
// output must not be the input by any path (a link, "./", ".."), and an existing output must be
// a plain file that may be replaced. Names are handled as their exact bytes (NativeNames.h).
#include <QString>
#include <sys/types.h>

namespace sonvera::tools {

// The input, open for the run. ffmpeg and ffprobe reach it through url(): its name when that is
// plain text, else the open descriptor, which they inherit.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with the reason in the user's words ("x.mp3 is a named pipe, not a file").
    bool open(const QString& name, QString* reason);
    QString url() const;
    int descriptor() const { return m_fd; }

private:
    QString m_name;
    int m_fd = -1;
};

// What kind of thing a name is when it is not a regular file ("a folder", "a named pipe"), empty
// for a regular file. `mode` as stat() gives it.
QString kindOfNonFile(mode_t mode);

// Whether `output` names the same file as `input`: the same device and inode when it exists,
// else the same canonical path.
bool isSameFile(const QString& input, const QString& output);

} // namespace sonvera::tools
