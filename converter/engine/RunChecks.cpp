/*
 * Reads the announced length, how far the tool got and SoX's FAIL lines from console text. It also
 * formats the seconds for the damaged-input note. Each function scans the whole text it is given,
 * so callers pass the accumulated output.
 */
#include "RunChecks.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace sonvera::morphix {

std::optional<double> announcedSeconds(const QString& toolOutput) {
    // Hours take any number of digits, minutes and seconds one or two, and seconds may have a
    // fraction; "Duration: N/A" does not match.
    static const QRegularExpression duration(
        QStringLiteral("Duration:\\s*(\\d+):(\\d{1,2}):(\\d{1,2}(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = duration.match(toolOutput);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // "Duration: 00:04:05.50" gives 0*3600 + 4*60 + 5.5 = 245.5.
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
           m.captured(3).toDouble();
}

std::optional<double> reachedSeconds(const QString& toolOutput) {
    static const QRegularExpression time(QStringLiteral("time=\\s*(\\d+(?:\\.\\d+)?)"));
    std::optional<double> last;
    auto it = time.globalMatch(toolOutput);
    // Every match is read and only the last is kept, so the furthest time reported is the result.
    while (it.hasNext()) {
        last = it.next().captured(1).toDouble();
    }
    return last;
}

QStringList soxFailLines(const QString& toolOutput) {
    // Carriage returns also split lines, so progress lines rewritten in place are kept apart.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    QStringList lines;
    for (const QString& line : toolOutput.split(lineBreak, Qt::SkipEmptyParts)) {
        if (line.contains(QStringLiteral(" FAIL "))) {
            lines << line.trimmed();
        }
    }
    return lines;
}

QString clockText(double seconds) {
    // Zero and negative seconds show as "0:00"; 3723.9 floors to 3723, giving h 1, m 2, s 3.
    const qint64 whole = seconds > 0 ? qint64(std::floor(seconds)) : 0;
    const qint64 h = whole / 3600;
    const qint64 m = whole / 60 % 60;
    const qint64 s = whole % 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    // Minutes are padded only when hours are shown: 3723 gives "1:02:03", 83 gives "1:23".
    if (h > 0) {
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    }
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}

QString damagedNote(double reached, double announced) {
    return QStringLiteral("input damaged: stopped at %1 of %2")
        .arg(clockText(reached), clockText(announced));
}

} // namespace sonvera::morphix
