/*
 * Runs the queue as a loop of worker threads: ConvertFiles starts files through startNext up to
 * the options' limit, each in a QThread that runs convertFile, then sleeps in a local QEventLoop
 * until a worker posts a wake-up. finishJob then reaps every worker that is over and removes its
 * row from the head of the job list. Workers touch the run's state only through queued calls onto
 * this object's thread, which keep the encoder count and the progress up to date. Output names
 * come from freeName, which weighs disk, claimed outputs, inputs and running outputs, and
 * m_results is turned into the RunReport in queue order.
 */
#include "ConversionRun.h"

#include "FileConversion.h"
#include "FreeName.h"
#include "JobList.h"
#include "ScratchRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace sonvera::morphix {

// Shared by the run and its worker through shared_ptr; the worker writes outcome and then over,
// while encoded and encoding change only on the run's thread; a null thread means finishJob has
// reaped the file.
struct ConversionRun::FileJob {
    FileWork work;
    QString wanted;
    FileOutcome outcome;
    double encoded = 0; // share of the encoding done, 0..1
    bool encoding = false;
    // Raised by the worker after outcome is written; the run reads outcome only after waiting for
    // the thread.
    std::atomic_bool over = false;
    QThread* thread = nullptr;
};

ConversionRun::ConversionRun(JobList& jobs, QObject* parent) : QObject(parent), m_jobs(jobs) {}

ConversionRun::~ConversionRun() {
    // Only reached with a run under way when the program is torn down mid-run.
    m_stop = true;
    // m_stop is already raised, so each worker's running tool ends and the wait is short.
    for (const auto& job : std::as_const(m_inFlight)) {
        job->thread->wait();
        delete job->thread;
    }
}

void ConversionRun::setOutputSource(std::function<OutputSettings()> source) {
    m_outputSource = std::move(source);
}

void ConversionRun::setOptionsSource(std::function<Options()> source) {
    m_optionsSource = std::move(source);
}

void ConversionRun::abort() {
    m_stop = true;
    // Quitting the loop wakes ConvertFiles so it sees m_stop and waits for the workers.
    if (m_wake) {
        m_wake->quit();
    }
}

