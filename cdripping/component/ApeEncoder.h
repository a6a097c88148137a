#pragma once
// Writes Monkey's Audio (.ape) files, lossless, at a compression level from 1000 (fast)
// to 5000 (highest).
#include "AudioEncoder.h"

#include <memory>

namespace sonvera::cd {

class ApeEncoder : public AudioEncoder {
public:
    ApeEncoder();
    ~ApeEncoder() override;
    QString FileExtension() const override { return QStringLiteral("ape"); }
    int OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) override;
    int EncodeBlock(const char* data, int bytes) override;
    int CloseOutput() override;

    void setCompressionLevel(int level) { m_level = level; }
    int compressionLevel() const { return m_level; }

private:
    struct Writer;
    int m_level = 1000;
    std::unique_ptr<Writer> m_writer;
};

} // namespace sonvera::cd
