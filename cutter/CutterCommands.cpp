#include "CutterCommands.h"

#include "CommandLine.h"
#include "EncoderChoices.h"
#include "InstallPaths.h"
#include "ScratchRoot.h"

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

QString scratchSoundPath() {
    return sonvera::scratchPath(QStringLiteral("tmp/open.wav"));
}

QString decodeCommandLine(const QString& inputPath) {
    return fixedPathArgument(sonvera::dataTool(QStringLiteral("coder"))) + QStringLiteral(" -i ") +
           sonvera::quoteArgument(inputPath) + QStringLiteral(" -y -vn ") +
           fixedPathArgument(scratchSoundPath());
}

QString saveExtension(const QString& outputPath) {
    return outputPath.trimmed().right(3).toUpper();
}

bool isSaveExtension(const QString& extension) {
    static const QStringList four{"MP3", "WMA", "WAV", "AMR"};
    return four.contains(extension);
}

QString saveCommandLine(int selStart, int selEnd, const QString& outputPath,
                        const SaveSettings& settings) {
    const QString head = fixedPathArgument(sonvera::dataTool(QStringLiteral("coder"))) +
                         QStringLiteral(" -i ") + fixedPathArgument(scratchSoundPath()) +
                         QStringLiteral(" -ss ") + QString::number(selStart) +
                         QStringLiteral(" -t ") + QString::number(selEnd - selStart);
    const QString out = sonvera::quoteArgument(outputPath);
    const QString ext = saveExtension(outputPath);
    if (ext == QStringLiteral("MP3")) {
        return head + QStringLiteral(" -y -ab ") + entry(bitrateEntries(), settings.bitrateIndex) +
               QStringLiteral("k -ar ") + entry(rateEntries(), settings.rateIndex) +
               QStringLiteral(" -ac ") + QString::number(settings.channelIndex + 1) + u' ' + out;
    }
    if (ext == QStringLiteral("WMA") || ext == QStringLiteral("WAV")) {
        return head + QStringLiteral(" -y ") + out;
    }
    if (ext == QStringLiteral("AMR")) {
        return head + QStringLiteral(" -y -ar 8000 -ab 7.4k -ac 1 ") + out;
    }
    return {};
}

QString fileNameCaption(const QString& path) {
    return path.size() > 35 ? path.left(32) + QStringLiteral("...") : path;
}

} // namespace trimora
