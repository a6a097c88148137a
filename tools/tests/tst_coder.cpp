// coder run end to end with the exact command lines of the cutter and the converter, on media
// made here; every output is checked with ffprobe.
#include "CommandLine.h"
#include "ProgressReaders.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace sonvera;
using namespace sonvera::test;

namespace {

// The tags a FLAC input carries into the converter's lines; each one a hard case for the
// command line: quotes and a trailing backslash, other scripts, a leading dash, empty.
const QString kTitle = QStringLiteral("The \"Best\" Of\\");
const QString kArtist = QStringLiteral("Ünïcødé Bänd — 東京");
const QString kAlbum = QStringLiteral("-live at $(home)");
const QString kComment = QString();

// The tags of the MP3 input of the direct family, carried by -map_meta_data.
const QString kSongTitle = QStringLiteral("Song \"Title\"");
const QString kSongArtist = QStringLiteral("Song Artist");

struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a command text as the suite's runner does: split by the command prompt's rules.
Run runLine(const QString& commandLine) {
    QStringList words = splitCommandLine(commandLine);
    const QString program = words.takeFirst();
    Run r;
    r.exitCode = run(program, words, &r.output);
    return r;
}

QString coder() {
    return distDir() + QStringLiteral("/data/coder");
}
QString q(const QString& s) {
    return quoteArgument(s);
}

// Files in a folder, hidden ones included (a left-over temporary must show).
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

struct Expect {
    QString format;
    QString codec;
    int rate = 0;
    int channels = 0;
};

} // namespace

class CoderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_flac;    // tagged, 4 s, 44100 Hz stereo
    QString m_tmpWav;  // the converter's decoded copy of it, made by data/sox
    QString m_mp3;     // tagged, 4 s, 44100 Hz stereo, in a folder with a space
    QString m_video;   // 4 s of video with sound
    QString m_openWav; // the cutter's scratch sound, 4 s
    QString m_outDir;

    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    // Checks container, codec, rate, channels and length; hands back the probe for more.
    void checkOutput(const QString& file, const Expect& e, double seconds,
                     Probe* probed = nullptr) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
        const Probe p = probe(file);
        if (probed) {
            *probed = p;
        }
        QVERIFY2(p.ok, qPrintable(file));
        QCOMPARE(p.formatName, e.format);
        QCOMPARE(p.codec, e.codec);
        QCOMPARE(p.sampleRate, e.rate);
        QCOMPARE(p.channels, e.channels);
        QCOMPARE(p.videoStreams, 0);
        // The length of the decoded sound: container estimates (MPEG-PS) fall short.
        const double decoded = double(decodePcm16(file).size()) / (2.0 * e.rate * e.channels);
        QVERIFY2(qAbs(decoded - seconds) < 0.1,
                 qPrintable(QStringLiteral("duration %1, expected %2").arg(decoded).arg(seconds)));
    }

