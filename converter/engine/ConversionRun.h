#pragma once
// The conversion run: takes the queued files one at a time from the head of the job list,
// prepares each input (tag listing and decode of FLAC, decode of FLV and APE into the scratch
// WAV), has the encoder write the output, drops the entry when the encoder has ended and
// deletes the scratch WAV. It knows for each file whether an output was written and, if not,
// why, so the window can tell the user at the end. Two inputs of one run that would write the
// same output file get numbered names ("a (2).ogg") instead of overwriting each other, and an
// output never replaces a queued input (converting a.mp3 to MP3 in its own folder).
#include "CommandTable.h"
#include "DOSOutputs.h"
#include "ProgressReaders.h"
#include "SettingsFiles.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <functional>

namespace sonvera::morphix {

class JobList;

struct FileFailure {
    QString input;  // the entry as queued
    QString reason; // the tool's last error line, or what went wrong
};

struct RunReport {
    QStringList written; // output files written, in order
    QList<FileFailure> failures;
    QString refusal;      // set when the run could not start at all (scratch folder)
    bool aborted = false; // the program is closing
};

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

    // The output name the run uses for a wanted name: the name itself unless an earlier file
    // of this run wrote it or it is one of the `inputs` still to be read (the file being
    // converted and those waiting in the queue), else "<base> (n)<ext>" with the first n from
    // 2 that is free.
    QString unclaimedName(const QString& wanted, const QStringList& inputs = {}) const;

signals:
    void preparing(); // a file starts: "Preparing Files...", the moving bar runs
    void encoding();  // the encoder starts: the moving bar stops
    void progress(const sonvera::ProgressUpdate& update);
    void fileFinished(const QString& input, bool converted);

private:
    void finishHead();
    void readProgress(const QString& chunk);
    QString prepare(const QString& input, InputFamily family, Tags& tags);
    static QString reasonOf(const DOSOutputs& runner, const QString& tool);

    JobList& m_jobs;
    DOSOutputs m_sox;
    DOSOutputs m_dos;
    EncoderProgressReader m_reader;
    std::function<OutputSettings()> m_outputSource;
    std::function<Options()> m_optionsSource;
    Options m_options;
    QSet<QString> m_claimed;
    int m_totalSeconds = 0;
    bool m_running = false;
    bool m_abort = false;
    bool m_headFinished = true;
};

} // namespace sonvera::morphix
