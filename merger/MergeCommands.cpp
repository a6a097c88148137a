/*
 * Builds the scratch-part paths and the tool command lines of one merge run, all inside the
 * tmpMerge scratch folder. The first input becomes r0001 directly. Each later input k becomes part
 * k (inputPart), which is then appended to the running result r{k-1}. finalEncode reads the last
 * result r{n} and writes merged.mp3.
 */
#include "MergeCommands.h"

#include "CommandLine.h"
#include "InstallPaths.h"
#include "ScratchRoot.h"

using sonvera::quoteArgument;

namespace fusilo {

QString stepName(int n) {
    // Field width 4, base 10, padded with '0', so 7 gives "0007". Numbers wider than four digits
    // are never cut.
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

QString scratchFolder() {
    return sonvera::scratchPath(QStringLiteral("tmpMerge"));
}
QString resultPart(int n) {
    // resultPart(3) gives "<scratch>/tmpMerge/r0003.f32", and inputPart(3) gives ".../0003.f32".
    return scratchFolder() + QStringLiteral("/r") + stepName(n) + ".f32";
}
QString inputPart(int n) {
    return scratchFolder() + u'/' + stepName(n) + QStringLiteral(".f32");
}
QString mergedFile() {
    return scratchFolder() + QStringLiteral("/merged.mp3");
}
QString sharedScratchMp3() {
    return sonvera::scratchPath(QStringLiteral("tmp/tmp.mp3"));
}

PartLayout partLayout(const EncodeSettings& settings) {
    PartLayout layout;
    // QString::toInt yields 0 for a rate that is not a number.
    layout.rate = settings.rate.toInt();
    layout.channels = settings.channels;
    return layout;
}

bool decodedByFfmpeg(const QString& input) {
    // Trims first and needs the dot, unlike isAcceptedInput; "Song.MP3 " counts.
    return input.trimmed().endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive);
}

namespace {
QString sox() {
    return quoteArgument(sonvera::dataTool(QStringLiteral("sox"))) + " -S ";
}
QString ffmpeg() {
    // Errors and the progress line only; the progress line carries "time=".
    return QStringLiteral("ffmpeg -nostdin -hide_banner -loglevel error -stats -y ");
}

QString rawPartOptions(const EncodeSettings& s) {
    // In sox, format options apply to the file that follows them, so placing these between input
    // and output sets the raw part's layout.
    return QStringLiteral(" -t f32 -r %1 -c %2 ").arg(s.rate).arg(s.channels);
}

QString conversion(const QString& input, const QString& output, const EncodeSettings& s) {
    if (decodedByFfmpeg(input)) {
        // sox's resampler inside ffmpeg, so MP3 parts are resampled as all the others.
        return ffmpeg() + QStringLiteral("-i ") + quoteArgument(input) +
               QStringLiteral(" -map 0:a:0 -af aresample=resampler=soxr:precision=28 -ar %1 "
                              "-ac %2 -c:a pcm_f32le -f f32le ")
                   .arg(s.rate)
                   .arg(s.channels) +
               quoteArgument(output);
    }
    return sox() + quoteArgument(input) + rawPartOptions(s) + quoteArgument(output);
}
} // namespace

QString firstConversion(const QString& input, int n, const EncodeSettings& settings) {
    return conversion(input, resultPart(n), settings);
}

QString laterConversion(const QString& input, int n, const EncodeSettings& settings) {
    // laterConversion(input, 3, s) writes 0004.f32, the part that is appended to r0003.
    return conversion(input, inputPart(n + 1), settings);
}

QString finalEncode(int n, const EncodeSettings& settings) {
    // The raw part has no header, so its format, rate and channels must be given before -i. The
    // two-argument arg fills %1 and %2 together: bit rate 128 and rate 44100 give "-b:a 128k -ar
    // 44100", and %3 takes the channel count.
    return ffmpeg() +
           QStringLiteral("-f f32le -ar %1 -ac %2 -i ").arg(settings.rate).arg(settings.channels) +
           quoteArgument(resultPart(n)) +
           QStringLiteral(" -c:a libmp3lame -b:a %1k -ar %2 -ac %3 -f mp3 ")
               .arg(settings.bitRate, settings.rate)
               .arg(settings.channels) +
           quoteArgument(mergedFile());
}

} // namespace fusilo
