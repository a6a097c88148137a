// File and folder dialogs through the answering seam, the filter conversion, and the
// message boxes behind showMessage.
#include "Dialogs.h"
#include "InstallPaths.h"
#include "Messages.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace sonvera;
using Kind = FileDialogRequest::Kind;

// Each test installs test::DialogAnswers, which takes queued answers in order, with std::nullopt
// meaning cancel, and records every request the dialogs make.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // A chosen file fills FileName and splits it into FileTitle and Path, the parent folder
    // without a trailing slash.
    void showOpen() {
        test::DialogAnswers dialogs;
        // The first answer is accepted; the second makes the next ShowOpen cancel.
        dialogs.answers << QStringLiteral("/music/a.mp3") << std::nullopt;
        CCommonDialogs dlg;
        dlg.Title = QStringLiteral("Open");
        dlg.Filter = QStringLiteral("MP3 Audio(*.mp3)|*.mp3|WAVE Files(*.wav)|*.wav");
        dlg.DefExt = QStringLiteral("mp3");
        dlg.FileName = QStringLiteral("start.mp3");
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.FileName, QStringLiteral("/music/a.mp3"));
        QCOMPARE(dlg.FileTitle, QStringLiteral("a.mp3"));
        QCOMPARE(dlg.Path, QStringLiteral("/music"));

        const FileDialogRequest& r = dialogs.requests.first();
        QCOMPARE(r.kind, Kind::Open);
        QCOMPARE(r.title, QStringLiteral("Open"));
        QCOMPARE(r.startFolder, QDir::currentPath()); // Path is not used by the open dialog
        QCOMPARE(r.filter, dlg.Filter);
        QCOMPARE(r.defExt, QStringLiteral("mp3"));
        // FileName is offered as the proposed name in the dialog.
        QCOMPARE(r.proposedName, QStringLiteral("start.mp3"));

        // Cancelled: false, and the properties stay as they were.
        QVERIFY(!dlg.ShowOpen());
        QCOMPARE(dlg.FileName, QStringLiteral("/music/a.mp3"));
        QCOMPARE(dlg.FileTitle, QStringLiteral("a.mp3"));
        QCOMPARE(dlg.Path, QStringLiteral("/music"));
        // A cancelled dialog is still recorded as a request.
        QCOMPARE(dialogs.requests.size(), 2);
    }

    // The save dialog starts in Path when that folder exists, else in the install folder,
    // and is titled "Save" whatever Title says.
    void showSaveStartingFolder_data() {
        // "OUT" and "FILE" are replaced in the test with a real folder and a real file made under
        // the test install.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("start"); // "install", or the folder expected
        QTest::newRow("empty") << ""
                               << "install";
        QTest::newRow("blanks") << "   "
                                << "install";
        QTest::newRow("missing folder") << "/no/such/folder"
                                        << "install";
        QTest::newRow("a file, not a folder") << "FILE"
                                              << "install";
        // An existing folder comes back with a trailing slash added.
        QTest::newRow("existing, slash added") << "OUT"
                                               << "OUT/";
        QTest::newRow("existing with slash") << "OUT/"
                                             << "OUT/";
    }
    void showSaveStartingFolder() {
        QFETCH(QString, path);
        QFETCH(QString, start);
        test::TestInstall install;
        const QString out = install.makeDir(QStringLiteral("out folder"));
        QFile file(install.path(QStringLiteral("plain.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Path and start are rewritten before the dialog runs, so the table rows can name folders
        // that exist only while the test runs.
        path.replace(QStringLiteral("OUT"), out).replace(QStringLiteral("FILE"), file.fileName());
        start.replace(QStringLiteral("OUT"), out);
        if (start == QStringLiteral("install")) {
            start = installFolder();
        }

        test::DialogAnswers dialogs;
        dialogs.answers << (out + QStringLiteral("/cut.mp3"));
        CCommonDialogs dlg;
        dlg.Title = QStringLiteral("Something else");
        dlg.Filter = QStringLiteral("MP3 Audio(*.mp3)|*.mp3");
        dlg.Path = path;
        QVERIFY(dlg.ShowSave());
        const FileDialogRequest& r = dialogs.requests.first();
        QCOMPARE(r.kind, Kind::Save);
        QCOMPARE(r.title, QStringLiteral("Save"));
        QCOMPARE(r.startFolder, start);
        QCOMPARE(r.filter, QStringLiteral("MP3 Audio(*.mp3)|*.mp3"));
        QCOMPARE(dlg.FileName, out + QStringLiteral("/cut.mp3"));
        QCOMPARE(dlg.FileTitle, QStringLiteral("cut.mp3"));
        // Path comes from the chosen file and has no trailing slash, even though the start folder
        // had one.
        QCOMPARE(dlg.Path, out);
    }

    // With no answer queued, the dialog counts as cancelled, and FileName and Path keep their
    // values.
    void showSaveCancelledAndEmptyFilter() {
        test::DialogAnswers dialogs;
        CCommonDialogs dlg;
        dlg.FileName = QStringLiteral("/keep/me.wav");
        dlg.Path = QStringLiteral("/keep");
        QVERIFY(!dlg.ShowSave());
        QCOMPARE(dlg.FileName, QStringLiteral("/keep/me.wav"));
        QCOMPARE(dlg.Path, QStringLiteral("/keep"));
        // An empty Filter is sent to the dialog as "*.*|*.*".
        QCOMPARE(dialogs.requests.first().filter, QStringLiteral("*.*|*.*"));
    }

    // An empty start folder falls back to installFolder(), a given one gains a trailing slash, and
    // an empty filter becomes "*.*|*.*".
    void pickOpenFile() {
        test::TestInstall install;
        const QString folder = install.makeDir(QStringLiteral("songs"));
        test::DialogAnswers dialogs;
        dialogs.answers << QStringLiteral("/x/one.ogg") << std::nullopt;
        QCOMPARE(PickOpenFile(nullptr, QStringLiteral("Open Files"), QString(),
                              QStringLiteral("*.*|*.*")),
                 QStringLiteral("/x/one.ogg"));
        QCOMPARE(PickOpenFile(nullptr, QStringLiteral("Open Files"), folder, QString()), QString());
        QCOMPARE(dialogs.requests.at(0).kind, Kind::PickOpen);
        QCOMPARE(dialogs.requests.at(0).title, QStringLiteral("Open Files"));
        QCOMPARE(dialogs.requests.at(0).startFolder, installFolder());
        QCOMPARE(dialogs.requests.at(1).startFolder, folder + u'/');
        QCOMPARE(dialogs.requests.at(1).filter, QStringLiteral("*.*|*.*"));
    }

    // The folder picker always uses the fixed title shown below; a cancel gives an empty string.
    void browseForFolder() {
        test::DialogAnswers dialogs;
        dialogs.answers << QStringLiteral("/music/in") << std::nullopt;
        QCOMPARE(BrowseForFolder(nullptr), QStringLiteral("/music/in"));
        QCOMPARE(BrowseForFolder(nullptr), QString());
        QCOMPARE(dialogs.requests.at(0).kind, Kind::Folder);
        QCOMPARE(dialogs.requests.at(0).title, QStringLiteral("Please select a folder:"));
    }

    // Pipe-separated description|pattern pairs become Qt name filters "description (patterns)",
    // with semicolons turned into spaces and blanks trimmed. A description ending in its own
    // pattern is reduced to a single copy, but one showing another pattern is kept whole. "*.*"
    // becomes "*", and empty input gives all files.
    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pairs") << "MP3 Audio|*.mp3|WAVE Files|*.wav"
                               << QStringList{"MP3 Audio (*.mp3)", "WAVE Files (*.wav)"};
        // A description that shows its pattern already shows it once.
        QTest::newRow("pattern in the description")
            << "MP3 Audio(*.mp3)|*.mp3|Lists (*.m3u;*.pls)|*.m3u;*.pls|Other(*.ogg)|*.wav"
            << QStringList{"MP3 Audio (*.mp3)", "Lists (*.m3u *.pls)", "Other(*.ogg) (*.wav)"};
        QTest::newRow("several patterns")
            << "Audio|*.mp3;*.wav; *.ogg" << QStringList{"Audio (*.mp3 *.wav *.ogg)"};
        QTest::newRow("every file") << "*.*|*.*" << QStringList{"*.* (*)"};
        QTest::newRow("empty") << "" << QStringList{"*.* (*)"};
        // A final description with no pattern after it is dropped.
        QTest::newRow("unpaired description dropped") << "All|*|Lonely" << QStringList{"All (*)"};
    }
    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtNameFilters(filter), expected);
    }

    // With no answerer, the real dialog comes up; closing it counts as cancelled.
    void realDialogCancelled() {
        // A zero-delay timer fires once the dialog's modal loop is running and closes whatever
        // modal widget is active.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->close();
            }
        });
        CCommonDialogs dlg;
        dlg.FileName = QStringLiteral("kept");
        // Closing the real dialog gives false and leaves FileName untouched.
        QVERIFY(!dlg.ShowOpen());
        QCOMPARE(dlg.FileName, QStringLiteral("kept"));
    }

    // The message boxes carry the title, icon, text and buttons asked for, and give back
    // the button pressed.
    void messageBoxes() {
        // Sends showMessage to real QMessageBox windows; the handler is reset to empty after the
        // call so it does not carry over.
        useMessageBoxes();
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        // Runs inside the box's modal loop, records what the box shows, then presses No so that
        // showMessage returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttonCount = box->buttons().size();
            box->button(QMessageBox::No)->click();
        });
        // The box title is taken from the product name, not from the message text.
        setProductName(QStringLiteral("Morphix"));
        const MessageAnswer answer = showMessage(
            QStringLiteral("Overwrite?"), MessageIcon::Question, MessageButtons::YesNoCancel);
        setMessageHandler({});
        QCOMPARE(answer, MessageAnswer::No);
        QCOMPARE(title, QStringLiteral("Morphix"));
        QCOMPARE(text, QStringLiteral("Overwrite?"));
        QCOMPARE(icon, QMessageBox::Question);
        // YesNoCancel must give exactly three buttons.
        QCOMPARE(buttonCount, 3);
    }
};

// A full QApplication is needed here because real dialogs and message boxes are opened.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
