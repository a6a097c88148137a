// The CD component over a generated disc image: table of contents, exact reading, and each
// output format written and checked with the real ffmpeg/ffprobe.
#include "ApeEncoder.h"
#include "CdDrive.h"
#include "DiscImage.h"
#include "Mp3Encoder.h"
#include "PCMPreparator.h"
#include "RipNaming.h"
#include "TestSupport.h"
#include "WavEncoder.h"
#include "WavFormat.h"
#include "WmaEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cmath>

using namespace sonvera;
using namespace sonvera::cd;

// All slots share one TestInstall and one image that initTestCase makes: three audio tracks of
// 150, 187 and 224 frames and a 60-frame data track. The tests depend on those lengths, and
// readingAheadStopsAndFails puts the bin back afterwards so that later slots read it whole.
class TestComponent : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestInstall> m_install;
    test::DiscImage m_image;

    // Reads disc track `track` through the preparator into `encoder`, as the rip job does.
    bool rip(AudioEncoder& encoder, int track, const QString& path, int readAhead = 8) {
        CdDrive drive;
        PCMPreparator prep;
        prep.setReadAhead(readAhead);
        int block = 0;
        // The order matters: the track has to be open before the preparator is initialised on the
        // drive, and OpenOutput sets `block`, which sizes the buffer. OpenTrack and OpenOutput
        // return nonzero on failure, while Init returns false.
        if (drive.OpenTrack(QStringLiteral("D:\\Track%1.cda").arg(track, 2, 10, QChar(u'0'))) ||
            !prep.Init(&drive, nullptr, false) || encoder.OpenOutput(path, 44100, 2, 16, block)) {
            return false;
        }
        QByteArray buffer(block, '\0');
        bool ok = true;
        // Reads until the preparator reports the end. A read that yields no bytes is not encoded,
        // and the first failure in reading or encoding ends the loop.
        for (;;) {
            int n = 0;
            ok = ok && prep.ReadBlock(buffer.data(), block, n);
            if (n > 0) {
                ok = ok && encoder.EncodeBlock(buffer.constData(), n) == 0;
            }
            if (!ok || prep.EndOfData()) {
                break;
            }
        }
        // The track is closed even after a failure, and the rip counts as good only if the output
        // also closed without error.
        drive.CloseTrack();
        return encoder.CloseOutput() == 0 && ok;
    }
    // Track length in seconds from the image's frame count; for example, track 2 has 187 frames,
    // which is 2.493 s.
    double seconds(int track) const { return m_image.audioFrames[track - 1] / 75.0; }
    QString out(const QString& name) const { return m_install->path(name); }

