#pragma once
// Reads what ffmpeg writes on its standard error at the "verbose" level with level tags
// (-loglevel level+verbose): its description of the input (length, start, bit rate, streams),
// printed once the input is open and before any encoding, its count of the sound it
// encoded, printed at the end, and its diagnostics (warnings and errors), kept line by line for
// the failure report (the first and the last hundred of them). This spares a separate probe of
// the input: ffmpeg says all of it while it runs.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sonvera::tools {

struct InputFacts {
    bool opened = false;      // ffmpeg described the input: it could be read
    bool lengthKnown = false; // the "Duration:" line was seen
    std::optional<double> duration;
    double start = 0;
    std::optional<long long> bitRate; // bit/s
    int audioStreams = 0;
    int videoStreams = 0; // pictures in motion; cover art does not count
};

// One warning or error: its level ("warning", "error", "fatal"), the part of ffmpeg that spoke
// ("libmp3lame" of "[libmp3lame @ 0x55..]", empty for ffmpeg itself) and the text.
struct Diagnostic {
    QString level;
    QString speaker;
    QString text;
    QString line() const; // as ffmpeg printed it, without the level tag
};

class FfmpegLog {
public:
    // Called once, as soon as the input's "Duration:" line has been read.
    std::function<void(const InputFacts&)> onLength;

    // Names to show for the descriptors the run reaches files through ("/proc/self/fd/N").
    void setFileNames(const QMap<int, QString>& names) { m_fileNames = names; }

    void feed(const QByteArray& data);
    void finish(); // the stream ended: reads a last line without its newline

    const InputFacts& input() const { return m_input; }
    const QList<Diagnostic>& diagnostics() const { return m_diagnostics; }
    bool nothingEncoded() const { return m_nothingEncoded; }
    // Whether sound was written to the output, as ffmpeg counted it at the end.
    enum class Sound { NotSaid, None, Written };
    Sound soundWritten() const { return m_soundWritten; }

private:
    void readLine(const QString& line);
    void readInputLine(const QString& text);
    QString shown(QString text) const;

    QByteArray m_pending;
    InputFacts m_input;
    QMap<int, QString> m_fileNames;
    QList<Diagnostic> m_diagnostics;
    Sound m_soundWritten = Sound::NotSaid;
    bool m_nothingEncoded = false;
    bool m_inInput = false;     // within the description of input #0
    bool m_lastWasInfo = false; // the level of the message a bare line continues
    QString m_lastLevel;
    QString m_lastSpeaker;
};

} // namespace sonvera::tools
