// flv: decodes the sound of any media file that ffmpeg reads (Flash video, Monkey's Audio and
// the rest) into a 16-bit PCM WAV file: flv -i INPUT OUTPUT.wav. The output is always
// replaced, and only once the whole file was written.
#include "MediaProbe.h"
#include "NativeNames.h"
#include "Teardown.h"
#include "ToolRun.h"

#include <QCoreApplication>

using namespace sonvera;

int main(int argc, char** argv) {
    tools::prepareTeardown();
    QCoreApplication app(argc, argv);
    const QString tool = QStringLiteral("flv");
    const QStringList usage{QStringLiteral("usage: flv -i INPUT OUTPUT.wav")};
    const QStringList args = tools::argumentsOf(argc, argv);
    const auto isOption = [](const QString& a) {
        return a == QStringLiteral("-i") || a == QStringLiteral("-y");
    };
    QString input;
    QString output;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // The output is taken only from the last position, once an input is known and the word is
        // not an option. For "flv -i a.flv b.wav", "-i" consumes a.flv (i becomes 1), then i=2 is
        // last, so b.wav becomes the output. In "flv b.wav -i a.flv", b.wav comes first and is
        // rejected as unexpected.
        if (i == args.size() - 1 && !input.isEmpty() && !isOption(a)) {
            output = a; // the last argument, whatever else it looks like
        } else if (a == QStringLiteral("-i") && input.isEmpty()) {
            // The input must be a following non-empty word that is not an option, so "flv -i -y
            // x.wav" fails here.
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty() || isOption(args.at(i + 1))) {
                return tools::fail(tool, QStringLiteral("-i needs an input file"), usage);
            }
            input = args.at(++i);
        } else if (a == QStringLiteral("-y")) {
            // Accepted: the output is replaced anyway.
        } else {
            return tools::fail(tool, QStringLiteral("unexpected argument %1").arg(a), usage);
        }
    }
    // "flv -i a.flv -y" gets this far with no output, because a trailing -y is an option and is
    // never taken as the output.
    if (input.isEmpty() || output.isEmpty()) {
        return tools::fail(tool, QStringLiteral("an input (-i) and an output are needed"), usage);
    }
    // The check ignores letter case, so OUT.WAV is accepted.
    if (!output.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)) {
        return tools::fail(tool, QStringLiteral("the output %1 must be a .wav file").arg(output),
                           usage);
    }

    tools::Conversion conversion;
    conversion.toolName = tool;
    conversion.input = input;
    conversion.output = output;
    conversion.replace = true;
    // Only the input's first audio stream is kept; video, subtitles, data and metadata are
    // dropped. The bitexact flags stop ffmpeg from writing encoder-specific header fields.
    conversion.encode = tools::ffmpegEncoder([](const tools::EncodeJob& job) {
        return QStringList{QStringLiteral("-y"),
                           QStringLiteral("-i"),
                           job.inputUrl,
                           QStringLiteral("-map"),
                           QStringLiteral("0:a:0"),
                           QStringLiteral("-vn"),
                           QStringLiteral("-sn"),
                           QStringLiteral("-dn"),
                           QStringLiteral("-c:a"),
                           QStringLiteral("pcm_s16le"),
                           QStringLiteral("-map_metadata"),
                           QStringLiteral("-1"),
                           QStringLiteral("-fflags"),
                           QStringLiteral("+bitexact"),
                           QStringLiteral("-flags:a"),
                           QStringLiteral("+bitexact"),
                           QStringLiteral("-f"),
                           QStringLiteral("wav"),
                           tools::fileUrl(job.outputPath)};
    });
    // The exit status of the conversion is the program's exit status.
    return tools::runConversion(conversion);
}
