// The merger's engine without windows: the sox command lines and step texts of a merge run
// (with a recording runner in place of sox), the merge list's operations, and the settings
// and options files.
#include "CommandLine.h"
#include "InstallPaths.h"
#include "MergeList.h"
#include "MergeRun.h"
#include "MergerSettings.h"
#include "TestSupport.h"
#include "WavAppend.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace fusilo;
using sonvera::quoteArgument;

namespace {

struct RecordedRun {
    QString command;
    QString labelBefore;
    double barBefore = 0;
    QString labelDuring;
};

// Stands in for sox: records each command with the label shown before it, feeds one progress
// line, and writes the output named last unless told that this run fails.
class FakeSox {
public:
    explicit FakeSox(MergeRun& run) : m_run(run) {
        run.setToolRunner([this](const QString& cmd) { return execute(cmd); });
    }
    QList<RecordedRun> runs;
    std::function<bool(int runIndex, const QStringList& args)> fails; // true: the run fails
    bool failLeavesOutput = false; // a failing run still leaves a (partial) output
    std::function<void(int runIndex)> during;

private:
    ToolOutcome execute(const QString& cmd) {
        RecordedRun r{cmd, m_run.label(), m_run.barWidth(), {}};
        const QStringList args = sonvera::splitCommandLine(cmd);
        const int index = static_cast<int>(runs.size());
        if (during) {
            during(index);
        }
        m_run.readToolOutput(QStringLiteral("\rIn:50.00% 00:00:01.00 [00:00:01.00] Out:48k  "));
        r.labelDuring = m_run.label();
        runs << r;
        const bool failed = fails && fails(index, args);
        if (!failed || failLeavesOutput) {
            QFile out(args.last());
            out.open(QIODevice::WriteOnly);
            out.write("part");
        }
        if (failed) {
            return {false, QStringLiteral("sox FAIL formats: can't open input file `bad.mp3'")};
        }
        return {true, {}};
    }
    MergeRun& m_run;
};

QString sox() {
    return quoteArgument(sonvera::dataTool("sox")) + " -S ";
}
QString q(const QString& s) {
    return quoteArgument(s);
}

struct Harness {
    sonvera::test::TestInstall install;
    sonvera::test::MessageRecorder messages;
    MergeList list;
    MergeRun run{list};
    FakeSox fake{run};
    QStringList opened;
    int beeps = 0;
    QList<bool> busy;
    Harness() {
        run.openFolder = [this](const QString& f) { opened << f; };
        run.beep = [this] { ++beeps; };
        run.setBusy = [this](bool b) { busy << b; };
    }
    QString tmp(const QString& name) const { return install.scratch() + "/tmpMerge/" + name; }
    QStringList scratchLeft() const {
        return QDir(install.scratch() + "/tmpMerge").entryList(QDir::Files);
    }
    MergeOptions options(const QString& out, int beep = 0) const {
        MergeOptions o;
        o.outputFolder = out;
        o.encode = {"44100", "128", 2};
        o.beepAfterMerge = beep;
        return o;
    }
};

// A WAV file's bytes: a format chunk (`tag` 1 is PCM), the data chunk (padded when odd) and
// any chunks that follow it.
QByteArray wavBytes(int channels, int bits, const QByteArray& data, const QByteArray& after = {},
                    quint16 tag = 1) {
    const auto le16 = [](quint16 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 2);
    };
    const auto le32 = [](quint32 v) {
        v = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char*>(&v), 4);
    };
    const quint16 align = quint16(channels * bits / 8);
    QByteArray body = "WAVEfmt " + le32(16) + le16(tag) + le16(quint16(channels)) + le32(44100) +
                      le32(44100u * align) + le16(align) + le16(quint16(bits));
    body += "data" + le32(quint32(data.size())) + data;
    if (data.size() % 2) {
        body += '\0';
    }
    body += after;
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void workedExampleMakesFiveRunsWithTheirLabels();
    void stepNamesPadToFourDigits_data();
    void stepNamesPadToFourDigits();
    void outputNameCutsAtFirstDotAndReplacesOldFile();
    void oneFileIsEncodedOnItsOwn();
    void fileDroppedDuringRunBecomesAPart();
    void noBeepWhenSwitchedOff();
    void failedStepIsReported_data();
    void failedStepIsReported();
    void failedCopyIsReported();
    void leavingDuringARunStopsAtOnce();
    void appendJoinsOnlyTheSameLayout_data();
    void appendJoinsOnlyTheSameLayout();
    void realRunAppendsLikePartsAndLetsSoxJoinTheRest();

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

