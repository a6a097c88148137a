// The merger's engine without windows: the tool command lines and step texts of a merge run
// (with a recording runner in place of the tools), the length checks of every step, the
// in-place append of raw parts, real runs with sox and ffmpeg, the merge list's operations,
// and the settings and options files.
#include "CommandLine.h"
#include "InstallPaths.h"
#include "MergeList.h"
#include "MergeRun.h"
#include "MergerSettings.h"
#include "PartAppend.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace fusilo;
using sonvera::quoteArgument;

namespace {

// One tool run as the fake saw it: labelBefore and barBefore are read before the progress line is
// fed, labelDuring right after it.
struct RecordedRun {
    QString command;
    QString labelBefore;
    double barBefore = 0;
    QString labelDuring;
};

// Stands in for the tools: records each command with the label shown before it, feeds one
// progress line, and writes the output named last unless told that this run fails. A raw part
// gets the length of one second at 44100 Hz stereo (what FakeFacts says every input is), or
// half of it when the run is told to come out short.
class FakeSox {
public:
    // Installs execute() as the run's tool runner, so every command MergeRun issues lands here for
    // as long as this object lives.
    explicit FakeSox(MergeRun& run) : m_run(run) {
        run.setToolRunner([this](const QString& cmd) { return execute(cmd); });
    }
    QList<RecordedRun> runs;
    // Called with the zero-based index of the run and its split command line; an empty function
    // means no run fails.
    std::function<bool(int runIndex, const QStringList& args)> fails; // true: the run fails
    bool failLeavesOutput = false; // a failing run still leaves a (partial) output
    // Compared with the run index, so the default -1 never matches.
    int shortRun = -1;             // this run ends well but writes half its sound
    // Called with the index of the run about to be recorded, after labelBefore and barBefore are
    // taken but before the progress line; tests use it to add files, abandon the run or inspect
    // scratch files mid-merge.
    std::function<void(int runIndex)> during;

private:
    ToolOutcome execute(const QString& cmd) {
        RecordedRun r{cmd, m_run.label(), m_run.barWidth(), {}};
        const QStringList args = sonvera::splitCommandLine(cmd);
        // The index is the number of runs recorded so far, so the first tool run is 0.
        const int index = static_cast<int>(runs.size());
        if (during) {
            during(index);
        }
        // A sox-style progress line at 50%, which the tests expect to appear as " - 50%" after the
        // current label.
        m_run.readToolOutput(QStringLiteral("\rIn:50.00% 00:00:01.00 [00:00:01.00] Out:48k  "));
        r.labelDuring = m_run.label();
        runs << r;
        const bool failed = fails && fails(index, args);
        // Output is written on success, or on failure only when failLeavesOutput asks for a
        // partial file.
        if (!failed || failLeavesOutput) {
            // The output path is taken as the last word of the command, which holds for every
            // command line the helpers below build.
            QFile out(args.last());
            out.open(QIODevice::WriteOnly);
            if (args.last().endsWith(".f32")) {
                // One second at the rate and channel count asked for.
                const auto after = [&](const char* a, const char* b) {
                    // Sox writes "-r"/"-c" and ffmpeg "-ar"/"-ac"; lastIndexOf gives -1 for the
                    // absent spelling, so max picks the one present.
                    const qsizetype i = std::max(args.lastIndexOf(a), args.lastIndexOf(b));
                    return args.value(i + 1).toInt();
                };
                // Rate × channels × 4 bytes of float: 44100 × 2 × 4 = 352800 bytes, one second of
                // stereo.
                const qsizetype bytes = qsizetype(after("-r", "-ar")) * after("-c", "-ac") * 4;
                // The short run writes 176400 bytes, half a second, which the length check reports
                // as 0.50 seconds instead of 1.00.
                out.write(QByteArray(index == shortRun ? bytes / 2 : bytes, '\0'));
            } else {
                // Non-raw outputs such as the MP3 get the four bytes "part", which the tests read
                // back to confirm the copy into the output folder.
                out.write("part");
            }
        }
        if (failed) {
            // The text holds both "sox FAIL" and "can't open input file", the cause
            // failedStepIsReported looks for in the message.
            return {false, QStringLiteral("sox FAIL formats: can't open input file `bad.mp3'")};
        }
        return {true, {}};
    }
    MergeRun& m_run;
};

// The quoted sox path from the install with its -S switch, as each expected sox command starts.
QString sox() {
    return quoteArgument(sonvera::dataTool("sox")) + " -S ";
}
QString q(const QString& s) {
    return quoteArgument(s);
}

QString ffmpeg() {
    return "ffmpeg -nostdin -hide_banner -loglevel error -stats -y ";
}
// The command lines a merge at 44100 Hz stereo, 128 kbit/s gives.
QString soxPart(const QString& in, const QString& part, const QString& rate = "44100",
                int channels = 2) {
    // Expected conversion of a non-MP3 input into a raw 32-bit float part at the given rate and
    // channel count.
    return sox() + q(in) + QString(" -t f32 -r %1 -c %2 ").arg(rate).arg(channels) + q(part);
}
// Expected ffmpeg decode of an MP3 input: first audio stream only, resampled with soxr to 44100 Hz
// stereo float; the rate and channels are fixed here, so it fits only 44100 Hz stereo merges.
QString mp3Part(const QString& in, const QString& part) {
    return ffmpeg() + "-i " + q(in) +
           " -map 0:a:0 -af aresample=resampler=soxr:precision=28 -ar 44100 -ac 2 -c:a pcm_f32le "
           "-f f32le " +
           q(part);
}
// Expected encode of the raw joined result, read as float at the given rate and channels, into an
// MP3 at bitRate kbit/s.
QString encode(const QString& result, const QString& mp3, const QString& rate = "44100",
               const QString& bitRate = "128", int channels = 2) {
    return ffmpeg() + QString("-f f32le -ar %1 -ac %2 -i ").arg(rate).arg(channels) + q(result) +
           QString(" -c:a libmp3lame -b:a %1k -ar %2 -ac %3 -f mp3 ")
               .arg(bitRate, rate)
               .arg(channels) +
           q(mp3);
}

// One merge setup. Members are built in order, so the run is made from the list and the fake then
// takes over the run's tool runner; the hooks below record instead of opening folders, beeping or
// changing widgets.
struct Harness {
    sonvera::test::TestInstall install;
    sonvera::test::MessageRecorder messages;
    MergeList list;
    MergeRun run{list};
    FakeSox fake{run};
    QStringList factsRead;
    QStringList unreadable; // inputs whose facts cannot be read
    QStringList opened;
    int beeps = 0;
    QList<bool> busy;
    Harness() {
        run.openFolder = [this](const QString& f) { opened << f; };
        run.beep = [this] { ++beeps; };
        run.setBusy = [this](bool b) { busy << b; };
        // Every input is one second at 44100 Hz stereo; the encoded MP3's length is not known.
        run.setFactsReader([this](const QString& path) {
            factsRead << path;
            SoundFacts f;
            // A path listed in unreadable reports itself unreadable with a soxi-style cause, which
            // the engine must reject before any step runs.
            f.readable = !unreadable.contains(path);
            f.cause = f.readable ? QString() : "soxi FAIL formats: can't open input file";
            f.rate = 44100;
            f.channels = 2;
            // Every input reports 44100 frames, matching the one second FakeSox writes per raw
            // part; a path ending in merged.mp3 reports -1 frames.
            f.frames = path.endsWith("merged.mp3") ? -1 : 44100;
            return f;
        });
    }
    // Parts and the merged MP3 live in the tmpMerge folder under the test's scratch folder.
    QString tmp(const QString& name) const { return install.scratch() + "/tmpMerge/" + name; }
    QStringList scratchLeft() const {
        // The files still in tmpMerge; every test expects none after a run ends, whether it
        // succeeded or failed.
        return QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files);
    }
    // 44100 Hz, 128 kbit/s, stereo; beep 0 is the dialog's "YES" and 1 its "NO".
    MergeOptions options(const QString& out, int beep = 0) const {
        MergeOptions o;
        o.outputFolder = out;
        o.encode = {"44100", "128", 2};
        o.beepAfterMerge = beep;
        return o;
    }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing output compares unequal to any
    // expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void workedExampleMakesFiveRunsWithTheirLabels();
    void stepNamesPadToFourDigits_data();
    void stepNamesPadToFourDigits();
    void outputNameCutsAtFirstDotAndKeepsOldFiles();
    void oneFileIsEncodedOnItsOwn();
    void fileDroppedDuringRunBecomesAPart();
    void noBeepWhenSwitchedOff();
    void failedStepIsReported_data();
    void failedStepIsReported();
    void failedCopyIsReported();
    void leavingDuringARunStopsAtOnce();
    void appendJoinsWholeFramesOnly_data();
    void appendJoinsWholeFramesOnly();
    void appendGoesPastFourGibibytes();
    void inputsAreReadBeforeAnyStep();
    void soxFailLineFailsEvenWithStatusZero();
    void settingsAreCheckedAgainstMp3_data();
    void settingsAreCheckedAgainstMp3();
    void realRunJoinsRawPartsExactly();
    void partsMadeSideBySideGiveTheSameResult();

