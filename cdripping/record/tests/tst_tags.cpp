// Tags from CD-TEXT in the four file formats, read back with ffprobe from files made by the
// real tools (sox, lame, ffmpeg) and the suite's own APE writer; the audio stays as it was.
#include "DiscIds.h"
#include "TagBlocks.h"
#include "TagFiles.h"
#include "TestFiles.h"
#include "TestSupport.h"
#include "TrackTags.h"

#ifdef SONVERA_HAVE_APE
#include "ApeWriter.h"
#endif

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace sonvera;
using namespace sonvera::cd;
using test::readAll;
using test::writeFile;

namespace {

DiscText disc() {
    DiscText d;
    d.album = QStringLiteral("Ünïcode Album");
    d.albumArtist = QStringLiteral("The Band");
    d.tracks = {{QStringLiteral("One"), QString()},
                {QStringLiteral("Snow ☃ – Two"), QStringLiteral("Guest")},
                {QString(), QString()}};
    return d;
}

} // namespace

class TestTags : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // ffprobe's tags of `file` equal the track's; the audio decodes as `pcm`.
    void checkTags(const QString& file, const TrackTags& tags, const QString& track,
                   const QByteArray& pcm) {
        const test::Probe p = test::probe(file);
        QVERIFY2(p.ok, qPrintable(file));
        QCOMPARE(p.tags.value(QStringLiteral("title")), tags.title);
        QCOMPARE(p.tags.value(QStringLiteral("artist")), tags.artist);
        QCOMPARE(p.tags.value(QStringLiteral("album")), tags.album);
        QCOMPARE(p.tags.value(QStringLiteral("track")), track);
        if (!pcm.isEmpty()) {
            QCOMPARE(test::decodePcm16(file), pcm);
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Only what the disc says: the track's performer, else the album's; no text, no tags.
    void tagsFromDiscText() {
        const TrackTags two = trackTags(disc(), 2, 3);
        QCOMPARE(two.artist, QStringLiteral("Guest"));
        QCOMPARE(two.numberText(), QStringLiteral("2/3"));
        const TrackTags three = trackTags(disc(), 3, 3);
        QCOMPARE(three.title, QString());
        QCOMPARE(three.artist, QStringLiteral("The Band"));
        QCOMPARE(three.album, QStringLiteral("Ünïcode Album"));

        const TrackTags none = trackTags(DiscText(), 3, 12);
        QVERIFY(none.isEmpty());
        QVERIFY(wavInfoList(none).isEmpty());
        QVERIFY(apeV2Tag(none).isEmpty());
        QVERIFY(id3v2Tag(none).isEmpty());
        QVERIFY(libavMetadata(none).isEmpty());
    }

    // A LIST/INFO chunk after the audio, also after an odd-sized data chunk (8-bit mono,
    // odd number of samples), which needs its pad byte.
    void wav_data() {
        QTest::addColumn<QStringList>("format");
        QTest::newRow("16-bit stereo") << QStringList{"-r", "44100", "-c", "2", "-b", "16"};
        QTest::newRow("8-bit mono, odd") << QStringList{"-r", "8000", "-c", "1", "-b", "8"};
    }
    void wav() {
        QFETCH(QStringList, format);
        const QString file = path(QString::fromLatin1(QTest::currentDataTag()) + ".wav");
        QCOMPARE(test::run(QStringLiteral("sox"),
                           QStringList{"-n"} + format +
                               QStringList{file, "synth", "0.0999", "sine", "440"}),
                 0);
        const QByteArray before = test::decodePcm16(file);
        QVERIFY(!before.isEmpty());
        const TrackTags tags = trackTags(disc(), 2, 3);
        QString error;
        QVERIFY2(appendWavInfo(file, tags, &error), qPrintable(error));
        checkTags(file, tags, QStringLiteral("2"), before);
        const QByteArray bytes = readAll(file);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));

        // With no text the file is left as it was; a file of another kind is refused.
        QVERIFY(appendWavInfo(file, trackTags(DiscText(), 2, 3), &error));
        QCOMPARE(readAll(file), bytes);
        QVERIFY(writeFile(path("not.wav"), "ID3 nothing"));
        QVERIFY(!appendWavInfo(path("not.wav"), tags, &error));
        QCOMPARE(error, QStringLiteral("not.wav: not a WAV file"));
    }

    // ID3v2.4 before the first frame of an MP3 that lame made.
    void mp3() {
        QVERIFY(test::makeTone(path("tone.wav"), 1.0));
        QCOMPARE(test::run(QStringLiteral("lame"),
                           {"--quiet", "-b", "128", path("tone.wav"), path("plain.mp3")}),
                 0);
        const TrackTags tags = trackTags(disc(), 2, 3);
        QVERIFY(writeFile(path("tagged.mp3"), id3v2Tag(tags) + readAll(path("plain.mp3"))));
        checkTags(path("tagged.mp3"), tags, QStringLiteral("2/3"),
                  test::decodePcm16(path("plain.mp3")));
    }

    // The libavformat keys, given to ffmpeg's ASF writer as the WMA writer gives them.
    void wma() {
        const TrackTags tags = trackTags(disc(), 1, 3);
        QStringList args{"-hide_banner", "-loglevel",         "error", "-y",   "-f", "lavfi",
                         "-i",           "sine=duration=0.5", "-c:a",  "wmav2"};
        for (const auto& [key, value] : libavMetadata(tags)) {
            args << "-metadata" << QString::fromLatin1(key) + u'=' + value;
        }
        args << path("tagged.wma");
        QCOMPARE(test::run(QStringLiteral("ffmpeg"), args), 0);
        checkTags(path("tagged.wma"), tags, QStringLiteral("1"), QByteArray());
        QCOMPARE(test::probe(path("tagged.wma")).formatName, QStringLiteral("asf"));
    }

#ifdef SONVERA_HAVE_APE
    // An APEv2 tag after the suite's own APE file; tagging again replaces the tag.
    void ape() {
        QByteArray pcm;
        for (int i = 0; i < 44100; ++i) {
            const qint16 s = qint16((i * 37) % 20000 - 10000);
            pcm.append(reinterpret_cast<const char*>(&s), 2)
                .append(reinterpret_cast<const char*>(&s), 2);
        }
        ApeWriter writer;
        QVERIFY(writer.open(path("t.ape"), 2000, 44100, 2));
        QVERIFY(writer.write(pcm.constData(), pcm.size()));
        QVERIFY2(writer.close(), qPrintable(writer.error()));
        const qint64 plain = QFileInfo(path("t.ape")).size();
        QString error;
        QVERIFY2(appendApeTag(path("t.ape"), trackTags(disc(), 1, 3), &error), qPrintable(error));
        const TrackTags tags = trackTags(disc(), 2, 3);
        QVERIFY2(appendApeTag(path("t.ape"), tags, &error), qPrintable(error));
        QCOMPARE(QFileInfo(path("t.ape")).size(), plain + apeV2Tag(tags).size());
        checkTags(path("t.ape"), tags, QStringLiteral("2/3"), pcm);
        QVERIFY(writeFile(path("fake.ape"), "RIFF not an APE file"));
        QVERIFY(!appendApeTag(path("fake.ape"), tags, &error));
    }
#endif
};

QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