void EngineTest::workedExampleMakesFiveRunsWithTheirLabels() {
    Harness h;
    for (const char* f : {"/a/one.wav", "/a/two.mp3", "/b/three.ogg"}) {
        h.list.add(f);
    }
    const QString out = h.install.path("Out");
    bool partsDeletedAfterFirstJoin = false;
    h.fake.during = [&](int i) {
        if (i == 3) {
            partsDeletedAfterFirstJoin =
                !QFile::exists(h.tmp("r0001.wav")) && !QFile::exists(h.tmp("0002.wav"));
        }
    };
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Done);

    const QList<RecordedRun> expected{
        {sox() + q("/a/one.wav") + " -r 44100 -c 2 " + q(h.tmp("r0001.wav")),
         "Processing the File - 1", 0, "Processing the File - 1 - 50%"},
        {sox() + q("/a/two.mp3") + " -r 44100 -c 2 " + q(h.tmp("0002.wav")),
         "Preparing Files Left - 1", 2045, "Processing the File - 2 - 50%"},
        {sox() + q(h.tmp("r0001.wav")) + " " + q(h.tmp("0002.wav")) + " " + q(h.tmp("r0002.wav")),
         "Merging", 2045, "Merging - 50%"},
        {sox() + q("/b/three.ogg") + " -r 44100 -c 2 " + q(h.tmp("0003.wav")),
         "Preparing Files Left - 2", 2045, "Processing the File - 3 - 50%"},
        {sox() + q(h.tmp("r0002.wav")) + " " + q(h.tmp("0003.wav")) + " -r 44100 -C 128 -c 2 " +
             q(h.tmp("merged.mp3")),
         "Merging", 2045, "Merging - 50%"},
    };
    QCOMPARE(h.fake.runs.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(h.fake.runs[i].command, expected[i].command);
        QCOMPARE(h.fake.runs[i].labelBefore, expected[i].labelBefore);
        QCOMPARE(h.fake.runs[i].barBefore, expected[i].barBefore);
        QCOMPARE(h.fake.runs[i].labelDuring, expected[i].labelDuring);
    }
    QVERIFY(partsDeletedAfterFirstJoin);
    QVERIFY(QFile::exists(out + "/three_Merged.mp3"));
    QCOMPARE(h.run.outputFile(), out + "/three_Merged.mp3");
    QCOMPARE(h.opened, QStringList{out});
    QCOMPARE(h.beeps, 1);
    QCOMPARE(h.busy, (QList<bool>{true, false}));
    QCOMPARE(h.run.label(), QString("Done."));
    QCOMPARE(h.run.barWidth(), 0.0);
    QCOMPARE(h.list.fileCount(), 0);
    QCOMPARE(h.list.rowCount(), 0);
    QVERIFY(h.scratchLeft().isEmpty());
    QVERIFY(h.messages.messages.isEmpty());
}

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
                .endsWith(q(install.scratch() + "/tmpMerge/" + name + ".wav")));
}

void EngineTest::outputNameCutsAtFirstDotAndReplacesOldFile() {
    Harness h;
    h.list.add("/a/one.wav");
    h.list.add("/b/live.at.home.mp3");
    const QString out = h.install.makeDir("Out");
    QFile old(out + "/live_Merged.mp3");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older merge, much longer than the new one");
    old.close();
    // An output folder text ending in "/" is used as it is.
    QCOMPARE(h.run.MergeFiles(h.options(out + "/")), MergeResult::Done);
    QFile result(out + "/live_Merged.mp3");
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("part"));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"live_Merged.mp3"});
}

