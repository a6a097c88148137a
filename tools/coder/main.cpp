// coder: the suite's encoder tool. Reads the classic encoder command lines of the cutter and
// the converter and does the work with the system ffmpeg (or, for AMR-NB, with its own
// encoder fed by ffmpeg), announcing the input's length and the progress as it goes.
#include "AmrOutput.h"
#include "LegacyOptions.h"
#include "NativeNames.h"
#include "OutputFormat.h"
#include "Teardown.h"
#include "ToolRun.h"

#include <QCoreApplication>

using namespace sonvera;

int main(int argc, char** argv) {
    tools::prepareTeardown();
    QCoreApplication app(argc, argv);
    const QString tool = QStringLiteral("coder");
    QString error;
    const std::optional<coder::Request> request =
        coder::parseArguments(tools::argumentsOf(argc, argv), &error);
    if (!request) {
        return tools::fail(tool, error,
                           {QStringLiteral("usage: coder -i INPUT [-ss S] [-t S] [-y] [-vn] "
                                           "[-acodec C] [-ab RATE] [-ar HZ] [-ac N] [-title T] "
                                           "[-author A] [-album A] [-comment C] "
                                           "[-map_meta_data IN:OUT] OUTPUT")});
    }
    const coder::OutputFormat format = coder::outputFormatFor(request->output);

    tools::Conversion conversion;
    conversion.toolName = tool;
    conversion.input = request->input;
    conversion.output = request->output;
    conversion.replace = request->replace;
    conversion.window = coder::windowText(*request);
    conversion.probeFirst = !format.ownEncoder && coder::needsProbe(*request, format);
    if (format.ownEncoder) {
        if (!coder::amrRequestFits(*request, &error)) {
            return tools::fail(tool, error);
        }
        conversion.encode = coder::amrEncoder(*request);
    } else {
        const coder::Request r = *request;
        conversion.encode = tools::ffmpegEncoder(
            [r, format](const tools::EncodeJob& job) {
                return coder::ffmpegArguments(r, format, job);
            },
            coder::settingsText(r));
    }
    return tools::runConversion(conversion);
}