    void acceptedTypesByEndOfPath_data();
    void acceptedTypesByEndOfPath();
    void moveUpFollowsTheSelection();
    void removeAndDuplicates();

    void settingsFile_data();
    void settingsFile();
    void settingsWrittenAsFiveQuotedLines();
    void optionsFile_data();
    void optionsFile();
};

// Three inputs give three conversions and one encode; the second and third parts are joined onto
// the raw result by appending, with no tool run between them.
void EngineTest::workedExampleMakesFiveRunsWithTheirLabels() {
    Harness h;
    for (const char* f : {"/a/one.wav", "/a/two.mp3", "/b/three.ogg"}) {
        h.list.add(f);
    }
    const QString out = h.install.path("Out");
    bool partsJoinedInPlace = false;
    h.fake.during = [&](int i) {
        // At run 2, the third conversion, the first two parts must already be one file: r0001.f32
        // and 0002.f32 gone, and r0002.f32 holding 2 × 44100 frames × 8 bytes (two float channels)
        // = 705600 bytes.
        if (i == 2) { // the first two parts were joined by appending, without a tool
            partsJoinedInPlace = !QFile::exists(h.tmp("r0001.f32")) &&
                                 !QFile::exists(h.tmp("0002.f32")) &&
                                 QFileInfo(h.tmp("r0002.f32")).size() == 2 * 44100 * 8;
        }
    };
    // The facts reader is called for each input in list order and then for the encoded merged.mp3.
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Done);
    // Every input was read before the first step.
    QCOMPARE(h.factsRead,
             (QStringList{"/a/one.wav", "/a/two.mp3", "/b/three.ogg", h.tmp("merged.mp3")}));

    // MP3 inputs are decoded by ffmpeg, everything else by sox, all to one raw layout; the
    // joined sound is encoded once. A finished append leaves the bar full.
    const QList<RecordedRun> expected{
        {soxPart("/a/one.wav", h.tmp("r0001.f32")), "Processing the File - 1", 0,
         "Processing the File - 1 - 50%"},
        {mp3Part("/a/two.mp3", h.tmp("0002.f32")), "Preparing Files Left - 1", 2045,
         "Processing the File - 2 - 50%"},
        {soxPart("/b/three.ogg", h.tmp("0003.f32")), "Preparing Files Left - 2", 4090,
         "Processing the File - 3 - 50%"},
        {encode(h.tmp("r0003.f32"), h.tmp("merged.mp3")), "Merging", 4090, "Merging - 50%"},
    };
    QCOMPARE(h.fake.runs.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(h.fake.runs[i].command, expected[i].command);
        QCOMPARE(h.fake.runs[i].labelBefore, expected[i].labelBefore);
        QCOMPARE(h.fake.runs[i].barBefore, expected[i].barBefore);
        QCOMPARE(h.fake.runs[i].labelDuring, expected[i].labelDuring);
    }
    QVERIFY(partsJoinedInPlace);
    // The output is named after the last file in the list: three.ogg gives three_Merged.mp3.
    QVERIFY(QFile::exists(out + "/three_Merged.mp3"));
    QCOMPARE(h.run.outputFile(), out + "/three_Merged.mp3");
    QCOMPARE(h.opened, QStringList{out});
    QCOMPARE(h.beeps, 1);
    // Busy is switched on once at the start and off once at the end.
    QCOMPARE(h.busy, (QList<bool>{true, false}));
    QCOMPARE(h.run.label(), QString("Done: three_Merged.mp3"));
    // A finished merge resets the bar to 0 and empties the list, both its files and its rows.
    QCOMPARE(h.run.barWidth(), 0.0);
    QCOMPARE(h.list.fileCount(), 0);
    QCOMPARE(h.list.rowCount(), 0);
    QVERIFY(h.scratchLeft().isEmpty());
    QVERIFY(h.messages.messages.isEmpty());
}

