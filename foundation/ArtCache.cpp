// The picture cache: composed pictures kept on disk between starts, stamped with the build.
#include "ArtInternal.h"
#include "ArtKit.h"
#include "InstallPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sonvera::art {

namespace {

constexpr quint32 entryMagic = 0x53564143; // "SVAC"
constexpr quint32 entryVersion = 1;

QString& folderOverride() {
    static QString folder;
    return folder;
}

QString cacheFolder() {
    if (!folderOverride().isEmpty()) {
        return folderOverride();
    }
    const QString base = sonvera::cacheFolder();
    return base.isEmpty() ? QString() : base + QStringLiteral("/art");
}

// What makes an entry valid for this process: the running executable (its path, size and
// modification time, which change with every rebuild of the program or of the kit linked into
// it), the Qt version that paints, and the screen's pixel ratio. Empty when the executable
// cannot be found, so nothing is cached.
QByteArray buildStamp() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (!exe.exists()) {
        return {};
    }
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(exe.absoluteFilePath())
        .arg(exe.size())
        .arg(exe.lastModified().toMSecsSinceEpoch())
        .arg(QString::fromLatin1(qVersion()))
        .arg(detail::screenRatio())
        .toUtf8();
}

// One entry file per key and executable, so that several builds of a program on one machine
// do not keep replacing each other's pictures.
QString entryPath(const QString& folder, const QString& key) {
    const QByteArray exe = QCoreApplication::applicationFilePath().toUtf8();
    const QByteArray tag = QCryptographicHash::hash(exe, QCryptographicHash::Sha1).toHex().left(16);
    return folder + u'/' + key + u'-' + QString::fromLatin1(tag) + QStringLiteral(".pics");
}

bool readEntry(const QString& path, const QByteArray& stamp, const QList<QPixmap*>& targets) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    QByteArray savedStamp;
    in >> magic >> version >> savedStamp >> count;
    if (in.status() != QDataStream::Ok || magic != entryMagic || version != entryVersion ||
        savedStamp != stamp || count != quint32(targets.size())) {
        return false;
    }
    QList<QPixmap> pictures;
    pictures.reserve(targets.size());
    for (quint32 i = 0; i < count; ++i) {
        qint32 width = 0, height = 0, format = 0;
        double ratio = 1;
        quint32 length = 0; // the pixels follow as a byte array: its length, then its bytes
        in >> width >> height >> format >> ratio >> length;
        if (in.status() != QDataStream::Ok) {
            return false;
        }
        if (width == 0 && height == 0) {
            if (length != 0 && length != 0xffffffffu) {
                return false;
            }
            pictures.append(QPixmap());
            continue;
        }
        if (width <= 0 || height <= 0 || format <= QImage::Format_Invalid ||
            format >= QImage::NImageFormats) {
            return false;
        }
        // The announced size must match the picture's and the bytes the file still holds,
        // before anything is allocated for it: a damaged entry must not reserve gigabytes.
        const qint64 depth = QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel();
        const qint64 bytesPerLine = (qint64(width) * depth + 31) / 32 * 4;
        if (depth <= 0 || bytesPerLine * height != qint64(length) ||
            qint64(length) > file.size() - file.pos()) {
            return false;
        }
        // The pixels are read straight into the picture: no copy of a megabyte-sized face
        // passes through another buffer first.
        QImage image(width, height, QImage::Format(format));
        if (image.isNull() || qint64(length) != image.sizeInBytes() ||
            in.readRawData(reinterpret_cast<char*>(image.bits()), int(length)) != int(length)) {
            return false;
        }
        image.setDevicePixelRatio(ratio);
        pictures.append(QPixmap::fromImage(std::move(image)));
    }
    for (int i = 0; i < targets.size(); ++i) {
        *targets[i] = pictures[i];
    }
    return true;
}

void writeEntry(const QString& path, const QByteArray& stamp, const QList<QPixmap*>& targets) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << entryMagic << entryVersion << stamp << quint32(targets.size());
    for (const QPixmap* picture : targets) {
        if (picture->isNull()) {
            out << qint32(0) << qint32(0) << qint32(0) << 1.0 << QByteArray();
            continue;
        }
        const QImage image = picture->toImage();
        out << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
            << double(image.devicePixelRatio())
            << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                          qsizetype(image.sizeInBytes()));
    }
    if (out.status() == QDataStream::Ok) {
        file.commit();
    }
}

} // namespace

void cachedPictures(const QString& key, const QList<QPixmap*>& targets,
                    const std::function<void()>& compose) {
    const QString folder = cacheFolder();
    const QByteArray stamp = buildStamp();
    if (folder.isEmpty() || stamp.isEmpty()) {
        compose();
        return;
    }
    const QString path = entryPath(folder, key);
    if (readEntry(path, stamp, targets)) {
        return;
    }
    compose();
    writeEntry(path, stamp, targets);
}

QPixmap cachedPicture(const QString& key, const std::function<QPixmap()>& compose) {
    QPixmap picture;
    cachedPictures(key, {&picture}, [&] { picture = compose(); });
    return picture;
}

void setPictureCacheFolder(const QString& folder) {
    folderOverride() = folder;
}

} // namespace sonvera::art
