// flv run end to end with the converter's command line on media made here: whatever the
// input, a 16-bit PCM WAV of the same length, rate and channels; failures leave no file.
#include "CommandLine.h"
#include "TestSupport.h"

#ifdef SONVERA_TEST_APE
#include "ApeWriter.h"
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace sonvera;
using namespace sonvera::test;

namespace {

// Result of one flv run: the exit code and the captured text. exitCode stays -1 until decode
// stores what run returns.
struct Run {
    int exitCode = -1;
    QString output;
};

// The converter's line: flv -i "{In}" <scratch>/tmp.wav, split as the runner splits it.
Run decode(const QString& in, const QString& out) {
    // Builds the same string the converter would, with both paths quoted so that names with spaces
    // or double quotes survive the split, as the "no extension, spaces" row checks.
    const QString line =
        distDir() + QStringLiteral("/data/flv -i ") + quoteArgument(in) + u' ' + quoteArgument(out);
    QStringList words = splitCommandLine(line);
    // The first word is the program path and the rest become its arguments, matching how the
    // runner starts it.
    const QString program = words.takeFirst();
    Run r;
    r.exitCode = run(program, words, &r.output);
    return r;
}

// Lists plain, hidden and system files but no folders, so a hidden leftover in the scratch folder
// still fails the emptiness checks.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class FlvTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder shared by every slot: in/ holds the inputs and tmp/ is the scratch
    // output. Each test removes its own output so that tmp/ is empty for the next one.
    QTemporaryDir m_dir;
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

private slots:
    // Runs once before the tests and makes the shared inputs: bad.flv as unreadable input,
    // good.mp3 as a one-second tone, and silent.mp4 as video with no audio stream, made with
    // ffmpeg's lavfi test source.
    void initTestCase() {
        QVERIFY(QFile::exists(distDir() + QStringLiteral("/data/flv")));
        QDir().mkpath(path(QStringLiteral("in")));
        QDir().mkpath(path(QStringLiteral("tmp")));
        QFile bad(path(QStringLiteral("in/bad.flv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(2048, '\x7f'));
        bad.close();
        QVERIFY(makeTone(path(QStringLiteral("in/good.mp3")), 1, 44100, 2));
        QString out;
        QCOMPARE(run(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=64x48:duration=1"),
                      path(QStringLiteral("in/silent.mp4"))},
                     &out),
                 0);
    }

    // Each row gives a file name and the rate and channels the WAV must keep. The name's ending
    // picks how decodesToWav makes the input.
    void decodesToWav_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("flash video") << "talk.flv" << 44100 << 1;
        QTest::newRow("mp3") << "song.mp3" << 44100 << 2;
        QTest::newRow("float wav") << "float.wav" << 48000 << 2;
        QTest::newRow("ogg mono") << "mono.ogg" << 22050 << 1;
        QTest::newRow("monkey's audio") << "album.ape" << 44100 << 2;
        // With no dot this name reaches the last branch, which forces a WAV container through "-f
        // wav". The quotes and spaces test the quoting in decode.
        QTest::newRow("no extension, spaces") << "a \"quoted\" name" << 32000 << 1;
    }

    void decodesToWav() {
        QFETCH(QString, name);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QString in = path(QStringLiteral("in/") + name);
        // Three seconds of input, and the output duration must land within 0.1 s of it, so 2.95 s
        // passes and 2.85 s fails.
        const double seconds = 3;
        // The specific endings are tested before the general contains('.') check. Otherwise .flv,
        // .wav and .ape would fall into the plain makeTone branch.
        if (name.endsWith(QStringLiteral(".flv"))) {
            QVERIFY(makeVideo(in, seconds));
        } else if (name.endsWith(QStringLiteral(".wav"))) {
            // Float samples as input, so a pcm_s16le result shows that flv converted them rather
            // than copying them.
            QVERIFY(makeTone(in, seconds, rate, channels,
                             {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")}));
        } else if (name.endsWith(QStringLiteral(".ape"))) {
#ifdef SONVERA_TEST_APE
            // A .ape input is made in three steps: a tone as a WAV, decoded to 16-bit PCM, then
            // written through ApeWriter.
            const QString source = path(QStringLiteral("in/ape source.wav"));
            QVERIFY(makeTone(source, seconds, rate, channels));
            const QByteArray pcm = decodePcm16(source);
            // An empty buffer means the decode failed, and ApeWriter would then receive nothing to
            // encode.
            QVERIFY(!pcm.isEmpty());
            ApeWriter writer;
            QVERIFY2(writer.open(in, 2000, rate, channels), qPrintable(writer.error()));
            QVERIFY(writer.write(pcm.constData(), pcm.size()));
            QVERIFY2(writer.close(), qPrintable(writer.error()));
#else
            // Without the writer the row is skipped instead of failed.
            QSKIP("no .ape writer in this build");
#endif
        } else if (name.contains(u'.')) {
            // Other names with a dot, such as the mp3 and ogg rows, go to makeTone with no extra
            // arguments.
            QVERIFY(makeTone(in, seconds, rate, channels));
        } else {
            QVERIFY(makeTone(in, seconds, rate, channels,
                             {QStringLiteral("-f"), QStringLiteral("wav")}));
        }
        // The output is always tmp/tmp.wav, the scratch name in the converter's line.
        const QString out = path(QStringLiteral("tmp/tmp.wav"));
        const Run r = decode(in, out);
        // flv's output is shown when the run fails.
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        const Probe p = probe(out);
        QCOMPARE(p.formatName, QStringLiteral("wav"));
        QCOMPARE(p.codec, QStringLiteral("pcm_s16le"));
        QCOMPARE(p.sampleRate, rate);
        QCOMPARE(p.channels, channels);
        // The video stream of the .flv row must be dropped, not carried into the WAV.
        QCOMPARE(p.videoStreams, 0);
        QVERIFY2(qAbs(p.duration - seconds) < 0.1, qPrintable(QString::number(p.duration)));
        // tmp.wav must be the only file left, so no temporary file may remain beside the result.
        QCOMPARE(filesIn(path(QStringLiteral("tmp"))), QStringList{QStringLiteral("tmp.wav")});
        // Removed so that the next row and the later tests start with an empty tmp/.
        QFile::remove(out);
    }

    // A stale scratch file from an earlier run is replaced, but only by a good result.
    void replacesOnlyOnSuccess() {
        // A 5-byte "stale" file. Its size must still be 5 after the failed run, which shows that
        // the failure left it alone.
        const QString out = path(QStringLiteral("tmp/tmp.wav"));
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stale");
        f.close();
        const QString bad = path(QStringLiteral("in/bad.flv"));
        Run r = decode(bad, out);
        QVERIFY(r.exitCode != 0);
        // The error text must name the input that failed.
        QVERIFY2(r.output.contains(QStringLiteral("bad.flv")), qPrintable(r.output));
        QCOMPARE(QFileInfo(out).size(), 5);

        // A good input must then replace the stale file with real 16-bit PCM.
        r = decode(path(QStringLiteral("in/good.mp3")), out);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(probe(out).codec, QStringLiteral("pcm_s16le"));
        QFile::remove(out);
    }

    // Failures: non-zero exit, flv's own reason as the last line, nothing left in the output
    // folder and the input untouched. Command-line slips are refused with the usage.
    void failures_data() {
        // failures swaps in the full paths before running flv.
        QTest::addColumn<QStringList>("arguments"); // %IN% and %OUT% stand for the paths
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("reason"); // in the last line
        const QStringList plain{"-i", "%IN%", "%OUT%"};
        QTest::newRow("garbage") << plain << "in/bad.flv"
                                 << "tmp/tmp.wav"
                                 << "flv: cannot read ";
        QTest::newRow("missing input") << plain << "in/none.ape"
                                       << "tmp/tmp.wav"
                                       << "none.ape: No such file or directory";
        QTest::newRow("missing output folder") << plain << "in/good.mp3"
                                               << "nofolder/tmp.wav"
                                               << "nofolder/tmp.wav: No such file or directory";
        QTest::newRow("video without sound") << plain << "in/silent.mp4"
                                             << "tmp/tmp.wav"
                                             << "silent.mp4 holds no sound";
        QTest::newRow("named pipe") << plain << "in/pipe.flv"
                                    << "tmp/tmp.wav"
                                    << "pipe.flv is a named pipe, not a file";
        // Input and output are two spellings of the same file, so the refusal cannot rest on
        // comparing the strings alone.
        QTest::newRow("output is the input") << plain << "tmp/own.wav"
                                             << "tmp/../tmp/own.wav"
                                             << "flv: the output ";
        QTest::newRow("output not a WAV") << plain << "in/good.mp3"
                                          << "tmp/out.mp3"
                                          << "must be a .wav file";
        // An empty output means there is no output path to check for absence afterwards.
        QTest::newRow("option where the output belongs")
            << QStringList{"-i", "%IN%", "-y"} << "in/good.mp3"
            << ""
            << "flv: an input (-i) and an output are needed";
        // An empty input needs no setup, and only the bare "-i" is passed.
        QTest::newRow("value missing") << QStringList{"-i"} << ""
                                       << ""
                                       << "flv: -i needs an input file";
    }

    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, reason);
        const QString in = path(input);
        // The only row whose input lives in tmp/. It is made here and deleted before tmp/ is
        // checked to be empty.
        const bool own = input == QStringLiteral("tmp/own.wav");
        // The exists check keeps mkfifo from failing with EEXIST if the pipe is already there. The
        // pipe sits in in/, so the tmp/ check never sees it.
        if (input == QStringLiteral("in/pipe.flv") && !QFile::exists(in)) {
            QCOMPARE(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
        } else if (own) {
            QVERIFY(
                makeTone(in, 1, 44100, 2, {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}));
        }
        // The decoded samples of own.wav, kept so they can be compared after the run to show the
        // input was not overwritten. Other rows keep an empty array.
        const QByteArray before = own ? decodePcm16(in) : QByteArray();
        QStringList args = arguments;
        args.replaceInStrings(QStringLiteral("%IN%"), in);
        args.replaceInStrings(QStringLiteral("%OUT%"), path(output));
        QString text;
        const int rc = run(distDir() + QStringLiteral("/data/flv"), args, &text, 20000);
        // A positive exit code is required, which is stricter than merely non-zero.
        QVERIFY(rc > 0);
        // Empty parts are skipped so that a trailing newline does not make the last line blank.
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty() && lines.last().contains(reason), qPrintable(text));
        if (own) {
            QCOMPARE(decodePcm16(in), before);
            QFile::remove(in);
        }
        // Checked after own.wav is removed, so every row must leave tmp/ with no files at all.
        QCOMPARE(filesIn(path(QStringLiteral("tmp"))), QStringList{});
        // Also covers the nofolder row, whose output path lies outside tmp/.
        if (!output.isEmpty()) {
            QVERIFY(!QFile::exists(path(output)));
        }
    }
};

// Provides a main without a GUI that runs initTestCase first and then the slots in the order they
// are declared, so the fixtures exist before any test uses them.
QTEST_GUILESS_MAIN(FlvTest)
#include "tst_flv.moc"
