/*
 * Formats the duration and progress lines the tools announce, and writes lines to standard output
 * or standard error. Each line is converted by nativeName, given a newline and flushed at once. A
 * failed write or flush calls leaveNow.
 */
#include "ConsoleLines.h"

#include "NativeNames.h"
#include "Teardown.h"

#include <cmath>
#include <cstdio>

namespace sonvera::tools {

QString durationLine(std::optional<double> seconds, double start,
                     std::optional<long long> bitRate) {
    QString length = QStringLiteral("N/A");
    if (seconds && std::isfinite(*seconds) && *seconds >= 0) {
        // Add half a centisecond, then cut: 3.999 prints as 00:00:04.00.
        const long long cs = static_cast<long long>(std::floor((*seconds + 0.005) * 100));
        length = QString::asprintf("%02lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60,
                                   cs / 100 % 60, cs % 100);
    }
    // Whole kilobits by integer division, so 128000 bit/s prints as 128 kb/s. A rate of zero or
    // below counts as unknown.
    const QString rate = bitRate && *bitRate > 0 ? QStringLiteral("%1 kb/s").arg(*bitRate / 1000)
                                                 : QStringLiteral("N/A");
    return QStringLiteral("Duration: %1, start: %2, bitrate: %3")
        .arg(length, QString::number(start, 'f', 6), rate);
}

QString progressLine(long long bytes, double seconds, std::optional<double> kbitsPerSecond) {
    const QString rate =
        kbitsPerSecond ? QString::asprintf("%6.1fkbits/s", *kbitsPerSecond) : QStringLiteral("N/A");
    // Kilobytes by integer division, so 16384 bytes shows as 16kB. A negative position prints as
    // 0.00.
    return QString::asprintf("size=%8lldkB time=%.2f bitrate=", bytes / 1024,
                             seconds < 0 ? 0.0 : seconds) +
           rate;
}

namespace {
// A line that cannot be written means that the caller is gone: the run ends there.
void write(std::FILE* stream, const QString& line) {
    const QByteArray bytes = nativeName(line) + '\n';
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stream) != size_t(bytes.size()) ||
        std::fflush(stream) != 0) {
        leaveNow();
    }
}
} // namespace

void printLine(const QString& line) {
    write(stdout, line);
}

void printErrorLine(const QString& line) {
    // Standard output is flushed first, so anything already printed there comes out ahead of the
    // error line.
    if (std::fflush(stdout) != 0) {
        leaveNow();
    }
    write(stderr, line);
}

} // namespace sonvera::tools
