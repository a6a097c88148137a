#pragma once
// Conversions of a merge's inputs into parts, run side by side: jobs are queued in list
// order and started as slots free up, each as a tool process of its own (no shell), at most
// `concurrent` at once and never more than `concurrent` ahead of the job the merge waits for,
// so the scratch folder holds only a few parts beyond the running result. The merge waits for
// the jobs in order, so the joins keep the list's order and the result is the same as with
// one conversion after the other. Every tool's whole output is kept for its outcome; the job
// waited for also hands its output on as it comes, for the progress bar.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QProcess;

namespace fusilo {

struct JobOutcome {
    bool succeeded = false; // the tool started, ended normally with status 0
    QString output;         // everything it printed (both channels)
};

class PartJobs : public QObject {
    Q_OBJECT
public:
    explicit PartJobs(int concurrent, QObject* parent = nullptr);
    // Ends the tools still running and waits for them.
    ~PartJobs() override;

    // Queues one command line; returns its index (0, 1, ...).
    int add(const QString& commandLine);
    int count() const;

    // Waits for job `index` to end, handing its output to `onOutput` as it comes. Returns
    // nothing when `stop` says the wait must end (the program is leaving).
    std::optional<JobOutcome> waitFor(int index,
                                      const std::function<void(const QString&)>& onOutput,
                                      const std::function<bool()>& stop);

    // The program is leaving: running tools go on by themselves, queued ones never start.
    void letGo();
    // The merge failed: running tools are ended and waited for; queued ones never start.
    void cancel();

private:
    struct Job {
        QString command;
        QProcess* process = nullptr;
        QByteArray output;
        bool started = false;
        bool ended = false;
        JobOutcome outcome;
    };
    void startMore();
    void collect(int index);

    QList<Job> m_jobs;
    int m_concurrent = 1;
    int m_waitingFor = 0;
    bool m_closed = false;
};

} // namespace fusilo
