#include "DOSOutputs.h"

#include "CommandLine.h"
#include "Messages.h"
#include "ProcessList.h"
#include "WaitableTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

// How a run ends: the tool is over when no process of the watched name is left below this
// program (a tool's own helper of that name keeps the run going; the user's own job or another
// program's tool of the same name never does). When
// the run ends, everything the child left in the pipe is read and reported, in chunks of at
// most 1024 bytes, before CommandOver. Between polls the run sleeps at most 50 ms and wakes
// at once when its own child prints or ends.
//
// A run can end while its own child still runs (the child is not named as the watched
// tool). The child is then not killed: its QProcess is handed over to itself, keeps
// swallowing the child's output so that the child never blocks on a full pipe, and deletes
// itself when the child ends. Such a child is not waited for at exit either.

namespace sonvera {

QString& CurrentTool() {
    static QString tool;
    return tool;
}

namespace {

constexpr qint64 kChunkBytes = 1024;
constexpr int kPauseMs = 50;
constexpr int kReapMs = 5000;

// The number of bytes at the end of `bytes` that begin a UTF-8 sequence not complete yet;
// they are kept back for the next chunk so that no character is torn in two.
int incompleteUtf8Tail(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    for (int back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(bytes.at(n - back));
        if ((c & 0xC0) == 0x80) {
            continue; // a continuation byte: its lead byte is further back
        }
        int need = 1;
        if ((c & 0xE0) == 0xC0) {
            need = 2;
        } else if ((c & 0xF0) == 0xE0) {
            need = 3;
        } else if ((c & 0xF8) == 0xF0) {
            need = 4;
        }
        return need > back ? back : 0;
    }
    return 0;
}

bool isProgressLine(const QString& line) {
    return line.contains(QStringLiteral("time=")) || line.startsWith(QStringLiteral("In:"));
}

// A child that outlives its run: keep reading (and dropping) its output until it ends, then
// delete it. The application owns it meanwhile, so one still running when the program ends
// is ended and freed with the application instead of being lost.
void letFinishInBackground(QProcess* process) {
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (QCoreApplication* app = QCoreApplication::instance();
        app && process->thread() == app->thread()) {
        process->setParent(app);
    }
    QObject::connect(process, &QProcess::readyRead, process, [process] { process->readAll(); });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->readAll();
}

} // namespace

struct DOSOutputs::Private {
    RunnerVariant variant = RunnerVariant::Converter;
    QString commandLine;
    QString outputs;
    bool started = false;
    bool succeeded = false;
    int exitCode = -1;
    QProcess* running = nullptr; // the child of the run under way
    DOSOutputs::Bounds bounds;
    QString boundHit; // why the last run was ended at a bound
};

DOSOutputs::DOSOutputs(RunnerVariant variant, QObject* parent) : QObject(parent), d(new Private) {
    d->variant = variant;
}

DOSOutputs::~DOSOutputs() {
    delete d;
}

QString DOSOutputs::CommandLine() const {
    return d->commandLine;
}
void DOSOutputs::setCommandLine(const QString& DOSCommand) {
    d->commandLine = DOSCommand;
}
QString DOSOutputs::Outputs() const {
    return d->outputs;
}

bool DOSOutputs::lastRunStarted() const {
    return d->started;
}
bool DOSOutputs::lastRunSucceeded() const {
    return d->succeeded;
}
int DOSOutputs::lastExitCode() const {
    return d->exitCode;
}

QString lastErrorLineOf(const QString& toolOutput) {
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    const QStringList lines = toolOutput.split(lineBreak, Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty() && !isProgressLine(line)) {
            return line;
        }
    }
    return {};
}

QString DOSOutputs::lastErrorLine() const {
    return lastErrorLineOf(d->outputs);
}

bool DOSOutputs::isRunning() const {
    return d->running != nullptr && d->running->state() != QProcess::NotRunning;
}

bool DOSOutputs::cancel(int waitMs) {
    if (!isRunning()) {
        return false;
    }
    QProcess* process = d->running;
    process->terminate();
    if (!process->waitForFinished(waitMs)) {
        process->kill();
        process->waitForFinished(1000);
    }
    return true;
}

RunnerVariant DOSOutputs::variant() const {
    return d->variant;
}

QString DOSOutputs::watchedTool() const {
    return d->variant == RunnerVariant::Cutter ? QStringLiteral("coder") : CurrentTool();
}

void DOSOutputs::setBounds(const Bounds& bounds) {
    d->bounds = bounds;
}
DOSOutputs::Bounds DOSOutputs::bounds() const {
    return d->bounds;
}
QString DOSOutputs::lastBoundHit() const {
    return d->boundHit;
}

