// The picture cache: a stored set comes back pixel for pixel without composing again, and an
// entry that is damaged, made by another build or for another set is composed anew.
#include "ArtKit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace sonvera;

namespace {

// A face and a button overlay from the kit, plus an empty slot, as a program's art set has.
struct Set {
    QPixmap face, overlay, empty;
    QList<QPixmap*> targets() { return {&face, &overlay, &empty}; }
};

void compose(Set& s) {
    art::FaceOptions options;
    options.subtitle = QStringLiteral("cache");
    s.face = art::windowFace({160, 100}, art::Product::Fusilo, options);
    s.overlay = art::overlayPicture(
        s.face, QRect(20, 50, 60, 40),
        {art::ButtonKind::Toolbar, art::Glyph::Merge, QStringLiteral("Go"), art::Product::Fusilo},
        art::ButtonState::Hover);
}

void compareExactly(const QPixmap& got, const QPixmap& want) {
    QCOMPARE(got.isNull(), want.isNull());
    QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
    QCOMPARE(got.toImage(), want.toImage());
}

// The highest address-space size of this process so far, in kB (VmPeak).
qint64 addressSpacePeakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:")) {
            return line.mid(7).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

QString entryIn(const QString& folder) {
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    return entries.size() == 1 ? folder + u'/' + entries.first() : QString();
}

} // namespace

class TestArtCache : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { art::setPictureCacheFolder({}); }

    void storedSetComesBackWithoutComposing() {
        QTemporaryDir dir;
        art::setPictureCacheFolder(dir.path());
        Set want;
        compose(want);

        int composed = 0;
        for (int start = 0; start < 3; ++start) {
            Set got;
            art::cachedPictures(QStringLiteral("set"), got.targets(), [&] {
                ++composed;
                compose(got);
            });
            compareExactly(got.face, want.face);
            compareExactly(got.overlay, want.overlay);
            QVERIFY(got.empty.isNull());
        }
        QCOMPARE(composed, 1);
        // A different key is a different entry.
        const QPixmap other = art::cachedPicture(QStringLiteral("other"), [] {
            return art::progressFill({40, 8}, art::Product::Fusilo);
        });
        QCOMPARE(other.size(), QSize(40, 8));
    }

    void unusableEntryIsComposedAnew_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("another build") << "stamp";
        QTest::newRow("cut short") << "truncate";
        QTest::newRow("not an entry") << "garbage";
        QTest::newRow("another set") << "count";
        QTest::newRow("announces 2 GB of pixels") << "huge";
    }
    void unusableEntryIsComposedAnew() {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        art::setPictureCacheFolder(dir.path());
        Set first;
        art::cachedPictures(QStringLiteral("set"), first.targets(), [&] { compose(first); });
        const QString path = entryIn(dir.path());
        QVERIFY(!path.isEmpty());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        if (damage == "stamp") {
            // The stamp follows the magic and the version: change its last character, as a
            // rebuild changes the executable's time.
            const int length = qFromBigEndian<qint32>(bytes.constData() + 8);
            bytes[12 + length - 1] = bytes[12 + length - 1] ^ 1;
        } else if (damage == "truncate") {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == "garbage") {
            bytes = QByteArray(bytes.size(), 'x');
        } else if (damage == "huge") {
            // The first picture claims 16384 x 32000 ARGB pixels, with the matching length,
            // while the file holds a few hundred kilobytes.
            const int length = qFromBigEndian<qint32>(bytes.constData() + 8);
            char* picture = bytes.data() + 12 + length + 4;
            qToBigEndian<qint32>(16384, picture);
            qToBigEndian<qint32>(32000, picture + 4);
            qToBigEndian<qint32>(qint32(QImage::Format_ARGB32), picture + 8);
            qToBigEndian<quint32>(16384u * 4u * 32000u, picture + 20);
        }
        file.resize(0);
        file.write(bytes);
        file.close();

        Set want;
        compose(want);
        int composed = 0;
        const qint64 peakBefore = addressSpacePeakKb();
        if (damage == "count") {
            Set got;
            QPixmap extra;
            QList<QPixmap*> targets = got.targets();
            targets.append(&extra);
            art::cachedPictures(QStringLiteral("set"), targets, [&] {
                ++composed;
                compose(got);
            });
            compareExactly(got.face, want.face);
        } else {
            Set got;
            art::cachedPictures(QStringLiteral("set"), got.targets(), [&] {
                ++composed;
                compose(got);
            });
            compareExactly(got.face, want.face);
            compareExactly(got.overlay, want.overlay);
        }
        QCOMPARE(composed, 1);
        // Nothing near the announced size was ever reserved.
        QVERIFY2(addressSpacePeakKb() - peakBefore < 512 * 1024,
                 qPrintable(QString::number(addressSpacePeakKb() - peakBefore)));
    }

    void unwritableFolderStillGivesThePictures() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder below a plain file can never be made.
        art::setPictureCacheFolder(dir.filePath(QStringLiteral("file/art")));
        Set want;
        compose(want);
        int composed = 0;
        for (int start = 0; start < 2; ++start) {
            Set got;
            art::cachedPictures(QStringLiteral("set"), got.targets(), [&] {
                ++composed;
                compose(got);
            });
            compareExactly(got.overlay, want.overlay);
        }
        QCOMPARE(composed, 2);
    }
};

QTEST_MAIN(TestArtCache)
#include "tst_artcache.moc"
