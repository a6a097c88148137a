// The rip job over a generated disc image: names, progress, the end of a track on a block
// boundary, failures told by track, temporary names, and Cancel.
#include "AudioEncoder.h"
#include "CdDrive.h"
#include "DiscImage.h"
#include "PCMPreparator.h"
#include "RipJob.h"
#include "RipNaming.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sonvera;
using namespace sonvera::cd;
using namespace sonvera::discora;

namespace {

// An encoder that keeps the blocks it is given, asks for a chosen block size, can fail
// after some blocks, and can run a hook after each block (to press Cancel mid-track).
class RecordingEncoder : public AudioEncoder {
public:
    int blockSize = kEncoderBlockBytes;
    int failAfter = -1; // blocks before EncodeBlock fails; -1 never
    std::function<void(int track, int block)> afterBlock;
    QList<QList<int>> blocks; // per opened file, the size of each block
    QFile file;

    QString FileExtension() const override { return QStringLiteral("pcm"); }
    int OpenOutput(const QString& path, int, int, int, int& size) override {
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        blocks.append(QList<int>());
        size = blockSize;
        return 0;
    }
    int EncodeBlock(const char* data, int bytes) override {
        blocks.last().append(bytes);
        file.write(data, bytes);
        if (afterBlock) {
            afterBlock(static_cast<int>(blocks.size()), static_cast<int>(blocks.last().size()));
        }
        return failAfter >= 0 && blocks.last().size() > failAfter
                   ? failWith(1, QStringLiteral("No space left on device"))
                   : 0;
    }
    int CloseOutput() override {
        file.close();
        return 0;
    }
};

} // namespace

