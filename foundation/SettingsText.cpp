/*
 * Reads and writes small settings texts. readSettingsText caps how much is read, settingsValues or
 * settingsLines split the text, and the number helpers turn values into numbers and integers,
 * rounding half to even through roundHalfEven and leadingNumber. writeSettingsLines builds the
 * whole text first and then replaces the file through QSaveFile.
 */
#include "SettingsText.h"

#include "ProgressReaders.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace sonvera {

namespace {
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
} // namespace

std::optional<QString> readSettingsText(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(f.read(settingsReadLimit));
}

QStringList settingsValues(const QString& text) {
    QStringList values;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        // Blanks and line ends before a value are skipped, which passes over blank lines; commas
        // are not skipped here, so "a,,b" gives an empty middle value.
        while (i < size && (isBlank(text.at(i)) || text.at(i) == u'\r' || text.at(i) == u'\n')) {
            ++i;
        }
        if (i >= size) {
            break;
        }
        QString value;
        if (text.at(i) == u'"') {
            // An unclosed quote takes the rest of the text as the value.
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? size : close;
            value = text.mid(i + 1, end - i - 1);
            i = close < 0 ? size : close + 1;
            // Whatever lies between the closing quote and the next comma or newline is discarded,
            // so "\"x\" junk,2" gives "x" then "2".
            while (i < size && text.at(i) != u',' && text.at(i) != u'\n') {
                ++i;
            }
        } else {
            const qsizetype start = i;
            // An unquoted value also stops at "\r"; the next round's blank skip then consumes it.
            while (i < size && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') {
                ++i;
            }
            value = text.mid(start, i - start).trimmed();
        }
        if (i < size && (text.at(i) == u',' || text.at(i) == u'\n')) {
            ++i;
        }
        values << value;
    }
    return values;
}

QStringList settingsLines(const QString& text) {
    // A text that ends in "\n" yields an empty last line.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

double leadingSettingsNumber(const QString& value) {
    qsizetype i = 0;
    while (i < value.size() && isBlank(value.at(i))) {
        ++i;
    }
    double sign = 1;
    // Example: " -3.7x" gives -3.7, while "- 3" gives zero, because the blank after the sign stops
    // leadingNumber.
    if (i < value.size() && (value.at(i) == u'-' || value.at(i) == u'+')) {
        sign = value.at(i) == u'-' ? -1 : 1;
        ++i;
    }
    return sign * leadingNumber(value.mid(i));
}

std::optional<qint64> roundedWithin(double number, qint64 low, qint64 high) {
    // The coarse check keeps huge numbers away from the integer conversion in roundHalfEven; the
    // exact check after rounding decides. Example: 4.5 in [0, 4] rounds to 4 and is kept, while
    // 5.5 is refused.
    if (!std::isfinite(number) || number < double(low) - 1 || number > double(high) + 1) {
        return std::nullopt;
    }
    const qint64 r = roundHalfEven(number);
    if (r < low || r > high) {
        return std::nullopt;
    }
    return r;
}

std::optional<int> settingsIndex(const QString& value, qsizetype count) {
    bool ok = false;
    // The whole trimmed value must be a number, so "2x" gives nothing and "1.5" rounds to 2; a
    // count of 0 leaves no valid index.
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    const auto index = roundedWithin(number, 0, qint64(count) - 1);
    return index ? std::optional<int>(int(*index)) : std::nullopt;
}

qint64 leadingSettingsInteger(const QString& value, qint64 low, qint64 high) {
    return roundedWithin(leadingSettingsNumber(value), low, high).value_or(0);
}

bool writeSettingsLines(const QString& file, const QStringList& values, SettingsQuoting quoting) {
    QByteArray bytes;
    for (const QString& value : values) {
        const QByteArray text = value.toUtf8();
        bytes += quoting == SettingsQuoting::Quoted ? '"' + text + '"' : text;
        bytes += "\r\n";
    }
    // The file is opened only after the whole text is built, and commit replaces the old file only
    // when every write succeeded.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(bytes);
    return out.commit();
}

} // namespace sonvera