void EngineTest::oneFileIsEncodedOnItsOwn() {
    Harness h;
    h.list.add("/a/solo.flac");
    const QString out = h.install.path("Out");
    // The part is made at the chosen rate and channel count; the encode then only encodes.
    MergeOptions options = h.options(out);
    options.encode = {"22050", "64", 1};
    QCOMPARE(h.run.MergeFiles(options), MergeResult::Done);
    QCOMPARE(h.fake.runs.size(), 2);
    QCOMPARE(h.fake.runs[0].command,
             sox() + q("/a/solo.flac") + " -r 22050 -c 1 " + q(h.tmp("r0001.wav")));
    QCOMPARE(h.fake.runs[1].command,
             sox() + q(h.tmp("r0001.wav")) + " -r 22050 -C 64 -c 1 " + q(h.tmp("merged.mp3")));
    QCOMPARE(h.fake.runs[1].labelBefore, QString("Merging"));
    QVERIFY(QFile::exists(out + "/solo_Merged.mp3"));
    QCOMPARE(h.run.label(), QString("Done."));
    QVERIFY(h.scratchLeft().isEmpty());
}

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
    QCOMPARE(h.fake.runs.size(), 7);
    QVERIFY(h.fake.runs[4].command.endsWith(q(h.tmp("r0003.wav")))); // an intermediate join now
    QVERIFY(h.fake.runs[5].command.contains(q("/d/four.flac")));
    QVERIFY(h.fake.runs[6].command.endsWith(q(h.tmp("merged.mp3"))));
    QVERIFY(QFile::exists(out + "/four_Merged.mp3"));
}

void EngineTest::noBeepWhenSwitchedOff() {
    Harness h;
    h.list.add("/a/one.wav");
    h.list.add("/a/two.wav");
    QCOMPARE(h.run.MergeFiles(h.options(h.install.path("Out"), 1)), MergeResult::Done);
    QCOMPARE(h.beeps, 0);
    QCOMPARE(h.opened.size(), 1);
    QCOMPARE(h.run.label(), QString("Done."));
}

void EngineTest::failedStepIsReported_data() {
    QTest::addColumn<int>("failingRun");
    QTest::addColumn<bool>("leavesOutput"); // the failing tool still wrote part of its output
    QTest::addColumn<QString>("named");     // what the message must name
    QTest::newRow("first conversion") << 0 << false << "could not be converted:\n/a/one.wav";
    QTest::newRow("later conversion") << 1 << false << "could not be converted:\n/a/two.mp3";
    QTest::newRow("later conversion, partial part")
        << 1 << true << "could not be converted:\n/a/two.mp3";
    QTest::newRow("intermediate join") << 2 << false << "File 2 could not be joined";
    QTest::newRow("final join") << 4 << false << "File 3 could not be joined";
    QTest::newRow("final join, partial mp3") << 4 << true << "File 3 could not be joined";
}

void EngineTest::failedStepIsReported() {
    QFETCH(int, failingRun);
    QFETCH(bool, leavesOutput);
    QFETCH(QString, named);
    Harness h;
    h.fake.failLeavesOutput = leavesOutput;
    const QStringList files{"/a/one.wav", "/a/two.mp3", "/b/three.ogg"};
    for (const QString& f : files) {
        h.list.add(f);
    }
    h.fake.fails = [&](int i, const QStringList&) { return i == failingRun; };
    const QString out = h.install.path("Out");
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Failed);
    QCOMPARE(h.fake.runs.size(), failingRun + 1); // nothing runs after the failed step
    QCOMPARE(h.messages.messages.size(), 1);
    const QString text = h.messages.messages[0].text;
    QVERIFY2(text.contains(named), qPrintable(text));
    QVERIFY2(text.contains("can't open input file"), qPrintable(text));
    QCOMPARE(h.messages.messages[0].icon, sonvera::MessageIcon::Critical);
    QCOMPARE(h.run.label(), QString("Failed."));
    QCOMPARE(h.busy, (QList<bool>{true, false}));
    QVERIFY(h.opened.isEmpty());
    QCOMPARE(h.beeps, 0);
    QVERIFY2(h.scratchLeft().isEmpty(), qPrintable(h.scratchLeft().join(',')));
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
    // The list is whole again, in its order, so the user can take the bad file out.
    QCOMPARE(h.list.files(), files);
    QCOMPARE(h.list.rowCount(), 3);
    QCOMPARE(h.list.row(2).text, files[2]);
}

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
    QVERIFY(h.messages.messages[0].text.contains(blocker + "/Out/two_Merged.mp3"));
    QCOMPARE(h.run.label(), QString("Failed."));
    QVERIFY(h.scratchLeft().isEmpty());
}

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
    QFile late(h.tmp("r0002.wav"));
    QVERIFY(late.open(QIODevice::WriteOnly));
    late.close();
    h.fake.during = {};
    h.list.clear();
    h.list.add("/a/one.wav");
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Done);
    QVERIFY2(h.scratchLeft().isEmpty(), qPrintable(h.scratchLeft().join(',')));
}

