// coder run end to end with the exact command lines of the cutter and the converter (the
// converter's built by its own command table), on media made here; every output is checked
// with ffprobe.
#include "CommandLine.h"
#include "CommandTable.h"
#include "ProgressReaders.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The tool's own last line, which the programs show as the reason of a failure.
QString lastLine(const QString& output) {
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// Whether a process is over (gone, or a zombie no one has collected yet).
bool processOver(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The children of a running process.
QList<qint64> childrenOf(qint64 pid) {
    QList<qint64> children;
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& word : f.readAll().simplified().split(' ')) {
                if (!word.isEmpty()) {
                    children << word.toLongLong();
                }
            }
        }
    }
    return children;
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
    std::unique_ptr<TestInstall> m_install; // where the converter's lines find coder and tmp.wav
    QString m_flac;                         // tagged, 4 s, 44100 Hz stereo
    QString m_tmpWav;                       // the converter's decoded copy of it, made by data/sox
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
        m_install = std::make_unique<TestInstall>();
        m_tmpWav = morphix::scratchWav();
        QVERIFY(QDir().mkpath(QFileInfo(m_tmpWav).path()));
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

    // Every row of the converter's two tables, with the cut window on and off, as the
    // converter builds them.
    void converterLines_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("cut");

        for (const char* family : {"decoded", "direct"}) {
            for (int index = 0; index < morphix::formatCount; ++index) {
                for (bool cut : {false, true}) {
                    QTest::addRow("%s %s cut %s", family, qPrintable(morphix::formatName(index)),
                                  cut ? "on" : "off")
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
        // Different settings with the cut on and off, to see that each reaches the output.
        const QString br = cut ? QStringLiteral("64") : QStringLiteral("128");
        const int rate = cut ? 32000 : 44100;
        const int ch = cut ? 1 : 2;

        const QString in = decoded ? m_flac : m_mp3;
        const QString out = m_outDir + QStringLiteral("/") +
                            (decoded ? QStringLiteral("live") : QStringLiteral("song")) +
                            morphix::formatExtension(index);
        QDir(m_outDir).removeRecursively();
        QDir().mkpath(m_outDir);

        const morphix::OutputSettings settings{index, br, QString::number(rate), ch - 1, m_outDir};
        const morphix::CutWindow window{cut ? 1 : 0, 1, 2};
        const morphix::Tags tags{kArtist, kTitle, kAlbum, kComment};
        const QString line = morphix::encoderCommand(decoded ? morphix::InputFamily::Flac
                                                             : morphix::InputFamily::Direct,
                                                     in, out, settings, window, tags);
        QVERIFY(!line.isEmpty());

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

    // An ffprobe whose answer never ends is stopped at the answer's bound: the run fails
    // with a reason that says so, instead of filling the memory.
    void endlessProbeAnswerIsBounded() {
        const QString fakes = path(QStringLiteral("endless probe"));
        QVERIFY(QDir().mkpath(fakes));
        QFile script(fakes + QStringLiteral("/ffprobe"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec yes '{\"format\": {}}'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray searchPath = qgetenv("PATH");
        qputenv("PATH", fakes.toLocal8Bit() + ':' + searchPath);
        const QString out = path(QStringLiteral("endless.mpg"));
        const Run r = runLine(coder() + QStringLiteral(" -i ") + q(m_video) +
                              QStringLiteral(" -y -ab 128k -ar 44100 -ac 2 ") + q(out));
        qputenv("PATH", searchPath);
        QVERIFY2(r.exitCode != 0, qPrintable(r.output));
        QVERIFY2(lastLine(r.output).contains(QStringLiteral("larger than 16 MB")),
                 qPrintable(r.output));
        QVERIFY(!QFile::exists(out));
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

    // Failures: non-zero exit, the tool's own reason as the last line, and no output file or
    // temporary left. Inputs that are not files are refused at once (a named pipe would block).
    void failures_data() {
        QTest::addColumn<QString>("arguments"); // %IN% and %OUT% stand for quoted paths
        QTest::addColumn<QString>("input");     // "bad": a file of garbage, "silent": no sound
        QTest::addColumn<QString>("reason");    // in the last line
        QTest::newRow("garbage input") << "-i %IN% -y -vn %OUT%.mp3"
                                       << "bad"
                                       << "cannot read " /* then ffmpeg's reason */;
        QTest::newRow("missing input") << "-i %IN% -y -vn %OUT%.mp3"
                                       << "missing"
                                       << "missing.mp3: No such file or directory";
        QTest::newRow("input without sound") << "-i %IN% -y -vn %OUT%.mp3"
                                             << "silent"
                                             << "silent.avi holds no sound";
        QTest::newRow("named pipe") << "-i %IN% -y -vn %OUT%.mp3"
                                    << "fifo"
                                    << "pipe.mp3 is a named pipe, not a file";
        QTest::newRow("folder") << "-i %IN% -y -vn %OUT%.mp3"
                                << "folder"
                                << "folder.mp3 is a folder, not a file";
        QTest::newRow("device") << "-i /dev/zero -y -vn %OUT%.mp3"
                                << "good"
                                << "/dev/zero is a device, not a file";
        QTest::newRow("output is a named pipe") << "-i %IN% -y -vn %OUT%.mp3"
                                                << "fifo output"
                                                << "out.mp3 is a named pipe, not a file to write";
        QTest::newRow("rate the MP3 encoder refuses")
            << "-i %IN% -y -vn -ab 128k -ar 12050 -ac 2 %OUT%.mp3"
            << "good"
            << "coder: the sample rate 12050 Hz is not supported by the MP3 encoder";
        QTest::newRow("rate the AC3 encoder refuses")
            << "-i %IN% -y -vn -ab 96k -ar 22050 -ac 1 %OUT%.ac3"
            << "good"
            << "coder: the sample rate 22050 Hz is not supported by the AC3 encoder";
        QTest::newRow("settings the OGG encoder refuses")
            << "-i %IN% -y -vn -ab 128k -ar 8000 -ac 2 %OUT%.ogg"
            << "good"
            << "coder: the OGG Vorbis encoder does not accept 128 kbit/s, 8000 Hz, 2 channels";
        QTest::newRow("amr at another rate") << "-i %IN% -y -vn -ar 16000 %OUT%.amr"
                                             << "good"
                                             << "8000 Hz";
        QTest::newRow("unknown option") << "-i %IN% -y -newoption 1 %OUT%.mp3"
                                        << "good"
                                        << "unknown option -newoption";
        QTest::newRow("no output") << "-i %IN% -y"
                                   << "good"
                                   << "no output file";
        QTest::newRow("value missing at the end") << "-i %IN% -ss"
                                                  << "good"
                                                  << "coder: -ss needs a value";
        QTest::newRow("option in the input's place") << "-i -y %OUT%.mp3"
                                                     << "good"
                                                     << "-i needs an input file, not the option -y";
        QTest::newRow("negative start") << "-i %IN% -ss -5 -t 3 -y -vn %OUT%.ogg"
                                        << "good"
                                        << "-ss needs a time of 0 seconds or more";
        QTest::newRow("output folder missing") << "-i %IN% -y %OUT%/../nofolder/x.mp3"
                                               << "good"
                                               << "nofolder/x.mp3: No such file or directory";
        QTest::newRow("output name too long") << "-i %IN% -y %OUT%.long"
                                              << "good"
                                              << "File name too long";
        // A window beyond the end: no sound is a failure whatever the format.
        for (const char* ext : {"mp3", "ogg", "flac", "aac", "wma", "wav", "ac3", "mpg", "amr"}) {
            QTest::addRow("window beyond the end, %s", ext)
                << QStringLiteral("-i %IN% -ss 100 -t 3 -y -vn %OUT%.") + QLatin1String(ext)
                << "good"
                << "song.mp3 holds no sound from 100 s to 103 s";
        }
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
        } else if (input == QStringLiteral("fifo")) {
            in = folder + QStringLiteral("/pipe.mp3");
            QCOMPARE(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
        } else if (input == QStringLiteral("folder")) {
            in = folder + QStringLiteral("/folder.mp3");
            QVERIFY(QDir().mkpath(in));
        }
        const QString out = folder + QStringLiteral("/out");
        static const QRegularExpression outName(QStringLiteral("%OUT%(\\.\\w+)?"));
        QString args = arguments;
        args.replace(QStringLiteral("%IN%"), q(in));
        const QRegularExpressionMatch m = outName.match(args);
        QString outPath = out + m.captured(1);
        if (m.captured(1) == QStringLiteral(".long")) {
            outPath = folder + u'/' + QString(252, u'x') + QStringLiteral(".mp3");
        }
        args.replace(m.capturedStart(0), m.capturedLength(0), q(outPath));
        if (input == QStringLiteral("fifo output")) {
            QCOMPARE(::mkfifo(QFile::encodeName(outPath).constData(), 0600), 0);
        }
        const QStringList before = filesIn(folder);
        const Run r = runLine(coder() + u' ' + args);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(lastLine(r.output).startsWith(QStringLiteral("coder: ")), qPrintable(r.output));
        QVERIFY2(lastLine(r.output).contains(reason), qPrintable(r.output));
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
    }

    // The output is the input, by whatever path: refused before any work, input untouched.
    void outputIsInput_data() {
        QTest::addColumn<QString>("output"); // relative to the folder that holds in.mp3
        QTest::addColumn<QString>("make");   // "link", "hard link" or nothing
        QTest::newRow("same name") << "in.mp3"
                                   << "";
        QTest::newRow("through ./") << "./in.mp3"
                                    << "";
        QTest::newRow("through ..") << "sub/../in.mp3"
                                    << "";
        QTest::newRow("symbolic link") << "link.mp3"
                                       << "link";
        QTest::newRow("hard link") << "hard.mp3"
                                   << "hard link";
    }

    void outputIsInput() {
        QFETCH(QString, output);
        QFETCH(QString, make);
        const QString folder = path(QStringLiteral("own"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        const QString in = folder + QStringLiteral("/in.mp3");
        QVERIFY(QFile::copy(m_mp3, in));
        const QString out = folder + u'/' + output;
        if (make == QStringLiteral("link")) {
            QVERIFY(QFile::link(in, out));
        } else if (make == QStringLiteral("hard link")) {
            QCOMPARE(::link(QFile::encodeName(in).constData(), QFile::encodeName(out).constData()),
                     0);
        }
        const Run r =
            runLine(coder() + QStringLiteral(" -i ") + q(in) +
                    QStringLiteral(" -ss 1 -t 2 -y -vn -ab 128k -ar 44100 -ac 2 ") + q(out));
        QVERIFY(r.exitCode != 0);
        const QString last = lastLine(r.output);
        QVERIFY2(last.startsWith(QStringLiteral("coder: the output ")) && last.contains(out) &&
                     last.contains(in),
                 qPrintable(r.output));
        QFile a(in), b(m_mp3);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
    }

    // Ten minutes of sound, made once.
    QString longInput() {
        const QString in = path(QStringLiteral("in put/long.wav"));
        return QFile::exists(in) || makeTone(in, 600, 8000, 1) ? in : QString();
    }

    // Started on a long input; returns once the encode is under way.
    void startLongEncode(QProcess& p, const QString& out) {
        const QString in = longInput();
        QVERIFY(!in.isEmpty());
        p.start(coder(),
                {QStringLiteral("-i"), in, QStringLiteral("-y"), QStringLiteral("-vn"),
                 QStringLiteral("-ab"), QStringLiteral("128k"), QStringLiteral("-ar"),
                 QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), out});
        QVERIFY(p.waitForStarted());
        QByteArray seen;
        QVERIFY(waitUntil([&] {
            seen += p.readAllStandardOutput();
            return seen.contains("time=") || p.state() == QProcess::NotRunning;
        }));
        QVERIFY2(p.state() == QProcess::Running, "the encode ended before it could be stopped");
    }

    // Stopped in the middle of a run, by a signal or because its caller went away: no output
    // and no temporary remain, not even after SIGKILL, and the encoder child ends too.
    void stopped_data() {
        QTest::addColumn<int>("signal"); // 0: the caller closes its end of the output
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }

    void stopped() {
        QFETCH(int, signal);
        QVERIFY(signal > 0);
        const QString folder = path(QStringLiteral("signal"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QProcess p;
        startLongEncode(p, folder + QStringLiteral("/long.ogg"));
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(filesIn(folder), QStringList{}); // the file has no name while it is written
        const QList<qint64> children = childrenOf(p.processId());
        QCOMPARE(children.size(), 1);
        ::kill(static_cast<pid_t>(p.processId()), signal);
        QVERIFY(p.waitForFinished());
        QVERIFY(p.exitCode() != 0 || p.exitStatus() != QProcess::NormalExit);
        QVERIFY(waitUntil([&] { return processOver(children.first()); }, 10000));
        QCOMPARE(filesIn(folder), QStringList{});
    }

    // The caller stops reading mid-run (here: the reader of a pipe takes a few bytes and ends):
    // the tool notices, cleans up and ends with a failure of its own, not by SIGPIPE.
    void callerGone() {
        const QString folder = path(QStringLiteral("caller gone"));
        QDir().mkpath(folder);
        const QString in = longInput();
        QVERIFY(!in.isEmpty());
        const QString status = path(QStringLiteral("caller gone status"));
        QString output;
        QCOMPARE(run(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral(
                          "{ \"$0\" -i \"$1\" -y -vn -ab 128k -ar 44100 -ac 2 \"$2\" 2>/dev/null; "
                          "echo $? > \"$3\"; } | head -c 300 > /dev/null"),
                      coder(), in, folder + QStringLiteral("/long.ogg"), status},
                     &output),
                 0);
        QFile f(status);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), QByteArray("1"));
        QCOMPARE(filesIn(folder), QStringList{});
    }

    // The hidden temporaries that a killed run left (where a file system has no unnamed files)
    // are removed by the next run in that folder, but only when their process is gone.
    void removesStaleTemporaries() {
        const QString folder = path(QStringLiteral("stale"));
        QDir().mkpath(folder);
        QProcess running;
        startLongEncode(running, path(QStringLiteral("signal/other.ogg")));
        if (QTest::currentTestFailed()) {
            return;
        }
        const pid_t gone = ::fork(); // a process that is over and collected
        if (gone == 0) {
            ::_exit(0);
        }
        QVERIFY(gone > 0);
        ::waitpid(gone, nullptr, 0);
        const QString stale = QStringLiteral(".a.coder-%1-Ab12Cd.mp3").arg(gone);
        const QString alive = QStringLiteral(".a.coder-%1-Ab12Cd.mp3").arg(running.processId());
        const QString foreign = QStringLiteral(".a.flv-%1-Ab12Cd.mp3").arg(gone); // another tool's
        for (const QString& name : {stale, alive, foreign}) {
            QFile f(folder + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const Run r = runLine(coder() + QStringLiteral(" -i ") + q(m_mp3) +
                              QStringLiteral(" -y -vn ") + q(folder + QStringLiteral("/a.mp3")));
        running.kill();
        running.waitForFinished();
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QStringList expected{QStringLiteral("a.mp3"), alive, foreign};
        expected.sort();
        QCOMPARE(filesIn(folder), expected);
    }

    // Names up to the 255-byte limit work, new or replacing a file; the hidden name a
    // replacement passes through stays within the limit too.
    void longNames_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("existing");
        for (int bytes : {242, 250, 255}) {
            for (bool existing : {false, true}) {
                QTest::addRow("%d bytes, %s", bytes, existing ? "replacing" : "new")
                    << bytes << existing;
            }
        }
    }

    void longNames() {
        QFETCH(int, bytes);
        QFETCH(bool, existing);
        const QString folder = path(QStringLiteral("long names"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString name = QString(bytes - 4, u'n') + QStringLiteral(".mp3");
        const QString out = folder + u'/' + name;
        if (existing) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        const Run r =
            runLine(coder() + QStringLiteral(" -i ") + q(m_mp3) +
                    QStringLiteral(" -ss 1 -t 2 -y -vn -ab 128k -ar 44100 -ac 2 ") + q(out));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        checkOutput(out, {"mp3", "mp3", 44100, 2}, 2.0);
        QCOMPARE(filesIn(folder), QStringList{name});
    }

    // Names that are not UTF-8 are read and written byte for byte.
    void namesThatAreNotText() {
        const QString folder = path(QStringLiteral("bytes"));
        QDir().mkpath(folder);
        const QByteArray dir = QFile::encodeName(folder);
        const QByteArray in = dir + "/in\xff.mp3";
        QVERIFY(QFile::copy(m_mp3, folder + QStringLiteral("/plain.mp3")));
        QCOMPARE(::rename((dir + "/plain.mp3").constData(), in.constData()), 0);
        // The shell makes the bytes: a QString argument could not carry them.
        QString output;
        const int rc =
            run(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" -i \"$1/$(printf 'in\\377.mp3')\" -ss 1 -t 2 -y "
                                "-vn \"$1/$(printf 'o\\377o.wav')\""),
                 coder(), folder},
                &output);
        QVERIFY2(rc == 0, qPrintable(output));
        const QByteArray out = dir + "/o\xffo.wav";
        struct stat st;
        const bool written = ::stat(out.constData(), &st) == 0 && st.st_size > 44;
        ::unlink(out.constData());
        ::unlink(in.constData());
        QVERIFY2(written, qPrintable(output));
    }

    // A full disk: the system's reason with the file named, and nothing left, for ffmpeg's
    // writer and coder's own.
    void fullDisk_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("name");
        QTest::newRow("wav") << "-t 60 -y -vn -ar 44100 -ac 2"
                             << "full.wav";
        QTest::newRow("amr") << "-y -vn -ar 8000 -ab 7.4k -ac 1"
                             << "full.amr";
    }

    void fullDisk() {
        QFETCH(QString, options);
        QFETCH(QString, name);
        const QString folder = path(QStringLiteral("small disk"));
        QDir().mkpath(folder);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") != 0) {
            QSKIP("a small file system cannot be mounted here (needs root)");
        }
        const QString in = longInput();
        QVERIFY(!in.isEmpty());
        const QString out = folder + u'/' + name;
        const Run r =
            runLine(coder() + QStringLiteral(" -i ") + q(in) + u' ' + options + u' ' + q(out));
        const QStringList left = filesIn(folder);
        ::umount(QFile::encodeName(folder).constData());
        QVERIFY(r.exitCode != 0);
        QCOMPARE(lastLine(r.output),
                 QStringLiteral("coder: cannot write %1: No space left on device").arg(out));
        QCOMPARE(left, QStringList{});
    }
};

QTEST_GUILESS_MAIN(CoderTest)
#include "tst_coder.moc"
