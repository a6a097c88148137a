#pragma once
// Writes Windows Media Audio files (version 1 or 2 codec in an ASF container). Each codec
// offers the formats (bit rate, sample rate, channels) its encoder really accepts; the
// audio is converted to the selected format's rate and channels.
#include "AudioEncoder.h"

#include <QList>
#include <QString>
#include <memory>

namespace sonvera::cd {

struct WmaFormat {
    int bitrate = 0; // kbit/s
    int rate = 0;
    int channels = 0;
    QString name() const; // "128 kbps, 44100 Hz, Stereo"
};

struct WmaCodec {
    QString name;       // "Windows Media Audio 2"
    QByteArray encoder; // "wmav2"
    QList<WmaFormat> formats;
};

class WmaEncoder : public AudioEncoder {
public:
    WmaEncoder();
    ~WmaEncoder() override;
    QString FileExtension() const override { return QStringLiteral("wma"); }
    int OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) override;
    int EncodeBlock(const char* data, int bytes) override;
    int CloseOutput() override;

    bool SelectFormat(int codec, int format); // true when taken
    QString CodecName(int codec) const;
    int CodecCount() const;
    int FormatCount(int codec) const;
    QString FormatName(int codec, int format) const;

    int selectedCodec() const { return m_codec; }
    int selectedFormat() const { return m_format; }

    // The codecs this machine's encoders provide, with the formats each accepts (probed once).
    static const QList<WmaCodec>& codecs();

private:
    struct Output;
    int m_codec = 0;
    int m_format = 0;
    std::unique_ptr<Output> m_out;
};

} // namespace sonvera::cd
