#pragma once
// The tools never leave a partial output behind: they write under a hidden temporary name in
// the output's own folder (".name.<tool>-XXXXXX.ext", the real extension kept last) and put
// the finished file in place with one rename. The temporary is removed when the tool fails,
// ends early or is stopped by a signal; a signal also ends the encoder child at once.
#include <QString>
#include <sys/types.h>

namespace sonvera::tools {

class TempOutput {
public:
    explicit TempOutput(const QString& finalPath);
    ~TempOutput(); // removes the temporary unless committed

    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // Creates the temporary (readable as a normal new file would be). False with a reason.
    bool create(const QString& toolName, QString* error);
    QString tempPath() const { return m_tempPath; }
    QString finalPath() const { return m_finalPath; }

    // Moves the temporary to the final name. Without `replace`, an existing final file is
    // left alone and the commit fails.
    bool commit(bool replace, QString* error);
    void discard();

    // The child that writes the temporary; a signal ends it before the temporary goes.
    static void setChild(pid_t pid);

private:
    QString m_finalPath;
    QString m_tempPath;
    bool m_committed = false;
};

} // namespace sonvera::tools
