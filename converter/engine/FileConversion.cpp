#include "FileConversion.h"

#include "ProgressReaders.h"
#include "RunChecks.h"
#include "ScratchRoot.h"
#include "TagReader.h"
#include "ToolCall.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace sonvera::morphix {

namespace {

constexpr double kFullBar = 5415;

QString reasonOf(const ToolOutcome& outcome, const QString& tool) {
    if (!outcome.started) {
        return QStringLiteral("%1 could not be started").arg(tool);
    }
    if (!outcome.boundHit.isEmpty()) {
        return outcome.boundHit;
    }
    const QString line = outcome.lastErrorLine().trimmed();
    if (!line.isEmpty()) {
        return line;
    }
    return outcome.succeeded
               ? QStringLiteral("%1 wrote no output").arg(tool)
               : QStringLiteral("%1 ended with exit code %2").arg(tool).arg(outcome.exitCode);
}

// A question to soxi (a length, a tag listing) reads a file's header only: it gets 30 s and
// 1 MB of answer, so that a stalled read or a hostile header cannot hold the run or fill the
// memory. The decoders keep running as long as their input needs.
ToolOutcome askSoxi(const QString& command, const std::atomic_bool& stop) {
    return runTool(command, stop, {}, DOSOutputs::Bounds{30000, 1024 * 1024});
}

// The length soxi reads from a file's header, in seconds.
std::optional<double> soxiSeconds(const QString& file, const std::atomic_bool& stop) {
    const ToolOutcome soxi = askSoxi(soxLengthCommand(file), stop);
    bool ok = false;
    const double seconds = soxi.outputs.trimmed().toDouble(&ok);
    return ok && soxi.succeeded ? std::optional<double>(seconds) : std::nullopt;
}

struct Prepared {
    QString failure;     // why the input could not be prepared; empty when it was
    QString damagedNote; // set when the input ended early
};

// Runs the preparation tools of a decoded input and checks that the scratch copy holds the
// whole input. A copy that ends early is a failure when the copy could not be written (a full
// scratch disk), and a damaged input when the decoder found the input's own end too soon.
Prepared prepare(const FileWork& work, InputFamily family, Tags& tags,
                 const std::atomic_bool& stop) {
    const QString& input = work.input;
    const QString scratch = scratchWav(work.slot);
    QString tool;
    ToolOutcome decode;
    std::optional<double> announced;
    bool inputFault = false;
    if (family == InputFamily::Flac) {
        const QString listing = askSoxi(tagListingCommand(input), stop).outputs;
        QFile listingFile(tagListingFile(work.slot));
        if (listingFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            listingFile.write((listing + QStringLiteral("\r\n")).toUtf8());
        }
        readTags(listing, tags);
        announced = soxiSeconds(input, stop);
        tool = QStringLiteral("sox");
        decode = runTool(flacDecodeCommand(input, work.slot), stop);
        // SoX may fail and still exit 0: a FAIL line about the input means the input is
        // damaged; any other (the scratch copy could not be written) fails the file.
        for (const QString& line : soxFailLines(decode.outputs)) {
            if (line.contains(input)) {
                inputFault = true;
            } else if (decode.succeeded) {
                return {line, {}};
            }
        }
    } else {
        tool = QStringLiteral("flv");
        decode = runTool(flvApeDecodeCommand(input, work.slot), stop);
        announced = announcedSeconds(decode.outputs);
        // Our decoder ends with an error when it cannot write; a clean end with a short copy
        // means the input itself ended early.
        inputFault = true;
    }
    if (!decode.succeeded || QFileInfo(scratch).size() <= 0) {
        return {reasonOf(decode, tool), {}};
    }
    const std::optional<double> held = soxiSeconds(scratch, stop);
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
QString encodedDamage(const QString& text, const CutWindow& cut) {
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

} // namespace

FileOutcome convertFile(const FileWork& work, const std::atomic_bool& stop,
                        const FileEvents& events) {
    FileOutcome outcome;
    outcome.failure = work.failure;
    const InputFamily family = inputFamilyOf(work.input);
    Tags tags;
    if (outcome.failure.isEmpty() && isDecoded(family) && !stop) {
        ensureScratchFolder(QStringLiteral("tmp"));
        const Prepared prepared = prepare(work, family, tags, stop);
        outcome.failure = prepared.failure;
        outcome.damage = prepared.damagedNote;
    }
    if (outcome.failure.isEmpty() && !stop) {
        if (events.encoderStarted) {
            events.encoderStarted();
        }
        const EncoderProgressReader reader(EncoderProgressSettings{kFullBar, false});
        const std::optional<int> cutLength =
            work.cut.enabled != 0 ? std::optional<int>(work.cut.length) : std::nullopt;
        int totalSeconds = 0;
        const ToolOutcome coder =
            runTool(encoderCommand(family, work.input, work.output, work.settings, work.cut, tags,
                                   work.slot),
                    stop, [&](const QString& chunk) {
                        if (auto update = reader.read(chunk, totalSeconds, 0, cutLength);
                            update && events.encoded) {
                            events.encoded(update->widthTwips / kFullBar);
                        }
                    });
        outcome.converted = coder.succeeded && QFileInfo(work.output).size() > 0;
        if (!outcome.converted) {
            outcome.failure = reasonOf(coder, QStringLiteral("coder"));
        } else if (outcome.damage.isEmpty()) {
            outcome.damage = encodedDamage(coder.outputs, work.cut);
        }
    }
    if (isDecoded(family)) {
        QFile::remove(scratchWav(work.slot));
    }
    return outcome;
}

} // namespace sonvera::morphix
