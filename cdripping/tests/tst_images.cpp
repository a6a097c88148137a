// Disc images as users bring them: damaged ones (cut short, not images at all), big-endian
// audio and sheets written by a disc-at-once burner, read through the CD component.
#include "CdDrive.h"
#include "DiscImage.h"
#include "PCMPreparator.h"
#include "RipNaming.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QtTest>

using namespace sonvera;
using namespace sonvera::cd;

namespace {

constexpr int kSector = 2352;

QByteArray swapped(QByteArray pcm) {
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        std::swap(pcm[i], pcm[i + 1]);
    }
    return pcm;
}

// A full-scale square wave of 441 Hz, the same on both channels.
QByteArray squareWave(int frames) {
    QByteArray pcm(qsizetype(frames) * kSector, Qt::Uninitialized);
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (qsizetype i = 0; i < pcm.size() / 4; ++i) {
        const qint16 v = (i / 50) % 2 ? qint16(-32768) : qint16(32767);
        s[2 * i] = qToLittleEndian(v);
        s[2 * i + 1] = qToLittleEndian(v);
    }
    return pcm;
}

QString msf(int frames) {
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray waveFile(const QByteArray& pcm) {
    QByteArray h("RIFF");
    auto le32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    auto le16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    le32(quint32(36 + pcm.size()));
    h += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(2);
    le32(44100);
    le32(44100 * 4);
    le16(4);
    le16(16);
    h += "data";
    le32(quint32(pcm.size()));
    return h + pcm;
}

QByteArray be32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    return QByteArray(b, 4);
}

// An image of the kind read through the drive library: one audio track said to hold `frames`
// sectors, of which `held` are in the file.
QByteArray nrgImage(const QByteArray& pcm, int frames, int held) {
    QByteArray image = pcm.left(qsizetype(held) * kSector);
    image.resize(qsizetype(held) * kSector, '\0');
    const quint32 footer = quint32(image.size());
    image +=
        "ETNF" + be32(20) + be32(0) + be32(quint32(frames) * kSector) + be32(7) + be32(0) + be32(0);
    image += "END!" + be32(0);
    char offset[8];
    qToBigEndian<quint64>(footer, offset);
    image += "NER5" + QByteArray(offset, 8);
    return image;
}

} // namespace

class TestImages : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestInstall> m_install;
    test::DiscImage m_tones; // three tracks of tones and a data track

    bool listImages(const QStringList& paths) {
        QFile ini(m_install->path(QStringLiteral("discora_images.ini")));
        return ini.open(QIODevice::WriteOnly | QIODevice::Text) &&
               ini.write((paths.join(u'\n') + u'\n').toUtf8()) > 0;
    }

    // Reads disc track `track` of drive D: whole, as the rip job does. False when the drive
    // refused it or failed; its reason is then in the drive's lastError().
    static bool readTrack(CdDrive& drive, int track, QByteArray* pcm) {
        pcm->clear();
        if (drive.OpenTrack(QStringLiteral("D:\\Track%1.cda").arg(track, 2, 10, QChar(u'0')))) {
            return false;
        }
        PCMPreparator prep;
        if (!prep.Init(&drive, nullptr, false)) {
            return false;
        }
        QByteArray buffer(kSector * 10, '\0');
        while (!prep.EndOfData()) {
            int n = 0;
            if (!prep.ReadBlock(buffer.data(), buffer.size(), n)) {
                drive.CloseTrack();
                return false;
            }
            pcm->append(buffer.left(n));
        }
        drive.CloseTrack();
        return true;
    }

    static QStringList lengths(const TrackList& toc) {
        QStringList out;
        for (int i = 1; i < toc.EntryCount(); ++i) {
            out.append(
                discora::formatFrames(toc.Entry(i + 1).StartSector() - toc.Entry(i).StartSector()));
        }
        return out;
    }

