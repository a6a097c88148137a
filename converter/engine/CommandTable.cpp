#include "CommandTable.h"

#include "CommandLine.h"
#include "InstallPaths.h"
#include "PathHelpers.h"
#include "ScratchRoot.h"

#include <array>

namespace sonvera::morphix {

namespace {

struct Format {
    const char* name;
    const char* extension;
};
constexpr std::array<Format, formatCount> formats{{{"MP3", ".mp3"},
                                                   {"WMA", ".wma"},
                                                   {"OGG", ".ogg"},
                                                   {"WAV", ".wav"},
                                                   {"FLAC", ".flac"},
                                                   {"AC3", ".ac3"},
                                                   {"AAC", ".aac"},
                                                   {"AMR", ".amr"},
                                                   {"MPG", ".mpg"}}};

enum Index { MP3, WMA, OGG, WAV, FLAC, AC3, AAC, AMR, MPG };

} // namespace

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

QString formatLabel(const QString& path) {
    const QString upper = path.trimmed().toUpper();
    if (upper.right(4) == QLatin1String("FLAC")) {
        return QStringLiteral("FLAC");
    }
    return upper.right(3);
}

QString formatName(int index) {
    return index >= 0 && index < formatCount ? QString::fromLatin1(formats[index].name) : QString();
}

QString formatExtension(int index) {
    return index >= 0 && index < formatCount ? QString::fromLatin1(formats[index].extension)
                                             : QString();
}

QString outputFolderWithSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString outputPathFor(const QString& input, const OutputSettings& settings) {
    return outputFolderWithSlash(settings.outputFolder) + BaseNameOfPath(input) +
           formatExtension(settings.formatIndex);
}

QString scratchWav() {
    return scratchPath(QStringLiteral("tmp/tmp.wav"));
}
QString tagListingFile() {
    return scratchPath(QStringLiteral("11.txt"));
}

QString commandWord(const QString& path) {
    for (const QChar c : path) {
        if (c.isSpace() || c == u'"') {
            return quoteArgument(path);
        }
    }
    return path;
}

QString encoderCommand(InputFamily family, const QString& input, const QString& output,
                       const OutputSettings& s, const CutWindow& cut, const Tags& tags) {
    const int index = s.formatIndex;
    if (index < 0 || index >= formatCount) {
        return {};
    }
    const bool decoded = isDecoded(family);
    const bool cutOn = cut.enabled != 0;
    const QString head = commandWord(dataTool(QStringLiteral("coder"))) + QStringLiteral(" -i ") +
                         (decoded ? commandWord(scratchWav()) : quoteArgument(input));
    const QString cutText =
        cutOn ? QStringLiteral(" -ss %1 -t %2").arg(cut.start).arg(cut.length) : QString();
    const QString audio = QStringLiteral(" -ab %1k -ar %2 -ac %3")
                              .arg(s.bitRate, s.sampleRate, QString::number(s.channelIndex + 1));
    const QString out = u' ' + quoteArgument(output);
    const QString start = head + cutText + QStringLiteral(" -y -vn");

    if (decoded) {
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
            return start + QStringLiteral(" -ar 8000 -ab 7.4k -ac 1") + out;
        case MPG:
            return start + audio + out;
        default: // MP3, OGG, AC3, AAC
            return start + audio + tagText + out;
        }
    }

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

QString flacDecodeCommand(const QString& input) {
    return commandWord(dataTool(QStringLiteral("sox"))) + u' ' + quoteArgument(input) + u' ' +
           commandWord(scratchWav());
}

QString flvApeDecodeCommand(const QString& input) {
    return commandWord(dataTool(QStringLiteral("flv"))) + QStringLiteral(" -i ") +
           quoteArgument(input) + u' ' + commandWord(scratchWav());
}

} // namespace sonvera::morphix
