#pragma once
// Finds, among ffmpeg's warnings and errors, the one that states why a run failed and says it in
// the user's words. ffmpeg follows the cause with generic lines of its own ("Error initializing
// output stream ... maybe incorrect parameters", "Conversion failed!"), which never count as a
// cause: "Specified sample rate 12050 is not supported" from the MP3 encoder becomes "the sample
// rate 12050 Hz is not supported by the MP3 encoder"; a failed write keeps the system's words
// ("No space left on device").
#include "FfmpegLog.h"

#include <QList>
#include <QString>

namespace sonvera::tools {

struct FailureCause {
    enum class Kind {
        Unknown,     // nothing in the messages says why
        CannotWrite, // the output could not be written: `text` is the system's reason
        Encoder,     // an encoder refused its settings: `text` says which and why
        Other,       // `text` is ffmpeg's own statement of the cause
    };
    Kind kind = Kind::Unknown;
    QString text;
};

// `settings` describes what the encoder was asked for ("128 kbit/s, 8000 Hz"), may be empty.
FailureCause failureCause(const QList<Diagnostic>& diagnostics, const QString& settings = {});

// The system's wording of an error number ("No space left on device").
QString systemError(int error);

} // namespace sonvera::tools
