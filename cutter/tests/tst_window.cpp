// The cutter's main window end to end: the real encoder decodes generated media, the window
// draws the waveform, markers are dragged, sections are saved in all four formats and checked
// with ffprobe; opening and saving failures, the settings dialog and its file, the command
// channel, playback on the silent clock and the exit sequence.
#include "CutterCommands.h"
#include "MarkerHandle.h"
#include "ScratchRoot.h"
#include "Shell.h"
#include "TestSupport.h"
#include "WaveDrawing.h"
#include "frmMain.h"
#include "frmSetting.h"

#include "HoverImage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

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

    // Places the selection markers at `from` and `to` seconds of a 20-second sound, as a user
    // does: both shown at the playhead (at the start), then the end and the start dragged.
    void selectSeconds(frmMain& w, int from, int to) {
        const double width = Timeline::designWidth;
        w.ctrlCommand(3);
        w.ctrlCommand(4);
        dragHandle(w.bottomHandle[2], qRound(to / 20.0 * width / 15) - w.bottomHandle[2]->x());
        dragHandle(w.topHandle[1], qRound(from / 20.0 * width / 15) - w.topHandle[1]->x());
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
        QCOMPARE(w.lblFileName->text(), fileNameCaption(tone20));
        QCOMPARE(w.txtFullTime->text(), QStringLiteral("20"));
        QVERIFY(countColour(w.waveformPicture(), leftLaneColour) > 500);
        QVERIFY(countColour(w.waveformPicture(), rightLaneColour) > 500);

        selectSeconds(w, 5, 12);
        QCOMPARE(w.timeline().selStart, 5);
        QCOMPARE(w.timeline().selEnd, 12);
        QCOMPARE(w.lblSelLength->text(), QStringLiteral("00:00:07"));
        QCOMPARE(w.lblViewBegin->text(), QStringLiteral("00:00:05"));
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
        QCOMPARE(w.timeline().selEnd, 0);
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
        const int start = w.timeline().selStart;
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
        QCOMPARE(w.mci().commandLog().last(), QString("play sound from %1").arg(start * 1000));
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
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
