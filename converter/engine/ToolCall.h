#pragma once
// One console tool run to its end from the thread that calls it, for the conversion run's
// workers (several of which run at the same time, each in a thread of its own). The tool is
// started without a shell from one command text, its merged output is read as it comes
// (handed to `onOutput` in pieces, no UTF-8 character torn in two) and kept, and the call
// returns when the tool has ended. A raised `stop` flag ends the tool (asked to end, then
// forced after three seconds) within a tenth of a second, and no tool starts once it is raised.
// Bounds, when given, end a tool that runs longer or prints more than they allow (forced at
// once); the run then counts as failed and `boundHit` says which bound ended it.
#include "DOSOutputs.h"

#include <QString>
#include <atomic>
#include <functional>

namespace sonvera::morphix {

struct ToolOutcome {
    bool started = false;   // the tool could be started
    bool succeeded = false; // started, ended normally, exit code 0
    int exitCode = -1;      // -1 when it did not start or crashed
    QString outputs;        // everything it printed (standard output and error merged)
    QString boundHit;       // "soxi gave no answer within 30 s"; empty when no bound ended it

    // The last non-empty line that is not a progress line, for telling the user why it failed.
    QString lastErrorLine() const;
};

ToolOutcome runTool(const QString& commandLine, const std::atomic_bool& stop,
                    const std::function<void(const QString&)>& onOutput = {},
                    const DOSOutputs::Bounds& bounds = {});

} // namespace sonvera::morphix