class TestRipJob : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestInstall> m_install;
    test::DiscImage m_image;
    std::unique_ptr<CdDrive> m_drive;
    PCMPreparator m_prep;
    bool m_cancel = false;

    RipJob job(AudioEncoder* encoder, const QString& folder, QList<int> ticked) {
        RipJob j;
        j.outputFolder = folder + u'/';
        j.rowCount = 4;
        j.isTicked = [ticked](int row) { return ticked.contains(row); };
        j.driveLetter = QStringLiteral("D");
        j.encoder = encoder;
        j.drive = m_drive.get();
        j.preparator = &m_prep;
        j.cancelFlag = &m_cancel;
        return j;
    }
    static QStringList files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    void initTestCase() {
        m_install = std::make_unique<test::TestInstall>();
        // Track 1 is 150 frames: 30 blocks of 5 sectors exactly.
        m_image =
            test::makeDiscImage(m_install->makeDir(QStringLiteral("image")), {150, 100, 120}, 30);
        QVERIFY(!m_image.cuePath.isEmpty());
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        m_drive = std::make_unique<CdDrive>();
        QVERIFY(m_drive->SelectDrive(0));
        test::MessageRecorder quiet;
    }

    void lengthText_data() {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("text");
        QTest::newRow("three minutes") << 13500 << "03:00:00";
        QTest::newRow("three minutes 74 frames") << 13574 << "03:00:74";
        QTest::newRow("nothing") << 0 << "00:00:00";
        QTest::newRow("last frame of a minute") << 4499 << "00:59:74";
        QTest::newRow("past 99 minutes") << 450075 << "100:01:00";
    }
    void lengthText() {
        QFETCH(int, frames);
        QFETCH(QString, text);
        QCOMPARE(formatFrames(frames), text);
    }

    void currentProgressRounding_data() {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("percent");
        QTest::newRow("at the end") << 5000LL << 5000LL << 100;
        QTest::newRow("0.5 % rounds to even 0") << 1LL << 200LL << 0;
        QTest::newRow("1.5 % rounds to even 2") << 3LL << 200LL << 2;
        QTest::newRow("2.5 % rounds to even 2") << 5LL << 200LL << 2;
        QTest::newRow("just above a half") << 101LL << 20000LL << 1;
        QTest::newRow("99.5 % rounds to 100") << 199LL << 200LL << 100;
        QTest::newRow("past the end stays 100") << 300LL << 200LL << 100;
        QTest::newRow("unknown length") << 10LL << 0LL << 0;
    }
    void currentProgressRounding() {
        QFETCH(qint64, position);
        QFETCH(qint64, length);
        QFETCH(int, percent);
        QCOMPARE(currentPercent(position, length), percent);
    }

    void outputNames_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << 7 << "Track 7.mp3";
        QTest::newRow("plain taken") << QStringList{"Track 2.mp3"} << 2 << "Track 2_1.mp3";
        QTest::newRow("plain and _1 taken")
            << QStringList{"Track 2.mp3", "Track 2_1.mp3"} << 2 << "Track 2_2.mp3";
        QTest::newRow("only _1 taken") << QStringList{"Track 2_1.mp3"} << 2 << "Track 2.mp3";
        QTest::newRow("other row's file") << QStringList{"Track 12.mp3"} << 1 << "Track 1.mp3";
    }
    void outputNames() {
        QFETCH(QStringList, present);
        QFETCH(int, row);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& name : present) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        int tries = 0;
        QCOMPARE(outputFileName(dir.path() + u'/', row, "mp3", [&] { ++tries; }),
                 dir.filePath(expected));
        QCOMPARE(tries, present.contains(QStringLiteral("Track %1.mp3").arg(row))
                            ? int(present.size())
                            : 0);
    }

    void allNumberedNamesTakenKeepsThePlainName() {
        QTemporaryDir dir;
        QFile(dir.filePath("Track 3.wav")).open(QIODevice::WriteOnly);
        for (int n = 1; n <= 1000; ++n) {
            QFile(dir.filePath(QStringLiteral("Track 3_%1.wav").arg(n))).open(QIODevice::WriteOnly);
        }
        QCOMPARE(outputFileName(dir.path() + u'/', 3, "wav"), dir.filePath("Track 3.wav"));
        QCOMPARE(trackSourcePath("D", 7), QStringLiteral("D:\\Track07.cda"));
    }

    // Track 1 is 352800 bytes. A block size that divides it ends without an empty block.
    void lastReadOnABlockBoundary_data() {
        QTest::addColumn<int>("blockSize");
        QTest::newRow("5 sectors, divides the track") << 2352 * 5;
        QTest::newRow("7 sectors, short last block") << 2352 * 7;
        QTest::newRow("1000 bytes, short last block") << 1000;
    }
    void lastReadOnABlockBoundary() {
        QFETCH(int, blockSize);
        RecordingEncoder enc;
        enc.blockSize = blockSize;
        const QString out = m_install->makeDir(QStringLiteral("boundary-%1").arg(blockSize));
        RipJob j = job(&enc, out, {1});
        const RipResult r = j.run();
        QVERIFY(r.failures.isEmpty());
        QCOMPARE(enc.blocks.size(), 1);
        const QList<int>& sizes = enc.blocks[0];
        const int total = m_image.audio[0].size();
        QCOMPARE(sizes.size(), (total + blockSize - 1) / blockSize);
        QVERIFY(!sizes.contains(0));
        QCOMPARE(std::accumulate(sizes.begin(), sizes.end(), 0), total);
        QFile f(out + "/Track 1.pcm");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == m_image.audio[0]);
    }

    void noTickedRowStartsNothing() {
        test::MessageRecorder messages;
        RecordingEncoder enc;
        RipJob j = job(&enc, m_install->makeDir("none"), {});
        const RipResult r = j.run();
        QVERIFY(!r.started);
        QCOMPARE(messages.texts(), QStringList{"Please select at least 1 track."});
        QCOMPARE(messages.messages[0].icon, MessageIcon::Warning);
        QVERIFY(enc.blocks.isEmpty());
    }

    // The data track cannot be read as audio, and an encoder error stops its track: both are
    // told by track with the component's reason and leave no file behind; the other tracks
    // are written.
    void failuresAreToldByTrackAndLeaveNoFile() {
        RecordingEncoder enc;
        const QString out = m_install->makeDir("failures");
        enc.afterBlock = [&](int track, int) { enc.failAfter = track == 2 ? 2 : -1; };
        QList<QPair<int, int>> totals;
        RipJob j = job(&enc, out, {1, 2, 3, 4});
        j.onTotal = [&](int v, int m) { totals.append({v, m}); };
        const RipResult r = j.run();
        QCOMPARE(r.failures.size(), 2);
        QCOMPARE(r.failures[0].row, 2);
        QCOMPARE(r.failures[0].reason, QStringLiteral("No space left on device"));
        QCOMPARE(r.failures[1].row, 4);
        QCOMPARE(r.failures[1].reason, QStringLiteral("Track 4 is a data track, not audio."));
        QCOMPARE(files(out), (QStringList{"Track 1.pcm", "Track 3.pcm"}));
        QCOMPARE(totals.last(), qMakePair(4, 4));
    }

    // While a track is written it has a hidden name of ours; it gets its own name only when
    // finished.
    void noNameUntilFinished() {
        RecordingEncoder enc;
        const QString out = m_install->makeDir("temporary");
        QStringList seen;
        enc.afterBlock = [&](int, int block) {
            if (block == 1) {
                seen = files(out);
            }
        };
        RipJob j = job(&enc, out, {3});
        QVERIFY(j.run().failures.isEmpty());
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].startsWith(".Track 3.discora-") && seen[0].endsWith(".pcm"),
                 qPrintable(seen[0]));
        QCOMPARE(files(out), QStringList{"Track 3.pcm"});
    }

    // A name that anything stands under, a dangling link included, is taken: the track goes
    // to the next free name, and a link put in its way while the track is written is neither
    // followed nor replaced. The track whose name could not be given is told and leaves
    // nothing behind.
    void linksAreNeverFollowed() {
        RecordingEncoder enc;
        const QString out = m_install->makeDir("links");
        const QString target = m_install->path("links-target");
        QVERIFY(QFile::link(target + "/one.pcm", out + "/Track 1.pcm"));
        enc.afterBlock = [&](int track, int block) {
            if (track == 2 && block == 1) {
                QVERIFY(QFile::link(target + "/three.pcm", out + "/Track 3.pcm"));
            }
        };
        RipJob j = job(&enc, out, {1, 3});
        const RipResult r = j.run();
        QCOMPARE(r.written, QStringList{out + "/Track 1_1.pcm"});
        QCOMPARE(r.failures.size(), 1);
        QCOMPARE(r.failures[0].row, 3);
        QCOMPARE(r.failures[0].reason,
                 QStringLiteral("the finished file could not be named Track 3.pcm: File exists"));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(files(out), (QStringList{"Track 1.pcm", "Track 1_1.pcm", "Track 3.pcm"}));
        QVERIFY(QFileInfo(out + "/Track 3.pcm").isSymLink());
        QFile f(out + "/Track 1_1.pcm");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == m_image.audio[0]);
    }

    // Hidden files a killed rip left are removed when the next job starts in that folder:
    // only plain files of ours, by our exact names; links and other names stay.
    void leftoversOfAKilledRipAreRemoved() {
        RecordingEncoder enc;
        const QString out = m_install->makeDir("leftovers");
        const QString kept = m_install->path("leftovers-kept.pcm");
        const QStringList ours = {".Track 2.pcm.part", ".Track 12_3.pcm.part",
                                  ".Track 2.discora-2000000000-abcDE1.pcm"};
        const QStringList others = {".Track 2.pcm.part.keep", "Track 5.pcm.part",
                                    ".Track 2.mp4.part", ".Track x.pcm.part",
                                    ".Track 2.other-2000000000-abcDE1.pcm"};
        for (const QString& name : ours + others + QStringList{kept}) {
            QFile f(name == kept ? kept : out + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        QVERIFY(QFile::link(kept, out + "/.Track 4.pcm.part"));
        RipJob j = job(&enc, out, {1});
        QCOMPARE(j.run().written.size(), 1);
        QStringList left = others + QStringList{".Track 4.pcm.part", "Track 1.pcm"};
        left.sort();
        QCOMPARE(files(out), left);
        QVERIFY(QFileInfo::exists(kept));
    }

    void cancelStopsAfterTheCurrentTrack() {
        RecordingEncoder enc;
        const QString out = m_install->makeDir("cancel");
        enc.afterBlock = [&](int track, int block) {
            if (track == 2 && block == 2) {
                m_cancel = true;
            }
        };
        QList<QPair<int, int>> totals;
        RipJob j = job(&enc, out, {1, 2, 3});
        j.onTotal = [&](int v, int m) { totals.append({v, m}); };
        const RipResult r = j.run();
        QVERIFY(r.cancelled);
        QVERIFY(!m_cancel);
        QVERIFY(r.failures.isEmpty());
        QCOMPARE(enc.blocks.size(), 2); // the third track is not started
        QCOMPARE(enc.blocks[1].size(), 2);
        QCOMPARE(totals, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
        // The track cut short leaves nothing, under its name or any other.
        QCOMPARE(files(out), QStringList{"Track 1.pcm"});
        QCOMPARE(r.writtenRows, QList<int>{1});
        QCOMPARE(r.cancelledRow, 2);
    }

    // Cancel pressed while the names of rows after the last ticked one are looked up is
    // seen by no track; it must not stop the next job. The output folder is made with its
    // parents (the default lies in a Music folder that may not exist yet).
    void lateCancelEndsWithTheJobAndFolderIsMadeWithParents() {
        RecordingEncoder enc;
        const QString out = m_install->path("late/cancel");
        QVERIFY(QDir().mkpath(out));
        QFile taken(out + "/Track 2.pcm");
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        RipJob j = job(&enc, out, {1});
        // Cancel is pressed once track 1 is closed, while the taken name of row 2 is looked up.
        j.pumpEvents = [&] { m_cancel = enc.blocks.size() == 1 && enc.file.isOpen() == false; };
        const RipResult r = j.run();
        QCOMPARE(r.written.size(), 1);
        QVERIFY(!m_cancel);

        const QString fresh = m_install->path("no/such/parent");
        RipJob k = job(&enc, fresh, {3});
        QCOMPARE(k.run().written, QStringList{fresh + "/Track 3.pcm"});
    }
};

QTEST_MAIN(TestRipJob)
#include "tst_ripjob.moc"
