// What the record knows about a disc: CD-TEXT from images the CD library opens, disc IDs
// against independent tools, cue sheets the CD library reads back, file names from CD-TEXT.
#include "CueSheet.h"
#include "DiscIds.h"
#include "DiscText.h"
#include "FileNames.h"
#include "NewFile.h"
#include "TestFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <memory>

using namespace sonvera;
using namespace sonvera::cd;
using test::readAll;
using test::writeFile;

namespace {

using Disc = std::unique_ptr<CdIo_t, decltype(&cdio_destroy)>;

Disc openImage(const QString& path, driver_id_t driver) {
    return Disc(cdio_open(QFile::encodeName(path).constData(), driver), &cdio_destroy);
}

// A file of silence `frames` sectors long.
bool writeSilence(const QString& path, int frames) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(qint64(frames) * 2352);
}

quint16 crc16(const QByteArray& data) {
    quint16 crc = 0;
    for (const char byte : data) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        }
    }
    return quint16(~crc);
}

// The binary CD-TEXT a drive hands out (and a .cue's CDTEXTFILE holds): 18-byte packs of
// titles (0x80) and performers (0x81), disc first, each string ended by NUL, in Latin-1,
// followed by the three size-information packs (0x8f) of block 0 (English).
QByteArray cdTextPacks(const QStringList& titles, const QStringList& performers) {
    QByteArray packs;
    int sequence = 0;
    QList<int> counts(16, 0);
    // One pack: type, track, sequence number, character position, 12 bytes, CRC.
    auto addPack = [&](int type, int track, int position, const QByteArray& payload) {
        QByteArray pack;
        pack += char(type);
        pack += char(track);
        pack += char(sequence++);
        pack += char(std::min(position, 15));
        pack += payload;
        const quint16 crc = crc16(pack);
        pack += char(crc >> 8);
        pack += char(crc & 0xFF);
        packs += pack;
        ++counts[type - 0x80];
    };
    auto emitType = [&](quint8 type, const QStringList& strings) {
        QByteArray text;
        QList<int> owner;
        QList<int> position;
        for (int track = 0; track < strings.size(); ++track) {
            const QByteArray s = strings[track].toLatin1() + '\0';
            for (int i = 0; i < s.size(); ++i) {
                owner.append(track);
                position.append(i);
            }
            text += s;
        }
        while (text.size() % 12) {
            text += '\0';
            owner.append(owner.last());
            position.append(position.last() + 1);
        }
        for (int off = 0; off < text.size(); off += 12) {
            addPack(type, owner[off], position[off], text.mid(off, 12));
        }
    };
    emitType(0x80, titles);
    emitType(0x81, performers);
    // The size information: three packs of type 0x8f.
    counts[15] = 3;
    QByteArray info;
    info += char(0); // ISO-8859-1
    info += char(1);
    info += char(titles.size() - 1);
    info += char(0);
    for (int c : counts) {
        info += char(c);
    }
    info += QByteArray(8, '\0'); // last sequence number of each block, set below
    info += char(9);             // English
    info += QByteArray(7, '\0');
    info[20] = char(sequence + 2);
    for (int k = 0; k < 3; ++k) {
        addPack(0x8f, k, 0, info.mid(k * 12, 12));
    }
    return packs;
}

struct Toc {
    QList<int> starts;
    QList<bool> audio;
    int leadOut = 0;
    TrackList list() const {
        QList<TrackInfo> entries;
        for (int i = 0; i < starts.size(); ++i) {
            entries.append(TrackInfo(audio[i], starts[i], std::uint8_t(i + 1)));
        }
        entries.append(TrackInfo(false, leadOut, 0xAA));
        return TrackList(entries);
    }
};

} // namespace

Q_DECLARE_METATYPE(Toc)

