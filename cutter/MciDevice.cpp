/*
 * Implements the command-string device on Qt Multimedia: sendString parses each command and
 * dispatches to open, playFrom, stop and close, which move the state between Stopped, Playing and
 * Paused. While playing, the position comes from the audio sink's processed time when a sink
 * exists, else from an elapsed timer counted from m_startMs; while stopped or paused it is
 * m_heldMs. WaveDataReader streams the data chunk from disk to the sink, and open creates a sink
 * only when the WAV's frame layout maps to a Qt format the output supports.
 */
#include "MciDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

namespace trimora {

namespace {
// Shared by every device and read only in open, so a change affects sounds opened afterwards.
bool g_audioAllowed = true;
}

// Hands the sample bytes of a WAV file's data chunk to the audio output, from a given frame
// on, reading the file as it plays rather than holding the sound in memory.
class WaveDataReader : public QIODevice {
public:
    WaveDataReader(const QString& path, const WaveLayout& layout) : m_file(path), m_layout(layout) {
        m_file.open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    void startAt(qint64 byteOffset) {
        // The offset is clamped into the data chunk; playFrom closes the reader before each
        // restart, so it is opened again here.
        m_pos = qBound<qint64>(0, byteOffset, m_layout.availableBytes);
        if (!isOpen()) {
            open(QIODevice::ReadOnly);
        }
    }
    qint64 bytesAvailable() const override {
        // Bytes left in the chunk plus any the QIODevice base still buffers.
        return m_layout.availableBytes - m_pos + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = qMin(maxSize, m_layout.availableBytes - m_pos);
        // Each read seeks afresh to the chunk offset plus m_pos, so the position lives only in
        // m_pos; at the chunk's end 0 is returned.
        if (n <= 0 || !m_file.seek(m_layout.dataOffset + m_pos)) {
            return 0;
        }
        const qint64 got = m_file.read(data, n);
        if (got > 0) {
            m_pos += got;
        }
        // A failed read reports 0 bytes rather than -1.
        return qMax<qint64>(got, 0);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_file;
    WaveLayout m_layout;
    qint64 m_pos = 0;
};

void MciDevice::setAudioOutputAllowed(bool allowed) {
    g_audioAllowed = allowed;
}

MciDevice::MciDevice(QObject* parent) : QObject(parent) {}

MciDevice::~MciDevice() {
    close();
}

QString MciDevice::sendString(const QString& command) {
    const QString c = command.trimmed();
    const QString lower = c.toLower();
    // Status queries are polled often, so only other commands enter the log, which keeps the
    // newest 200.
    if (!lower.startsWith(QStringLiteral("status "))) {
        m_log << c;
        if (m_log.size() > 200) {
            m_log.removeFirst();
        }
    }
    static const QString aliasTail = QStringLiteral(" alias sound");
    if (lower.startsWith(QStringLiteral("open ")) && lower.endsWith(aliasTail)) {
        // Example: "open "/tmp/open.wav" alias sound" takes the text between "open " (5
        // characters) and the alias tail and drops one pair of enclosing quotes; the path keeps
        // its case, since matching ran on the lowered copy.
        QString path = c.mid(5, c.size() - 5 - aliasTail.size()).trimmed();
        if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) {
            path = path.mid(1, path.size() - 2);
        }
        open(path);
        // Whether the open succeeded is not reported; a failure shows as empty status replies.
        return {};
    }
    if (lower == QStringLiteral("status sound length")) {
        return m_open ? QString::number(m_lengthMs) : QString();
    }
    if (lower == QStringLiteral("status sound position")) {
        return m_open ? QString::number(positionMs()) : QString();
    }
    // Every command below needs an open sound; otherwise it does nothing.
    if (!m_open) {
        return {};
    }
    if (lower == QStringLiteral("play sound")) {
        // Plain play goes on from the current position: the held one when stopped or paused, the
        // running one while playing.
        playFrom(positionMs());
    } else if (lower.startsWith(QStringLiteral("play sound from "))) {
        bool ok = false;
        const qint64 ms = c.mid(16).trimmed().toLongLong(&ok);
        // A non-numeric or out-of-range position is ignored, not clamped.
        if (ok && ms >= 0 && ms <= m_lengthMs) {
            playFrom(ms);
        }
    } else if (lower == QStringLiteral("pause sound")) {
        if (m_state == State::Playing) {
            // The position is read while the state is still Playing, so it comes from the running
            // clock.
            m_heldMs = positionMs();
            m_state = State::Paused;
            if (m_sink) {
                m_sink->suspend();
            }
        }
    } else if (lower == QStringLiteral("resume sound")) {
        if (m_state == State::Paused) {
            m_startMs = m_heldMs;
            m_clock.restart();
            m_state = State::Playing;
            if (m_sink) {
                m_sink->resume();
                // The sink's processed time is not reset by resume, so the start is shifted back
                // by what it reports now, keeping start plus processed time at the held position;
                // example: held 5000 ms, 3000 ms processed, start 2000.
                m_startMs = m_heldMs - m_sink->processedUSecs() / 1000;
            }
        }
    } else if (lower == QStringLiteral("stop sound")) {
        stop();
    } else if (lower == QStringLiteral("close sound")) {
        close();
    }
    return {};
}

bool MciDevice::open(const QString& path) {
    if (m_open) {
        return false; // the alias is in use
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    WaveLayout layout;
    // A header error or a sample rate of 0 rejects the file; the rate divides the length below.
    if (!parseWaveLayout(file, layout).isEmpty() || layout.format.samplesPerSec == 0) {
        return false;
    }
    m_layout = layout;
    m_path = path;
    const qint64 frames = layout.availableBytes / layout.format.blockAlign;
    // Example: 441000 bytes at block alignment 4 is 110250 frames, which at 44100 Hz is 2500 ms;
    // integer division drops any partial millisecond.
    m_lengthMs = frames * 1000 / layout.format.samplesPerSec;
    m_open = true;
    m_state = State::Stopped;
    m_heldMs = 0;

    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(int(layout.format.samplesPerSec));
    format.setChannelCount(layout.format.channels);
    const int bits = layout.format.bitsPerSample;
    // Format tag 3 marks floating-point samples; other sizes map to Unknown, whose frame size
    // fails the check below.
    const bool floating = layout.format.formatTag == 3;
    format.setSampleFormat(bits == 8    ? QAudioFormat::UInt8
                           : bits == 16 ? QAudioFormat::Int16
                           : bits == 32 ? (floating ? QAudioFormat::Float : QAudioFormat::Int32)
                                        : QAudioFormat::Unknown);
    // The sink is handed the file's bytes unchanged, so Qt's frame size must equal the WAV's block
    // alignment; if any check fails m_sink stays null and the silent clock is used.
    const bool frameMatches = format.bytesPerFrame() == layout.format.blockAlign;
    if (g_audioAllowed && !output.isNull() && frameMatches && output.isFormatSupported(format)) {
        m_reader = std::make_unique<WaveDataReader>(path, layout);
        m_sink = new QAudioSink(output, format, this);
    }
    return true;
}

void MciDevice::close() {
    if (!m_open) {
        return;
    }
    // stop runs first so the state and held position are settled before the sink is deleted.
    stop();
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    m_reader.reset();
    m_open = false;
    m_lengthMs = 0;
    m_heldMs = 0;
}

bool MciDevice::playFrom(qint64 ms) {
    ms = qBound<qint64>(0, ms, m_lengthMs);
    m_startMs = ms;
    // The clock restarts even with a sink, so it is ready if the sink is dropped below.
    m_clock.restart();
    m_state = State::Playing;
    if (m_sink) {
        m_sink->stop();
        // Milliseconds become a frame, then a byte offset, so playback starts on a frame boundary;
        // example: 1500 ms at 44100 Hz is frame 66150, byte 264600 at block alignment 4.
        const qint64 frame = ms * qint64(m_layout.format.samplesPerSec) / 1000;
        // Closing first lets startAt open the reader again at the new offset before the sink is
        // started on it.
        m_reader->close();
        m_reader->startAt(frame * m_layout.format.blockAlign);
        m_sink->start(m_reader.get());
        if (m_sink->error() != QAudio::NoError) {
            // The output refused the sound: carry on on the silent clock.
            delete m_sink;
            // With the sink gone, usesAudioOutput turns false and positionMs uses m_clock, just
            // restarted at m_startMs.
            m_sink = nullptr;
        }
    }
    return true;
}

void MciDevice::stop() {
    // Stopping does not rewind: the current position is held and a later plain play continues from
    // it; a second stop keeps it.
    if (m_state != State::Stopped) {
        m_heldMs = positionMs();
        m_state = State::Stopped;
    }
    if (m_sink) {
        m_sink->stop();
    }
}

qint64 MciDevice::positionMs() const {
    if (m_state != State::Playing) {
        return m_heldMs;
    }
    if (m_sink) {
        // The output's own clock: what has really been played since this start.
        if (m_sink->state() == QAudio::IdleState && m_reader->bytesAvailable() <= 0) {
            return m_lengthMs;
        }
        return qMin(m_lengthMs, m_startMs + m_sink->processedUSecs() / 1000);
    }
    // Both clocks are capped at the length, so a finished sound reads as its length.
    return qMin(m_lengthMs, m_startMs + m_clock.elapsed());
}

} // namespace trimora
