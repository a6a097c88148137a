#include "MergerSettings.h"

#include "EncoderChoices.h"
#include "InstallPaths.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <optional>

namespace fusilo {

const QStringList& bitRateItems() {
    return sonvera::bitRateChoices();
}
const QStringList& rateItems() {
    return sonvera::sampleRateChoices();
}
const QStringList& channelItems() {
    return sonvera::channelChoices();
}

QString settingsFile() {
    return sonvera::settingsFile(QStringLiteral("setup_fusilo.ini"));
}
QString optionsFile() {
    return sonvera::settingsFile(QStringLiteral("options_fusilo.ini"));
}
QString defaultOutputFolder() {
    return sonvera::musicOutputFolder();
}

QStringList readQuotedValues(const QString& text) {
    QStringList values;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        while (i < size && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\r' ||
                            text.at(i) == u'\n')) {
            ++i;
        }
        if (i >= size) {
            break;
        }
        QString value;
        if (text.at(i) == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? size : close;
            value = text.mid(i + 1, end - i - 1);
            i = close < 0 ? size : close + 1;
            // Whatever follows the closing quote up to the separator is passed over.
            while (i < size && text.at(i) != u',' && text.at(i) != u'\n') {
                ++i;
            }
        } else {
            const qsizetype start = i;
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

namespace {
// A value turned into an index of `count` items; nothing when it is not a number or out of range.
std::optional<int> indexValue(const QString& value, qsizetype count) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    const long long index = static_cast<long long>(std::nearbyint(number));
    if (index < 0 || index >= count) {
        return std::nullopt;
    }
    return static_cast<int>(index);
}

bool writeText(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(bytes);
    return out.commit();
}
} // namespace

MainSettings readMainSettings(const QString& file) {
    MainSettings s;
    s.outputFolder = defaultOutputFolder();
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
        const QStringList values = readQuotedValues(QString::fromUtf8(in.readAll()));
        if (const auto v = indexValue(values.value(0), bitRateItems().size())) {
            s.bitRateIndex = *v;
        }
        if (const auto v = indexValue(values.value(1), rateItems().size())) {
            s.rateIndex = *v;
        }
        if (const auto v = indexValue(values.value(2), channelItems().size())) {
            s.channelIndex = *v;
        }
        if (values.size() > 3) {
            s.outputFolder = values.at(3);
        }
    }
    if (s.outputFolder.isEmpty()) {
        s.outputFolder = defaultOutputFolder();
    }
    return s;
}

bool writeMainSettings(const MainSettings& s, const QString& file) {
    QByteArray bytes;
    const QStringList lines{QString::number(s.bitRateIndex), QString::number(s.rateIndex),
                            QString::number(s.channelIndex), s.outputFolder, s.outputFolder};
    for (const QString& line : lines) {
        bytes += '"' + line.toUtf8() + "\"\r\n";
    }
    return writeText(file, bytes);
}

int readBeepAfterMerge(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QString line = QString::fromUtf8(in.readLine());
    // The leading number of the line: spaces, a sign, digits with at most one point.
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t')) {
        ++i;
    }
    const qsizetype start = i;
    if (i < line.size() && (line.at(i) == u'-' || line.at(i) == u'+')) {
        ++i;
    }
    bool point = false;
    while (i < line.size() && (line.at(i).isDigit() || (line.at(i) == u'.' && !point))) {
        point = point || line.at(i) == u'.';
        ++i;
    }
    bool ok = false;
    const double number = line.mid(start, i - start).toDouble(&ok);
    if (!ok) {
        return 0;
    }
    const long long value = static_cast<long long>(std::nearbyint(number));
    return value < -32768 || value > 32767 ? 0 : static_cast<int>(value);
}

bool writeBeepAfterMerge(int value, const QString& file) {
    return writeText(file, QByteArray::number(value) + "\r\n");
}

} // namespace fusilo
