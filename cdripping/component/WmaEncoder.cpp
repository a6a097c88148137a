/*
 * Wraps a WMA stream from the codec module behind the AudioEncoder calls. The codec list is probed
 * once and cached for the run. SelectFormat keeps a codec and format index into that list, and
 * OpenOutput reads them to ask the module for a stream. EncodeBlock writes to that stream, and
 * CloseOutput finishes and drops it.
 */
#include "WmaEncoder.h"

namespace sonvera::cd {

// For bitrate 128, rate 44100 and two channels this reads "128 kbps, 44100 Hz, Stereo"; any
// channel count other than 1 reads Stereo.
QString WmaFormat::name() const {
    return QStringLiteral("%1 kbps, %2 Hz, %3")
        .arg(bitrate)
        .arg(rate)
        .arg(channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
}

WmaEncoder::WmaEncoder() = default;
WmaEncoder::~WmaEncoder() {
    m_out.reset();
}

const QList<WmaCodec>& WmaEncoder::codecs() {
    // Initialised only once, so if the module is missing at the first call the list stays empty
    // for the rest of the run.
    static const QList<WmaCodec> list = [] {
        CodecModule* module = codecModule();
        return module ? module->wmaCodecs() : QList<WmaCodec>();
    }();
    return list;
}

int WmaEncoder::CodecCount() const {
    return static_cast<int>(codecs().size());
}

QString WmaEncoder::CodecName(int codec) const {
    return codec >= 0 && codec < CodecCount() ? codecs()[codec].name : QString();
}

int WmaEncoder::FormatCount(int codec) const {
    return codec >= 0 && codec < CodecCount() ? static_cast<int>(codecs()[codec].formats.size())
                                              : 0;
}

QString WmaEncoder::FormatName(int codec, int format) const {
    // FormatCount is 0 for a codec out of range, so this one check covers both indices.
    return format >= 0 && format < FormatCount(codec) ? codecs()[codec].formats[format].name()
                                                      : QString();
}

bool WmaEncoder::SelectFormat(int codec, int format) {
    if (format < 0 || format >= FormatCount(codec)) {
        return false;
    }
    m_codec = codec;
    m_format = format;
    return true;
}

int WmaEncoder::OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) {
    CloseOutput();
    m_lastError.clear();
    // With no codecs, FormatCount is 0 and even the default format 0 fails this check.
    if (bits != 16 || channels < 1 || channels > 2 || m_format >= FormatCount(m_codec)) {
        return failWith(1, QStringLiteral("No WMA format is selected for this audio."));
    }
    CodecModule* module = codecModule();
    if (!module) {
        return failWith(2, codecModuleError());
    }
    const WmaCodec& c = codecs()[m_codec];
    QString why;
    m_out = module->openWma(path, c.encoder, c.formats[m_format], rate, channels, m_metadata, &why);
    if (!m_out) {
        return failWith(3, why);
    }
    blockSize = kEncoderBlockBytes;
    return 0;
}

int WmaEncoder::EncodeBlock(const char* data, int bytes) {
    if (!m_out || bytes < 0) {
        return failWith(1, QStringLiteral("The file is not open."));
    }
    return m_out->write(data, bytes) ? 0 : failWith(2, m_out->error());
}

int WmaEncoder::CloseOutput() {
    if (!m_out) {
        return 0;
    }
    const bool ok = m_out->finish();
    if (!ok) {
        failWith(1, m_out->error());
    }
    // Dropped even when finishing failed, so the next OpenOutput starts without it.
    m_out.reset();
    return ok ? 0 : 1;
}

} // namespace sonvera::cd
