#pragma once
// The loaded scratch sound: the format of a RIFF WAVE file and its sample data, mapped from
// the file rather than copied, so an hour of sound costs no second copy in memory. No size in
// the file is trusted: reads past what the file holds give silence, never a crash.
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <utility>

namespace trimora {

struct WaveFormat {
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 samplesPerSec = 0;
    quint32 avgBytesPerSec = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    quint16 extraSize = 0;
};

// Where the chunks of a WAVE file lie; shared by the reader and the playback device.
struct WaveLayout {
    WaveFormat format;
    qint64 dataOffset = 0;     // first sample byte in the file
    qint64 declaredBytes = 0;  // the data chunk's own size field
    qint64 availableBytes = 0; // what the file really holds of it
};

// Parses the header of `file` (already open). Returns an empty text on success, else the
// message for the user ("Not a wave file", "Couldn't get format chunk", "Error reading
// format", "Couldn't get data chunk").
QString parseWaveLayout(QFile& file, WaveLayout& layout);

class WaveSound {
public:
    WaveSound();
    ~WaveSound();
    WaveSound(const WaveSound&) = delete;
    WaveSound& operator=(const WaveSound&) = delete;

    // Loads `path`; returns an empty text on success or the message to show. An empty path
    // only releases the sound.
    QString OpenWaveFile(const QString& path);
    void release();

    bool waveLoaded() const { return m_loaded; }
    const WaveFormat& waveFormat() const { return m_layout.format; }
    qint64 sampleFrames() const { return m_sampleFrames; }
    qint64 availableBytes() const { return m_layout.availableBytes; }

    // Frame readers: values from -1 up to just below +1; parts of a frame the file does not
    // hold read as silence.
    std::pair<double, double> ReadStereo16(qint64 i) const;
    std::pair<double, double> ReadStereo8(qint64 i) const;
    double ReadMono16(qint64 i) const;
    double ReadMono8(qint64 i) const;

private:
    double read16(qint64 offset) const;
    double read8(qint64 offset) const;
    qint64 frameOffset(qint64 i) const;

    std::unique_ptr<QFile> m_file;
    const uchar* m_data = nullptr;
    WaveLayout m_layout;
    qint64 m_sampleFrames = 0;
    bool m_loaded = false;
};

} // namespace trimora