private slots:
    void initTestCase() {
        QVERIFY(QFile::exists(coder()));
        QDir().mkpath(path(QStringLiteral("in put")));
        QDir().mkpath(path(QStringLiteral("scratch/tmp")));
        QDir().mkpath(path(QStringLiteral("out put")));
        m_outDir = path(QStringLiteral("out put"));
        m_flac = path(QStringLiteral("in put/live.set.flac"));
        QVERIFY(makeTone(m_flac, 4, 44100, 2,
                         {QStringLiteral("-metadata"), QStringLiteral("title=FLAC own title")}));
        m_tmpWav = path(QStringLiteral("scratch/tmp/tmp.wav"));
        QString out;
        QCOMPARE(run(distDir() + QStringLiteral("/data/sox"), {m_flac, m_tmpWav}, &out), 0);
        m_mp3 = path(QStringLiteral("in put/song.mp3"));
        QVERIFY(makeTone(m_mp3, 4, 44100, 2,
                         {QStringLiteral("-metadata"), QStringLiteral("title=") + kSongTitle,
                          QStringLiteral("-metadata"), QStringLiteral("artist=") + kSongArtist,
                          QStringLiteral("-metadata"), QStringLiteral("album=Song Album"),
                          QStringLiteral("-metadata"), QStringLiteral("comment=Song Comment")}));
        m_video = path(QStringLiteral("in put/clip.avi"));
        QVERIFY(makeVideo(m_video, 4));
        m_openWav = path(QStringLiteral("scratch/tmp/open.wav"));
        QVERIFY(makeTone(m_openWav, 4, 44100, 2,
                         {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}));
    }

    // Every row of the converter's two tables, with the cut window on and off.
    void converterLines_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("cut");

        const char* names[] = {"MP3", "WMA", "OGG", "WAV", "FLAC", "AC3", "AAC", "AMR", "MPG"};
        for (const char* family : {"decoded", "direct"}) {
            for (int index = 0; index < 9; ++index) {
                for (bool cut : {false, true}) {
                    QTest::addRow("%s %s cut %s", family, names[index], cut ? "on" : "off")
                        << QString::fromLatin1(family) << index << cut;
                }
            }
        }
    }

    void converterLines() {
        QFETCH(QString, family);
        QFETCH(int, index);
        QFETCH(bool, cut);
        const bool decoded = family == QStringLiteral("decoded");
        static const QStringList exts{".mp3", ".wma", ".ogg", ".wav", ".flac",
                                      ".ac3", ".aac", ".amr", ".mpg"};
        // Different settings with the cut on and off, to see that each reaches the output.
        const QString br = cut ? QStringLiteral("64") : QStringLiteral("128");
        const int rate = cut ? 32000 : 44100;
        const int ch = cut ? 1 : 2;

        const QString in = decoded ? m_flac : m_mp3;
        const QString out = m_outDir + QStringLiteral("/") +
                            (decoded ? QStringLiteral("live") : QStringLiteral("song")) +
                            exts.at(index);
        QDir(m_outDir).removeRecursively();
        QDir().mkpath(m_outDir);

        const QString app = distDir();
        const QString cutText = cut ? QStringLiteral(" -ss 1 -t 2") : QString();
        const QString tags = QStringLiteral(" -title %1 -author %2 -album %3 -comment %4")
                                 .arg(q(kTitle), q(kArtist), q(kAlbum), q(kComment));
        const QString meta = QStringLiteral(" -map_meta_data %1:%2").arg(q(in), q(out));
        const QString head = app + QStringLiteral("/data/coder -i ") + (decoded ? m_tmpWav : q(in));
        const QString abc = QStringLiteral(" -ab %1k -ar %2 -ac %3").arg(br).arg(rate).arg(ch);
        const QString o = QStringLiteral(" ") + q(out);

        QString line;
        if (decoded) {
            const QStringList rows{
                head + cutText + " -y -vn" + abc + tags + o,
                head + cutText + " -y -vn -acodec wmav1" + abc + tags + o,
                head + cutText + " -y -vn" + abc + tags + o,
                head + cutText + " -y -vn -acodec pcm_s16le" + o,
                head + cutText + " -y -vn" + tags + o,
                head + cutText + " -y -vn" + abc + tags + o,
                head + cutText + " -y -vn" + abc + tags + o,
                head + cutText + " -y -vn -ar 8000 -ab 7.4k -ac 1" + o,
                head + cutText + " -y -vn" + abc + o,
            };
            line = rows.at(index);
        } else {
            const QStringList rows{
                head + cutText + " -y -vn" + abc + meta + o,
                cut ? head + cutText + " -y -vn -acodec wmav1 " + abc + meta + o
                    : head + " -y -vn -acodec wmav1" + abc + meta + o,
                head + cutText + " -y -vn" + abc + meta + o,
                head + cutText + " -y -vn -acodec pcm_s16le" + o,
                cut ? head + cutText + " -y -vn" + o : head + " -y -vn " + meta + o,
                head + cutText + " -y -vn" + abc + o,
                head + cutText + " -y -vn" + abc + o,
                head + cutText + " -y -vn -ar 8000 -ab 7.4k -ac 1" + o,
                head + cutText + " -y -vn" + abc + o,
            };
            line = rows.at(index);
        }

        const Run r = runLine(line);
        QVERIFY2(r.exitCode == 0, qPrintable(line + QStringLiteral("\n") + r.output));

        const QList<Expect> expects{
            {"mp3", "mp3", rate, ch},       {"asf", "wmav1", rate, ch}, {"ogg", "vorbis", rate, ch},
            {"wav", "pcm_s16le", 44100, 2}, {"flac", "flac", 44100, 2}, {"ac3", "ac3", rate, ch},
            {"aac", "aac", rate, ch},       {"amr", "amr_nb", 8000, 1}, {"mpeg", "mp2", rate, ch},
        };
        Probe p;
        checkOutput(out, expects.at(index), cut ? 2.0 : 4.0, &p);
        if (QTest::currentTestFailed()) {
            return;
        }

        // Tags: the decoded family names them (raw AC-3 has no place for them); the direct
        // family carries the input's own where the line has -map_meta_data.
        const bool namesTags = decoded && QList<int>{0, 1, 2, 4, 6}.contains(index);
        const bool carries =
            !decoded && (QList<int>{0, 1, 2}.contains(index) || (index == 4 && !cut));
        if (namesTags) {
            QCOMPARE(p.tags.value(QStringLiteral("title")), kTitle);
            QCOMPARE(p.tags.value(QStringLiteral("artist")), kArtist);
            QCOMPARE(p.tags.value(QStringLiteral("album")), kAlbum);
            QVERIFY(!p.tags.contains(QStringLiteral("comment"))); // the empty comment
        } else if (carries) {
            QCOMPARE(p.tags.value(QStringLiteral("title")), kSongTitle);
            QCOMPARE(p.tags.value(QStringLiteral("artist")), kSongArtist);
            QCOMPARE(p.tags.value(QStringLiteral("album")), QStringLiteral("Song Album"));
            QCOMPARE(p.tags.value(QStringLiteral("comment")), QStringLiteral("Song Comment"));
        } else {
            // Nothing asked for, nothing written (the FLAC's own title stays behind too).
            QVERIFY2(!p.tags.contains(QStringLiteral("title")),
                     qPrintable(p.tags.value(QStringLiteral("title"))));
        }
        if (index == 7) {
            // Every frame of the AMR file is in the 7.4 kbit/s mode.
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY(bytes.startsWith("#!AMR\n"));
            QCOMPARE((static_cast<unsigned char>(bytes.at(6)) >> 3) & 0xF, 4);
            QCOMPARE((bytes.size() - 6) % 20, 0);
        }
        QCOMPARE(filesIn(m_outDir), QStringList{QFileInfo(out).fileName()}); // no temporary left
        QFile::remove(out);
    }

    // Tags stored on the sound stream (as Ogg files keep them) are carried as well.
    void carriesStreamTags() {
        const QString in = path(QStringLiteral("in put/stream tags.ogg"));
        QVERIFY(makeTone(in, 2, 44100, 2,
                         {QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=Ogg Title")}));
        const QString out = m_outDir + QStringLiteral("/stream tags.mp3");
        const Run r = runLine(coder() + QStringLiteral(" -i ") + q(in) +
                              QStringLiteral(" -y -vn -ab 128k -ar 44100 -ac 2 -map_meta_data ") +
                              q(in) + u':' + q(out) + u' ' + q(out));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QCOMPARE(probe(out).tags.value(QStringLiteral("title")), QStringLiteral("Ogg Title"));
        QFile::remove(out);
    }

    // The cutter's decode of a file into its scratch WAV: 16-bit PCM, one or two channels.
    void cutterOpen_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("make"); // ffmpeg options for makeTone, or "video"
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("mp3") << "live.mp3" << QStringList{} << 44100 << 2;
        QTest::newRow("video with sound") << "clip.avi" << QStringList{"video"} << 44100 << 1;
        QTest::newRow("mono ogg") << "mono.ogg" << QStringList{"mono22050"} << 22050 << 1;
        QTest::newRow("six channels, made two") << "six.wav" << QStringList{"six"} << 48000 << 2;
    }

    void cutterOpen() {
        QFETCH(QString, input);
        QFETCH(QStringList, make);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QString in = path(QStringLiteral("in put/") + input);
        if (make.value(0) == QStringLiteral("video")) {
            QVERIFY(makeVideo(in, 3));
        } else if (make.value(0) == QStringLiteral("mono22050")) {
            QVERIFY(makeTone(in, 3, 22050, 1));
        } else if (make.value(0) == QStringLiteral("six")) {
            QVERIFY(makeTone(in, 3, 48000, 6));
        } else {
            QVERIFY(makeTone(in, 3, 44100, 2));
        }
        const QString scratch = path(QStringLiteral("scratch/tmp/decoded.wav"));
        const QString line = distDir() + QStringLiteral("/data/coder -i ") + q(in) +
                             QStringLiteral(" -y -vn ") + scratch;
        const Run r = runLine(line);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        checkOutput(scratch, {"wav", "pcm_s16le", rate, channels}, 3.0);

        // A plain RIFF WAVE: "fmt " first, PCM, then "data" with the whole sound.
        QFile f(scratch);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray h = f.read(44);
        QCOMPARE(h.mid(0, 4), QByteArray("RIFF"));
        QCOMPARE(h.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(int(h.at(20)), 1);
        QCOMPARE(h.mid(36, 4), QByteArray("data"));
        QFile::remove(scratch);
    }

    // The cutter's save of a section of its scratch WAV: the four formats, by extension in
    // any letter case.
    void cutterSave_data() {
        QTest::addColumn<QString>("tail"); // the line after the common head, before the path
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("mp3 stereo") << " -y -ab 192k -ar 44100 -ac 2"
                                    << "a.mp3"
                                    << "mp3"
                                    << "mp3" << 44100 << 2;
        QTest::newRow("mp3 mono") << " -y -ab 64k -ar 22050 -ac 1"
                                  << "b.mp3"
                                  << "mp3"
                                  << "mp3" << 22050 << 1;
        QTest::newRow("wma") << " -y"
                             << "a.wma"
                             << "asf"
                             << "wmav2" << 44100 << 2;
        QTest::newRow("WAV upper case") << " -y"
                                        << "a.WAV"
                                        << "wav"
                                        << "pcm_s16le" << 44100 << 2;
        QTest::newRow("amr") << " -y -ar 8000 -ab 7.4k -ac 1"
                             << "a.amr"
                             << "amr"
                             << "amr_nb" << 8000 << 1;
    }

    void cutterSave() {
        QFETCH(QString, tail);
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(QString, codec);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QString out = path(QStringLiteral("cuts/") + name);
        QDir().mkpath(path(QStringLiteral("cuts")));
        const QString line = distDir() + QStringLiteral("/data/coder -i ") + m_openWav +
                             QStringLiteral(" -ss 1 -t 2") + tail + u' ' + q(out);
        const Run r = runLine(line);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        checkOutput(out, {format, codec, rate, channels}, 2.0);
    }

    // An MPG output keeps the input's pictures unless -vn says otherwise.
    void mpgVideo_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("videoStreams");
        QTest::newRow("with -vn") << " -y -vn -ab 128k -ar 44100 -ac 2" << 0;
        QTest::newRow("without -vn") << " -y -ab 128k -ar 44100 -ac 2" << 1;
    }

    void mpgVideo() {
        QFETCH(QString, options);
        QFETCH(int, videoStreams);
        const QString out = path(QStringLiteral("clip.mpg"));
        const Run r =
            runLine(coder() + QStringLiteral(" -i ") + q(m_video) + options + u' ' + q(out));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        const Probe p = probe(out);
        QCOMPARE(p.codec, QStringLiteral("mp2"));
        QCOMPARE(p.videoStreams, videoStreams);
    }

    // What the progress readers rely on: one "Duration: " announcement of the input's length,
    // then progress lines whose "time=" is plain seconds, running up to the window's end.
    // Both ways of encoding say it: ffmpeg writing the file, and coder's own AMR encoder.
    void announcements_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("name");
        QTest::newRow("mp3") << " -ss 1 -t 2 -y -vn -ab 128k -ar 44100 -ac 2 "
                             << "announce.mp3";
        QTest::newRow("amr") << " -ss 1 -t 2 -y -vn -ar 8000 -ab 7.4k -ac 1 "
                             << "announce.amr";
    }

    void announcements() {
        QFETCH(QString, options);
        QFETCH(QString, name);
        const QString out = m_outDir + u'/' + name;
        const Run r = runLine(coder() + QStringLiteral(" -i ") + q(m_mp3) + options + q(out));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.output.count(QStringLiteral("Duration: ")), 1);
        QVERIFY2(r.output.indexOf(QStringLiteral("Duration: ")) <
                     r.output.indexOf(QStringLiteral("time=")),
                 qPrintable(r.output));
        static const QRegularExpression duration(
            QStringLiteral("(?m)^Duration: 00:00:04\\.0\\d, start: "));
        QVERIFY2(duration.match(r.output).hasMatch(), qPrintable(r.output));
        static const QRegularExpression time(QStringLiteral("time=(\\d+\\.\\d\\d) "));
        double last = -1;
        for (auto it = time.globalMatch(r.output); it.hasNext();) {
            const double t = it.next().captured(1).toDouble();
            QVERIFY(t >= last);
            last = t;
        }
        QVERIFY2(qAbs(last - 2.0) < 0.1, qPrintable(r.output));
        QVERIFY(!r.output.contains(QRegularExpression(QStringLiteral("time=\\S*:"))));

        // The programs' readers understand both announcements: the open reader takes the
        // input's 4 s as its total, and the last progress line (2 s into the window) is half
        // of it; the save reader, measured against the 2 s section, reads it as the end.
        const QStringList lines = r.output.split(u'\n', Qt::SkipEmptyParts);
        const QString lastProgress = lines.filter(QStringLiteral("time=")).last();
        int total = 0;
        const EncoderProgressReader openReader({5415, false});
        QVERIFY(!openReader.read(lines.filter(QStringLiteral("Duration: ")).first(), total));
        QCOMPARE(total, 4);
        const auto update = openReader.read(lastProgress, total);
        QVERIFY(update);
        QCOMPARE(update->label, QStringLiteral("50%"));
        int unused = 0;
        const auto saved = EncoderProgressReader({4215, true}).read(lastProgress, unused, 2);
        QVERIFY(saved);
        QCOMPARE(saved->label, QStringLiteral("100%"));
        QFile::remove(out);
    }

    // Failures: non-zero exit, a reason on the output, and no output file or temporary left.
    void failures_data() {
        QTest::addColumn<QString>("arguments"); // %IN% and %OUT% stand for quoted paths
        QTest::addColumn<QString>("input");     // "bad": a file of garbage, "silent": no sound
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage input") << "-i %IN% -y -vn %OUT%.mp3"
                                       << "bad"
                                       << "bad.mp3: Invalid";
        QTest::newRow("missing input") << "-i %IN% -y -vn %OUT%.mp3"
                                       << "missing"
                                       << "No such file";
        QTest::newRow("input without sound") << "-i %IN% -y -vn %OUT%.mp3"
                                             << "silent"
                                             << "holds no sound";
        QTest::newRow("window beyond the end") << "-i %IN% -ss 60 -t 5 -y -vn %OUT%.mp3"
                                               << "good"
                                               << "nothing was encoded";
        QTest::newRow("window beyond the end, amr")
            << "-i %IN% -ss 60 -t 5 -y -vn -ar 8000 -ab 7.4k -ac 1 %OUT%.amr"
            << "good"
            << "nothing was encoded";
        QTest::newRow("rate the encoder refuses")
            << "-i %IN% -y -vn -ab 96k -ar 22050 -ac 1 %OUT%.ac3"
            << "good"
            << "Error";
        QTest::newRow("amr at another rate") << "-i %IN% -y -vn -ar 16000 %OUT%.amr"
                                             << "good"
                                             << "8000 Hz";
        QTest::newRow("unknown option") << "-i %IN% -y -newoption 1 %OUT%.mp3"
                                        << "good"
                                        << "unknown option -newoption";
        QTest::newRow("no output") << "-i %IN% -y"
                                   << "good"
                                   << "no output file";
        QTest::newRow("output folder missing") << "-i %IN% -y %OUT%/../nofolder/x.mp3"
                                               << "good"
                                               << "cannot write";
    }

    void failures() {
        QFETCH(QString, arguments);
        QFETCH(QString, input);
        QFETCH(QString, reason);
        const QString folder = path(QStringLiteral("failures"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QString in = m_mp3;
        if (input == QStringLiteral("bad")) {
            in = folder + QStringLiteral("/bad.mp3");
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (input == QStringLiteral("silent")) {
            in = folder + QStringLiteral("/silent.avi");
            QVERIFY(makeVideo(in, 1, {QStringLiteral("-an")}));
        } else if (input == QStringLiteral("missing")) {
            in = folder + QStringLiteral("/missing.mp3");
        }
        const QString out = folder + QStringLiteral("/out");
        QString args = arguments;
        args.replace(QStringLiteral("%IN%"), q(in));
        args.replace(QStringLiteral("%OUT%.mp3"), q(out + QStringLiteral(".mp3")));
        args.replace(QStringLiteral("%OUT%.amr"), q(out + QStringLiteral(".amr")));
        args.replace(QStringLiteral("%OUT%.ac3"), q(out + QStringLiteral(".ac3")));
        args.replace(QStringLiteral("%OUT%"), q(out));
        const QStringList before = filesIn(folder);
        const Run r = runLine(coder() + u' ' + args);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.output.contains(reason), qPrintable(r.output));
        QCOMPARE(filesIn(folder), before);
    }

    // An existing output is refused without -y, and with -y replaced only by a good result.
    void existingOutput() {
        const QString folder = path(QStringLiteral("existing"));
        QDir().mkpath(folder);
        const QString out = folder + QStringLiteral("/keep.mp3");
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old contents");
        f.close();

        Run r =
            runLine(coder() + QStringLiteral(" -i ") + q(m_mp3) + QStringLiteral(" -vn ") + q(out));
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.output.contains(QStringLiteral("exists already")), qPrintable(r.output));
        QCOMPARE(QFileInfo(out).size(), 12);

        r = runLine(coder() + QStringLiteral(" -i ") + q(folder + QStringLiteral("/none.mp3")) +
                    QStringLiteral(" -y -vn ") + q(out));
        QVERIFY(r.exitCode != 0);
        QCOMPARE(QFileInfo(out).size(), 12);

        r = runLine(coder() + QStringLiteral(" -i ") + q(m_mp3) + QStringLiteral(" -y -vn ") +
                    q(out));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(probe(out).codec, QStringLiteral("mp3"));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("keep.mp3")});
        // Writing a file onto its own input works too: the input is read whole first.
        r = runLine(coder() + QStringLiteral(" -i ") + q(out) + QStringLiteral(" -y -vn -ss 1 ") +
                    q(out));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(qAbs(probe(out).duration - 3.0) < 0.15);
    }

    // Stopped by a signal in the middle of a run: no output and no temporary remain.
    void stoppedBySignal() {
        const QString folder = path(QStringLiteral("signal"));
        QDir().mkpath(folder);
        const QString in = path(QStringLiteral("in put/long.wav"));
        QVERIFY(makeTone(in, 600, 8000, 1));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(coder(), {QStringLiteral("-i"), in, QStringLiteral("-y"), QStringLiteral("-vn"),
                          QStringLiteral("-ab"), QStringLiteral("128k"), QStringLiteral("-ar"),
                          QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
                          folder + QStringLiteral("/long.ogg")});
        QVERIFY(p.waitForStarted());
        QByteArray seen;
        QVERIFY(waitUntil([&] {
            seen += p.readAll();
            return seen.contains("time=") || p.state() == QProcess::NotRunning;
        }));
        QVERIFY2(p.state() == QProcess::Running, "the encode ended before it could be stopped");
        QVERIFY(!filesIn(folder).isEmpty()); // the temporary is being written
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished());
        QVERIFY(p.exitCode() != 0 || p.exitStatus() != QProcess::NormalExit);
        QCOMPARE(filesIn(folder), QStringList{});
    }
};

QTEST_GUILESS_MAIN(CoderTest)
#include "tst_coder.moc"
