// The converter end to end on its real window with the real tools: a tagged FLAC, an FLV with
// sound, an MP3, a WAV and a video queued by dialog, by folder and by drops, converted to each
// of the nine formats and once with the cut window; outputs checked with ffprobe. A run with
// an unreadable file finishes the others and names the failed one.
#include "CommandTable.h"
#include "DesktopNotice.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "NoticeRecorder.h"
#include "ProcessList.h"
#include "Reminder.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace sonvera;
using namespace sonvera::morphix;
using namespace sonvera::test;

namespace {

struct Expect {
    QString codec;
    int rate;     // 0: the input's rate (44100)
    int channels; // 0: the input's channels (2)
    bool tags;    // the format carries title tags
};

// Runs `act` on the options dialog once it is up (it is modal: showOptions returns when `act`
// closes it).
void whenOptionsOpen(std::function<void(QDialog*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

// How many processes of that command name are children of this test.
int ownChildrenNamed(const QString& name) {
    int count = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (comm) state ppid ..."
        const QString text = QString::fromUtf8(stat.readAll());
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open) {
            continue;
        }
        const QStringList rest = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == name && rest.value(0) != "Z" &&
            rest.value(1) == self) {
            ++count;
        }
    }
    return count;
}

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
        QVERIFY(dropFiles(child<QTreeView>("LV")->viewport(),
                          {media + "/talk.flv", media + "/movie.mp4"}));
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
        opened.clear();
        reminders.clear();
        MessageRecorder messages;
        child<QComboBox>("cmbOF")->setCurrentIndex(format);
        queueAll();
        convertAndWait();

        // The only thing to tell: a.wav's output took a numbered name beside a.mp3's.
        QVERIFY2(messages.messages.size() == 1, qPrintable(messages.texts().join("\n")));
        QCOMPARE(messages.messages[0].icon, MessageIcon::Information);
        QVERIFY2(
            messages.messages[0].text.contains(out + "/a (2)" + ext + "\n    instead of a" + ext),
            qPrintable(messages.messages[0].text));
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

    // Nothing the user had is lost: neither an input of the run that was converted already
    // (x.mp3 first, then x.wav wants x.mp3) nor an unrelated file that was there (song.mp3);
    // the outputs take numbered names and the end message lists them.
    void nothingTheUserHadIsReplaced() {
        const QString own = install->makeDir("own");
        QVERIFY(makeTone(own + "/x.mp3", 6.0, 44100, 2,
                         {"-metadata", "title=Mine", "-c:a", "libmp3lame"}));
        QVERIFY(makeTone(own + "/x.wav", 2.0));
        QVERIFY(makeTone(own + "/song.live.ogg", 3.0));
        {
            QFile precious(own + "/song.mp3");
            QVERIFY(precious.open(QIODevice::WriteOnly));
            precious.write("the user's own song");
        }
        QFile original(own + "/x.mp3");
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        DialogAnswers dialogs;
        dialogs.answers << own << out;
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
        child<QComboBox>("cmbOF")->setCurrentIndex(0);
        MessageRecorder messages;
        w->jobs().addAll({own + "/x.mp3", own + "/x.wav", own + "/song.live.ogg"});
        convertAndWait();
        QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);

        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        QFile precious(own + "/song.mp3");
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("the user's own song"));
        struct Written {
            const char* name;
            double seconds;
        };
        for (const Written& written :
             {Written{"x (2).mp3", 6.0}, Written{"x (3).mp3", 2.0}, Written{"song (2).mp3", 3.0}}) {
            const Probe p = probe(own + "/" + written.name);
            QVERIFY2(p.ok, written.name);
            QVERIFY2(qAbs(p.duration - written.seconds) < 0.3, written.name);
        }
        QCOMPARE(messages.messages.size(), 1);
        const QString text = messages.messages[0].text;
        QVERIFY2(text.contains(own + "/x (2).mp3\n    instead of x.mp3") &&
                     text.contains(own + "/x (3).mp3\n    instead of x.mp3") &&
                     text.contains(own + "/song (2).mp3\n    instead of song.mp3"),
                 qPrintable(text));
    }

    // The user's own sox, running all along, is neither waited for nor ended by a run that
    // uses sox itself.
    void foreignSoxIsNeitherWaitedForNorEnded() {
        ForeignSox foreign;
        QVERIFY(foreign.running());
        QDir(out).removeRecursively();
        child<QComboBox>("cmbOF")->setCurrentIndex(3);
        w->jobs().addAll({media + "/tagged.flac"});
        convertAndWait();
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        QVERIFY(QFileInfo(out + "/tagged.wav").size() > 0);
        QVERIFY(foreign.running());
        QVERIFY(foreign.release());
    }

    // Vorbis comment names are read in any letter case.
    void flacTagNamesInAnyCase() {
        QDir(out).removeRecursively();
        QCOMPARE(run("sox", {media + "/plain.wav", "--comment", "title=Lower Title",
                             "--add-comment", "Artist=Mixed Artist", media + "/lower.flac"}),
                 0);
        child<QComboBox>("cmbOF")->setCurrentIndex(0);
        w->jobs().addAll({media + "/lower.flac"});
        convertAndWait();
        const Probe p = probe(out + "/lower.mp3");
        QCOMPARE(p.tags.value("title"), QString("Lower Title"));
        QCOMPARE(p.tags.value("artist"), QString("Mixed Artist"));
    }

    // An M4A's own tags reach the output; what its container says about itself (brands,
    // handler, vendor, creation date, stream language) does not.
    void m4aCarriesOnlyItsRealTags_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("MP3") << 0 << ".mp3";
        QTest::newRow("OGG") << 2 << ".ogg";
    }
    void m4aCarriesOnlyItsRealTags() {
        QFETCH(int, format);
        QFETCH(QString, ext);
        const QString input = media + "/tagged.m4a";
        const QStringList noise{"major_brand", "minor_version", "compatible_brands", "handler_name",
                                "vendor_id",   "creation_time", "language"};
        if (!QFile::exists(input)) {
            QVERIFY(makeTone(input, 2.0, 44100, 2,
                             {"-metadata", "title=M4a Title", "-metadata", "artist=M4a Artist",
                              "-metadata", "creation_time=2020-01-02T03:04:05Z", "-c:a", "aac"}));
            const QMap<QString, QString> own = probe(input).tags;
            for (const QString& name : noise) {
                QVERIFY2(own.contains(name), qPrintable(name)); // the input carries it all
            }
        }
        QDir(out).removeRecursively();
        child<QComboBox>("cmbOF")->setCurrentIndex(format);
        w->jobs().addAll({input});
        convertAndWait();
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        const Probe p = probe(out + "/tagged" + ext);
        QVERIFY(p.ok);
        QCOMPARE(p.tags.value("title"), QString("M4a Title"));
        QCOMPARE(p.tags.value("artist"), QString("M4a Artist"));
        for (const QString& name : noise) {
            QVERIFY2(!p.tags.contains(name), qPrintable(name + "=" + p.tags.value(name)));
        }
    }

    // A scratch disk that fills up while an input is decoded fails that file with the cause,
    // even though SoX exits 0; nothing is encoded from the cut-short copy.
    void fullScratchDiskFailsTheFile_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("FLAC through sox") << "long.flac";
        QTest::newRow("FLV through flv") << "long.flv";
    }
    void fullScratchDiskFailsTheFile() {
        QFETCH(QString, input);
        const QString small = install->makeDir("small");
        if (run("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", small}) != 0) {
            QSKIP("a small tmpfs cannot be mounted here");
        }
        struct Unmount {
            QString dir;
            ~Unmount() {
                setScratchRoot(QString());
                run("umount", {dir});
            }
        } unmount{small};
        const QString path = media + "/" + input;
        if (!QFile::exists(path)) {
            QVERIFY(input.endsWith(".flac") ? makeTone(path, 60.0) : makeVideo(path, 60.0));
        }
        const QString root = small + "/root";
        QVERIFY(QDir().mkpath(root));
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setScratchRoot(root);
        QDir(out).removeRecursively();
        child<QComboBox>("cmbOF")->setCurrentIndex(2);
        MessageRecorder messages;
        w->jobs().addAll({path});
        convertAndWait();
        setScratchRoot(install->scratch());
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("1 of 1 failed."));
        QVERIFY(!QFile::exists(out + "/long.ogg"));
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.messages[0].text.contains(path) &&
                     messages.messages[0].text.contains("No space left on device"),
                 qPrintable(messages.messages[0].text));
    }

    // An input cut short is converted as far as it goes and listed with where it ended.
    void damagedInputIsConvertedWithAWarning_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("FLAC, decoded first") << "cut.flac";
        QTest::newRow("MP3, read directly") << "cut.mp3";
    }
    void damagedInputIsConvertedWithAWarning() {
        QFETCH(QString, input);
        const QString whole = media + "/whole-" + input;
        QVERIFY(makeTone(whole, 20.0));
        QFile from(whole);
        QVERIFY(from.open(QIODevice::ReadOnly));
        QFile cut(media + "/" + input);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(from.read(from.size() * 4 / 10));
        cut.close();
        QDir(out).removeRecursively();
        child<QComboBox>("cmbOF")->setCurrentIndex(2);
        MessageRecorder messages;
        w->jobs().addAll({cut.fileName()});
        convertAndWait();
        QCOMPARE(child<QLabel>("lblPB")->text(), QString("Done."));
        const Probe p = probe(out + "/cut.ogg");
        QVERIFY(p.ok);
        QVERIFY2(p.duration > 4 && p.duration < 12, qPrintable(QString::number(p.duration)));
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].icon, MessageIcon::Warning);
        const QString text = messages.messages[0].text;
        QVERIFY2(text.contains("converted, but its input is damaged") &&
                     text.contains(cut.fileName() + "\n    input damaged: stopped at 0:") &&
                     text.contains(" of 0:20"),
                 qPrintable(text));
    }

    // A format, rate and bit rate that the encoder can never write is refused before the run,
    // saying what the format takes; the queue stays as it was.
    void choicesThatCanNeverWorkAreRefused_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("says");
        QTest::newRow("MP3 12050")
            << 0 << "12050"
            << "128" << 1 << "An MP3 file cannot have a sample rate of 12050 Hz";
        QTest::newRow("AAC 12050") << 6 << "12050"
                                   << "128" << 1
                                   << "An AAC file cannot have a sample rate of 12050 Hz. "
                                      "Choose 48000, 44100, 32000, 24000, 22050, 16000 or 8000";
        QTest::newRow("AC3 22050") << 5 << "22050"
                                   << "128" << 1 << "Choose 48000, 44100 or 32000 Hz.";
        QTest::newRow("MPG 8000") << 8 << "8000"
                                  << "64" << 1
                                  << "An MPG file cannot have a sample rate of 8000 Hz";
        QTest::newRow("MPG 22050 above 128")
            << 8 << "22050"
            << "192" << 0 << "An MPG file at 22050 Hz takes 32 to 128 kbit/s";
        QTest::newRow("OGG 8000 stereo 128") << 2 << "8000"
                                             << "128" << 1
                                             << "An OGG file at 8000 Hz in stereo takes 32 to "
                                                "80 kbit/s";
        QTest::newRow("OGG 44100 mono 320") << 2 << "44100"
                                            << "320" << 0 << "in mono takes 32 to 224 kbit/s";
    }
    void choicesThatCanNeverWorkAreRefused() {
        QFETCH(int, format);
        QFETCH(QString, rate);
        QFETCH(QString, bitRate);
        QFETCH(int, channel);
        QFETCH(QString, says);
        child<QComboBox>("cmbOF")->setCurrentIndex(format);
        child<QComboBox>("cmbR")->setCurrentText(rate);
        child<QComboBox>("cmbBR")->setCurrentText(bitRate);
        child<QComboBox>("cmbChannel")->setCurrentIndex(channel);
        w->jobs().addAll({folderInput + "/a.wav"});
        MessageRecorder messages;
        QTest::mouseClick(child<HoverImage>("imgConvert"), Qt::LeftButton);
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.messages[0].text.contains(says), qPrintable(messages.messages[0].text));
        QVERIFY(child<HoverImage>("imgToolbar0")->isEnabled());
        QVERIFY(!w->conversion().isRunning());
        QCOMPARE(w->jobs().count(), 1);
        w->jobs().removeAt(0);
        child<QComboBox>("cmbR")->setCurrentText("44100");
        child<QComboBox>("cmbBR")->setCurrentText("128");
        child<QComboBox>("cmbChannel")->setCurrentIndex(1);
    }

    // The limits agree with the real encoder at their edges: what is accepted is written, what
    // is refused the encoder cannot write.
    void limitsAgreeWithTheEncoder() {
        struct Edge {
            int format;
            int rate;
            int bitRate;
            int channel;
        };
        const QList<Edge> edges{
            {2, 8000, 32, 0},   {2, 8000, 48, 0},   {2, 8000, 80, 1},   {2, 8000, 96, 1},
            {2, 12050, 96, 1},  {2, 12050, 112, 1}, {2, 44100, 224, 0}, {2, 44100, 256, 0},
            {2, 44100, 48, 1},  {2, 44100, 32, 1},  {5, 32000, 128, 1}, {5, 24000, 128, 1},
            {6, 8000, 128, 1},  {6, 12050, 128, 1}, {8, 16000, 128, 1}, {8, 16000, 192, 1},
            {8, 32000, 320, 1}, {8, 8000, 64, 1},   {0, 8000, 64, 1},   {0, 12050, 64, 1},
        };
        const QString in = folderInput + "/a.wav";
        const QString scratch = install->makeDir("edges");
        for (const Edge& e : edges) {
            OutputSettings s;
            s.formatIndex = e.format;
            s.sampleRate = QString::number(e.rate);
            s.bitRate = QString::number(e.bitRate);
            s.channelIndex = e.channel;
            const QString target = scratch + "/edge" + formatExtension(e.format);
            QFile::remove(target);
            const int rc = run(dataTool("coder"),
                               {"-i", in, "-y", "-vn", "-ab", s.bitRate + "k", "-ar", s.sampleRate,
                                "-ac", QString::number(e.channel + 1), target});
            const bool written = rc == 0 && QFileInfo(target).size() > 0;
            QVERIFY2(written == choiceProblem(s).isEmpty(),
                     qPrintable(QString("%1 %2 Hz %3 kbit/s %4 ch: written %5")
                                    .arg(formatName(e.format))
                                    .arg(e.rate)
                                    .arg(e.bitRate)
                                    .arg(e.channel + 1)
                                    .arg(written)));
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

    // Several files at once give what one after the other gives: the same output names (two
    // inputs named a, an output name taken by a file that fails first, a file of the user's
    // in the output folder), the same sound, the same end message; the bar runs once over the
    // whole run. The count is set through the Options dialog and kept in the options file.
    void atOnceGivesTheSameAsOneAfterTheOther_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("FLAC") << 4 << ".flac";
        QTest::newRow("WAV") << 3 << ".wav";
    }
    void atOnceGivesTheSameAsOneAfterTheOther() {
        QFETCH(int, format);
        QFETCH(QString, ext);
        const QString m = install->makeDir("atonce");
        if (!QFile::exists(m + "/z.wav")) {
            QVERIFY(makeTone(install->makeDir("atonce/one") + "/a.wav", 2.0, 44100, 2, {}, 300));
            QVERIFY(makeTone(install->makeDir("atonce/two") + "/a.wav", 2.0, 44100, 2, {}, 500));
            QFile bad(install->makeDir("atonce/x") + "/dup.wav");
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("RIFF but nothing after it");
            bad.close();
            QVERIFY(makeTone(install->makeDir("atonce/y") + "/dup.mp3", 2.0, 44100, 2,
                             {"-c:a", "libmp3lame"}, 700));
            QVERIFY(makeTone(m + "/t.flac", 2.0, 44100, 2, {}, 900));
            QVERIFY(makeVideo(m + "/v.flv", 2.0));
            QVERIFY(makeTone(m + "/e.wav", 1.5, 22050, 1));
            QVERIFY(makeTone(m + "/z.wav", 2.5, 48000, 2, {}, 1100));
        }
        // dup.wav fails while dup.mp3, which wants the same name, starts beside it.
        const QStringList queue{m + "/x/dup.wav", m + "/y/dup.mp3", m + "/one/a.wav",
                                m + "/two/a.wav", m + "/t.flac",    m + "/v.flv",
                                m + "/e.wav",     m + "/z.wav"};
        child<QComboBox>("cmbOF")->setCurrentIndex(format);
        child<QComboBox>("cmbChannel")->setCurrentIndex(1);

        struct Outcome {
            QStringList names;
            QMap<QString, QByteArray> pcm;
            QString message;
            QString label;
        };
        const auto convertWith = [&](int atOnce, Outcome& result, QStringList& labels) {
            // Whole files: the cut window off.
            whenOptionsOpen([atOnce](QDialog* d) {
                d->findChild<QSpinBox*>("spnAtOnce")->setValue(atOnce);
                if (d->findChild<QCheckBox*>("chkMC")->isChecked()) {
                    QTest::mouseClick(d->findChild<QCheckBox*>("chkMC"), Qt::LeftButton);
                }
                QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            });
            w->showOptions();
            QCOMPARE(readOptions().conversionsAtOnce, atOnce);
            QDir(out).removeRecursively();
            QVERIFY(QDir().mkpath(out));
            QFile mine(out + "/e" + ext);
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("the user's own file");
            mine.close();
            MessageRecorder messages;
            const auto seen = connect(&w->conversion(), &ConversionRun::progress,
                                      [&](const ProgressUpdate& u) { labels << u.label; });
            w->jobs().addAll(queue);
            convertAndWait();
            disconnect(seen);
            result.names = QDir(out).entryList(QDir::Files, QDir::Name);
            for (const QString& name : result.names) {
                result.pcm[name] = name == "e" + ext ? QByteArray() : decodePcm16(out + "/" + name);
            }
            QCOMPARE(messages.messages.size(), 1);
            result.message = messages.messages[0].text;
            result.label = child<QLabel>("lblPB")->text();
        };
        Outcome one, three;
        QStringList labelsOne, labelsThree;
        convertWith(1, one, labelsOne);
        convertWith(3, three, labelsThree);

        const QStringList expected{"a (2)" + ext, "a" + ext, "dup" + ext, "e (2)" + ext,
                                   "e" + ext,     "t" + ext, "v" + ext,   "z" + ext};
        QVERIFY2(one.names == expected, qPrintable(one.names.join(",") + "\n" + one.message));
        QCOMPARE(three.names, one.names);
        for (const QString& name : one.names) {
            QVERIFY2(name == "e" + ext || !one.pcm[name].isEmpty(), qPrintable(name));
            QVERIFY2(three.pcm[name] == one.pcm[name], qPrintable(name));
        }
        QVERIFY2(one.message.contains(m + "/x/dup.wav"), qPrintable(one.message));
        QCOMPARE(three.message, one.message);
        QCOMPARE(one.label, QString("1 of 8 failed."));
        QCOMPARE(three.label, one.label);
        // The bar shows the share of the whole run: it never goes back and ends full.
        for (const QStringList* labels : {&labelsOne, &labelsThree}) {
            QVERIFY(!labels->isEmpty());
            QCOMPARE(labels->last(), QString("100%"));
            double last = 0;
            for (const QString& label : *labels) {
                const double percent = label.chopped(1).toDouble();
                QVERIFY2(percent >= last, qPrintable(labels->join(' ')));
                last = percent;
            }
        }
    }

    // The end of a run is told on the desktop when the user is at another window, with the
    // result the window shows; a user at the window gets no notice.
    void runEndIsNoticedOnlyWhenTheUserIsElsewhere() {
        NoticeRecorder notices;
        QVERIFY(notices.isReady());
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(!w->isActiveWindow());
        w->jobs().addAll({media + "/plain.wav"});
        convertAndWait();
        QTRY_COMPARE_WITH_TIMEOUT(notices.notices, QStringList{"Morphix|Done."}, 10000);

        elsewhere.hide();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        w->jobs().addAll({media + "/plain.wav"});
        convertAndWait();
        // Notices arrive in the order sent: once this marker is there, none came before it.
        QVERIFY(announceJobEnd("Test", "marker", false));
        QTRY_COMPARE_WITH_TIMEOUT(notices.notices.size(), 2, 10000);
        QCOMPARE(notices.notices.last(), QString("Test|marker"));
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

    // Closing the window mid-run ends every tool that runs (three at once here), without a
    // message. (Last: the window is gone after it.)
    void closingMidRunEndsEveryRunningTool() {
        const QString m = install->makeDir("long");
        QStringList queue;
        for (const char* name : {"l1", "l2", "l3"}) {
            QVERIFY(makeTone(m + "/" + name + ".wav", 600.0, 44100, 2));
            queue << m + "/" + name + ".wav";
        }
        whenOptionsOpen([](QDialog* d) {
            d->findChild<QSpinBox*>("spnAtOnce")->setValue(3);
            QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        w->showOptions();
        QDir(out).removeRecursively();
        child<QComboBox>("cmbOF")->setCurrentIndex(0);
        MessageRecorder messages;
        int codersAtClose = -1;
        // The run holds the event loop: the close comes from a timer once the bar moves.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [&] {
            if (child<QLabel>("lblPB")->text().endsWith('%')) {
                closer.stop();
                codersAtClose = ownChildrenNamed("coder");
                w->close();
            }
        });
        closer.start();
        w->jobs().addAll(queue);
        QTest::mouseClick(child<HoverImage>("imgConvert"), Qt::LeftButton);
        QVERIFY(
            waitUntil([&] { return codersAtClose >= 0 && !w->conversion().isRunning(); }, 120000));
        QCOMPARE(codersAtClose, 3);
        QCOMPARE(ownChildrenNamed("coder"), 0);
        QVERIFY(!IsProcessRunning("coder"));
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join("\n")));
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
