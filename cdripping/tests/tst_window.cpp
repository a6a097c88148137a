// The ripping window driven end to end over a disc image: listing, ticks, the panels,
// Browse, ripping to MP3 with the total bar, Cancel, and the program without any drive.
#include "DiscImage.h"
#include "MainWindow.h"
#include "Shell.h"
#include "TestSupport.h"
#include "WavFormatDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace sonvera;
using namespace sonvera::discora;

class TestWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestInstall> m_install;
    test::DiscImage m_image;
    QStringList m_opened;
    int m_beeps = 0;
    int m_ends = 0;

    // A window whose first tick has listed the image's tracks.
    std::unique_ptr<MainWindow> listedWindow() {
        auto w = std::make_unique<MainWindow>();
        w->load();
        w->show();
        if (!test::waitUntil([&] { return !w->Timer1->isActive(); }, 10000)) {
            // The tick that found rows stops the timer.
            return nullptr;
        }
        return w;
    }
    static void tickOnly(MainWindow& w, QList<int> rows) {
        for (int i = 0; i < w.lvwTracks->topLevelItemCount(); ++i) {
            w.lvwTracks->topLevelItem(i)->setCheckState(0, rows.contains(i + 1) ? Qt::Checked
                                                                                : Qt::Unchecked);
        }
    }
    QString outputFolder(MainWindow& w, const QString& name) {
        test::DialogAnswers answers;
        answers.answers = {m_install->makeDir(name)};
        QTest::mouseClick(w.cmdBrowsePath, Qt::LeftButton);
        return w.txtPath->text();
    }