QString DOSOutputs::ExecuteCommand(const QString& commandLine) {
    if (!commandLine.isEmpty()) {
        d->commandLine = commandLine;
    }
    const QStringList words = splitCommandLine(d->commandLine);
    if (words.isEmpty()) {
        showMessage(QStringLiteral("Command Line empty"), MessageIcon::Critical);
        return {};
    }

    // Owned by this call, not by the object: it may have to outlive both (see above).
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProgram(words.first());
    process->setArguments(words.mid(1));
    process->start(QIODevice::ReadOnly);
    if (!process->waitForStarted(-1)) {
        delete process;
        d->started = false;
        d->succeeded = false;
        d->exitCode = -1;
        showMessage(QStringLiteral("File or command not found"), MessageIcon::Critical);
        return {};
    }

    d->outputs.clear();
    d->running = process;
    d->started = true;
    d->succeeded = false;
    d->exitCode = -1;
    d->boundHit.clear();

    QPointer<DOSOutputs> self(this);
    QByteArray carry;
    const Bounds bounds = d->bounds;
    const QString toolName = QFileInfo(words.first()).fileName();
    QElapsedTimer clock;
    clock.start();
    qint64 received = 0;

    // Ends the child at a bound; it is reaped by the loop as any child that ends.
    auto endAtBound = [&](const QString& why) {
        d->boundHit = why;
        process->kill();
    };

    // Reads one chunk and reports it. False when this object went away in a handler.
    auto deliverChunk = [&]() -> bool {
        qint64 room = kChunkBytes - carry.size();
        if (bounds.outputBytes > 0) {
            if (received >= bounds.outputBytes) {
                process->readAll(); // past the bound: dropped
                if (d->boundHit.isEmpty()) {
                    endAtBound(QStringLiteral("%1 printed more than %2 KB")
                                   .arg(toolName)
                                   .arg(bounds.outputBytes / 1024));
                }
                return true;
            }
            room = qMin(room, bounds.outputBytes - received);
        }
        const QByteArray read = process->read(room);
        received += read.size();
        QByteArray bytes = carry + read;
        const int tail = incompleteUtf8Tail(bytes);
        carry = bytes.right(tail);
        bytes.chop(tail);
        if (bytes.isEmpty()) {
            return true;
        }
        const QString text = QString::fromUtf8(bytes);
        d->outputs += text;
        emit ReceiveOutputs(text);
        return !self.isNull();
    };

    // Whether a process of the watched name is still there. Our own child answers without
    // a walk over every process, as long as it runs under that name.
    auto toolRunning = [&]() -> bool {
        const QString watched = watchedTool();
        if (process->state() != QProcess::NotRunning &&
            processNameMatches(processName(process->processId()), watched)) {
            return true;
        }
        return IsProcessRunning(watched);
    };

    // The pause between polls: at most 50 ms, over as soon as our child prints or ends.
    auto pause = [&]() {
        if (process->bytesAvailable() > 0) {
            return;
        }
        if (process->state() == QProcess::NotRunning) {
            clsWaitableTimer().Wait(kPauseMs); // another process of the name keeps us
            return;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(process, &QProcess::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        timer.start(kPauseMs);
        loop.exec();
    };

    auto abandon = [&]() {
        if (!self.isNull()) {
            d->running = nullptr;
        }
        if (process->state() == QProcess::NotRunning) {
            delete process;
        } else {
            letFinishInBackground(process);
        }
        return QString();
    };

    for (;;) {
        bool readSome = false;
        if (process->bytesAvailable() > 0) {
            readSome = true;
            if (!deliverChunk()) {
                return abandon();
            }
        }
        if (bounds.timeMs > 0 && d->boundHit.isEmpty() && clock.elapsed() > bounds.timeMs) {
            endAtBound(QStringLiteral("%1 gave no answer within %2 s")
                           .arg(toolName)
                           .arg((bounds.timeMs + 999) / 1000));
        }
        // The cutter's runner looks at the process list only in passes without output.
        const bool check = d->variant != RunnerVariant::Cutter || !readSome;
        if (check && !toolRunning()) {
            break;
        }
        QCoreApplication::processEvents();
        if (self.isNull()) {
            return abandon();
        }
        pause();
        if (self.isNull()) {
            return abandon();
        }
    }

    // Our child has left the process list under the watched name. When it has really ended
    // (not merely renamed), reap it, which also takes in what it left in the pipe.
    if (process->state() != QProcess::NotRunning && processName(process->processId()).isEmpty()) {
        process->waitForFinished(kReapMs);
    }
    while (process->bytesAvailable() > 0) {
        const qint64 before = process->bytesAvailable();
        if (!deliverChunk()) {
            return abandon();
        }
        if (process->bytesAvailable() >= before) {
            break; // nothing could be read
        }
    }
    if (!carry.isEmpty()) {
        // The output ended inside a character: report what there is.
        const QString text = QString::fromUtf8(carry);
        carry.clear();
        d->outputs += text;
        emit ReceiveOutputs(text);
        if (self.isNull()) {
            return abandon();
        }
    }

    d->running = nullptr;
    if (process->state() == QProcess::NotRunning) {
        const bool normal = process->exitStatus() == QProcess::NormalExit;
        d->exitCode = normal ? process->exitCode() : -1;
        d->succeeded = normal && process->exitCode() == 0 && d->boundHit.isEmpty();
        delete process;
    } else {
        letFinishInBackground(process);
    }

    emit CommandOver();
    if (self.isNull()) {
        return {};
    }
    return d->outputs;
}

} // namespace sonvera