class TestDisc : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString folder(const QString& name) {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        cdio_loglevel_default = CDIO_LOG_ERROR;
    }

    // CD-TEXT as the CD library gives it from each kind of image: a .cue's TITLE and
    // PERFORMER lines (saved in UTF-8), a .toc's CD_TEXT block and a .cue's CDTEXTFILE of
    // binary packs (the drive's own format, in Latin-1).
    void discText_data() {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("packs");
        QTest::addColumn<QStringList>("expected"); // album, artist, t1 title, t1 performer,
                                                   // t2 title, t2 performer
        const QByteArray cue = "TITLE \"Ünïcode Album\"\n"
                               "PERFORMER \"The Band\"\n"
                               "FILE \"disc.bin\" BINARY\n"
                               "  TRACK 01 AUDIO\n"
                               "    TITLE \"First  \"\n"
                               "    PERFORMER \"Singer\"\n"
                               "    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n"
                               "    TITLE \"Second / Part\"\n"
                               "    INDEX 01 00:04:00\n";
        QTest::newRow("cue") << "disc.cue" << cue << QByteArray()
                             << QStringList{"Ünïcode Album", "The Band",      "First",
                                            "Singer",        "Second / Part", ""};
        // The CD library of Debian 12 refuses a .toc with a LANGUAGE_MAP; without one the
        // block is read as language 0. It takes a .toc's file names from the working folder,
        // so "@BIN@" becomes the bin's full path.
        const QByteArray toc = "CD_DA\n"
                               "CD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Toc Album\"\n"
                               "    PERFORMER \"Toc Band\"\n  }\n}\n"
                               "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"One\"\n"
                               "    PERFORMER \"Toc Singer\"\n  }\n}\n"
                               "FILE \"@BIN@\" 0 00:04:00\n"
                               "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Two\"\n"
                               "  }\n}\n"
                               "FILE \"@BIN@\" 00:04:00 00:04:00\n";
        QTest::newRow("toc") << "disc.toc" << toc << QByteArray()
                             << QStringList{"Toc Album",  "Toc Band", "One",
                                            "Toc Singer", "Two",      ""};
        const QByteArray withFile = "CDTEXTFILE \"disc.cdt\"\n"
                                    "FILE \"disc.bin\" BINARY\n"
                                    "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n";
        QTest::newRow("cdtextfile")
            << "disc.cue" << withFile
            << cdTextPacks({"Pack Album", "Pack One", "Päck Two"}, {"Pack Band", "Pack Singer", ""})
            << QStringList{"Pack Album", "Pack Band", "Pack One", "Pack Singer", "Päck Two", ""};
        const QByteArray plain = "FILE \"disc.bin\" BINARY\n"
                                 "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n";
        QTest::newRow("none") << "disc.cue" << plain << QByteArray() << QStringList();
    }
    void discText() {
        QFETCH(QString, sheetName);
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, packs);
        QFETCH(QStringList, expected);
        const QString dir = folder(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(writeSilence(dir + QStringLiteral("/disc.bin"), 600));
        QVERIFY(
            writeFile(dir + u'/' + sheetName,
                      QByteArray(sheet).replace("@BIN@", QFile::encodeName(dir) + "/disc.bin")));
        if (!packs.isEmpty()) {
            QVERIFY(writeFile(dir + QStringLiteral("/disc.cdt"), packs));
        }
        const Disc disc =
            openImage(dir + u'/' + sheetName,
                      sheetName.endsWith(QLatin1String(".toc")) ? DRIVER_CDRDAO : DRIVER_BINCUE);
        QVERIFY(disc);
        const DiscText text = readDiscText(disc.get());
        if (expected.isEmpty()) {
            QVERIFY(text.isEmpty());
            QCOMPARE(text.track(1).title, QString());
            return;
        }
        QCOMPARE(text.tracks.size(), 2);
        QCOMPARE(text.album, expected[0]);
        QCOMPARE(text.albumArtist, expected[1]);
        QCOMPARE(text.track(1).title, expected[2]);
        QCOMPARE(text.track(1).performer, expected[3]);
        QCOMPARE(text.track(2).title, expected[4]);
        QCOMPARE(text.track(2).performer, expected[5]);
        QCOMPARE(text.track(3).title, QString());
    }

    // freedb and AccurateRip IDs equal those of the ripping library's table (python) and,
    // for audio-only discs, of cdrdao's toc2cddb on an equivalent .toc.
    void discIds_data() {
        QTest::addColumn<Toc>("toc");
        QTest::newRow("three tracks") << Toc{{0, 15000, 30255}, {true, true, true}, 48213};
        QTest::newRow("first track late") << Toc{{32, 4532}, {true, true}, 9032};
        QTest::newRow("one long track") << Toc{{0}, {true}, 334567};
        QTest::newRow("audio then data")
            << Toc{{0, 18000, 33333, 56011}, {true, true, true, false}, 80000};
    }
    void discIds() {
        QFETCH(Toc, toc);
        const DiscIds ids = cd::discIds(toc.list());
        QStringList args{QStringLiteral("-c"),
                         QStringLiteral("import sys\n"
                                        "from whipper.image import table\n"
                                        "t = table.Table()\n"
                                        "for n, a in enumerate(sys.argv[1:-1]):\n"
                                        "    tr = table.Track(n + 1, audio=a[0] != 'd')\n"
                                        "    tr.index(1, absolute=int(a.lstrip('d')))\n"
                                        "    t.tracks.append(tr)\n"
                                        "t.leadout = int(sys.argv[-1])\n"
                                        "print(t.accuraterip_path())\n")};
        for (int i = 0; i < toc.starts.size(); ++i) {
            args << (toc.audio[i] ? QString() : QStringLiteral("d")) +
                        QString::number(toc.starts[i]);
        }
        args << QString::number(toc.leadOut);
        QString out;
        QCOMPARE(test::run(QStringLiteral("/usr/bin/python3"), args, &out), 0);
        // "<c>/<b>/<a>/dBAR-...-xxxxxxxx.bin"
        QCOMPARE(ids.accurateRipName() + QStringLiteral(".bin"),
                 out.trimmed().split(u'\n').last().section(u'/', -1));

        if (toc.audio.contains(false)) {
            return; // toc2cddb takes audio discs only
        }
        QByteArray sheet = "CD_DA\n";
        for (int i = 0; i < toc.starts.size(); ++i) {
            const int end = i + 1 < toc.starts.size() ? toc.starts[i + 1] : toc.leadOut;
            sheet += "TRACK AUDIO\n";
            if (i == 0 && toc.starts[0] > 0) {
                sheet += "PREGAP " + msf(toc.starts[0]).toLatin1() + '\n';
            }
            sheet += "FILE \"none.bin\" 00:00:00 " + msf(end - toc.starts[i]).toLatin1() + '\n';
        }
        const QString tocPath = folder(QStringLiteral("ids")) + QStringLiteral("/disc.toc");
        QVERIFY(writeFile(tocPath, sheet));
        QCOMPARE(test::run(QStringLiteral("toc2cddb"), {tocPath}, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("DISCID=") + ids.freedbText()), qPrintable(out));
    }

    // A table without its lead-out, or without audio, has no IDs.
    void discIdsNeedALeadOutAndAudio() {
        QVERIFY(
            !cd::discIds(TrackList({TrackInfo(true, 0, 1), TrackInfo(true, 900, 2)})).isValid());
        QVERIFY(!cd::discIds(TrackList({TrackInfo(false, 0, 1), TrackInfo(false, 900, 0xAA)}))
                     .isValid());
        QVERIFY(!cd::discIds(TrackList()).isValid());
    }

    // The sheet of a rip of three tracks, the second with a pregap, parses back in the CD
    // library: each file holds its track from INDEX 01, the pregap stands at its place at
    // the end of the previous file, and the texts come back.
    void cueSheetReadsBack() {
        const QString dir = folder(QStringLiteral("cue"));
        DiscText text;
        text.album = QStringLiteral("Live \"at\" Home – Ünïcode");
        text.albumArtist = QStringLiteral("The Band");
        text.tracks = {{QStringLiteral("Intro"), QString()},
                       {QStringLiteral("Song"), QStringLiteral("Guest")},
                       {QString(), QString()}};
        const QList<int> starts{0, 1200, 2500};
        const int leadOut = 3100;
        const QList<int> gaps{-1, 1050, -1};
        QList<CueTrack> tracks;
        const QStringList names{QStringLiteral("01 - Intro.wav"), QStringLiteral("02 - Song.wav"),
                                QStringLiteral("Track 3.mp3")};
        for (int i = 0; i < 3; ++i) {
            const int end = i < 2 ? starts[i + 1] : leadOut;
            QVERIFY(writeSilence(dir + u'/' + names[i], end - starts[i]));
            tracks.append({i + 1, names[i], starts[i], gaps[i]});
        }
        const QByteArray sheet = cueSheetText(text, tracks);
        QString error;
        QVERIFY2(writeNewFile(dir + QStringLiteral("/rip.cue"), sheet, &error), qPrintable(error));
        // The CD library opens a sheet only when a .bin of its name is there.
        QVERIFY(writeSilence(dir + QStringLiteral("/rip.bin"), 0));
        const Disc disc = openImage(dir + QStringLiteral("/rip.cue"), DRIVER_BINCUE);
        QVERIFY2(disc, sheet.constData());
        QCOMPARE(int(cdio_get_first_track_num(disc.get())), 1);
        QCOMPARE(int(cdio_get_num_tracks(disc.get())), 3);
        // The library places each track at its offset in its own file: adding the lengths
        // of the files before it gives the disc's layout back.
        int fileStart = 0;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(cdio_get_track_format(disc.get(), track_t(i + 1))),
                     int(TRACK_FORMAT_AUDIO));
            QCOMPARE(fileStart + int(cdio_get_track_lsn(disc.get(), track_t(i + 1))), starts[i]);
            const lsn_t gap = cdio_get_track_pregap_lsn(disc.get(), track_t(i + 1));
            if (gaps[i] < 0) {
                QCOMPARE(gap, CDIO_INVALID_LSN);
            } else {
                QCOMPARE(starts[i - 1] + int(gap), gaps[i]);
            }
            fileStart += int(QFileInfo(dir + u'/' + names[i]).size() / 2352);
        }
        QCOMPARE(fileStart, leadOut);
        const DiscText back = readDiscText(disc.get());
        QCOMPARE(back.album, QStringLiteral("Live 'at' Home – Ünïcode"));
        QCOMPARE(back.albumArtist, text.albumArtist);
        QCOMPARE(back.track(1).title, QStringLiteral("Intro"));
        QCOMPARE(back.track(2).title, QStringLiteral("Song"));
        QCOMPARE(back.track(2).performer, QStringLiteral("Guest"));
        QVERIFY(sheet.contains("FILE \"Track 3.mp3\" MP3\n"));
        QVERIFY(!sheet.contains("TRACK 03 AUDIO\n    TITLE"));
        // The sheet is a new file: a second one under the same name is refused.
        QVERIFY(!writeNewFile(dir + QStringLiteral("/rip.cue"), "x", &error));
        QVERIFY(error.contains(QStringLiteral("rip.cue")));
    }

    // Tracks 2 and 5 of a disc: the sheet numbers them on (a sheet's numbers must run on)
    // and leaves out a pregap whose file is not in the rip.
    void cueSheetOfARipWithHoles() {
        const QString dir = folder(QStringLiteral("holes"));
        QList<CueTrack> tracks{{2, QStringLiteral("Track 2.wav"), 900, 850},
                               {5, QStringLiteral("Track 5.wav"), 4000, 3900}};
        QVERIFY(writeSilence(dir + QStringLiteral("/Track 2.wav"), 300));
        QVERIFY(writeSilence(dir + QStringLiteral("/Track 5.wav"), 300));
        const QByteArray sheet = cueSheetText(DiscText(), tracks);
        QVERIFY(!sheet.contains("INDEX 00"));
        QVERIFY(!sheet.contains("TITLE"));
        QVERIFY(writeFile(dir + QStringLiteral("/rip.cue"), sheet));
        QVERIFY(writeSilence(dir + QStringLiteral("/rip.bin"), 0));
        const Disc disc = openImage(dir + QStringLiteral("/rip.cue"), DRIVER_BINCUE);
        QVERIFY2(disc, sheet.constData());
        QCOMPARE(int(cdio_get_first_track_num(disc.get())), 2);
        QCOMPARE(int(cdio_get_num_tracks(disc.get())), 2);
    }

    // The INDEX 00 positions the CD library reports for an image.
    void pregapsOfAnImage() {
        const QString dir = folder(QStringLiteral("gaps"));
        QVERIFY(writeSilence(dir + QStringLiteral("/disc.bin"), 900));
        QVERIFY(writeFile(dir + QStringLiteral("/disc.cue"),
                          "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                          "  TRACK 02 AUDIO\n    INDEX 00 00:03:00\n    INDEX 01 00:05:00\n"));
        const Disc disc = openImage(dir + QStringLiteral("/disc.cue"), DRIVER_BINCUE);
        QVERIFY(disc);
        QCOMPARE(pregapSectors(disc.get()), (QList<int>{-1, 225}));
    }

    void fileNames_data() {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("performer");
        QTest::addColumn<QString>("expected");
        const int numberTitle = int(NamePattern::NumberTitle);
        const int artist = int(NamePattern::ArtistNumberTitle);
        QTest::newRow("title") << numberTitle << "Song"
                               << ""
                               << "07 - Song";
        QTest::newRow("slash") << numberTitle << "Either/Or"
                               << ""
                               << "07 - Either-Or";
        QTest::newRow("controls") << numberTitle << QStringLiteral("a\tb\nc\u0001d\u2028e") << ""
                                  << "07 - a b c d e";
        QTest::newRow("quotes") << numberTitle << "The \"Best\""
                                << ""
                                << "07 - The 'Best'";
        QTest::newRow("nul") << numberTitle << QString(QStringLiteral("a") + QChar(0) + u'b') << ""
                             << "07 - a b";
        QTest::newRow("no title") << numberTitle << ""
                                  << "Singer"
                                  << "";
        QTest::newRow("track number only") << int(NamePattern::TrackNumber) << "Song"
                                           << ""
                                           << "";
        QTest::newRow("artist") << artist << "Song"
                                << "AC/DC"
                                << "AC-DC - 07 - Song";
        QTest::newRow("album artist") << artist << "Song"
                                      << ""
                                      << "The Band - 07 - Song";
    }
    void fileNames() {
        QFETCH(int, pattern);
        QFETCH(QString, title);
        QFETCH(QString, performer);
        QFETCH(QString, expected);
        DiscText disc;
        disc.albumArtist = QStringLiteral("The Band");
        disc.firstTrack = 1;
        for (int i = 1; i <= 7; ++i) {
            disc.tracks.append({i == 7 ? title : QString(), i == 7 ? performer : QString()});
        }
        const QString stem = trackFileStem(NamePattern(pattern), disc, 7);
        QCOMPARE(stem, expected);
        if (!stem.isEmpty()) {
            QFile f(folder(QStringLiteral("names")) + u'/' + stem + QStringLiteral(".mp3"));
            QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
        }
    }

    // A long name is cut at a whole character and leaves room for an extension and a
    // collision number within the file system's 255 bytes.
    void longNamesFit() {
        const QString stem = safeFileName(QString(300, QChar(0x00E9)) + QStringLiteral("😀"));
        const QByteArray utf8 = stem.toUtf8();
        QVERIFY(utf8.size() <= 200 && utf8.size() >= 198);
        QCOMPARE(QString::fromUtf8(utf8), stem);
        QFile f(folder(QStringLiteral("long")) + u'/' + stem + QStringLiteral("_1000.mp3"));
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
        QCOMPARE(safeFileName(QStringLiteral("..")), QString());
    }
};

QTEST_GUILESS_MAIN(TestDisc)
#include "tst_disc.moc"
