#pragma once
// The tools never leave a partial output behind. Where the file system allows it, the output is
// written into an unnamed file in the output's folder (O_TMPFILE) that gets its name only once
// it is complete, so that not even a killed tool leaves anything. Elsewhere it is written under
// a hidden name in that folder (".name.<tool>-<pid>-XXXXXX.ext", kept within the folder's name
// length limit), removed when the tool fails or is stopped; the hidden names that a tool which
// was killed left are removed by the next run of that tool in the same folder, once the process
// named in them is gone. Writers reach the file through target(), a path to the open descriptor
// that the encoder child inherits, so the output's own name never passes through another
// program and may hold any bytes.
#include <QByteArray>
#include <QString>

namespace sonvera::tools {

class TempOutput {
public:
    // `named`: always the hidden name, for writers that must reach the file by a path in its
    // own folder (one that writes a scratch file beside it and renames it into place).
    TempOutput(const QString& finalPath, const QString& toolName, bool named = false);
    ~TempOutput(); // drops the file unless committed

    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // Makes the file (readable as a normal new file would be). False with the system's reason.
    bool create(QString* error);
    // "/proc/self/fd/N": where this process and its children write the output.
    QString target() const;
    // The hidden name's path while the file has one (empty for an unnamed file).
    QString namedPath() const;
    long long size() const;

    // Gives the file its final name. Without `replace`, an existing file of that name is left
    // alone and the commit fails; a failure says why in the system's words.
    bool commit(bool replace, bool* existed, QString* error);
    void discard();

private:
    QByteArray hiddenName(const QByteArray& random) const;
    bool linkAs(const QByteArray& name);
    void removeStale();

    QString m_toolName;
    QByteArray m_folder; // native bytes
    QByteArray m_name;
    int m_folderFd = -1;
    int m_fd = -1;
    QByteArray m_namedTemp; // the hidden name, when the file system has no unnamed files
    bool m_committed = false;
    bool m_named = false;
};

} // namespace sonvera::tools
