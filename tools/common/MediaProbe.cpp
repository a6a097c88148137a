/*
 * Runs ffprobe on a URL for its JSON description of the container and streams, and condenses that
 * into a MediaInfo. Both pipes are read every 100 ms while ffprobe runs. The probe is killed when
 * its answer outgrows kProbeBytes or it runs past kProbeMs; that sets only info.bound. A failed
 * run leaves its messages in info.errors, with the URL replaced by the shown name, and only a
 * parsed answer sets info.ok. fileUrl and withoutFileUrls add and strip the "file:" prefix put
 * before paths.
 */
#include "MediaProbe.h"

#include "Teardown.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace sonvera::tools {

QString fileUrl(const QString& path) {
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QString withoutFileUrls(QString message) {
    // Worked: "file:/music/a.mp3: Invalid data" becomes "/music/a.mp3: Invalid data". A quote or
    // space before "file:" is kept through the capture, and a "file:" not followed by a slash
    // stays.
    static const QRegularExpression marker(QStringLiteral("(^|[\\s'\"])file:(?=/)"));
    return message.replace(marker, QStringLiteral("\\1"));
}

namespace {
// ffprobe answers within a second for any real file; a read that stalls (a mount gone away) or
// a file built to make the answer huge must not hold the tool or fill its memory.
constexpr int kProbeMs = 60000;
constexpr qint64 kProbeBytes = 16 * 1024 * 1024;
constexpr qint64 kProbeErrorBytes = 64 * 1024;

bool hasRealTags(const QJsonObject& tags) {
    // Empty tags, or tags holding only an encoder key in any case such as ENCODER, count as no
    // tags.
    for (auto it = tags.begin(); it != tags.end(); ++it) {
        // The encoder's own signature is not a tag of the user's.
        if (it.key().compare(QStringLiteral("encoder"), Qt::CaseInsensitive) != 0) {
            return true;
        }
    }
    return false;
}
} // namespace

MediaInfo probeMedia(const QString& url, const QString& shownName) {
    MediaInfo info;
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty()) {
        info.errors << QStringLiteral("ffprobe was not found on the PATH");
        return info;
    }
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    bindChildToTool(p);
    p.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"),
                      QStringLiteral("-print_format"), QStringLiteral("json"),
                      QStringLiteral("-show_format"), QStringLiteral("-show_streams"), url});
    // Reads both channels as they come, the answer up to its bound and the last part of the
    // messages, and ends ffprobe when it exceeds the time or the answer's size.
    QByteArray answer;
    QByteArray messages;
    QString bound;
    QElapsedTimer clock;
    clock.start();
    auto take = [&] {
        answer += p.readAllStandardOutput();
        messages += p.readAllStandardError();
        // Only the last 64 KiB of messages are kept.
        if (messages.size() > kProbeErrorBytes) {
            messages = messages.right(kProbeErrorBytes);
        }
    };
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(100)) {
        take();
        // Size is checked before time, so an oversized answer is reported as such even when the
        // time has also run out.
        if (answer.size() > kProbeBytes) {
            bound = QStringLiteral("ffprobe's answer about %1 is larger than %2 MB")
                        .arg(shownName)
                        .arg(kProbeBytes / (1024 * 1024));
        } else if (clock.elapsed() > kProbeMs) {
            bound = QStringLiteral("ffprobe gave no answer about %1 within %2 s")
                        .arg(shownName)
                        .arg(kProbeMs / 1000);
        }
        if (!bound.isEmpty()) {
            p.kill();
            p.waitForFinished(5000);
            info.bound = bound;
            return info;
        }
    }
    take();
    // A probe that failed to start skips the loop with no messages, so it ends with the single
    // "cannot be read" line.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        p.error() == QProcess::FailedToStart) {
        const QString err = withoutFileUrls(QString::fromUtf8(messages).replace(url, shownName));
        info.errors = err.split(u'\n', Qt::SkipEmptyParts);
        if (info.errors.isEmpty()) {
            info.errors << QStringLiteral("%1: cannot be read").arg(shownName);
        }
        return info;
    }
    const QJsonObject root = QJsonDocument::fromJson(answer).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    bool okNumber = false;
    // The values are read as text. A missing or unparsable duration or bit rate stays unknown,
    // while a missing start reads as 0.
    const double duration = format.value(QStringLiteral("duration")).toString().toDouble(&okNumber);
    if (okNumber) {
        info.duration = duration;
    }
    info.start = format.value(QStringLiteral("start_time")).toString().toDouble();
    const long long bitRate =
        format.value(QStringLiteral("bit_rate")).toString().toLongLong(&okNumber);
    if (okNumber) {
        info.bitRate = bitRate;
    }
    info.containerTags = hasRealTags(format.value(QStringLiteral("tags")).toObject());
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        if (type == QStringLiteral("audio")) {
            // Channels and tags come from the first audio stream only; later audio streams are
            // just counted.
            if (info.audioStreams++ == 0) {
                info.channels = s.value(QStringLiteral("channels")).toInt();
                info.audioStreamTags = hasRealTags(s.value(QStringLiteral("tags")).toObject());
            }
        } else if (type == QStringLiteral("video")) {
            const QJsonObject disposition = s.value(QStringLiteral("disposition")).toObject();
            // Cover art is neither counted nor used, because the increment runs only when
            // attached_pic is 0.
            if (disposition.value(QStringLiteral("attached_pic")).toInt() == 0 &&
                info.videoStreams++ == 0) {
                const QStringList rate =
                    s.value(QStringLiteral("r_frame_rate")).toString().split(u'/');
                // Worked: "30000/1001" gives 29.97, "25" alone divides by the default 1, and "0/0"
                // gives 0.
                const double den = rate.value(1, QStringLiteral("1")).toDouble();
                info.frameRate = den > 0 ? rate.value(0).toDouble() / den : 0;
            }
        }
    }
    info.ok = true;
    return info;
}

} // namespace sonvera::tools
