#pragma once
// Helpers shared by the suite's tests: a private install folder and scratch root per test,
// media made with the real sox and ffmpeg, ffprobe readings, and recorders that answer the
// programs' messages and dialogs the way a user would.
#include "Dialogs.h"
#include "Messages.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QWidget;
#include <optional>

namespace sonvera::test {

// The build's install folder (programs, data/ tools, skins, sounds).
QString distDir();

// A throw-away install folder: data/ links to the build's tools, skins and sounds are
// linked in, settings files start absent and are kept in it (it stands as the config folder);
// the scratch root is a private folder inside it;
// the launcher is not started. Everything is put back on destruction.
class TestInstall {
public:
    TestInstall();
    ~TestInstall();
    QString folder() const;                         // the install folder
    QString scratch() const;                        // the scratch root
    QString path(const QString& relative) const;    // folder() + "/" + relative
    QString makeDir(const QString& relative) const; // a folder under folder(), created

private:
    QTemporaryDir m_dir;
};

// Runs a program to its end; returns its exit code (-1 when it did not start or timed out).
int run(const QString& program, const QStringList& args, QString* output = nullptr,
        int timeoutMs = 120000);

// Makes a tone with ffmpeg's sine source: `seconds` long at `rate` Hz with `channels`
// channels, written to `path` (its extension picks the format). `extra` goes before the
// output name (for example {"-metadata", "title=A"} or {"-c:a", "libmp3lame"}).
bool makeTone(const QString& path, double seconds, int rate = 44100, int channels = 2,
              const QStringList& extra = {}, int frequency = 440);
// A short video with a sound track (mpeg4 in .avi/.mp4, flv1 in .flv) for the video inputs.
bool makeVideo(const QString& path, double seconds, const QStringList& extra = {});

struct Probe {
    bool ok = false;
    QString formatName; // ffprobe's format_name ("mp3", "wav", "asf", "ogg", ...)
    QString codec;      // first audio stream's codec_name
    int sampleRate = 0;
    int channels = 0;
    double duration = 0; // seconds (stream duration, else the container's)
    long long bitRate = 0;
    int videoStreams = 0;
    QMap<QString, QString> tags; // keys lower-cased, from the container and the audio stream
};
Probe probe(const QString& path);

// Decodes any file to raw signed 16-bit little-endian PCM with ffmpeg.
QByteArray decodePcm16(const QString& path, int rate = 0, int channels = 0);

// Records every message and answers them in order from `answers` (then with the first button).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<MessageRequest> messages;
    QList<MessageAnswer> answers;
    QStringList texts() const;
};

// Answers file and folder dialogs in order from a queue; an empty optional cancels.
class DialogAnswers {
public:
    DialogAnswers();
    ~DialogAnswers();
    QList<std::optional<QString>> answers;
    QList<FileDialogRequest> requests;
};

// A sox of this user that is no child of the test (started through a shell that ends at
// once), waiting on a FIFO until released: the user's own job, as far as a program can tell.
class ForeignSox {
public:
    ForeignSox();
    ~ForeignSox(); // releases it
    bool running() const;
    // Lets it read the end of its input, so that it ends; true when it has ended.
    bool release();

private:
    QTemporaryDir m_dir;
};

// Waits, letting events run, until `done` is true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000);

} // namespace sonvera::test

namespace sonvera::test {

// Keyboard use of a window: presses Tab from the window until the focus comes round again
// and returns, by object name, each shown and enabled button (image overlays and buttons)
// that Tab never reached or that has no name for screen readers ("<name>: not reached",
// "<name>: no name"). The window must be shown; it is made the active one.
QStringList keyboardProblems(QWidget* window);

// Drops `paths` from the desktop onto the middle of `target`, as a file manager does: the drag
// enters, then the files are dropped. True when both were accepted and the drop copied.
bool dropFiles(QWidget* target, const QStringList& paths);

} // namespace sonvera::test
