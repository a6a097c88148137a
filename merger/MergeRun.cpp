#include "MergeRun.h"

#include "DOSOutputs.h"
#include "MergeList.h"
#include "Messages.h"
#include "PathHelpers.h"
#include "ProcessList.h"
#include "ProgressReaders.h"
#include "ScratchRoot.h"
#include "WavAppend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>

namespace fusilo {

namespace {
const QString soxName = QStringLiteral("sox");

const sonvera::SoxProgressReader& progressReader() {
    static const sonvera::SoxProgressReader reader(MergeRun::fullBarTwips);
    return reader;
}

QString processingFile(int n) {
    return QStringLiteral("Processing the File - %1").arg(n);
}

// A step worked when its tool ended well and left a non-empty output: a tool that fails
// half-way can leave a partial part behind, which must not be joined as if it were whole.
bool stepWrote(const ToolOutcome& outcome, const QString& path) {
    const QFileInfo fi(path);
    return outcome.succeeded && fi.isFile() && fi.size() > 0;
}

// Copies the result next to the target first, so a failed copy never destroys a file of the
// same name that was there before; then replaces the target.
bool replaceWithCopy(const QString& source, const QString& target) {
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        QFile::remove(part);
        return false;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        return false;
    }
    return QFile::rename(part, target);
}
} // namespace

MergeRun::MergeRun(MergeList& list, QObject* parent) : QObject(parent), m_list(list) {}

MergeRun::~MergeRun() = default;

void MergeRun::setToolRunner(ToolRunner runner) {
    m_runner = std::move(runner);
}

ToolOutcome MergeRun::runTool(const QString& commandLine) {
    ToolOutcome outcome;
    if (m_runner) {
        outcome = m_runner(commandLine);
    } else {
        if (!m_dos) {
            m_dos = new sonvera::DOSOutputs(sonvera::RunnerVariant::Merger, this);
            connect(m_dos, &sonvera::DOSOutputs::ReceiveOutputs, this, &MergeRun::readToolOutput);
        }
        m_dos->ExecuteCommand(commandLine);
        if (m_dos) { // gone when the program left during the run
            outcome.succeeded = m_dos->lastRunSucceeded();
            outcome.lastErrorLine = m_dos->lastErrorLine();
        }
    }
    if (!outcome.lastErrorLine.trimmed().isEmpty()) {
        outcome.lastErrorLine = QStringLiteral("sox: ") + outcome.lastErrorLine.trimmed();
    }
    // The suite's shared scratch MP3 is cleared after every tool run.
    QFile::remove(sharedScratchMp3());
    return outcome;
}

ToolOutcome MergeRun::joinParts(int n) {
    // Parts of the same sample layout are joined by appending the new part to the running
    // result, which then takes the next result's name; sox joins any other pair.
    const auto showShare = [this](double done) {
        // Shown as sox shows its own progress: a percentage with two decimals.
        const auto update = progressReader().at(std::round(done * 10000) / 100, m_status);
        m_bar = update.widthTwips;
        m_label = update.label;
        emit progressChanged(m_bar, m_label);
        QCoreApplication::processEvents();
        return !m_abandoned;
    };
    switch (appendWav(resultPart(n), inputPart(n + 1), showShare)) {
    case AppendOutcome::Appended:
        QFile::remove(resultPart(n + 1));
        if (QFile::rename(resultPart(n), resultPart(n + 1))) {
            return {true, {}};
        }
        return {false,
                QStringLiteral("The joined part could not be renamed in the scratch folder.")};
    case AppendOutcome::Failed:
        return {false, m_abandoned ? QString()
                                   : QStringLiteral("The joined part could not be written in the "
                                                    "scratch folder; the disk may be full.")};
    case AppendOutcome::NeedsTool:
        break;
    }
    return runTool(intermediateJoin(n));
}

void MergeRun::abandon() {
    m_abandoned = true;
    // A runner that goes away while its tool runs returns at once and leaves the tool to
    // finish by itself, so the program can end now instead of when the tool ends.
    delete m_dos;
    m_dos = nullptr;
}

MergeResult MergeRun::endAbandoned() {
    removeScratchParts();
    m_taken.clear();
    return MergeResult::Failed;
}

void MergeRun::setLabel(const QString& label) {
    m_label = label;
    emit progressChanged(m_bar, m_label);
}

void MergeRun::setBar(double twips) {
    m_bar = twips;
    emit progressChanged(m_bar, m_label);
}

void MergeRun::readToolOutput(const QString& chunk) {
    if (const auto update = progressReader().read(chunk, m_status)) {
        m_bar = update->widthTwips;
        m_label = update->label;
        emit progressChanged(m_bar, m_label);
    }
}

