#include "AmrOutput.h"

#include "ConsoleLines.h"
#include "FfmpegProcess.h"
#include "OutputFormat.h"

#include <QFile>
#include <array>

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
        return 4;
    }
    int mode = 0;
    for (int m = 0; m < static_cast<int>(kModeKbits.size()); ++m) {
        if (kModeKbits[m] * 1000 <= static_cast<double>(*bitRate) + 0.5) {
            mode = m;
        }
    }
    return mode;
}

double amrModeKbits(int mode) {
    return kModeKbits.at(mode);
}

bool amrRequestFits(const Request& r, QString* error) {
#ifndef SONVERA_HAVE_AMRNB
    Q_UNUSED(r);
    *error = QStringLiteral("AMR output is not available in this build");
    return false;
#else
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
// Encodes whole frames into an open file; a last short frame is padded with silence.
class AmrWriter {
public:
    AmrWriter(QFile& file, int mode) : m_file(file), m_mode(static_cast<Mode>(mode)) {
        m_state = Encoder_Interface_init(0);
    }
    ~AmrWriter() { Encoder_Interface_exit(m_state); }
    AmrWriter(const AmrWriter&) = delete;
    AmrWriter& operator=(const AmrWriter&) = delete;

    bool start() { return m_file.write("#!AMR\n", 6) == 6; }

    bool feed(const QByteArray& pcm) {
        m_pending += pcm;
        constexpr qsizetype frameBytes = kFrameSamples * 2;
        qsizetype used = 0;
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
        if (m_pending.size() >= 2) {
            m_pending.resize(kFrameSamples * 2, '\0');
            if (!encode(m_pending.constData())) {
                return false;
            }
        }
        m_pending.clear();
        return m_file.flush();
    }

    long long samples() const { return m_samples; }

private:
    bool encode(const char* bytes) {
        std::array<short, kFrameSamples> speech;
        for (int i = 0; i < kFrameSamples; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 * i]);
            const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
            speech[i] = static_cast<short>(lo | (hi << 8));
        }
        unsigned char out[64];
        const int n = Encoder_Interface_Encode(m_state, m_mode, speech.data(), out, 0);
        m_samples += kFrameSamples;
        return n > 0 && m_file.write(reinterpret_cast<const char*>(out), n) == n;
    }

    QFile& m_file;
    Mode m_mode;
    void* m_state = nullptr;
    QByteArray m_pending;
    long long m_samples = 0;
};
} // namespace
#endif

Encoder amrEncoder(const Request& request) {
    return [request](const MediaInfo&, const QString& tempPath, Announcer& announcer) {
        EncodeResult failed;
#ifndef SONVERA_HAVE_AMRNB
        Q_UNUSED(tempPath);
        Q_UNUSED(announcer);
        failed.diagnostics.append(QStringLiteral("AMR output is not available in this build"));
        return failed;
#else
        QFile file(tempPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failed.diagnostics.append(QStringLiteral("%1: %2").arg(tempPath, file.errorString()));
            return failed;
        }
        const int mode = amrModeFor(request.bitRate);
        AmrWriter writer(file, mode);
        bool writeOk = writer.start();
        auto report = [&] {
            const double seconds = static_cast<double>(writer.samples()) / kRate;
            announcer.progress(progressLine(file.size(), seconds, amrModeKbits(mode)));
        };
        FfmpegProcess ffmpeg;
        ffmpeg.onInputLength = [&announcer](const InputFacts& input) {
            announcer.length(input.duration, input.start, input.bitRate);
        };
        ffmpeg.onData = [&](const QByteArray& pcm) {
            writeOk = writeOk && writer.feed(pcm);
            return writeOk;
        };
        ffmpeg.onTick = report;
        const FfmpegResult run = ffmpeg.run(pcmDecodeArguments(request, kRate));
        writeOk = writeOk && writer.finish();
        EncodeResult result = encodeResult(run, false);
        if (!writeOk) {
            result.diagnostics.append(QStringLiteral("%1: %2").arg(tempPath, file.errorString()));
            return result;
        }
        if (!run.succeeded()) {
            if (result.diagnostics.isEmpty()) {
                result.diagnostics.append(
                    QStringLiteral("ffmpeg ended with code %1").arg(run.exitCode));
            }
            return result;
        }
        if (writer.samples() == 0) {
            result.diagnostics.append(
                QStringLiteral("nothing was encoded: the time window holds no sound"));
            return result;
        }
        report();
        result.ok = true;
        return result;
#endif
    };
}

} // namespace sonvera::coder
