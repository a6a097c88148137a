/*
 * Turns a request into AMR-NB output that coder writes itself. amrRequestFits refuses sample
 * rates, channel counts and codec names that AMR-NB cannot take, and amrModeFor picks one of the
 * eight encoder modes from the bit rate. The job that amrEncoder returns opens the output and runs
 * ffmpeg to decode the input window to 16-bit mono at 8000 Hz. It hands each piece of PCM to an
 * AmrWriter, which writes the header, encodes every complete 160-sample frame and keeps the rest
 * for the next piece. After ffmpeg ends, finish() flushes the tail, and the write state, ffmpeg's
 * result and the sample count decide the outcome.
 */
#include "AmrOutput.h"

#include "ConsoleLines.h"
#include "FfmpegProcess.h"
#include "OutputFormat.h"

#include "FailureCause.h"

#include <QFile>
#include <QScopeGuard>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifdef SONVERA_HAVE_AMRNB
#include <opencore-amrnb/interf_enc.h>
#endif

namespace sonvera::coder {

using namespace sonvera::tools;

namespace {
constexpr std::array<double, 8> kModeKbits{4.75, 5.15, 5.9, 6.7, 7.4, 7.95, 10.2, 12.2};
constexpr int kRate = 8000;
constexpr int kFrameSamples = 160;
} // namespace

int amrModeFor(std::optional<long long> bitRate) {
    if (!bitRate) {
        // No rate requested: mode 4, 7.4 kbit/s.
        return 4;
    }
    int mode = 0;
    for (int m = 0; m < static_cast<int>(kModeKbits.size()); ++m) {
        // Keeps the last, and so the highest, mode whose rate does not exceed the request; the 0.5
        // allows for rounding in the product. 10000 bit/s passes modes 0 to 5 and stops at 10200,
        // giving mode 5 (7.95 kbit/s); below 4750 none passes and mode 0 stays.
        if (kModeKbits[m] * 1000 <= static_cast<double>(*bitRate) + 0.5) {
            mode = m;
        }
    }
    return mode;
}

double amrModeKbits(int mode) {
    // at() throws std::out_of_range for a mode outside 0 to 7.
    return kModeKbits.at(mode);
}

bool amrRequestFits(const Request& r, QString* error) {
#ifndef SONVERA_HAVE_AMRNB
    Q_UNUSED(r);
    *error = QStringLiteral("AMR output is not available in this build");
    return false;
#else
    // An option left out passes; only a value that was given and differs is refused.
    if (r.sampleRate && *r.sampleRate != kRate) {
        *error = QStringLiteral("AMR-NB is sampled at 8000 Hz, not %1 Hz").arg(*r.sampleRate);
        return false;
    }
    if (r.channels && *r.channels != 1) {
        *error = QStringLiteral("AMR-NB has one channel, not %1").arg(*r.channels);
        return false;
    }
    if (r.audioCodec && !QStringList{QStringLiteral("libopencore_amrnb"), QStringLiteral("amr_nb"),
                                     QStringLiteral("amrnb")}
                             .contains(*r.audioCodec)) {
        *error = QStringLiteral("an .amr file holds AMR-NB, not %1").arg(*r.audioCodec);
        return false;
    }
    return true;
#endif
}

#ifdef SONVERA_HAVE_AMRNB
namespace {
// Encodes whole frames into an open file (written with plain system calls, so that a failure
// keeps the system's reason); a last short frame is padded with silence.
class AmrWriter {
public:
    AmrWriter(int fd, int mode) : m_fd(fd), m_mode(static_cast<Mode>(mode)) {
        // The encoder state made here is released by the destructor, which is why copying is
        // deleted.
        m_state = Encoder_Interface_init(0);
    }
    ~AmrWriter() { Encoder_Interface_exit(m_state); }
    AmrWriter(const AmrWriter&) = delete;
    AmrWriter& operator=(const AmrWriter&) = delete;

    bool start() { return write("#!AMR\n", 6); }

    bool feed(const QByteArray& pcm) {
        m_pending += pcm;
        constexpr qsizetype frameBytes = kFrameSamples * 2;
        qsizetype used = 0;
        // Encodes every whole frame of 320 bytes and keeps the rest: 100 bytes left over plus 600
        // new make two frames and leave 60 for the next call.
        while (m_pending.size() - used >= frameBytes) {
            if (!encode(m_pending.constData() + used)) {
                return false;
            }
            used += frameBytes;
        }
        m_pending.remove(0, used);
        return true;
    }

