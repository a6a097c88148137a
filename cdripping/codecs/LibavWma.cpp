#include "LibavWma.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace sonvera::cd {
namespace {

// The library's words for an error code ("No space left on device" for a full disk).
QString errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Opens an encoder context for a format; null when the encoder refuses it.
AVCodecContext* openEncoder(const AVCodec* codec, const WmaFormat& f) {
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) {
        return nullptr;
    }
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = f.rate;
    av_channel_layout_default(&ctx->ch_layout, f.channels);
    ctx->bit_rate = qint64(f.bitrate) * 1000;
    ctx->time_base = AVRational{1, f.rate};
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

// One file being written: the container, the encoder, the converter to its sample format
// and a queue that cuts the audio into the encoder's frames.
class LibavWmaStream : public WmaStream {
public:
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwrContext* swr = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVPacket* held = nullptr; // the latest packet, written when the next one comes
    int trim = 0;             // silence added to fill the last frame, in samples
    int inChannels = 2;
    qint64 pts = 0;
    int failure = 0; // the first error code of the container or the file

    QString error() const override {
        if (format && format->pb && format->pb->error < 0) {
            return errorText(format->pb->error);
        }
        return failure < 0 ? errorText(failure)
                           : QStringLiteral("The WMA encoder could not encode the audio.");
    }

    // Keeps the first error code; true when `rc` is no error.
    bool check(int rc) {
        if (rc < 0 && failure == 0) {
            failure = rc;
        }
        return rc >= 0;
    }

    ~LibavWmaStream() override {
        av_packet_free(&packet);
        av_packet_free(&held);
        av_frame_free(&frame);
        if (fifo) {
            av_audio_fifo_free(fifo);
        }
        swr_free(&swr);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    bool write(const char* data, int bytes) override {
        if (bytes < 0 || !queue(data, bytes / (2 * inChannels))) {
            return false;
        }
        const int frameSize = codec->frame_size;
        while (av_audio_fifo_size(fifo) >= frameSize) {
            if (!sendFrame(frameSize)) {
                return false;
            }
        }
        return true;
    }

    bool finish() override {
        bool ok = queue(nullptr, 0);
        const int frameSize = codec->frame_size;
        while (ok && av_audio_fifo_size(fifo) > 0) {
            const int left = av_audio_fifo_size(fifo);
            if (left < frameSize && !(codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
                // The encoder takes whole frames only: the last one is filled up with silence.
                ok = padWithSilence(frameSize - left);
                continue;
            }
            ok = sendFrame(std::min(left, frameSize));
        }
        ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && drain();
        ok = ok && check(av_write_trailer(format));
        if (format->pb) {
            if (format->pb->error < 0) {
                check(format->pb->error);
            }
            ok = check(avio_closep(&format->pb)) && ok;
        }
        return ok;
    }

private:
    bool padWithSilence(int missing) {
        trim = missing;
        uint8_t** planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, codec->ch_layout.nb_channels,
                                               missing, codec->sample_fmt, 0) < 0) {
            return false;
        }
        av_samples_set_silence(planes, 0, missing, codec->ch_layout.nb_channels, codec->sample_fmt);
        const bool ok =
            av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes), missing) == missing;
        av_freep(&planes[0]);
        av_freep(&planes);
        return ok;
    }

    // Writes the packet held back. The last one is shortened by the silence that filled
    // its frame, so the file's play duration is the audio's own length.
    bool writeHeld(bool last) {
        if (!held->data) {
            return true;
        }
        if (last && trim > 0 && held->duration > trim) {
            held->duration -= trim;
        }
        av_packet_rescale_ts(held, codec->time_base, stream->time_base);
        held->stream_index = stream->index;
        return check(av_interleaved_write_frame(format, held));
    }

    bool drain() {
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR_EOF) {
                return writeHeld(true);
            }
            if (rc == AVERROR(EAGAIN)) {
                return true;
            }
            if (rc < 0 || !writeHeld(false)) {
                return false;
            }
            av_packet_unref(held);
            av_packet_move_ref(held, packet);
        }
    }

    bool sendFrame(int samples) {
        av_frame_unref(frame);
        frame->nb_samples = samples;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame, 0) < 0) {
            return false;
        }
        if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), samples) < samples) {
            return false;
        }
        frame->pts = pts;
        pts += samples;
        return avcodec_send_frame(codec, frame) >= 0 && drain();
    }

    // Converts interleaved 16-bit input (null: what the converter still holds) into the queue.
    bool queue(const char* data, int frames) {
        const int capacity = swr_get_out_samples(swr, frames) + 64;
        uint8_t** planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, codec->ch_layout.nb_channels,
                                               capacity, codec->sample_fmt, 0) < 0) {
            return false;
        }
        const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(data)};
        const int got = swr_convert(swr, planes, capacity, data ? in : nullptr, frames);
        const bool ok =
            got >= 0 &&
            (got == 0 || av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes), got) == got);
        av_freep(&planes[0]);
        av_freep(&planes);
        return ok;
    }
};

} // namespace

