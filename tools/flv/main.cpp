// flv: decodes the sound of any media file that ffmpeg reads (Flash video, Monkey's Audio and
// the rest) into a 16-bit PCM WAV file: flv -i INPUT OUTPUT.wav. The output is always
// replaced, and only once the whole file was written.
#include "MediaProbe.h"
#include "ToolRun.h"

#include <QCoreApplication>

using namespace sonvera;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString tool = QStringLiteral("flv");
    const QStringList args = app.arguments().mid(1);
    QString input;
    QString output;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i == args.size() - 1 && !input.isEmpty()) {
            output = a; // the last argument, whatever it looks like
        } else if (a == QStringLiteral("-i") && i + 1 < args.size() && input.isEmpty()) {
            input = args.at(++i);
        } else if (a == QStringLiteral("-y")) {
            // Accepted: the output is replaced anyway.
        } else {
            return tools::fail(tool, QStringLiteral("unexpected argument %1").arg(a),
                               {QStringLiteral("usage: flv -i INPUT OUTPUT.wav")});
        }
    }
    if (input.isEmpty() || output.isEmpty()) {
        return tools::fail(tool, QStringLiteral("an input (-i) and an output are needed"),
                           {QStringLiteral("usage: flv -i INPUT OUTPUT.wav")});
    }

    tools::Conversion conversion;
    conversion.toolName = tool;
    conversion.input = input;
    conversion.output = output;
    conversion.replace = true;
    conversion.encode =
        tools::ffmpegEncoder([input](const tools::MediaInfo&, const QString& tempPath) {
            return QStringList{QStringLiteral("-y"),
                               QStringLiteral("-i"),
                               tools::fileUrl(input),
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
                               tools::fileUrl(tempPath)};
        });
    return tools::runConversion(conversion);
}