private slots:
    void initTestCase() {
        m_install = std::make_unique<test::TestInstall>();
        m_tones =
            test::makeDiscImage(m_install->makeDir(QStringLiteral("tones")), {150, 187, 224}, 60);
        QVERIFY(!m_tones.cuePath.isEmpty());
    }

    // A sheet naming five tracks over a file cut short after 425 sectors: the tracks inside
    // the data read exactly, the others are refused when the table is read, no length is
    // negative, and reading a refused track fails at once with the reason.
    void truncatedImageRefusesTracksBeyondItsData_data() {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("cue") << QStringLiteral("cue");
        QTest::newRow("toc") << QStringLiteral("toc");
    }
    void truncatedImageRefusesTracksBeyondItsData() {
        QFETCH(QString, sheet);
        const QString folder = m_install->makeDir(QStringLiteral("cut-") + sheet);
        const QList<int> starts = {0, 150, 337, 561, 700};
        const QList<int> ends = {150, 337, 561, 700, 800};
        const QByteArray all = m_tones.audio[0] + m_tones.audio[1] + m_tones.audio[2];
        QString text;
        if (sheet == QLatin1String("cue")) {
            QVERIFY(writeFile(folder + "/cut.bin", all.left(425 * kSector)));
            text = "FILE \"cut.bin\" BINARY\n";
            for (int t = 0; t < 5; ++t) {
                text += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                            .arg(t + 1, 2, 10, QChar(u'0'))
                            .arg(msf(starts[t]));
            }
        } else {
            QVERIFY(writeFile(folder + "/cut.bin", swapped(all.left(425 * kSector))));
            text = "CD_DA\n";
            for (int t = 0; t < 5; ++t) {
                text += QStringLiteral("TRACK AUDIO\nFILE \"cut.bin\" %1 %2\n")
                            .arg(msf(starts[t]), msf(ends[t] - starts[t]));
            }
        }
        QVERIFY(writeFile(folder + "/cut." + sheet, text.toUtf8()));
        QVERIFY(listImages({folder + "/cut." + sheet}));

        CdDrive drive;
        QCOMPARE(drive.DriveCount(), 1);
        QVERIFY(drive.SelectDrive(0));
        const TrackList toc = drive.DiscTracks();
        QCOMPARE(toc.EntryCount(), 6);
        for (const QString& length : lengths(toc)) {
            QVERIFY2(!length.contains(u'-'), qPrintable(length));
        }
        for (int t = 1; t <= 5; ++t) {
            QCOMPARE(toc.Entry(t).IsRefused(), t >= 3);
            QCOMPARE(toc.Entry(t).IsAudio(), t < 3);
        }
        QVERIFY2(drive.lastError().contains(QStringLiteral("Track 3")) &&
                     drive.lastError().contains(QStringLiteral("Track 5")),
                 qPrintable(drive.lastError()));

        QByteArray pcm;
        QVERIFY(readTrack(drive, 1, &pcm));
        QVERIFY(pcm == m_tones.audio[0]);
        QVERIFY(readTrack(drive, 2, &pcm));
        QVERIFY(pcm == m_tones.audio[1]);
        for (int t = 3; t <= 5; ++t) {
            QVERIFY(!readTrack(drive, t, &pcm));
            QVERIFY2(drive.lastError().contains(QStringLiteral("Track %1").arg(t)),
                     qPrintable(drive.lastError()));
        }
    }

    // Images of other kinds go through the drive library and the verifying reader: they read
    // exactly, and a cancel is served within the sector being read.
    void libraryImagesReadAndCancel() {
        const QString folder = m_install->makeDir(QStringLiteral("nrg"));
        QVERIFY(writeFile(folder + "/disc.nrg", nrgImage(m_tones.audio[1], 187, 187)));
        QVERIFY(listImages({folder + "/disc.nrg"}));
        CdDrive drive;
        QCOMPARE(drive.DriveCount(), 1);
        QVERIFY(drive.SelectDrive(0));
        QCOMPARE(drive.DiscTracks().EntryCount(), 2);
        QByteArray pcm;
        QVERIFY2(readTrack(drive, 1, &pcm), qPrintable(drive.lastError()));
        QVERIFY(pcm == m_tones.audio[1]);
        int asked = 0;
        drive.setCancelCheck([&asked] { return ++asked > 20; });
        QVERIFY(!readTrack(drive, 1, &pcm));
        QCOMPARE(drive.lastError(), QStringLiteral("Cancelled."));
        QVERIFY(pcm.size() < m_tones.audio[1].size());
        QCOMPARE(asked, 21); // asked no more once it said yes
    }

    // Files that are no disc image are left out of the drive list, each said once with its
    // name, and the program goes on (the CD library's own handler would end it).
    void imagesThatCannotBeOpenedAreSkipped() {
        const QString folder = m_install->makeDir(QStringLiteral("bad"));
        QVERIFY(writeFile(folder + "/raw.bin", QByteArray(kSector * 4, '\x11')));
        QVERIFY(writeFile(folder + "/noise.nrg", QByteArray(5000, '\x5a')));
        // A Nero footer pointing far outside the file.
        QVERIFY(writeFile(folder + "/footer.nrg", QByteArray(5000, '\0') + "NER5" +
                                                      QByteArray::fromHex("0000000000000010")));
        QVERIFY(writeFile(folder + "/lost.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                                "    INDEX 01 00:00:00\n"));
        QVERIFY(writeFile(folder + "/empty.toc", "CD_DA\n"));
        QVERIFY(listImages({folder + "/raw.bin", folder + "/noise.nrg", folder + "/lost.cue",
                            m_tones.cuePath, folder + "/empty.toc", folder + "/footer.nrg"}));
        CdDrive drive;
        QCOMPARE(drive.DriveCount(), 1);
        QCOMPARE(drive.DriveName(0), QStringLiteral("disc.cue"));
        const QStringList problems = drive.imageProblems();
        QCOMPARE(problems.size(), 5);
        const QStringList names = {"raw.bin", "noise.nrg", "lost.cue", "empty.toc", "footer.nrg"};
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(problems[i].contains(names[i]), qPrintable(problems[i]));
        }
        QVERIFY2(problems[2].contains(QStringLiteral("gone.bin")), qPrintable(problems[2]));
        QVERIFY(drive.SelectDrive(0));
        QCOMPARE(drive.DiscTracks().EntryCount(), 5);
    }

    // The byte order of an image is the one its sheet states: a disc whose third track is a
    // full-scale square wave (which would mislead any guess from the sound) reads exactly,
    // whether stored little-endian (BINARY) or big-endian (MOTOROLA).
    void byteOrderComesFromTheSheet_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("BINARY") << QStringLiteral("BINARY");
        QTest::newRow("MOTOROLA") << QStringLiteral("MOTOROLA");
        QTest::newRow("WAVE, a file per track") << QStringLiteral("WAVE");
    }
    void byteOrderComesFromTheSheet() {
        QFETCH(QString, type);
        const QString folder = m_install->makeDir(QStringLiteral("order-") + type.left(4));
        const QList<QByteArray> tracks = {m_tones.audio[0], m_tones.audio[1], squareWave(300)};
        QByteArray bin;
        QString cue;
        for (int t = 0; t < tracks.size(); ++t) {
            if (type == QLatin1String("WAVE")) {
                const QString name = QStringLiteral("track %1.wav").arg(t + 1);
                QVERIFY(writeFile(folder + u'/' + name, waveFile(tracks[t])));
                cue += QStringLiteral("FILE \"%1\" WAVE\n").arg(name);
            } else if (t == 0) {
                cue += QStringLiteral("FILE \"disc.bin\" %1\n").arg(type);
            }
            cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                       .arg(t + 1, 2, 10, QChar(u'0'))
                       .arg(msf(type == QLatin1String("WAVE") ? 0 : int(bin.size() / kSector)));
            bin += tracks[t];
        }
        if (type != QLatin1String("WAVE")) {
            QVERIFY(writeFile(folder + "/disc.bin",
                              type == QLatin1String("MOTOROLA") ? swapped(bin) : bin));
        }
        QVERIFY(writeFile(folder + "/disc.cue", cue.toUtf8()));
        QVERIFY(listImages({folder + "/disc.cue"}));
        CdDrive drive;
        for (int t = 1; t <= 3; ++t) {
            QByteArray pcm;
            QVERIFY(readTrack(drive, t, &pcm));
            QVERIFY2(pcm == tracks[t - 1], qPrintable(QString::number(t)));
        }
    }

    // A cue sheet written on another system: a byte order mark, and its file named with a
    // drive and folder that are not here; the file of that name beside the sheet is taken.
    void sheetFromElsewhereFindsItsFileBesideIt() {
        const QString folder = m_install->makeDir(QStringLiteral("elsewhere"));
        QVERIFY(QFile::copy(QFileInfo(m_tones.cuePath).absolutePath() + "/disc.bin",
                            folder + "/disc.bin"));
        QVERIFY(
            writeFile(folder + "/disc.cue",
                      "\xEF\xBB\xBFREM GENRE Test\r\nFILE \"D:\\Rips\\disc.bin\" BINARY\r\n"
                      "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                      "  TRACK 02 AUDIO\r\n    INDEX 00 00:01:74\r\n    INDEX 01 00:02:00\r\n"));
        QVERIFY(listImages({folder + "/disc.cue"}));
        CdDrive drive;
        QCOMPARE(drive.DriveCount(), 1);
        QByteArray pcm;
        QVERIFY2(readTrack(drive, 1, &pcm), qPrintable(drive.lastError()));
        QVERIFY(pcm == m_tones.audio[0]);
    }

    // Sheets as the disc-at-once burner writes them, found through a name relative to the
    // sheet's folder (never the working folder): one big-endian image with pre-gaps and a data
    // track, and one WAVE file per track, read from the files' data chunks.
    void burnerSheetsReadExactly_data() {
        QTest::addColumn<bool>("wave");
        QTest::newRow("image file") << false;
        QTest::newRow("WAVE files") << true;
    }
    void burnerSheetsReadExactly() {
        QFETCH(bool, wave);
        const QString folder =
            m_install->makeDir(wave ? QStringLiteral("toc-wav") : QStringLiteral("toc-bin"));
        QDir().mkpath(folder + "/audio");
        QString toc = "CD_ROM\n\nCATALOG \"0000000000000\"\n\nCD_TEXT {\n  LANGUAGE_MAP {\n"
                      "    0 : EN\n  }\n  LANGUAGE 0 {\n    TITLE \"Tones // two\"\n  }\n}\n\n";
        QByteArray bin;
        for (int t = 0; t < 3; ++t) {
            toc += QStringLiteral("// Track %1\nTRACK AUDIO\nNO COPY\nNO PRE_EMPHASIS\n"
                                  "TWO_CHANNEL_AUDIO\nISRC \"DEA000000000\"\n")
                       .arg(t + 1);
            if (wave) {
                const QString name = QStringLiteral("audio/track %1.wav").arg(t + 1);
                QVERIFY(writeFile(folder + "/" + name, waveFile(m_tones.audio[t])));
                toc += QStringLiteral("FILE \"%1\" 0\n").arg(name);
            } else {
                const int frames = m_tones.audioFrames[t];
                toc += QStringLiteral("FILE \"audio/data.bin\" #0 %1 %2\n")
                           .arg(t == 0 ? QStringLiteral("0") : msf(int(bin.size() / kSector)),
                                msf(frames));
                if (t > 0) {
                    toc += "START 00:00:10\n"; // its first ten frames are its pre-gap
                }
                bin += swapped(m_tones.audio[t]);
            }
            toc += "\n";
        }
        if (!wave) {
            toc += "// Track 4\nTRACK MODE1_RAW\nNO COPY\n"
                   "DATAFILE \"audio/data.bin\" #" +
                   QString::number(bin.size()) + " 00:00:60 // length in bytes: 141120\n";
            bin += QByteArray(60 * kSector, '\0');
            QVERIFY(writeFile(folder + "/audio/data.bin", bin));
        }
        QVERIFY(writeFile(folder + "/disc.toc", toc.toUtf8()));
        QVERIFY(listImages({folder + "/disc.toc"}));

        CdDrive drive;
        QCOMPARE(drive.DriveCount(), 1);
        QVERIFY2(drive.imageProblems().isEmpty(), qPrintable(drive.imageProblems().join(u'\n')));
        QVERIFY(drive.SelectDrive(0));
        const TrackList toc2 = drive.DiscTracks();
        QCOMPARE(toc2.EntryCount(), wave ? 4 : 5);
        const QStringList expected =
            wave ? QStringList{"00:02:00", "00:02:37", "00:02:74"}
                 : QStringList{"00:02:10", "00:02:37", "00:02:64", "00:00:60"};
        QCOMPARE(lengths(toc2), expected);
        // With pre-gaps a track's table length runs to the next track's index 1: its audio
        // is its own samples and the next track's pre-gap.
        for (int t = 1; t <= 3; ++t) {
            QByteArray pcm;
            QVERIFY2(readTrack(drive, t, &pcm), qPrintable(drive.lastError()));
            QByteArray want = m_tones.audio[t - 1];
            if (!wave) {
                if (t > 1) {
                    want.remove(0, 10 * kSector);
                }
                if (t < 3) {
                    want += m_tones.audio[t].left(10 * kSector);
                }
            }
            QCOMPARE(pcm.size(), want.size());
            QVERIFY2(pcm == want, qPrintable(QString::number(t)));
        }
        if (!wave) {
            QByteArray pcm;
            QVERIFY(!readTrack(drive, 4, &pcm));
            QCOMPARE(drive.lastError(), QStringLiteral("Track 4 is a data track, not audio."));
        }
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
