/*
 * Wraps an ApeWriter behind the AudioEncoder interface when the build has APE support; without it,
 * every open fails with a message. OpenOutput closes any earlier file and installs a writer only
 * once it has opened, and EncodeBlock and CloseOutput work through that writer. CloseOutput
 * finishes the file and drops the writer, so calling it again returns 0.
 */
#include "ApeEncoder.h"

#include <QFile>

#ifdef SONVERA_HAVE_APE
#include "ApeWriter.h"
#endif

namespace sonvera::cd {

#ifdef SONVERA_HAVE_APE
struct ApeEncoder::Writer {
    sonvera::ApeWriter ape;
};
#else
struct ApeEncoder::Writer {};
#endif

ApeEncoder::ApeEncoder() = default;
ApeEncoder::~ApeEncoder() {
    CloseOutput();
}

int ApeEncoder::OpenOutput(const QString& path, int rate, int channels, int bits, int& blockSize) {
    CloseOutput();
    m_lastError.clear();
#ifdef SONVERA_HAVE_APE
    // Levels between the named ones are taken to the named level below.
    const int level = std::clamp(m_level / 1000 * 1000, 1000, 5000);
    // The writer stays local until it opens, so a failed open leaves m_writer null and the
    // destructor's CloseOutput does nothing.
    auto writer = std::make_unique<Writer>();
    if (!writer->ape.open(path, level, rate, channels, bits)) {
        return failWith(1, writer->ape.error());
    }
    m_writer = std::move(writer);
    blockSize = kEncoderBlockBytes;
    return 0;
#else
    Q_UNUSED(path);
    Q_UNUSED(rate);
    Q_UNUSED(channels);
    Q_UNUSED(bits);
    Q_UNUSED(blockSize);
    return failWith(1, QStringLiteral("This build writes no APE files."));
#endif
}

int ApeEncoder::EncodeBlock(const char* data, int bytes) {
#ifdef SONVERA_HAVE_APE
    if (!m_writer || bytes < 0) {
        return failWith(1, QStringLiteral("The file is not open."));
    }
    return m_writer->ape.write(data, bytes) ? 0 : failWith(2, m_writer->ape.error());
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
    // Without APE support this returns 1 without setting lastError.
    return 1;
#endif
}

int ApeEncoder::CloseOutput() {
    if (!m_writer) {
        return 0;
    }
#ifdef SONVERA_HAVE_APE
    const bool ok = m_writer->ape.close();
    if (!ok) {
        failWith(1, m_writer->ape.error());
    }
#else
    const bool ok = false;
#endif
    // The writer is dropped even when closing fails, so a second CloseOutput returns 0.
    m_writer.reset();
    return ok ? 0 : 1;
}

} // namespace sonvera::cd
