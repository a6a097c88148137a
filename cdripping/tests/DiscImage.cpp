/*
 * Builds a raw-sector disc image on disk for the tests. For each requested audio track, sox makes
 * a stereo 16-bit 44.1 kHz sine tone, which is cut or zero-filled to whole 2352-byte sectors,
 * appended to disc.bin and given a TRACK/INDEX 01 entry in disc.cue at its running frame offset.
 * An optional mode-1 data track follows, made of sectors that carry only a sync pattern and a BCD
 * address header. makeDiscImage has to succeed first: listImage only records the cuePath that it
 * returns.
 */
#include "DiscImage.h"

#include <QFile>
#include <QProcess>

namespace sonvera::test {
namespace {

// One raw sector is 1/75 s of CD audio: 44100 / 75 = 588 stereo 16-bit samples of 4 bytes each.
constexpr int kSectorBytes = 2352;

// Converts a frame count to mm:ss:ff for the cue sheet, at 75 frames a second and 4500 a minute;
// for example, 337 frames gives "00:04:37".
QString msf(int frames) {
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

QByteArray tone(int frequency, int frames) {
    // Track lengths are whole frames, so the duration is passed to sox with six decimals; for
    // example, 187 frames gives 2.493333 s.
    const double seconds = frames / 75.0;
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
               QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed"),
               QStringLiteral("-L"), QStringLiteral("-t"), QStringLiteral("raw"),
               QStringLiteral("-"), QStringLiteral("synth"), QString::number(seconds, 'f', 6),
               QStringLiteral("sine"), QString::number(frequency), QStringLiteral("vol"),
               QStringLiteral("0.5")});
    // Waits at most 60 s; a timeout or a nonzero exit code gives an empty array, which
    // makeDiscImage treats as failure.
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0) {
        qWarning("sox failed: %s", sox.readAllStandardError().constData());
        return {};
    }
    QByteArray pcm = sox.readAllStandardOutput();
    // sox's rounding of the duration can give a few samples too many or too few, so the PCM is
    // trimmed or zero-padded to exactly frames × 2352 bytes; for example, 187 frames gives 439,824
    // bytes, so each track ends on a sector boundary.
    pcm.resize(qsizetype(frames) * kSectorBytes, '\0');
    return pcm;
}

// Sets the 12-byte sync pattern (00, ten FF, 00), puts the address in BCD in bytes 12 to 14, and
// the mode in byte 15; every other byte stays zero.
QByteArray dataSector(int lba) {
    QByteArray s(kSectorBytes, '\0');
    for (int i = 1; i <= 10; ++i) {
        s[i] = char(0xFF);
    }
    // The header holds the absolute address, which is the LBA plus the 150-frame two-second
    // offset; for example, LBA 561 gives 711, stored as 00 09 36.
    const int address = lba + 150;
    auto bcd = [](int v) { return char(((v / 10) << 4) | (v % 10)); };
    s[12] = bcd(address / 4500);
    s[13] = bcd(address / 75 % 60);
    s[14] = bcd(address % 75);
    s[15] = 1; // mode 1
    return s;
}

} // namespace

// `start` counts frames from the start of the bin, so every INDEX 01 is the sum of the earlier
// track lengths, with no pregap. Tones are 220 Hz apart and start at 440 Hz. If any sox run fails,
// an empty image is returned and no file is written.
DiscImage makeDiscImage(const QString& folder, const QList<int>& audioFrames, int dataFrames) {
    DiscImage image;
    QByteArray bin;
    QString cue = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    int start = 0;
    int number = 1;
    for (int frames : audioFrames) {
        const QByteArray pcm = tone(220 + 220 * number, frames);
        if (pcm.isEmpty()) {
            return {};
        }
        cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                   .arg(number, 2, 10, QLatin1Char('0'))
                   .arg(msf(start));
        bin += pcm;
        image.audio.append(pcm);
        image.audioFrames.append(frames);
        start += frames;
        ++number;
    }
    // The data track takes the next track number and begins right after the last audio frame; when
    // dataFrames is 0 or less, no data track is added.
    if (dataFrames > 0) {
        cue += QStringLiteral("  TRACK %1 MODE1/2352\n    INDEX 01 %2\n")
                   .arg(number, 2, 10, QLatin1Char('0'))
                   .arg(msf(start));
        for (int i = 0; i < dataFrames; ++i) {
            bin += dataSector(start + i);
        }
    }
    image.dataFrames = dataFrames;
    QFile b(folder + QStringLiteral("/disc.bin"));
    QFile c(folder + QStringLiteral("/disc.cue"));
    // On any open or write failure the default DiscImage is returned, whose empty cuePath is how
    // callers detect failure.
    if (!b.open(QIODevice::WriteOnly) || b.write(bin) != bin.size() ||
        !c.open(QIODevice::WriteOnly) || c.write(cue.toUtf8()) < 0) {
        return {};
    }
    image.cuePath = c.fileName();
    return image;
}

// Replaces the whole ini file with the single cue path and a newline; returns false if the file
// can't be opened or nothing was written.
bool listImage(const QString& installFolder, const QString& cuePath) {
    QFile ini(installFolder + QStringLiteral("/discora_images.ini"));
    return ini.open(QIODevice::WriteOnly | QIODevice::Text) &&
           ini.write((cuePath + u'\n').toUtf8()) > 0;
}

} // namespace sonvera::test
