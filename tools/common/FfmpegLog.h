#pragma once
// Reads what ffmpeg writes on its standard error at the "info" level with level tags
// (-loglevel level+info): its description of the input (length, start, bit rate, streams),
// printed once the input is open and before any encoding, and its diagnostics (warnings and
// errors), kept line by line for the failure report. This spares a separate probe of the
// input: ffmpeg says all of it while it runs.
#include <QByteArray>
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

class FfmpegLog {
public:
    // Called once, as soon as the input's "Duration:" line has been read.
    std::function<void(const InputFacts&)> onLength;

    void feed(const QByteArray& data);
    void finish(); // the stream ended: reads a last line without its newline

    const InputFacts& input() const { return m_input; }
    const QStringList& diagnostics() const { return m_diagnostics; }
    bool nothingEncoded() const { return m_nothingEncoded; }

private:
    void readLine(const QString& line);
    void readInputLine(const QString& text);

    QByteArray m_pending;
    InputFacts m_input;
    QStringList m_diagnostics;
    bool m_nothingEncoded = false;
    bool m_inInput = false;     // within the description of input #0
    bool m_lastWasInfo = false; // the level of the message a bare line continues
};

} // namespace sonvera::tools