private slots:
    void initTestCase() {
        m_install = std::make_unique<test::TestInstall>();
        m_image =
            test::makeDiscImage(m_install->makeDir(QStringLiteral("image")), {150, 187, 224}, 60);
        QVERIFY(!m_image.cuePath.isEmpty());
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
    }

    void tableOfContents() {
        CdDrive drive;
        QCOMPARE(drive.DriveCount(), 1);
        QCOMPARE(drive.DriveLetter(0), QStringLiteral("D"));
        QCOMPARE(drive.DriveName(0), QStringLiteral("disc.cue"));
        // Only drive index 0 exists, since the ini lists one image.
        QVERIFY(!drive.SelectDrive(1));
        QVERIFY(drive.SelectDrive(0));
        const TrackList toc = drive.DiscTracks();
        QCOMPARE(toc.EntryCount(), 5); // four tracks and the lead-out
        // Each length is the next entry's start sector minus this one's, so the lead-out entry
        // gives the data track its length; 150, 187, 224 and 60 frames read as 00:02:00, 00:02:37,
        // 00:02:74 and 00:00:60.
        const QStringList lengths = {"00:02:00", "00:02:37", "00:02:74", "00:00:60"};
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(int(toc.Entry(i).TrackNumber()), i);
            QCOMPARE(toc.Entry(i).IsAudio(), i <= 3);
            QCOMPARE(
                discora::formatFrames(toc.Entry(i + 1).StartSector() - toc.Entry(i).StartSector()),
                lengths[i - 1]);
        }
    }

    void readsEachTrackExactly() {
        CdDrive drive;
        for (int t = 1; t <= 3; ++t) {
            QCOMPARE(drive.OpenTrack(QStringLiteral("d:/Track0%1.cda").arg(t)), 0);
            PCMPreparator prep;
            QVERIFY(prep.Init(&drive, nullptr, false));
            // A 5000-byte buffer is not a multiple of 2352, so the reads have to join sector
            // boundaries and still return the exact image bytes.
            QByteArray all, buffer(5000, '\0');
            int n = 0;
            while (!prep.EndOfData()) {
                QVERIFY(prep.ReadBlock(buffer.data(), buffer.size(), n));
                all += buffer.left(n);
            }
            QCOMPARE(all.size(), m_image.audio[t - 1].size());
            QVERIFY(all == m_image.audio[t - 1]);
            // After reading a track to its end, the progress position has to equal the total.
            QCOMPARE(drive.TrackProgress().CurrentPosition(), drive.TrackProgress().TotalLength());
            drive.CloseTrack();
        }
    }

    // A data track, a track past the last one, a drive letter not listed and a path with a
    // non-.cda ending must each fail to open with the message given; Init must then refuse the
    // drive too.
    void refusesWhatIsNoAudioTrack_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("data track") << "D:\\Track04.cda"
                                    << "Track 4 is a data track, not audio.";
        QTest::newRow("past the last track") << "D:\\Track05.cda"
                                             << "The disc has no track 5.";
        QTest::newRow("no such drive") << "E:\\Track01.cda"
                                       << "There is no drive E:.";
        QTest::newRow("not a track path") << "D:\\Track01.wav"
                                          << "D:\\Track01.wav names no track of a drive.";
    }
    void refusesWhatIsNoAudioTrack() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        CdDrive drive;
        QVERIFY(drive.OpenTrack(path) != 0);
        QCOMPARE(drive.lastError(), reason);
        PCMPreparator prep;
        QVERIFY(!prep.Init(&drive, nullptr, false));
    }

    void wavIsExact() {
        WavEncoder wav;
        QCOMPARE(wav.FormatName() + " - " + wav.FormatDescription(),
                 QStringLiteral("PCM - 44.100 kHz, 16 Bit, Stereo"));
        QVERIFY(rip(wav, 2, out("t2.wav")));
        QCOMPARE(test::probe(out("t2.wav")).codec, QStringLiteral("pcm_s16le"));
        QVERIFY(test::decodePcm16(out("t2.wav")) == m_image.audio[1]);

        // With no header the encoder writes bare PCM, so the whole file has to equal the track's
        // bytes.
        wav.setWriteHeader(false);
        QVERIFY(rip(wav, 3, out("t3.raw")));
        QFile raw(out("t3.raw"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll() == m_image.audio[2]);
    }

    void wavChosenFormat() {
        WavEncoder wav;
        QList<WavFormatRequest> asked;
        // The chooser answers the first request with 22050 Hz, 8 bit, mono and cancels every later
        // one; a cancelled choice has to return nonzero and keep the earlier format.
        const WavFormatChooser user = [&](const WavFormatRequest& r) -> std::optional<WavFormat> {
            asked.append(r);
            return asked.size() == 1 ? std::optional(WavFormat{22050, 8, 1}) : std::nullopt;
        };
        QCOMPARE(wav.ChooseFormat(44100, 2, 16, user, "WAV Format"), 0);
        QCOMPARE(asked[0].title, QStringLiteral("WAV Format"));
        QCOMPARE(wav.FormatDescription(), QStringLiteral("22.050 kHz, 8 Bit, Mono"));
        QVERIFY(wav.ChooseFormat(44100, 2, 16, user, "WAV Format") != 0); // cancelled
        QCOMPARE(wav.FormatDescription(), QStringLiteral("22.050 kHz, 8 Bit, Mono"));

        QVERIFY(rip(wav, 1, out("t1-22k.wav")));
        const test::Probe p = test::probe(out("t1-22k.wav"));
        // 8-bit WAV samples are unsigned, so ffprobe reports pcm_u8.
        QCOMPARE(p.codec, QStringLiteral("pcm_u8"));
        QCOMPARE(p.sampleRate, 22050);
        QCOMPARE(p.channels, 1);
        // Resampling may shift the length, so up to one frame (1/75 s) off is accepted.
        QVERIFY2(qAbs(p.duration - seconds(1)) <= 1 / 75.0,
                 qPrintable(QString::number(p.duration)));
    }

    void apeIsExactAtEveryLevel_data() {
        QTest::addColumn<int>("level");
        // Each of the five levels must decode back to the exact source bytes.
        for (int level : {1000, 2000, 3000, 4000, 5000}) {
            QTest::addRow("%d", level) << level;
        }
    }
    void apeIsExactAtEveryLevel() {
        QFETCH(int, level);
        ApeEncoder ape;
        ape.setCompressionLevel(level);
        const QString path = out(QStringLiteral("t1-%1.ape").arg(level));
        QVERIFY(rip(ape, 1, path));
        QCOMPARE(test::probe(path).codec, QStringLiteral("ape"));
        QVERIFY(test::decodePcm16(path) == m_image.audio[0]);
    }

    // Reading on a thread of its own while the encoder works changes nothing in the files.
    void readingAheadWritesTheSameFiles() {
        WavEncoder wav;
        ApeEncoder ape;
        ape.setCompressionLevel(2000);
        for (AudioEncoder* encoder :
             {static_cast<AudioEncoder*>(&wav), static_cast<AudioEncoder*>(&ape)}) {
            QByteArray files[2];
            // Read-ahead 0 reads inline, while 3 uses the reading thread; files[0] and files[1]
            // hold the two results and must be byte-identical for WAV and for APE.
            for (int readAhead : {0, 3}) {
                const QString path =
                    out(QStringLiteral("ahead-%1.%2").arg(readAhead).arg(encoder->FileExtension()));
                QVERIFY(rip(*encoder, 2, path, readAhead));
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                files[readAhead ? 1 : 0] = f.readAll();
            }
            QVERIFY(!files[0].isEmpty());
            QVERIFY2(files[0] == files[1], qPrintable(encoder->FileExtension()));
        }
    }

    // Stopping in the middle of a track ends the reading thread at once; the drive reads the
    // next track whole. A file that shrank after the table was read fails the track, saying so.
    void readingAheadStopsAndFails() {
        CdDrive drive;
        PCMPreparator prep;
        prep.setReadAhead(2);
        QByteArray buffer(kEncoderBlockBytes, '\0');
        int n = 0;
        QCOMPARE(drive.OpenTrack(QStringLiteral("D:\\Track03.cda")), 0);
        QVERIFY(prep.Init(&drive, nullptr, false));
        QVERIFY(prep.ReadBlock(buffer.data(), buffer.size(), n));
        QCOMPARE(n, buffer.size());
        QVERIFY(buffer == m_image.audio[2].left(n));
        // Finish is called after one block, in the middle of track 3; the same preparator must
        // then read track 1 whole.
        prep.Finish();
        QCOMPARE(drive.OpenTrack(QStringLiteral("D:\\Track01.cda")), 0);
        QVERIFY(prep.Init(&drive, nullptr, false));
        QByteArray all;
        while (!prep.EndOfData()) {
            QVERIFY(prep.ReadBlock(buffer.data(), buffer.size(), n));
            all += buffer.left(n);
        }
        QVERIFY(all == m_image.audio[0]);
        drive.CloseTrack();

        // The image's file loses its last track's second half once the drive is listed.
        const QString bin = QFileInfo(m_image.cuePath).absolutePath() + QStringLiteral("/disc.bin");
        QFile::copy(bin, out(QStringLiteral("disc.bin.whole")));
        QCOMPARE(drive.OpenTrack(QStringLiteral("D:\\Track03.cda")), 0);
        // Keeps tracks 1 and 2 and the first 112 of track 3's 224 frames. The track was opened
        // before the cut, so the table still expects 224 frames, and the read has to fail with an
        // error that names disc.bin.
        QVERIFY(QFile::resize(bin, (150 + 187 + 112) * 2352));
        QVERIFY(prep.Init(&drive, nullptr, false));
        bool ok = true;
        while (ok && !prep.EndOfData()) {
            ok = prep.ReadBlock(buffer.data(), buffer.size(), n);
        }
        QVERIFY(!ok);
        QVERIFY2(drive.lastError().contains(QStringLiteral("disc.bin")),
                 qPrintable(drive.lastError()));
        prep.Finish();
        drive.CloseTrack();
        // Puts the whole bin back so that later slots read the image as it was made.
        QVERIFY(QFile::remove(bin) && QFile::copy(out(QStringLiteral("disc.bin.whole")), bin));
    }

    void mp3LastsTheTrack_data() {
        QTest::addColumn<bool>("vbr");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("quality");
        QTest::newRow("CBR 128") << false << 128 << 0;
        QTest::newRow("CBR 320") << false << 320 << 0;
        // The same number is set as CBR bitrate and VBR maximum; quality 0 and 8 are the two VBR
        // ends that the rows test.
        QTest::newRow("VBR Very High, max 320") << true << 320 << 0;
        QTest::newRow("VBR Ground, max 96") << true << 96 << 8;
    }
    void mp3LastsTheTrack() {
        QFETCH(bool, vbr);
        QFETCH(int, bitrate);
        QFETCH(int, quality);
        Mp3Encoder mp3;
        mp3.setVbr(vbr);
        mp3.setBitrate(bitrate);
        mp3.setMaxVbrBitrate(bitrate);
        mp3.setVbrQuality(quality);
        const QString path =
            out(QStringLiteral("t2-%1-%2-%3.mp3").arg(vbr).arg(bitrate).arg(quality));
        QVERIFY(rip(mp3, 2, path));
        const test::Probe p = test::probe(path);
        QCOMPARE(p.codec, QStringLiteral("mp3"));
        QCOMPARE(p.sampleRate, 44100);
        // ffprobe's duration of an MP3 counts the encoder's delay and padding; the decoded
        // audio, trimmed by the file's info frame, is what a listener gets.
        const double decoded = test::decodePcm16(path).size() / 4.0 / 44100;
        // Decoded bytes divided by 4 (stereo, 16-bit) and by 44100 give seconds; for example,
        // 2.493 s must come back within one frame.
        QVERIFY2(qAbs(decoded - seconds(2)) <= 1 / 75.0, qPrintable(QString::number(decoded)));
        // CBR must report its nominal kbps, while VBR only has to stay at or below the maximum.
        if (!vbr) {
            QCOMPARE(p.bitRate / 1000, bitrate);
        } else {
            QVERIFY2(p.bitRate <= bitrate * 1000LL, qPrintable(QString::number(p.bitRate)));
        }
    }

    void wmaLastsTheTrack_data() {
        QTest::addColumn<int>("codec");
        QTest::addColumn<bool>("lastFormat");
        WmaEncoder wma;
        QCOMPARE(wma.CodecCount(), 2);
        QCOMPARE(wma.CodecName(0), QStringLiteral("Windows Media Audio 1"));
        QCOMPARE(wma.CodecName(1), QStringLiteral("Windows Media Audio 2"));
        // Rows come from the encoder's own table: the first and last format of both codecs, four
        // rows in all.
        for (int c = 0; c < 2; ++c) {
            QVERIFY(wma.FormatCount(c) > 0);
            QTest::addRow("%s first", qPrintable(wma.CodecName(c))) << c << false;
            QTest::addRow("%s last", qPrintable(wma.CodecName(c))) << c << true;
        }
    }
    void wmaLastsTheTrack() {
        QFETCH(int, codec);
        QFETCH(bool, lastFormat);
        WmaEncoder wma;
        const int format = lastFormat ? wma.FormatCount(codec) - 1 : 0;
        QVERIFY(wma.SelectFormat(codec, format));
        const WmaFormat f = WmaEncoder::codecs()[codec].formats[format];
        const QString path = out(QStringLiteral("t3-%1-%2.wma").arg(codec).arg(format));
        QVERIFY(rip(wma, 3, path));
        const test::Probe p = test::probe(path);
        QCOMPARE(p.formatName, QStringLiteral("asf"));
        QCOMPARE(p.codec, codec == 0 ? QStringLiteral("wmav1") : QStringLiteral("wmav2"));
        QCOMPARE(p.sampleRate, f.rate);
        QCOMPARE(p.channels, f.channels);
        QVERIFY2(qAbs(p.duration - seconds(3)) <= 1 / 75.0,
                 qPrintable(QString::number(p.duration) + " " + f.name()));
    }

    // Mixing the two channels of a tone that is the same on both must give that tone at its
    // own level: no gain, so a loud track cannot clip.
    void wmaMonoKeepsTheLevel() {
        WmaEncoder wma;
        int codec = -1, format = -1;
        // Looks for the highest-bitrate mono 44100 Hz format; the outer loop stops after the first
        // codec that has one, so a later codec is not searched.
        for (int c = 0; c < wma.CodecCount() && format < 0; ++c) {
            const QList<WmaFormat>& formats = WmaEncoder::codecs()[c].formats;
            for (int f = 0; f < formats.size(); ++f) {
                if (formats[f].channels == 1 && formats[f].rate == 44100 &&
                    (format < 0 || formats[f].bitrate > formats[format].bitrate)) {
                    codec = c;
                    format = f;
                }
            }
        }
        if (format < 0) {
            QSKIP("no mono format at 44100 Hz");
        }
        QVERIFY(wma.SelectFormat(codec, format));
        QVERIFY(rip(wma, 2, out("t2-mono.wma")));
        // Gives the RMS and peak of the first channel only; max(n, 1) keeps an empty buffer from
        // dividing by zero.
        auto levels = [](const QByteArray& pcm, int channels) {
            const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
            const qsizetype n = pcm.size() / 2 / channels;
            double sum = 0;
            int peak = 0;
            for (qsizetype i = 0; i < n; ++i) {
                sum += double(s[i * channels]) * s[i * channels];
                peak = std::max(peak, std::abs(int(s[i * channels])));
            }
            return std::pair(std::sqrt(sum / std::max<qsizetype>(n, 1)), peak);
        };
        const auto [sourceRms, sourcePeak] = levels(m_image.audio[1], 2);
        const auto [monoRms, monoPeak] = levels(test::decodePcm16(out("t2-mono.wma")), 1);
        // Equal RMS gives 0 dB, while a mix that summed both channels at full gain would read
        // about +6 dB and fail the 0.5 dB limit.
        const double gainDb = 20 * std::log10(monoRms / sourceRms);
        QVERIFY2(std::abs(gainDb) < 0.5, qPrintable(QString::number(gainDb) + " dB"));
        QVERIFY2(monoPeak < sourcePeak * 1.2, qPrintable(QString::number(monoPeak)));
    }

    // A write that fails names the system's reason: a full disk for every format.
    void encodersSayWhyWritingFailed_data() {
        QTest::addColumn<QString>("format");
        for (const char* f : {"wav", "mp3", "wma"}) {
            QTest::newRow(f) << QString::fromLatin1(f);
        }
    }
    void encodersSayWhyWritingFailed() {
        QFETCH(QString, format);
        WavEncoder wav;
        Mp3Encoder mp3;
        WmaEncoder wma;
        AudioEncoder& encoder = format == QLatin1String("wav")   ? static_cast<AudioEncoder&>(wav)
                                : format == QLatin1String("mp3") ? static_cast<AudioEncoder&>(mp3)
                                                                 : static_cast<AudioEncoder&>(wma);
        // Writing to /dev/full fails with ENOSPC, and each encoder has to pass on the system's
        // text. APE is not listed here; its failure is checked at open time in
        // apeSaysWhyItCannotWrite.
        QVERIFY(!rip(encoder, 1, QStringLiteral("/dev/full")));
        QCOMPARE(encoder.lastError(), QStringLiteral("No space left on device"));
    }
    void apeSaysWhyItCannotWrite() {
        ApeEncoder ape;
        int block = 0;
        // The folder "missing" is never created, so opening the output has to fail with the
        // system's reason.
        QVERIFY(ape.OpenOutput(out("missing/t1.ape"), 44100, 2, 16, block) != 0);
        QVERIFY2(ape.lastError().contains(QStringLiteral("No such file or directory")),
                 qPrintable(ape.lastError()));
    }

    void wmaRefusesWhatItCannotDo() {
        WmaEncoder wma;
        // A format index equal to the count, a codec index of 2 and a negative format are all out
        // of range and refused; FormatCount of an unknown codec is 0.
        QVERIFY(!wma.SelectFormat(0, wma.FormatCount(0)));
        QVERIFY(!wma.SelectFormat(2, 0));
        QVERIFY(!wma.SelectFormat(0, -1));
        QCOMPARE(wma.FormatCount(7), 0);
    }
};

QTEST_MAIN(TestComponent)
#include "tst_component.moc"
