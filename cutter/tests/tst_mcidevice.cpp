// The playback device: its command strings and status answers on the silent clock, and once
// through a real audio output, recorded back to check that the section asked for is played.
#include "MciDevice.h"

#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

using trimora::MciDevice;

namespace {

// A mono 16-bit WAV at 44100 Hz: `freqs` gives one tone per second-long part.
QString writeTones(const QString& path, const QList<int>& freqs, double partSeconds = 1.0) {
    // Each part holds perPart samples: with partSeconds 1.5 that is 66150 samples, or 132300
    // bytes, so {440, 1760} gives a 3 s file whose tone changes at 1.5 s.
    const int rate = 44100;
    const int perPart = int(rate * partSeconds);
    QByteArray data;
    for (int part = 0; part < freqs.size(); ++part) {
        for (int i = 0; i < perPart; ++i) {
            // A peak of 12000 out of 32767 leaves headroom, and the recording test later counts
            // any sample above 2000 as sound.
            const qint16 v = qint16(12000 * std::sin(2 * M_PI * freqs[part] * i / rate));
            char b[2];
            qToLittleEndian(v, b);
            data.append(b, 2);
        }
    }
    // Writes v as n little-endian bytes and drops any higher bytes; it fills the 4- and 2-byte
    // header fields.
    auto le = [](quint32 v, int n) {
        QByteArray b(n, 0);
        for (int i = 0; i < n; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    // This is the 44-byte PCM header. The RIFF size is 36 plus the data because it leaves out its
    // own first 8 bytes. It uses tag 1, one channel, a byte rate of rate × 2 and a block align of
    // 2, for one 16-bit sample per frame.
    QByteArray wav = "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                     le(1, 2) + le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" +
                     le(data.size(), 4) + data;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(wav);
    return path;
}

// Gives the position in milliseconds as the device answers it; an empty answer converts to 0.
qint64 position(MciDevice& d) {
    return d.sendString("status sound position").toLongLong();
}

} // namespace

class MciDeviceTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Each test starts on the silent clock, so no sound server is needed, and cleanup allows the
    // audio output again afterwards.
    void init() { MciDevice::setAudioOutputAllowed(false); }
    void cleanup() { MciDevice::setAudioOutputAllowed(true); }

    // With nothing open, status queries answer an empty string and play does nothing. Opening a
    // missing file or a file that is not a sound leaves the device closed.
    void closedDeviceAnswersNothing() {
        MciDevice d;
        QCOMPARE(d.sendString("status sound length"), QString());
        QCOMPARE(d.sendString("status sound position"), QString());
        d.sendString("play sound");
        d.sendString("open " + dir.filePath("absent.wav") + " alias sound");
        QVERIFY(!d.isOpen());
        QFile junk(dir.filePath("junk.wav"));
        junk.open(QIODevice::WriteOnly);
        junk.write("not a sound");
        junk.close();
        d.sendString("open " + junk.fileName() + " alias sound");
        QVERIFY(!d.isOpen());
    }

    void silentClockPlaysAndStops() {
        MciDevice d;
        // The path contains spaces and is sent unquoted in the command string, yet it still opens.
        const QString path = writeTones(dir.filePath("a b c.wav"), {440, 440});
        d.sendString("open " + path + " alias sound");
        QVERIFY(d.isOpen());
        QVERIFY(!d.usesAudioOutput());
        // Two one-second parts give a length of 2000 ms.
        QCOMPARE(d.sendString("status sound length"), QStringLiteral("2000"));
        QCOMPARE(d.sendString("status sound position"), QStringLiteral("0"));
        // A second open under the same alias is refused; the first stays.
        d.sendString("open " + writeTones(dir.filePath("short.wav"), {440}) + " alias sound");
        QCOMPARE(d.sendString("status sound length"), QStringLiteral("2000"));

        // 5000 ms lies beyond the 2000 ms length.
        d.sendString("play sound from 5000"); // past the end: refused
        QVERIFY(!d.isPlaying());
        d.sendString("play sound from 1500");
        QVERIFY(d.isPlaying());
        QVERIFY(position(d) >= 1500);
        // While paused, the position must not move during 150 ms.
        d.sendString("pause sound");
        const qint64 held = position(d);
        QTest::qWait(150);
        QCOMPARE(position(d), held);
        d.sendString("resume sound");
        // Played to its end, the device stays open at the end.
        QVERIFY(sonvera::test::waitUntil([&] { return position(d) == 2000; }, 5000));
        QVERIFY(d.isOpen());
        QCOMPARE(d.sendString("status sound length"), QStringLiteral("2000"));

        // Stop holds the position instead of rewinding, and a plain play afterwards continues from
        // it.
        d.sendString("play sound from 0");
        d.sendString("stop sound");
        const qint64 stopped = position(d);
        QTest::qWait(100);
        QCOMPARE(position(d), stopped);
        d.sendString("play sound"); // on from where it stopped
        QVERIFY(position(d) >= stopped);
        d.sendString("close sound");
        QVERIFY(!d.isOpen());
        QCOMPARE(d.sendString("status sound length"), QString());
        // The command log keeps the strings as they were sent: first the open with its full path,
        // last the close.
        QCOMPARE(d.commandLog().first(), "open " + path + " alias sound");
        QCOMPARE(d.commandLog().last(), QStringLiteral("close sound"));
    }

    // Through the real output: the tones of seconds 0-1.5 and 1.5-3 differ, so a recording of
    // what was played shows which part played.
    void playsTheAskedSectionOnAnAudioOutput() {
        // This test undoes init so the device uses the real output. It skips unless pactl reaches
        // a sound server and parec is installed.
        MciDevice::setAudioOutputAllowed(true);
        if (QProcess::execute("pactl", {"info"}) != 0 ||
            QStandardPaths::findExecutable("parec").isEmpty()) {
            QSKIP("no sound server with a null output");
        }
        const QString path = writeTones(dir.filePath("tones.wav"), {440, 1760}, 1.5);
        QProcess rec;
        rec.setStandardOutputFile(dir.filePath("rec.raw"));
        // Records the monitor of the sink named nul as raw mono 16-bit samples at 44100 Hz, the
        // same format as the file. The 300 ms wait lets recording begin before playback starts.
        rec.start("parec", {"-d", "nul.monitor", "--rate=44100", "--channels=1", "--format=s16le",
                            "--raw", "--latency-msec=20"});
        QVERIFY(rec.waitForStarted());
        QTest::qWait(300);

        MciDevice d;
        d.sendString("open " + path + " alias sound");
        QVERIFY(d.usesAudioOutput());
        // From 1600 ms, only the 1760 Hz part should sound, for about 1.4 s up to 3000 ms.
        d.sendString("play sound from 1600");
        // Waits, for up to 10 s, until the clock passes 2800 ms, then 300 ms more so the last part
        // is heard before stopping.
        QVERIFY(sonvera::test::waitUntil([&] { return position(d) >= 2800; }, 10000));
        QTest::qWait(300);
        d.sendString("stop sound");
        d.sendString("close sound");
        QTest::qWait(200);
        rec.terminate();
        rec.waitForFinished();

        QFile f(dir.filePath("rec.raw"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // Each s16le sample is two bytes, and the bytes are read in place as qint16.
        const int n = int(raw.size() / 2);
        const auto* s = reinterpret_cast<const qint16*>(raw.constData());
        // The sounding part of the recording: its length and its tone.
        int first = -1, last = -1;
        // first and last bracket every sample louder than 2000, which is well above silence and
        // below the 12000 peak.
        for (int i = 0; i < n; ++i) {
            if (qAbs(s[i]) > 2000) {
                last = i;
                if (first < 0)
                    first = i;
            }
        }
        QVERIFY2(first >= 0, "nothing was heard");
        // A sine crosses zero twice per cycle, so crossings / 2 / seconds estimates the frequency:
        // 1.4 s of 1760 Hz gives about 4928 crossings.
        int crossings = 0;
        for (int i = first + 1; i <= last; ++i) {
            crossings += (s[i - 1] < 0) != (s[i] < 0);
        }
        const double seconds = double(last - first) / 44100;
        const double frequency = crossings / 2.0 / seconds;
        // About 1.4 s is expected; a much longer span would mean the 440 Hz part played as well.
        QVERIFY2(seconds > 0.9 && seconds < 2.0, qPrintable(QString::number(seconds)));
        // The window around 1760 excludes 440 Hz, and a mix of both parts would pull the estimate
        // well below 1600.
        QVERIFY2(frequency > 1600 && frequency < 1900, qPrintable(QString::number(frequency)));
    }
};

QTEST_GUILESS_MAIN(MciDeviceTest)
#include "tst_mcidevice.moc"