void EngineTest::appendJoinsOnlyTheSameLayout_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<bool>("stop"); // the run is left while the part is appended
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("joined"); // the result afterwards when appended
    const QByteArray a("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const QByteArray b("\x11\x12\x13\x14", 4);
    const QByteArray c24("\x21\x22\x23\x24\x25\x26", 6);
    const int appended = int(AppendOutcome::Appended);
    const int tool = int(AppendOutcome::NeedsTool);
    const int failed = int(AppendOutcome::Failed);
    const QByteArray list = QByteArray("LIST") + QByteArray("\x04\0\0\0INFO", 8);
    QTest::newRow("same layout") << wavBytes(2, 16, a) << wavBytes(2, 16, b) << false << appended
                                 << wavBytes(2, 16, a + b);
    QTest::newRow("empty result") << wavBytes(2, 16, {}) << wavBytes(2, 16, b) << false << appended
                                  << wavBytes(2, 16, b);
    QTest::newRow("other bit depth")
        << wavBytes(2, 16, a) << wavBytes(2, 24, c24) << false << tool << QByteArray();
    QTest::newRow("other channel count")
        << wavBytes(2, 16, a) << wavBytes(1, 16, b) << false << tool << QByteArray();
    QTest::newRow("a chunk after the sound")
        << wavBytes(2, 16, a, list) << wavBytes(2, 16, b) << false << tool << QByteArray();
    QTest::newRow("odd 8-bit sound")
        << wavBytes(1, 8, "abc") << wavBytes(1, 8, "d") << false << tool << QByteArray();
    QTest::newRow("compressed sound")
        << wavBytes(2, 16, a, {}, 2) << wavBytes(2, 16, b, {}, 2) << false << tool << QByteArray();
    QTest::newRow("part is not a WAV")
        << wavBytes(2, 16, a) << QByteArray("part") << false << tool << QByteArray();
    QTest::newRow("cut short") << wavBytes(2, 16, a).chopped(2) << wavBytes(2, 16, b) << false
                               << tool << QByteArray();
    QTest::newRow("left half-way")
        << wavBytes(2, 16, a) << wavBytes(2, 16, b) << true << failed << QByteArray();
}

void EngineTest::appendJoinsOnlyTheSameLayout() {
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, part);
    QFETCH(bool, stop);
    QFETCH(int, outcome);
    QFETCH(QByteArray, joined);
    sonvera::test::TestInstall install;
    const QString r = install.path("r0001.wav");
    const QString p = install.path("0002.wav");
    QVERIFY(writeAll(r, result));
    QVERIFY(writeAll(p, part));
    const auto got = appendWav(r, p, [&](double) { return !stop; });
    QCOMPARE(int(got), outcome);
    // A file that is not appended to stays as it was, byte for byte; the part never changes.
    QCOMPARE(readAll(r), outcome == int(AppendOutcome::Appended) ? joined : result);
    QCOMPARE(readAll(p), part);
}

