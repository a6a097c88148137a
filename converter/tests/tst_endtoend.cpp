// The converter end to end on its real window with the real tools: a tagged FLAC, an FLV with
// sound, an MP3, a WAV and a video queued by dialog, by folder and by drops, converted to each
// of the nine formats and once with the cut window; outputs checked with ffprobe. A run with
// an unreadable file finishes the others and names the failed one.
#include "HoverImage.h"
#include "Reminder.h"
#include "Shell.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace sonvera;
using namespace sonvera::morphix;
using namespace sonvera::test;

namespace {

void dropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    data.setUrls(urls);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

struct Expect {
    QString codec;
    int rate;     // 0: the input's rate (44100)
    int channels; // 0: the input's channels (2)
    bool tags;    // the format carries title tags
};

} // namespace

Q_DECLARE_METATYPE(Expect)

class EndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstall> install;
    std::unique_ptr<frmMain> w;
    QList<QUrl> opened;
    QStringList reminders;
    QString media, folderInput, out;

    template <typename T> T* child(const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    // Queues the five inputs: the FLAC by the open dialog, the MP3 and WAV by folder, the FLV
    // and the video by a drop on the list.
    void queueAll() {
        DialogAnswers dialogs;
        dialogs.answers << media + "/tagged.flac" << folderInput;
        QTest::mouseClick(child<HoverImage>("imgToolbar0"), Qt::LeftButton);
        QTest::mouseClick(child<HoverImage>("imgToolbar6"), Qt::LeftButton);
        dropFiles(child<QTreeView>("LV")->viewport(), {media + "/talk.flv", media + "/movie.mp4"});
        QCOMPARE(w->jobs().count(), 5);
    }

    void convertAndWait() {
        QTest::mouseClick(child<HoverImage>("imgConvert"), Qt::LeftButton);
        QVERIFY(!child<HoverImage>("imgToolbar0")->isEnabled());
        QVERIFY(waitUntil(
            [&] {
                return !w->conversion().isRunning() && w->jobs().isEmpty() &&
                       child<HoverImage>("imgToolbar0")->isEnabled();
            },
            240000));
    }

private slots:
    void initTestCase() {
        install = std::make_unique<TestInstall>();
        media = install->makeDir("media");
        folderInput = install->makeDir("media/folder");
        out = install->path("converted");
        // Tag keys written in upper case, as taggers write them.
        QVERIFY(makeTone(media + "/plain.wav", 2.0, 44100, 2));
        QCOMPARE(run("sox", {media + "/plain.wav", "--comment", "TITLE=Flac Title", "--add-comment",
                             "ARTIST=Flac \"Artist\"", "--add-comment", "ALBUM=Flac Album",
                             "--add-comment", "COMMENT=Flac Comment", media + "/tagged.flac"}),
                 0);
        QVERIFY(makeTone(folderInput + "/a.mp3", 2.0, 44100, 2,
                         {"-metadata", "title=Mp3 Title", "-c:a", "libmp3lame"}));
        QVERIFY(makeTone(folderInput + "/a.wav", 2.0, 44100, 2));
        QVERIFY(makeVideo(media + "/talk.flv", 2.0));
        QVERIFY(makeVideo(media + "/movie.mp4", 2.0));
        setShellOpenHook([this](const QUrl& url) { opened << url; });
        setReminderHook([this](const QString& file) { reminders << file; });
        w = std::make_unique<frmMain>();
        w->show();
        QVERIFY(waitUntil([&] { return w->isKeyed(); }, 5000));
        DialogAnswers dialogs;
        dialogs.answers << out;
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("txtPath")->text(), out);
    }
    void cleanupTestCase() {
        w.reset();
        setShellOpenHook({});
        setReminderHook({});
        QDir::setCurrent(QDir::tempPath());
        install.reset();
    }

    void everyFormat_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<Expect>("expect");
        QTest::newRow("MP3") << 0 << ".mp3" << Expect{"mp3", 44100, 2, true};
        QTest::newRow("WMA") << 1 << ".wma" << Expect{"wmav1", 44100, 2, true};
        QTest::newRow("OGG") << 2 << ".ogg" << Expect{"vorbis", 44100, 2, true};
        QTest::newRow("WAV") << 3 << ".wav" << Expect{"pcm_s16le", 0, 0, false};
        QTest::newRow("FLAC") << 4 << ".flac" << Expect{"flac", 0, 0, true};
        QTest::newRow("AC3") << 5 << ".ac3" << Expect{"ac3", 44100, 2, false};
        QTest::newRow("AAC") << 6 << ".aac" << Expect{"aac", 44100, 2, false};
        QTest::newRow("AMR") << 7 << ".amr" << Expect{"amr_nb", 8000, 1, false};
        QTest::newRow("MPG") << 8 << ".mpg" << Expect{"mp2", 44100, 2, false};
    }

    void everyFormat() {
        QFETCH(int, format);
        QFETCH(QString, ext);
        QFETCH(Expect, expect);
        QDir(out).removeRecursively();
        // An output that existed before the run is replaced.
        QDir().mkpath(out);
        {
            QFile stale(out + "/a" + ext);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        opened.clear();
        reminders.clear();
        MessageRecorder messages;
        child<QComboBox>("cmbOF")->setCurrentIndex(format);
        queueAll();
        convertAndWait();

        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join("\n")));
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(out)});
        QCOMPARE(reminders, QStringList{install->path("sound.wav")});
        QVERIFY(child<QWidget>("picDrag")->isVisible());

        // a.mp3 and a.wav share a base name: the second one is numbered.
        for (const char* name : {"tagged", "a", "a (2)", "talk", "movie"}) {
            const Probe p = probe(out + "/" + name + ext);
            QVERIFY2(p.ok, qPrintable(name + ext));
            QCOMPARE(p.codec, expect.codec);
            QCOMPARE(p.sampleRate, expect.rate ? expect.rate : 44100);
            // The videos carry mono sound; WAV and FLAC keep the input's channels.
            const bool video = QString(name) == "talk" || QString(name) == "movie";
            QCOMPARE(p.channels, expect.channels ? expect.channels : (video ? 1 : 2));
            QCOMPARE(p.videoStreams, 0);
            QVERIFY2(qAbs(p.duration - 2.0) < 0.35, qPrintable(QString::number(p.duration)));
        }
        if (expect.tags) {
            const Probe flac = probe(out + "/tagged" + ext);
            QCOMPARE(flac.tags.value("title"), QString("Flac Title"));
            QCOMPARE(flac.tags.value("artist"), QString("Flac \"Artist\""));
            QCOMPARE(flac.tags.value("album"), QString("Flac Album"));
            QCOMPARE(flac.tags.value("comment"), QString("Flac Comment"));
            QCOMPARE(probe(out + "/a" + ext).tags.value("title"), QString("Mp3 Title"));
        }
    }

    void cutWindow() {
        QDir(out).removeRecursively();
        // Cut on through the options dialog: from 0:00:01 for 0:00:01.
        auto* poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [poll] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) {
                return;
            }
            poll->stop();
            QTest::mouseClick(d->findChild<QWidget*>("chkMC"), Qt::LeftButton);
            d->findChild<QLineEdit*>("txtFromS")->setText("1");
            d->findChild<QLineEdit*>("txtToS")->setText("1");
            QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        poll->start();
        w->txtAction()->setText("menuOption");
        QCOMPARE(w->options().cutEnabled, 1);
        child<QComboBox>("cmbOF")->setCurrentIndex(0);
        child<QComboBox>("cmbChannel")->setCurrentIndex(0);
        queueAll();
        convertAndWait();
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        for (const char* name : {"tagged", "a", "a (2)", "talk", "movie"}) {
            const Probe p = probe(out + "/" + name + ".mp3");
            QVERIFY2(p.ok, qPrintable(name));
            QCOMPARE(p.channels, 1);
            QVERIFY2(qAbs(p.duration - 1.0) < 0.3, qPrintable(QString::number(p.duration)));
        }
        QCOMPARE(probe(out + "/tagged.mp3").tags.value("title"), QString("Flac Title"));
    }

    void unreadableFileIsReported() {
        QDir(out).removeRecursively();
        const QString bad = media + "/broken.mp3";
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is not audio at all");
        }
        opened.clear();
        MessageRecorder messages;
        child<QComboBox>("cmbOF")->setCurrentIndex(3);
        w->jobs().addAll({media + "/tagged.flac", bad, media + "/talk.flv"});
        convertAndWait();
        QVERIFY(QFileInfo(out + "/tagged.wav").size() > 0);
        QVERIFY(QFileInfo(out + "/talk.wav").size() > 0);
        QVERIFY(!QFileInfo(out + "/broken.wav").exists() ||
                QFileInfo(out + "/broken.wav").size() == 0);
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(messages.messages[0].text.contains(bad));
        QVERIFY(!messages.messages[0].text.contains("tagged.flac"));
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("1 of 3 failed."));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(out)});
        // The emptied list shows its hint again.
        QVERIFY(child<QWidget>("picText")->isVisible());
    }

    // Converting into the inputs' own folder: an output never replaces a queued input, neither
    // a later entry (a.wav would write over a.mp3 before it is read) nor the file itself.
    void outputNeverReplacesAQueuedInput() {
        const QString here = install->makeDir("here");
        QVERIFY(QFile::copy(folderInput + "/a.wav", here + "/a.wav"));
        QVERIFY(QFile::copy(folderInput + "/a.mp3", here + "/a.mp3"));
        QFile original(here + "/a.mp3");
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        DialogAnswers dialogs;
        dialogs.answers << here << out;
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        child<QComboBox>("cmbOF")->setCurrentIndex(0);
        w->jobs().addAll({here + "/a.wav", here + "/a.mp3"});
        convertAndWait();
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        QCOMPARE(probe(here + "/a (2).mp3").sampleRate, 44100); // from a.wav
        QVERIFY(probe(here + "/a (3).mp3").ok);                 // from a.mp3
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("txtPath")->text(), out);
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
