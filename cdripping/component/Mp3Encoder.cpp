/*
 * Encodes 16-bit PCM to MP3 through LAME in three steps: OpenOutput sets up the encoder and file
 * and writes the leading tag, EncodeBlock encodes and appends each block, and CloseOutput flushes
 * the encoder and writes the info frame. The LAME handle and the open file are the shared state,
 * and release frees both whenever an open fails, at close and on destruction. Every call returns 0
 * on success or a small error code.
 */
#include "Mp3Encoder.h"

#include <QByteArray>
#include <lame/lame.h>

namespace sonvera::cd {

Mp3Encoder::~Mp3Encoder() {
    release();
}

// Can run any number of times, because each part is freed only while it is still held.
void Mp3Encoder::release() {
    if (m_lame) {
        lame_close(m_lame);
        m_lame = nullptr;
    }
    if (m_file.isOpen()) {
        m_file.close();
    }
}

int Mp3Encoder::OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) {
    // Reopening drops any earlier encoder and file, so an unfinished file is left without its info
    // frame.
    release();
    m_lastError.clear();
    if (bits != 16 || channels < 1 || channels > 2) {
        return failWith(1, QStringLiteral("MP3 files take 16-bit mono or stereo audio."));
    }
    m_lame = lame_init();
    if (!m_lame) {
        return failWith(2, QStringLiteral("The MP3 encoder could not be started."));
    }
    m_channels = channels;
    lame_set_in_samplerate(m_lame, rate);
    // The files keep the CD's rate, whatever the bit rate.
    lame_set_out_samplerate(m_lame, rate);
    lame_set_num_channels(m_lame, channels);
    lame_set_mode(m_lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_write_id3tag_automatic(m_lame, 0);
    // LAME keeps a placeholder first frame, which CloseOutput overwrites with the real info frame.
    lame_set_bWriteVbrTag(m_lame, 1);
    if (m_vbr) {
        lame_set_VBR(m_lame, vbr_default);
        // The quality is clamped to 0..9, so a setter value outside that range still gives a valid
        // setting.
        lame_set_VBR_q(m_lame, std::clamp(m_vbrQuality, 0, 9));
        lame_set_VBR_max_bitrate_kbps(m_lame, m_maxVbrBitrate);
    } else {
        lame_set_VBR(m_lame, vbr_off);
        lame_set_brate(m_lame, m_bitrate);
    }
    if (lame_init_params(m_lame) < 0) {
        release();
        return failWith(3, QStringLiteral("The MP3 encoder refused these settings."));
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        m_file.write(m_leadingTag) != m_leadingTag.size()) {
        // The error text is read before release closes the file.
        failWith(4, m_file.errorString());
        release();
        return 4;
    }
    blockSize = kEncoderBlockBytes;
    return 0;
}

int Mp3Encoder::EncodeBlock(const char* data, int bytes) {
    if (!m_lame || !m_file.isOpen() || bytes < 0) {
        return failWith(1, QStringLiteral("The file is not open."));
    }
    // Two bytes per sample and channel, so 18816 stereo bytes give 4704 frames.
    const int frames = bytes / (2 * m_channels);
    // This is LAME's worst case for its output, 1.25 bytes per frame plus 7200. For 4704 frames
    // that is 5880 + 7200 = 13080 bytes.
    QByteArray out(frames * 5 / 4 + 7200, Qt::Uninitialized);
    const auto* pcm = reinterpret_cast<const short*>(data);
    const int n = m_channels == 2
                      ? lame_encode_buffer_interleaved(m_lame, const_cast<short*>(pcm), frames,
                                                       reinterpret_cast<unsigned char*>(out.data()),
                                                       static_cast<int>(out.size()))
                      : lame_encode_buffer(m_lame, pcm, pcm, frames,
                                           reinterpret_cast<unsigned char*>(out.data()),
                                           static_cast<int>(out.size()));
    if (n < 0) {
        return failWith(2, QStringLiteral("The MP3 encoder failed (%1).").arg(n));
    }
    return m_file.write(out.constData(), n) == n ? 0 : failWith(3, m_file.errorString());
}

int Mp3Encoder::CloseOutput() {
    // With no encoder there is no open file, so a second close does nothing and reports success.
    if (!m_lame) {
        return 0;
    }
    bool ok = m_file.isOpen();
    QByteArray out(7200, Qt::Uninitialized);
    const int n = lame_encode_flush(m_lame, reinterpret_cast<unsigned char*>(out.data()),
                                    static_cast<int>(out.size()));
    ok = ok && n >= 0 && m_file.write(out.constData(), n) == n;
    // LAME leaves an empty first frame in the stream; the info frame now fills it.
    QByteArray tag(static_cast<int>(lame_get_lametag_frame(m_lame, nullptr, 0)), '\0');
    const size_t tagBytes = lame_get_lametag_frame(
        m_lame, reinterpret_cast<unsigned char*>(tag.data()), static_cast<size_t>(tag.size()));
    if (ok && tagBytes > 0 && tagBytes <= static_cast<size_t>(tag.size())) {
        // The info frame overwrites the placeholder frame right after the leading tag.
        ok = m_file.seek(m_leadingTag.size()) &&
             m_file.write(tag.constData(), static_cast<qint64>(tagBytes)) ==
                 static_cast<qint64>(tagBytes);
    }
    // The flush comes first, so it still runs when an earlier step failed.
    ok = m_file.flush() && ok;
    if (!ok) {
        failWith(1, m_file.error() != QFileDevice::NoError
                        ? m_file.errorString()
                        : QStringLiteral("The MP3 encoder could not finish the file."));
    }
    release();
    return ok ? 0 : 1;
}

} // namespace sonvera::cd
