// The .ape writer end to end: PCM made here is written in small blocks at every level, then
// decoded by the real ffmpeg with frame checks enforced and compared byte for byte.
#include "ApeWriter.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

using namespace sonvera;

namespace {

using Sample = std::function<qint16(int block, int channel)>;

// Builds interleaved little-endian 16-bit PCM of blocks × channels samples, each taken from
// sample(block, channel).
QByteArray makePcm(int blocks, int channels, const Sample& sample) {
    QByteArray pcm;
    pcm.resize(qsizetype(blocks) * channels * 2);
    auto* out = reinterpret_cast<uchar*>(pcm.data());
    for (int i = 0; i < blocks; ++i)
        for (int c = 0; c < channels; ++c, out += 2)
            qToLittleEndian<qint16>(sample(i, c), out);
    return pcm;
}

// A rounded sine at `step` radians per block; amplitudes up to 32767 stay in range.
qint16 sine(int i, double step, double amplitude) {
    return qint16(std::lround(amplitude * std::sin(i * step)));
}

// Writes `pcm` through the writer in `chunk`-byte pieces.
// `onlyLevel` encodes at the chosen level alone, so that the file has its layout.
bool writeApe(const QString& path, const QByteArray& pcm, int level, int channels, int chunk = 4096,
              quint32 blocksPerFrame = 0, QString* error = nullptr, bool onlyLevel = false,
              int* writtenLevel = nullptr) {
    ApeWriter writer;
    // onlyLevel turns the lower-level search off, so the file is written at `level` itself.
    writer.setSmallestOfLowerLevels(!onlyLevel);
    bool ok = writer.open(path, level, 44100, channels, 16);
    // Set between open() and the first write(), the only window in which the writer accepts it.
    if (ok && blocksPerFrame)
        writer.setBlocksPerFrame(blocksPerFrame);
    // The last piece is shorter when the size is not a multiple of chunk, and 4093-byte pieces
    // split stereo samples.
    for (qsizetype at = 0; ok && at < pcm.size(); at += chunk)
        ok = writer.write(pcm.constData() + at, qMin<qsizetype>(chunk, pcm.size() - at));
    // close() runs only if every write succeeded; the error and the level are read either way.
    ok = ok && writer.close();
    if (error)
        *error = writer.error();
    if (writtenLevel)
        *writtenLevel = writer.writtenLevel();
    return ok;
}

// ffmpeg with frame checks made fatal; returns the decoded PCM, or a null array on failure.
QByteArray strictDecode(const QString& ape, const QString& rawOut) {
    // -xerror and -err_detect crccheck+explode make ffmpeg exit non-zero on any frame error
    // instead of concealing it, so a zero return means every frame decoded.
    QString log;
    const int rc = test::run(QStringLiteral("ffmpeg"),
                             {"-v", "error", "-xerror", "-err_detect", "crccheck+explode", "-i",
                              ape, "-f", "s16le", "-acodec", "pcm_s16le", "-y", rawOut},
                             &log);
    if (rc != 0) {
        qWarning().noquote() << "ffmpeg failed:" << log;
        return {};
    }
    // A missing output file also yields a null array, which fails the callers' comparisons.
    QFile f(rawOut);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a little-endian field at a byte offset into the file contents.
quint32 le32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

class TstApeWriter : public QObject {
    Q_OBJECT

private slots:
    void decodesExactly_data();
    void decodesExactly();
    void headerAndSeekTable();
    void higherLevelsAreNeverLarger_data();
    void higherLevelsAreNeverLarger();
    void rejectsBadUse();
    void leavesNothingWhenAbandoned();

private:
    // One scratch folder shared by all tests; files reuse fixed names and are overwritten on each
    // row.
    QTemporaryDir m_dir;
};

void TstApeWriter::decodesExactly_data() {
    QTest::addColumn<QByteArray>("pcm");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("blocksPerFrame"); // 0: the level's own frame size
    QTest::addColumn<int>("level");

    // A fixed seed makes the noise rows the same on every run.
    QRandomGenerator rng(7);
    // The upper bound is exclusive, so this spans the whole 16-bit range from −32768 to 32767.
    const auto noise = [&rng](int, int) { return qint16(rng.bounded(-32768, 32768)); };
    const int second = 44100;

    struct Signal {
        const char* name;
        QByteArray pcm;
        int channels;
        int chunk;
        int blocksPerFrame;
    };
    const QList<Signal> signalList = {
        // 132300 blocks: a full frame plus a partial one at the smaller frame sizes.
        {"two tones",
         makePcm(3 * second, 2, [](int i, int c) { return sine(i, c ? 0.094 : 0.0627, 16000); }), 2,
         4096, 0},
        {"full-scale noise", makePcm(second, 2, noise), 2, 4096, 0},
        {"full-scale square",
         makePcm(second, 2,
                 [](int i, int c) { return qint16(((i / (c ? 37 : 50)) % 2) ? 32767 : -32768); }),
         2, 4096, 0},
        {"opposite extremes",
         makePcm(second, 2, [](int i, int c) { return qint16((i + c) % 2 ? 32767 : -32768); }), 2,
         4096, 0},
        {"silence", makePcm(second, 2, [](int, int) { return qint16(0); }), 2, 4096, 0},
        {"left equals right", makePcm(second, 2, [](int i, int) { return sine(i, 0.05, 20000); }),
         2, 4096, 0},
        {"one silent channel",
         makePcm(second, 2, [](int i, int c) { return c ? sine(i, 0.05, 20000) : qint16(0); }), 2,
         4096, 0},
        {"mono tone", makePcm(2 * second, 1, [](int i, int) { return sine(i, 0.03, 12000); }), 1,
         4096, 0},
        {"mono full-scale noise", makePcm(second, 1, noise), 1, 4096, 0},
        {"one sample", makePcm(1, 2, [](int, int c) { return qint16(c ? -4321 : 1234); }), 2, 4096,
         0},
        // Silent, identical-channel and full stereo frames in one file, odd-sized writes that
        // split samples, and a short last frame.
        {"mixed small frames",
         makePcm(9001, 2,
                 [&rng](int i, int c) {
                     // The first 3000 blocks are silent and the next 3000 are the same tone on
                     // both channels; after that the left channel is a tone and the right is
                     // noise. With 1000-block frames, 9001 blocks give nine full frames and a
                     // final frame of one block, and 4093-byte writes, not a multiple of 4, cut
                     // samples in two.
                     if (i < 3000)
                         return qint16(0);
                     if (i < 6000)
                         return sine(i, 0.05, 20000);
                     return qint16(c ? rng.bounded(-32768, 32768) : sine(i, 0.01, 30000));
                 }),
         2, 4093, 1000},
        {"exact multiple of the frame size",
         makePcm(4 * 4096, 2, [](int i, int c) { return sine(i, c ? 0.2 : 0.3, 25000); }), 2, 4096,
         4096},
    };
    // 12 signals × 5 levels give 60 rows, each named by its signal and level.
    for (const Signal& s : signalList)
        for (int level : {1000, 2000, 3000, 4000, 5000})
            QTest::addRow("%s, %d", s.name, level)
                << s.pcm << s.channels << s.chunk << s.blocksPerFrame << level;
}

void TstApeWriter::decodesExactly() {
    QFETCH(QByteArray, pcm);
    QFETCH(int, channels);
    QFETCH(int, chunk);
    QFETCH(int, blocksPerFrame);
    QFETCH(int, level);
    QVERIFY(m_dir.isValid());

    const QString ape = m_dir.filePath(QStringLiteral("t.ape"));
    QString error;
    // A blocksPerFrame of 0 leaves the level's own frame size.
    QVERIFY2(writeApe(ape, pcm, level, channels, chunk, quint32(blocksPerFrame), &error),
             qPrintable(error));

    const QByteArray decoded = strictDecode(ape, m_dir.filePath(QStringLiteral("t.raw")));
    // Compares sizes first, so a length mismatch reports both sizes before the byte comparison.
    QCOMPARE(decoded.size(), pcm.size());
    QVERIFY2(decoded == pcm, "decoded audio differs from the input");

    const test::Probe p = test::probe(ape);
    QVERIFY(p.ok);
    QCOMPARE(p.codec, QStringLiteral("ape"));
    QCOMPARE(p.sampleRate, 44100);
    QCOMPARE(p.channels, channels);
    // Blocks divided by the rate: 44100 stereo blocks are 176400 bytes and 1 second; the probe
    // must agree within a millisecond.
    const double seconds = double(pcm.size() / (2 * channels)) / 44100.0;
    QVERIFY2(std::abs(p.duration - seconds) < 0.001,
             qPrintable(QStringLiteral("duration %1, expected %2").arg(p.duration).arg(seconds)));
}

// With the search off, the header names level 4000 and its frame size, so every field can be
// checked against fixed numbers.
void TstApeWriter::headerAndSeekTable() {
    // 2.5 frames at level 4000's own frame size (294912 blocks).
    const int blocks = 294912 * 2 + 147456;
    const QByteArray pcm =
        makePcm(blocks, 2, [](int i, int c) { return sine(i, c ? 0.011 : 0.017, 9000); });
    const QString ape = m_dir.filePath(QStringLiteral("h.ape"));
    // onlyLevel is true because a winning lower level would change the header's level and frame
    // size.
    QVERIFY(writeApe(ape, pcm, 4000, 2, 65536, 0, nullptr, true));
    QFile f(ape);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();

    // Descriptor fields: tag, version, the descriptor and header sizes, the seek table size at 16,
    // and the frame bytes at 24 with the high word at 28.
    QCOMPARE(file.left(4), QByteArray("MAC "));
    QCOMPARE(le16(file, 4), quint16(3990));
    QCOMPARE(le32(file, 8), 52u);
    QCOMPARE(le32(file, 12), 24u);
    const quint32 seekBytes = le32(file, 16);
    const quint32 frameBytes = le32(file, 24);
    QCOMPARE(le32(file, 28), 0u);
    const int header = 52;
    // The header starts at 52: level, then frame size 294912, a last frame of 147456 blocks (half
    // a frame), 3 frames, 16 bits, 2 channels and 44100 Hz.
    QCOMPARE(le16(file, header), quint16(4000));
    QCOMPARE(le32(file, header + 4), 294912u);
    QCOMPARE(le32(file, header + 8), 147456u);
    QCOMPARE(le32(file, header + 12), 3u);
    QCOMPARE(le16(file, header + 16), quint16(16));
    QCOMPARE(le16(file, header + 18), quint16(2));
    QCOMPARE(le32(file, header + 20), 44100u);
    QCOMPARE(seekBytes, 12u);

    // The first frame is at 52 + 24 + 12 = 88, and the file ends exactly after the frames.
    const quint32 first = 52 + 24 + seekBytes;
    QCOMPARE(quint32(file.size()), first + frameBytes);
    // Seek entries sit at 76, 80 and 84: the first points at the first frame, and each later one
    // lies further on and inside the file.
    QCOMPARE(le32(file, 76), first);
    QVERIFY(le32(file, 80) > first && le32(file, 84) > le32(file, 80));
    QVERIFY(le32(file, 84) < quint32(file.size()));

    // The checksum covers the frames, then the header, then the seek table.
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(file.mid(first));
    md5.addData(file.mid(52, 24));
    md5.addData(file.mid(76, seekBytes));
    // The digest occupies bytes 36 to 51 of the descriptor.
    QCOMPARE(file.mid(36, 16), md5.result());

    // The three-frame file must also decode to the input exactly.
    QCOMPARE(strictDecode(ape, m_dir.filePath(QStringLiteral("h.raw"))), pcm);
}

// The longer filter chains of the higher levels predict steady tones and noise worse than the
// shorter ones; a higher level must still never give a larger file, and every file decodes
// exactly, whichever level's filters it was written with.
void TstApeWriter::higherLevelsAreNeverLarger_data() {
    QTest::addColumn<QByteArray>("pcm");
    QTest::addColumn<int>("channels");
    const int blocks = 44100 * 3;
    QTest::newRow("one tone, both channels")
        << makePcm(blocks, 2, [](int i, int) { return sine(i, 2 * M_PI * 440 / 44100, 16384); })
        << 2;
    QTest::newRow("a tone on each channel") << makePcm(blocks, 2, [](int i, int c) {
        return sine(i, 2 * M_PI * (c ? 660 : 440) / 44100, 16384);
    }) << 2;
    QRandomGenerator noise(7);
    QTest::newRow("noise, mono") << makePcm(blocks, 1, [&](int, int) {
        return qint16(noise.bounded(-3000, 3000));
    }) << 1;
}

void TstApeWriter::higherLevelsAreNeverLarger() {
    QFETCH(QByteArray, pcm);
    QFETCH(int, channels);
    // previous starts at the maximum, so level 1000 always passes the size check.
    qint64 previous = std::numeric_limits<qint64>::max();
    QList<int> written;
    for (int level = 1000; level <= 5000; level += 1000) {
        const QString ape = m_dir.filePath(QStringLiteral("n%1.ape").arg(level));
        int used = 0;
        // The search is on, so each level may fall back to a lower one, which is reported in used.
        QVERIFY(writeApe(ape, pcm, level, channels, 65536, 0, nullptr, false, &used));
        QVERIFY(used <= level);
        written.append(used);
        // Each level's file must be no larger than the one below it; ties are allowed.
        const qint64 size = QFileInfo(ape).size();
        QVERIFY2(
            size <= previous,
            qPrintable(
                QStringLiteral("level %1: %2 bytes, %3 below").arg(level).arg(size).arg(previous)));
        previous = size;
        QCOMPARE(strictDecode(ape, m_dir.filePath(QStringLiteral("n.raw"))), pcm);
    }
    // Where a level helps, it is used.
    QVERIFY(written.last() > 1000);
}

void TstApeWriter::rejectsBadUse() {
    const QString ape = m_dir.filePath(QStringLiteral("bad.ape"));
    ApeWriter w;
    // 0 and 6000 are out of range, and 1500 is not a multiple of 1000.
    for (int level : {0, 1500, 6000})
        QVERIFY(!w.open(ape, level, 44100, 2, 16));
    QVERIFY(!w.open(ape, 2000, 44100, 3, 16));
    QVERIFY(!w.open(ape, 2000, 44100, 2, 24));
    // The scratch file cannot be created in a missing folder, so open() fails before any audio is
    // written.
    QVERIFY(!w.open(m_dir.filePath(QStringLiteral("missing/folder/x.ape")), 2000, 44100, 2, 16));
    QVERIFY(!w.error().isEmpty());
    // A write without a successful open() fails.
    QVERIFY(!w.write("\0\0\0\0", 4));

    // No audio at all: nothing to decode, so no file.
    QVERIFY(w.open(ape, 2000, 44100, 2, 16));
    // open() succeeded but no audio came, so close() fails and no target file appears.
    QVERIFY(!w.close());
    QVERIFY(!w.error().isEmpty());
    QVERIFY(!QFile::exists(ape));

    // Audio that stops in the middle of a block is refused rather than silently cut.
    QVERIFY(w.open(ape, 2000, 44100, 2, 16));
    // Six bytes are one and a half stereo blocks: write() accepts them, and close() refuses the
    // half block.
    QVERIFY(w.write("\1\0\2\0\3\0", 6));
    QVERIFY(!w.close());
    QVERIFY(!QFile::exists(ape));
}

void TstApeWriter::leavesNothingWhenAbandoned() {
    QTemporaryDir dir;
    const QString ape = dir.filePath(QStringLiteral("a.ape"));
    const QByteArray pcm = makePcm(10000, 2, [](int i, int) { return sine(i, 0.1, 1000); });
    {
        // The writer goes out of scope without close(); the destructor's abort() must take the
        // scratch files with it.
        ApeWriter w;
        QVERIFY(w.open(ape, 3000, 44100, 2, 16));
        QVERIFY(w.write(pcm.constData(), pcm.size()));
    }
    // Hidden entries are listed too, because the scratch files' names start with a dot.
    QVERIFY(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty());

    // A finished file replaces an older one and leaves no scratch files beside it.
    QFile old(ape);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    // A full write over the existing file at the same path.
    QVERIFY(writeApe(ape, pcm, 3000, 2));
    // Only the target remains: the scratch files of the winning and the losing levels are gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("a.ape")});
    // The decode output goes to m_dir, not to this folder.
    QCOMPARE(strictDecode(ape, m_dir.filePath(QStringLiteral("a.raw"))), pcm);
}

QTEST_GUILESS_MAIN(TstApeWriter)
#include "tst_apewriter.moc"
