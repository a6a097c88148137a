#include "MediaProbe.h"

#include "Teardown.h"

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
    static const QRegularExpression marker(QStringLiteral("(^|[\\s'\"])file:(?=/)"));
    return message.replace(marker, QStringLiteral("\\1"));
}

namespace {
bool hasRealTags(const QJsonObject& tags) {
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
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err =
            withoutFileUrls(QString::fromUtf8(p.readAllStandardError()).replace(url, shownName));
        info.errors = err.split(u'\n', Qt::SkipEmptyParts);
        if (info.errors.isEmpty()) {
            info.errors << QStringLiteral("%1: cannot be read").arg(shownName);
        }
        return info;
    }
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    bool okNumber = false;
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
            if (info.audioStreams++ == 0) {
                info.channels = s.value(QStringLiteral("channels")).toInt();
                info.audioStreamTags = hasRealTags(s.value(QStringLiteral("tags")).toObject());
            }
        } else if (type == QStringLiteral("video")) {
            const QJsonObject disposition = s.value(QStringLiteral("disposition")).toObject();
            if (disposition.value(QStringLiteral("attached_pic")).toInt() == 0 &&
                info.videoStreams++ == 0) {
                const QStringList rate =
                    s.value(QStringLiteral("r_frame_rate")).toString().split(u'/');
                const double den = rate.value(1, QStringLiteral("1")).toDouble();
                info.frameRate = den > 0 ? rate.value(0).toDouble() / den : 0;
            }
        }
    }
    info.ok = true;
    return info;
}

} // namespace sonvera::tools
