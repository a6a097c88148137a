/*
 * Picks the cause of a failed ffmpeg run out of its diagnostics, in three passes of falling
 * priority. The first pass looks for a write failure on any line, the second for an unsupported
 * sample rate, and the third for the first error that is neither a warning nor one of ffmpeg's
 * generic follow-up lines. Encoder names are turned into format names for the message, and the
 * caller's settings text is quoted when an encoder refused to open. With no such line the result
 * keeps kind Unknown and empty text.
 */
#include "FailureCause.h"

#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <cstring>

namespace sonvera::tools {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {
QString formatOfEncoder(const QString& encoder) {
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("libmp3lame"), QStringLiteral("MP3")},
        {QStringLiteral("libvorbis"), QStringLiteral("OGG Vorbis")},
        {QStringLiteral("aac"), QStringLiteral("AAC")},
        {QStringLiteral("ac3"), QStringLiteral("AC3")},
        {QStringLiteral("mp2"), QStringLiteral("MPEG audio")},
        {QStringLiteral("wmav1"), QStringLiteral("WMA")},
        {QStringLiteral("wmav2"), QStringLiteral("WMA")},
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("mpeg1video"), QStringLiteral("MPEG-1 video")},
    };
    // An encoder that is not in the table comes back unchanged, so pcm_s16le is named as
    // pcm_s16le.
    for (const auto& [codec, name] : names) {
        if (codec == encoder) {
            return name;
        }
    }
    return encoder;
}

bool isGeneric(const QString& text) {
    // The pattern is anchored at the start, so a line counts as generic only when it begins with
    // one of these phrases.
    static const QRegularExpression generic(QStringLiteral(
        "^(Error initializing output stream|Error while opening encoder|Conversion failed|"
        "To ignore this, add a trailing|Error opening output files?|Nothing was written|"
        "Error while filtering|Error while processing the decoded data|Task finished with error|"
        "Terminating thread with return code|Error sending frames to consumers|"
        "Could not write header|Guessed Channel Layout)"));
    return generic.match(text).hasMatch();
}

// The write failures the system reports, in its own words.
QString writeFailure(const QString& text) {
    // Worked: a line that ends in the system's words for ENOSPC and contains "writ" yields those
    // words. The same words after a text without "writ" or "closing" do not count.
    for (int error : {ENOSPC, EDQUOT, EFBIG, EIO, EROFS, EACCES, EPERM}) {
        const QString words = systemError(error);
        if (text.endsWith(words) &&
            (text.contains(QStringLiteral("writ"), Qt::CaseInsensitive) ||
             text.contains(QStringLiteral("closing"), Qt::CaseInsensitive))) {
            return words;
        }
    }
    return {};
}
} // namespace

FailureCause failureCause(const QList<Diagnostic>& diagnostics, const QString& settings) {
    // This pass and the next one look at every level, warnings included; only the last pass skips
    // warnings.
    for (const Diagnostic& d : diagnostics) {
        const QString words = writeFailure(d.text);
        if (!words.isEmpty()) {
            return {FailureCause::Kind::CannotWrite, words};
        }
    }
    static const QRegularExpression rate(
        QStringLiteral("^Specified sample rate (\\d+) is not supported"));
    for (const Diagnostic& d : diagnostics) {
        const QRegularExpressionMatch m = rate.match(d.text);
        if (m.hasMatch()) {
            return {FailureCause::Kind::Encoder,
                    QStringLiteral("the sample rate %1 Hz is not supported by the %2 encoder")
                        .arg(m.captured(1), formatOfEncoder(d.speaker))};
        }
    }
    // The first error that is not one of ffmpeg's generic consequences.
    const Diagnostic* found = nullptr;
    for (const Diagnostic& d : diagnostics) {
        if (d.level != QStringLiteral("warning") && !isGeneric(d.text)) {
            found = &d;
            break;
        }
    }
    if (!found) {
        return {};
    }
    const bool opensEncoder =
        std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) {
            return d.text.contains(QStringLiteral("Error while opening encoder"));
        });
    // Worked: with settings "128 kbit/s, 8000 Hz" and a libmp3lame error text T, the result reads
    // "the MP3 encoder does not accept 128 kbit/s, 8000 Hz (T)". This wording needs both an "Error
    // while opening encoder" line anywhere in the list and a named speaker on the cause.
    if (opensEncoder && !found->speaker.isEmpty()) {
        const QString what = settings.isEmpty() ? QStringLiteral("the settings") : settings;
        return {FailureCause::Kind::Encoder,
                QStringLiteral("the %1 encoder does not accept %2 (%3)")
                    .arg(formatOfEncoder(found->speaker), what, found->text)};
    }
    return {FailureCause::Kind::Other, found->text};
}

} // namespace sonvera::tools
