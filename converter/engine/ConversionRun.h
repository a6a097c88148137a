#pragma once
// The conversion run: converts the queued files from the head of the job list, several at a
// time (as many as the Options say; one is the plain one-after-the-other run), each in a
// worker of its own: it prepares the input (tag listing and decode of FLAC, decode of FLV and
// APE into the worker's own scratch WAV), has the encoder write the output, and deletes the
// scratch WAV; the entry leaves the list when its file is over. Files start in queue order,
// and each output name is reserved when its file starts; a file whose name would depend on
// how a file still running ends waits for it, so every name, output and report is the one a
// one-after-the-other run gives. The run knows for each file whether an output was written
// and, if not, why, and reports them in queue order. Nothing the user had is lost: an output
// never replaces an input of the run (done or waiting) nor any file that is there, and takes
// the next free numbered name instead ("a (2).ogg"). A tool's exit status is no proof: the
// scratch copy of a decoded input must hold the whole input before it is encoded (SoX can
// fail to write and still exit 0), and an input that ends early is converted as far as it
// goes and reported as damaged.
#include "CommandTable.h"
#include "ProgressReaders.h"
#include "SettingsFiles.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QEventLoop;

namespace sonvera::morphix {

class JobList;

struct FileFailure {
    QString input;  // the entry as queued
    QString reason; // the tool's last error line, or what went wrong
};

// An output written under another name than its own, so that no file was replaced.
struct RenamedOutput {
    QString wanted;
    QString written;
};

// A file converted as far as its input went: "input damaged: stopped at 1:23 of 4:05".
struct FileWarning {
    QString input;
    QString note;
};

struct RunReport {
    QStringList written; // output files written, in order
    QList<FileFailure> failures;
    QList<RenamedOutput> renamed;
    QList<FileWarning> damaged;
    QString refusal;      // set when the run could not start at all (scratch folder)
    bool aborted = false; // the program is closing
};

// The end-of-run message: the files that failed and why, those converted from a damaged input,
// and the outputs saved under new names; empty when there is nothing to tell.
QString endOfRunSummary(const RunReport& report);

class ConversionRun : public QObject {
    Q_OBJECT
public:
    explicit ConversionRun(JobList& jobs, QObject* parent = nullptr);
    ~ConversionRun() override;

    // Where the run reads the window's choices and the options, at the moment each file
    // starts (a change made during a run applies to the next file).
    void setOutputSource(std::function<OutputSettings()> source);
    void setOptionsSource(std::function<Options()> source);

    // Converts every entry of the queue, including entries added meanwhile, and returns when
    // the queue is empty (or the program is closing).
    RunReport ConvertFiles();

    bool isRunning() const { return m_running; }
    // The program is closing: no further file starts and every running tool is ended; the
    // run returns as soon as they are gone.
    void abort();

    // The output name the run uses for a wanted name: the name itself unless something is
    // there under it, an earlier file of this run wrote it or holds it while it runs, or it is
    // an input of this run (converted already, being converted or waiting), else
    // "<base> (n)<ext>" with the first n from 2 that is free.
    QString unclaimedName(const QString& wanted) const;

signals:
    void preparing(); // a file starts while no encoder runs: "Preparing Files...", moving bar
    void encoding();  // an encoder starts: the moving bar stops
    void progress(const sonvera::ProgressUpdate& update); // the whole run's share done
    void fileFinished(const QString& input, bool converted);

private:
    struct FileJob;
    bool startNext(int atOnce);
    void finishJob(const std::shared_ptr<FileJob>& job);
    void showProgress();
    QString freeName(const QString& wanted, bool countRunning) const;

    JobList& m_jobs;
    std::function<OutputSettings()> m_outputSource;
    std::function<Options()> m_optionsSource;
    QSet<QString> m_claimed;                    // outputs written by this run
    QSet<QString> m_runInputs;                  // every input this run has seen
    QList<std::shared_ptr<FileJob>> m_inFlight; // running files, in queue order (list rows 0..)
    QList<std::shared_ptr<FileJob>> m_results;  // every file of the run, in queue order
    std::atomic_bool m_stop = false;
    int m_encoders = 0; // encoders running now
    bool m_running = false;
    QEventLoop* m_wake = nullptr;
};

} // namespace sonvera::morphix
