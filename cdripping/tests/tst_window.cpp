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

// Drives the ripping window end to end over a generated disc image, one test slot per behaviour.
// Each slot first records the image in the install folder's image list with test::listImage, then
// builds a MainWindow, calls load() and show(), and waits until Timer1 stops before clicking or
// setting its widgets. initTestCase replaces the shell's folder opener, the beep and the program
// ender with hooks that fill m_opened, m_beeps and m_ends, so those counters are shared by every
// slot. init resets them and deletes discora_images.ini and setup_discora.ini, so each slot starts
// with no kept images and default settings unless it writes them itself.
class TestWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestInstall> m_install;
    // The generated image: its cuePath is what gets listed, and audio[i] holds the PCM that track
    // i+1 must decode back to for the lossless checks.
    test::DiscImage m_image;
    // Local paths the shell-open hook was asked to open; a finished or cancelled rip is expected
    // to open its output folder exactly once.
    QStringList m_opened;
    int m_beeps = 0;
    // Calls of the program ender. The hook only counts them, so a window that "ends the program"
    // leaves the test process running, and hasEnded() shows the window's side.
    int m_ends = 0;

    // A window whose first tick has listed the image's tracks.
    std::unique_ptr<MainWindow> listedWindow() {
        // Returns null rather than failing, so each caller can QVERIFY the result and stop its own
        // slot.
        auto w = std::make_unique<MainWindow>();
        w->load();
        w->show();
        if (!test::waitUntil([&] { return !w->Timer1->isActive(); }, 10000)) {
            // The tick that found rows stops the timer.
            return nullptr;
        }
        return w;
    }
    // Rows are given as 1-based track numbers: {1, 3} ticks the first and third rows and unticks
    // every other row, the data row included.
    static void tickOnly(MainWindow& w, QList<int> rows) {
        for (int i = 0; i < w.lvwTracks->topLevelItemCount(); ++i) {
            w.lvwTracks->topLevelItem(i)->setCheckState(0, rows.contains(i + 1) ? Qt::Checked
                                                                                : Qt::Unchecked);
        }
    }
    // DialogAnswers queues the folder the next dialog returns, created fresh under the install.
    // The returned path ends in '/' (see the "chosen" check), so callers append file names to it
    // directly and use chopped(1) where the status text names the folder.
    QString outputFolder(MainWindow& w, const QString& name) {
        test::DialogAnswers answers;
        answers.answers = {m_install->makeDir(name)};
        QTest::mouseClick(w.cmdBrowsePath, Qt::LeftButton);
        return w.txtPath->text();
    }

