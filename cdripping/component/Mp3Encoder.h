#pragma once
// Writes MP3 files with LAME: constant bit rate, or variable bit rate of a quality from
// 0 (best) to 8 capped at a maximum bit rate. The finished file carries the encoder's info
// frame, so players know its exact length. A tag set before a file is opened (an ID3v2 tag)
// is written first, and the info frame right after it.
#include "AudioEncoder.h"

#include <QFile>

struct lame_global_struct;

namespace sonvera::cd {

class Mp3Encoder : public AudioEncoder {
public:
    ~Mp3Encoder() override;
    QString FileExtension() const override { return QStringLiteral("mp3"); }
    int OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) override;
    int EncodeBlock(const char* data, int bytes) override;
    int CloseOutput() override;

    void setVbrQuality(int quality) { m_vbrQuality = quality; }
    void setMaxVbrBitrate(int kbps) { m_maxVbrBitrate = kbps; }
    void setVbr(bool on) { m_vbr = on; }
    void setBitrate(int kbps) { m_bitrate = kbps; }
    // The bytes the next files begin with, before the first frame; empty for none.
    void setLeadingTag(const QByteArray& tag) { m_leadingTag = tag; }

    int vbrQuality() const { return m_vbrQuality; }
    int maxVbrBitrate() const { return m_maxVbrBitrate; }
    bool vbr() const { return m_vbr; }
    int bitrate() const { return m_bitrate; }

private:
    void release();

    int m_vbrQuality = 0;
    int m_maxVbrBitrate = 128;
    bool m_vbr = false;
    int m_bitrate = 128;
    int m_channels = 2;
    lame_global_struct* m_lame = nullptr;
    QFile m_file;
    QByteArray m_leadingTag;
};

} // namespace sonvera::cd