// Numbers are padded to four digits and never cut, so 12345 stays 12345.
void EngineTest::stepNamesPadToFourDigits_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "0001";
    QTest::newRow("12") << 12 << "0012";
    QTest::newRow("1234") << 1234 << "1234";
    QTest::newRow("9999") << 9999 << "9999";
    QTest::newRow("10000") << 10000 << "10000";
    QTest::newRow("12345") << 12345 << "12345";
}

void EngineTest::stepNamesPadToFourDigits() {
    QFETCH(int, n);
    QFETCH(QString, name);
    sonvera::test::TestInstall install;
    QCOMPARE(stepName(n), name);
    // The part of file n + 1 is named after n + 1: the 10000th file goes to 10000.wav.
    QVERIFY(laterConversion("/x.mp3", n - 1, EncodeSettings{})
                .endsWith(q(install.scratch() + "/tmpMerge/" + name + ".f32")));
}

// The name is cut at the first dot, so live.at.home.mp3 gives live_Merged; an existing file and a
// dangling link both count as taken, so the two runs get (3) and (4).
void EngineTest::outputNameCutsAtFirstDotAndKeepsOldFiles() {
    Harness h;
    const QString out = h.install.makeDir("Out");
    const QByteArray older("an older merge, much longer than the new one");
    QVERIFY(writeAll(out + "/live_Merged.mp3", older));
    QVERIFY(QFile::link(out + "/nowhere", out + "/live_Merged (2).mp3")); // dangling: taken
    for (const QString& expected :
         {QString("live_Merged (3).mp3"), QString("live_Merged (4).mp3")}) {
        // A finished run empties the list, so each pass adds both files again.
        h.list.add("/a/one.wav");
        h.list.add("/b/live.at.home.mp3");
        // An output folder text ending in "/" is used as it is.
        QCOMPARE(h.run.MergeFiles(h.options(out + "/")), MergeResult::Done);
        QCOMPARE(readAll(out + "/" + expected), QByteArray("part"));
        QCOMPARE(h.run.outputFile(), out + "/" + expected);
        QCOMPARE(h.run.label(), "Done: " + expected);
    }
    QCOMPARE(readAll(out + "/live_Merged.mp3"), older);
    QVERIFY(QFileInfo(out + "/live_Merged (2).mp3").isSymLink());
    QVERIFY(!QFile::exists(out + "/nowhere"));
    // Four entries: the older merge, the link, (3) and (4); "nowhere" was never created, so
    // writing did not follow the link.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4);
}

// With one file there is nothing to append, so the encode reads r0001.f32 directly.
void EngineTest::oneFileIsEncodedOnItsOwn() {
    Harness h;
    h.list.add("/a/solo.flac");
    const QString out = h.install.path("Out");
    // The part is made at the chosen rate and channel count; the encode then only encodes.
    MergeOptions options = h.options(out);
    options.encode = {"22050", "64", 1};
    QCOMPARE(h.run.MergeFiles(options), MergeResult::Done);
    QCOMPARE(h.fake.runs.size(), 2);
    QCOMPARE(h.fake.runs[0].command, soxPart("/a/solo.flac", h.tmp("r0001.f32"), "22050", 1));
    QCOMPARE(h.fake.runs[1].command,
             encode(h.tmp("r0001.f32"), h.tmp("merged.mp3"), "22050", "64", 1));
    QCOMPARE(h.fake.runs[1].labelBefore, QString("Merging"));
    QVERIFY(QFile::exists(out + "/solo_Merged.mp3"));
    QCOMPARE(h.run.label(), QString("Done: solo_Merged.mp3"));
    QVERIFY(h.scratchLeft().isEmpty());
}

// A file added while run 1 is under way is converted as run 3 into part 0004 and, being last in
// the list, names the output.
void EngineTest::fileDroppedDuringRunBecomesAPart() {
    Harness h;
    for (const char* f : {"/a/one.wav", "/a/two.mp3", "/b/three.ogg"}) {
        h.list.add(f);
    }
    h.fake.during = [&](int i) {
        if (i == 1) {
            h.list.addIfAccepted("/d/four.flac");
        }
    };
    const QString out = h.install.path("Out");
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Done);
    QCOMPARE(h.fake.runs.size(), 5);
    QCOMPARE(h.fake.runs[3].command, soxPart("/d/four.flac", h.tmp("0004.f32")));
    QVERIFY(h.fake.runs[4].command.endsWith(q(h.tmp("merged.mp3"))));
    QVERIFY(h.factsRead.contains("/d/four.flac")); // read when its turn came
    QVERIFY(QFile::exists(out + "/four_Merged.mp3"));
}

