#include "MergeRun.h"

#include "CommandLine.h"
#include "DOSOutputs.h"
#include "FreeName.h"
#include "MergeList.h"
#include "Messages.h"
#include "Mp3Limits.h"
#include "PartAppend.h"
#include "PartJobs.h"
#include "PathHelpers.h"
#include "ProcessList.h"
#include "ProgressReaders.h"
#include "ScratchRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <unistd.h>

namespace fusilo {

namespace {
const QStringList toolNames{QStringLiteral("sox"), QStringLiteral("ffmpeg")};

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

QString seconds(qint64 frames, int rate) {
    return QString::number(double(frames) / rate, 'f', 2);
}

// sox can report a failure on a line of its own ("sox FAIL formats: ...") and still end with
// status 0. Only a line that begins so counts: a file name may hold the word too.
QString failLine(const QString& output) {
    static const QRegularExpression fail(QStringLiteral("(?:^|\\r)\\s*(sox FAIL\\b[^\\r\\n]*)"),
                                         QRegularExpression::MultilineOption);
    return fail.match(output).captured(1).trimmed();
}

// The last line of a tool's output that is not a progress line.
QString lastMessageLine(const QString& output) {
    static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
    const QStringList lines = output.split(breaks, Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty() && !line.contains(QStringLiteral("time=")) &&
            !line.startsWith(QStringLiteral("In:"))) {
            return line;
        }
    }
    return {};
}

// The tool a command line starts, by its file name ("sox", "ffmpeg").
QString toolOf(const QString& commandLine) {
    return QFileInfo(sonvera::splitCommandLine(commandLine).value(0)).fileName();
}

// Gives `from` the name `to` unless something has that name: a hard link where the file
// system has them, else a rename that refuses to replace, else a rename after a look.
// Returns 0 or the error number.
int renameWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
        return errno;
    }
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    if (sonvera::nameExists(to)) {
        return EEXIST;
    }
    return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

// Copies `source` to `target` without ever replacing anything: first to a hidden file next to
// the target, then given the target's name (which fails when the name is taken). Returns the
// system's words for the cause, empty on success; `taken` tells that the name was taken.
QString copyWithoutReplacing(const QString& source, const QString& target, bool* taken) {
    *taken = false;
    const QFileInfo to(target);
    const QString temporary =
        to.absolutePath() + QStringLiteral("/.") + to.fileName() + QStringLiteral(".part");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return in.errorString();
    }
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return out.errorString();
    }
    QString cause;
    while (!in.atEnd() && cause.isEmpty()) {
        const QByteArray piece = in.read(4 * 1024 * 1024);
        if (piece.isEmpty() && in.error() != QFile::NoError) {
            cause = in.errorString();
        } else if (out.write(piece) != piece.size()) {
            cause = out.errorString();
        }
    }
    if (cause.isEmpty() && !out.flush()) {
        cause = out.errorString();
    }
    if (cause.isEmpty() && ::fsync(out.handle()) != 0) {
        cause = QString::fromLocal8Bit(std::strerror(errno));
    }
    out.close();
    if (cause.isEmpty()) {
        if (const int error = renameWithoutReplacing(temporary, target)) {
            *taken = error == EEXIST;
            cause = QString::fromLocal8Bit(std::strerror(error));
        }
    }
    QFile::remove(temporary);
    return cause;
}
} // namespace

MergeRun::MergeRun(MergeList& list, QObject* parent) : QObject(parent), m_list(list) {}

MergeRun::~MergeRun() = default;

void MergeRun::setToolRunner(ToolRunner runner) {
    m_runner = std::move(runner);
}

void MergeRun::setFactsReader(FactsReader reader) {
    m_factsReader = std::move(reader);
}

SoundFacts MergeRun::factsOf(const QString& path) {
    if (m_factsReader) {
        return m_factsReader(path);
    }
    return path == mergedFile() ? measureMp3(path) : readSoundFacts(path);
}

ToolOutcome MergeRun::runTool(const QString& commandLine) {
    ToolOutcome outcome;
    const QString tool = toolOf(commandLine);
    QString output;
    if (m_runner) {
        outcome = m_runner(commandLine);
        output = outcome.lastErrorLine;
    } else {
        if (!m_dos) {
            m_dos = new sonvera::DOSOutputs(sonvera::RunnerVariant::Merger, this);
            connect(m_dos, &sonvera::DOSOutputs::ReceiveOutputs, this, &MergeRun::readToolOutput);
        }
        sonvera::CurrentTool() = tool;
        m_dos->ExecuteCommand(commandLine);
        if (m_dos) { // gone when the program left during the run
            outcome.succeeded = m_dos->lastRunSucceeded();
            output = m_dos->Outputs();
        }
    }
    return toolEnded(tool, outcome.succeeded, output);
}