void EngineTest::realRunAppendsLikePartsAndLetsSoxJoinTheRest() {
    // Parts sox wrote in the same layout are appended; the 24-bit part is joined by sox.
    namespace t = sonvera::test;
    Harness h;
    const QStringList files{h.install.path("a.wav"), h.install.path("b.ogg"),
                            h.install.path("c.flac"), h.install.path("d.mp3")};
    QVERIFY(t::makeTone(files[0], 1.0, 44100, 2));
    QVERIFY(t::makeTone(files[1], 1.5, 22050, 1, {}, 550));
    QVERIFY(t::makeTone(files[2], 1.0, 48000, 2, {"-sample_fmt", "s32"}, 660));
    QVERIFY(t::makeTone(files[3], 2.0, 44100, 2, {}, 770));
    QByteArray firstTwo;
    QStringList commands;
    h.run.setToolRunner([&](const QString& cmd) {
        if (commands.size() == 3) { // the second part is in: the first join was an append
            firstTwo = t::decodePcm16(h.tmp("r0002.wav"));
        }
        commands << cmd;
        const QStringList words = sonvera::splitCommandLine(cmd);
        QProcess sox;
        sox.setProcessChannelMode(QProcess::MergedChannels);
        sox.start(words.first(), words.mid(1));
        const bool ended = sox.waitForFinished(60000);
        return ToolOutcome{ended && sox.exitCode() == 0, QString::fromUtf8(sox.readAll())};
    });
    for (const QString& f : files) {
        h.list.add(f);
    }
    const QString out = h.install.path("Out");
    QCOMPARE(h.run.MergeFiles(h.options(out)), MergeResult::Done);
    const QStringList expected{
        sox() + q(files[0]) + " -r 44100 -c 2 " + q(h.tmp("r0001.wav")),
        sox() + q(files[1]) + " -r 44100 -c 2 " + q(h.tmp("0002.wav")),
        sox() + q(files[2]) + " -r 44100 -c 2 " + q(h.tmp("0003.wav")),
        sox() + q(h.tmp("r0002.wav")) + " " + q(h.tmp("0003.wav")) + " " + q(h.tmp("r0003.wav")),
        sox() + q(files[3]) + " -r 44100 -c 2 " + q(h.tmp("0004.wav")),
        sox() + q(h.tmp("r0003.wav")) + " " + q(h.tmp("0004.wav")) + " -r 44100 -C 128 -c 2 " +
            q(h.tmp("merged.mp3")),
    };
    QCOMPARE(commands, expected);
    const QByteArray one = t::decodePcm16(files[0]);
    const QByteArray two = t::decodePcm16(files[1], 44100, 2);
    QVERIFY(!one.isEmpty() && !two.isEmpty());
    QVERIFY(firstTwo.startsWith(one));
    QCOMPARE(firstTwo.size(), one.size() + 44100 * 4 * 3 / 2);
    const t::Probe p = t::probe(out + "/d_Merged.mp3");
    QVERIFY(p.ok);
    QVERIFY2(qAbs(p.duration - 5.5) < 0.1, qPrintable(QString::number(p.duration)));
    QVERIFY(h.scratchLeft().isEmpty());
    QVERIFY2(h.messages.messages.isEmpty(), qPrintable(h.messages.texts().join('|')));
}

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
    QCOMPARE(list.moveDown(2), 2); // the last row stays
    QCOMPARE(list.moveDown(0), 1);
    QCOMPARE(list.files(), (QStringList{"/A.mp3", "/C.flac", "/B.wav"}));
    QCOMPARE(list.moveUp(-1), -1); // no selection
    QCOMPARE(list.files(), (QStringList{"/A.mp3", "/C.flac", "/B.wav"}));
}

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
    QCOMPARE(empties.size(), 2);
    QCOMPARE(empties.last().first().toBool(), true);
    list.clear(); // on an empty list: nothing to report
    QCOMPARE(empties.size(), 2);
}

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
    QVERIFY(writeBeepAfterMerge(1));
    QFile f(install.path("options_fusilo.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("1\r\n"));
}

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
