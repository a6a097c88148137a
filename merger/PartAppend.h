#pragma once
// Appends one raw part of a merge to the running result, in place: the part's bytes go to the
// end of the result. Both are raw samples of the same layout (see MergeCommands.h), so the
// join is exact and needs no tool; a long merge never copies the whole running result once
// per file. A part or result that is not made of whole frames is refused and left untouched;
// a failed or stopped append leaves the result as it was.
#include <QString>
#include <functional>

namespace fusilo {

enum class AppendOutcome {
    Appended, // the result now holds its own sound followed by the part's
    Refused,  // a file is missing or not made of whole frames; nothing was changed
    Failed,   // reading or writing failed (or was stopped); the result is as it was
};

// Called after each piece with the share done (0..1); false stops the append.
using AppendProgress = std::function<bool(double done)>;

struct AppendReport {
    AppendOutcome outcome = AppendOutcome::Refused;
    QString cause; // the system's words when reading or writing failed
};

AppendReport appendPart(const QString& result, const QString& part, int frameBytes,
                        const AppendProgress& progress = {});

} // namespace fusilo
