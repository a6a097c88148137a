#pragma once
// The merge run: joins the files of the merge list, head first, into one MP3.
// Before any work it checks the chosen rate and bit rate against what an MP3 can hold (and
// tells the user, in one message, what will be written, or refuses), and reads the facts of
// every input, so that a file that cannot be read is named before anything runs. Every file
// is then converted to a lossless part of one layout (MergeCommands.h), several side by side
// when the machine has cores to spare (PartJobs.h), each part is appended to the running
// result in list order, and the result is encoded once with the user's settings; the MP3 is
// saved into the output folder as "<base of the last file>_Merged.mp3", or as the next free
// "<base>_Merged (n).mp3" when that name is taken. The run keeps the step texts the user
// follows on the progress label ("Processing the File - n", "Preparing Files Left - n",
// "Merging", "Done: <file name>"), checks every step's result against the length it must
// have (a tool's exit status is no proof), and on a failed step tells the user which file or
// step failed and why, removes its scratch parts and puts the list back.
// No widgets here: the window gives the hooks for busy state, opening a folder and the beep.
#include "MergeCommands.h"
#include "SoundFacts.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace sonvera {
class DOSOutputs;
}

namespace fusilo {

class MergeList;
class PartJobs;

// What one tool run left behind, as far as the run needs to know.
struct ToolOutcome {
    bool succeeded = false;
    QString lastErrorLine; // the tool's last message line, for telling the user
};
// Runs one command line to its end. The default is the program's sox runner.
using ToolRunner = std::function<ToolOutcome(const QString& commandLine)>;
// Reads a sound file's facts (inputs before the run, the encoded MP3 after it). The default
// reads inputs with readSoundFacts and the MP3 with measureMp3.
using FactsReader = std::function<SoundFacts(const QString& path)>;

struct MergeOptions {
    QString outputFolder; // the text of the output folder box
    EncodeSettings encode;
    int beepAfterMerge = 0; // 0: beep at the end
    // Conversions run ahead of the one the merge waits for: -1 as many as the machine has
    // cores to spare, 0 none (one after the other). The result is the same either way.
    int partsAhead = -1;
};

enum class MergeResult { Done, Failed };

class MergeRun : public QObject {
    Q_OBJECT
public:
    static constexpr double fullBarTwips = 4090;

    explicit MergeRun(MergeList& list, QObject* parent = nullptr);
    ~MergeRun() override;

    // Test seam: an empty runner brings back the real one.
    void setToolRunner(ToolRunner runner);
    void setFactsReader(FactsReader reader);

    // Hooks the window fills in.
    std::function<void(bool busy)> setBusy;
    std::function<void(const QString& folder)> openFolder;
    std::function<void()> beep;

    // Ends stray sox processes before a run. Gives up after `limitMs`, tells the user and
    // returns false; the run must not start then (its runner would wait on the stray one).
    bool clearStrayTools(int limitMs = 5000);

    // Runs the whole merge; returns when it has ended.
    MergeResult MergeFiles(const MergeOptions& options);

    // The program is leaving: the run lets go of the tool that runs (it goes on by itself),
    // starts no further step, removes its scratch parts and returns at once.
    void abandon();

    // One chunk of the tool's output: moves the bar and the label.
    void readToolOutput(const QString& chunk);

    QString mergeStatus() const { return m_status; }
    QString label() const { return m_label; }
    double barWidth() const { return m_bar; }
    // The file the last successful run wrote.
    QString outputFile() const { return m_outputFile; }

signals:
    void progressChanged(double barTwips, const QString& label);

private:
    ToolOutcome runTool(const QString& commandLine);
    // A tool's outcome from its exit status and its output (a FAIL line fails it too).
    ToolOutcome toolEnded(const QString& tool, bool succeeded, const QString& output);
    ToolOutcome joinParts(int n, const PartLayout& layout);
    SoundFacts factsOf(const QString& path);
    // Empty when `part` holds the length it must have; else what is wrong, for the user.
    QString checkPart(const QString& part, const PartLayout& layout, qint64 expectedFrames);
    // Saves the MP3 as `target` (or the next free name, which `target` then holds); empty
    // on success, else the system's words for the cause.
    QString saveResult(QString& target);
    void setLabel(const QString& label);
    void setBar(double twips);
    MergeResult fail(const QString& what, const QString& errorLine);
    void removeScratchParts();
    void removeLeftoverParts();
    MergeResult endAbandoned();

    MergeList& m_list;
    ToolRunner m_runner;
    FactsReader m_factsReader;
    QHash<QString, SoundFacts> m_facts; // the inputs' facts, read before the first step
    double m_stepSeconds = 0;           // length of the step's sound, for ffmpeg's progress
    sonvera::DOSOutputs* m_dos = nullptr;
    std::unique_ptr<PartJobs> m_jobs; // conversions running side by side
    QString m_status;
    QString m_label = QStringLiteral("0%");
    double m_bar = 0;
    QString m_outputFile;
    QStringList m_scratch; // parts this run may have written
    QStringList m_taken;   // files taken from the list head by this run
    bool m_abandoned = false;
};

} // namespace fusilo
