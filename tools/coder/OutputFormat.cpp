#include "OutputFormat.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sonvera::coder {

using sonvera::tools::fileUrl;
using sonvera::tools::MediaInfo;

OutputFormat outputFormatFor(const QString& outputPath) {
    const QString ext = QFileInfo(outputPath).suffix().toLower();
    OutputFormat f;
    f.extension = ext;
    if (ext == QStringLiteral("wav")) {
        f.muxer = QStringLiteral("wav");
        f.codec = QStringLiteral("pcm_s16le");
    } else if (ext == QStringLiteral("mp3")) {
        f.muxer = QStringLiteral("mp3");
        f.codec = QStringLiteral("libmp3lame");
    } else if (ext == QStringLiteral("wma")) {
        f.muxer = QStringLiteral("asf");
        f.codec = QStringLiteral("wmav2");
    } else if (ext == QStringLiteral("ogg")) {
        f.muxer = QStringLiteral("ogg");
        f.codec = QStringLiteral("libvorbis");
    } else if (ext == QStringLiteral("flac")) {
        f.muxer = QStringLiteral("flac");
        f.codec = QStringLiteral("flac");
    } else if (ext == QStringLiteral("ac3")) {
        f.muxer = QStringLiteral("ac3");
        f.codec = QStringLiteral("ac3");
    } else if (ext == QStringLiteral("aac")) {
        // A bare AAC stream keeps its tags in an APE tag at the end.
        f.muxer = QStringLiteral("adts");
        f.codec = QStringLiteral("aac");
        f.muxerOptions = {QStringLiteral("-write_apetag"), QStringLiteral("1")};
    } else if (ext == QStringLiteral("amr")) {
        f.ownEncoder = true;
    } else if (ext == QStringLiteral("mpg") || ext == QStringLiteral("mpeg")) {
        f.muxer = QStringLiteral("mpeg");
        f.codec = QStringLiteral("mp2");
        f.holdsVideo = true;
    }
    return f;
}

namespace {
// Names the demuxers report about the container and its streams rather than about the
// recording: MP4/M4A brands, handler and vendor, creation dates, the writing program,
// stream language, Matroska's statistics and ASF's SDK fields.
constexpr const char* kContainerKeys[] = {"major_brand",
                                          "minor_version",
                                          "compatible_brands",
                                          "handler_name",
                                          "vendor_id",
                                          "encoder",
                                          "creation_time",
                                          "language",
                                          "timecode",
                                          "duration",
                                          "_statistics_writing_app",
                                          "_statistics_writing_date_utc",
                                          "_statistics_tags",
                                          "bps",
                                          "number_of_frames",
                                          "number_of_bytes",
                                          "wmfsdkversion",
                                          "wmfsdkneeded",
                                          "isvbr",
                                          "deviceconformancetemplate",
                                          "itunsmpb",
                                          "itunnorm"};

constexpr double kMpegFrameRates[] = {24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50,
                                      60000.0 / 1001, 60};

void addWindow(const Request& r, QStringList& args) {
    // After the input, as in the original lines: read from the start, keep only the window.
    if (r.start) {
        args << QStringLiteral("-ss") << *r.start;
    }
    if (r.length) {
        args << QStringLiteral("-t") << *r.length;
    }
}
} // namespace

bool needsProbe(const Request& r, const OutputFormat& f) {
    return f.holdsVideo && !r.noVideo;
}

QStringList ffmpegArguments(const Request& r, const OutputFormat& f,
                            const sonvera::tools::EncodeJob& job) {
    const MediaInfo& input = job.probed;
    QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), job.inputUrl};
    addWindow(r, args);

    const bool withVideo = needsProbe(r, f) && input.videoStreams > 0;
    args << QStringLiteral("-map") << QStringLiteral("0:a:0");
    if (withVideo) {
        args << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-c:v")
             << QStringLiteral("mpeg1video") << QStringLiteral("-q:v") << QStringLiteral("4");
        // MPEG-1 video knows only the broadcast and film frame rates.
        const bool standardRate =
            std::any_of(std::begin(kMpegFrameRates), std::end(kMpegFrameRates),
                        [&](double rate) { return std::abs(rate - input.frameRate) < 0.01; });
        if (!standardRate) {
            args << QStringLiteral("-r") << QStringLiteral("25");
        }
    }
    args << QStringLiteral("-sn") << QStringLiteral("-dn");

    const QString codec = r.audioCodec.value_or(f.codec);
    if (!codec.isEmpty()) {
        args << QStringLiteral("-c:a") << codec;
    }
    if (r.bitRate) {
        args << QStringLiteral("-b:a") << QString::number(*r.bitRate);
    }
    if (r.sampleRate) {
        args << QStringLiteral("-ar") << QString::number(*r.sampleRate);
    }
    if (r.channels) {
        args << QStringLiteral("-ac") << QString::number(*r.channels);
    } else if (f.extension == QStringLiteral("wav")) {
        // The programs read WAV files of one or two channels only: more are mixed down to
        // two, while one or two pass as they are.
        args << QStringLiteral("-af") << QStringLiteral("aformat=channel_layouts=mono|stereo");
    }

    // Tags: only those the line asks for, the file's own first, then those on the sound
    // stream (where Ogg files keep theirs) for any name the file's own lack. What the
    // container says about itself (brands, handler, dates, its writer) is no tag of the
    // user's and is left behind; an empty value removes a name (in any letter case).
    if (r.carryTags) {
        args << QStringLiteral("-map_metadata") << QStringLiteral("0")
             << QStringLiteral("-map_metadata") << QStringLiteral("0:s:a:0");
        for (const char* name : kContainerKeys) {
            args << QStringLiteral("-metadata") << QLatin1String(name) + u'=';
        }
    } else {
        args << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    }
    args << QStringLiteral("-map_metadata:s:a") << QStringLiteral("-1");
    for (const auto& [name, value] : r.tags) {
        args << QStringLiteral("-metadata") << name + u'=' + value;
    }
    if (f.extension == QStringLiteral("wav")) {
        // A plain RIFF header with no encoder signature: the simplest WAV for any reader.
        args << QStringLiteral("-fflags") << QStringLiteral("+bitexact")
             << QStringLiteral("-flags:a") << QStringLiteral("+bitexact");
    }
    args << f.muxerOptions;
    if (!f.muxer.isEmpty()) {
        args << QStringLiteral("-f") << f.muxer;
    }
    args << fileUrl(job.outputPath);
    return args;
}

QStringList pcmDecodeArguments(const Request& r, const QString& inputUrl, int rate) {
    QStringList args{QStringLiteral("-i"), inputUrl};
    addWindow(r, args);
    args << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-vn")
         << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-ac")
         << QStringLiteral("1") << QStringLiteral("-ar") << QString::number(rate)
         << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-f")
         << QStringLiteral("s16le") << QStringLiteral("pipe:1");
    return args;
}

} // namespace sonvera::coder