private slots:
    void initTestCase() {
        m_install = std::make_unique<test::TestInstall>();
        // Frames are 1/75 s, so 150, 120 and 180 frames list as 00:02:00, 00:01:45 and 00:02:30.
        // The last argument of 30 shows up as a fourth, data row of 30 frames.
        m_image =
            test::makeDiscImage(m_install->makeDir(QStringLiteral("image")), {150, 120, 180}, 30);
        QVERIFY(!m_image.cuePath.isEmpty());
        // The hooks capture this, so they must be set after the object exists and stay valid for
        // the whole run.
        setShellOpenHook([this](const QUrl& u) { m_opened.append(u.toLocalFile()); });
        setBeepHook([this] { ++m_beeps; });
        MainWindow::setProgramEnder([this] { ++m_ends; });
    }
    void init() {
        m_opened.clear();
        m_beeps = 0;
        m_ends = 0;
        // Without these files each slot starts with an empty image list and default settings,
        // which is why nearly every slot calls listImage again.
        QFile::remove(m_install->path("discora_images.ini"));
        QFile::remove(m_install->path("setup_discora.ini"));
    }

    // Without any drive the start message offers a disc image instead of only closing: No
    // ends the program as before; Yes opens the image, which is listed as a drive and kept
    // for the next start; a cancelled dialog leaves the window open with its way in.
    void noDriveOffersADiscImage() {
        // The message under test only appears when no drive is found, so a real drive makes the
        // slot meaningless rather than failed.
        if (cd::CdDrive().DriveCount() > 0) {
            QSKIP("this machine has a CD drive");
        }
        {
            test::MessageRecorder messages;
            // Answering No: the window must end through the ender hook, hide itself and stop its
            // timer.
            messages.answers = {MessageAnswer::No};
            MainWindow w;
            w.load();
            w.show();
            QVERIFY(test::waitUntil([&] { return m_ends > 0; }, 10000));
            QCOMPARE(messages.texts(),
                     QStringList{"You don't have a CD/DVD drive.\n"
                                 "Open a disc image… (.cue, .toc or .nrg) to rip from it?"});
            QCOMPARE(messages.messages[0].buttons, MessageButtons::YesNo);
            QVERIFY(w.hasEnded() && !w.isVisible() && !w.Timer1->isActive());
        }
        {
            test::MessageRecorder messages;
            messages.answers = {MessageAnswer::Yes};
            test::DialogAnswers dialogs;
            // A nullopt answer stands for a cancelled file dialog.
            dialogs.answers = {std::nullopt};
            MainWindow w;
            w.load();
            w.show();
            QVERIFY(test::waitUntil([&] { return !dialogs.requests.isEmpty(); }, 10000));
            QVERIFY(!w.hasEnded() && w.isVisible());
            // The window stays open with the drive picture hidden and Open Image offered as its
            // way in.
            QVERIFY(w.picDoor->isHidden() && w.cmdOpenImage->isVisible());
            QVERIFY(dialogs.requests[0].filter.contains("*.cue;*.toc;*.nrg"));
        }
        // Only the No answer of the first block ended the program; the cancelled dialog did not.
        QCOMPARE(m_ends, 1);
        {
            test::MessageRecorder messages;
            messages.answers = {MessageAnswer::Yes};
            test::DialogAnswers dialogs;
            // This time the dialog returns the image, so the window lists its four rows without a
            // further message.
            dialogs.answers = {m_image.cuePath};
            MainWindow w;
            w.load();
            w.show();
            QVERIFY(test::waitUntil([&] { return w.lvwTracks->topLevelItemCount() == 4; }, 10000));
            QCOMPARE(w.cboDevices->currentText(), QStringLiteral("D: disc.cue"));
            QCOMPARE(messages.messages.size(), 1);
        }
        // A new window with no dialog answers still finds the image, because the third block kept
        // it in the image list. m_ends staying 1 shows that destroying the windows of the second
        // and third blocks added no end.
        auto again = listedWindow();
        QVERIFY(again);
        QCOMPARE(again->lvwTracks->topLevelItemCount(), 4);
        QCOMPARE(m_ends, 1);
    }

    // An image opened in the window, or named on the command line before the window loads,
    // is listed as a drive, becomes the current one and is kept in the image list; a file
    // that is no disc image is said once.
    void openedAndCommandLineImagesAreListed() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        const test::DiscImage other = test::makeDiscImage(m_install->makeDir("other"), {75}, 0);
        QVERIFY(!other.cuePath.isEmpty());
        test::MessageRecorder messages;
        {
            auto w = listedWindow();
            QVERIFY(w);
            // The opened image is appended after the existing entries, so its index equals the
            // previous count and it becomes current.
            const int drives = w->cboDevices->count();
            test::DialogAnswers dialogs;
            dialogs.answers = {other.cuePath};
            QTest::mouseClick(w->cmdOpenImage, Qt::LeftButton);
            QCOMPARE(w->cboDevices->count(), drives + 1);
            QCOMPARE(w->cboDevices->currentIndex(), drives);
            QCOMPARE(w->lvwTracks->topLevelItemCount(), 1);
            // The other image has one track of 75 frames, listed as 00:01:00, i.e. one second and
            // no frames.
            QCOMPARE(w->lvwTracks->topLevelItem(0)->text(1), QStringLiteral("00:01:00"));
        }
        QFile list(m_install->path("discora_images.ini"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // The list file holds one path per line, in the order listed then opened; splitting on
        // \r?\n accepts either line ending.
        QCOMPARE(QString::fromUtf8(list.readAll())
                     .split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts),
                 (QStringList{m_image.cuePath, other.cuePath}));
        QVERIFY(messages.messages.isEmpty());

        MainWindow w;
        // openImages runs before load(): the .bin is refused at once with one message, and the
        // .cue, already in the list, must not be added a second time.
        w.openImages({m_install->path("image/disc.bin"), m_image.cuePath});
        QCOMPARE(messages.texts(),
                 QStringList{"disc.bin is not a disc image: Discora opens .cue, .toc and .nrg "
                             "files."});
        w.load();
        w.show();
        QVERIFY(test::waitUntil([&] { return !w.Timer1->isActive(); }, 10000));
        // Four rows means the command-line image, not the later-opened one-track image, is the
        // current drive.
        QCOMPARE(w.lvwTracks->topLevelItemCount(), 4);
        QCOMPARE(w.cboDevices->count(), 2); // listed once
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
        // The data row reads "Daten" and starts unticked, while every audio row starts ticked.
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
        // Check All ticks every row, the data row as well.
        QTest::mouseClick(w->cmdCheckAll, Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w->lvwTracks->topLevelItem(i)->checkState(0), Qt::Checked);
        }
        QVERIFY(messages.messages.isEmpty());

        // Browse: a chosen folder stays once a disc is listed; a cancelled browser resets.
        const QString chosen = outputFolder(*w, "chosen");
        QCOMPARE(chosen, m_install->path("chosen") + u'/');
        // The wait lets queued timer work run before checking that the chosen folder was not
        // replaced.
        QTest::qWait(1200);
        QCOMPARE(w->txtPath->text(), chosen);
        {
            test::DialogAnswers cancel;
            cancel.answers = {std::nullopt};
            QTest::mouseClick(w->cmdBrowsePath, Qt::LeftButton);
            QCOMPARE(cancel.requests[0].title, QStringLiteral("Please select a folder:"));
        }
        // A cancelled folder browser does not keep the previous choice: the path goes back to the
        // default output folder.
        QCOMPARE(w->txtPath->text(), MainWindow::defaultOutputFolder());
    }

    // An image that cannot be opened is left out of the list and said once, with why, however
    // often the list is read again; Refresh is a new selection and says it again.
    void anImageThatCannotBeOpenedIsSaidOncePerSelection() {
        QFile junk(m_install->path("junk.cue"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a cue sheet\n");
        junk.close();
        // The junk sheet is listed first and the good image appended after it, so the window must
        // skip the first entry and still list the second.
        QVERIFY(test::listImage(m_install->folder(), junk.fileName()));
        {
            QFile ini(m_install->folder() + QStringLiteral("/discora_images.ini"));
            QVERIFY(ini.open(QIODevice::Append | QIODevice::Text));
            // Text mode plus the explicit '\n' keeps the appended path on its own line.
            ini.write((m_image.cuePath + u'\n').toUtf8());
        }
        test::MessageRecorder messages;
        MainWindow w;
        w.load();
        w.show();
        QVERIFY(test::waitUntil([&] { return w.lvwTracks->topLevelItemCount() == 4; }, 10000));
        // The failure is said once, with the reason following the fixed prefix.
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.texts()[0].startsWith("The disc image junk.cue could not be opened: "),
                 qPrintable(messages.texts()[0]));
        QCOMPARE(w.cboDevices->count(), 1);
        QCOMPARE(w.cboDevices->currentText(), QStringLiteral("D: disc.cue"));

        // Refresh counts as a new selection, so the same message must appear exactly once more.
        QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return w.lvwTracks->topLevelItemCount() == 4; }, 10000));
        // The extra wait shows that later reads of the list in this selection do not repeat the
        // message.
        QTest::qWait(1200);
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.texts()[1], messages.texts()[0]);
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
        // Encoders holds pointers to objects the panels write into, so enc read here already
        // reflects the panel choices above.
        const Encoders enc = w->encoders();
        QCOMPARE(enc.mp3->vbrQuality(), 8);
        QCOMPARE(enc.mp3->bitrate(), 320);
        QCOMPARE(enc.mp3->maxVbrBitrate(), 256);
        QVERIFY(enc.mp3->vbr());
        // "Highest/Slow" gives an APE level of 5000, and "Ground" a VBR quality of 8.
        QCOMPARE(enc.ape->compressionLevel(), 5000);

        p.tabEncoders->setCurrentIndex(1);
        QVERIFY(p.picEncWAV->isVisible() && !p.picEncMP3->isVisible());
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 44.100 kHz, 16 Bit, Stereo"));
        // The answerer stands in for the WAV format dialog and answers only a request titled "WAV
        // Format", so the label changing also proves the dialog's title. It is cleared right after
        // so later slots do not inherit it.
        cd::setWavFormatAnswerer([](const cd::WavFormatRequest& r) {
            return r.title == "WAV Format" ? std::optional(cd::WavFormat{48000, 24, 2})
                                           : std::nullopt;
        });
        QTest::mouseClick(p.cmdWAVChangeFmt, Qt::LeftButton);
        cd::setWavFormatAnswerer({});
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 48.000 kHz, 24 Bit, Stereo"));
        p.chkWAVWriteHdr->setChecked(false);
        // enc was taken before the box was unticked, yet sees the change: the panel writes
        // straight into the live WAV encoder.
        QVERIFY(!enc.wav->WriteHeader());

        p.cboWMACodecs->setCurrentIndex(1);
        QCOMPARE(enc.wma->selectedCodec(), 1);
        p.cboWMAFormat->setCurrentIndex(2);
        QCOMPARE(enc.wma->selectedFormat(), 2);

        // Refresh: the next tick rebuilds everything at its defaults.
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        // Right after Refresh the drive picture shows again, until the next tick lists the disc.
        QVERIFY(w->picDoor->isVisible());
        // Refresh builds new encoder objects, so a changed mp3 pointer marks the tick that rebuilt
        // them.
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

    // The encoder tab, every panel's choice and the output folder are kept between starts and
    // reach the encoders; a Refresh still resets the panels and the folder.
    void remembersTheEncoderAndFolderBetweenStarts() {
        // The first window sets every panel, the tab and the folder, then closes; the second
        // window must read all of them back.
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        QString chosen;
        {
            auto w = listedWindow();
            QVERIFY(w);
            EncoderPanels& p = *w->panels;
            p.cboMP3Bit->setCurrentText("320");
            p.cboMP3VBRBit->setCurrentText("256");
            p.cboMP3VBRQ->setCurrentText("Low");
            p.chkMP3VBR->setChecked(true);
            p.chkWAVWriteHdr->setChecked(false);
            cd::setWavFormatAnswerer([](const cd::WavFormatRequest&) {
                return cd::WavFormat{48000, 24, 2};
            });
            QTest::mouseClick(p.cmdWAVChangeFmt, Qt::LeftButton);
            cd::setWavFormatAnswerer({});
            p.cboAPELevel->setCurrentText("Very High");
            p.cboWMACodecs->setCurrentIndex(1);
            p.cboWMAFormat->setCurrentIndex(2);
            p.tabEncoders->setCurrentIndex(2); // APE
            chosen = outputFolder(*w, "remembered");
            w->close();
            // Closing without a running rip ends the program straight away, with no question.
            QCOMPARE(m_ends, 1);
        }
        auto w = listedWindow();
        QVERIFY(w);
        EncoderPanels& p = *w->panels;
        const Encoders enc = w->encoders();
        QCOMPARE(p.selectedKey(), QStringLiteral("APE"));
        QVERIFY(p.picEncAPE->isVisible());
        QCOMPARE(w->txtPath->text(), chosen);
        QCOMPARE(p.cboMP3Bit->currentText(), QStringLiteral("320"));
        QCOMPARE(enc.mp3->bitrate(), 320);
        QCOMPARE(enc.mp3->maxVbrBitrate(), 256);
        // "Low" gives a VBR quality of 6, and "Very High" gives an APE level of 4000.
        QCOMPARE(enc.mp3->vbrQuality(), 6);
        QVERIFY(enc.mp3->vbr() && p.chkMP3VBR->isChecked());
        QVERIFY(!enc.wav->WriteHeader() && !p.chkWAVWriteHdr->isChecked());
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 48.000 kHz, 24 Bit, Stereo"));
        QCOMPARE(enc.ape->compressionLevel(), 4000);
        QCOMPARE(p.cboAPELevel->currentText(), QStringLiteral("Very High"));
        QCOMPARE(enc.wma->selectedCodec(), 1);
        QCOMPARE(enc.wma->selectedFormat(), 2);

        // Refresh drops the remembered choices for this session: the encoders go back to defaults
        // and the path to the default folder.
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return w->encoders().mp3 != enc.mp3; }, 5000));
        QCOMPARE(w->encoders().mp3->bitrate(), 128);
        QCOMPARE(w->encoders().ape->compressionLevel(), 1000);
        QCOMPARE(p.lblWAVFormat->text(), QStringLiteral("PCM - 44.100 kHz, 16 Bit, Stereo"));
        QCOMPARE(w->txtPath->text(), MainWindow::defaultOutputFolder());
    }

    // A settings file that holds nothing usable gives the defaults.
    void unusableSettingsGiveTheDefaults() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        QFile ini(m_install->path("setup_discora.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        for (const char* value :
             {"OGG", "99", "-3", "x", "7", "maybe", "1e9", "2.5", "50", "-1", "", "3", "2"}) {
            ini.write(QByteArray("\"") + value + "\"\r\n");
        }
        ini.close();
        auto w = listedWindow();
        QVERIFY(w);
        const Encoders enc = w->encoders();
        QCOMPARE(w->panels->selectedKey(), QStringLiteral("MP3"));
        QCOMPARE(enc.mp3->bitrate(), 128);
        QCOMPARE(enc.mp3->maxVbrBitrate(), 128);
        QVERIFY(!enc.mp3->vbr());
        QVERIFY(enc.wav->WriteHeader());
        // A default-constructed WavFormat is the format the window must fall back to.
        QCOMPARE(enc.wav->format(), cd::WavFormat{});
        QCOMPARE(enc.ape->compressionLevel(), 3000); // "2.5" is 2, the half going to the even
        QCOMPARE(enc.wma->selectedCodec(), 0);
        QCOMPARE(w->txtPath->text(), MainWindow::defaultOutputFolder());
        QCOMPARE(w->cboNaming->currentIndex(), 0);
        QVERIFY(!w->chkTestCopy->isChecked());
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
        // Beside the tracks: the rip's log and cue sheet.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Discora.cue", "Discora.log", "Track 1.mp3", "Track 3.mp3"}));
        QCOMPARE(test::probe(out + "Track 3.mp3").codec, QStringLiteral("mp3"));
        // Bytes / 4 gives 16-bit stereo samples, / 44100 gives seconds: track 3 is 180 / 75 = 2.4
        // s, allowed to be off by one frame.
        const double decoded = test::decodePcm16(out + "Track 3.mp3").size() / 4.0 / 44100;
        QVERIFY(qAbs(decoded - 180 / 75.0) <= 1 / 75.0);
        // The bars stay full under the words that say where the tracks went.
        QCOMPARE(totals, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
        QCOMPARE(w->prgCurrent->value(), 100);
        QCOMPARE(w->lblStatus->toolTip(), "Done: 2 tracks in " + out.chopped(1));
        QVERIFY(w->lblStatus->isVisible() && w->lblStatus->text().startsWith("Done: 2 tracks in "));
        QVERIFY(messages.messages.isEmpty());
        // One folder opened and one beep for the whole rip, not one per track; Timer1 runs again
        // afterwards.
        QCOMPARE(m_opened, QStringList{out});
        QCOMPARE(m_beeps, 1);
        QVERIFY(w->cmdStart->isEnabled() && !w->cmdCancel->isEnabled());
        QVERIFY(w->Timer1->isActive());

        // A second rip of the same rows finds the names taken.
        tickOnly(*w, {1});
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        // The name Track 1.mp3 is taken, so the second rip writes Track 1_1.mp3 and the status
        // uses the singular "track".
        QVERIFY(QFileInfo::exists(out + "Track 1_1.mp3"));
        QCOMPARE(w->lblStatus->toolTip(), "Done: 1 track in " + out.chopped(1));
        QCOMPARE(w->prgTotal->value(), 1);
        QCOMPARE(w->prgTotal->maximum(), 1);
    }

    // Every format goes through the job's temporary and gets its name when finished.
    void everyFormatIsWritten_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lossless");
        // Tab indices: 1 is WAV, 2 APE, 3 WMA, with 0 being MP3 elsewhere.
        QTest::newRow("WAV") << 1 << "Track 2.wav" << true;
        QTest::newRow("APE") << 2 << "Track 2.ape" << true;
        QTest::newRow("WMA") << 3 << "Track 2.wma" << false;
    }
    void everyFormatIsWritten() {
        QFETCH(int, tab);
        QFETCH(QString, name);
        QFETCH(bool, lossless);
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        w->panels->tabEncoders->setCurrentIndex(tab);
        tickOnly(*w, {2});
        const QString out = outputFolder(*w, "format-" + name);
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"Discora.cue", "Discora.log", name}));
        const QByteArray pcm = test::decodePcm16(out + name, 44100, 2);
        if (lossless) {
            // Lossless formats must decode to exactly the bytes of track 2.
            QVERIFY(pcm == m_image.audio[1]);
        } else {
            // WMA is lossy, so only the length is checked: 120 / 75 = 1.6 s, within 0.1 s.
            QVERIFY(qAbs(pcm.size() / 4.0 / 44100 - 120 / 75.0) < 0.1);
        }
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
        // The total bar reaching 1 means the first track is finished and the second has begun.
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
        // The bar still reaches 2 when the stopped track ends, though only Track 1 is kept, and
        // the maximum stays at 3.
        QCOMPARE(maxSeen, 2);
        QCOMPARE(w->prgTotal->maximum(), 3);
        // The track cut short leaves no file; the window says what was finished.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Discora.cue", "Discora.log", "Track 1.wav"}));
        QVERIFY(test::decodePcm16(out + "Track 1.wav") == m_image.audio[0]);
        QCOMPARE(w->lblStatus->toolTip(),
                 QStringLiteral("Cancelled: 1 track finished in %1 (Track 1); Track 2 was "
                                "stopped and not kept")
                     .arg(out.chopped(1)));
        // A cancelled rip still opens the folder and beeps once.
        QCOMPARE(m_opened, QStringList{out});
        QCOMPARE(m_beeps, 1);
        QVERIFY(messages.messages.isEmpty());
    }

    // At Start the job takes its own copy of the ticked rows and the encoder: the controls that
    // would change them are off until it ends, and even the list emptied under it (as Refresh
    // did) or another tab chosen does not change what it rips.
    void theRipKeepsWhatItWasStartedWith() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        auto w = listedWindow();
        QVERIFY(w);
        w->panels->tabEncoders->setCurrentIndex(1); // WAV
        tickOnly(*w, {1, 3});
        const QString out = outputFolder(*w, "held");
        // Every control that could change the device, the rows, the encoder, the folder or start a
        // new rip must be disabled while the job runs.
        QList<QWidget*> held = {w->cboDevices,        w->cmdRefresh,          w->cmdCheckAll,
                                w->cmdUncheckAll,     w->panels->tabEncoders, w->panels->picEncWAV,
                                w->panels->cboMP3Bit, w->cmdBrowsePath,       w->cmdStart,
                                w->cmdOpenImage};
        bool checked = false;
        // Runs once, at the first movement of the current bar above 0, i.e. while the first track
        // is being read.
        connect(w->prgCurrent, &QProgressBar::valueChanged, this, [&](int v) {
            if (checked || v == 0) {
                return;
            }
            checked = true;
            for (QWidget* c : held) {
                QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
            }
            QVERIFY(w->cmdCancel->isEnabled());
            QVERIFY(!(w->lvwTracks->topLevelItem(1)->flags() & Qt::ItemIsUserCheckable));
            // Clicking the disabled Refresh must leave the list as it is; the list is then emptied
            // and the MP3 tab chosen directly, which the job must ignore.
            QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
            QCOMPARE(w->lvwTracks->topLevelItemCount(), 4);
            w->lvwTracks->clear();
            w->panels->tabEncoders->setCurrentIndex(0);
        });
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QVERIFY(checked);
        // WAV files for rows 1 and 3 prove the job used the rows and tab it copied at Start.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Discora.cue", "Discora.log", "Track 1.wav", "Track 3.wav"}));
        QVERIFY(test::decodePcm16(out + "Track 3.wav") == m_image.audio[2]);
        for (QWidget* c : held) {
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        }
        QVERIFY(!w->cmdCancel->isEnabled());
        QVERIFY(messages.messages.isEmpty());
    }

    // Closing during a rip asks first: No lets the rip go on, Yes stops it within the current
    // track (not kept) and the program ends once the job has.
    void closingDuringARipAsksFirst() {
        QVERIFY(test::listImage(m_install->folder(), m_image.cuePath));
        test::MessageRecorder messages;
        // The answers are used in order: the first close is answered No, the second Yes.
        messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
        auto w = listedWindow();
        QVERIFY(w);
        w->panels->tabEncoders->setCurrentIndex(1); // WAV
        tickOnly(*w, {1, 2, 3});
        const QString out = outputFolder(*w, "close");
        int seenAfterNo = 0;
        connect(w->prgTotal, &QProgressBar::valueChanged, this, [&](int v) {
            if (v == 1) {
                // Both closes run in one deferred call, while track 2 is being ripped.
                QTimer::singleShot(0, w.get(), [&] {
                    w->close(); // answered No
                    QVERIFY(w->isVisible() && w->isRipping());
                    QVERIFY(!w->hasEnded());
                    seenAfterNo = w->prgTotal->value();
                    w->close(); // answered Yes
                });
            }
        });
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        // The total bar had not moved past 1 when the No answer returned, so the rip had gone on
        // in the same track.
        QCOMPARE(seenAfterNo, 1);
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages[0].buttons, MessageButtons::YesNo);
        QVERIFY(messages.messages[0].text.startsWith("A rip is running."));
        QCOMPARE(w->prgTotal->maximum(), 3);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Discora.cue", "Discora.log", "Track 1.wav"}));
        QVERIFY(w->hasEnded());
        // The program ends only once, after the job has stopped.
        QCOMPARE(m_ends, 1);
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
        // Replaces the handler so the number of folders opened is captured at the moment the
        // message is shown.
        setMessageHandler([&](const MessageRequest& r) {
            openedAtMessage = static_cast<int>(m_opened.size());
            inner.messages.append(r);
            return MessageAnswer::Ok;
        });
        QTest::mouseClick(w->cmdStart, Qt::LeftButton);
        QCOMPARE(inner.messages.size(), 1);
        QCOMPARE(inner.messages[0].text,
                 QStringLiteral("These tracks could not be ripped:\n"
                                "Track 4: Track 4 is a data track, not audio."));
        // Zero folders were opened when the message appeared, so the failure is reported before
        // the folder opens.
        QCOMPARE(openedAtMessage, 0);
        QCOMPARE(w->lblStatus->toolTip(),
                 "Done: 3 tracks in " + out.chopped(1) + "; failed: Track 4");
        QCOMPARE(m_opened.size(), 1);
        // Three tracks, the log (which has the failed one too) and the cue sheet.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 5);
        QVERIFY(QFile(out + "Discora.log").open(QIODevice::ReadOnly));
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
        // Nothing is ripped, so the folder is not opened, there is no beep, and Timer1 is not
        // restarted.
        QVERIFY(!w->Timer1->isActive());
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
