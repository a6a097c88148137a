// A track's checksums against independent tools (accuraterip-checksum, gzip's CRC32 of the
// decoded PCM) on the tracks of a generated disc image, and the rip log that carries them.
#include "DiscImage.h"
#include "NewFile.h"
#include "RipLog.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "TrackChecksums.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

using namespace sonvera;
using namespace sonvera::cd;
using test::readAll;
using test::writeFile;

namespace {

// Feeds `pcm` in blocks of `block` bytes, which cut samples apart unless a multiple of 4.
TrackSums sumsOf(const QByteArray& pcm, bool first, bool last, int block) {
    // One TrackChecksums takes every block, so partial samples and ring state cross each block
    // edge; the last block is what remains, e.g. 10 bytes in blocks of 4 go as 4, 4, 2.
    TrackChecksums sums(first, last);
    for (qsizetype at = 0; at < pcm.size(); at += block) {
        sums.add(pcm.constData() + at, std::min<qsizetype>(block, pcm.size() - at));
    }
    return sums.finish();
}

// Runs accuraterip-checksum on the WAV of a track of a disc of total tracks; without
// --accuraterip-v1 its result is compared with v2. Any failure gives 0, which fails the comparison
// unless the computed sum is also 0.
quint32 toolChecksum(const QString& wav, int track, int total, bool v1) {
    QStringList args;
    if (v1) {
        args << QStringLiteral("--accuraterip-v1");
    }
    args << wav << QString::number(track) << QString::number(total);
    QString out;
    if (test::run(QStringLiteral("accuraterip-checksum"), args, &out) != 0) {
        qWarning("accuraterip-checksum: %s", qPrintable(out));
        return 0;
    }
    bool ok = false;
    // The tool prints the sum in hex, so it is parsed in base 16 after trimming the newline.
    const quint32 value = out.trimmed().toUInt(&ok, 16);
    return ok ? value : 0;
}

// The CRC32 gzip stores in its trailer: an independent reckoning of the bytes' CRC32.
quint32 gzipCrc32(const QString& path) {
    // Compresses to stdout only to read the trailer; a 60 s timeout or a nonzero exit gives 0.
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), path});
    if (!gzip.waitForFinished(60000) || gzip.exitCode() != 0) {
        return 0;
    }
    const QByteArray out = gzip.readAllStandardOutput();
    // A gzip member ends with the CRC32 and then the input size, 4 little-endian bytes each, so
    // the CRC starts 8 bytes before the end.
    return out.size() < 8 ? 0 : qFromLittleEndian<quint32>(out.constData() + out.size() - 8);
}

} // namespace

