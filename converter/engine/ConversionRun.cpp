#include "ConversionRun.h"

#include "FreeName.h"
#include "JobList.h"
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

QString ConversionRun::unclaimedName(const QString& wanted, const QStringList& inputs) const {
    const auto key = [](const QString& path) {
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    };
    QSet<QString> taken;
    for (const QString& path : m_claimed) {
        taken.insert(key(path));
    }
    for (const QString& input : inputs) {
        taken.insert(key(input));
    }
    return numberedFreeName(wanted, [&](const QString& name) { return taken.contains(key(name)); });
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
    const QString line = runner.lastErrorLine().trimmed();
    if (!line.isEmpty()) {
        return line;
    }
    return runner.lastRunSucceeded()
               ? QStringLiteral("%1 wrote no output").arg(tool)
               : QStringLiteral("%1 ended with exit code %2").arg(tool).arg(runner.lastExitCode());
}

// Runs the preparation tools of a decoded input; returns why it failed, or an empty text.
QString ConversionRun::prepare(const QString& input, InputFamily family, Tags& tags) {
    QString tool;
    if (family == InputFamily::Flac) {
        CurrentTool() = QStringLiteral("soxi");
        const QString listing = m_sox.ExecuteCommand(tagListingCommand(input));
        QFile listingFile(tagListingFile());
        if (listingFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            listingFile.write((listing + QStringLiteral("\r\n")).toUtf8());
        }
        readTags(listing, tags);
        tool = QStringLiteral("sox");
        CurrentTool() = tool;
        m_sox.ExecuteCommand(flacDecodeCommand(input));
    } else {
        tool = QStringLiteral("flv");
        CurrentTool() = tool;
        m_sox.ExecuteCommand(flvApeDecodeCommand(input));
    }
    if (m_sox.lastRunSucceeded() && QFileInfo(scratchWav()).size() > 0) {
        return {};
    }
    return reasonOf(m_sox, tool);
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
    m_totalSeconds = 0;

    OutputSettings settings = m_outputSource ? m_outputSource() : OutputSettings{};
    QDir().mkpath(settings.outputFolder);
    ensureScratchFolder(QStringLiteral("tmp"));

    while (!m_jobs.isEmpty() && !m_abort) {
        emit preparing();
        const QString input = m_jobs.entry(0);
        Tags tags;
        const InputFamily family = inputFamilyOf(input);
        m_options = m_optionsSource ? m_optionsSource() : Options{};
        QString failure;
        if (isDecoded(family)) {
            failure = prepare(input, family, tags);
        }
        CurrentTool() = QStringLiteral("coder");

        settings = m_outputSource ? m_outputSource() : OutputSettings{};
        const QString output = unclaimedName(outputPathFor(input, settings), m_jobs.entries());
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
            }
        }
        // An encoder that never started raises no CommandOver: the entry is dropped here so
        // the run cannot repeat it without end.
        finishHead();
        if (converted) {
            m_claimed.insert(output);
            report.written << output;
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

} // namespace sonvera::morphix
