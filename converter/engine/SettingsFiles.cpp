#include "SettingsFiles.h"

#include "InstallPaths.h"
#include "ProgressReaders.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace sonvera::morphix {

namespace {

QStringList readLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

bool writeText(const QString& file, const QString& text) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    f.write(text.toUtf8());
    return f.commit();
}

// A quoted value: the text between the first quote and the next; an unquoted line as it is.
QString unquote(const QString& line) {
    const QString t = line.trimmed();
    if (t.startsWith(u'"')) {
        const qsizetype close = t.indexOf(u'"', 1);
        return close < 0 ? t.mid(1) : t.mid(1, close - 1);
    }
    return t;
}

// An index from a quoted value, when it is a number that fits the list.
std::optional<int> indexValue(const QString& text, int count) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    const long long i = roundHalfEven(v);
    if (i < 0 || i >= count) {
        return std::nullopt;
    }
    return static_cast<int>(i);
}

template <typename T> T fitted(const QString& line) {
    const double v = leadingValue(line);
    if (!std::isfinite(v)) {
        return 0;
    }
    const double r = static_cast<double>(roundHalfEven(v));
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) {
        return 0;
    }
    return static_cast<T>(r);
}

} // namespace

QString defaultOutputFolder() {
    return musicOutputFolder();
}
QString setupFile() {
    return settingsFile(QStringLiteral("setup_morphix.ini"));
}
QString optionsFile() {
    return settingsFile(QStringLiteral("options_morphix.ini"));
}

double leadingValue(const QString& text) {
    QStringView t(text);
    qsizetype i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) {
        ++i;
    }
    double sign = 1;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        sign = t[i] == u'-' ? -1 : 1;
        ++i;
    }
    return sign * leadingNumber(t.mid(i).toString());
}

MainSettings readMainSettings(const QString& file) {
    MainSettings s;
    const QStringList lines = readLines(file);
    auto value = [&](int i) { return i < lines.size() ? unquote(lines[i]) : QString(); };
    if (auto v = indexValue(value(0), bitRateCount)) {
        s.bitRateIndex = *v;
    }
    if (auto v = indexValue(value(1), sampleRateCount)) {
        s.sampleRateIndex = *v;
    }
    if (auto v = indexValue(value(2), channelCount)) {
        s.channelIndex = *v;
    }
    s.outputFolder = value(3);
    if (auto v = indexValue(value(4), 9)) {
        s.formatIndex = *v;
    }
    return s;
}

bool writeMainSettings(const MainSettings& s, const QString& file) {
    const auto q = [](const QString& v) { return u'"' + v + QStringLiteral("\"\r\n"); };
    return writeText(file, q(QString::number(s.bitRateIndex)) +
                               q(QString::number(s.sampleRateIndex)) +
                               q(QString::number(s.channelIndex)) + q(s.outputFolder) +
                               q(QString::number(s.formatIndex)));
}

Options readOptions(const QString& file) {
    Options o;
    if (!QFile::exists(file)) {
        return o;
    }
    const QStringList lines = readLines(file);
    auto line = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    o.soundReminder = fitted<qint16>(line(0));
    o.cutEnabled = fitted<qint16>(line(1));
    o.cutStart = fitted<qint32>(line(2));
    o.cutLength = fitted<qint32>(line(3));
    return o;
}

bool writeOptions(const Options& o, const QString& file) {
    QString text;
    for (const qint64 v :
         {qint64(o.soundReminder), qint64(o.cutEnabled), qint64(o.cutStart), qint64(o.cutLength)}) {
        text += QString::number(v) + QStringLiteral("\r\n");
    }
    return writeText(file, text);
}

} // namespace sonvera::morphix