bool MergeRun::clearStrayTools(int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    // Only strays of an earlier run count: tools whose command line names our scratch folder.
    const QString ours = sonvera::scratchFolder();
    while (sonvera::IsStrayProcessRunning(soxName, ours)) {
        if (deadline.hasExpired()) {
            sonvera::showMessage(
                QStringLiteral("A sox process that was already running could not be stopped, "
                               "so the merge was not started.\nEnd that process and start the "
                               "merge again."),
                sonvera::MessageIcon::Warning);
            return false;
        }
        sonvera::KillStrayProcesses(soxName, ours);
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

void MergeRun::removeScratchParts() {
    for (const QString& part : std::as_const(m_scratch)) {
        QFile::remove(part);
    }
    m_scratch.clear();
}

void MergeRun::removeLeftoverParts() {
    // A tool left running when the program was closed during a merge may have finished its
    // part after the program ended; no tool writes here any more once stray ones are ended.
    QDir scratch(scratchFolder());
    const QStringList leftovers =
        scratch.entryList({QStringLiteral("*.wav"), QStringLiteral("merged.mp3")}, QDir::Files);
    for (const QString& name : leftovers) {
        scratch.remove(name);
    }
}

MergeResult MergeRun::fail(const QString& what, const QString& errorLine) {
    removeScratchParts();
    // The files this run had taken go back to the head of the list, so the user can take the
    // failing one out and start again.
    m_list.restoreHead(m_taken);
    m_taken.clear();
    if (setBusy) {
        setBusy(false);
    }
    m_bar = 0;
    setLabel(QStringLiteral("Failed."));
    QString text = what;
    if (!errorLine.trimmed().isEmpty()) {
        text += QStringLiteral("\n\n") + errorLine.trimmed();
    }
    sonvera::showMessage(text, sonvera::MessageIcon::Critical);
    return MergeResult::Failed;
}

MergeResult MergeRun::MergeFiles(const MergeOptions& options) {
    m_scratch.clear();
    m_taken.clear();
    m_outputFile.clear();
    m_abandoned = false;
    if (m_list.fileCount() == 0) {
        return MergeResult::Failed; // the start command never starts an empty list
    }
    if (setBusy) {
        setBusy(true);
    }
    QDir().mkpath(options.outputFolder);
    QString refusal;
    if (!sonvera::ensureScratchRoot(&refusal)) {
        return fail(refusal, {});
    }
    sonvera::ensureScratchFolder(QStringLiteral("tmpMerge"));
    removeLeftoverParts();
    QCoreApplication::processEvents();

    QString folderText = options.outputFolder;
    if (!folderText.endsWith(u'/')) {
        folderText += u'/';
    }
    sonvera::CurrentTool() = soxName;

    int n = 1;
    m_status = processingFile(n);
    setLabel(m_status);
    QString input = m_list.headFile();
    QString outputBase = folderText + sonvera::BaseNameOfPath(input);
    m_scratch << resultPart(n);
    ToolOutcome outcome = runTool(firstConversion(input, n, options.encode));
    if (m_abandoned) {
        return endAbandoned();
    }
    if (!stepWrote(outcome, resultPart(n))) {
        return fail(QStringLiteral("This file could not be converted:\n") + input,
                    outcome.lastErrorLine);
    }
    m_taken << input;
    m_list.removeHeadFile();
    m_list.removeHeadRow();

    bool finalWritten = false;
    while (m_list.fileCount() > 0) {
        m_status = processingFile(n + 1);
        setLabel(QStringLiteral("Preparing Files Left - %1").arg(n));
        input = m_list.headFile();
        m_scratch << inputPart(n + 1);
        outcome = runTool(laterConversion(input, n, options.encode));
        if (m_abandoned) {
            return endAbandoned();
        }
        if (!stepWrote(outcome, inputPart(n + 1))) {
            return fail(QStringLiteral("This file could not be converted:\n") + input,
                        outcome.lastErrorLine);
        }

        m_status = QStringLiteral("Merging");
        setLabel(m_status);
        const bool last = m_list.fileCount() == 1;
        const QString joined = last ? mergedFile() : resultPart(n + 1);
        outputBase = folderText + sonvera::BaseNameOfPath(input);
        m_taken << input;
        m_list.removeHeadFile();
        m_scratch << joined;
        outcome = last ? runTool(finalJoin(n, options.encode)) : joinParts(n);
        if (m_abandoned) {
            return endAbandoned();
        }
        QCoreApplication::processEvents();
        m_list.removeHeadRow();
        QFile::remove(resultPart(n));
        QFile::remove(inputPart(n + 1));
        if (!stepWrote(outcome, joined)) {
            return fail(
                QStringLiteral("File %1 could not be joined to the files before it:\n").arg(n + 1) +
                    input,
                outcome.lastErrorLine);
        }
        ++n;
        if (last) {
            // Files dropped during the final join stay in the list for the next merge.
            finalWritten = true;
            break;
        }
    }

    if (!finalWritten) {
        // A list of one file: its part is encoded on its own with the chosen settings.
        m_status = QStringLiteral("Merging");
        setLabel(m_status);
        m_scratch << mergedFile();
        outcome = runTool(finalEncode(n, options.encode));
        if (m_abandoned) {
            return endAbandoned();
        }
        QFile::remove(resultPart(n));
        if (!stepWrote(outcome, mergedFile())) {
            return fail(QStringLiteral("The MP3 file could not be written from:\n") +
                            m_taken.value(0),
                        outcome.lastErrorLine);
        }
    }

    const QString target = outputBase + QStringLiteral("_Merged.mp3");
    if (!replaceWithCopy(mergedFile(), target)) {
        return fail(QStringLiteral("The merged file could not be saved as:\n") + target, {});
    }
    m_outputFile = target;
    m_taken.clear();
    if (openFolder) {
        openFolder(options.outputFolder);
    }
    if (options.beepAfterMerge == 0 && beep) {
        beep();
    }
    if (setBusy) {
        setBusy(false);
    }
    m_bar = 0;
    setLabel(QStringLiteral("Done."));
    removeScratchParts();
    return MergeResult::Done;
}

} // namespace fusilo
