// What a rip records, through the window on disc images with and without CD-TEXT: titles in
// the track list, file names and tags from CD-TEXT (read back with ffprobe), the rip log with
// each track's checksums (against accuraterip-checksum and the CRC32 of the decoded PCM), the
// cue sheet read back by the CD library, and test and copy catching two reads that differ.
#include "DiscImage.h"
#include "MainWindow.h"
#include "RipLog.h"
#include "Shell.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <cdio/cdio.h>

using namespace sonvera;
using namespace sonvera::discora;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The image's .cue with the disc's and each track's TITLE and PERFORMER added, and a pregap
// (INDEX 00) of ten sectors before the second track.
QByteArray cueWithText(const QByteArray& cue) {
    QByteArray out = "TITLE \"Night / Day\"\nPERFORMER \"The Band\"\n";
    int track = 0;
    const QList<QByteArray> titles{"Opening", "Middle: Part", "Last Song"};
    for (const QByteArray& line : cue.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        out += line + '\n';
        if (line.contains("AUDIO")) {
            out += "    TITLE \"" + titles.value(track) + "\"\n";
            if (track == 1) {
                out += "    PERFORMER \"Guest\"\n    INDEX 00 00:02:00\n";
            }
            ++track;
        }
    }
    return out;
}

// A .toc of the same tracks over the image's .bin, with a CD_TEXT block.
QByteArray tocWithText(const QString& bin, const QList<int>& frames) {
    QByteArray toc = "CD_DA\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Toc Album\"\n"
                     "    PERFORMER \"Toc Band\"\n  }\n}\n";
    int start = 0;
    for (int i = 0; i < frames.size(); ++i) {
        auto msf = [](int f) {
            return QStringLiteral("%1:%2:%3")
                .arg(f / 4500, 2, 10, QLatin1Char('0'))
                .arg(f / 75 % 60, 2, 10, QLatin1Char('0'))
                .arg(f % 75, 2, 10, QLatin1Char('0'))
                .toLatin1();
        };
        toc += "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Toc " +
               QByteArray::number(i + 1) + "\"\n  }\n}\nFILE \"" + QFile::encodeName(bin) + "\" " +
               msf(start) + ' ' + msf(frames[i]) + '\n';
        start += frames[i];
    }
    return toc;
}

// The value of a log line "  <label>   <value>" within the block of track `number`.
QString logValue(const QByteArray& log, int number, const QString& label) {
    const QString text = QString::fromUtf8(log);
    const qsizetype at =
        text.indexOf(QStringLiteral("\nTrack %1\n").arg(number, 2, 10, QChar(u'0')));
    if (at < 0) {
        return {};
    }
    const QRegularExpression line(QStringLiteral("\\n  %1 +([^\\n]*)").arg(label));
    const auto m = line.match(text, at + 1);
    const qsizetype next = text.indexOf(QStringLiteral("\nTrack "), at + 1);
    return m.hasMatch() && (next < 0 || m.capturedStart() < next) ? m.captured(1).trimmed()
                                                                  : QString();
}

quint32 toolChecksum(const QString& wav, int track, int total, bool v1) {
    QStringList args;
    if (v1) {
        args << QStringLiteral("--accuraterip-v1");
    }
    args << wav << QString::number(track) << QString::number(total);
    QString out;
    if (test::run(QStringLiteral("accuraterip-checksum"), args, &out) != 0) {
        return 0;
    }
    return out.trimmed().toUInt(nullptr, 16);
}

// The CRC32 gzip stores in its trailer: an independent reckoning of the bytes' CRC32.
quint32 gzipCrc32(const QByteArray& bytes) {
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    gzip.write(bytes);
    gzip.closeWriteChannel();
    if (!gzip.waitForFinished(60000) || gzip.exitCode() != 0) {
        return 0;
    }
    const QByteArray out = gzip.readAllStandardOutput();
    return out.size() < 8 ? 0 : qFromLittleEndian<quint32>(out.constData() + out.size() - 8);
}

} // namespace