ToolOutcome MergeRun::toolEnded(const QString& tool, bool succeeded, const QString& output) {
    ToolOutcome outcome;
    outcome.succeeded = succeeded;
    const QString fail = failLine(output);
    if (!fail.isEmpty()) {
        outcome.succeeded = false;
    }
    const QString line = fail.isEmpty() ? lastMessageLine(output) : fail;
    if (!line.isEmpty()) {
        outcome.lastErrorLine = line.startsWith(tool) ? line : tool + QStringLiteral(": ") + line;
    }
    // The suite's shared scratch MP3 is cleared after every tool run.
    QFile::remove(sharedScratchMp3());
    return outcome;
}

ToolOutcome MergeRun::joinParts(int n, const PartLayout& layout) {
    // Every part has the same raw layout: the new part is appended to the running result,
    // which then takes the next result's name.
    const auto showShare = [this](double done) {
        // Shown as sox shows its own progress: a percentage with two decimals.
        const auto update = progressReader().at(std::round(done * 10000) / 100, m_status);
        m_bar = update.widthTwips;
        m_label = update.label;
        emit progressChanged(m_bar, m_label);
        QCoreApplication::processEvents();
        return !m_abandoned;
    };
    const AppendReport report =
        appendPart(resultPart(n), inputPart(n + 1), layout.frameBytes(), showShare);
    switch (report.outcome) {
    case AppendOutcome::Appended:
        QFile::remove(resultPart(n + 1));
        if (QFile::rename(resultPart(n), resultPart(n + 1))) {
            return {true, {}};
        }
        return {false,
                QStringLiteral("The joined part could not be renamed in the scratch folder.")};
    case AppendOutcome::Failed:
        return {false, m_abandoned ? QString()
                                   : QStringLiteral("The joined part could not be written in "
                                                    "the scratch folder: ") +
                                         report.cause};
    case AppendOutcome::Refused:
        break;
    }
    return {false, QStringLiteral("The parts to be joined are not whole.")};
}

QString MergeRun::checkPart(const QString& part, const PartLayout& layout, qint64 expectedFrames) {
    const qint64 bytes = QFileInfo(part).size();
    if (bytes % layout.frameBytes() != 0) {
        return QStringLiteral("Its converted sound is not whole.");
    }
    const qint64 frames = bytes / layout.frameBytes();
    if (expectedFrames >= 0 && std::llabs(frames - expectedFrames) > 1) {
        return QStringLiteral("Its converted sound is %1 seconds long instead of %2 seconds.")
            .arg(seconds(frames, layout.rate), seconds(expectedFrames, layout.rate));
    }
    return {};
}

void MergeRun::abandon() {
    m_abandoned = true;
    // A runner that goes away while its tool runs returns at once and leaves the tool to
    // finish by itself, so the program can end now instead of when the tool ends.
    delete m_dos;
    m_dos = nullptr;
}

MergeResult MergeRun::endAbandoned() {
    if (m_jobs) {
        m_jobs->letGo(); // the tools that run go on by themselves, as the runner's does
        m_jobs.reset();
    }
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
        return;
    }
    // ffmpeg's progress: the time done against the step's known length.
    static const QRegularExpression timeRe(QStringLiteral("time=(\\d+):(\\d\\d):(\\d\\d\\.\\d+)"));
    QRegularExpressionMatch last;
    for (auto it = timeRe.globalMatch(chunk); it.hasNext();) {
        last = it.next();
    }
    if (last.hasMatch() && m_stepSeconds > 0) {
        const double done = last.captured(1).toDouble() * 3600 + last.captured(2).toDouble() * 60 +
                            last.captured(3).toDouble();
        const double percent = std::clamp(done / m_stepSeconds * 100, 0.0, 100.0);
        const auto update = progressReader().at(std::round(percent * 100) / 100, m_status);
        m_bar = update.widthTwips;
        m_label = update.label;
        emit progressChanged(m_bar, m_label);
    }
}

