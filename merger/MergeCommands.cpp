#include "MergeCommands.h"

#include "CommandLine.h"
#include "InstallPaths.h"
#include "ScratchRoot.h"

using sonvera::quoteArgument;

namespace fusilo {

QString stepName(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

QString scratchFolder() {
    return sonvera::scratchPath(QStringLiteral("tmpMerge"));
}
QString resultPart(int n) {
    return scratchFolder() + QStringLiteral("/r") + stepName(n) + ".wav";
}
QString inputPart(int n) {
    return scratchFolder() + u'/' + stepName(n) + QStringLiteral(".wav");
}
QString mergedFile() {
    return scratchFolder() + QStringLiteral("/merged.mp3");
}
QString sharedScratchMp3() {
    return sonvera::scratchPath(QStringLiteral("tmp/tmp.mp3"));
}

namespace {
QString sox() {
    return quoteArgument(sonvera::dataTool(QStringLiteral("sox"))) + " -S ";
}

QString conversion(const QString& input, const QString& output, const EncodeSettings& s) {
    return sox() + quoteArgument(input) +
           QStringLiteral(" -r %1 -c %2 ").arg(s.rate).arg(s.channels) + quoteArgument(output);
}

QString encodeOptions(const EncodeSettings& s) {
    return QStringLiteral(" -r %1 -C %2 -c %3 ").arg(s.rate, s.bitRate).arg(s.channels);
}
} // namespace

QString firstConversion(const QString& input, int n, const EncodeSettings& settings) {
    return conversion(input, resultPart(n), settings);
}

QString laterConversion(const QString& input, int n, const EncodeSettings& settings) {
    return conversion(input, inputPart(n + 1), settings);
}

QString intermediateJoin(int n) {
    return sox() + quoteArgument(resultPart(n)) + u' ' + quoteArgument(inputPart(n + 1)) + u' ' +
           quoteArgument(resultPart(n + 1));
}

QString finalJoin(int n, const EncodeSettings& settings) {
    return sox() + quoteArgument(resultPart(n)) + u' ' + quoteArgument(inputPart(n + 1)) +
           encodeOptions(settings) + quoteArgument(mergedFile());
}

QString finalEncode(int n, const EncodeSettings& settings) {
    return sox() + quoteArgument(resultPart(n)) + encodeOptions(settings) +
           quoteArgument(mergedFile());
}

} // namespace fusilo
