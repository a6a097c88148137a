#pragma once
// The conversion run: takes the queued files one at a time from the head of the job list,
// prepares each input (tag listing and decode of FLAC, decode of FLV and APE into the scratch
// WAV), has the encoder write the output, drops the entry when the encoder has ended and
// deletes the scratch WAV. It knows for each file whether an output was written and, if not,
// why, so the window can tell the user at the end. Nothing the user had is lost: an output
// never replaces an input of the run (done or waiting) nor any file that is there, and takes
// the next free numbered name instead ("a (2).ogg"). A tool's exit status is no proof: the
// scratch copy of a decoded input must hold the whole input before it is encoded (SoX can
// fail to write and still exit 0), and an input that ends early is converted as far as it
// goes and reported as damaged.
#include "CommandTable.h"
#include "DOSOutputs.h"
#include "ProgressReaders.h"
#include "SettingsFiles.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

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

    // Where the run reads the window's choices and the options, at the moment each command is
    // built (a change made during a run applies to the next file).
    void setOutputSource(std::function<OutputSettings()> source);
    void setOptionsSource(std::function<Options()> source);

    DOSOutputs& objDOS() { return m_dos; }
    DOSOutputs& objSox() { return m_sox; }

    // Converts every entry of the queue, including entries added meanwhile, and returns when
    // the queue is empty (or the program is closing).
    RunReport ConvertFiles();

    bool isRunning() const { return m_running; }
    // Stops the run after the tool that is running now; the program is closing.
    void abort() { m_abort = true; }

    // Total length of the current encoder run in seconds, 0 until read.
    int totalSeconds() const { return m_totalSeconds; }

    // The output name the run uses for a wanted name: the name itself unless something is
    // there under it, an earlier file of this run wrote it, or it is an input of this run
    // (converted already, being converted or waiting), else "<base> (n)<ext>" with the first n
    // from 2 that is free.
    QString unclaimedName(const QString& wanted) const;

signals:
    void preparing(); // a file starts: "Preparing Files...", the moving bar runs
    void encoding();  // the encoder starts: the moving bar stops
    void progress(const sonvera::ProgressUpdate& update);
    void fileFinished(const QString& input, bool converted);

private:
    void finishHead();
    void readProgress(const QString& chunk);
    struct Prepared {
        QString failure;     // why the input could not be prepared; empty when it was
        QString damagedNote; // set when the input ended early
    };
    Prepared prepare(const QString& input, InputFamily family, Tags& tags);
    std::optional<double> soxiSeconds(const QString& file);
    QString askSoxi(const QString& command);
    QString encodedDamage(const CutWindow& cut) const;
    static QString reasonOf(const DOSOutputs& runner, const QString& tool);

    JobList& m_jobs;
    DOSOutputs m_sox;
    DOSOutputs m_dos;
    EncoderProgressReader m_reader;
    std::function<OutputSettings()> m_outputSource;
    std::function<Options()> m_optionsSource;
    Options m_options;
    QSet<QString> m_claimed;   // outputs written by this run
    QSet<QString> m_runInputs; // every input this run has seen
    int m_totalSeconds = 0;
    bool m_running = false;
    bool m_abort = false;
    bool m_headFinished = true;
};

} // namespace sonvera::morphix
