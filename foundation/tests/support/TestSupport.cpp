/*
 * Helpers for the test suites. TestInstall builds a throwaway install folder and points the
 * program's install, config and scratch folders at it until it is destroyed. run() drives child
 * processes, and the ffmpeg and ffprobe helpers build media files and read them back. The recorder
 * classes install handlers that queue their answers and log each request. waitUntil() polls while
 * events keep running. ForeignSox keeps a stray sox process alive until release().
 * keyboardProblems() and dropFiles() drive a window the way a keyboard user or a file drop would.
 */
#include "TestSupport.h"

#include "HoverImage.h"
#include "InstallPaths.h"
#include "ProcessList.h"
#include "ScratchRoot.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace sonvera::test {

QString distDir() {
    const QByteArray env = qgetenv("SONVERA_DIST_DIR");
    // Empty when SONVERA_DIST_DIR is unset or empty.
    return env.isEmpty() ? QString() : QString::fromLocal8Bit(env);
}

TestInstall::TestInstall() {
    const QString dist = distDir();
    // The data folder is linked, not copied, so it is shared with the build.
    QFile::link(dist + QStringLiteral("/data"), m_dir.path() + QStringLiteral("/data"));
    const QFileInfoList entries = QDir(dist).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        // Settings start absent; programs are not needed by in-process window tests, and a
        // link to one would let a test overwrite the build's real program. Skins and sounds
        // are copied, so a test may change its own.
        if (fi.suffix().compare(QStringLiteral("ini"), Qt::CaseInsensitive) == 0 ||
            fi.isExecutable()) {
            continue;
        }
        QFile::copy(fi.absoluteFilePath(), m_dir.path() + u'/' + fi.fileName());
    }
    const QString scratchRootPath = m_dir.path() + QStringLiteral("/scratch");
    QDir().mkpath(scratchRootPath);
    // The scratch root is made usable by its owner only.
    QFile::setPermissions(scratchRootPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setInstallFolder(m_dir.path());
    setConfigFolder(m_dir.path());
    setScratchRoot(scratchRootPath);
    setLauncherEnabled(false);
}

TestInstall::~TestInstall() {
    // Each folder is reset to empty.
    setInstallFolder({});
    setConfigFolder({});
    setScratchRoot({});
}

QString TestInstall::folder() const {
    return m_dir.path();
}
QString TestInstall::scratch() const {
    return m_dir.path() + QStringLiteral("/scratch");
}
QString TestInstall::path(const QString& relative) const {
    return m_dir.path() + u'/' + relative;
}
QString TestInstall::makeDir(const QString& relative) const {
    QDir().mkpath(path(relative));
    return path(relative);
}

// Returns the exit code. It returns -1 when the process does not start within 10 s, outlives
// timeoutMs (it is then killed) or crashes.
int run(const QString& program, const QStringList& args, QString* output, int timeoutMs) {
    QProcess p;
    // Merged channels put both stdout and stderr into output, and the null stdin keeps a child
    // from waiting for input.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        return -1;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) {
        *output = QString::fromUtf8(p.readAll());
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool makeTone(const QString& path, double seconds, int rate, int channels, const QStringList& extra,
              int frequency) {
    QStringList args{QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                         .arg(frequency)
                         .arg(rate)
                         .arg(seconds)};
    args << QStringLiteral("-ac") << QString::number(channels);
    // Extra options come after the generated ones and before the output path, so they apply to the
    // output.
    args << extra << path;
    QString out;
    const int rc = run(QStringLiteral("ffmpeg"), args, &out);
    if (rc != 0) {
        qWarning("ffmpeg failed making %s: %s", qPrintable(path), qPrintable(out));
    }
    return rc == 0;
}

bool makeVideo(const QString& path, double seconds, const QStringList& extra) {
    QStringList args{
        QStringLiteral("-hide_banner"),
        QStringLiteral("-loglevel"),
        QStringLiteral("error"),
        QStringLiteral("-y"),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("testsrc=size=160x120:rate=15:duration=%1").arg(seconds),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("sine=frequency=660:sample_rate=44100:duration=%1").arg(seconds),
        QStringLiteral("-shortest")};
    // .flv files get flv1 video and 44100 Hz MP3 audio; every other name gets mpeg4 with MP3.
    if (path.endsWith(QStringLiteral(".flv"), Qt::CaseInsensitive)) {
        args << QStringLiteral("-c:v") << QStringLiteral("flv1") << QStringLiteral("-c:a")
             << QStringLiteral("libmp3lame") << QStringLiteral("-ar") << QStringLiteral("44100");
    } else {
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a")
             << QStringLiteral("libmp3lame");
    }
    args << extra << path;
    QString out;
    const int rc = run(QStringLiteral("ffmpeg"), args, &out);
    if (rc != 0) {
        qWarning("ffmpeg failed making %s: %s", qPrintable(path), qPrintable(out));
    }
    return rc == 0;
}

namespace {
void addTags(QMap<QString, QString>& into, const QJsonObject& tags) {
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        // Keys are lowercased, so stream tags replace format tags that differ only in case.
        into.insert(it.key().toLower(), it.value().toString());
    }
}
} // namespace

