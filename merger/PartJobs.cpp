/*
 * Runs queued command lines as separate processes and lets the caller wait for the jobs one at a
 * time, in index order. The add and waitFor methods both call startMore. Each process's finished
 * signal, or its failure to start, calls collect and then startMore, so a freed slot is refilled
 * at once. The only jobs that may start lie in a window that begins at m_waitingFor. That window
 * slides forward after each completed wait. Both letGo and cancel set m_closed, so nothing new
 * starts after either.
 */
#include "PartJobs.h"

#include "CommandLine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace fusilo {

namespace {
constexpr int kPauseMs = 100;
}

PartJobs::PartJobs(int concurrent, QObject* parent)
    : QObject(parent), m_concurrent(std::max(1, concurrent)) {}

PartJobs::~PartJobs() {
    cancel();
}

int PartJobs::add(const QString& commandLine) {
    Job job;
    job.command = commandLine;
    m_jobs << job;
    startMore();
    // Jobs are only appended, so the returned index stays the job's position for the object's
    // lifetime.
    return static_cast<int>(m_jobs.size()) - 1;
}

int PartJobs::count() const {
    return static_cast<int>(m_jobs.size());
}

void PartJobs::startMore() {
    if (m_closed) {
        return;
    }
    int running = 0;
    for (const Job& job : std::as_const(m_jobs)) {
        running += job.started && !job.ended ? 1 : 0;
    }
    // Example: with 2 concurrent while waiting for job 3, only jobs 3 and 4 may start; job 5 waits
    // until the wait for 3 returns and moves the window to 4.
    for (int i = m_waitingFor; i < m_jobs.size() && i < m_waitingFor + m_concurrent; ++i) {
        Job& job = m_jobs[i];
        if (job.started || running >= m_concurrent) {
            continue;
        }
        const QStringList words = sonvera::splitCommandLine(job.command);
        job.started = true;
        job.process = new QProcess(this);
        job.process->setProcessChannelMode(QProcess::MergedChannels);
        connect(job.process, &QProcess::readyRead, this,
                [this, i] { m_jobs[i].output += m_jobs[i].process->readAll(); });
        connect(job.process, &QProcess::finished, this, [this, i] {
            collect(i);
            startMore();
        });
        connect(job.process, &QProcess::errorOccurred, this, [this, i](QProcess::ProcessError e) {
            // Only a failed start is handled here; other errors are left to the finished signal.
            if (e == QProcess::FailedToStart) {
                collect(i);
                startMore();
            }
        });
        job.process->start(words.value(0), words.mid(1));
        ++running;
    }
}

void PartJobs::collect(int index) {
    Job& job = m_jobs[index];
    // collect can be reached twice for one job (a failed start, or after cancel took the process
    // away); the ended flag or the null process turns the second call into nothing.
    if (job.ended || !job.process) {
        return;
    }
    job.output += job.process->readAll();
    job.ended = true;
    const bool normal = job.process->exitStatus() == QProcess::NormalExit &&
                        job.process->error() != QProcess::FailedToStart;
    job.outcome.succeeded = normal && job.process->exitCode() == 0;
    if (job.process->error() == QProcess::FailedToStart) {
        job.output += job.process->errorString().toUtf8();
    }
    // deleteLater rather than delete, because collect runs inside the process's own signal
    // handlers.
    job.process->deleteLater();
    job.process = nullptr;
}

std::optional<JobOutcome> PartJobs::waitFor(int index,
                                            const std::function<void(const QString&)>& onOutput,
                                            const std::function<bool()>& stop) {
    // Setting the window's start before startMore lets jobs index to index + concurrent - 1 run.
    m_waitingFor = index;
    startMore();
    // Counts the bytes of output already passed to onOutput.
    qsizetype handed = 0;
    const auto handOn = [&] {
        Job& job = m_jobs[index];
        if (job.process) {
            job.output += job.process->readAll();
        }
        // Whole characters only: a chunk may end inside one.
        qsizetype end = job.output.size();
        // Steps back over trailing UTF-8 continuation bytes (10xxxxxx) and then one lead byte
        // (11xxxxxx), so the last multibyte character is held back from this call instead of being
        // cut.
        while (end > handed && (static_cast<unsigned char>(job.output[end - 1]) & 0xC0) == 0x80) {
            --end;
        }
        if (end > handed && (static_cast<unsigned char>(job.output[end - 1]) & 0xC0) == 0xC0) {
            --end;
        }
        if (end > handed && onOutput) {
            onOutput(QString::fromUtf8(job.output.mid(handed, end - handed)));
        }
        // max keeps the count from moving back when nothing new could be handed on.
        handed = std::max(handed, end);
    };
    // Each round hands on output, checks stop, sleeps in a local loop until output, the end or 100
    // ms, then handles pending events so finished handlers, and with them collect, run.
    while (!m_jobs[index].ended) {
        handOn();
        if (stop && stop()) {
            return std::nullopt;
        }
        QEventLoop loop;
        QTimer::singleShot(kPauseMs, &loop, &QEventLoop::quit);
        if (QProcess* p = m_jobs[index].process) {
            connect(p, &QProcess::readyRead, &loop, &QEventLoop::quit);
            connect(p, &QProcess::finished, &loop, &QEventLoop::quit);
        }
        loop.exec();
        QCoreApplication::processEvents();
        if (stop && stop()) {
            return std::nullopt;
        }
    }
    // A last hand-on after the end passes on what collect read after the final round.
    handOn();
    JobOutcome outcome = m_jobs[index].outcome;
    outcome.output = QString::fromUtf8(m_jobs[index].output);
    // The kept bytes are freed once they travel in the returned outcome.
    m_jobs[index].output.clear();
    // Moves the window past the job just returned, so the next queued jobs may start.
    m_waitingFor = index + 1;
    startMore();
    return outcome;
}

void PartJobs::letGo() {
    m_closed = true;
    for (Job& job : m_jobs) {
        if (QProcess* p = job.process) {
            job.process = nullptr;
            // Disconnecting first keeps the job lambdas, which index m_jobs, from running for a
            // process no longer tracked.
            disconnect(p, nullptr, this, nullptr);
            // Owned by the application until it ends by itself; its output is dropped.
            p->setParent(QCoreApplication::instance());
            // Its output is read and dropped so it does not pile up, and it deletes itself when it
            // finishes.
            connect(p, &QProcess::readyRead, p, [p] { p->readAll(); });
            connect(p, &QProcess::finished, p, &QObject::deleteLater);
        }
    }
}

void PartJobs::cancel() {
    m_closed = true;
    for (Job& job : m_jobs) {
        if (QProcess* p = job.process) {
            job.process = nullptr;
            disconnect(p, nullptr, this, nullptr);
            p->kill();
            // Waits at most 5 seconds for each killed tool before deleting it.
            p->waitForFinished(5000);
            delete p;
        }
    }
}

} // namespace fusilo
