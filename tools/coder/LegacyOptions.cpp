/*
 * Reads the classic encoder command line into a Request and turns a Request back into words for
 * messages. parseArguments walks the arguments once and takes the value after each option that
 * needs one. It checks that value with the small parsers above it and stores it. Anything else is
 * positional and must end as exactly one output. windowText and settingsText only read a finished
 * Request, to phrase its time window and its encoding settings.
 */
#include "LegacyOptions.h"

#include <QRegularExpression>
#include <cmath>

namespace sonvera::coder {

std::optional<long long> parseBitRate(const QString& text) {
    // A number with an optional fraction and an optional k or K, after trimming; no sign and no
    // other unit.
    static const QRegularExpression form(QStringLiteral("^(\\d+(?:\\.\\d+)?)([kK]?)$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const double value = m.captured(1).toDouble();
    // "128" gives 128000, "64000" stays 64000 and "7.4k" gives 7400; a value that rounds to 0,
    // such as "0" or "0.0004", is refused below.
    const bool kilo = !m.captured(2).isEmpty() || value < 1000;
    const long long bits = std::llround(kilo ? value * 1000 : value);
    if (bits <= 0) {
        return std::nullopt;
    }
    return bits;
}

QString windowText(const Request& r) {
    const auto seconds = [](const QString& time) {
        // "00:01:30.5" as well as "90.5".
        double total = 0;
        // Each colon part is base 60: "00:01:30.5" runs 0, 1, then 1*60+30.5 = 90.5. A part that
        // is no number counts as 0.
        for (const QString& part : time.split(u':')) {
            total = total * 60 + part.toDouble();
        }
        return total;
    };
    // start becomes plain seconds and is read again for the sum: -ss 100 -t 3 gives "from 100 s to
    // 103 s", -t 3 alone "from 0 s to 3 s", -ss 100 alone "from 100 s on".
    const QString start = r.start ? QString::number(seconds(*r.start)) : QStringLiteral("0");
    if (r.length) {
        return QStringLiteral("from %1 s to %2 s")
            .arg(start, QString::number(seconds(start) + seconds(*r.length)));
    }
    return r.start ? QStringLiteral("from %1 s on").arg(start) : QString();
}

QString settingsText(const Request& r) {
    QStringList parts;
    if (r.bitRate) {
        // 7400 bit/s reads as "7.4 kbit/s".
        parts << QStringLiteral("%1 kbit/s").arg(double(*r.bitRate) / 1000);
    }
    if (r.sampleRate) {
        parts << QStringLiteral("%1 Hz").arg(*r.sampleRate);
    }
    if (r.channels) {
        parts << (*r.channels == 1 ? QStringLiteral("1 channel")
                                   : QStringLiteral("%1 channels").arg(*r.channels));
    }
    return parts.join(QStringLiteral(", "));
}

namespace {
bool isTime(const QString& text) {
    // Seconds ("30", "1.5") or the clock form ("00:01:30.5").
    static const QRegularExpression form(QStringLiteral("^-?(?:\\d+:){0,2}\\d+(?:\\.\\d+)?$"));
    // A leading minus is accepted here so that the caller can refuse it with its own message;
    // surrounding spaces are not accepted.
    return form.match(text).hasMatch();
}

std::optional<int> positiveInt(const QString& text, int most) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0 || value > most) {
        return std::nullopt;
    }
    return value;
}

// -author is stored as the tag "artist"; any other option gives an empty name, which
// parseArguments reads as "not a tag option".
QString tagName(const QString& option) {
    if (option == QStringLiteral("-title")) {
        return QStringLiteral("title");
    }
    if (option == QStringLiteral("-author")) {
        return QStringLiteral("artist");
    }
    if (option == QStringLiteral("-album")) {
        return QStringLiteral("album");
    }
    if (option == QStringLiteral("-comment")) {
        return QStringLiteral("comment");
    }
    return {};
}
} // namespace

std::optional<Request> parseArguments(const QStringList& args, QString* error) {
    static const QStringList withValue{
        QStringLiteral("-i"),      QStringLiteral("-ss"),      QStringLiteral("-t"),
        QStringLiteral("-acodec"), QStringLiteral("-ab"),      QStringLiteral("-ar"),
        QStringLiteral("-ac"),     QStringLiteral("-title"),   QStringLiteral("-author"),
        QStringLiteral("-album"),  QStringLiteral("-comment"), QStringLiteral("-map_meta_data")};
    const auto isOption = [](const QString& a) {
        // -y and -vn take no value but still count as options, both for the last-argument rule and
        // for -i's value.
        return withValue.contains(a) || a == QStringLiteral("-y") || a == QStringLiteral("-vn");
    };
    Request r;
    QStringList positional;
    bool haveInput = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // The last argument is the output, whatever it looks like (a file may begin with "-"),
        // unless it is one of the options: then a value or the output is missing.
        if (i == args.size() - 1 && haveInput && !isOption(a)) {
            // With "-i a.wav -ab" the final -ab is an option, falls through and fails below as
            // needing a value; with "-i a.wav -x", "-x" becomes the output.
            positional << a;
            break;
        }
        // An option that needs a value takes the next argument whatever it is, so "-title -y" sets
        // the title "-y"; only -i refuses an option as its value.
        const bool takesValue = withValue.contains(a);
        if (takesValue && i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(a);
            return std::nullopt;
        }
        const QString value = takesValue ? args.at(i + 1) : QString();
        if (takesValue) {
            ++i;
        }
        if (a == QStringLiteral("-i")) {
            if (haveInput) {
                *error = QStringLiteral("only one input (-i) is supported");
                return std::nullopt;
            }
            if (value.isEmpty() || isOption(value)) {
                *error =
                    value.isEmpty()
                        ? QStringLiteral("-i needs an input file")
                        : QStringLiteral("-i needs an input file, not the option %1").arg(value);
                return std::nullopt;
            }
            r.input = value;
            haveInput = true;
        } else if (a == QStringLiteral("-ss") || a == QStringLiteral("-t")) {
            if (!isTime(value)) {
                *error = QStringLiteral("%1 needs a time in seconds, not \"%2\"").arg(a, value);
                return std::nullopt;
            }
            // Checked apart from isTime only for the clearer message; the time is kept as text, so
            // "00:01:30" stays in clock form.
            if (value.startsWith(u'-')) {
                *error =
                    QStringLiteral("%1 needs a time of 0 seconds or more, not %2").arg(a, value);
                return std::nullopt;
            }
            (a == QStringLiteral("-ss") ? r.start : r.length) = value;
        } else if (a == QStringLiteral("-y")) {
            r.replace = true;
        } else if (a == QStringLiteral("-vn")) {
            r.noVideo = true;
        } else if (a == QStringLiteral("-acodec")) {
            r.audioCodec = value;
        } else if (a == QStringLiteral("-ab")) {
            r.bitRate = parseBitRate(value);
            if (!r.bitRate) {
                *error = QStringLiteral("-ab needs a bit rate such as 128k, not \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (a == QStringLiteral("-ar")) {
            // -ar takes 1 to 384000 Hz and -ac takes 1 to 8, after trimming; a repeated option
            // overwrites the earlier value.
            r.sampleRate = positiveInt(value, 384000);
            if (!r.sampleRate) {
                *error = QStringLiteral("-ar needs a sample rate in Hz, not \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (a == QStringLiteral("-ac")) {
            r.channels = positiveInt(value, 8);
            if (!r.channels) {
                *error = QStringLiteral("-ac needs a channel count, not \"%1\"").arg(value);
                return std::nullopt;
            }
        } else if (!tagName(a).isEmpty()) {
            // Appended, so a repeated -title adds a second pair after the first.
            r.tags.append({tagName(a), value});
        } else if (a == QStringLiteral("-map_meta_data")) {
            // The value names the input and the output ("IN:OUT"); both are known already,
            // so it only says that the input's tags go to the output.
            r.carryTags = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            // This includes a lone "-", which the test above leaves positional.
            positional << a;
        }
    }
    if (!haveInput) {
        *error = QStringLiteral("no input file (-i)");
        return std::nullopt;
    }
    // A positional argument before -i also counts, so "out.mp3 -i in.wav" is accepted; two
    // positionals, or one empty one, are refused.
    if (positional.size() != 1 || positional.first().isEmpty()) {
        *error = positional.isEmpty() ? QStringLiteral("no output file")
                                      : QStringLiteral("one output file expected, got: %1")
                                            .arg(positional.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    r.output = positional.first();
    return r;
}

} // namespace sonvera::coder
