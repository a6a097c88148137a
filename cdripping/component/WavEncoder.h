#pragma once
// Writes RIFF WAVE files (or, with WriteHeader off, the bare PCM) in the PCM format the
// user chose, converting the CD audio to it.
#include "AudioEncoder.h"
#include "PcmConverter.h"
#include "WavFormat.h"

#include <QFile>

namespace sonvera::cd {

class WavEncoder : public AudioEncoder {
public:
    QString FileExtension() const override { return QStringLiteral("wav"); }
    int OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) override;
    int EncodeBlock(const char* data, int bytes) override;
    int CloseOutput() override;

    bool WriteHeader() const { return m_writeHeader; }
    void setWriteHeader(bool on) { m_writeHeader = on; }
    QString FormatName() const { return QStringLiteral("PCM"); }
    QString FormatDescription() const { return m_format.description(); }
    WavFormat format() const { return m_format; }
    void setFormat(const WavFormat& format) { m_format = format; }
    // Offers the formats that audio of rate/channels/bits converts to through `choose`; 0 when
    // one was taken.
    int ChooseFormat(int rate, int channels, int bits, const WavFormatChooser& choose,
                     const QString& title);

private:
    bool writeData(const QByteArray& data);

    WavFormat m_format;
    bool m_writeHeader = true;
    bool m_headerWritten = false;
    QFile m_file;
    PcmConverter m_converter;
    qint64 m_dataBytes = 0;
};

} // namespace sonvera::cd
