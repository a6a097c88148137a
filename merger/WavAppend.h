#pragma once
// Appends the sound of one WAV part to the running result of a merge, in place: the part's
// sample bytes go to the end of the result and the result's sizes are updated. The merge's
// parts all come from sox at the same rate and channel count, so most joins are a plain
// append; this keeps a long merge from copying the whole running result once per file.
// Only two files of exactly the same sample layout, each ending in its data chunk, are
// joined this way; anything else is left to sox (NeedsTool) and is untouched.
#include <QString>
#include <functional>

namespace fusilo {

enum class AppendOutcome {
    Appended,  // the result now holds its own sound followed by the part's
    NeedsTool, // the files cannot be joined byte for byte; nothing was changed
    Failed,    // reading or writing failed (or was stopped); the result is as it was
};

// Called after each piece with the share done (0..1); false stops the append.
using AppendProgress = std::function<bool(double done)>;

AppendOutcome appendWav(const QString& result, const QString& part,
                        const AppendProgress& progress = {});

} // namespace fusilo
