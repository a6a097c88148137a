// The WAV reader over small crafted files, good and hostile, and the waveform drawing checked
// on the picture's pixels.
#include "WaveDrawing.h"
#include "WaveSound.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using trimora::WaveSound;

namespace {

// Writes the low 16 bits little-endian, so negative samples become two's-complement bytes.
QByteArray le16(int v) {
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
// Keeps 32 bits, so 0xFFFFFFFF passes through as the largest size a chunk can claim.
QByteArray le32(qint64 v) {
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(quint32(v), b.data());
    return b;
}
// A declared size that is not negative replaces the true body size in the header, so a chunk can
// claim more or less than it holds. The pad byte is added only with the true size, which keeps
// RIFF's even alignment.
QByteArray chunk(const char* id, const QByteArray& body, qint64 declared = -1) {
    QByteArray c = QByteArray(id, 4) + le32(declared < 0 ? body.size() : declared) + body;
    if (declared < 0 && (body.size() & 1)) {
        c += '\0'; // pad byte after an odd-sized body
    }
    return c;
}
// Tag 1 is PCM, and the byte rate is rate × blockAlign.
QByteArray fmtBody(int channels, int rate, int blockAlign, int bits, int tag = 1) {
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
           le16(bits);
}
// The RIFF size counts the 4-byte form id plus the chunks; passing another form such as "AVI "
// makes a RIFF file that is not WAVE.
QByteArray riff(const QByteArray& chunks, const char* form = "WAVE") {
    return QByteArray("RIFF") + le32(chunks.size() + 4) + QByteArray(form, 4) + chunks;
}
// Interleaved 16-bit frames with one value per channel.
QByteArray frames16(int count, const QList<int>& values) {
    QByteArray out;
    out.reserve(count * values.size() * 2);
    for (int i = 0; i < count; ++i) {
        for (int v : values) {
            out += le16(v);
        }
    }
    return out;
}
QByteArray simpleWav(int channels, int bits, const QByteArray& data) {
    // Block align is the bytes per frame: for example 2 channels × 16 bits / 8 = 4.
    const int align = channels * bits / 8;
    return riff(chunk("fmt ", fmtBody(channels, 44100, align, bits)) + chunk("data", data));
}

} // namespace

class WaveSoundTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Writes into the temporary directory, replacing any earlier file with that name, since cases
    // reuse names.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // The rows of column x where the picture holds `colour`.
    static QList<int> rowsOf(const QImage& img, int x, const QColor& colour) {
        // QColor::rgb() reports alpha as opaque, so only red, green and blue are compared.
        QList<int> rows;
        for (int y = 0; y < img.height(); ++y) {
            if (QColor(img.pixel(x, y)).rgb() == colour.rgb()) {
                rows << y;
            }
        }
        return rows;
    }
    static QImage background() {
        // That is 15 twips per pixel, so the twip figures below divide by 15: 934 gives row 62,
        // 1868 gives about 124 and 2802 gives about 187.
        QImage bg(731, 249, QImage::Format_ARGB32_Premultiplied); // 10965 × 3735 twips
        bg.fill(QColor(10, 20, 30));
        return bg;
    }
    QImage draw(const QByteArray& wav, QColor lineColour = Qt::black) {
        WaveSound s;
        // The open message is not checked, so hostile files get drawn too; the drawing covers
        // frame 0 to sampleFrames.
        const QString err = s.OpenWaveFile(write(QStringLiteral("draw.wav"), wav));
        return trimora::renderWaves(background(), s, 0, s.sampleFrames(), lineColour);
    }

private slots:
    void load_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("channels");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<qint64>("available");
        // Ten 16-bit stereo frames take 40 bytes.
        const QByteArray stereo = frames16(10, {1000, -1000});
        // frames comes from the declared data size, while available counts only the data bytes
        // actually in the file.
        QTest::newRow("16-bit stereo") << simpleWav(2, 16, stereo) << "" << 2 << 10LL << 40LL;
        QTest::newRow("8-bit mono")
            << simpleWav(1, 8, QByteArray(7, char(200))) << "" << 1 << 7LL << 7LL;
        QTest::newRow("six channels")
            << simpleWav(6, 16, frames16(4, {1, 2, 3, 4, 5, 6})) << "" << 6 << 4LL << 48LL;
        // fmt chunk with the extension of WAVE_FORMAT_EXTENSIBLE (tag 0xFFFE, 40 bytes).
        const QByteArray ext = fmtBody(2, 44100, 4, 16, 0xFFFE) + le16(22) + le16(16) + le32(3) +
                               QByteArray::fromHex("0100000000001000800000aa00389b71");
        // The fmt body is 16 + 2 + 2 + 4 + 16 = 40 bytes, and the reader takes it as 16-bit
        // stereo.
        QTest::newRow("extensible PCM")
            << riff(chunk("fmt ", ext) + chunk("data", stereo)) << "" << 2 << 10LL << 40LL;
        // The 3-byte "abc" body is followed by a pad byte, so fmt is found only if that pad is
        // stepped over.
        QTest::newRow("odd chunk with pad byte before fmt")
            << riff(chunk("LIST", "abc") + chunk("fmt ", fmtBody(2, 44100, 4, 16)) +
                    chunk("data", stereo))
            << "" << 2 << 10LL << 40LL;
        // 400000000 declared bytes / 4 = 100000000 frames, while only the 40 real bytes are
        // available.
        QTest::newRow("data claims more than the file")
            << riff(chunk("fmt ", fmtBody(2, 44100, 4, 16)) + chunk("data", stereo, 400000000))
            << "" << 2 << 100000000LL << 40LL;
        // 4294967295 / 4 = 1073741823.75, which rounds to 1073741824 frames.
        QTest::newRow("data claims the largest size")
            << riff(chunk("fmt ", fmtBody(2, 44100, 4, 16)) + chunk("data", stereo, 0xFFFFFFFFLL))
            << "" << 2 << 1073741824LL << 40LL;
        // Block align 0 is taken as 2 × 16 / 8 = 4, so the counts match a normal file.
        QTest::newRow("block align 0 is derived")
            << riff(chunk("fmt ", fmtBody(2, 44100, 0, 16)) + chunk("data", stereo)) << "" << 2
            << 10LL << 40LL;
        // 10 bytes are 2.5 frames, rounded to 2, and the next row's 14 bytes are 3.5 frames,
        // rounded to 4; halves go to the even neighbour.
        QTest::newRow("half frame rounds to even")
            << simpleWav(2, 16, stereo.left(10)) << "" << 2 << 2LL << 10LL;
        QTest::newRow("three and a half frames round up")
            << simpleWav(2, 16, stereo.left(14)) << "" << 2 << 4LL << 14LL;
        QTest::newRow("channels 0")
            << riff(chunk("fmt ", fmtBody(0, 44100, 4, 16)) + chunk("data", stereo))
            << "Error reading format" << 0 << 0LL << 0LL;
        QTest::newRow("block align and depth 0")
            << riff(chunk("fmt ", fmtBody(2, 44100, 0, 0)) + chunk("data", stereo))
            << "Error reading format" << 0 << 0LL << 0LL;
        QTest::newRow("fmt shorter than 16")
            << riff(chunk("fmt ", fmtBody(2, 44100, 4, 16).left(12)) + chunk("data", stereo))
            << "Error reading format" << 0 << 0LL << 0LL;
        // Cut at 30 bytes, the 12-byte RIFF header and the 8-byte chunk header leave only 10 of
        // the 16 fmt bytes.
        QTest::newRow("fmt cut by the end of the file")
            << riff(chunk("fmt ", fmtBody(2, 44100, 4, 16))).left(30) << "Error reading format" << 0
            << 0LL << 0LL;
        QTest::newRow("not RIFF") << QByteArray("ID3\3 this is an mp3 file") << "Not a wave file"
                                  << 0 << 0LL << 0LL;
        QTest::newRow("RIFF but AVI") << riff(chunk("fmt ", fmtBody(2, 44100, 4, 16)), "AVI ")
                                      << "Not a wave file" << 0 << 0LL << 0LL;
        QTest::newRow("empty file") << QByteArray() << "Not a wave file" << 0 << 0LL << 0LL;
        QTest::newRow("no fmt") << riff(chunk("data", stereo)) << "Couldn't get format chunk" << 0
                                << 0LL << 0LL;
        QTest::newRow("no data") << riff(chunk("fmt ", fmtBody(2, 44100, 4, 16)))
                                 << "Couldn't get data chunk" << 0 << 0LL << 0LL;
        // JUNK claims 0x7FFFFFF0 bytes, so stepping over it leaves the file and the fmt chunk
        // behind it is never reached.
        QTest::newRow("chunk size past the end hides data")
            << riff(chunk("JUNK", "xx", 0x7FFFFFF0) + chunk("fmt ", fmtBody(2, 44100, 4, 16)))
            << "Couldn't get format chunk" << 0 << 0LL << 0LL;
    }
    void load() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, channels);
        QFETCH(qint64, frames);
        QFETCH(qint64, available);
        WaveSound s;
        // The message is empty on success, and waveLoaded must agree with it.
        QCOMPARE(s.OpenWaveFile(write(QStringLiteral("case.wav"), bytes)), message);
        QCOMPARE(s.waveLoaded(), message.isEmpty());
        if (!message.isEmpty()) {
            return;
        }
        QCOMPARE(int(s.waveFormat().channels), channels);
        QCOMPARE(s.sampleFrames(), frames);
        QCOMPARE(s.availableBytes(), available);
        // Every frame up to the declared end reads without going past the data.
        for (qint64 i : {qint64(0), frames / 2, frames - 1, frames, frames + 5}) {
            s.ReadStereo16(i);
            s.ReadStereo8(i);
            s.ReadMono16(i);
            s.ReadMono8(i);
        }
    }

    void readers() {
        WaveSound s;
        // Three frames of (32767, −32768) plus a lone 16384 make 14 bytes, which is 3.5 frames,
        // rounded to 4.
        QVERIFY(s.OpenWaveFile(
                     write("r.wav", simpleWav(2, 16, frames16(3, {32767, -32768}) + le16(16384))))
                    .isEmpty());
        const auto [l, r] = s.ReadStereo16(1);
        // 16-bit samples are divided by 32768, so 32767 reads just under 1 and −32768 reads
        // exactly −1.
        QCOMPARE(l, 32767 / 32768.0);
        QCOMPARE(r, -1.0);
        // The fourth frame is half present: its missing right sample reads as silence.
        QCOMPARE(s.ReadStereo16(3), std::make_pair(0.5, 0.0));
        // A frame far past the data reads as silence on both sides.
        QCOMPARE(s.ReadStereo16(1000), std::make_pair(0.0, 0.0));

        WaveSound m;
        QVERIFY(m.OpenWaveFile(write("m.wav", simpleWav(1, 8, QByteArray::fromHex("0080ff"))))
                    .isEmpty());
        // 8-bit samples are unsigned and centred on 128, read as (byte − 128) / 128: 0x00 gives
        // −1, 0x80 gives 0 and 0xff gives 127/128.
        QCOMPARE(m.ReadMono8(0), -1.0);
        QCOMPARE(m.ReadMono8(1), 0.0);
        QCOMPARE(m.ReadMono8(2), 127 / 128.0);
    }

    void missingFileAndRelease() {
        WaveSound s;
        QVERIFY(s.OpenWaveFile(write("ok.wav", simpleWav(1, 16, frames16(5, {7})))).isEmpty());
        // A failed open also drops the sound that was opened before it.
        QVERIFY(s.OpenWaveFile(dir.filePath("absent.wav"))
                    .startsWith("Error opening input file, rc = "));
        QVERIFY(!s.waveLoaded());
        // An empty path returns an empty message yet loads nothing, so only waveLoaded tells the
        // two results apart.
        QVERIFY(s.OpenWaveFile(QString()).isEmpty());
        QVERIFY(!s.waveLoaded());
        QCOMPARE(s.sampleFrames(), 0);
    }

    void drawStereoLaneCentres() {
        // 88200 frames are two seconds of stereo silence. At each column, every lane shows one row
        // at its centre: the left at 934 twips (row 62) and the right at 2802 twips, within one
        // row of 187 after rounding.
        QImage img = draw(simpleWav(2, 16, frames16(88200, {0, 0})));
        for (int x : {10, 300, 700}) {
            QCOMPARE(rowsOf(img, x, trimora::leftLaneColour), QList<int>{62}); // 934 twips
            QCOMPARE(rowsOf(img, x, trimora::rightLaneColour).size(), 1);
            QVERIFY(qAbs(rowsOf(img, x, trimora::rightLaneColour).first() - 187) <= 1); // 2802
        }
    }

    void drawFullScale() {
        // Positive full scale in the left lane goes down to 934 + 934 = 1868 twips.
        QImage up = draw(simpleWav(2, 16, frames16(88200, {32767, 0})));
        const QList<int> left = rowsOf(up, 300, trimora::leftLaneColour);
        QCOMPARE(left.size(), 1);
        // 1868 / 15 = 124.5, so the test accepts row 124 give or take one.
        QVERIFY(qAbs(left.first() - 124) <= 1);
        QCOMPARE(rowsOf(up, 300, trimora::rightLaneColour).size(), 1);
        // -32768 on the left reaches y = 0.
        QImage top = draw(simpleWav(2, 16, frames16(88200, {-32768, 0})));
        QCOMPARE(rowsOf(top, 300, trimora::leftLaneColour), QList<int>{0});
    }

    void drawEightBitMonoSilence() {
        // 128 is silence in 8-bit data. Mono draws one line in the given colour at the middle,
        // 1868 twips, and uses neither lane colour.
        QImage img = draw(simpleWav(1, 8, QByteArray(50000, char(128))), QColor(1, 2, 3));
        for (int x : {5, 365, 730}) {
            const QList<int> rows = rowsOf(img, x, QColor(1, 2, 3));
            QCOMPARE(rows.size(), 1);
            QVERIFY(qAbs(rows.first() - 124) <= 1); // 1868 twips
        }
        QVERIFY(rowsOf(img, 300, trimora::leftLaneColour).isEmpty());
    }

    void drawSixChannelsFromTheFirst() {
        QColor line = trimora::rightLaneColour;
        // Only the first channel is drawn, as mono around 1868 twips: 16384 is half scale, 934
        // twips below the middle, which puts it at 2802 (row 187). The other channels hold −16384,
        // which would have put the line above the middle.
        QImage img =
            draw(simpleWav(6, 16, frames16(30000, {16384, -16384, -16384, -16384, -16384, -16384})),
                 line);
        const QList<int> rows = rowsOf(img, 400, line);
        QCOMPARE(rows.size(), 1);
        QVERIFY(qAbs(rows.first() - 187) <= 1); // 1868 + 934 = 2802 twips
    }

    // A stereo drawing leaves its right lane's colour as the line colour.
    void stereoSetsLineColour() {
        // renderWaves takes the colour by reference, and a stereo drawing sets it to the right
        // lane's colour.
        QColor line = Qt::black;
        WaveSound s;
        s.OpenWaveFile(write("c.wav", simpleWav(2, 16, frames16(100, {0, 0}))));
        trimora::renderWaves(background(), s, 0, s.sampleFrames(), line);
        QCOMPARE(line, trimora::rightLaneColour);
    }

    // Not a wave file, or a data chunk far larger than the file: the picture stays as it was
    // or shows silence past the data, and nothing reads past the file.
    void drawHostile() {
        QImage none = draw(QByteArray("not a wave at all"));
        // Converting to the same format keeps the comparison about the pixels alone.
        QCOMPARE(none, background().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QImage huge = draw(riff(chunk("fmt ", fmtBody(2, 44100, 4, 16)) +
                                chunk("data", frames16(100, {32767, 32767}), 0xFFFFFFF0LL)));
        // Column 700 lies past the 100 real frames, so the left lane shows silence at row 62.
        QCOMPARE(rowsOf(huge, 700, trimora::leftLaneColour), QList<int>{62});
        QImage tiny = draw(simpleWav(2, 16, frames16(1, {32767, 32767})));
        // A single frame still spreads to the last column, 730.
        QVERIFY(!rowsOf(tiny, 730, trimora::leftLaneColour).isEmpty());
    }
};

QTEST_MAIN(WaveSoundTest)
#include "tst_wavesound.moc"
