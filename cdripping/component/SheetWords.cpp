#include "SheetWords.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace sonvera::cd::sheet {

// Splits a sheet into words: quoted texts are one word (without the quotes), "//" starts a
// comment that runs to the end of the line.
QStringList words(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        QString word;
        bool quoted = false;
        bool have = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == u'\\' && i + 1 < line.size() && line[i + 1] == u'"') {
                    word += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    word += c;
                }
                continue;
            }
            if (c == u'"') {
                quoted = true;
                have = true;
            } else if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
                break;
            } else if (c.isSpace()) {
                if (have) {
                    out.append(word);
                }
                word.clear();
                have = false;
            } else {
                word += c;
                have = true;
            }
        }
        if (have) {
            out.append(word);
        }
        out.append(QStringLiteral("\n")); // keeps line ends for the cue sheet's reader
    }
    return out;
}

// The text of a sheet, without a leading byte order mark.
QString sheetText(QFile& file) {
    QString text = QString::fromUtf8(file.read(1 << 20));
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

// The file a sheet names: relative to the sheet's folder; a sheet written elsewhere may name
// it with a folder (or drive) that is not here, and then the file of that name beside the
// sheet is taken.
QString locate(const QDir& folder, const QString& name) {
    const QString path = folder.absoluteFilePath(name);
    if (QFileInfo(path).isFile()) {
        return path;
    }
    QString plain = name;
    plain.replace(u'\\', u'/');
    const QString beside = folder.absoluteFilePath(QFileInfo(plain).fileName());
    return QFileInfo(beside).isFile() ? beside : path;
}

// "MM:SS:FF" in frames, or -1.
qint64 msfFrames(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d+):(\d\d?):(\d\d?)$)"));
    const auto m = re.match(text);
    if (!m.hasMatch() || m.captured(3).toInt() >= 75 || m.captured(2).toInt() >= 60) {
        return -1;
    }
    return (m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 75 +
           m.captured(3).toLongLong();
}

// A WAVE file's sample data: where it starts and how many bytes it holds, or false when the
// file is no 16-bit stereo 44.1 kHz PCM WAVE file.
bool waveData(const QString& path, qint64* offset, qint64* bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") {
        return false;
    }
    bool formatOk = false;
    qint64 pos = 12;
    for (int chunks = 0; chunks < 64; ++chunks) {
        if (!f.seek(pos)) {
            return false;
        }
        const QByteArray ch = f.read(8);
        if (ch.size() < 8) {
            return false;
        }
        const quint32 size = qFromLittleEndian<quint32>(ch.constData() + 4);
        if (ch.startsWith("fmt ")) {
            const QByteArray fmt = f.read(16);
            formatOk = fmt.size() == 16 && qFromLittleEndian<quint16>(fmt.constData()) == 1 &&
                       qFromLittleEndian<quint16>(fmt.constData() + 2) == 2 &&
                       qFromLittleEndian<quint32>(fmt.constData() + 4) == 44100 &&
                       qFromLittleEndian<quint16>(fmt.constData() + 14) == 16;
        } else if (ch.startsWith("data")) {
            *offset = pos + 8;
            *bytes = std::min<qint64>(size, f.size() - *offset);
            return formatOk;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace sonvera::cd::sheet