// Beep option 1 suppresses only the beep; the output folder is still opened once.
void EngineTest::noBeepWhenSwitchedOff() {
    Harness h;
    h.list.add("/a/one.wav");
    h.list.add("/a/two.wav");
    QCOMPARE(h.run.MergeFiles(h.options(h.install.path("Out"), 1)), MergeResult::Done);
    QCOMPARE(h.beeps, 0);
    QCOMPARE(h.opened.size(), 1);
    QCOMPARE(h.run.label(), QString("Done: two_Merged.mp3"));
}

// failingRun is the index of the failing tool run; with three files, runs 0 to 2 are conversions
// and 3 is the encode.
void EngineTest::failedStepIsReported_data() {
    QTest::addColumn<int>("failingRun");
    QTest::addColumn<bool>("leavesOutput"); // the failing tool still wrote part of its output
    QTest::addColumn<QString>("named");     // what the message must name
    QTest::addColumn<QString>("cause");     // and the cause it must give
    const QString cannotOpen = "can't open input file";
    const QString halfLength = "0.50 seconds long instead of 1.00 seconds";
    // Negative values ask for a short run instead of a failing one: -10 makes run 0 short and -12
    // run 2.
    QTest::newRow("first conversion")
        << 0 << false << "could not be converted:\n/a/one.wav" << cannotOpen;
    QTest::newRow("later conversion")
        << 1 << false << "could not be converted:\n/a/two.mp3" << cannotOpen;
    QTest::newRow("later conversion, partial part")
        << 1 << true << "could not be converted:\n/a/two.mp3" << cannotOpen;
    QTest::newRow("first conversion comes out short")
        << -10 << false << "could not be converted whole:\n/a/one.wav" << halfLength;
    QTest::newRow("later conversion comes out short")
        << -12 << false << "could not be converted whole:\n/b/three.ogg" << halfLength;
    QTest::newRow("encode") << 3 << false << "MP3 file could not be written" << cannotOpen;
    // When the failed encode leaves a partial MP3, the message also names the inputs it came from.
    QTest::newRow("encode, partial mp3")
        << 3 << true << "MP3 file could not be written from:\n/a/one.wav\n/a/two.mp3" << cannotOpen;
}

void EngineTest::failedStepIsReported() {
    QFETCH(int, failingRun);
    QFETCH(bool, leavesOutput);
    QFETCH(QString, named);
    QFETCH(QString, cause);
    Harness h;
    h.fake.failLeavesOutput = leavesOutput;
    // Below -1: the run -failingRun - 10 ends well but leaves half its sound.
    if (failingRun <= -10) {
        h.fake.shortRun = -failingRun - 10;
        failingRun = h.fake.shortRun;
    }
    const QStringList files{"/a/one.wav", "/a/two.mp3", "/b/three.ogg"};
    for (const QString& f : files) {
        h.list.add(f);
    }
    // With a short run set no tool fails, so the length check alone must stop the merge.
    h.fake.fails = [&](int i, const QStringList&) {
        return i == failingRun && h.fake.shortRun < 0;
    };
    const QString out = h.install.path("Out");
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Failed);
    // The failing or short step is the last run; nothing runs after it.
    QCOMPARE(h.fake.runs.size(), failingRun + 1); // nothing runs after the failed step
    QCOMPARE(h.messages.messages.size(), 1);
    const QString text = h.messages.messages[0].text;
    QVERIFY2(text.contains(named), qPrintable(text));
    QVERIFY2(text.contains(cause), qPrintable(text));
    QCOMPARE(h.messages.messages[0].icon, sonvera::MessageIcon::Critical);
    QCOMPARE(h.run.label(), QString("Failed."));
    QCOMPARE(h.busy, (QList<bool>{true, false}));
    QVERIFY(h.opened.isEmpty());
    QCOMPARE(h.beeps, 0);
    QVERIFY2(h.scratchLeft().isEmpty(), qPrintable(h.scratchLeft().join(',')));
    // No output file is left, partial or not.
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
    // The list is whole again, in its order, so the user can take the bad file out.
    QCOMPARE(h.list.files(), files);
    QCOMPARE(h.list.rowCount(), 3);
    QCOMPARE(h.list.row(2).text, files[2]);
}

// The merge itself succeeds and only the final copy fails, because the output folder lies under a
// plain file.
void EngineTest::failedCopyIsReported() {
    Harness h;
    h.list.add("/a/one.wav");
    h.list.add("/a/two.wav");
    // The output folder cannot be made: a plain file stands in its way.
    const QString blocker = h.install.path("blocker");
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(h.run.MergeFiles(h.options(blocker + "/Out")), MergeResult::Failed);
    QCOMPARE(h.messages.messages.size(), 1);
    const QString text = h.messages.messages[0].text;
    QVERIFY(text.contains(blocker + "/Out/two_Merged.mp3"));
    QVERIFY2(text.endsWith("\n\nNot a directory"), qPrintable(text)); // the system's own words
    QCOMPARE(h.run.label(), QString("Failed."));
    QVERIFY(h.scratchLeft().isEmpty());
}

