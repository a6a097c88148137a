/*
 * Turns a folder, a track row or name stem and an extension into a free output path, builds a
 * drive's path for a track, and formats frame counts and the read position for display. The row
 * form of outputFileName only builds the stem "Track <row>" and hands it to the stem form, which
 * tries the plain name first and then numbered ones.
 */
#include "RipNaming.h"

#include "FreeName.h"

namespace sonvera::discora {

QString outputFileName(const QString& folder, int row, const QString& extension,
                       const std::function<void()>& beforeTry) {
    return outputFileName(folder, QStringLiteral("Track ") + QString::number(row), extension,
                          beforeTry);
}

QString outputFileName(const QString& folder, const QString& name, const QString& extension,
                       const std::function<void()>& beforeTry) {
    const QString stem = folder + name;
    const QString plain = stem + u'.' + extension;
    if (!nameExists(plain)) {
        return plain;
    }
    for (int n = 1; n <= 1000; ++n) {
        // The hook runs only before numbered tries, never before the plain one, so a free plain
        // name costs no call.
        if (beforeTry) {
            beforeTry();
        }
        const QString numbered = stem + u'_' + QString::number(n) + u'.' + extension;
        if (!nameExists(numbered)) {
            return numbered;
        }
    }
    return plain;
}

QString trackSourcePath(const QString& driveLetter, int row) {
    // The row is padded to two digits, so row 12 gives "D:\Track12.cda" and row 3 gives
    // "D:\Track03.cda".
    return driveLetter + QStringLiteral(":\\Track") +
           QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')) + QStringLiteral(".cda");
}

QString formatFrames(int frames) {
    // A minute is 60 × 75 = 4500 frames; 4613 frames give 1 minute, 113 left, 1 second and 38
    // frames: "01:01:38".
    const int minutes = frames / 4500;
    const int seconds = (frames - minutes * 4500) / 75;
    const int rest = frames - minutes * 4500 - seconds * 75;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(minutes) + u':' + two(seconds) + u':' + two(rest);
}

// Position 1 of length 8 gives scaled 100, p 12 and twiceRest 8, equal to the length with p even,
// so 12.5 stays 12; position 3 gives 37.5, p odd, so 38. A negative position counts as 0, and one
// past the end is capped at 100.
int currentPercent(qint64 position, qint64 length) {
    if (length <= 0) {
        return 0;
    }
    // Whole-number arithmetic, so that an exact half is seen as one.
    const qint64 scaled = std::max<qint64>(position, 0) * 100;
    qint64 p = scaled / length;
    const qint64 twiceRest = (scaled % length) * 2;
    if (twiceRest > length || (twiceRest == length && (p % 2) == 1)) {
        ++p;
    }
    return static_cast<int>(std::min<qint64>(p, 100));
}

} // namespace sonvera::discora
