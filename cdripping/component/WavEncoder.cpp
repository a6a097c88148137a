/*
 * Writes 16-bit CD audio to a file through the PCM converter, in the format ChooseFormat settled
 * on. OpenOutput opens the converter and the file and, when headers are on, writes a 44-byte
 * header with a zero data size. EncodeBlock converts each block and appends it while counting the
 * bytes. CloseOutput drains the converter, pads odd data and rewrites the header with the final
 * sizes. The header flag is read at open, so changing it while a file is open only affects the
 * next file.
 */
#include "WavEncoder.h"

#include <QtEndian>

namespace sonvera::cd {
namespace {

QByteArray le32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
QByteArray le16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

// Builds the 44-byte header; the RIFF size is 36 (the header after its first 8 bytes) plus the
// data plus a pad byte. For 44100 Hz 16-bit stereo, blockAlign is 2*16/8 = 4 and the byte rate is
// 176400.
QByteArray waveHeader(const WavFormat& f, quint32 dataBytes) {
    const quint16 blockAlign = static_cast<quint16>(f.channels * f.bits / 8);
    const quint32 riffBytes = 36 + dataBytes + (dataBytes & 1);
    return "RIFF" + le32(riffBytes) + "WAVEfmt " + le32(16) + le16(1) +
           le16(static_cast<quint16>(f.channels)) + le32(static_cast<quint32>(f.rate)) +
           le32(static_cast<quint32>(f.rate) * blockAlign) + le16(blockAlign) +
           le16(static_cast<quint16>(f.bits)) + "data" + le32(dataBytes);
}

} // namespace

int WavEncoder::ChooseFormat(int rate, int channels, int bits, const WavFormatChooser& choose,
                             const QString& title) {
    if (bits != 16 || rate <= 0 || channels < 1 || channels > 2 || !choose) {
        return 1;
    }
    const auto chosen = choose({title, m_format, offeredWavFormats()});
    // The answer must be one of the offered formats; a cancel (empty result) or any other format
    // keeps m_format.
    if (!chosen || !offeredWavFormats().contains(*chosen)) {
        return 1;
    }
    m_format = *chosen;
    return 0;
}

int WavEncoder::OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) {
    // Finishes any file still open before the file and converter are reused.
    CloseOutput();
    m_lastError.clear();
    if (bits != 16 ||
        !m_converter.open(rate, channels, m_format.rate, m_format.channels, m_format.bits)) {
        return failWith(
            1, QStringLiteral("The audio cannot be converted to %1.").arg(m_format.description()));
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return failWith(2, m_file.errorString());
    }
    m_dataBytes = 0;
    m_headerWritten = m_writeHeader;
    if (m_headerWritten && m_file.write(waveHeader(m_format, 0)) != 44) {
        failWith(3, m_file.errorString());
        m_file.close();
        return 3;
    }
    blockSize = kEncoderBlockBytes;
    return 0;
}

bool WavEncoder::writeData(const QByteArray& data) {
    if (data.isEmpty()) {
        return true;
    }
    if (m_file.write(data) != data.size()) {
        return false;
    }
    m_dataBytes += data.size();
    return true;
}

int WavEncoder::EncodeBlock(const char* data, int bytes) {
    if (!m_file.isOpen() || bytes < 0) {
        return failWith(1, QStringLiteral("The file is not open."));
    }
    return writeData(m_converter.convert(data, bytes)) ? 0 : failWith(2, m_file.errorString());
}

int WavEncoder::CloseOutput() {
    if (!m_file.isOpen()) {
        return 0;
    }
    bool ok = writeData(m_converter.flush());
    if (m_headerWritten) {
        // The data chunk is padded to an even size; the sizes are filled in now.
        if (m_dataBytes & 1) {
            ok = ok && m_file.write("\0", 1) == 1;
        }
        // Capped so that riffBytes, which is 36 plus this plus one pad byte, still fits in 32
        // bits.
        const quint32 dataBytes = static_cast<quint32>(std::min<qint64>(m_dataBytes, 0xFFFFFFD0));
        ok = ok && m_file.seek(0) && m_file.write(waveHeader(m_format, dataBytes)) == 44;
    }
    // The flush comes before the && so it still runs after an earlier failure.
    ok = m_file.flush() && ok;
    if (!ok) {
        failWith(1, m_file.errorString());
    }
    m_file.close();
    m_converter.close();
    return ok ? 0 : 1;
}

} // namespace sonvera::cd