// Abandoning during run 2 makes MergeFiles return Failed with no message, no folder opened and no
// beep, and the scratch folder is cleared.
void EngineTest::leavingDuringARunStopsAtOnce() {
    Harness h;
    for (const char* f : {"/a/one.wav", "/a/two.mp3", "/b/three.ogg"}) {
        h.list.add(f);
    }
    h.fake.during = [&](int i) {
        if (i == 2) {
            h.run.abandon(); // the program leaves while the first join runs
        }
    };
    const QString out = h.install.path("Out");
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Failed);
    QCOMPARE(h.fake.runs.size(), 3);
    QVERIFY2(h.scratchLeft().isEmpty(), qPrintable(h.scratchLeft().join(',')));
    QVERIFY(h.messages.messages.isEmpty());
    QVERIFY(h.opened.isEmpty());
    QCOMPARE(h.beeps, 0);
    QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());

    // The tool it let go finished its part after the program ended; the next run clears it.
    QFile late(h.tmp("r0002.f32"));
    QVERIFY(late.open(QIODevice::WriteOnly));
    late.close();
    // The hook is cleared so the second merge is not abandoned again.
    h.fake.during = {};
    h.list.clear();
    h.list.add("/a/one.wav");
    // A single-file merge must also remove the leftover r0002.f32 that it never made itself.
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Done);
    QVERIFY2(h.scratchLeft().isEmpty(), qPrintable(h.scratchLeft().join(',')));
}

// Frames are 8 bytes here. An empty result is zero whole frames and is accepted; a result cut to 6
// bytes or a part cut to 5 bytes is refused; a progress callback returning false mid-append fails
// it.
void EngineTest::appendJoinsWholeFramesOnly_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<bool>("stop"); // the run is left while the part is appended
    QTest::addColumn<int>("outcome");
    const QByteArray a("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const QByteArray b("\x11\x12\x13\x14\x15\x16\x17\x18", 8);
    const int appended = int(AppendOutcome::Appended);
    QTest::newRow("whole frames") << a << b << false << appended;
    QTest::newRow("empty result") << QByteArray() << b << false << appended;
    QTest::newRow("result cut inside a frame")
        << a.chopped(2) << b << false << int(AppendOutcome::Refused);
    QTest::newRow("part cut inside a frame")
        << a << b.chopped(3) << false << int(AppendOutcome::Refused);
    QTest::newRow("left half-way") << a << b << true << int(AppendOutcome::Failed);
}

void EngineTest::appendJoinsWholeFramesOnly() {
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, part);
    QFETCH(bool, stop);
    QFETCH(int, outcome);
    sonvera::test::TestInstall install;
    const QString r = install.path("r0001.f32");
    const QString p = install.path("0002.f32");
    QVERIFY(writeAll(r, result));
    QVERIFY(writeAll(p, part));
    // The callback gets the progress and returns whether to go on; returning false is how the test
    // leaves the run.
    const auto got = appendPart(r, p, 8, [&](double) { return !stop; });
    QCOMPARE(int(got.outcome), outcome);
    // A file that is not appended to stays as it was, byte for byte; the part never changes.
    QCOMPARE(readAll(r), outcome == int(AppendOutcome::Appended) ? result + part : result);
    QCOMPARE(readAll(p), part);
}

void EngineTest::appendGoesPastFourGibibytes() {
    // A raw result has no header to overflow: a sparse 4.5 GiB result takes its next part.
    sonvera::test::TestInstall install;
    const QString r = install.path("r0001.f32");
    // 9 << 29 is 9 × 512 MiB = 4.5 GiB; the extra 8 bytes keep the size a whole number of frames.
    const qint64 big = (qint64(9) << 29) + 8; // 4.5 GiB and one frame
    {
        QFile f(r);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize() on a new file makes it sparse where the file system allows; otherwise the test
        // is skipped rather than failed.
        if (!f.resize(big)) {
            QSKIP("no room for a sparse file of 4.5 GiB here");
        }
    }
    QVERIFY(writeAll(install.path("0002.f32"), QByteArray(16, '\x42')));
    // Called without a progress callback.
    const auto got = appendPart(r, install.path("0002.f32"), 8);
    QCOMPARE(int(got.outcome), int(AppendOutcome::Appended));
    QFile f(r);
    // The result grows by exactly the part's 16 bytes, written at an offset beyond 32 bits.
    QCOMPARE(f.size(), big + 16);
    QVERIFY(f.open(QIODevice::ReadOnly) && f.seek(big));
    QCOMPARE(f.readAll(), QByteArray(16, '\x42'));
    f.close();
    // Removed at once to give back the space.
    QFile::remove(r);
}

// One unreadable input fails the merge before any tool runs, keeps the list whole and never
// creates the output folder.
void EngineTest::inputsAreReadBeforeAnyStep() {
    Harness h;
    const QStringList files{"/a/one.wav", "/a/two.mp3", "/b/three.ogg"};
    for (const QString& f : files) {
        h.list.add(f);
    }
    h.unreadable << "/b/three.ogg";
    QCOMPARE(h.run.MergeFiles(h.options(h.install.path("Out"))), MergeResult::Failed);
    QVERIFY(h.fake.runs.isEmpty()); // nothing ran
    QCOMPARE(h.messages.messages.size(), 1);
    const QString text = h.messages.messages[0].text;
    QVERIFY2(text.contains("cannot be read, so nothing was merged:\n/b/three.ogg"),
             qPrintable(text));
    QVERIFY2(text.contains("soxi FAIL"), qPrintable(text));
    QCOMPARE(h.list.files(), files);
    QCOMPARE(h.list.rowCount(), 3);
    QCOMPARE(h.run.label(), QString("Failed."));
    QVERIFY(!QDir(h.install.path("Out")).exists());
}