QList<WmaCodec> probeWmaCodecs() {
    av_log_set_level(AV_LOG_QUIET);
    QList<WmaCodec> list;
    const std::pair<const char*, const char*> known[] = {{"wmav1", "Windows Media Audio 1"},
                                                         {"wmav2", "Windows Media Audio 2"}};
    for (const auto& [encoder, name] : known) {
        const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
        if (!codec) {
            continue;
        }
        WmaCodec c{QString::fromLatin1(name), QByteArray(encoder), {}};
        for (int rate : {44100, 48000, 32000, 22050, 16000, 11025, 8000}) {
            for (int channels : {2, 1}) {
                for (int kbps : {192, 160, 128, 96, 80, 64, 48, 40, 32, 24, 20, 16, 12}) {
                    const WmaFormat f{kbps, rate, channels};
                    if (AVCodecContext* ctx = openEncoder(codec, f)) {
                        avcodec_free_context(&ctx);
                        c.formats.append(f);
                    }
                }
            }
        }
        list.append(c);
    }
    return list;
}

std::unique_ptr<WmaStream> openWmaStream(const QString& path, const QByteArray& encoder,
                                         const WmaFormat& f, int inRate, int inChannels,
                                         const QList<QPair<QByteArray, QString>>& metadata,
                                         QString* error) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.constData());
    auto out = std::make_unique<LibavWmaStream>();
    out->inChannels = inChannels;
    // "file:" keeps a name with a colon from being read as another protocol.
    const QByteArray url = "file:" + QFile::encodeName(path);
    *error = QStringLiteral("The WMA encoder could not be started.");
    if (!codec || avformat_alloc_output_context2(&out->format, nullptr, "asf", nullptr) < 0) {
        return nullptr;
    }
    out->codec = openEncoder(codec, f);
    if (!out->codec) {
        *error = QStringLiteral("The WMA encoder refused %1.").arg(f.name());
        return nullptr;
    }
    out->stream = avformat_new_stream(out->format, nullptr);
    if (!out->stream || avcodec_parameters_from_context(out->stream->codecpar, out->codec) < 0) {
        return nullptr;
    }
    out->stream->time_base = out->codec->time_base;
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, inChannels);
    if (swr_alloc_set_opts2(&out->swr, &out->codec->ch_layout, out->codec->sample_fmt,
                            out->codec->sample_rate, &inLayout, AV_SAMPLE_FMT_S16, inRate, 0,
                            nullptr) < 0 ||
        // The encoders take float samples, for which the library would mix stereo down to
        // mono at the sum of the two channels' levels (3 dB up, clipping on loud tracks);
        // capped at unity, a mono file is as loud as the stereo source.
        av_opt_set_double(out->swr, "rematrix_maxval", 1.0, 0) < 0 || swr_init(out->swr) < 0) {
        return nullptr;
    }
    out->fifo = av_audio_fifo_alloc(out->codec->sample_fmt, out->codec->ch_layout.nb_channels,
                                    out->codec->frame_size * 4);
    out->frame = av_frame_alloc();
    out->packet = av_packet_alloc();
    out->held = av_packet_alloc();
    if (!out->fifo || !out->frame || !out->packet || !out->held) {
        return nullptr;
    }
    if (const int rc = avio_open(&out->format->pb, url.constData(), AVIO_FLAG_WRITE); rc < 0) {
        *error = errorText(rc);
        return nullptr;
    }
    // The ASF writer stores the generic keys in its header's content descriptions.
    for (const auto& [key, value] : metadata) {
        av_dict_set(&out->format->metadata, key.constData(), value.toUtf8().constData(), 0);
    }
    if (const int rc = avformat_write_header(out->format, nullptr); rc < 0) {
        *error = errorText(rc);
        return nullptr;
    }
    error->clear();
    return out;
}

} // namespace sonvera::cd
