#pragma once
// Writes Windows Media Audio files (version 1 or 2 codec in an ASF container). Each codec
// offers the formats (bit rate, sample rate, channels) its encoder really accepts; the
// audio is converted to the selected format's rate and channels. The encoding itself is
// the codec module's: without the module there are no codecs and no file can be opened.
#include "AudioEncoder.h"
#include "CodecModule.h"

#include <QList>
#include <QString>
#include <memory>

namespace sonvera::cd {

class WmaEncoder : public AudioEncoder {
public:
    WmaEncoder();
    ~WmaEncoder() override;
    QString FileExtension() const override { return QStringLiteral("wma"); }
    int OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) override;
    int EncodeBlock(const char* data, int bytes) override;
    int CloseOutput() override;

    bool SelectFormat(int codec, int format); // true when taken
    // The metadata the next files carry in their header; empty for none.
    void setMetadata(const QList<QPair<QByteArray, QString>>& metadata) { m_metadata = metadata; }
    QString CodecName(int codec) const;
    int CodecCount() const;
    int FormatCount(int codec) const;
    QString FormatName(int codec, int format) const;

    int selectedCodec() const { return m_codec; }
    int selectedFormat() const { return m_format; }

    // The codecs this machine's encoders provide, with the formats each accepts (probed once,
    // on the first call).
    static const QList<WmaCodec>& codecs();

private:
    int m_codec = 0;
    int m_format = 0;
    std::unique_ptr<WmaStream> m_out;
    QList<QPair<QByteArray, QString>> m_metadata;
};

} // namespace sonvera::cd
