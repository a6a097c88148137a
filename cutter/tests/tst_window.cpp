// The cutter's main window end to end: the real encoder decodes generated media, the window
// draws the waveform, markers are dragged, sections are saved in all four formats and checked
// with ffprobe; opening and saving failures, the settings dialog and its file, the command
// channel, playback on the silent clock and the exit sequence.
#include "CutterCommands.h"
#include "FocusRing.h"
#include "FolderTree.h"
#include "MarkerHandle.h"
#include "NoticeRecorder.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "TestSupport.h"
#include "WaveDrawing.h"
#include "frmMain.h"
#include "frmSetting.h"

#include "HoverImage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

using namespace trimora;
using namespace sonvera::test;

namespace {

// Drags a handle by `deltaPx` pixels, as a user's press, move and release would.
void dragHandle(MarkerHandle* handle, int deltaPx) {
    const QPointF at(3, 3);
    const QPointF to(3 + deltaPx, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

int countColour(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += QColor(img.pixel(x, y)).rgb() == c.rgb();
    return n;
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstall> install;
    QList<QUrl> opened;
    QString tone20, video;

    // Opens `path` through the open button; returns the window's messages.
    QStringList openThroughButton(frmMain& w, const QString& path, MessageRecorder& messages) {
        DialogAnswers dialogs;
        dialogs.answers << path;
        QTest::mouseClick(w.imgButton[0], Qt::LeftButton);
        if (!dialogs.requests.isEmpty()) {
            const auto& r = dialogs.requests.first();
            [&] { QCOMPARE(r.title, QStringLiteral("Open Files")); }();
        }
        return messages.texts();
    }

    // Places the selection markers at `from` and `to` seconds of a `length`-second sound, as a
    // user does: both shown at the playhead (at the start), then the end and the start
    // dragged and each brought onto its hundredth with the arrow keys.
    void selectSeconds(frmMain& w, double from, double to, double length = 20) {
        const double width = Timeline::designWidth;
        w.ctrlCommand(3);
        w.ctrlCommand(4);
        dragHandle(w.bottomHandle[2], qRound(to / length * width / 15) - w.bottomHandle[2]->x());
        nudgeTo(w, w.timeline().selEnd, to);
        dragHandle(w.topHandle[1], qRound(from / length * width / 15) - w.topHandle[1]->x());
        nudgeTo(w, w.timeline().selStart, from);
    }
    // Whole seconds with Shift and an arrow, then hundredths with the arrow alone.
    static void nudgeTo(frmMain& w, double now, double wanted) {
        const int steps = qRound((wanted - now) * 100);
        const Qt::Key key = steps > 0 ? Qt::Key_Right : Qt::Key_Left;
        for (int i = 0; i < qAbs(steps) / 100; ++i) {
            QTest::keyClick(&w, key, Qt::ShiftModifier);
        }
        for (int i = 0; i < qAbs(steps) % 100; ++i) {
            QTest::keyClick(&w, key);
        }
    }

    QString saveAs(frmMain& w, const QString& name) {
        DialogAnswers dialogs;
        const QString out = install->makeDir("cuts") + "/" + name;
        dialogs.answers << out;
        QTest::mouseClick(w.imgCtrlButton[6], Qt::LeftButton);
        return out;
    }

private slots:
    void initTestCase() {
        MciDevice::setAudioOutputAllowed(false);
        sonvera::setShellOpenHook([this](const QUrl& url) { opened << url; });
    }
    void init() {
        install = std::make_unique<TestInstall>();
        opened.clear();
        tone20 = install->path("tone 20s.wav");
        QVERIFY(makeTone(tone20, 20, 44100, 2));
        video = install->path("clip.avi");
        QVERIFY(makeVideo(video, 3));
    }
    void cleanup() { install.reset(); }

    void startsEmptyAndRunsMenuCommands() {
        MessageRecorder messages;
        frmMain w;
        QCOMPARE(w.afterSaveChoice, 0);
        QCOMPARE(w.beepChoice, 0);
        QVERIFY(!w.picOpened->isVisible());
        QVERIFY(w.topHandle[0]->isVisibleTo(w.picOpened));
        QVERIFY(!w.topHandle[1]->isVisibleTo(w.picOpened));
        QVERIFY(QFileInfo(sonvera::scratchPath("tmp")).isDir());
        // The same menu item twice runs its command twice.
        w.menuAbout->actions().at(1)->trigger();
        w.menuAbout->actions().at(1)->trigger();
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened.at(0).toString().endsWith("/tutorial.html"));
        QCOMPARE(w.txtAction()->text(), QString());
        w.txtAction()->setText("Nothing");
        QCOMPARE(opened.size(), 2);
        // The random cutter before anything is known of a sound.
        w.txtAction()->setText("RRC");
        QCOMPARE(messages.texts(), QStringList{"Please play the music first"});
        QCOMPARE(messages.messages.first().title, QStringLiteral("warning"));
        // Saving without a selection shows no dialog.
        DialogAnswers dialogs;
        w.mainCommand(1);
        QVERIFY(dialogs.requests.isEmpty());
    }

    void opensCutsAndSavesAllFormats() {
        MessageRecorder messages;
        frmMain w;
        w.show();
        openThroughButton(w, tone20, messages);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
        QVERIFY(w.isFileOpen);
        QVERIFY(w.picOpened->isVisible());
        QCOMPARE(w.lblFileName->text(), QStringLiteral("tone 20s.wav"));
        QCOMPARE(w.txtFullTime->text(), QStringLiteral("20"));
        QVERIFY(countColour(w.waveformPicture(), leftLaneColour) > 500);
        QVERIFY(countColour(w.waveformPicture(), rightLaneColour) > 500);

        selectSeconds(w, 5, 12);
        QCOMPARE(w.timeline().selStart, 5.0);
        QCOMPARE(w.timeline().selEnd, 12.0);
        QCOMPARE(w.lblSelLength->text(), QStringLiteral("00:00:07.00"));
        QCOMPARE(w.lblViewBegin->text(), QStringLiteral("00:00:05.00"));
        // The band over the selection runs from the start line to the end line.
        QVERIFY(w.selectionBand->isVisibleTo(w.picOpened));
        QVERIFY(qAbs(w.selectionBand->x() - w.markerLine[1]->x()) <= 1);
        QVERIFY(qAbs(w.selectionBand->geometry().right() + 1 - w.markerLine[2]->x()) <= 1);

        struct Case {
            const char* name;
            const char* codec;
            double frame;
        } cases[] = {{"a.mp3", "mp3", 1152 / 44100.0},
                     {"b.wma", "wmav2", 2048 / 44100.0},
                     {"c.wav", "pcm_s16le", 0.001},
                     {"d.amr", "amr_nb", 0.02}};
        for (const Case& c : cases) {
            opened.clear();
            const QString out = saveAs(w, c.name);
            QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
            const Probe p = probe(out);
            QVERIFY2(p.ok, c.name);
            QCOMPARE(p.codec, QString::fromLatin1(c.codec));
            QVERIFY2(qAbs(p.duration - 7.0) <= c.frame + 1e-3,
                     qPrintable(QString("%1: %2").arg(c.name).arg(p.duration)));
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(install->path("cuts/"))});
            QVERIFY(w.imgButton[0]->isEnabled() && w.imgMenu[0]->isEnabled());
            QVERIFY(!w.picPro->isVisible());
            if (QByteArray(c.name) == "a.mp3") {
                QCOMPARE(p.sampleRate, 44100);
                QCOMPARE(p.channels, 2);
                QVERIFY2(qAbs(p.bitRate - 192000) < 4000, qPrintable(QString::number(p.bitRate)));
            }
            if (QByteArray(c.name) == "d.amr") {
                QCOMPARE(p.sampleRate, 8000);
                QCOMPARE(p.channels, 1);
            }
        }

        // A video file: only its sound is decoded and drawn.
        messages.answers << sonvera::MessageAnswer::Ok; // close the current file
        openThroughButton(w, video, messages);
        QCOMPARE(messages.messages.first().title, QStringLiteral("Close Current File"));
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(w.isFileOpen);
        QCOMPARE(w.txtFullTime->text(), QStringLiteral("3"));
        QVERIFY(!w.topHandle[1]->isVisibleTo(w.picOpened));
        QVERIFY(!w.selectionBand->isVisibleTo(w.picOpened));
        QCOMPARE(w.timeline().selEnd, 0.0);
    }