private slots:
    void initTestCase() {
        m_install = std::make_unique<test::TestInstall>();
        m_image =
            test::makeDiscImage(m_install->makeDir(QStringLiteral("image")), {150, 120, 180}, 30);
        QVERIFY(!m_image.cuePath.isEmpty());
        setShellOpenHook([this](const QUrl& u) { m_opened.append(u.toLocalFile()); });
        setBeepHook([this] { ++m_beeps; });
        MainWindow::setProgramEnder([this] { ++m_ends; });
    }
    void init() {
        m_opened.clear();
        m_beeps = 0;
        m_ends = 0;
        QFile::remove(m_install->path("discora_images.ini"));
    }

    void noDriveSaysSoAndEnds() {
        if (cd::CdDrive().DriveCount() > 0) {
            QSKIP("this machine has a CD drive");
        }
        test::MessageRecorder messages;
        MainWindow w;
        w.load();
        w.show();
        QVERIFY(test::waitUntil([&] { return m_ends > 0; }, 10000));
        QCOMPARE(messages.texts(),
                 QStringList{"You don't have a CD/DVD Rom, Program is Closing Now."});
        QCOMPARE(messages.messages[0].title, QStringLiteral("Exit"));
        QVERIFY(w.hasEnded());
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Timer1->isActive());
    }

    void listsTheImageAndItsTracks() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Discora"));
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(w->cboDevices->count(), 1);
        QCOMPARE(w->cboDevices->itemText(0), QStringLiteral("D: disc.cue"));
        QVERIFY(w->picDoor->isHidden());
        const QStringList expected[] = {{"Track 01", "00:02:00", "Audio"},
                                        {"Track 02", "00:01:45", "Audio"},
                                        {"Track 03", "00:02:30", "Audio"},
                                        {"Track 04", "00:00:30", "Daten"}};
        QCOMPARE(w->lvwTracks->topLevelItemCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QTreeWidgetItem* row = w->lvwTracks->topLevelItem(i);
            QCOMPARE((QStringList{row->text(0), row->text(1), row->text(2)}), expected[i]);
            QCOMPARE(row->checkState(0), i < 3 ? Qt::Checked : Qt::Unchecked);
        }
        QCOMPARE(w->cmdUncheckAll->text(), QStringLiteral("Unheck All"));
        QTest::mouseClick(w->cmdUncheckAll, Qt::LeftButton);
        QTest::mouseClick(w->cmdCheckAll, Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w->lvwTracks->topLevelItem(i)->checkState(0), Qt::Checked);
        }
        QVERIFY(messages.messages.isEmpty());

        // Browse: a chosen folder stays once a disc is listed; a cancelled browser resets.
        const QString chosen = outputFolder(*w, "chosen");
        QCOMPARE(chosen, m_install->path("chosen") + u'/');
        QTest::qWait(1200);
        QCOMPARE(w->txtPath->text(), chosen);
        {
            test::DialogAnswers cancel;
            cancel.answers = {std::nullopt};
            QTest::mouseClick(w->cmdBrowsePath, Qt::LeftButton);
            QCOMPARE(cancel.requests[0].title, QStringLiteral("Please select a folder:"));
        }
        QCOMPARE(w->txtPath->text(), MainWindow::defaultOutputFolder());
    }

    void panelsWriteIntoTheEncodersAndRefreshResetsThem() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        auto w = listedWindow();
        QVERIFY(w);
        EncoderPanels& p = *w->panels;
        QCOMPARE(p.selectedKey(), QStringLiteral("MP3"));
        QVERIFY(p.picEncMP3->isVisible() && !p.picEncWAV->isVisible());
        p.cboMP3VBRQ->setCurrentText("Ground");
        p.cboMP3Bit->setCurrentText("320");
        p.cboMP3VBRBit->setCurrentText("256");
        p.chkMP3VBR->setChecked(true);
        p.cboAPELevel->setCurrentText("Highest/Slow");
        const Encoders enc = w->encoders();
        QCOMPARE(enc.mp3->vbrQuality(), 8);
        QCOMPARE(enc.mp3->bitrate(), 320);
        QCOMPARE(enc.mp3->maxVbrBitrate(), 256);
        QVERIFY(enc.mp3->vbr());
        QCOMPARE(enc.ape->compressionLevel(), 5000);

        p.tabEncoders->setCurrentIndex(1);
        QVERIFY(p.picEncWAV->isVisible() && !p.picEncMP3->isVisible());
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 44.100 kHz, 16 Bit, Stereo"));
        cd::setWavFormatAnswerer([](const cd::WavFormatRequest& r) {
            return r.title == "WAV Format" ? std::optional(cd::WavFormat{48000, 24, 2})
                                           : std::nullopt;
        });
        QTest::mouseClick(p.cmdWAVChangeFmt, Qt::LeftButton);
        cd::setWavFormatAnswerer({});
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 48.000 kHz, 24 Bit, Stereo"));
        p.chkWAVWriteHdr->setChecked(false);
        QVERIFY(!enc.wav->WriteHeader());

        p.cboWMACodecs->setCurrentIndex(1);
        QCOMPARE(enc.wma->selectedCodec(), 1);
        p.cboWMAFormat->setCurrentIndex(2);
        QCOMPARE(enc.wma->selectedFormat(), 2);

        // Refresh: the next tick rebuilds everything at its defaults.
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        QVERIFY(w->picDoor->isVisible());
        QVERIFY(test::waitUntil([&] { return w->encoders().mp3 != enc.mp3; }, 5000));
        const Encoders fresh = w->encoders();
        QCOMPARE(p.cboMP3Bit->currentText(), QStringLiteral("128"));
        QCOMPARE(p.cboMP3VBRQ->currentText(), QStringLiteral("Very High"));
        QVERIFY(!p.chkMP3VBR->isChecked());
        QCOMPARE(fresh.mp3->bitrate(), 128);
        QVERIFY(!fresh.mp3->vbr());
        QCOMPARE(p.cboAPELevel->currentText(), QStringLiteral("Fast"));
        QCOMPARE(fresh.ape->compressionLevel(), 1000);
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 44.100 kHz, 16 Bit, Stereo"));
        QVERIFY(p.chkWAVWriteHdr->isChecked());
        QCOMPARE(p.cboWMACodecs->count(), 2);
        QCOMPARE(p.cboWMACodecs->currentIndex(), 0);
        QCOMPARE(fresh.wma->selectedFormat(), 0);
        QCOMPARE(p.selectedKey(), QStringLiteral("WAV")); // the tab stays
    }

    void ripsTicksOneAndThreeToMp3() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        tickOnly(*w, {1, 3});
        const QString out = outputFolder(*w, "mp3");
        QList<QPair<int, int>> totals;
        // The total bar as seen whenever either bar moves.
        auto record = [&] {
            const QPair<int, int> now{w->prgTotal->value(), w->prgTotal->maximum()};
            if (totals.isEmpty() || totals.last() != now) {
                totals.append(now);
            }
        };
        connect(w->prgTotal, &QProgressBar::valueChanged, this, record);
        connect(w->prgCurrent, &QProgressBar::valueChanged, this, record);
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Track 1.mp3", "Track 3.mp3"}));
        QCOMPARE(test::probe(out + "Track 3.mp3").codec, QStringLiteral("mp3"));
        const double decoded = test::decodePcm16(out + "Track 3.mp3").size() / 4.0 / 44100;
        QVERIFY(qAbs(decoded - 180 / 75.0) <= 1 / 75.0);
        QCOMPARE(totals, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {0, 2}}));
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(m_opened, QStringList{out});
        QCOMPARE(m_beeps, 1);
        QVERIFY(w->cmdStart->isEnabled() && !w->cmdCancel->isEnabled());
        QCOMPARE(w->prgCurrent->value(), 0);
        QVERIFY(w->Timer1->isActive());

        // A second rip of the same rows finds the names taken.
        tickOnly(*w, {1});
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(out + "Track 1_1.mp3"));
    }

    void cancelDuringTheSecondOfThree() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        w->panels->tabEncoders->setCurrentIndex(1); // WAV
        tickOnly(*w, {1, 2, 3});
        const QString out = outputFolder(*w, "cancel");
        int maxSeen = 0;
        connect(w->prgTotal, &QProgressBar::valueChanged, this, [&](int v) {
            maxSeen = std::max(maxSeen, v);
            if (v == 1) {
                // Pressed while the second track is being encoded.
                QTimer::singleShot(0, w->cmdCancel, [&] {
                    QVERIFY(w->cmdCancel->isEnabled());
                    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
                });
            }
        });
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QCOMPARE(maxSeen, 2);
        QCOMPARE(w->prgTotal->maximum(), 3);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Track 1.wav", "Track 2.wav"}));
        QVERIFY(test::decodePcm16(out + "Track 1.wav") == m_image.audio[0]);
        const QByteArray partial = test::decodePcm16(out + "Track 2.wav");
        QVERIFY(!partial.isEmpty() && partial.size() < m_image.audio[1].size());
        QVERIFY(partial == m_image.audio[1].left(partial.size()));
        QCOMPARE(m_opened, QStringList{out});
        QCOMPARE(m_beeps, 1);
        QVERIFY(messages.messages.isEmpty());
    }

    void failedTracksAreToldBeforeTheFolderOpens() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        QTest::mouseClick(w->cmdCheckAll, Qt::LeftButton); // the data track too
        const QString out = outputFolder(*w, "failed");
        int openedAtMessage = -1;
        test::MessageRecorder inner;
        setMessageHandler([&](const MessageRequest& r) {
            openedAtMessage = static_cast<int>(m_opened.size());
            inner.messages.append(r);
            return MessageAnswer::Ok;
        });
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QCOMPARE(inner.messages.size(), 1);
        QCOMPARE(inner.messages[0].text, QStringLiteral("These tracks could not be ripped:\n"
                                                        "Track 4: the track could not be opened"));
        QCOMPARE(openedAtMessage, 0);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void startWithoutTicksWarns() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        QTest::mouseClick(w->cmdUncheckAll, Qt::LeftButton);
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{"Please select at least 1 track."});
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_beeps, 0);
        QVERIFY(!w->Timer1->isActive());
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
