#include "FfmpegLog.h"

#include "MediaProbe.h"

#include <QRegularExpression>

namespace sonvera::tools {

void FfmpegLog::feed(const QByteArray& data) {
    m_pending += data;
    if (m_pending.size() > (1 << 20) && m_pending.indexOf('\n') < 0) {
        m_pending.truncate(1 << 16); // a line without end: the start is what tells
    }
    qsizetype newline;
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(newline);
        m_pending.remove(0, newline + 1);
        readLine(QString::fromUtf8(line));
    }
}

void FfmpegLog::finish() {
    if (!m_pending.isEmpty()) {
        const QByteArray line = m_pending;
        m_pending.clear();
        readLine(QString::fromUtf8(line));
    }
}

QString Diagnostic::line() const {
    return speaker.isEmpty() ? text : QStringLiteral("[%1] %2").arg(speaker, text);
}

QString FfmpegLog::shown(QString text) const {
    text = withoutFileUrls(text);
    static const QRegularExpression descriptor(QStringLiteral("/proc/self/fd/(\\d+)\\b"));
    QString out;
    qsizetype from = 0;
    for (auto it = descriptor.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto name = m_fileNames.constFind(m.captured(1).toInt());
        if (name != m_fileNames.cend()) {
            out += QStringView(text).mid(from, m.capturedStart(0) - from);
            out += *name;
            from = m.capturedEnd(0);
        }
    }
    return out + text.mid(from);
}

void FfmpegLog::readLine(const QString& rawLine) {
    // "[mp3 @ 0x55..] [warning] text": the context tags stay (they name the part that speaks),
    // the level tag goes. A line without a level tag continues the message before it.
    static const QRegularExpression tagged(QStringLiteral(
        "^((?:\\[[^\\]]* @ [^\\]]*\\] )*)\\[(panic|fatal|error|warning|info|verbose|debug|trace)"
        "\\] ?"));
    static const QRegularExpression speakerName(QStringLiteral("\\[([^\\] @]+) @ [^\\]]*\\] $"));
    QString line = rawLine;
    line.remove(u'\r');
    bool info = m_lastWasInfo;
    const QRegularExpressionMatch m = tagged.match(line);
    if (m.hasMatch()) {
        const QString level = m.captured(2);
        info = level == QStringLiteral("info") || level == QStringLiteral("verbose") ||
               level == QStringLiteral("debug") || level == QStringLiteral("trace");
        m_lastLevel = level;
        m_lastSpeaker = speakerName.match(m.captured(1)).captured(1);
        line = line.mid(m.capturedLength(0));
    }
    m_lastWasInfo = info;
    if (info) {
        readInputLine(line);
        return;
    }
    const QString clean = shown(line.trimmed());
    if (clean.isEmpty()) {
        return;
    }
    // The first hundred and the last hundred: the cause comes early, the outcome late.
    if (m_diagnostics.size() >= 200) {
        m_diagnostics.removeAt(100);
    }
    m_diagnostics.append({m_lastLevel, m_lastSpeaker, clean});
    if (clean.startsWith(QStringLiteral("Output file is empty"))) {
        m_nothingEncoded = true;
    }
}

void FfmpegLog::readInputLine(const QString& text) {
    if (text.startsWith(QStringLiteral("Input #"))) {
        m_inInput = text.startsWith(QStringLiteral("Input #0,"));
        m_input.opened = m_input.opened || m_inInput;
        return;
    }
    // "  Output stream #0:0 (audio): 7 frames encoded (441 samples); 2 packets muxed (168 bytes);"
    // The samples encoded tell; a muxer may write an empty packet of its own at the end.
    static const QRegularExpression written(QStringLiteral(
        "^\\s+Output stream #\\d+:\\d+ \\(audio\\): (?:\\d+ frames encoded \\((\\d+) samples\\); )?"
        "\\d+ packets muxed \\((\\d+) bytes\\)"));
    const QRegularExpressionMatch w = written.match(text);
    if (w.hasMatch()) {
        const bool sound =
            w.hasCaptured(1) ? w.captured(1).toLongLong() > 0 : w.captured(2).toLongLong() > 0;
        m_soundWritten = m_soundWritten == Sound::Written || sound ? Sound::Written : Sound::None;
        return;
    }
    if (!text.startsWith(u' ')) {
        // "Stream mapping:", "Output #0, ...": the input's description is over.
        m_inInput = false;
        return;
    }
    if (!m_inInput) {
        return;
    }
    // A tag's value never starts a line of its own: ffmpeg prints its further lines after an
    // indented ": ", so only the description's own lines match here.
    static const QRegularExpression length(QStringLiteral(
        "^  Duration: (?:(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)|N/A)(?:, start: (-?[\\d.]+))?"
        "(?:, bitrate: (?:(\\d+) kb/s|N/A))?"));
    static const QRegularExpression stream(
        QStringLiteral("^\\s+Stream #0:\\d+\\S*: (Audio|Video): "));
    if (!m_input.lengthKnown) {
        const QRegularExpressionMatch m = length.match(text);
        if (m.hasMatch()) {
            m_input.lengthKnown = true;
            if (m.hasCaptured(1)) {
                m_input.duration = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
                                   m.captured(3).toDouble();
            }
            m_input.start = m.captured(4).toDouble();
            if (m.hasCaptured(5)) {
                m_input.bitRate = m.captured(5).toLongLong() * 1000;
            }
            if (onLength) {
                onLength(m_input);
            }
            return;
        }
    }
    const QRegularExpressionMatch s = stream.match(text);
    if (s.hasMatch()) {
        if (s.captured(1) == QStringLiteral("Audio")) {
            ++m_input.audioStreams;
        } else if (!text.contains(QStringLiteral("(attached pic)"))) {
            ++m_input.videoStreams;
        }
    }
}

} // namespace sonvera::tools