void EngineTest::soxFailLineFailsEvenWithStatusZero() {
    Harness h;
    h.list.add("/a/one.wav");
    h.list.add("/a/two.wav");
    // Each run writes one second of stereo float and reports success, so only the tool's text can
    // make a step fail.
    h.run.setToolRunner([](const QString& cmd) {
        QFile out(sonvera::splitCommandLine(cmd).last());
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(44100 * 8, '\0'));
        // The word alone, in a file name, is no failure.
        if (cmd.contains("one.wav")) {
            // "FAIL" appears only inside a quoted file name, not as a "sox FAIL" line, so this run
            // passes.
            return ToolOutcome{true, "Input File     : 'FAIL one.wav'\nIn:100%\rDone."};
        }
        // The "sox FAIL" line follows a carriage return; the message must end with that line
        // alone, without the progress text before it.
        return ToolOutcome{true, "In:10.00% 00:00:00.10\rsox FAIL sox: `two.wav' Input files "
                                 "must have the same # channels\n"};
    });
    QCOMPARE(h.run.MergeFiles(h.options(h.install.path("Out"))), MergeResult::Failed);
    QCOMPARE(h.messages.messages.size(), 1);
    const QString text = h.messages.messages[0].text;
    QVERIFY2(text.contains("could not be converted:\n/a/two.wav") &&
                 text.endsWith("sox FAIL sox: `two.wav' Input files must have the same # channels"),
             qPrintable(text));
    QVERIFY(h.scratchLeft().isEmpty());
}

// "told" empty means no message. 12050 Hz is refused before any run; 8000 Hz caps 320 kbit/s to
// 64, and 22050 Hz caps 256 to 160, each with one message and the merge still run.
void EngineTest::settingsAreCheckedAgainstMp3_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("bitRate");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("told");      // part of the one message; empty: no message
    QTest::addColumn<QString>("encodedAt"); // the bit rate the encode is asked for
    QTest::newRow("as chosen") << "44100"
                               << "320" << true << ""
                               << "320";
    QTest::newRow("no MP3 rate") << "12050"
                                 << "128" << false << "cannot have a sample rate of 12050"
                                 << "";
    QTest::newRow("bit rate above the rate's limit")
        << "8000"
        << "320" << true << "will be an MP3 at 8000 Hz, 64 kbit/s"
        << "64";
    QTest::newRow("MPEG-2 limit") << "22050"
                                  << "256" << true << "at most 160 kbit/s"
                                  << "160";
}

void EngineTest::settingsAreCheckedAgainstMp3() {
    QFETCH(QString, rate);
    QFETCH(QString, bitRate);
    QFETCH(bool, runs);
    QFETCH(QString, told);
    QFETCH(QString, encodedAt);
    Harness h;
    h.list.add("/a/one.wav");
    MergeOptions options = h.options(h.install.path("Out"));
    options.encode = {rate, bitRate, 2};
    QCOMPARE(h.run.MergeFiles(options), runs ? MergeResult::Done : MergeResult::Failed);
    QCOMPARE(h.messages.messages.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QVERIFY2(h.messages.messages[0].text.contains(told),
                 qPrintable(h.messages.messages[0].text));
    }
    if (runs) {
        // The encode command must carry the capped bit rate followed by the chosen rate.
        QVERIFY(h.fake.runs.last().command.contains(" -b:a " + encodedAt + "k -ar " + rate + " "));
    } else {
        QVERIFY(h.fake.runs.isEmpty());
        QCOMPARE(h.list.files(), QStringList{"/a/one.wav"});
    }
}

void EngineTest::realRunJoinsRawPartsExactly() {
    // Real sox and ffmpeg: an 8-bit first file does not lower the parts' format, the parts
    // are appended sample for sample, and the MP3 holds the whole joined length.
    namespace t = sonvera::test;
    Harness h;
    // An empty function, as with the runner in the next test, leaves the run on its own facts
    // reader.
    h.run.setFactsReader({});
    const QStringList files{h.install.path("a.wav"), h.install.path("b.ogg"),
                            h.install.path("c.flac"), h.install.path("d.mp3")};
    // The tones last 1.0 + 1.5 + 1.0 + 2.0 = 5.5 seconds, the length the MP3 is checked against
    // below.
    QVERIFY(t::makeTone(files[0], 1.0, 44100, 2, {"-c:a", "pcm_u8"}));
    QVERIFY(t::makeTone(files[1], 1.5, 22050, 1, {}, 550));
    QVERIFY(t::makeTone(files[2], 1.0, 48000, 2, {"-sample_fmt", "s32"}, 660));
    QVERIFY(t::makeTone(files[3], 2.0, 44100, 2, {}, 770));
    QByteArray firstTwo;
    QStringList commands;
    h.run.setToolRunner([&](const QString& cmd) {
        // Two commands ran, so the third is about to start and r0002.f32 must already hold the
        // first two parts appended.
        if (commands.size() == 2) { // the second part is in: the first join was an append
            firstTwo = readAll(h.tmp("r0002.f32"));
        }
        commands << cmd;
        const QStringList words = sonvera::splitCommandLine(cmd);
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // The first word is the program and the rest its arguments; merged channels put the tool's
        // errors into the outcome text.
        tool.start(words.first(), words.mid(1));
        // A tool that has not ended after 60 seconds counts as failed.
        const bool ended = tool.waitForFinished(60000);
        return ToolOutcome{ended && tool.exitCode() == 0, QString::fromUtf8(tool.readAll())};
    });
    for (const QString& f : files) {
        h.list.add(f);
    }
    const QString out = h.install.path("Out");
    QVERIFY2(h.run.MergeFiles(h.options(out)) == MergeResult::Done,
             qPrintable(h.messages.texts().join('|')));
    QVERIFY2(h.messages.messages.isEmpty(), qPrintable(h.messages.texts().join('|')));
    const QStringList expected{
        soxPart(files[0], h.tmp("r0001.f32")),
        soxPart(files[1], h.tmp("0002.f32")),
        soxPart(files[2], h.tmp("0003.f32")),
        mp3Part(files[3], h.tmp("0004.f32")),
        encode(h.tmp("r0004.f32"), h.tmp("merged.mp3")),
    };
    QCOMPARE(commands, expected);
    // The first two parts, as sox makes them on their own, one after the other.
    const auto floatPart = [&](const QString& in) {
        const QString part = h.install.path("alone.f32");
        return t::run("sox", {in, "-t", "f32", "-r", "44100", "-c", "2", part}) == 0 ? readAll(part)
                                                                                     : QByteArray();
    };
    const QByteArray one = floatPart(files[0]);
    const QByteArray two = floatPart(files[1]);
    // One second at 44100 Hz stereo float is 44100 × 8 = 352800 bytes, so the 8-bit input is still
    // made into 32-bit float parts.
    QCOMPARE(one.size(), 44100 * 8);
    // The appended result must equal the two parts as sox makes them alone, byte for byte.
    QVERIFY(firstTwo == one + two);
    const t::Probe p = t::probe(out + "/d_Merged.mp3");
    QVERIFY(p.ok);
    QVERIFY2(qAbs(p.duration - 5.5) < 0.1, qPrintable(QString::number(p.duration)));
    QVERIFY(h.scratchLeft().isEmpty());
}