    void refusesBadNamesAndReportsFailedSaves() {
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        selectSeconds(w, 5, 12);
        const QString ogg = saveAs(w, "x.ogg");
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(".mp3, .wma, .wav or .amr"));
        QVERIFY(!QFile::exists(ogg));
        QVERIFY(w.imgButton[1]->isEnabled());
        // An output the encoder cannot write: said so, no folder opened.
        DialogAnswers dialogs;
        dialogs.answers << install->path("no/such/folder/x.mp3");
        opened.clear();
        w.mainCommand(1);
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY(messages.texts().last().startsWith("The section could not be saved to "));
        QVERIFY(opened.isEmpty());
        QVERIFY(w.imgButton[1]->isEnabled() && !w.picPro->isVisible());
        // Cancelling the dialog changes nothing.
        dialogs.answers << std::nullopt;
        w.mainCommand(1);
        QCOMPARE(messages.texts().size(), 2);
    }

    void failedOpenLeavesNoSound() {
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        QVERIFY(w.isFileOpen);
        const QString bad = install->path("broken.mp3");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no sound at all");
        f.close();
        messages.answers << sonvera::MessageAnswer::Ok;
        openThroughButton(w, bad, messages);
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY(messages.texts().last().startsWith("The file could not be opened."));
        QVERIFY(!w.isFileOpen);
        QVERIFY(!w.picOpened->isVisible());
        QVERIFY(!w.picPBBack->isVisible());
        QVERIFY(!QFile::exists(scratchSoundPath()));
        // Play finds no scratch sound and plays nothing.
        w.ctrlCommand(0);
        QVERIFY(!w.mci().isOpen());
    }

    void settingsApplyAndSurviveRestart() {
        MessageRecorder messages;
        {
            frmMain w;
            openThroughButton(w, tone20, messages);
            selectSeconds(w, 5, 12);
            w.txtAction()->setText("Setting");
            frmSetting* s = w.settingDialog();
            QVERIFY(s);
            QCOMPARE(s->cmbBR->currentText(), QStringLiteral("192"));
            s->cmbBR->setCurrentIndex(11);
            s->cmbR->setCurrentIndex(0);
            s->cmbChannel->setCurrentIndex(0);
            s->cmbOF->setCurrentIndex(1);
            s->cmbRS->setCurrentIndex(1);
            QTest::mouseClick(s->cmdOK, Qt::LeftButton);
            QVERIFY(waitUntil([&] { return w.settingDialog() == nullptr; }, 5000));
            QFile ini(install->path("setup_trimora.ini"));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QCOMPARE(ini.readAll(), QByteArray("1\r\n1\r\n"));
            opened.clear();
            const Probe p = probe(saveAs(w, "set.mp3"));
            QCOMPARE(p.sampleRate, 48000);
            QCOMPARE(p.channels, 1);
            QVERIFY2(qAbs(p.bitRate - 320000) < 6000, qPrintable(QString::number(p.bitRate)));
            QVERIFY(opened.isEmpty());
            // Back after changes leaves everything as it was.
            w.mainCommand(5);
            w.settingDialog()->cmbBR->setCurrentIndex(0);
            w.settingDialog()->cmbOF->setCurrentIndex(0);
            QTest::mouseClick(w.settingDialog()->cmbBack, Qt::LeftButton);
            QCOMPARE(w.bitrateIndex, 11);
            QCOMPARE(w.afterSaveChoice, 1);
        }
        frmMain again;
        QCOMPARE(again.afterSaveChoice, 1);
        QCOMPARE(again.beepChoice, 1);
        QCOMPARE(again.bitrateIndex, 8);
        QCOMPARE(again.rateIndex, 1);
    }

    void playbackOnTheSilentClock() {
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        w.ctrlCommand(0); // Play
        QVERIFY(waitUntil(
            [&] { return w.topHandle[0]->x() > 0 && w.lblTime->text() == "00:00:01"; }, 5000));
        w.ctrlCommand(2); // Pause
        QVERIFY(w.isPaused);
        w.ctrlCommand(0); // Play resumes
        QCOMPARE(w.mci().commandLog().last(), QStringLiteral("resume sound"));
        // Select Start Position at the playhead, then the end one second later.
        w.ctrlCommand(3);
        QVERIFY(w.topHandle[1]->isVisibleTo(w.picOpened));
        const double start = w.timeline().selStart;
        QVERIFY(
            waitUntil([&] { return qRound(w.timeline().playFraction * 20) >= start + 1; }, 5000));
        w.ctrlCommand(4);
        QVERIFY2(w.timeline().selEnd > start, qPrintable(QString("%1 %2 %3")
                                                             .arg(start)
                                                             .arg(w.timeline().selEnd)
                                                             .arg(w.timeline().playFraction)));
        w.ctrlCommand(1); // Stop
        QCOMPARE(w.lblTime->text(), QStringLiteral("00:00:00"));
        QVERIFY(!w.mci().isOpen());
        // The section plays from its start and stops at its end.
        w.ctrlCommand(5);
        QCOMPARE(w.mci().commandLog().last(),
                 QString("play sound from %1").arg(qRound64(start * 1000)));
        QVERIFY(waitUntil([&] { return !w.mci().isOpen(); }, 8000));
        QVERIFY(!w.isSectionPlaying);
        QCOMPARE(w.lblTime->text(), QStringLiteral("00:00:00"));
        // A click on the band around the waveform seeks there.
        w.seekClick(5460);
        QCOMPARE(w.mci().commandLog().last(), QStringLiteral("play sound from 10000"));
        // The random cutter now knows the length.
        w.mainCommand(2);
        QVERIFY(w.timeline().selEnd - w.timeline().selStart > 5);
        QVERIFY(messages.texts().isEmpty());
    }

    void monoSoundIsDrawnInTheLaneColour() {
        // A first sound that is mono (the video's) must not be drawn in black on the dark
        // screen.
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, video, messages);
        QVERIFY(w.isFileOpen);
        QVERIFY(countColour(w.waveformPicture(), rightLaneColour) > 500);
    }

    void quittingDuringADecodeEndsCleanly() {
        const QString longSound = install->path("long.mp3");
        QVERIFY(makeTone(longSound, 240, 44100, 2));
        MessageRecorder messages;
        messages.answers << sonvera::MessageAnswer::Ok; // "Are you sure to quit?"
        QPointer<frmMain> w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (w && w->picPBBack->isVisibleTo(w)) {
                closer.stop();
                w->close();
            }
        });
        closer.start(5);
        openThroughButton(*w, longSound, messages);
        QVERIFY(waitUntil([&] { return w.isNull(); }, 10000));
        QCOMPARE(messages.texts(), QStringList{"Are you sure to quit?"});
        QVERIFY(!QFileInfo::exists(sonvera::scratchPath("tmp/open.wav")));
    }

    // The waveform fills in from the left while the file is decoded, under the open progress,
    // with nothing on it usable yet; once the decode ends it is the waveform of the whole
    // sound as the finished open has always drawn it, and the markers work.
    void drawsTheDecodedPartWhileItDecodes() {
        const QString longSound = install->path("long.mp3");
        QVERIFY(makeTone(longSound, 900, 22050, 1));
        MessageRecorder messages;
        frmMain w;
        w.show();
        const QImage background = w.picDraw->pixmap().toImage();
        struct Part {
            double share;
            QImage picture;
            bool progressShown;
            bool usable;
        };
        QList<Part> parts;
        connect(&w, &frmMain::wavePartlyDrawn, this, [&](double share) {
            parts << Part{share, w.waveformPicture(), w.picPBBack->isVisible(),
                          w.picOpened->isEnabled()};
        });
        openThroughButton(w, longSound, messages);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
        QVERIFY(w.isFileOpen);

        // A part drawn well before the end: lines on its left, none past where its data ends.
        const auto early =
            std::find_if(parts.cbegin(), parts.cend(), [](const Part& p) { return p.share < 0.8; });
        QVERIFY2(early != parts.cend(), qPrintable(QString::number(parts.size())));
        const QImage& picture = early->picture;
        const int edge = int(early->share * picture.width());
        const auto laneIn = [&](int from, int to) {
            return countColour(picture.copy(from, 0, to - from, picture.height()), rightLaneColour);
        };
        QVERIFY(laneIn(0, qMax(1, edge)) > edge / 2);
        QCOMPARE(laneIn(qMin(picture.width() - 1, edge + 2), picture.width()), 0);
        for (const Part& p : parts) {
            QVERIFY(p.progressShown);
            QVERIFY(!p.usable);
        }
        double last = 0;
        for (const Part& p : parts) {
            QVERIFY(p.share >= last);
            last = p.share;
        }

        // The finished waveform: the whole scratch sound drawn the way it always was.
        WaveSound whole;
        QCOMPARE(whole.OpenWaveFile(w.scratch().sound()), QString());
        QColor colour = rightLaneColour;
        QCOMPARE(w.waveformPicture(),
                 renderWaves(background, whole, 0, whole.sampleFrames(), colour));
        QVERIFY(w.picOpened->isEnabled());
        w.ctrlCommand(3); // "Select Start Position" shows the start marker
        QVERIFY(w.topHandle[1]->isVisible());
    }

    // Two windows each keep their own sound: a save from one cuts its own audio, closing the
    // other removes only that one's files; folders of programs that are gone are removed.
    void eachWindowHasItsOwnScratch() {
        const QString program =
            QStringLiteral("trimora/%1").arg(QCoreApplication::applicationPid());
        sonvera::setScratchProgram(program);
        const auto back = qScopeGuard([] { sonvera::setScratchProgram({}); });
        QProcess ended;
        ended.start("true", {});
        QVERIFY(ended.waitForStarted());
        const qint64 gonePid = ended.processId();
        QVERIFY(ended.waitForFinished());
        const QString gone = install->scratch() + QStringLiteral("/trimora/%1").arg(gonePid);
        const QString living = install->scratch() + QStringLiteral("/trimora/%1").arg(::getppid());
        QVERIFY(sonvera::ensureScratchFolder({})); // trimora/<this process>, private
        for (const QString& folder : {gone, living}) {
            QVERIFY(QDir().mkpath(folder + "/tmp"));
            QFile f(folder + "/tmp/open.wav");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString mono = install->path("mono.wav");
        QVERIFY(makeTone(mono, 6, 22050, 1, {}, 1000));

        MessageRecorder messages;
        frmMain a;
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(QFileInfo::exists(living + "/tmp/open.wav"));
        auto* b = new frmMain;
        const auto dropB = qScopeGuard([&b] { delete b; });
        QVERIFY(a.scratch().folder() != b->scratch().folder());
        openThroughButton(a, tone20, messages);
        openThroughButton(*b, mono, messages);
        QVERIFY2(a.isFileOpen && b->isFileOpen, qPrintable(messages.texts().join("|")));
        selectSeconds(a, 5, 12);
        const Probe p = probe(saveAs(a, "from-a.wav"));
        QCOMPARE(p.channels, 2);
        QCOMPARE(p.sampleRate, 44100);
        QCOMPARE(decodePcm16(install->path("cuts/from-a.wav")),
                 decodePcm16(tone20).mid(5 * 44100 * 4, 7 * 44100 * 4));

        messages.answers << sonvera::MessageAnswer::Ok; // "Are you sure to quit?"
        const QString bFolder = b->scratch().folder();
        QVERIFY(b->close());
        delete b;
        b = nullptr;
        QVERIFY(!QFileInfo::exists(bFolder));
        QVERIFY(QFileInfo::exists(a.scratch().sound()));
        a.ctrlCommand(0);
        QVERIFY(a.mci().isOpen());
        messages.answers << sonvera::MessageAnswer::Ok;
        QVERIFY(a.close());
        // The last window takes the program's folder with it; others' stay.
        QVERIFY(!QFileInfo::exists(sonvera::scratchFolder()));
        QVERIFY(QFileInfo::exists(living + "/tmp/open.wav"));
        QVERIFY2(messages.texts().size() == 2, qPrintable(messages.texts().join("|")));
    }

    // Choosing another file while a long one decodes: the long decode ends first, and the
    // sound shown, named and saved is the one chosen last.
    void secondOpenDuringADecodeReplacesIt() {
        const QString longSound = install->path("long.mp3");
        QVERIFY(makeTone(longSound, 600, 44100, 2));
        const QString mono = install->path("short mono.wav");
        QVERIFY(makeTone(mono, 3, 22050, 1, {}, 1000));
        MessageRecorder messages;
        frmMain w;
        QTimer again;
        bool replaced = false;
        connect(&again, &QTimer::timeout, this, [&] {
            if (w.picPBBack->isVisibleTo(&w) && !replaced) {
                replaced = true;
                again.stop();
                openThroughButton(w, mono, messages);
            }
        });
        again.start(5);
        openThroughButton(w, longSound, messages);
        QVERIFY(replaced);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
        QVERIFY(w.isFileOpen);
        QCOMPARE(w.lblFileName->text(), QStringLiteral("short mono.wav"));
        QCOMPARE(w.openedPath(), mono);
        QCOMPARE(w.txtFullTime->text(), QStringLiteral("3"));
        const Probe scratch = probe(w.scratch().sound());
        QCOMPARE(scratch.channels, 1);
        QVERIFY(qAbs(scratch.duration - 3) < 0.01);
        selectSeconds(w, 1, 2, 3);
        const Probe p = probe(saveAs(w, "part.wav"));
        QCOMPARE(p.channels, 1);
        QCOMPARE(p.sampleRate, 22050);
    }

    // Saving over the open file is refused (under any of its names); replacing another file
    // is the user's choice.
    void savingOverFiles_data() {
        QTest::addColumn<QString>("target"); // OPEN: the open file, LINK: a link to it
        QTest::addColumn<int>("answer");     // to the replace question, -1: none asked
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the open file") << "OPEN" << -1 << false;
        QTest::newRow("a link to the open file") << "LINK" << -1 << false;
        QTest::newRow("another file, kept")
            << "other.wav" << int(sonvera::MessageAnswer::No) << false;
        QTest::newRow("another file, replaced")
            << "other.wav" << int(sonvera::MessageAnswer::Yes) << true;
    }
    void savingOverFiles() {
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        selectSeconds(w, 5, 12);
        QString path = install->path(target);
        if (target == "OPEN") {
            path = tone20;
        } else if (target == "LINK") {
            QVERIFY(QFile::link(tone20, path = install->path("link.wav")));
        } else {
            QVERIFY(makeTone(path, 2, 8000, 1));
        }
        const QByteArray before = decodePcm16(path);
        if (answer >= 0) {
            messages.answers << sonvera::MessageAnswer(answer);
        }
        DialogAnswers dialogs;
        dialogs.answers << path;
        w.mainCommand(1);
        QCOMPARE(messages.texts().size(), 1);
        const QString said = messages.texts().first();
        if (answer < 0) {
            QVERIFY2(said.contains("is the file that is open"), qPrintable(said));
        } else {
            QVERIFY2(said.contains("already exists"), qPrintable(said));
            QCOMPARE(messages.messages.first().buttons, sonvera::MessageButtons::YesNo);
        }
        if (replaced) {
            QVERIFY(qAbs(probe(path).duration - 7) < 0.001);
        } else {
            QCOMPARE(decodePcm16(path), before);
        }
        QVERIFY(QFileInfo(tone20).size() > 0 && qAbs(probe(tone20).duration - 20) < 0.001);
        QVERIFY(w.imgButton[1]->isEnabled());
    }

    // Quitting while a section is saved asks first, stops the encoder and leaves nothing of
    // the section; meanwhile the disabled buttons look disabled.
    void quittingDuringASaveLeavesNothing() {
        const QString longSound = install->path("long.wav");
        QVERIFY(makeTone(longSound, 600, 44100, 2));
        MessageRecorder messages;
        QPointer<frmMain> w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        openThroughButton(*w, longSound, messages);
        selectSeconds(*w, 0, 590, 600);
        const QImage enabled = w->grab(w->imgButton[0]->geometry()).toImage();
        QImage disabled;
        messages.answers << sonvera::MessageAnswer::Cancel << sonvera::MessageAnswer::Ok;
        QTimer closer;
        int tries = 0;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (w && w->picPro->isVisibleTo(w)) {
                disabled = w->grab(w->imgButton[0]->geometry()).toImage();
                ++tries;
                w->close(); // the first question is cancelled, the second confirmed
                if (tries == 2) {
                    closer.stop();
                }
            }
        });
        closer.start(20);
        const QString cuts = install->makeDir("cuts");
        DialogAnswers dialogs;
        dialogs.answers << cuts + "/long cut.mp3";
        QTest::mouseClick(w->imgCtrlButton[6], Qt::LeftButton);
        QVERIFY(waitUntil([&] { return w.isNull(); }, 20000));
        QCOMPARE(tries, 2);
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY2(messages.texts().at(0).contains("is being saved to " + cuts + "/long cut.mp3"),
                 qPrintable(messages.texts().at(0)));
        QVERIFY(!disabled.isNull() && disabled != enabled);
        // Nothing appears later either: no encoder is left to finish the file.
        const auto anything = [&] {
            return !QDir(cuts).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
        };
        QVERIFY(!anything());
        QVERIFY(!waitUntil(anything, 4000));
    }

    // The scratch folder removed while the window runs (a cleaner) is made again on open.
    void scratchFolderIsMadeAgain() {
        MessageRecorder messages;
        frmMain w;
        DeleteFolderTree(install->scratch());
        QVERIFY(!QFileInfo::exists(w.scratch().folder()));
        openThroughButton(w, tone20, messages);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
        QVERIFY(w.isFileOpen);
        QCOMPARE(QFileInfo(install->scratch()).permissions() & 0x0077, QFileDevice::Permissions());
        selectSeconds(w, 5, 12);
        QVERIFY(qAbs(probe(saveAs(w, "again.wav")).duration - 7) < 0.001);
    }

    // The encoder's own reason reaches the user (the tool ends every failure with one
    // "coder: <reason>" line).
    void videoWithoutSoundSaysWhy() {
        const QString silentVideo = install->path("no sound.avi");
        QVERIFY(makeVideo(silentVideo, 2, {"-an"}));
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, silentVideo, messages);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains("holds no sound"),
                 qPrintable(messages.texts().first()));
        QVERIFY(!w.isFileOpen);
    }

    // MP3 settings the format cannot hold: an impossible rate is refused before anything is
    // written, a bit rate too high for the rate is said and written lowered only when agreed.
    void mp3SettingsThatCannotWork_data() {
        QTest::addColumn<int>("rateIndex");
        QTest::addColumn<int>("bitrateIndex");
        QTest::addColumn<int>("answer"); // -1: refused without a question
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("writtenKbps"); // 0: nothing written
        QTest::newRow("12050 Hz") << 6 << 8 << -1 << "cannot have a sample rate of 12050 Hz" << 0;
        QTest::newRow("320k at 8000 Hz, cancelled")
            << 7 << 11 << int(sonvera::MessageAnswer::Cancel) << "at most 64 kbit/s" << 0;
        QTest::newRow("320k at 8000 Hz, agreed")
            << 7 << 11 << int(sonvera::MessageAnswer::Ok) << "at most 64 kbit/s" << 64;
    }
    void mp3SettingsThatCannotWork() {
        QFETCH(int, rateIndex);
        QFETCH(int, bitrateIndex);
        QFETCH(int, answer);
        QFETCH(QString, said);
        QFETCH(int, writtenKbps);
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        selectSeconds(w, 5, 12);
        w.mainCommand(5);
        w.settingDialog()->cmbR->setCurrentIndex(rateIndex);
        w.settingDialog()->cmbBR->setCurrentIndex(bitrateIndex);
        QCOMPARE(w.settingDialog()->cmbR->currentText(), rateEntries().at(rateIndex));
        w.settingDialog()->ok();
        if (answer >= 0) {
            messages.answers << sonvera::MessageAnswer(answer);
        }
        const QString out = saveAs(w, "set.mp3");
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(said), qPrintable(messages.texts().first()));
        QCOMPARE(QFileInfo::exists(out), writtenKbps > 0);
        if (writtenKbps > 0) {
            const Probe p = probe(out);
            QCOMPARE(p.sampleRate, 8000);
            QVERIFY2(qAbs(p.bitRate - writtenKbps * 1000) < 3000,
                     qPrintable(QString::number(p.bitRate)));
        }
    }

    // A sound beyond what WMA holds (96 kHz, six channels) is said and written within it.
    void wmaOfAHighRateSound() {
        const QString wide = install->path("wide.wav");
        QVERIFY(makeTone(wide, 4, 96000, 6));
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, wide, messages);
        selectSeconds(w, 1, 3, 4);
        messages.answers << sonvera::MessageAnswer::Ok;
        const Probe p = probe(saveAs(w, "wide.wma"));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains("written at 48000 Hz with two channels"),
                 qPrintable(messages.texts().first()));
        QCOMPARE(p.sampleRate, 48000);
        QCOMPARE(p.channels, 2);
        QVERIFY(qAbs(p.duration - 2) < 0.05);
    }

    // Precise cuts on a long sound: Ctrl and the wheel (or the buttons) zoom down to single
    // samples, the scroll bar moves the view, the arrow keys nudge the selected marker by a
    // hundredth, and the saved section has the hundredths; the whole view is drawn as before.
    void preciseCutsWithZoom() {
        const QString longSound = install->path("long.wav");
        QVERIFY(makeTone(longSound, 1200, 8000, 1));
        MessageRecorder messages;
        frmMain w;
        w.show();
        openThroughButton(w, longSound, messages);
        QVERIFY(w.isFileOpen);
        const QImage whole = w.waveformPicture();
        QVERIFY(!w.viewScroll->isVisibleTo(&w));
        QVERIFY(!w.zoomOut->isEnabled());
        // One pixel of the whole view is more than a second: drag, then nudge to hundredths.
        selectSeconds(w, 600.37, 601.84, 1200);
        QCOMPARE(w.lblSelBegin->text(), QStringLiteral("00:10:00.37"));
        QCOMPARE(w.lblViewEnd->text(), QStringLiteral("00:10:01.84"));
        QCOMPARE(w.lblSelLength->text(), QStringLiteral("00:00:01.47"));
        // Shift and an arrow nudge by a second.
        QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(w.timeline().selStart, 599.37);
        QTest::keyClick(&w, Qt::Key_Right, Qt::ShiftModifier);

        // Zoom about the start marker with Ctrl and the wheel until single samples show.
        for (int i = 0; i < 24; ++i) {
            // Pointed at the marker again at every step, as the eye follows it.
            const QPoint at = w.markerLine[1]->geometry().center() - w.picDraw->pos();
            QWheelEvent wheel(at, w.picDraw->mapToGlobal(at), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.picDraw, &wheel);
        }
        QVERIFY(w.timeline().isZoomed());
        QVERIFY(w.viewScroll->isVisibleTo(&w));
        QVERIFY(w.zoomOut->isEnabled());
        const double frames = w.timeline().viewLength() * 8000;
        QVERIFY2(frames <= w.picDraw->width() && frames >= 1, qPrintable(QString::number(frames)));
        QVERIFY(w.timeline().viewStart() <= 600.37 &&
                600.37 <= w.timeline().viewStart() + w.timeline().viewLength());
        QVERIFY(w.topHandle[1]->isVisibleTo(w.picOpened));
        QVERIFY(!w.topHandle[2]->isVisibleTo(w.picOpened)); // the end lies beyond the view
        QCOMPARE(w.lblTimeLeft->text(), FormatHundredths(w.timeline().viewStart()));
        // Zoomed to a second: a drag by a tenth of the width moves the start a tenth of a second.
        w.zoomWhole();
        w.zoomBy(1200, Timeline::designWidth / 2);
        QVERIFY(qAbs(w.timeline().viewLength() - 1) < 1e-9);
        const double viewStart = w.timeline().viewStart();
        w.viewScroll->setValue(w.viewScroll->value() + 4000); // half a second on
        QCOMPARE(w.timeline().viewStart(), viewStart + 0.5);
        w.viewScroll->setValue(w.viewScroll->value() - 4000);
        dragHandle(w.topHandle[1], qRound(w.picDraw->width() / 10.0));
        QVERIFY2(qAbs(w.timeline().selStart - 600.47) <= 0.011,
                 qPrintable(QString::number(w.timeline().selStart)));
        nudgeTo(w, w.timeline().selStart, 600.37);
        QCOMPARE(w.timeline().selStart, 600.37);
        // Back to the whole sound: drawn exactly as before zooming.
        QTest::mouseClick(w.zoomAll, Qt::LeftButton);
        QVERIFY(!w.timeline().isZoomed());
        QCOMPARE(w.waveformPicture(), whole);
        QVERIFY(!w.viewScroll->isVisibleTo(&w));

        const QString out = saveAs(w, "precise.wav");
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
        QVERIFY2(qAbs(probe(out).duration - 1.47) < 0.0005,
                 qPrintable(QString::number(probe(out).duration)));
        QCOMPARE(decodePcm16(out),
                 decodePcm16(longSound).mid(qRound64(600.37 * 16000), qRound64(1.47 * 16000)));
    }

    // What a first-time user expects: the file's name and length, the open dialog listing
    // every type, the save dialog in the file's folder with its name, Space to play and
    // pause, a dropped file opened, and a word when there is nothing to save.
    void firstTimeUser() {
        const QString flac = install->path("tone.flac");
        QVERIFY(makeTone(flac, 4, 44100, 2));
        MessageRecorder messages;
        frmMain w;
        DialogAnswers dialogs;
        w.mainCommand(1);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains("Mark the section"),
                 qPrintable(messages.texts().first()));
        QVERIFY(dialogs.requests.isEmpty());

        dialogs.answers << tone20;
        w.mainCommand(0);
        const QString filter = dialogs.requests.first().filter;
        const QString firstPatterns = filter.section(u'|', 1, 1);
        for (const char* type : {"*.mp3", "*.wma", "*.wav", "*.amr", "*.flac", "*.mp4", "*.avi"}) {
            QVERIFY2(firstPatterns.contains(QLatin1String(type)), qPrintable(filter));
        }
        QCOMPARE(w.lblFileName->text(), QStringLiteral("tone 20s.wav"));
        QCOMPARE(w.lblFileName->toolTip(), tone20);
        QCOMPARE(w.lblTimeRight->text(), QStringLiteral("End 00:00:20.00"));

        // The save dialog starts beside the open file, offering its name.
        selectSeconds(w, 5, 12);
        dialogs.answers << std::nullopt;
        w.mainCommand(1);
        QCOMPARE(dialogs.requests.last().startFolder, install->folder() + "/");
        QCOMPARE(dialogs.requests.last().proposedName, QStringLiteral("tone 20s.mp3"));

        // Space plays, pauses and plays on.
        QTest::keyClick(&w, Qt::Key_Space);
        QVERIFY(w.mci().isPlaying());
        QTest::keyClick(&w, Qt::Key_Space);
        QCOMPARE(w.mci().commandLog().last(), QStringLiteral("pause sound"));
        QTest::keyClick(&w, Qt::Key_Space);
        QCOMPARE(w.mci().commandLog().last(), QStringLiteral("resume sound"));

        // A FLAC file dropped on the window opens, after the usual question.
        messages.answers << sonvera::MessageAnswer::Ok;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(flac)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        QVERIFY(waitUntil([&] { return w.openedPath() == flac; }, 20000));
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("Current Audio file will be closed, are you sure?"));
        QCOMPARE(w.lblTimeRight->text(), QStringLiteral("End 00:00:04.00"));
    }

    // The real save dialog: a name typed without extension gets the chosen filter's, and a
    // name with double quotes is one name.
    void realSaveDialogNames() {
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        selectSeconds(w, 5, 12);
        QString folderShown, nameShown, typeChosen;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            answer.stop();
            folderShown = dialog->directory().absolutePath();
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!types || !name) {
                dialog->reject();
                return;
            }
            nameShown = name->text();
            QTest::keyClick(types, Qt::Key_Down); // WMA Files
            QTest::keyClick(types, Qt::Key_Down); // WAV Files
            typeChosen = types->currentText();
            name->setText(QStringLiteral("my \"best\" cut"));
            QMetaObject::invokeMethod(dialog, "accept"); // the Save button
        });
        answer.start(20);
        w.mainCommand(1);
        QCOMPARE(folderShown, install->folder());
        QCOMPARE(nameShown, QStringLiteral("tone 20s.mp3"));
        QVERIFY2(typeChosen.startsWith("WAV Files"), qPrintable(typeChosen));
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("|")));
        const Probe p = probe(install->path("my \"best\" cut.wav"));
        QVERIFY2(p.ok, qPrintable(QDir(install->folder()).entryList().join("|")));
        QCOMPARE(p.codec, QStringLiteral("pcm_s16le"));
    }

    void exitAsksAndCleansUp() {
        MessageRecorder messages;
        auto* w = new frmMain;
        openThroughButton(*w, tone20, messages);
        QDir().mkpath(sonvera::scratchPath("tmp/inner/deeper"));
        messages.answers << sonvera::MessageAnswer::Cancel;
        QVERIFY(!w->close());
        QCOMPARE(messages.messages.last().title, QStringLiteral("Exit"));
        QVERIFY(w->isFileOpen && QFile::exists(scratchSoundPath()));
        QVERIFY(w->close());
        QVERIFY(!QFileInfo::exists(sonvera::scratchPath("tmp")));
        delete w;
    }

    // Every button is reached with Tab and named for screen readers; Escape closes the
    // settings dialog as Back does.
    void keyboardUse() {
        sonvera::useKeyboardAccess();
        MessageRecorder messages;
        frmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), &w); // the window's own keys work at once
        openThroughButton(w, tone20, messages);
        QCOMPARE(keyboardProblems(&w).join(", "), QString());
        w.txtAction()->setText("Setting");
        QPointer<frmSetting> s = w.settingDialog();
        QVERIFY(s);
        s->cmbBR->setCurrentIndex(0);
        QCOMPARE(keyboardProblems(s).join(", "), QString());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return s.isNull(); }, 5000));
        QCOMPARE(w.bitrateIndex, 8);
    }

    // A finished save is told on the desktop when the user is at another window.
    void saveEndIsNoticedWhenTheUserIsElsewhere() {
        NoticeRecorder notices;
        QVERIFY(notices.isReady());
        MessageRecorder messages;
        frmMain w;
        openThroughButton(w, tone20, messages);
        selectSeconds(w, 5, 7);
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(!w.isActiveWindow());
        const QString out = saveAs(w, "away.wav");
        QTRY_COMPARE_WITH_TIMEOUT(
            notices.notices, QStringList{"Trimora|The section was saved to " + out + "."}, 20000);
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