namespace {
QString pathKey(const QString& path) {
    // Names are compared as cleaned absolute paths, so a relative and an absolute spelling of one
    // file match; case is kept.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

// Taken names are this run's written outputs, every input seen and every entry now queued; outputs
// of running files count as taken only when countRunning is set. The callback answers true for a
// name that cannot be used.
QString ConversionRun::freeName(const QString& wanted, bool countRunning) const {
    QSet<QString> taken;
    QSet<QString> running;
    for (const QString& path : m_claimed) {
        taken.insert(pathKey(path));
    }
    for (const QString& input : m_runInputs) {
        taken.insert(pathKey(input));
    }
    for (const QString& input : m_jobs.entries()) {
        taken.insert(pathKey(input));
    }
    for (const auto& job : m_inFlight) {
        // A file that failed before any tool ran reserves no output name.
        if (job->work.failure.isEmpty()) {
            running.insert(pathKey(job->work.output));
        }
    }
    return numberedFreeName(wanted, [&](const QString& name) {
        const QString key = pathKey(name);
        if (running.contains(key)) {
            // A running file's output may or may not be there when it ends.
            return countRunning;
        }
        return nameExists(name) || taken.contains(key);
    });
}

QString ConversionRun::unclaimedName(const QString& wanted) const {
    return freeName(wanted, true);
}

// Each finished file counts 1 and each running file its encoded share. The total is the run's
// files so far plus the entries still waiting; in-flight entries are still in the list, so they
// are subtracted once.
void ConversionRun::showProgress() {
    double done = 0;
    for (const auto& job : std::as_const(m_results)) {
        done += job->over ? 1.0 : job->encoded;
    }
    const int total =
        static_cast<int>(m_results.size()) + m_jobs.count() - static_cast<int>(m_inFlight.size());
    if (total <= 0) {
        return;
    }
    const double percent = 100.0 * done / total;
    constexpr double full = 5415;
    if (percent >= 100) {
        // A full run shows an exact "100%" rather than cut decimal text.
        emit progress(ProgressUpdate{full, QStringLiteral("100%")});
    } else {
        // The percentage text keeps at most four characters of plainDecimal's output before the
        // sign.
        emit progress(ProgressUpdate{full * done / total, plainDecimal(percent).left(4) + u'%'});
    }
}

// Starts the file at the head of the waiting entries, unless `atOnce` files run already or its
// output name depends on how a running file ends. Returns whether it started one.
bool ConversionRun::startNext(int atOnce) {
    // Running files hold list rows 0..n-1, so the next waiting entry is row n.
    const int row = static_cast<int>(m_inFlight.size());
    if (m_stop || row >= atOnce || row >= m_jobs.count()) {
        return false;
    }
    // Inputs are remembered for the whole run, so no later output takes their name after they
    // leave the list.
    for (const QString& entry : m_jobs.entries()) {
        m_runInputs.insert(entry);
    }
    auto job = std::make_shared<FileJob>();
    FileWork& work = job->work;
    work.input = m_jobs.entry(row);
    const Options options = m_optionsSource ? m_optionsSource() : Options{};
    work.settings = m_outputSource ? m_outputSource() : OutputSettings{};
    work.cut = CutWindow{options.cutEnabled, options.cutStart, options.cutLength};
    // A choice the encoder can never write fails the file before any tool runs.
    work.failure = choiceProblem(work.settings);
    if (work.failure.isEmpty()) {
        job->wanted = outputPathFor(work.input, work.settings);
        // Example: a running file holds "a.ogg"; counting it gives "a (2).ogg", ignoring it gives
        // "a.ogg", so the choice depends on that file and this start waits. Returning false also
        // holds back every later entry, which keeps files starting in queue order.
        work.output = freeName(job->wanted, true);
        if (work.output != freeName(job->wanted, false)) {
            return false; // wait until the running file that holds the name is over
        }
    }
    // The lowest scratch slot no running file uses.
    QSet<int> used;
    for (const auto& running : std::as_const(m_inFlight)) {
        used.insert(running->work.slot);
    }
    // Example: running files use slots 0 and 2, so this file takes slot 1.
    while (used.contains(work.slot)) {
        ++work.slot;
    }
    if (m_encoders == 0) {
        emit preparing();
    }
    // Appended before the thread starts, so m_inFlight stays in queue order and matches the list
    // rows.
    m_inFlight << job;
    m_results << job;

    FileEvents events;
    // Called on the worker thread; the work is posted to the run's thread.
    events.encoderStarted = [this, job] {
        QMetaObject::invokeMethod(this, [this, job] {
            // Without this check a late note would raise m_encoders after finishJob, and nothing
            // would lower it again.
            if (!job->thread) {
                return; // the file was over before this note was read
            }
            job->encoding = true;
            ++m_encoders;
            emit encoding();
            showProgress();
        });
    };
    events.encoded = [this, job](double share) {
        QMetaObject::invokeMethod(this, [this, job, share] {
            job->encoded = share;
            showProgress();
        });
    };
    // The lambda holds its own shared_ptr to the job, so the job outlives any early removal from
    // the run's lists.
    job->thread = QThread::create([this, job, events] {
        job->outcome = convertFile(job->work, m_stop, events);
        job->over = true;
        // The quit is posted, so it takes effect while ConvertFiles waits in wake.exec.
        QMetaObject::invokeMethod(this, [this] {
            if (m_wake) {
                m_wake->quit();
            }
        });
    });
    job->thread->start();
    return true;
}

void ConversionRun::finishJob(const std::shared_ptr<FileJob>& job) {
    // The worker is already over, so this join returns quickly and makes its outcome visible here.
    job->thread->wait();
    delete job->thread;
    job->thread = nullptr;
    if (job->encoding) {
        --m_encoders;
    }
    // The job's index in m_inFlight is its list row; the row must be removed before the job leaves
    // m_inFlight.
    m_jobs.removeAt(static_cast<int>(m_inFlight.indexOf(job)));
    m_inFlight.removeOne(job);
    // A failed file's name is not claimed, so later files may use it.
    if (job->outcome.converted) {
        m_claimed.insert(job->work.output);
    }
    emit fileFinished(job->work.input, job->outcome.converted);
    showProgress();
}

RunReport ConversionRun::ConvertFiles() {
    RunReport report;
    QString refusal;
    // Nothing is reset or started when the scratch root cannot be had; only the refusal is
    // reported.
    if (!ensureScratchRoot(&refusal)) {
        report.refusal = refusal;
        return report;
    }
    m_running = true;
    m_stop = false;
    m_claimed.clear();
    m_runInputs.clear();
    m_inFlight.clear();
    m_results.clear();
    m_encoders = 0;

    const OutputSettings settings = m_outputSource ? m_outputSource() : OutputSettings{};
    // The output folder is made from the settings read at the start; files that start later read
    // their own settings.
    QDir().mkpath(settings.outputFolder);
    ensureScratchFolder(QStringLiteral("tmp"));

    QEventLoop wake;
    m_wake = &wake;
    for (;;) {
        const Options options = m_optionsSource ? m_optionsSource() : Options{};
        // The limit is read again each round, so a change to the options applies to the next
        // start.
        while (startNext(conversionsAtOnce(options))) {
        }
        // With nothing running, a name wait cannot be the cause, so the queue is empty or the run
        // is stopping.
        if (m_inFlight.isEmpty()) {
            break;
        }
        const auto anyOver = [this] {
            return std::any_of(m_inFlight.cbegin(), m_inFlight.cend(),
                               [](const auto& job) { return job->over.load(); });
        };
        if (m_stop) {
            // Every tool is being ended: wait for the workers without the event loop, which
            // may be closing with the program.
            for (const auto& job : std::as_const(m_inFlight)) {
                job->thread->wait();
            }
        } else if (!anyOver()) {
            wake.exec();
        }
        // A copy is walked because finishJob removes jobs from m_inFlight.
        for (const auto& job : QList(m_inFlight)) {
            if (job->over) {
                finishJob(job);
            }
        }
    }
    // The loop object lives on this stack frame, so its pointer is cleared before the frame ends.
    m_wake = nullptr;
    // The workers' last progress notes are of no use once the run is over.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);

    for (const auto& job : std::as_const(m_results)) {
        const FileOutcome& outcome = job->outcome;
        if (outcome.converted) {
            report.written << job->work.output;
            if (job->work.output != job->wanted) {
                report.renamed << RenamedOutput{job->wanted, job->work.output};
            }
            if (!outcome.damage.isEmpty()) {
                report.damaged << FileWarning{job->work.input, outcome.damage};
            }
        } else if (!m_stop) {
            report.failures << FileFailure{job->work.input, outcome.failure};
        }
    }
    m_results.clear();
    report.aborted = m_stop;
    m_running = false;
    return report;
}

// Sections are joined by a blank line; with no failures, damage or renames the text is empty.
QString endOfRunSummary(const RunReport& report) {
    QStringList parts;
    if (!report.failures.isEmpty()) {
        QString text = report.failures.size() == 1
                           ? QStringLiteral("This file could not be converted:\n")
                           : QStringLiteral("These files could not be converted:\n");
        for (const FileFailure& failure : report.failures) {
            text += QStringLiteral("\n%1\n    %2").arg(failure.input, failure.reason);
        }
        parts << text;
    }
    if (!report.damaged.isEmpty()) {
        QString text = report.damaged.size() == 1
                           ? QStringLiteral("This file was converted, but its input is damaged:\n")
                           : QStringLiteral("These files were converted, but their inputs are "
                                            "damaged:\n");
        for (const FileWarning& warning : report.damaged) {
            text += QStringLiteral("\n%1\n    %2").arg(warning.input, warning.note);
        }
        parts << text;
    }
    if (!report.renamed.isEmpty()) {
        QString text = QStringLiteral("So that no file was replaced, these outputs were saved "
                                      "under new names:\n");
        for (const RenamedOutput& renamed : report.renamed) {
            text += QStringLiteral("\n%1\n    instead of %2")
                        .arg(renamed.written, QFileInfo(renamed.wanted).fileName());
        }
        parts << text;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace sonvera::morphix