    bool finish() {
        // A tail of at least one sample is padded with zero samples to a full frame, which then
        // counts as 160 samples; a lone odd byte is dropped.
        if (m_pending.size() >= 2) {
            m_pending.resize(kFrameSamples * 2, '\0');
            if (!encode(m_pending.constData())) {
                return false;
            }
        }
        m_pending.clear();
        return true;
    }

    long long samples() const { return m_samples; }
    long long bytesWritten() const { return m_written; }
    // Why a write failed, as the system said it at that moment.
    QString error() const { return m_error; }

private:
    bool encode(const char* bytes) {
        std::array<short, kFrameSamples> speech;
        for (int i = 0; i < kFrameSamples; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
            // Samples are little-endian 16-bit, assembled byte by byte so the host's byte order
            // does not matter.
            speech[i] = static_cast<short>(lo | (hi << 8));
        }
        unsigned char out[64];
        const int n = Encoder_Interface_Encode(m_state, m_mode, speech.data(), out, 0);
        // Counted before the write, so a frame whose write fails is still counted.
        m_samples += kFrameSamples;
        return n > 0 && write(reinterpret_cast<const char*>(out), n);
    }

    // The whole of it, or the system's reason why not (a short write is retried, so that a
    // full disk shows as such).
    bool write(const char* data, qsizetype size) {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            // An interrupted call is retried; a zero-byte write, which sets no errno, is reported
            // as EIO.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                m_error = systemError(n < 0 ? errno : EIO);
                return false;
            }
            data += n;
            size -= n;
            m_written += n;
        }
        return true;
    }

    int m_fd;
    long long m_written = 0;
    Mode m_mode;
    void* m_state = nullptr;
    QByteArray m_pending;
    long long m_samples = 0;
    QString m_error;
};
} // namespace
#endif

Encoder amrEncoder(const Request& request) {
    return [request](const EncodeJob& job, Announcer& announcer) {
        EncodeResult failed;
#ifndef SONVERA_HAVE_AMRNB
        Q_UNUSED(job);
        Q_UNUSED(announcer);
        failed.cause = QStringLiteral("AMR output is not available in this build");
        return failed;
#else
        const int fd =
            ::open(QFile::encodeName(job.outputPath).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            failed.failure = EncodeResult::Failure::CannotWrite;
            failed.cause = systemError(errno);
            return failed;
        }
        const auto closeFile = qScopeGuard([fd] { ::close(fd); });
        const int mode = amrModeFor(request.bitRate);
        AmrWriter writer(fd, mode);
        bool writeOk = writer.start();
        auto report = [&] {
            const double seconds = static_cast<double>(writer.samples()) / kRate;
            announcer.progress(progressLine(writer.bytesWritten(), seconds, amrModeKbits(mode)));
        };
        FfmpegProcess ffmpeg;
        ffmpeg.fileNames = job.fileNames;
        ffmpeg.onInputLength = [&announcer](const InputFacts& input) {
            announcer.length(input.duration, input.start, input.bitRate);
        };
        ffmpeg.onData = [&](const QByteArray& pcm) {
            // After the first failed write no more data is encoded, and false is returned from the
            // data callback on every later call.
            writeOk = writeOk && writer.feed(pcm);
            return writeOk;
        };
        ffmpeg.onTick = report;
        const FfmpegResult run = ffmpeg.run(pcmDecodeArguments(request, job.inputUrl, kRate));
        // The tail is flushed even when ffmpeg failed; a write failure then outranks ffmpeg's own
        // result and is reported as CannotWrite with the system's reason.
        writeOk = writeOk && writer.finish();
        if (!writeOk) {
            EncodeResult result = encodeResult(run, false);
            result.failure = EncodeResult::Failure::CannotWrite;
            result.cause = writer.error();
            return result;
        }
        if (!run.succeeded()) {
            return encodeResult(run, false);
        }
        // Nothing decoded at all is reported as EmptyWindow rather than as success.
        if (writer.samples() == 0) {
            EncodeResult result = encodeResult(run, false);
            result.failure = EncodeResult::Failure::EmptyWindow;
            return result;
        }
        // A last progress line after finish(), so it counts the padded frame; 80000 samples report
        // 10 seconds.
        report();
        return encodeResult(run, true);
#endif
    };
}

} // namespace sonvera::coder