void EngineTest::partsMadeSideBySideGiveTheSameResult() {
    // The real tools through the program's own runners: conversions one after the other, and
    // three at a time ahead of the join, give the same sound.
    namespace t = sonvera::test;
    Harness h;
    h.run.setToolRunner({});
    h.run.setFactsReader({});
    const QStringList files{h.install.path("a.flac"), h.install.path("b.ogg"),
                            h.install.path("c.wav"), h.install.path("d.mp3"),
                            h.install.path("e.wav")};
    QVERIFY(t::makeTone(files[0], 1.0, 48000, 2, {}, 330));
    QVERIFY(t::makeTone(files[1], 1.5, 22050, 1, {}, 550));
    QVERIFY(t::makeTone(files[2], 0.5, 44100, 2, {"-c:a", "pcm_u8"}, 660));
    QVERIFY(t::makeTone(files[3], 2.0, 32000, 2, {}, 770));
    QVERIFY(t::makeTone(files[4], 1.0, 8000, 1, {}, 880));
    QByteArray decoded[2];
    QStringList labels;
    connect(&h.run, &MergeRun::progressChanged, [&](double, const QString& l) { labels << l; });
    // The same harness runs twice; each Done run empties the list, so the files are added again
    // and each pass writes to its own folder.
    for (int ahead : {0, 3}) {
        for (const QString& f : files) {
            h.list.add(f);
        }
        MergeOptions options = h.options(h.install.path(QString("Out%1").arg(ahead)));
        options.partsAhead = ahead;
        QVERIFY2(h.run.MergeFiles(options) == MergeResult::Done,
                 qPrintable(h.messages.texts().join('|')));
        // decoded[0] holds the pass with no parts ahead and decoded[1] the pass with three.
        decoded[ahead ? 1 : 0] = t::decodePcm16(h.run.outputFile());
        QVERIFY(h.scratchLeft().isEmpty());
        // Each file's step still shows its progress.
        for (const char* step : {"Processing the File - 2 - ", "Processing the File - 4 - "}) {
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                 [&](const QString& l) { return l.startsWith(step); }),
                     step);
        }
        labels.clear();
    }
    QVERIFY(!decoded[0].isEmpty());
    // The tones last 1 + 1.5 + 0.5 + 2 + 1 = 6 seconds, so at four bytes a frame the decode holds
    // 6 × 44100 = 264600 frames.
    QCOMPARE(decoded[0].size() / 4, qsizetype(std::llround(6.0 * 44100)));
    QVERIFY(decoded[0] == decoded[1]);
}

// Acceptance goes by the end of the path in any letter case, so "bogg" is accepted without a dot
// and a trailing space is refused; "b.wma" and "clip.aiff" get labels but are refused.
void EngineTest::acceptedTypesByEndOfPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("label");
    QTest::newRow("mp3") << "/a/song.mp3" << true << "MP3";
    QTest::newRow("upper flac") << "/y.FLAC" << true << "FLAC";
    QTest::newRow("mixed flac") << "/x.Flac" << true << "FLAC";
    QTest::newRow("wav") << "/a/b.wav" << true << "WAV";
    QTest::newRow("ogg without dot") << "/a/bogg" << true << "OGG";
    QTest::newRow("wma") << "/a/b.wma" << false << "WMA";
    QTest::newRow("aiff") << "/e/clip.aiff" << false << "IFF";
    QTest::newRow("trailing space") << "/a/b.mp3 " << false << "MP3";
}

void EngineTest::acceptedTypesByEndOfPath() {
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QFETCH(QString, label);
    QCOMPARE(isAcceptedInput(path), accepted);
    QCOMPARE(FormatLabel(path), label);
    MergeList list;
    QCOMPARE(list.addIfAccepted(path), accepted);
    QCOMPARE(list.fileCount(), accepted ? 1 : 0);
}

// moveUp returns the new selected row: from row 2 to 1 to 0, where a further move changes nothing.
// emptinessChanged fires once, on the first add.
void EngineTest::moveUpFollowsTheSelection() {
    MergeList list;
    QSignalSpy empties(&list, &MergeList::emptinessChanged);
    for (const char* f : {"/A.mp3", "/B.wav", "/C.flac"}) {
        list.add(f);
    }
    QCOMPARE(empties.size(), 1);
    int selected = 2;
    const QList<QStringList> afterEach{
        {"/A.mp3", "/C.flac", "/B.wav"},
        {"/C.flac", "/A.mp3", "/B.wav"},
        {"/C.flac", "/A.mp3", "/B.wav"},
    };
    const QList<int> selectedAfter{1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        selected = list.moveUp(selected);
        QCOMPARE(selected, selectedAfter[i]);
        QCOMPARE(list.files(), afterEach[i]);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(list.row(r).text, afterEach[i][r]);
            QCOMPARE(list.row(r).format, FormatLabel(afterEach[i][r]));
        }
    }
    // Moving the last row down leaves the list as it is and returns the same row.
    QCOMPARE(list.moveDown(2), 2); // the last row stays
    QCOMPARE(list.moveDown(0), 1);
    QCOMPARE(list.files(), (QStringList{"/A.mp3", "/C.flac", "/B.wav"}));
    QCOMPARE(list.moveUp(-1), -1); // no selection
    QCOMPARE(list.files(), (QStringList{"/A.mp3", "/C.flac", "/B.wav"}));
}

