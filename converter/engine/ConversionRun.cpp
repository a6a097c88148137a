#include "ConversionRun.h"

#include "FreeName.h"
#include "JobList.h"
#include "RunChecks.h"
#include "ScratchRoot.h"
#include "TagReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sonvera::morphix {

ConversionRun::ConversionRun(JobList& jobs, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_sox(RunnerVariant::Converter, this),
      m_dos(RunnerVariant::Converter, this), m_reader(EncoderProgressSettings{5415, false}) {
    connect(&m_dos, &DOSOutputs::ReceiveOutputs, this, &ConversionRun::readProgress);
    connect(&m_dos, &DOSOutputs::CommandOver, this, &ConversionRun::finishHead);
}

void ConversionRun::setOutputSource(std::function<OutputSettings()> source) {
    m_outputSource = std::move(source);
}

void ConversionRun::setOptionsSource(std::function<Options()> source) {
    m_optionsSource = std::move(source);
}

namespace {
QString pathKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

QString ConversionRun::unclaimedName(const QString& wanted) const {
    QSet<QString> taken;
    for (const QString& path : m_claimed) {
        taken.insert(pathKey(path));
    }
    for (const QString& input : m_runInputs) {
        taken.insert(pathKey(input));
    }
    for (const QString& input : m_jobs.entries()) {
        taken.insert(pathKey(input));
    }
    return numberedFreeName(wanted, [&](const QString& name) {
        return nameExists(name) || taken.contains(pathKey(name));
    });
}

void ConversionRun::readProgress(const QString& chunk) {
    const std::optional<int> cut =
        m_options.cutEnabled != 0 ? std::optional<int>(m_options.cutLength) : std::nullopt;
    if (auto update = m_reader.read(chunk, m_totalSeconds, 0, cut)) {
        emit progress(*update);
    }
}

void ConversionRun::finishHead() {
    if (!m_running || m_headFinished) {
        return;
    }
    m_headFinished = true;
    m_jobs.removeAt(0);
    QFile::remove(scratchWav());
    m_totalSeconds = 0;
}

QString ConversionRun::reasonOf(const DOSOutputs& runner, const QString& tool) {
    if (!runner.lastRunStarted()) {
        return QStringLiteral("%1 could not be started").arg(tool);
    }
    if (!runner.lastBoundHit().isEmpty()) {
        return runner.lastBoundHit();
    }
    const QString line = runner.lastErrorLine().trimmed();
    if (!line.isEmpty()) {
        return line;
    }
    return runner.lastRunSucceeded()
               ? QStringLiteral("%1 wrote no output").arg(tool)
               : QStringLiteral("%1 ended with exit code %2").arg(tool).arg(runner.lastExitCode());
}

// A question to soxi (a length, a tag listing) reads a file's header only: it gets 30 s and
// 1 MB of answer, so that a stalled read or a hostile header cannot hold the run or fill the
// memory. The decoders that share the runner keep running as long as their input needs.
QString ConversionRun::askSoxi(const QString& command) {
    CurrentTool() = QStringLiteral("soxi");
    m_sox.setBounds({30000, 1024 * 1024});
    const QString answer = m_sox.ExecuteCommand(command);
    m_sox.setBounds({});
    return answer;
}

// The length soxi reads from a file's header, in seconds.
std::optional<double> ConversionRun::soxiSeconds(const QString& file) {
    bool ok = false;
    const double seconds = askSoxi(soxLengthCommand(file)).trimmed().toDouble(&ok);
    return ok && m_sox.lastRunSucceeded() ? std::optional<double>(seconds) : std::nullopt;
}

// Runs the preparation tools of a decoded input and checks that the scratch copy holds the
// whole input. A copy that ends early is a failure when the copy could not be written (a full
// scratch disk), and a damaged input when the decoder found the input's own end too soon.
ConversionRun::Prepared ConversionRun::prepare(const QString& input, InputFamily family,
                                               Tags& tags) {
    QString tool;
    std::optional<double> announced;
    bool inputFault = false;
    if (family == InputFamily::Flac) {
        const QString listing = askSoxi(tagListingCommand(input));
        QFile listingFile(tagListingFile());
        if (listingFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            listingFile.write((listing + QStringLiteral("\r\n")).toUtf8());
        }
        readTags(listing, tags);
        announced = soxiSeconds(input);
        tool = QStringLiteral("sox");
        CurrentTool() = tool;
        m_sox.ExecuteCommand(flacDecodeCommand(input));
        // SoX may fail and still exit 0: a FAIL line about the input means the input is
        // damaged; any other (the scratch copy could not be written) fails the file.
        for (const QString& line : soxFailLines(m_sox.Outputs())) {
            if (line.contains(input)) {
                inputFault = true;
            } else if (m_sox.lastRunSucceeded()) {
                return {line, {}};
            }
        }
    } else {
        tool = QStringLiteral("flv");
        CurrentTool() = tool;
        m_sox.ExecuteCommand(flvApeDecodeCommand(input));
        announced = announcedSeconds(m_sox.Outputs());
        // Our decoder ends with an error when it cannot write; a clean end with a short copy
        // means the input itself ended early.
        inputFault = true;
    }
    if (!m_sox.lastRunSucceeded() || QFileInfo(scratchWav()).size() <= 0) {
        return {reasonOf(m_sox, tool), {}};
    }
    const std::optional<double> held = soxiSeconds(scratchWav());
    if (!held) {
        return {QStringLiteral("the decoded copy of the input could not be read back"), {}};
    }
    if (announced && *held < *announced - wholeLengthSlack) {
        if (!inputFault) {
            return {QStringLiteral("the decoded copy holds only %1 of %2; the scratch disk may "
                                   "be full")
                        .arg(clockText(*held), clockText(*announced)),
                    {}};
        }
        return {{}, damagedNote(*held, *announced)};
    }
    return {};
}

// After the encoder: the note for an input that ended before the length its header announced
// (with the cut window, before the window's end).
QString ConversionRun::encodedDamage(const CutWindow& cut) const {
    const QString text = m_dos.Outputs();
    const std::optional<double> announced = announcedSeconds(text);
    const std::optional<double> reached = reachedSeconds(text);
    if (!announced || !reached) {
        return {};
    }
    double expected = *announced;
    double offset = 0;
    if (cut.enabled != 0) {
        offset = qMax(0, cut.start);
        expected = qMin(double(qMax(0, cut.length)), qMax(0.0, *announced - offset));
    }
    if (*reached < expected - wholeLengthSlack) {
        return damagedNote(offset + *reached, *announced);
    }
    return {};
}

RunReport ConversionRun::ConvertFiles() {
    RunReport report;
    QString refusal;
    if (!ensureScratchRoot(&refusal)) {
        report.refusal = refusal;
        return report;
    }
    m_running = true;
    m_abort = false;
    m_claimed.clear();
    m_runInputs.clear();
    m_totalSeconds = 0;

    OutputSettings settings = m_outputSource ? m_outputSource() : OutputSettings{};
    QDir().mkpath(settings.outputFolder);
    ensureScratchFolder(QStringLiteral("tmp"));

    while (!m_jobs.isEmpty() && !m_abort) {
        emit preparing();
        for (const QString& entry : m_jobs.entries()) {
            m_runInputs.insert(entry);
        }
        const QString input = m_jobs.entry(0);
        Tags tags;
        const InputFamily family = inputFamilyOf(input);
        m_options = m_optionsSource ? m_optionsSource() : Options{};
        settings = m_outputSource ? m_outputSource() : OutputSettings{};
        // A choice the encoder can never write fails the file before any tool runs.
        QString failure = choiceProblem(settings);
        QString damage;
        if (failure.isEmpty() && isDecoded(family)) {
            ensureScratchFolder(QStringLiteral("tmp"));
            const Prepared prepared = prepare(input, family, tags);
            failure = prepared.failure;
            damage = prepared.damagedNote;
        }
        CurrentTool() = QStringLiteral("coder");

        settings = m_outputSource ? m_outputSource() : OutputSettings{};
        const QString wanted = outputPathFor(input, settings);
        const QString output = unclaimedName(wanted);
        const CutWindow cut{m_options.cutEnabled, m_options.cutStart, m_options.cutLength};
        const QString command = encoderCommand(family, input, output, settings, cut, tags);
        emit encoding();

        m_headFinished = false;
        bool converted = false;
        if (failure.isEmpty() && !m_abort) {
            m_dos.setCommandLine(command);
            m_dos.ExecuteCommand();
            converted = m_dos.lastRunSucceeded() && QFileInfo(output).size() > 0;
            if (!converted) {
                failure = reasonOf(m_dos, QStringLiteral("coder"));
            } else if (damage.isEmpty()) {
                damage = encodedDamage(cut);
            }
        }
        // An encoder that never started raises no CommandOver: the entry is dropped here so
        // the run cannot repeat it without end.
        finishHead();
        if (converted) {
            m_claimed.insert(output);
            report.written << output;
            if (output != wanted) {
                report.renamed << RenamedOutput{wanted, output};
            }
            if (!damage.isEmpty()) {
                report.damaged << FileWarning{input, damage};
            }
        } else if (!m_abort) {
            report.failures << FileFailure{input, failure};
        }
        emit fileFinished(input, converted);
        QCoreApplication::processEvents();
    }
    report.aborted = m_abort;
    m_running = false;
    return report;
}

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
