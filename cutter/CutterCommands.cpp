/*
 * Builds the command lines for the "coder" data tool. One decodes an opened file into a scratch
 * WAV; the other writes the selected section of that scratch sound to the output path. Fixed paths
 * of the program are quoted only when they contain a space or a quote mark. The user's paths are
 * always quoted. The save arguments are chosen by the last three letters of the output path, and
 * an unknown extension gives an empty command. Small helpers read the encoder choice lists by
 * index, format seconds to hundredths, cap WMA rate and channels with a notice for the user, and
 * shorten file names for captions.
 */
#include "CutterCommands.h"

#include "CommandLine.h"
#include "EncoderChoices.h"
#include "InstallPaths.h"
#include "ScratchRoot.h"

#include <cmath>

namespace trimora {

namespace {
// Our own fixed paths (the tool, the scratch sound) stay bare as long as they split as one
// word; only then do they need quoting.
QString fixedPathArgument(const QString& path) {
    for (const QChar c : path) {
        if (c.isSpace() || c == u'"') {
            return sonvera::quoteArgument(path);
        }
    }
    return path;
}

// An index outside the list gives an empty string, so settingsRate and settingsBitRate then return
// 0, because an empty string converts to 0.
QString entry(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}
} // namespace

const QStringList& bitrateEntries() {
    return sonvera::bitRateChoices();
}
const QStringList& rateEntries() {
    return sonvera::sampleRateChoices();
}
const QStringList& channelEntries() {
    return sonvera::channelChoices();
}

QString scratchSoundPath(const QString& folder) {
    return sonvera::scratchPath(folder + QStringLiteral("/open.wav"));
}

QString decodeCommandLine(const QString& inputPath, const QString& scratchSound) {
    return fixedPathArgument(sonvera::dataTool(QStringLiteral("coder"))) + QStringLiteral(" -i ") +
           sonvera::quoteArgument(inputPath) + QStringLiteral(" -y -vn ") +
           fixedPathArgument(scratchSound);
}

// Rounds to hundredths and drops a zero fraction. For example, 12.345 becomes 1235 hundredths,
// giving "12.35", while 30.0 gives "30".
QString secondsArgument(double seconds) {
    const long long hundredths = std::llround(seconds * 100);
    if (hundredths % 100 == 0) {
        return QString::number(hundredths / 100);
    }
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(qAbs(hundredths % 100), 2, 10, QChar(u'0'));
}

int settingsRate(const SaveSettings& settings) {
    return entry(rateEntries(), settings.rateIndex).toInt();
}

int settingsBitRate(const SaveSettings& settings) {
    return entry(bitrateEntries(), settings.bitrateIndex).toInt();
}

// The last three characters of the trimmed path, upper-cased, so " song.mp3 " gives "MP3". A
// four-letter extension such as ".flac" gives "LAC".
QString saveExtension(const QString& outputPath) {
    return outputPath.trimmed().right(3).toUpper();
}

bool isSaveExtension(const QString& extension) {
    static const QStringList four{"MP3", "WMA", "WAV", "AMR"};
    return four.contains(extension);
}

QString saveCommandLine(double selStart, double selEnd, const QString& outputPath,
                        const SaveSettings& settings, const QString& scratchSound) {
    const QString head = fixedPathArgument(sonvera::dataTool(QStringLiteral("coder"))) +
                         QStringLiteral(" -i ") + fixedPathArgument(scratchSound) +
                         QStringLiteral(" -ss ") + secondsArgument(selStart) +
                         QStringLiteral(" -t ") + secondsArgument(selEnd - selStart);
    const QString out = sonvera::quoteArgument(outputPath);
    const QString ext = saveExtension(outputPath);
    if (ext == QStringLiteral("MP3")) {
        // A positive mp3BitRate takes precedence over the list entry.
        const QString bitRate = settings.mp3BitRate > 0
                                    ? QString::number(settings.mp3BitRate)
                                    : entry(bitrateEntries(), settings.bitrateIndex);
        return head + QStringLiteral(" -y -ab ") + bitRate + QStringLiteral("k -ar ") +
               entry(rateEntries(), settings.rateIndex) + QStringLiteral(" -ac ") +
               QString::number(settings.channelIndex + 1) + u' ' + out;
    }
    // A WMA save with a planned rate passes that rate and channel count. Without one, WMA falls
    // through to the bare form used for WAV.
    if (ext == QStringLiteral("WMA") && settings.wmaRate > 0) {
        return head + QStringLiteral(" -y -ar ") + QString::number(settings.wmaRate) +
               QStringLiteral(" -ac ") + QString::number(settings.wmaChannels) + u' ' + out;
    }
    if (ext == QStringLiteral("WMA") || ext == QStringLiteral("WAV")) {
        return head + QStringLiteral(" -y ") + out;
    }
    if (ext == QStringLiteral("AMR")) {
        return head + QStringLiteral(" -y -ar 8000 -ab 7.4k -ac 1 ") + out;
    }
    return {};
}

// Within 48000 Hz and two channels, the plan comes back unchanged from its defaults. Otherwise
// 88200 Hz becomes 44100, 96000 Hz becomes 48000, and six channels become two.
WmaPlan planWma(int rate, int channels) {
    constexpr int mostRate = 48000, mostChannels = 2;
    WmaPlan plan;
    if (rate <= mostRate && channels <= mostChannels) {
        return plan;
    }
    plan.rate = rate <= mostRate ? rate : rate % 44100 == 0 ? 44100 : mostRate;
    plan.channels = qMin(channels, mostChannels);
    plan.notice = QStringLiteral("A WMA file holds at most %1 Hz and two channels: the section "
                                 "(%2 Hz, %3 channels) will be written at %4 Hz with %5.")
                      .arg(mostRate)
                      .arg(rate)
                      .arg(channels)
                      .arg(plan.rate)
                      .arg(plan.channels == 2 ? QStringLiteral("two channels")
                                              : QStringLiteral("one channel"));
    return plan;
}

QString fileNameCaption(const QString& path) {
    // Names longer than 35 characters keep their first 32 plus "...", so a caption never exceeds
    // 35 characters.
    return path.size() > 35 ? path.left(32) + QStringLiteral("...") : path;
}

} // namespace trimora