bool MergeRun::clearStrayTools(int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    // Only strays of an earlier run count: tools whose command line names our scratch folder.
    const QString ours = sonvera::scratchFolder();
    for (const QString& tool : toolNames) {
        while (sonvera::IsStrayProcessRunning(tool, ours)) {
            if (deadline.hasExpired()) {
                sonvera::showMessage(
                    QStringLiteral("A %1 process that was already running could not be "
                                   "stopped, so the merge was not started.\nEnd that process "
                                   "and start the merge again.")
                        .arg(tool),
                    sonvera::MessageIcon::Warning);
                return false;
            }
            sonvera::KillStrayProcesses(tool, ours);
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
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
    const QStringList leftovers = scratch.entryList(
        {QStringLiteral("*.f32"), QStringLiteral("*.wav"), QStringLiteral("merged.mp3")},
        QDir::Files);
    for (const QString& name : leftovers) {
        scratch.remove(name);
    }
}

MergeResult MergeRun::fail(const QString& what, const QString& errorLine) {
    m_jobs.reset(); // ends the conversions that still run: their parts are not wanted now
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

QString MergeRun::saveResult(QString& target) {
    // Another program may take the free name in the meantime: then the next one is taken.
    QString cause;
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool taken = false;
        cause = copyWithoutReplacing(mergedFile(), target, &taken);
        if (!taken) {
            break;
        }
        target = sonvera::numberedFreeName(target);
    }
    return cause;
}

MergeResult MergeRun::MergeFiles(const MergeOptions& options) {
    m_scratch.clear();
    m_taken.clear();
    m_facts.clear();
    m_outputFile.clear();
    m_abandoned = false;
    m_stepSeconds = 0;
    if (m_list.fileCount() == 0) {
        return MergeResult::Failed; // the start command never starts an empty list
    }

    // What MP3 can hold at the chosen rate decides what is written, and the user hears of any
    // change before the work starts.
    EncodeSettings encode = options.encode;
    const sonvera::Mp3Plan plan = sonvera::planMp3(encode.rate.toInt(), encode.bitRate.toInt());
    if (!plan.possible) {
        return fail(plan.notice + QStringLiteral("\n\nNothing was merged."), {});
    }
    if (!plan.notice.isEmpty()) {
        sonvera::showMessage(
            plan.notice + QStringLiteral("\n\nThe merged file will be an MP3 at %1 Hz, %2 kbit/s.")
                              .arg(plan.rate)
                              .arg(plan.bitRate),
            sonvera::MessageIcon::Information);
    }
    encode.bitRate = QString::number(plan.bitRate);
    const PartLayout layout = partLayout(encode);

    if (setBusy) {
        setBusy(true);
    }
    QString refusal;
    if (!sonvera::ensureScratchRoot(&refusal)) {
        return fail(refusal, {});
    }
    sonvera::ensureScratchFolder(QStringLiteral("tmpMerge"));
    removeLeftoverParts();
    QCoreApplication::processEvents();

    // Every input is read before the first step: a file that cannot be read is named now,
    // before any work is done that would be thrown away.
    setLabel(QStringLiteral("Reading the Files"));
    for (const QString& file : m_list.files()) {
        if (m_facts.contains(file)) {
            continue;
        }
        const SoundFacts facts = factsOf(file);
        QCoreApplication::processEvents();
        if (m_abandoned) {
            return endAbandoned();
        }
        if (!facts.readable) {
            return fail(QStringLiteral("This file cannot be read, so nothing was merged:\n") + file,
                        facts.cause);
        }
        m_facts.insert(file, facts);
    }

    QDir().mkpath(options.outputFolder);
    QString folderText = options.outputFolder;
    if (!folderText.endsWith(u'/')) {
        folderText += u'/';
    }

    // Conversions run side by side when the machine has cores to spare and the real tools
    // run (a runner put in by a test runs them one by one); joins stay in list order.
    const int ahead = m_runner                  ? 0
                      : options.partsAhead >= 0 ? options.partsAhead
                                                : std::max(0, QThread::idealThreadCount() - 1);
    m_jobs.reset(ahead > 0 ? new PartJobs(ahead + 1) : nullptr);
    const auto queueConversions = [&] {
        // Jobs are queued for the files of the list in order: job k - 1 is the run's file k.
        const QStringList files = m_list.files();
        const int taken = static_cast<int>(m_taken.size());
        for (int k = m_jobs->count() + 1; k <= taken + files.size(); ++k) {
            const QString file = files.value(k - 1 - taken);
            const QString part = k == 1 ? resultPart(1) : inputPart(k);
            m_scratch << part;
            m_jobs->add(k == 1 ? firstConversion(file, 1, encode)
                               : laterConversion(file, k - 1, encode));
        }
    };
    if (m_jobs) {
        queueConversions();
    }

    // Converts `input`, the run's file k, into `part` and checks the part's length.
    qint64 totalFrames = 0;
    const auto convert = [&](int k, const QString& input,
                             const QString& part) -> std::optional<MergeResult> {
        SoundFacts facts = m_facts.value(input);
        if (!m_facts.contains(input)) { // added while the merge runs
            facts = factsOf(input);
            if (!facts.readable) {
                return fail(QStringLiteral("This file cannot be read:\n") + input, facts.cause);
            }
        }
        m_stepSeconds = facts.lengthKnown() ? facts.seconds() : 0;
        const QString command =
            k == 1 ? firstConversion(input, 1, encode) : laterConversion(input, k - 1, encode);
        ToolOutcome outcome;
        if (m_jobs) {
            queueConversions(); // files dropped on the list meanwhile
            const auto ended = m_jobs->waitFor(
                k - 1, [this](const QString& chunk) { readToolOutput(chunk); },
                [this] { return m_abandoned; });
            if (ended) {
                outcome = toolEnded(toolOf(command), ended->succeeded, ended->output);
            }
        } else {
            m_scratch << part;
            outcome = runTool(command);
        }
        m_stepSeconds = 0;
        if (m_abandoned) {
            return endAbandoned();
        }
        if (!stepWrote(outcome, part)) {
            return fail(QStringLiteral("This file could not be converted:\n") + input,
                        outcome.lastErrorLine);
        }
        const qint64 expected = facts.lengthKnown() ? facts.framesAt(layout.rate) : -1;
        const QString wrong = checkPart(part, layout, expected);
        if (!wrong.isEmpty()) {
            return fail(QStringLiteral("This file could not be converted whole:\n") + input, wrong);
        }
        totalFrames += QFileInfo(part).size() / layout.frameBytes();
        return std::nullopt;
    };

    int n = 1;
    m_status = processingFile(n);
    setLabel(m_status);
    QString input = m_list.headFile();
    QString outputBase = folderText + sonvera::BaseNameOfPath(input);
    if (auto ended = convert(1, input, resultPart(1))) {
        return *ended;
    }
    m_taken << input;
    m_list.removeHeadFile();
    m_list.removeHeadRow();

    while (m_list.fileCount() > 0) {
        m_status = processingFile(n + 1);
        setLabel(QStringLiteral("Preparing Files Left - %1").arg(n));
        input = m_list.headFile();
        if (auto ended = convert(n + 1, input, inputPart(n + 1))) {
            return *ended;
        }

        m_status = QStringLiteral("Merging");
        setLabel(m_status);
        outputBase = folderText + sonvera::BaseNameOfPath(input);
        m_taken << input;
        m_list.removeHeadFile();
        m_scratch << resultPart(n + 1);
        const ToolOutcome outcome = joinParts(n, layout);
        if (m_abandoned) {
            return endAbandoned();
        }
        QCoreApplication::processEvents();
        m_list.removeHeadRow();
        QFile::remove(resultPart(n));
        QFile::remove(inputPart(n + 1));
        const QString joinedWrong =
            outcome.succeeded ? checkPart(resultPart(n + 1), layout, totalFrames) : QString();
        if (!outcome.succeeded || !joinedWrong.isEmpty()) {
            return fail(
                QStringLiteral("File %1 could not be joined to the files before it:\n").arg(n + 1) +
                    input,
                outcome.succeeded ? joinedWrong : outcome.lastErrorLine);
        }
        ++n;
    }

    // The joined sound is encoded once with the chosen settings.
    m_status = QStringLiteral("Merging");
    setLabel(m_status);
    m_scratch << mergedFile();
    m_stepSeconds = double(totalFrames) / layout.rate;
    ToolOutcome outcome = runTool(finalEncode(n, encode));
    m_stepSeconds = 0;
    if (m_abandoned) {
        return endAbandoned();
    }
    QFile::remove(resultPart(n));
    const QString encodeFailure =
        QStringLiteral("The MP3 file could not be written from:\n") + m_taken.join(u'\n');
    if (!stepWrote(outcome, mergedFile())) {
        return fail(encodeFailure, outcome.lastErrorLine);
    }
    // The MP3 must hold the whole sound, to within one MP3 frame.
    const SoundFacts written = factsOf(mergedFile());
    if (written.lengthKnown()) {
        const qint64 got = written.framesAt(layout.rate);
        if (std::llabs(got - totalFrames) > 1152) {
            return fail(encodeFailure,
                        QStringLiteral("The MP3 file is %1 seconds long instead of %2 seconds.")
                            .arg(seconds(got, layout.rate), seconds(totalFrames, layout.rate)));
        }
    } else if (!written.cause.isEmpty()) {
        return fail(encodeFailure, written.cause);
    }

    // The program chose the name, so it never takes the place of a file that is there.
    QString target = sonvera::numberedFreeName(outputBase + QStringLiteral("_Merged.mp3"));
    const QString cause = saveResult(target);
    if (!cause.isEmpty()) {
        return fail(QStringLiteral("The merged file could not be saved as:\n") + target, cause);
    }
    m_outputFile = target;
    m_taken.clear();
    m_jobs.reset();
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
    setLabel(QStringLiteral("Done: ") + QFileInfo(target).fileName());
    removeScratchParts();
    return MergeResult::Done;
}

} // namespace fusilo
