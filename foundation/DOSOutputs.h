#pragma once
// Runs one console tool per ExecuteCommand: starts it without a shell from one command text,
// reads its merged output in chunks of at most 1024 bytes, raises ReceiveOutputs per chunk
// and CommandOver at the end, and keeps the window responsive throughout. The run is over
// when no process of the watched name is left below this program and no output waits; the
// runner wakes at once when its own child ends, output still in the pipe is always read and
// reported first.
#include <QObject>
#include <QString>

class QProcess;

namespace sonvera {

// The three programs' runners differ only in this parameter.
enum class RunnerVariant {
    Cutter,    // watches "coder" always; checks the process list only in passes without output
    Converter, // watches CurrentTool(); checks after every pass
    Merger,    // as the converter
};

// The program-wide name of the tool the converter's and merger's runners watch
// ("coder", "sox", "soxi", "flv"); the engines set it before each run.
QString& CurrentTool();

// The last non-empty line of a tool's output that is not a progress line ("time=", "In:").
QString lastErrorLineOf(const QString& toolOutput);

class DOSOutputs : public QObject {
    Q_OBJECT
public:
    explicit DOSOutputs(RunnerVariant variant, QObject* parent = nullptr);
    ~DOSOutputs() override;

    QString CommandLine() const;
    void setCommandLine(const QString& DOSCommand);
    QString Outputs() const;

    // Runs `commandLine` (or, when empty, the CommandLine property) to its end and returns
    // everything it printed. Messages: "Command Line empty", "File or command not found".
    QString ExecuteCommand(const QString& commandLine = {});

    // Outcome of the last run: whether the tool started, and its exit status.
    bool lastRunStarted() const;
    bool lastRunSucceeded() const; // started, ended normally, exit code 0
    int lastExitCode() const;      // -1 when it did not start or crashed
    // The last non-empty line of the last run's output that is not a progress line, for
    // telling the user why a tool failed.
    QString lastErrorLine() const;

    // Bounds for the runs that follow. A run that lasts longer than `timeMs` or prints more
    // than `outputBytes` has its tool ended (forced at once) and counts as failed; what it
    // printed up to the bound is kept. Zero: no bound, the default, for the encoders that run
    // as long as their input needs.
    struct Bounds {
        int timeMs = 0;
        qint64 outputBytes = 0;
    };
    void setBounds(const Bounds& bounds);
    Bounds bounds() const;
    // Which bound ended the last run ("soxi gave no answer within 30 s"); empty when none did.
    QString lastBoundHit() const;

    // Whether a run of this runner is under way (its own child still runs).
    bool isRunning() const;
    // Ends the running tool: asks it to end (so that it removes its partial output), waits
    // up to `waitMs` for it, then forces it. The run then ends as usual, with CommandOver.
    // Returns false when nothing ran.
    bool cancel(int waitMs = 3000);

    RunnerVariant variant() const;
    QString watchedTool() const;

signals:
    void ReceiveOutputs(const QString& CommandOutputs);
    void CommandOver();

private:
    struct Private;
    Private* d;
};

} // namespace sonvera
