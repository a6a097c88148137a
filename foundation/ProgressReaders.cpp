/*
 * Turns chunks of tool output into bar widths and percentage labels. The encoder reader learns the
 * run's total seconds once, from a cut length or a "Duration: " field, and writes it back through
 * the caller's counter. It then measures each "time=" value against that total or against a
 * section length. The SoX reader takes the number after the last "In:" and maps it onto its own
 * bar width through at(). Both round with roundHalfEven and lay numbers out with plainDecimal.
 */
#include "ProgressReaders.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <limits>

namespace sonvera {
namespace {

const QString kDuration = QStringLiteral("Duration: ");
const QString kTime = QStringLiteral("time=");
const QString kSoxIn = QStringLiteral("In:");

// The text from `from` up to, not including, the next space, or to the end.
QString wordFrom(const QString& chunk, qsizetype from) {
    const qsizetype space = chunk.indexOf(u' ', from);
    return space < 0 ? chunk.mid(from) : chunk.mid(from, space - from);
}

// One field of a duration such as "25.47,": a decimal number, commas ignored.
std::optional<double> durationField(QString field) {
    // Commas are removed anywhere, so the trailing comma of "05.50," does not stop the parse.
    field.remove(u',');
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// The total seconds of "hh:mm:ss.cc,", or nothing when it cannot be read ("N/A,").
std::optional<int> readDuration(const QString& text) {
    const QStringList fields = text.split(u':');
    // "N/A," has no colon and yields one field, so it ends here; fields past the third are
    // ignored.
    if (fields.size() < 3) {
        return std::nullopt;
    }
    const auto h = durationField(fields.at(0));
    const auto m = durationField(fields.at(1));
    const auto s = durationField(fields.at(2));
    if (!h || !m || !s) {
        return std::nullopt;
    }
    // Example: "00:01:05.50," gives 0*3600 + 1*60 + 5.5 = 65.5 seconds, which rounds to 66 because
    // 65 is odd.
    const double total = *h * 3600 + *m * 60 + *s;
    // The range check keeps the cast to int defined and refuses totals below zero.
    if (total < 0 || total > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(roundHalfEven(total));
}

ProgressUpdate fullBar(double fullWidth) {
    return {fullWidth, QStringLiteral("100%")};
}

} // namespace

long long roundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2
    // because floor -3 is odd. Non-finite input gives 0.
    const double floor = std::floor(value);
    const double diff = value - floor;
    double r = floor;
    if (diff > 0.5) {
        r = floor + 1;
    } else if (diff == 0.5) {
        r = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    }
    return static_cast<long long>(r);
}

QString plainDecimal(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    // 15 significant digits as mantissa and exponent, then laid out without the exponent.
    char buf[64];
    // "%.14e" gives one digit before the point and 14 after, 15 significant digits in all:
    // 45.238095238095238 becomes "4.52380952380952e+01".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    QString text = QString::fromLatin1(buf);
    const bool negative = text.startsWith(u'-');
    if (negative) {
        text.remove(0, 1);
    }
    const qsizetype e = text.indexOf(u'e');
    const int exponent = text.mid(e + 1).toInt();
    // digits holds the 15 mantissa digits without the point; the exponent says where the point
    // belongs.
    QString digits = text.left(e);
    digits.remove(u'.');
    QString out;
    // A negative exponent puts zeros after "0.": 0.05 is "5.00000000000000e-02", giving
    // "0.0500000000000000", which is trimmed below to "0.05".
    if (exponent < 0) {
        out = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        out = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        // Otherwise the point goes after exponent + 1 digits: exponent 1 gives "45" then "." then
        // "2380952380952".
        out = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    // Trailing zeros are chopped only when a point exists, so whole numbers such as "100000" keep
    // their zeros.
    if (out.contains(u'.')) {
        while (out.endsWith(u'0')) {
            out.chop(1);
        }
        if (out.endsWith(u'.')) {
            out.chop(1);
        }
    }
    // A bare "0" is returned before the sign is added, so the result is never "-0".
    if (out == QStringLiteral("0")) {
        return out;
    }
    return negative ? u'-' + out : out;
}

// Digits and at most one point are read from the very first character, so a leading sign or blank
// gives 0. "12.5s" gives 12.5, ".5" gives 0.5 once a 0 is prepended, "3." gives 3, "1.2.3" gives
// 1.2 and "." gives 0.
double leadingNumber(const QString& text) {
    qsizetype end = 0;
    bool point = false;
    bool digit = false;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digit) {
        return 0;
    }
    QString number = text.left(end);
    if (number.endsWith(u'.')) {
        number.chop(1);
    }
    if (number.startsWith(u'.')) {
        number.prepend(u'0');
    }
    return number.toDouble();
}

EncoderProgressReader::EncoderProgressReader(EncoderProgressSettings settings)
    : m_settings(settings) {}

std::optional<ProgressUpdate> EncoderProgressReader::read(const QString& chunk, int& totalSeconds,
                                                          int sectionLength,
                                                          std::optional<int> cutLength) const {
    const qsizetype length = chunk.size();

    // The total, once per run, while it is not known yet.
    if (!m_settings.measuresSection && totalSeconds == 0) {
        if (cutLength) {
            totalSeconds = *cutLength;
        } else {
            const qsizetype p = chunk.indexOf(kDuration);
            // At least one character must follow "Duration: "; the word runs to the next space,
            // e.g. "00:01:05.50," in "Duration: 00:01:05.50, start".
            if (p >= 0 && p + kDuration.size() < length) {
                const QString text = wordFrom(chunk, p + kDuration.size());
                if (!text.isEmpty()) {
                    if (const auto total = readDuration(text)) {
                        totalSeconds = *total;
                    }
                }
            }
        }
    }

    // The position: the first "time=" with at least one character after it.
    const qsizetype p = chunk.indexOf(kTime);
    // No "time=", or one at the very end of the chunk, returns nothing, and the caller keeps the
    // bar as it is.
    if (p < 0 || p + kTime.size() >= length) {
        return std::nullopt;
    }
    // The leading number of the word after "time=" is rounded half to even, so "time=30.5 bitrate"
    // gives 30.
    const double position =
        static_cast<double>(roundHalfEven(leadingNumber(wordFrom(chunk, p + kTime.size()))));

    const int denominator = m_settings.measuresSection ? sectionLength : totalSeconds;
    const double full = m_settings.fullWidthTwips;
    // A zero denominator, meaning no total yet or a zero section length, shows a full bar instead
    // of dividing by zero.
    if (denominator == 0) {
        return fullBar(full);
    }
    // Example: 30 against 66 seconds is 45.4545...%, which plainDecimal lays out as
    // "45.4545454545455"; left(4) cuts that to "45.4%". At 100% or more the bar is full and
    // labelled "100%".
    const double percent = 100.0 * position / denominator;
    if (percent >= 100) {
        return fullBar(full);
    }
    return ProgressUpdate{full * position / denominator, plainDecimal(percent).left(4) + u'%'};
}

std::optional<ProgressUpdate> SoxProgressReader::read(const QString& chunk,
                                                      const QString& mergeStatus) const {
    // The last "In:" of the chunk that is directly followed by a value (at most five
    // characters, ending before "%").
    QString collected;
    // The scan starts at size-4, so any "In:" found has at least one character after it; it stops
    // at the last "In:" in the chunk that yields a character.
    for (qsizetype p = chunk.size() - 4; p >= 0 && collected.isEmpty(); --p) {
        if (QStringView(chunk).mid(p, 3) != kSoxIn) {
            continue;
        }
        // Up to five characters after "In:" are collected, stopping at "%" or the chunk's end, so
        // "In:12.34% " collects "12.34". "In:%" collects nothing, and the scan moves on to an
        // earlier "In:".
        for (qsizetype q = p + 3; q < p + 8 && q < chunk.size() && chunk.at(q) != u'%'; ++q) {
            collected += chunk.at(q);
        }
    }
    if (collected.isEmpty()) {
        return std::nullopt;
    }
    return at(leadingNumber(collected), mergeStatus);
}

ProgressUpdate SoxProgressReader::at(double percent, const QString& mergeStatus) const {
    // Example: 12.34% of 4090 is 504.706, so the width is 505; the width is capped at m_full but
    // the label is not, e.g. "Merging - 12.34%".
    const long long width = roundHalfEven(percent * m_full / 100);
    return ProgressUpdate{width > m_full ? m_full : static_cast<double>(width),
                          mergeStatus + QStringLiteral(" - ") + plainDecimal(percent) + u'%'};
}

} // namespace sonvera