// initTestCase runs before the test functions and fills the shared fields once: m_image holds each
// track's raw PCM in audio, and m_wavs[i] the sox-made WAV of track i + 1.
class TestChecksums : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    test::DiscImage m_image;
    QStringList m_wavs;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The last track is shorter than the first's skipped start plus the end's: the two
        // rules meet on short tracks.
        m_image = test::makeDiscImage(m_dir.path(), {400, 333, 9}, 0);
        QVERIFY(!m_image.cuePath.isEmpty());
        for (int i = 0; i < m_image.audio.size(); ++i) {
            const QString raw = m_dir.filePath(QStringLiteral("t%1.raw").arg(i + 1));
            const QString wav = m_dir.filePath(QStringLiteral("t%1.wav").arg(i + 1));
            QVERIFY(writeFile(raw, m_image.audio[i]));
            // sox wraps the raw PCM as a 44.1 kHz, two-channel, 16-bit signed little-endian WAV,
            // the layout TrackChecksums reads, for the tools that need a WAV.
            QCOMPARE(test::run(QStringLiteral("sox"),
                               {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                                QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                                QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                                QStringLiteral("signed"), QStringLiteral("-L"), raw, wav}),
                     0);
            m_wavs << wav;
        }
    }

    // The first, a middle and the last track of a disc, and a disc of one track, fed in
    // blocks that cut samples apart.
    void againstTheTools_data() {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("block");
        // 4099 is 1024 samples plus 3 bytes, so block edges fall inside samples; 2352, one sector,
        // is aligned; 1 sends every byte alone; 65537 leaves 1 byte over.
        QTest::newRow("first") << 1 << 3 << 4099;
        QTest::newRow("middle") << 2 << 3 << 2352;
        QTest::newRow("last, shorter than the skips") << 3 << 3 << 1;
        QTest::newRow("only track") << 1 << 1 << 65537;
    }
    void againstTheTools() {
        QFETCH(int, track);
        QFETCH(int, total);
        QFETCH(int, block);
        const QByteArray& pcm = m_image.audio[track - 1];
        // A track counts as first when it is 1 and as last when it equals total, so the only track
        // gets both skips.
        const TrackSums sums = sumsOf(pcm, track == 1, track == total, block);
        const QString& wav = m_wavs[track - 1];
        QCOMPARE(QString::number(sums.accurateRipV1, 16),
                 QString::number(toolChecksum(wav, track, total, true), 16));
        QCOMPARE(QString::number(sums.accurateRipV2, 16),
                 QString::number(toolChecksum(wav, track, total, false), 16));
        // Every byte must be regrouped into whole samples whatever the block size; a byte lost or
        // doubled at a block edge would change this count.
        QCOMPARE(sums.samples, pcm.size() / 4);

        const QString decoded = wav + QStringLiteral(".pcm");
        QVERIFY(writeFile(decoded, test::decodePcm16(wav)));
        // The CRC is checked against the PCM decoded back from the WAV, so it must match the
        // file's audio, not just the bytes fed in.
        QCOMPARE(QString::number(sums.crc32, 16), QString::number(gzipCrc32(decoded), 16));
        // The tones are sines at half of full scale, dithered by sox.
        QVERIFY2(std::abs(sums.peak - 16384) <= 256, qPrintable(QString::number(sums.peak)));
    }

    // The full range of a sample, both channels: -32768 is the peak, not 32767 or 0.
    void peakOfTheExtremes() {
        // Three little-endian samples: right channel 0x7fff (32767), then left 0x8000 (-32768),
        // then left 1; blocks of 3 bytes split each one.
        const QByteArray pcm = QByteArray::fromHex("0000ff7f"
                                                   "00800000"
                                                   "01000000");
        const TrackSums sums = sumsOf(pcm, false, false, 3);
        QCOMPARE(sums.peak, 32768);
        // 32768 * 100 / 32768 is exactly 100.0, so the exact comparison holds.
        QCOMPARE(sums.peakPercent(), 100.0);
    }

    // A log of a rip with every kind of result, checked line by line where it matters and
    // by sha256sum for its last line; a changed byte breaks the checksum.
    void ripLog() {
        RipRecord r;
        r.program = QStringLiteral("Discora");
        r.version = QStringLiteral("1.0.0");
        r.started = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
        r.drive = QStringLiteral("disc.cue");
        r.image = true;
        r.readMode = QStringLiteral("Secure: every sector verified");
        r.testAndCopy = true;
        r.text.album = QStringLiteral("Live / Ünïcode");
        r.text.tracks = {{QStringLiteral("Intro"), QStringLiteral("Singer")}, {}, {}, {}};
        // Four audio tracks at sectors 0, 400, 733 and 742 and the lead-out at 900, numbered 0xAA;
        // the cancelled track's 158 frames run from 742 to 900.
        r.ids = discIds(
            TrackList({TrackInfo(true, 0, 1), TrackInfo(true, 400, 2), TrackInfo(true, 733, 3),
                       TrackInfo(true, 742, 4), TrackInfo(false, 900, 0xAA)}));
        TrackRecord ok;
        ok.number = 1;
        ok.frames = 400;
        ok.fileName = QStringLiteral("01 - Intro.mp3");
        ok.hasSums = true;
        // Real sums of track 1 with the first-track skip, so the log shows actual CRC and
        // AccurateRip values.
        ok.sums = sumsOf(m_image.audio[0], true, false, 4096);
        ok.tested = true;
        ok.testCrc32 = ok.sums.crc32;
        ok.events.retries = 2;
        // The copy keeps ok's sums, hasSums and tested flags, so only its test CRC differs from
        // the copy CRC.
        TrackRecord mismatch = ok;
        mismatch.number = 2;
        mismatch.startSector = 400;
        mismatch.frames = 333;
        mismatch.fileName = QStringLiteral("Track 2.mp3");
        mismatch.testCrc32 = 0x1234ABCD;
        mismatch.outcome = TrackOutcome::CopyMismatch;
        TrackRecord failed;
        failed.number = 3;
        failed.startSector = 733;
        failed.frames = 9;
        failed.outcome = TrackOutcome::Failed;
        failed.reason = QStringLiteral("the disc could not be read");
        // The reader's callback: five failed reads and a jitter correction, which is not
        // counted.
        for (int i = 0; i < 5; ++i) {
            failed.events.count(PARANOIA_CB_READERR);
        }
        failed.events.count(PARANOIA_CB_FIXUP_EDGE);
        TrackRecord cancelled;
        cancelled.number = 4;
        cancelled.startSector = 742;
        cancelled.frames = 158;
        cancelled.outcome = TrackOutcome::Cancelled;
        r.tracks = {ok, mismatch, failed, cancelled};

        const QByteArray log = ripLogText(r);
        const QString text = QString::fromUtf8(log);
        // The log writes CRCs as 8 upper-case hex digits with leading zeros; the same format is
        // built here to compare.
        const QString crc =
            QStringLiteral("%1").arg(ok.sums.crc32, 8, 16, QLatin1Char('0')).toUpper();
        // Each string may stand anywhere in the text, and a miss prints it above the whole log.
        // The Range line is track 2's: sector 400 is 5 s 25 frames at 75 frames a second, and 400
        // + 333 = 733 is 00:09:58, a length of 00:04:33.
        for (const QString& expected :
             {QStringLiteral("Discora 1.0.0 rip log\n"), QStringLiteral("2026-03-01 12:30:05 UTC"),
              QStringLiteral("Image                 disc.cue\n"),
              QStringLiteral("Album                 Live / Ünïcode\n"),
              QStringLiteral("AccurateRip disc ID   ") + r.ids.accurateRipName(),
              QStringLiteral("freedb disc ID        ") + r.ids.freedbText(),
              QStringLiteral("  Title               Intro\n"),
              QStringLiteral("  Range               00:05:25 - 00:09:58 (length 00:04:33)\n"),
              QStringLiteral("  Peak level          50.0 %\n"),
              QStringLiteral("  Test CRC32          ") + crc,
              QStringLiteral("  Copy CRC32          ") + crc,
              QStringLiteral("  Test CRC32          1234ABCD\n"),
              QStringLiteral("  Result              Test and copy CRCs differ\n"),
              QStringLiteral("  Result              Failed: the disc could not be read\n"),
              QStringLiteral("  Read events         0 retries, 0 skips, 5 errors\n"),
              QStringLiteral("  Result              Cancelled\n"),
              QStringLiteral("1 of 4 tracks OK, 1 failed, 1 with differing test and copy CRCs, "
                             "1 cancelled\n")}) {
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral("\n---\n") + text));
        }
        QVERIFY(text.contains(
            QStringLiteral("  AccurateRip v2      ") +
            QStringLiteral("%1").arg(ok.sums.accurateRipV2, 8, 16, QLatin1Char('0')).toUpper()));
        QVERIFY(logChecksumHolds(log));

        // The slash in the album becomes a hyphen in the file name; a disc without CD-TEXT gets a
        // fixed name.
        QCOMPARE(ripLogFileName(r.text), QStringLiteral("Live - Ünïcode.log"));
        QCOMPARE(ripLogFileName(DiscText()), QStringLiteral("Discora.log"));
        const QString path = m_dir.filePath(ripLogFileName(r.text));
        QString error;
        QVERIFY2(writeNewFile(path, log, &error), qPrintable(error));
        QString sum;
        // head -n -1 drops the last line, so sha256sum hashes everything before the checksum line;
        // section keeps the hash before the first space.
        QCOMPARE(
            test::run(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("head -n -1 \"$0\" | sha256sum"), path},
                      &sum),
            0);
        QVERIFY(log.endsWith("Log checksum: " + sum.section(u' ', 0, 0).toLatin1() + '\n'));

        QByteArray changed = log;
        // indexOf finds the length 00:04:33, and +7 is its last digit, so the log now says
        // 00:04:34.
        changed[changed.indexOf("00:04:33") + 7] = '4';
        QVERIFY(!logChecksumHolds(changed));
        // Dropping only the final newline must break the checksum too.
        QVERIFY(!logChecksumHolds(log.chopped(1)));
    }

    // The log and the cue sheet never take the place of what is there, a dangling link
    // included, and leave no temporary behind.
    void newFilesReplaceNothing() {
        QTemporaryDir dir;
        const QString taken = dir.filePath(QStringLiteral("Discora.log"));
        QVERIFY(writeFile(taken, "mine"));
        const QString link = dir.filePath(QStringLiteral("rip.cue"));
        // A link to a name that does not exist; writing through it would create gone, which the
        // entry count below rules out.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), link));
        QString error;
        QVERIFY(!writeNewFile(taken, "log", &error));
        QCOMPARE(error, QStringLiteral("Discora.log: the file exists already"));
        QVERIFY(!writeNewFile(link, "cue", &error));
        QFile f(taken);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
        // Only the two entries made here remain: nothing was created through the link and no
        // temporary file was left.
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .size(),
            2);
        // A missing folder fails too, and the error names only the file, not its folders.
        QVERIFY(!writeNewFile(dir.filePath(QStringLiteral("no/such/folder/x.log")), "x", &error));
        QVERIFY(error.startsWith(QStringLiteral("x.log: ")));
    }
};

QTEST_GUILESS_MAIN(TestChecksums)
#include "tst_checksums.moc"