Probe probe(const QString& path) {
    Probe result;
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
             QStringLiteral("json"), QStringLiteral("-show_format"),
             QStringLiteral("-show_streams"), path});
    // A failed start, a run longer than 60 s or a non-zero exit leaves every field at its default,
    // with ok false.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return result;
    }
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    result.formatName = format.value(QStringLiteral("format_name")).toString();
    result.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    result.bitRate = format.value(QStringLiteral("bit_rate")).toString().toLongLong();
    addTags(result.tags, format.value(QStringLiteral("tags")).toObject());
    bool audioSeen = false;
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        if (type == QStringLiteral("video")) {
            ++result.videoStreams;
        } else if (type == QStringLiteral("audio") && !audioSeen) {
            audioSeen = true;
            result.codec = s.value(QStringLiteral("codec_name")).toString();
            result.sampleRate = s.value(QStringLiteral("sample_rate")).toString().toInt();
            result.channels = s.value(QStringLiteral("channels")).toInt();
            const QString d = s.value(QStringLiteral("duration")).toString();
            // The stream's duration replaces the container's only when it is positive.
            if (!d.isEmpty() && d.toDouble() > 0) {
                result.duration = d.toDouble();
            }
            const QString br = s.value(QStringLiteral("bit_rate")).toString();
            if (!br.isEmpty()) {
                result.bitRate = br.toLongLong();
            }
            addTags(result.tags, s.value(QStringLiteral("tags")).toObject());
        }
    }
    // ok means an audio stream was found, even in a file that also has video.
    result.ok = audioSeen;
    return result;
}

QByteArray decodePcm16(const QString& path, int rate, int channels) {
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-i"), path};
    // A rate or channel count of zero or less keeps the source's own value.
    if (rate > 0) {
        args << QStringLiteral("-ar") << QString::number(rate);
    }
    if (channels > 0) {
        args << QStringLiteral("-ac") << QString::number(channels);
    }
    args << QStringLiteral("-f") << QStringLiteral("s16le") << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    // The output is returned whatever the outcome, so failure or timeout may give an empty or
    // short array. One stereo second at 44100 Hz is 176400 bytes.
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

MessageRecorder::MessageRecorder() {
    // Queued answers are used first, in order. After that, YesNo and YesNoCancel boxes get Yes and
    // all others get Ok.
    setMessageHandler([this](const MessageRequest& r) {
        messages << r;
        if (!answers.isEmpty()) {
            return answers.takeFirst();
        }
        switch (r.buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Yes;
        default:
            return MessageAnswer::Ok;
        }
    });
}
MessageRecorder::~MessageRecorder() {
    setMessageHandler({});
}
QStringList MessageRecorder::texts() const {
    QStringList t;
    for (const MessageRequest& m : messages) {
        t << m.text;
    }
    return t;
}

DialogAnswers::DialogAnswers() {
    // Each request is logged; std::nullopt is returned once the queued answers run out.
    setFileDialogAnswerer([this](const FileDialogRequest& r) -> std::optional<QString> {
        requests << r;
        if (answers.isEmpty()) {
            return std::nullopt;
        }
        return answers.takeFirst();
    });
}
DialogAnswers::~DialogAnswers() {
    setFileDialogAnswerer({});
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            // Checks once more at the deadline, so a condition met at the last moment still
            // counts.
            return done();
        }
        // Events run for up to 20 ms, then the thread sleeps 5 ms, between checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

ForeignSox::ForeignSox() {
    const QString fifo = m_dir.filePath(QStringLiteral("never"));
    run(QStringLiteral("mkfifo"), {fifo});
    // sox blocks opening a fifo that has no writer, so it stays running in the background until
    // release().
    run(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sox -q -t raw -r 8000 -b 16 -e signed -c 1 '%1' -n "
                                              ">/dev/null 2>&1 &")
                                   .arg(fifo)});
    waitUntil([this] { return running(); }, 5000);
}

ForeignSox::~ForeignSox() {
    release();
}

bool ForeignSox::running() const {
    return IsStrayProcessRunning(QStringLiteral("sox"), m_dir.path());
}

bool ForeignSox::release() {
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("never")));
    // A non-blocking write open succeeds only while a reader is waiting. Closing it gives sox end
    // of file, so sox ends.
    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
    }
    return waitUntil([this] { return !running(); }, 10000);
}

} // namespace sonvera::test

namespace sonvera::test {

QStringList keyboardProblems(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        return {QStringLiteral("window: not active")};
    }
    // The window's own focus is followed: a tool window counts as active with its owner,
    // whose focus the application reports.
    QSet<QWidget*> reached;
    QWidget* first = nullptr;
    // Presses Tab up to 500 times, stopping when focus is lost or returns to the first widget
    // reached.
    for (int presses = 0; presses < 500; ++presses) {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Tab);
        QWidget* now = window->focusWidget();
        if (now == nullptr || (now == first && presses > 0)) {
            break;
        }
        if (first == nullptr) {
            first = now;
        }
        reached.insert(now);
    }
    QStringList problems;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool button =
            qobject_cast<HoverImage*>(widget) || qobject_cast<QAbstractButton*>(widget);
        // Only visible, enabled buttons of this window itself are checked.
        if (!button || !widget->isVisibleTo(window) || !widget->isEnabled() ||
            widget->window() != window) {
            continue;
        }
        // Where a clip hides a control, it is not on the window's face (an off-face overlay).
        if (!QRect(QPoint(), window->size())
                 .intersects(QRect(widget->mapTo(window, QPoint()), widget->size()))) {
            continue;
        }
        if (!reached.contains(widget)) {
            problems << widget->objectName() + QStringLiteral(": not reached");
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        // A missing accessible interface or a blank name counts as no name.
        if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty()) {
            problems << widget->objectName() + QStringLiteral(": no name");
        }
    }
    return problems;
}

bool dropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // True only when both the enter and the drop were accepted and the drop stayed a copy.
    return enter.isAccepted() && drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace sonvera::test
