#pragma once
// The playback device of the cutter, driven by the media control command strings with the
// alias "sound": "open <path> alias sound", "play sound", "play sound from <ms>", "pause
// sound", "resume sound", "stop sound", "close sound", "status sound length" and "status
// sound position" (both answered in milliseconds). It plays a WAV file through the default
// audio output; with no audio output it runs on a silent clock, so position and length still
// advance as if the sound played. A command the device cannot carry out has no effect.
#include "WaveSound.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <memory>

class QAudioSink;

namespace trimora {

class WaveDataReader;

class MciDevice : public QObject {
    Q_OBJECT
public:
    explicit MciDevice(QObject* parent = nullptr);
    ~MciDevice() override;

    // Carries out one command string; returns the reply (empty unless a status query
    // succeeded).
    QString sendString(const QString& command);

    bool isOpen() const { return m_open; }
    bool isPlaying() const { return m_state == State::Playing; }
    // Whether the open sound goes to a real audio output (false: the silent clock).
    bool usesAudioOutput() const { return m_sink != nullptr; }

    // The commands carried out, other than status queries (the last 200), for tests.
    QStringList commandLog() const { return m_log; }

    // Test seam: false keeps every device on the silent clock.
    static void setAudioOutputAllowed(bool allowed);

private:
    enum class State { Stopped, Playing, Paused };
    bool open(const QString& path);
    void close();
    bool playFrom(qint64 ms);
    void stop();
    qint64 positionMs() const;

    bool m_open = false;
    State m_state = State::Stopped;
    WaveLayout m_layout;
    QString m_path;
    qint64 m_lengthMs = 0;
    qint64 m_startMs = 0; // position where the running clock started
    qint64 m_heldMs = 0;  // position while stopped or paused
    QElapsedTimer m_clock;
    std::unique_ptr<WaveDataReader> m_reader;
    QAudioSink* m_sink = nullptr;
    QStringList m_log;
};

} // namespace trimora