// Identical paths are kept as separate rows; removeAt with a row beyond the end changes nothing.
void EngineTest::removeAndDuplicates() {
    MergeList list;
    QSignalSpy empties(&list, &MergeList::emptinessChanged);
    list.add("/a.mp3");
    list.add("/a.mp3");
    list.add("/c.ogg");
    QCOMPARE(list.rowCount(), 3); // duplicates stay
    list.removeAt(1);
    QCOMPARE(list.files(), (QStringList{"/a.mp3", "/c.ogg"}));
    QCOMPARE(list.row(1).text, QString("/c.ogg"));
    list.removeAt(5);
    QCOMPARE(list.rowCount(), 2);
    list.clear();
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(list.fileCount(), 0);
    // Two signals: one when the first file made the list non-empty and one, carrying true, when
    // clear() emptied it.
    QCOMPARE(empties.size(), 2);
    QCOMPARE(empties.last().first().toBool(), true);
    list.clear(); // on an empty list: nothing to report
    QCOMPARE(empties.size(), 2);
}

// The settings file holds quoted values separated by CRLF lines or commas: bit rate index, rate
// index, channel index and the folder twice. Each value that is not a number or lies outside its
// range falls back on its own, to 7, 1 or 1; an empty folder falls back to the music output
// folder.
void EngineTest::settingsFile_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<int>("bitRate");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("folder"); // "" : the default output folder
    QTest::newRow("missing") << QByteArray() << 7 << 1 << 1 << "";
    QTest::newRow("example") << QByteArray(
                                    "\"7\"\r\n\"1\"\r\n\"0\"\r\n\"/d/Merged\"\r\n\"/d/Merged\"\r\n")
                             << 7 << 1 << 0 << "/d/Merged";
    QTest::newRow("bit rate beyond list")
        << QByteArray("\"12\"\r\n\"3\"\r\n\"0\"\r\n\"/o\"\r\n\"/o\"\r\n") << 7 << 3 << 0 << "/o";
    QTest::newRow("not numbers") << QByteArray("\"x\"\r\n\"-1\"\r\n\"2\"\r\n\"/o\"\r\n") << 7 << 1
                                 << 1 << "/o";
    QTest::newRow("empty folder") << QByteArray("\"8\"\r\n\"0\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n") << 8
                                  << 0 << 1 << "";
    // The first line holds two values split by a comma, while the comma inside the quoted folder
    // stays part of it.
    QTest::newRow("four lines, comma")
        << QByteArray("\"9\",\"2\"\r\n\"0\"\r\n\"/a, b\"\r\n") << 9 << 2 << 0 << "/a, b";
}

void EngineTest::settingsFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, bitRate);
    QFETCH(int, rate);
    QFETCH(int, channel);
    QFETCH(QString, folder);
    sonvera::test::TestInstall install;
    if (!content.isEmpty()) {
        // The settings file is read from and written to the test install's folder.
        QFile f(install.path("setup_fusilo.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const MainSettings s = readMainSettings();
    QCOMPARE(s.bitRateIndex, bitRate);
    QCOMPARE(s.rateIndex, rate);
    QCOMPARE(s.channelIndex, channel);
    QCOMPARE(s.outputFolder, folder.isEmpty() ? sonvera::musicOutputFolder() : folder);
}

void EngineTest::settingsWrittenAsFiveQuotedLines() {
    sonvera::test::TestInstall install;
    MainSettings s;
    s.bitRateIndex = 8;
    s.rateIndex = 0;
    s.channelIndex = 0;
    s.outputFolder = "/home/u/My Merges";
    QVERIFY(writeMainSettings(s));
    QFile f(install.path("setup_fusilo.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\"8\"\r\n\"0\"\r\n\"0\"\r\n\"/home/u/My Merges\"\r\n"
                                     "\"/home/u/My Merges\"\r\n"));
    const MainSettings back = readMainSettings();
    QCOMPARE(back.bitRateIndex, 8);
    QCOMPARE(back.outputFolder, s.outputFolder);
}

// The options file holds one number per line; a missing file or a line with no leading number
// gives 0, a leading number after a space is taken, and out-of-range values such as 5 and -1 are
// kept as they are.
void EngineTest::optionsFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("beep");
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("no") << QByteArray("1\r\n") << 1;
    QTest::newRow("by hand") << QByteArray("5\r\n") << 5;
    QTest::newRow("no choice") << QByteArray("-1\r\n") << -1;
    QTest::newRow("not a number") << QByteArray("yes\r\n") << 0;
    QTest::newRow("leading number") << QByteArray(" 1abc\r\n") << 1;
}

void EngineTest::optionsFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, beep);
    sonvera::test::TestInstall install;
    if (!content.isEmpty()) {
        QFile f(install.path("options_fusilo.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(readBeepAfterMerge(), beep);
    // Whatever was read before, writing 1 leaves exactly "1\r\n" in the file.
    QVERIFY(writeBeepAfterMerge(1));
    QFile f(install.path("options_fusilo.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("1\r\n"));
}

// The engine tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