class TestRipRecord : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestInstall> m_install;
    test::DiscImage m_image; // three audio tracks, no CD-TEXT
    QString m_textCue;       // the same disc with CD-TEXT in its .cue
    QString m_textToc;       // and in a .toc
    const QList<int> m_frames{160, 120, 150};

    std::unique_ptr<MainWindow> listedWindow(const QString& image) {
        if (!test::listImage(m_install->folder(), image)) {
            return nullptr;
        }
        auto w = std::make_unique<MainWindow>();
        w->load();
        w->show();
        if (!test::waitUntil([&] { return !w->Timer1->isActive(); }, 10000)) {
            return nullptr;
        }
        return w;
    }
    QString outputFolder(MainWindow& w, const QString& name) {
        test::DialogAnswers answers;
        answers.answers = {m_install->makeDir(name)};
        QTest::mouseClick(w.cmdBrowsePath, Qt::LeftButton);
        return w.txtPath->text();
    }
    static QStringList files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    void initTestCase() {
        m_install = std::make_unique<test::TestInstall>();
        const QString dir = m_install->makeDir(QStringLiteral("image"));
        m_image = test::makeDiscImage(dir, m_frames, 0);
        QVERIFY(!m_image.cuePath.isEmpty());
        // The CD library wants a sheet's .bin under the sheet's name: the image with CD-TEXT
        // is a copy of its own.
        const QString textDir = m_install->makeDir(QStringLiteral("text"));
        QVERIFY(
            QFile::copy(dir + QStringLiteral("/disc.bin"), textDir + QStringLiteral("/disc.bin")));
        m_textCue = textDir + QStringLiteral("/disc.cue");
        QVERIFY(writeAll(m_textCue, cueWithText(readAll(m_image.cuePath))));
        m_textToc = dir + QStringLiteral("/text.toc");
        QVERIFY(writeAll(m_textToc, tocWithText(dir + QStringLiteral("/disc.bin"), m_frames)));
        setShellOpenHook([](const QUrl&) {});
        setBeepHook([] {});
    }
    void init() { QFile::remove(m_install->path("setup_discora.ini")); }

    // A disc with CD-TEXT in its .cue, ripped to WAV as "NN - Title" with test and copy: the
    // list shows the titles, the files carry the names and tags, the log proves each track
    // against the independent tools, and the cue sheet gives the disc's layout back.
    void cdTextRipIsNamedTaggedLoggedAndSheeted() {
        test::MessageRecorder messages;
        auto w = listedWindow(m_textCue);
        QVERIFY(w);
        QCOMPARE(w->lvwTracks->topLevelItem(1)->text(0), QStringLiteral("Track 02  Middle: Part"));
        QCOMPARE(w->cboNaming->currentText(), QStringLiteral("Track N"));
        QVERIFY(!w->chkTestCopy->isChecked());
        w->panels->tabEncoders->setCurrentIndex(1); // WAV
        w->cboNaming->setCurrentIndex(1);
        w->chkTestCopy->setChecked(true);
        const QString out = outputFolder(*w, QStringLiteral("cue-text"));
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QStringList names{"01 - Opening.wav", "02 - Middle: Part.wav", "03 - Last Song.wav"};
        QCOMPARE(files(out),
                 (QStringList{names[0], names[1], names[2], "Night - Day.cue", "Night - Day.log"}));

        const QByteArray log = readAll(out + "Night - Day.log");
        QVERIFY(cd::logChecksumHolds(log));
        QVERIFY(log.contains("Test and copy         Yes"));
        QVERIFY(log.contains("AccurateRip disc ID   dBAR-003-"));
        for (int i = 0; i < 3; ++i) {
            const QString wav = out + names[i];
            QVERIFY(test::decodePcm16(wav) == m_image.audio[i]);
            QCOMPARE(logValue(log, i + 1, "File"), names[i]);
            QCOMPARE(logValue(log, i + 1, "Result"), QStringLiteral("OK"));
            QCOMPARE(logValue(log, i + 1, "Range").left(8),
                     (QStringList{"00:00:00", "00:02:10", "00:03:55"}[i]));
            const QString crc =
                QStringLiteral("%1").arg(gzipCrc32(m_image.audio[i]), 8, 16, QChar(u'0')).toUpper();
            QCOMPARE(logValue(log, i + 1, "Copy CRC32"), crc);
            QCOMPARE(logValue(log, i + 1, "Test CRC32"), crc);
            const auto hex = [](quint32 v) {
                return QStringLiteral("%1").arg(v, 8, 16, QChar(u'0')).toUpper();
            };
            QCOMPARE(logValue(log, i + 1, "AccurateRip v1"),
                     hex(toolChecksum(wav, i + 1, 3, true)));
            QCOMPARE(logValue(log, i + 1, "AccurateRip v2"),
                     hex(toolChecksum(wav, i + 1, 3, false)));
        }
        const test::Probe tags = test::probe(out + names[1]);
        QCOMPARE(tags.tags.value("title"), QStringLiteral("Middle: Part"));
        QCOMPARE(tags.tags.value("artist"), QStringLiteral("Guest"));
        QCOMPARE(tags.tags.value("album"), QStringLiteral("Night / Day"));

        // The cue sheet read back by the CD library (which wants a .bin of the sheet's name).
        QVERIFY(writeAll(out + "Night - Day.bin", QByteArray()));
        CdIo_t* cdio = cdio_open((out + "Night - Day.cue").toUtf8().constData(), DRIVER_BINCUE);
        QVERIFY(cdio);
        QCOMPARE(int(cdio_get_num_tracks(cdio)), 3);
        int fileStart = 0;
        int discStart = 0;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fileStart + int(cdio_get_track_lsn(cdio, track_t(i + 1))), discStart);
            // The second track's pregap stands at the end of the first file, where it is.
            const lsn_t gap = cdio_get_track_pregap_lsn(cdio, track_t(i + 1));
            QCOMPARE(int(gap), i == 1 ? 150 : int(CDIO_INVALID_LSN));
            fileStart += int(QFileInfo(out + names[i]).size() / 2352);
            discStart += m_frames[i];
        }
        cdio_destroy(cdio);
        QVERIFY(readAll(out + "Night - Day.cue").contains("TITLE \"Middle: Part\"\n"));
    }

    // Tags in each format and names by the other pattern, from a .toc's CD_TEXT and a .cue's
    // lines; without CD-TEXT the names stay "Track N" and no tag is written at all.
    void tagsOfEveryFormat_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("toc");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("log");
        QTest::newRow("MP3 toc") << 0 << true << true << "Toc Band - 02 - Toc 2.mp3"
                                 << "Toc Album.log";
        QTest::newRow("WMA cue") << 3 << false << true << "Guest - 02 - Middle: Part.wma"
                                 << "Night - Day.log";
        QTest::newRow("APE cue") << 2 << false << true << "Guest - 02 - Middle: Part.ape"
                                 << "Night - Day.log";
        QTest::newRow("MP3 plain") << 0 << false << false << "Track 2.mp3"
                                   << "Discora.log";
        QTest::newRow("WAV plain") << 1 << false << false << "Track 2.wav"
                                   << "Discora.log";
    }
    void tagsOfEveryFormat() {
        QFETCH(int, tab);
        QFETCH(bool, toc);
        QFETCH(bool, text);
        QFETCH(QString, name);
        QFETCH(QString, log);
        test::MessageRecorder messages;
        auto w = listedWindow(!text ? m_image.cuePath : toc ? m_textToc : m_textCue);
        QVERIFY(w);
        w->panels->tabEncoders->setCurrentIndex(tab);
        w->cboNaming->setCurrentIndex(2);
        for (int i = 0; i < w->lvwTracks->topLevelItemCount(); ++i) {
            w->lvwTracks->topLevelItem(i)->setCheckState(0, i == 1 ? Qt::Checked : Qt::Unchecked);
        }
        const QString out = outputFolder(*w, QString::fromLatin1(QTest::currentDataTag()));
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY2(files(out).contains(name), qPrintable(files(out).join(u',')));
        QVERIFY(files(out).contains(log));
        const test::Probe p = test::probe(out + name);
        // The audio is whole: for MP3 the info frame stands after the tag, not over it.
        QVERIFY(qAbs(test::decodePcm16(out + name, 44100, 2).size() / 4.0 / 44100 - 120 / 75.0) <
                0.1);
        if (!text) {
            QVERIFY2(p.tags.isEmpty() || (!p.tags.contains("title") && !p.tags.contains("album")),
                     qPrintable(QStringList(p.tags.keys()).join(u',')));
            return;
        }
        QCOMPARE(p.tags.value("title"),
                 toc ? QStringLiteral("Toc 2") : QStringLiteral("Middle: Part"));
        QCOMPARE(p.tags.value("album"),
                 toc ? QStringLiteral("Toc Album") : QStringLiteral("Night / Day"));
        QCOMPARE(p.tags.value("artist"),
                 toc ? QStringLiteral("Toc Band") : QStringLiteral("Guest"));
        QVERIFY(p.tags.value("track").startsWith(u'2'));
    }

    // Test and copy: the disc changes between the two reads of a track (its image is
    // rewritten when the test read ends), so the CRCs differ: the log marks the track and the
    // window says so at the end. The settings keep both new choices.
    void testAndCopyCatchesDifferingReads() {
        const QString dir = m_install->makeDir(QStringLiteral("changing"));
        const test::DiscImage image = test::makeDiscImage(dir, {100}, 0);
        QVERIFY(!image.cuePath.isEmpty());
        test::MessageRecorder messages;
        auto w = listedWindow(image.cuePath);
        QVERIFY(w);
        w->panels->tabEncoders->setCurrentIndex(1);
        w->chkTestCopy->setChecked(true);
        w->cboNaming->setCurrentIndex(1);
        const QString out = outputFolder(*w, QStringLiteral("changing-out"));
        bool changed = false;
        connect(w->prgCurrent, &QProgressBar::valueChanged, this, [&](int v) {
            if (v == 100 && !changed) {
                changed = true;
                QFile bin(dir + QStringLiteral("/disc.bin"));
                QVERIFY(bin.open(QIODevice::ReadWrite) && bin.seek(50 * 2352));
                QVERIFY(bin.write(QByteArray(2352, '\x11')) == 2352);
            }
        });
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QVERIFY(changed);
        QCOMPARE(messages.texts(),
                 QStringList{"Track 1: the test read and the copy differ (see the log)"});
        const QByteArray log = readAll(out + "Discora.log");
        QCOMPARE(logValue(log, 1, "Result"), QStringLiteral("Test and copy CRCs differ"));
        QVERIFY(logValue(log, 1, "Test CRC32") != logValue(log, 1, "Copy CRC32"));
        // No CD-TEXT: the plain name, whatever the pattern.
        QVERIFY(files(out).contains("Track 1.wav"));
        w.reset();
        auto again = listedWindow(image.cuePath);
        QVERIFY(again);
        QVERIFY(again->chkTestCopy->isChecked());
        QCOMPARE(again->cboNaming->currentIndex(), 1);
    }
};

QTEST_MAIN(TestRipRecord)
#include "tst_riprecord.moc"
