/*
 * Builds the command lines the converter hands to external tools and checks whether a chosen
 * output format can take the chosen rates. inputFamilyOf sorts an input by the end of its path.
 * FLAC, FLV and APE inputs are first written to scratchWav(slot) by flacDecodeCommand or
 * flvApeDecodeCommand, and encoderCommand then reads that scratch file. Other inputs are read in
 * place and their metadata is mapped to the output. choiceProblem tests OutputSettings against
 * formatLimits and hands MP3 to planMp3. The order of formats must match the Index enum, because
 * formatIndex is compared with its enumerators everywhere.
 */
#include "CommandTable.h"

#include "CommandLine.h"
#include "InstallPaths.h"
#include "Mp3Limits.h"
#include "PathHelpers.h"
#include "ScratchRoot.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

namespace sonvera::morphix {

namespace {

struct Format {
    const char* name;
    const char* extension;
};
// Indexed directly by OutputSettings::formatIndex, so entry n must be the format that Index value
// n names.
constexpr std::array<Format, formatCount> formats{{{"MP3", ".mp3"},
                                                   {"WMA", ".wma"},
                                                   {"OGG", ".ogg"},
                                                   {"WAV", ".wav"},
                                                   {"FLAC", ".flac"},
                                                   {"AC3", ".ac3"},
                                                   {"AAC", ".aac"},
                                                   {"AMR", ".amr"},
                                                   {"MPG", ".mpg"}}};

// Positions in formats, from MP3 = 0 to MPG = 8. These are the values encoderCommand and
// choiceProblem switch on.
enum Index { MP3, WMA, OGG, WAV, FLAC, AC3, AAC, AMR, MPG };

// What the encoders accept, found by trying every entry of the lists with the real encoders:
// at `rate` Hz with `channels` channels (0: either) a bit rate from `low` to `high` kbit/s.
// A rate a format does not list cannot be written at all. MP3 has its own rules (Mp3Limits).
struct RateLimit {
    int rate;
    int channels;
    int low;
    int high;
};
struct FormatLimits {
    int format;
    std::vector<RateLimit> rates;
};
// Built once, on the first call. MP3, WMA, WAV, FLAC and AMR have no entry, so choiceProblem
// accepts every choice for them, except MP3, which it checks before it gets here. Only OGG sets a
// channel count per row; a 0 row holds for mono and stereo alike.
const std::vector<FormatLimits>& formatLimits() {
    static const std::vector<FormatLimits> limits{
        {OGG,
         {{48000, 1, 32, 224},
          {48000, 2, 48, 320},
          {44100, 1, 32, 224},
          {44100, 2, 48, 320},
          {32000, 1, 32, 128},
          {32000, 2, 48, 320},
          {24000, 1, 32, 80},
          {24000, 2, 32, 128},
          {22050, 1, 32, 80},
          {22050, 2, 32, 128},
          {16000, 1, 32, 96},
          {16000, 2, 32, 192},
          {12050, 1, 32, 48},
          {12050, 2, 32, 96},
          {8000, 1, 32, 32},
          {8000, 2, 32, 80}}},
        {AC3, {{48000, 0, 32, 320}, {44100, 0, 32, 320}, {32000, 0, 32, 320}}},
        {AAC,
         {{48000, 0, 32, 320},
          {44100, 0, 32, 320},
          {32000, 0, 32, 320},
          {24000, 0, 32, 320},
          {22050, 0, 32, 320},
          {16000, 0, 32, 320},
          {8000, 0, 32, 320}}},
        {MPG,
         {{48000, 0, 32, 320},
          {44100, 0, 32, 320},
          {32000, 0, 32, 320},
          {24000, 0, 32, 128},
          {22050, 0, 32, 128},
          {16000, 0, 32, 128}}},
    };
    return limits;
}

// Lists the distinct rates in table order and puts "or" before the last one. For example, AC3
// gives "48000, 44100 or 32000". OGG names each rate twice (mono and stereo), and the contains
// check keeps one of each. Its one caller always passes one of the non-empty tables above.
QString rateList(const std::vector<RateLimit>& rates) {
    QStringList names;
    for (const RateLimit& r : rates) {
        const QString name = QString::number(r.rate);
        if (!names.contains(name)) {
            names << name;
        }
    }
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

// Compares only the last four or three upper-cased characters, so "a.flac", "A.FLAC" and "xflac"
// all count as Flac. FLAC is tested first.
InputFamily inputFamilyOf(const QString& path) {
    const QString upper = path.trimmed().toUpper();
    if (upper.right(4) == QLatin1String("FLAC")) {
        return InputFamily::Flac;
    }
    if (upper.right(3) == QLatin1String("FLV")) {
        return InputFamily::Flv;
    }
    if (upper.right(3) == QLatin1String("APE")) {
        return InputFamily::Ape;
    }
    return InputFamily::Direct;
}

// "a.mp3" gives "MP3" and "b.flac" gives "FLAC". A path shorter than three characters comes back
// whole, upper-cased.
QString formatLabel(const QString& path) {
    const QString upper = path.trimmed().toUpper();
    if (upper.right(4) == QLatin1String("FLAC")) {
        return QStringLiteral("FLAC");
    }
    return upper.right(3);
}

// Any index outside 0..8 yields an empty string, and formatExtension does the same.
QString formatName(int index) {
    return index >= 0 && index < formatCount ? QString::fromLatin1(formats[index].name) : QString();
}

QString formatExtension(int index) {
    return index >= 0 && index < formatCount ? QString::fromLatin1(formats[index].extension)
                                             : QString();
}

// channelIndex 0 becomes 1 channel (mono) and 1 becomes 2 (stereo). A non-numeric rate converts to
// 0, which no row lists, so the "cannot have a sample rate" message names 0 Hz.
QString choiceProblem(const OutputSettings& s) {
    const int rate = s.sampleRate.toInt();
    const int bitRate = s.bitRate.toInt();
    const int channels = s.channelIndex + 1;
    if (s.formatIndex == MP3) {
        const Mp3Plan plan = planMp3(rate, bitRate);
        return plan.possible ? QString() : plan.notice;
    }
    const auto& all = formatLimits();
    const auto format = std::find_if(
        all.begin(), all.end(), [&](const FormatLimits& f) { return f.format == s.formatIndex; });
    if (format == all.end()) {
        return {};
    }
    const QString name = formatName(s.formatIndex);
    // The first row that matches both rate and channels decides the result. Example: OGG at 8000
    // Hz, mono, 64 kbit/s matches {8000, 1, 32, 32} and gets "32 kbit/s only".
    for (const RateLimit& r : format->rates) {
        if (r.rate != rate || (r.channels != 0 && r.channels != channels)) {
            continue;
        }
        if (bitRate >= r.low && bitRate <= r.high) {
            return {};
        }
        const QString range = r.low == r.high
                                  ? QStringLiteral("%1 kbit/s only").arg(r.low)
                                  : QStringLiteral("%1 to %2 kbit/s").arg(r.low).arg(r.high);
        const QString layout = r.channels == 0 ? QString()
                               : channels == 1 ? QStringLiteral(" in mono")
                                               : QStringLiteral(" in stereo");
        // After %1 and %2 are filled, the two-argument arg fills %3 with layout and %4 with range
        // in one pass.
        return QStringLiteral("An %1 file at %2 Hz%3 takes %4. Choose a bit rate in that range "
                              "or another sample rate.")
            .arg(name)
            .arg(rate)
            .arg(layout, range);
    }
    // Reached when no row has this rate, for example AC3 at 22050 Hz, which is told "Choose 48000,
    // 44100 or 32000 Hz."
    return QStringLiteral("An %1 file cannot have a sample rate of %2 Hz. Choose %3 Hz.")
        .arg(name)
        .arg(rate)
        .arg(rateList(format->rates));
}

// Looks only for '/'. An empty folder therefore becomes "/", and a folder ending in a backslash
// also gets '/' added.
QString outputFolderWithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString outputPathFor(const QString& input, const OutputSettings& settings) {
    return outputFolderWithSlash(settings.outputFolder) + BaseNameOfPath(input) +
           formatExtension(settings.formatIndex);
}

// Slot 0 keeps the unnumbered names. Slot 3, for example, gives "tmp/tmp3.wav" and "11-3.txt".
QString scratchWav(int slot) {
    return scratchPath(slot == 0 ? QStringLiteral("tmp/tmp.wav")
                                 : QStringLiteral("tmp/tmp%1.wav").arg(slot));
}
QString tagListingFile(int slot) {
    return scratchPath(slot == 0 ? QStringLiteral("11.txt")
                                 : QStringLiteral("11-%1.txt").arg(slot));
}

// Quotes only when a space or a double quote is present. Input and output paths, by contrast,
// always go through quoteArgument.
QString commandWord(const QString& path) {
    for (const QChar c : path) {
        if (c.isSpace() || c == u'"') {
            return quoteArgument(path);
        }
    }
    return path;
}

// Pieces always run in this order: tool, input, optional cut, " -y -vn", then codec, rates and
// tags or metadata, and the output path last. An index outside the table returns an empty command.
QString encoderCommand(InputFamily family, const QString& input, const QString& output,
                       const OutputSettings& s, const CutWindow& cut, const Tags& tags, int slot) {
    const int index = s.formatIndex;
    if (index < 0 || index >= formatCount) {
        return {};
    }
    const bool decoded = isDecoded(family);
    // Any non-zero value of enabled turns the cut on.
    const bool cutOn = cut.enabled != 0;
    const QString head = commandWord(dataTool(QStringLiteral("coder"))) + QStringLiteral(" -i ") +
                         (decoded ? commandWord(scratchWav(slot)) : quoteArgument(input));
    const QString cutText =
        cutOn ? QStringLiteral(" -ss %1 -t %2").arg(cut.start).arg(cut.length) : QString();
    // bitRate and sampleRate go in as the text the lists hold. Example: "128", "44100" and stereo
    // give " -ab 128k -ar 44100 -ac 2".
    const QString audio = QStringLiteral(" -ab %1k -ar %2 -ac %3")
                              .arg(s.bitRate, s.sampleRate, QString::number(s.channelIndex + 1));
    const QString out = u' ' + quoteArgument(output);
    const QString start = head + cutText + QStringLiteral(" -y -vn");

    if (decoded) {
        // A decoded input is read from the scratch WAV, so its tags come from Tags as explicit
        // options rather than from a metadata map.
        const QString tagText = QStringLiteral(" -title ") + quoteArgument(tags.title) +
                                QStringLiteral(" -author ") + quoteArgument(tags.artist) +
                                QStringLiteral(" -album ") + quoteArgument(tags.album) +
                                QStringLiteral(" -comment ") + quoteArgument(tags.comment);
        switch (index) {
        case WMA:
            return start + QStringLiteral(" -acodec wmav1") + audio + tagText + out;
        case WAV:
            return start + QStringLiteral(" -acodec pcm_s16le") + out;
        case FLAC:
            return start + tagText + out;
        case AMR:
            // AMR ignores the settings and is always written at 8000 Hz, 7.4k, mono. WAV likewise
            // passes no rates.
            return start + QStringLiteral(" -ar 8000 -ab 7.4k -ac 1") + out;
        case MPG:
            return start + audio + out;
        default: // MP3, OGG, AC3, AAC
            return start + audio + tagText + out;
        }
    }

    // For direct inputs only: maps the input's metadata onto the output file.
    const QString meta =
        QStringLiteral(" -map_meta_data ") + quoteArgument(input) + u':' + quoteArgument(output);
    switch (index) {
    case MP3:
    case OGG:
        return start + audio + meta + out;
    case WMA:
        // The cut form carries one space more before the bit rate.
        return start + QStringLiteral(" -acodec wmav1") +
               (cutOn ? QStringLiteral(" ") : QString()) + audio + meta + out;
    case WAV:
        return start + QStringLiteral(" -acodec pcm_s16le") + out;
    case FLAC:
        // Without a cut, FLAC puts an extra space before the metadata map, so two spaces stand
        // there. With a cut it carries no metadata map at all.
        return cutOn ? start + out : start + u' ' + meta + out;
    case AMR:
        return start + QStringLiteral(" -ar 8000 -ab 7.4k -ac 1") + out;
    default: // AC3, AAC, MPG
        return start + audio + out;
    }
}

QString tagListingCommand(const QString& input) {
    return commandWord(dataTool(QStringLiteral("soxi"))) + QStringLiteral(" -a ") +
           quoteArgument(input);
}

// Prints only the duration, through soxi's -D option.
QString soxLengthCommand(const QString& file) {
    return commandWord(dataTool(QStringLiteral("soxi"))) + QStringLiteral(" -D ") +
           quoteArgument(file);
}

// sox takes the input and the scratch WAV of this slot as plain positional arguments.
QString flacDecodeCommand(const QString& input, int slot) {
    return commandWord(dataTool(QStringLiteral("sox"))) + u' ' + quoteArgument(input) + u' ' +
           commandWord(scratchWav(slot));
}

// Writes to the same scratch target as flacDecodeCommand, but through the flv tool, which names
// its input with -i.
QString flvApeDecodeCommand(const QString& input, int slot) {
    return commandWord(dataTool(QStringLiteral("flv"))) + QStringLiteral(" -i ") +
           quoteArgument(input) + u' ' + commandWord(scratchWav(slot));
}

} // namespace sonvera::morphix
