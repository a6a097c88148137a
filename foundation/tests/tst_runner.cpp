// The tool runner with real child processes: small shell tools made per test, named as the
// runner watches them. Tools that must print in separate chunks wait for an acknowledgement
// file that the test's ReceiveOutputs handler writes, so chunking never depends on timing.
#include "CommandLine.h"
#include "DOSOutputs.h"
#include "InstallPaths.h"
#include "ProcessList.h"
#include "ProgressReaders.h"
#include "TestSupport.h"
#include "WaitableTimer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <vector>

#include <sys/prctl.h>

using namespace sonvera;

Q_DECLARE_METATYPE(sonvera::RunnerVariant)

namespace {

// Writes an executable shell tool `dir/name`.
QString makeTool(const QString& dir, const QString& name, const QString& body) {
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    f.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\n");
    f.write(body.toUtf8());
    f.write("\nexit 0\n");
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The cutter's runner always watches "coder"; the others watch CurrentTool(). Returns the
// name the tool must carry for `variant`, and sets CurrentTool() for the other runners.
QString toolNameFor(RunnerVariant variant, const QString& other) {
    if (variant == RunnerVariant::Cutter) {
        return QStringLiteral("coder");
    }
    CurrentTool() = other;
    return other;
}

void touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// Records the runner's events in order: "R:<chunk>" and "O".
struct EventLog {
    QStringList events;
    QStringList chunks;
    void attach(DOSOutputs& runner) {
        QObject::connect(&runner, &DOSOutputs::ReceiveOutputs, &runner, [this](const QString& t) {
            events << QStringLiteral("R:") + t;
            chunks << t;
        });
        QObject::connect(&runner, &DOSOutputs::CommandOver, &runner,
                         [this] { events << QStringLiteral("O"); });
    }
    int overs() const { return events.count(QStringLiteral("O")); }
};

} // namespace

class TestRunner : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CurrentTool().clear(); }

    void variants_data() {
        QTest::addColumn<RunnerVariant>("variant");
        QTest::newRow("cutter") << RunnerVariant::Cutter;
        QTest::newRow("converter") << RunnerVariant::Converter;
        QTest::newRow("merger") << RunnerVariant::Merger;
    }

    void threeChunksInOrderThenOneCommandOver_data() { variants_data(); }
    void threeChunksInOrderThenOneCommandOver() {
        QFETCH(RunnerVariant, variant);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/t");
        const QString tool =
            makeTool(dir, toolNameFor(variant, QStringLiteral("tchunks")),
                     QStringLiteral(
                         "printf 'one\\n'\n"
                         "until [ -e \"$d/ack1\" ]; do [ -d \"$d\" ] || exit 1; sleep 0.01; done\n"
                         "printf 'two\\n'\n"
                         "until [ -e \"$d/ack2\" ]; do [ -d \"$d\" ] || exit 1; sleep 0.01; done\n"
                         "printf 'three\\n'"));
        DOSOutputs runner(variant);
        EventLog log;
        log.attach(runner);
        QObject::connect(&runner, &DOSOutputs::ReceiveOutputs, &runner, [&] {
            touch(dir + QStringLiteral("/ack") + QString::number(log.chunks.size()));
        });
        runner.setCommandLine(quoteArgument(tool));
        const QString result = runner.ExecuteCommand();

        QCOMPARE(log.events, QStringList({QStringLiteral("R:one\n"), QStringLiteral("R:two\n"),
                                          QStringLiteral("R:three\n"), QStringLiteral("O")}));
        QCOMPARE(result, QStringLiteral("one\ntwo\nthree\n"));
        QCOMPARE(runner.Outputs(), result);
        QVERIFY(runner.lastRunStarted());
        QVERIFY(runner.lastRunSucceeded());
        QCOMPARE(runner.lastExitCode(), 0);
    }

    void silentToolRaisesOnlyCommandOver_data() { variants_data(); }
    void silentToolRaisesOnlyCommandOver() {
        QFETCH(RunnerVariant, variant);
        QTemporaryDir tmp;
        const QString tool =
            makeTool(tmp.path() + QStringLiteral("/s"),
                     toolNameFor(variant, QStringLiteral("tsilent")), QStringLiteral(":"));
        DOSOutputs runner(variant);
        EventLog log;
        log.attach(runner);
        QCOMPARE(runner.ExecuteCommand(quoteArgument(tool)), QString());
        QCOMPARE(log.events, QStringList{QStringLiteral("O")});
        QVERIFY(runner.lastRunSucceeded());
    }

    // What the tool leaves in the pipe when it ends arrives, in order, in chunks of at most
    // 1024 characters, before CommandOver, for every runner.
    void outputLeftInThePipeArrives_data() { variants_data(); }
    void outputLeftInThePipeArrives() {
        QFETCH(RunnerVariant, variant);
        QTemporaryDir tmp;
        const QString tool = makeTool(
            tmp.path() + QStringLiteral("/f"), toolNameFor(variant, QStringLiteral("tflood")),
            QStringLiteral("i=0\nwhile [ $i -lt 6000 ]; do echo \"line $i\"; i=$((i+1)); done"));
        QString expected;
        for (int i = 0; i < 6000; ++i) {
            expected += QStringLiteral("line %1\n").arg(i);
        }
        DOSOutputs runner(variant);
        EventLog log;
        log.attach(runner);
        const QString result = runner.ExecuteCommand(quoteArgument(tool));
        QCOMPARE(result.size(), expected.size());
        QCOMPARE(result, expected);
        QCOMPARE(log.chunks.join(QString()), expected);
        for (const QString& chunk : std::as_const(log.chunks)) {
            QVERIFY(chunk.size() <= 1024);
        }
        QCOMPARE(log.events.last(), QStringLiteral("O"));
        QCOMPARE(log.overs(), 1);
    }

    // A character torn between two reads is reported whole, in the later chunk.
    void utf8SequenceSplitBetweenReads() {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/u");
        const QString tool =
            makeTool(dir, toolNameFor(RunnerVariant::Converter, QStringLiteral("tutf")),
                     QStringLiteral(
                         "printf 'a\\316'\n"
                         "until [ -e \"$d/ack1\" ]; do [ -d \"$d\" ] || exit 1; sleep 0.01; done\n"
                         "printf '\\261b'"));
        DOSOutputs runner(RunnerVariant::Converter);
        EventLog log;
        log.attach(runner);
        QObject::connect(&runner, &DOSOutputs::ReceiveOutputs, &runner,
                         [&] { touch(dir + QStringLiteral("/ack1")); });
        QCOMPARE(runner.ExecuteCommand(quoteArgument(tool)), QStringLiteral("a\u03b1b"));
        QCOMPARE(log.chunks, QStringList({QStringLiteral("a"), QStringLiteral("\u03b1b")}));
    }

    void missingOrUnstartableProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("not executable") << QStringLiteral("noexec");
        QTest::newRow("unknown command") << QStringLiteral("command");
    }
    void missingOrUnstartableProgram() {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const QString ok =
            makeTool(tmp.path(), QStringLiteral("tprev"), QStringLiteral("echo prev"));
        QString command;
        if (kind == QStringLiteral("missing")) {
            command =
                quoteArgument(tmp.path() + QStringLiteral("/no such tool")) + QStringLiteral(" -x");
        } else if (kind == QStringLiteral("noexec")) {
            const QString plain = tmp.path() + QStringLiteral("/plain");
            QFile f(plain);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho hi\n");
            f.close();
            command = quoteArgument(plain);
        } else {
            command = QStringLiteral("sonvera-no-such-command-anywhere arg");
        }
        CurrentTool() = QStringLiteral("tprev");
        DOSOutputs runner(RunnerVariant::Converter);
        QCOMPARE(runner.ExecuteCommand(quoteArgument(ok)), QStringLiteral("prev\n"));

        test::MessageRecorder messages;
        EventLog log;
        log.attach(runner);
        QCOMPARE(runner.ExecuteCommand(command), QString());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("File or command not found")});
        QCOMPARE(messages.messages.first().icon, MessageIcon::Critical);
        QVERIFY(log.events.isEmpty());
        QCOMPARE(runner.Outputs(), QStringLiteral("prev\n")); // kept from the run before
        QVERIFY(!runner.lastRunStarted());
        QVERIFY(!runner.lastRunSucceeded());
        QCOMPARE(runner.lastExitCode(), -1);
        QCOMPARE(runner.CommandLine(), command);
    }

    void emptyCommandLine() {
        test::MessageRecorder messages;
        DOSOutputs runner(RunnerVariant::Merger);
        EventLog log;
        log.attach(runner);
        QCOMPARE(runner.ExecuteCommand(), QString());
        runner.setCommandLine(QStringLiteral("   "));
        QCOMPARE(runner.ExecuteCommand(QString()), QString());
        QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("Command Line empty")));
        QCOMPARE(messages.messages.first().icon, MessageIcon::Critical);
        QVERIFY(log.events.isEmpty());
    }

    // An empty argument runs the CommandLine set before; a non-empty one replaces it.
    void argumentReplacesCommandLine() {
        QTemporaryDir tmp;
        const QString a =
            makeTool(tmp.path(), QStringLiteral("targ"), QStringLiteral("echo \"a $1\""));
        CurrentTool() = QStringLiteral("targ");
        DOSOutputs runner(RunnerVariant::Converter);
        runner.setCommandLine(quoteArgument(a) + QStringLiteral(" first"));
        QCOMPARE(runner.ExecuteCommand(), QStringLiteral("a first\n"));
        const QString second = quoteArgument(a) + QStringLiteral(" second");
        QCOMPARE(runner.ExecuteCommand(second), QStringLiteral("a second\n"));
        QCOMPARE(runner.CommandLine(), second);
        QCOMPARE(runner.ExecuteCommand(), QStringLiteral("a second\n"));
    }

    void exitStatusIsKept_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errorLine");
        QTest::newRow("good") << QStringLiteral("echo fine") << true << 0 << QStringLiteral("fine");
        QTest::newRow("fails after progress")
            << QStringLiteral("printf 'Input #0\\nsize=  1kB time=1.00 bitrate=1\\r'\n"
                              "printf 'out.mp3: Permission denied\\n'\n"
                              "printf 'size=  2kB time=2.00 bitrate=1\\r'\n"
                              "printf 'In:12.00%% 00:00:01.00\\r'\nexit 3")
            << false << 3 << QStringLiteral("out.mp3: Permission denied");
        QTest::newRow("killed") << QStringLiteral("echo going\nkill -9 $$") << false << -1
                                << QStringLiteral("going");
    }
    void exitStatusIsKept() {
        QFETCH(QString, body);
        QFETCH(bool, succeeded);
        QFETCH(int, exitCode);
        QFETCH(QString, errorLine);
        QTemporaryDir tmp;
        const QString tool = makeTool(tmp.path(), QStringLiteral("tstatus"), body);
        CurrentTool() = QStringLiteral("tstatus");
        DOSOutputs runner(RunnerVariant::Merger);
        EventLog log;
        log.attach(runner);
        runner.ExecuteCommand(quoteArgument(tool));
        QVERIFY(runner.lastRunStarted());
        QCOMPARE(runner.lastRunSucceeded(), succeeded);
        QCOMPARE(runner.lastExitCode(), exitCode);
        QCOMPARE(runner.lastErrorLine(), errorLine);
        QCOMPARE(log.overs(), 1);
    }

    // A run past one of its bounds ends its tool and fails, naming the bound; what the tool
    // printed up to the output bound is kept, nothing beyond it. The bounds stay for the
    // runs that follow.
    void boundsEndTheRun_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("timeMs");
        QTest::addColumn<qint64>("outputBytes");
        QTest::addColumn<QString>("bound");
        QTest::newRow("silent past the time")
            << QStringLiteral("while :; do sleep 0.1; done") << 300 << qint64(0)
            << QStringLiteral("tbound gave no answer within 1 s");
        QTest::newRow("endless output")
            << QStringLiteral("while :; do echo 0123456789abcdef; done") << 0 << qint64(4096)
            << QStringLiteral("tbound printed more than 4 KB");
    }
    void boundsEndTheRun() {
        QFETCH(QString, body);
        QFETCH(int, timeMs);
        QFETCH(qint64, outputBytes);
        QFETCH(QString, bound);
        QTemporaryDir tmp;
        const QString tool = makeTool(tmp.path(), QStringLiteral("tbound"), body);
        const QString quick = makeTool(tmp.path(), QStringLiteral("tbound2"), "echo fine");
        CurrentTool() = QStringLiteral("tbound");
        DOSOutputs runner(RunnerVariant::Converter);
        runner.setBounds({timeMs, outputBytes});
        EventLog log;
        log.attach(runner);
        const QString output = runner.ExecuteCommand(quoteArgument(tool));
        QVERIFY(runner.lastRunStarted());
        QVERIFY(!runner.lastRunSucceeded());
        QCOMPARE(runner.lastBoundHit(), bound);
        QCOMPARE(log.overs(), 1);
        if (outputBytes > 0) {
            QCOMPARE(output.size(), outputBytes);
            QVERIFY(output.startsWith(QStringLiteral("0123456789abcdef\n")));
        }
        // The next run within the bounds is judged on its own.
        CurrentTool() = QStringLiteral("tbound2");
        QCOMPARE(runner.ExecuteCommand(quoteArgument(quick)), QStringLiteral("fine\n"));
        QVERIFY(runner.lastRunSucceeded());
        QVERIFY(runner.lastBoundHit().isEmpty());
    }

    // Another process of the watched name (listed in capitals, watched in lower case) keeps
    // the run going after the run's own child has ended, until that process ends too.
    void anotherProcessOfTheWatchedNameKeepsTheRunAlive() {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        const QString tool = makeTool(
            dir, QStringLiteral("TKEEP"),
            QStringLiteral(
                "if [ \"$1\" = hold ]; then\n"
                "  until [ -e \"$d/release\" ]; do [ -d \"$d\" ] || exit 1; sleep 0.01; done\n"
                "fi\nprintf 'done %s\\n' \"$1\""));
        QProcess keeper;
        keeper.start(tool, {QStringLiteral("hold")});
        QVERIFY(keeper.waitForStarted());
        QVERIFY(IsProcessRunning(QStringLiteral("tkeep")));
        QVERIFY(IsProcessRunning(QStringLiteral("TkEeP")));

        CurrentTool() = QStringLiteral("tkeep");
        DOSOutputs runner(RunnerVariant::Converter);
        bool released = false;
        bool releasedAtOver = false;
        QObject::connect(&runner, &DOSOutputs::ReceiveOutputs, &runner, [&](const QString& t) {
            if (t.contains(QStringLiteral("done quick"))) {
                // The run's own child is over now; let the other one go a little later.
                QTimer::singleShot(300, &runner, [&] {
                    released = true;
                    touch(dir + QStringLiteral("/release"));
                });
            }
        });
        QObject::connect(&runner, &DOSOutputs::CommandOver, &runner,
                         [&] { releasedAtOver = released; });
        QCOMPARE(runner.ExecuteCommand(quoteArgument(tool) + QStringLiteral(" quick")),
                 QStringLiteral("done quick\n"));
        QVERIFY(releasedAtOver);
        // The run has seen the keeper end, so its QProcess may already know too.
        QVERIFY(keeper.state() == QProcess::NotRunning || keeper.waitForFinished());
        QVERIFY(!IsProcessRunning(QStringLiteral("tkeep")));
    }

    // The cutter's runner watches "coder" only: a tool of another name ends the run at the
    // first quiet pass, and is left to finish in the background, not killed.
    void cutterRunOfAnotherToolLeavesItRunning() {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        const QString tool = makeTool(
            dir, QStringLiteral("tbackground"),
            QStringLiteral(
                "until [ -e \"$d/release\" ]; do [ -d \"$d\" ] || exit 1; sleep 0.01; done\n"
                ": > \"$d/finished\""));
        DOSOutputs runner(RunnerVariant::Cutter);
        EventLog log;
        log.attach(runner);
        runner.ExecuteCommand(quoteArgument(tool));
        QCOMPARE(log.events, QStringList{QStringLiteral("O")});
        QVERIFY(IsProcessRunning(QStringLiteral("tbackground")));
        QVERIFY(!runner.lastRunSucceeded());
        QCOMPARE(runner.lastExitCode(), -1);
        touch(dir + QStringLiteral("/release"));
        QVERIFY(test::waitUntil([&] { return QFile::exists(dir + QStringLiteral("/finished")); }));
        QVERIFY(test::waitUntil([] { return !IsProcessRunning(QStringLiteral("tbackground")); }));
    }

    // A process of the watched name that is not ours (the user's own job, started apart from
    // this program) neither keeps a run waiting nor is counted.
    void foreignProcessOfTheWatchedNameIsNotWaitedFor() {
        QTemporaryDir tmp;
        const QString foreign = tmp.path() + QStringLiteral("/tforeign");
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), foreign));
        // The shell ends at once, so the sleep belongs to no process of this program.
        QCOMPARE(test::run(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"),
                            quoteArgument(foreign) + QStringLiteral(" 60 >/dev/null 2>&1 &")}),
                 0);
        const QString folder = tmp.path();
        QVERIFY(test::waitUntil(
            [&] { return IsStrayProcessRunning(QStringLiteral("tforeign"), folder); }, 5000));
        QVERIFY(!IsProcessRunning(QStringLiteral("tforeign")));

        const QString tool = makeTool(tmp.path() + QStringLiteral("/bin"),
                                      QStringLiteral("tforeign"), QStringLiteral("echo mine"));
        CurrentTool() = QStringLiteral("tforeign");
        DOSOutputs runner(RunnerVariant::Converter);
        QCOMPARE(runner.ExecuteCommand(quoteArgument(tool)), QStringLiteral("mine\n"));
        QVERIFY(IsStrayProcessRunning(QStringLiteral("tforeign"), folder)); // left alone
        QVERIFY(KillStrayProcesses(QStringLiteral("tforeign"), folder));
        QVERIFY(!IsStrayProcessRunning(QStringLiteral("tforeign"), folder));
    }

    // The clean-up of strays ends only processes of that name whose command line names the
    // folder (the folder itself or a path under it), whether ours or not; never this program.
    void strayCleanUpEndsOnlyToolsNamingTheFolder() {
        QTemporaryDir tmp;
        const QString folder = tmp.path() + QStringLiteral("/scratch");
        QDir().mkpath(folder + QStringLiteral("/tmpMerge"));
        // A script keeps its own name while it waits; its arguments are only carried.
        const QString victim = makeTool(tmp.path(), QStringLiteral("tvictim"),
                                        QStringLiteral("while :; do sleep 0.2; done"));
        struct Case {
            QStringList args;
            bool ended;
        };
        const QList<Case> cases{
            {{QStringLiteral("60"), folder + QStringLiteral("/tmpMerge/part1.wav")}, true},
            {{QStringLiteral("60"), folder}, true},
            {{QStringLiteral("60"), folder + QStringLiteral("-other/x.wav")}, false},
            {{QStringLiteral("60"), tmp.path() + QStringLiteral("/elsewhere.wav")}, false},
        };
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const Case& c : cases) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(victim, c.args);
            QVERIFY(processes.back()->waitForStarted());
        }
        QVERIFY(IsStrayProcessRunning(QStringLiteral("TVICTIM"), folder));
        QVERIFY(KillStrayProcesses(QStringLiteral("TVICTIM"), folder));
        for (size_t i = 0; i < processes.size(); ++i) {
            QProcess& p = *processes[i];
            if (cases[int(i)].ended) {
                QVERIFY2(p.waitForFinished(), qPrintable(cases[int(i)].args.last()));
            } else {
                QVERIFY2(p.state() == QProcess::Running, qPrintable(cases[int(i)].args.last()));
                p.kill();
                p.waitForFinished();
            }
        }
        QVERIFY(!IsStrayProcessRunning(QStringLiteral("tvictim"), folder));
    }

    // Our own process is never ended, whatever its name and arguments. The test takes a name
    // of its own for a moment, so that no other process can be hit.
    void strayCleanUpSparesItself() {
        char saved[17] = {};
        prctl(PR_GET_NAME, saved);
        prctl(PR_SET_NAME, "tselfkill");
        const QString self = QCoreApplication::applicationFilePath();
        QVERIFY(KillStrayProcesses(QStringLiteral("tselfkill"), self));
        QCOMPARE(processName(QCoreApplication::applicationPid()), QStringLiteral("tselfkill"));
        prctl(PR_SET_NAME, saved);
    }

    // The real SoX from the install folder's data/ (a link named "sox"), watched by name,
    // with its progress read as the merger reads it.
    void realSoxRunWithProgress() {
        test::TestInstall install;
        const QString in = install.path(QStringLiteral("in put.wav"));
        const QString out = install.path(QStringLiteral("out \"x\".mp3"));
        QVERIFY(test::makeTone(in, 2));
        CurrentTool() = QStringLiteral("sox");
        DOSOutputs runner(RunnerVariant::Merger);
        EventLog log;
        log.attach(runner);
        QStringList labels;
        QObject::connect(&runner, &DOSOutputs::ReceiveOutputs, &runner, [&](const QString& t) {
            if (const auto u = SoxProgressReader().read(t, QStringLiteral("Merging"))) {
                labels << u->label;
            }
        });
        runner.ExecuteCommand(quoteArgument(dataTool(QStringLiteral("sox"))) +
                              QStringLiteral(" -S ") + quoteArgument(in) + u' ' +
                              quoteArgument(out));
        QVERIFY2(runner.lastRunSucceeded(), qPrintable(runner.Outputs()));
        QCOMPARE(log.overs(), 1);
        QCOMPARE(log.events.last(), QStringLiteral("O"));
        QVERIFY(runner.Outputs().contains(QStringLiteral("In:")));
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.last(), QStringLiteral("Merging - 100%"));
        const test::Probe p = test::probe(out);
        QVERIFY(p.ok);
        QCOMPARE(p.codec, QStringLiteral("mp3"));
        QVERIFY(qAbs(p.duration - 2.0) < 0.2);
    }

    void processNamesFollowTheKernelsRules() {
        QVERIFY(processNameMatches(QStringLiteral("coder"), QStringLiteral("CODER")));
        QVERIFY(!processNameMatches(QStringLiteral("coder"), QStringLiteral("code")));
        QVERIFY(!processNameMatches(QStringLiteral("coder"), QString()));
        // The kernel keeps 15 bytes of a name.
        QVERIFY(processNameMatches(QStringLiteral("a-very-long-too"),
                                   QStringLiteral("a-very-long-tool-name")));
        QVERIFY(!IsProcessRunning(QString()));
        QCOMPARE(processName(QCoreApplication::applicationPid()),
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15));
    }

    void waitLetsEventsRun() {
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        QElapsedTimer clock;
        clock.start();
        clsWaitableTimer().Wait(50);
        QVERIFY(handled);
        QVERIFY(clock.elapsed() >= 49);
    }
};

QTEST_GUILESS_MAIN(TestRunner)
#include "tst_runner.moc"
