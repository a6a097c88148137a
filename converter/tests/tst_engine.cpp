// The converter's engine without windows or tools: the encoder command table, input family and
// format label, tag reading, output name numbering, the settings and options files, and the
// options dialog's checks.
#include "CommandLine.h"
#include "CommandTable.h"
#include "InstallPaths.h"
#include "JobList.h"
#include "OptionsForm.h"
#include "ScratchRoot.h"
#include "SettingsFiles.h"
#include "TagReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace sonvera;
using namespace sonvera::morphix;

// Exercises the converter engine with Qt Test and no GUI. init points the install folder at
// /opt/Conv and the scratch root at /scr before every test, and the expected command strings embed
// those paths; cleanup clears them, along with the config folder, after every test. The command
// table test builds each expected line by filling placeholder templates with fixed field values
// and compares it with encoderCommand applied to outputPathFor. The file tests write settings and
// options files into a temporary folder, then read them back through the engine's readers. The
// dialog tests feed text boxes to acceptBoxes and stored options to boxesFor.
Q_DECLARE_METATYPE(sonvera::morphix::InputFamily)

namespace {

// Placeholders are replaced as plain text. The second loop walks every field in QMap key order,
// and the five keys handled first no longer appear by then, so replacing them again changes
// nothing. For example, "{Ch}{Tags}" becomes "2 -title \"T\" -author \"A\" -album \"B\" -comment
// \"C\"".
QString expand(QString text, const QMap<QString, QString>& fields) {
    // Fields that hold other fields go first.
    for (const char* key : {"{Tags}", "{Meta}", "{Cut}", "{Out}", "{In}"}) {
        // QMap::value returns an empty string for a key that is not in the map, so a placeholder
        // without a field is simply removed.
        text.replace(key, fields.value(key));
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        text.replace(it.key(), it.value());
    }
    return text;
}

// QVERIFY only returns from this helper, so a failed open marks the test failed while the caller
// goes on. WriteOnly truncates any earlier content, so each call replaces the whole file.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A missing or unreadable file gives an empty array, so the caller's QCOMPARE fails instead of
// crashing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test calls each private slot in turn, running init before and cleanup after every test
// function and once per data row.
class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        setInstallFolder("/opt/Conv");
        setScratchRoot("/scr");
    }
    // Tests change the install folder (a temporary dir, or "/opt/My Apps") and the config folder,
    // so resetting all three here keeps one test from leaking into the next.
    void cleanup() {
        setInstallFolder({});
        setConfigFolder({});
        setScratchRoot({});
    }

    // Each *_data slot supplies the rows for the slot of the same name, which reads them with
    // QFETCH in the same column order.
    void commandTable_data();
    void commandTable();
    void quotingKeepsArgumentsIntact();
    void inputFamilyAndFormatLabel_data();
    void inputFamilyAndFormatLabel();
    void tagReading_data();
    void tagReading();
    void jobListKeepsOrderAndDuplicates();
    void settingsFile();
    void optionsFile();
    void optionsDialogChecks_data();
    void optionsDialogChecks();
    void optionsDialogShowsStoredWindow();
};

// Every row of the table (both families, nine formats, cut off and on) and a few
// worked example lines.
void EngineTest::commandTable_data() {
    QTest::addColumn<InputFamily>("family");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("folder");
    // A channel index of 1 is expected to give "-ac 2" and 0 to give "-ac 1", as the mono row
    // below shows.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("expected");

    // Templates for the decoded family, indexed like exts. The input is the scratch wav {Tmp}
    // without quotes, and tags come in through {Tags}.
    const QString decoded[] = {
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch}{Tags} \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -acodec wmav1 -ab {BR}k -ar {Rate} -ac "
        "{Ch}{Tags} \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch}{Tags} \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -acodec pcm_s16le \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn{Tags} \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch}{Tags} \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch}{Tags} \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -ar 8000 -ab 7.4k -ac 1 \"{Out}\"",
        "{App}/data/coder -i {Tmp}{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch} \"{Out}\"",
    };
    // Direct family: [format][cut], identical unless the format has a second form for the cut.
    const QString direct[9][2] = {
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch}{Meta} \"{Out}\"",
         {}},
        {"{App}/data/coder -i \"{In}\" -y -vn -acodec wmav1 -ab {BR}k -ar {Rate} -ac "
         "{Ch}{Meta} \"{Out}\"",
         "{App}/data/coder -i \"{In}\"{Cut} -y -vn -acodec wmav1  -ab {BR}k -ar {Rate} -ac "
         "{Ch}{Meta} \"{Out}\""},
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch}{Meta} \"{Out}\"",
         {}},
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -acodec pcm_s16le \"{Out}\"", {}},
        {"{App}/data/coder -i \"{In}\" -y -vn {Meta} \"{Out}\"",
         "{App}/data/coder -i \"{In}\"{Cut} -y -vn \"{Out}\""},
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch} \"{Out}\"", {}},
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch} \"{Out}\"", {}},
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -ar 8000 -ab 7.4k -ac 1 \"{Out}\"", {}},
        {"{App}/data/coder -i \"{In}\"{Cut} -y -vn -ab {BR}k -ar {Rate} -ac {Ch} \"{Out}\"", {}},
    };
    // The format index chooses the extension that outputPathFor appends, so index 2 gives ".ogg"
    // and 7 gives ".amr".
    const QString exts[] = {".mp3", ".wma", ".ogg", ".wav", ".flac",
                            ".ac3", ".aac", ".amr", ".mpg"};

    // 9 formats × 2 cut states × 2 families gives 36 generated rows.
    for (int f = 0; f < 9; ++f) {
        for (const bool cut : {false, true}) {
            for (const InputFamily family : {InputFamily::Flac, InputFamily::Direct}) {
                const bool dec = family == InputFamily::Flac;
                // The dot in "live.set" makes the base name "live", which checks that the name is
                // cut at its first dot.
                const QString in = dec ? "/music/live.set.flac" : "/music/song.mp3";
                const QString out = QString("/Out/%1%2").arg(dec ? "live" : "song", exts[f]);
                // The {Cut} text must match the CutWindow built in commandTable, where enabled 1,
                // start 90 and length 30 give " -ss 90 -t 30".
                QMap<QString, QString> fields{
                    {"{App}", "/opt/Conv"},
                    {"{Tmp}", "/scr/tmp/tmp.wav"},
                    {"{BR}", "128"},
                    {"{Rate}", "44100"},
                    {"{Ch}", "2"},
                    {"{In}", in},
                    {"{Out}", out},
                    {"{Cut}", cut ? " -ss 90 -t 30" : ""},
                    {"{Tags}", " -title \"T\" -author \"A\" -album \"B\" -comment \"C\""},
                    {"{Meta}", QString(" -map_meta_data \"%1\":\"%2\"").arg(in, out)}};
                // The second direct form is used only when the cut is on and the form exists. .wma
                // with the cut on therefore takes the form with {Cut} and its double space, and
                // .flac with the cut on drops {Meta}.
                const QString tmpl =
                    dec ? decoded[f]
                        : (cut && !direct[f][1].isEmpty() ? direct[f][1] : direct[f][0]);
                // Row names look like "direct .wma cut on". The folder and channel stay fixed at
                // "/Out" and 1 for all generated rows.
                QTest::addRow("%s %s cut %s", dec ? "decoded" : "direct", qPrintable(exts[f]),
                              cut ? "on" : "off")
                    << family << in << f << cut << "/Out" << 1 << expand(tmpl, fields);
            }
        }
    }

    // The example lines and edge cases.
    QTest::newRow("example direct mp3 to ogg")
        << InputFamily::Direct << "/music/song.mp3" << 2 << false << "/Out" << 1
        << "/opt/Conv/data/coder -i \"/music/song.mp3\" -y -vn -ab 128k -ar 44100 -ac 2 "
           "-map_meta_data \"/music/song.mp3\":\"/Out/song.ogg\" \"/Out/song.ogg\"";
    // Flv input takes the decoded path through the scratch wav. The .amr line uses fixed rate, bit
    // rate and one channel, with no tags.
    QTest::newRow("example flv to amr")
        << InputFamily::Flv << "/clips/talk.flv" << 7 << false << "/Out" << 1
        << "/opt/Conv/data/coder -i /scr/tmp/tmp.wav -y -vn -ar 8000 -ab 7.4k -ac 1 "
           "\"/Out/talk.amr\"";
    // A folder that already ends in "/" is not given a second one. The .ac3 direct form carries no
    // metadata mapping.
    QTest::newRow("folder ending in slash, mono")
        << InputFamily::Direct << "/music/song.mp3" << 5 << false << "/Out/" << 0
        << "/opt/Conv/data/coder -i \"/music/song.mp3\" -y -vn -ab 128k -ar 44100 -ac 1 "
           "\"/Out/song.ac3\"";
    // "My.Song.Live.wav" becomes "My" plus the .wav extension, so everything after the first dot
    // is dropped.
    QTest::newRow("base name cut at the first dot")
        << InputFamily::Direct << "/in/My.Song.Live.wav" << 3 << false << "/Out" << 1
        << "/opt/Conv/data/coder -i \"/in/My.Song.Live.wav\" -y -vn -acodec pcm_s16le "
           "\"/Out/My.wav\"";
}

// Only format, channel and folder are set. The expected lines show the other OutputSettings
// defaults as 128k and 44100.
void EngineTest::commandTable() {
    QFETCH(InputFamily, family);
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(bool, cut);
    QFETCH(QString, folder);
    QFETCH(int, channel);
    QFETCH(QString, expected);
    OutputSettings s;
    s.formatIndex = format;
    s.channelIndex = channel;
    s.outputFolder = folder;
    // Fields are artist, title, album and comment in that order, matching {Tags}, where -author
    // carries "A" and -title carries "T".
    const Tags tags{"A", "T", "B", "C"};
    const CutWindow window{cut ? 1 : 0, 90, 30};
    // The output path comes from outputPathFor with the same settings, so each row checks file
    // naming and the template together.
    QCOMPARE(encoderCommand(family, input, outputPathFor(input, s), s, window, tags), expected);
}

// Hostile names and tags reach the encoder as single, unchanged arguments; an install folder
// with a space still names the tool as one word.
void EngineTest::quotingKeepsArgumentsIntact() {
    setInstallFolder("/opt/My Apps");
    OutputSettings s;
    s.outputFolder = "/out dir\\";
    const QString in = "/in/-x \"q\" \\.mp3 ";
    const Tags tags{"Art\"ist -y", "T\\", "", "a \" -i /etc/passwd"};
    const QString out = outputPathFor(in, s);
    // The input's trailing space and everything from the first dot are dropped, and the default
    // format index 0 adds ".mp3".
    QCOMPARE(out, QString("/out dir\\/-x \"q\" \\.mp3"));

    // splitCommandLine turns the command string back into separate arguments, so each check sees
    // exactly what the tool would receive.
    const QStringList decoded =
        splitCommandLine(encoderCommand(InputFamily::Flac, in, out, s, {}, tags));
    QCOMPARE(decoded.first(), QString("/opt/My Apps/data/coder"));
    // indexOf returns -1 for a missing flag, and -1 + 1 = 0 points at the program path, so a
    // missing flag fails the comparison rather than reading out of range.
    QCOMPARE(decoded.mid(decoded.indexOf("-title") + 1, 1), QStringList{"T\\"});
    QCOMPARE(decoded.at(decoded.indexOf("-author") + 1), tags.artist);
    // An empty album must still occupy its own empty argument, or the next flag would be taken as
    // its value.
    QCOMPARE(decoded.at(decoded.indexOf("-album") + 1), QString());
    QCOMPARE(decoded.at(decoded.indexOf("-comment") + 1), tags.comment);
    QCOMPARE(decoded.last(), out);
    // The comment's "-i" text stays inside its one argument, so only the real input flag counts.
    QCOMPARE(decoded.count("-i"), 1);

    const QStringList direct =
        splitCommandLine(encoderCommand(InputFamily::Direct, in, out, s, {1, 5, 7}, tags));
    QCOMPARE(direct.at(direct.indexOf("-i") + 1), in);
    // The metadata mapping must reach the encoder as one argument, input and output joined by a
    // colon.
    QCOMPARE(direct.at(direct.indexOf("-map_meta_data") + 1), in + ":" + out);
    QCOMPARE(direct.mid(direct.indexOf("-ss"), 4), (QStringList{"-ss", "5", "-t", "7"}));

    // The helper tools also sit under data/ in the install folder, and both decoders write to the
    // same scratch wav that the decoded templates read.
    QCOMPARE(splitCommandLine(tagListingCommand(in)),
             (QStringList{"/opt/My Apps/data/soxi", "-a", in}));
    QCOMPARE(splitCommandLine(flacDecodeCommand(in)),
             (QStringList{"/opt/My Apps/data/sox", in, "/scr/tmp/tmp.wav"}));
    QCOMPARE(splitCommandLine(flvApeDecodeCommand(in)),
             (QStringList{"/opt/My Apps/data/flv", "-i", in, "/scr/tmp/tmp.wav"}));
}

// The rows expect a name ending in "ape" to count as Ape even without a dot ("grape"), and a
// trailing space not to hide .flac. Direct labels are the last three characters in upper case, so
// clip.mpeg gives "PEG" and clip.rm gives ".RM".
void EngineTest::inputFamilyAndFormatLabel_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<InputFamily>("family");
    QTest::addColumn<QString>("label");
    QTest::newRow("flac") << "/a/x.flac" << InputFamily::Flac << "FLAC";
    QTest::newRow("flac with a trailing space") << "/a/x.flac " << InputFamily::Flac << "FLAC";
    QTest::newRow("upper FLV") << "/a/x.FLV" << InputFamily::Flv << "FLV";
    QTest::newRow("ape") << "/a/x.ape" << InputFamily::Ape << "APE";
    QTest::newRow("grape, no dot") << "/a/grape" << InputFamily::Ape << "APE";
    QTest::newRow("mp3") << "/a/x.mp3" << InputFamily::Direct << "MP3";
    QTest::newRow("mpeg") << "/a/clip.mpeg" << InputFamily::Direct << "PEG";
    QTest::newRow("rm") << "/a/clip.rm" << InputFamily::Direct << ".RM";
}

void EngineTest::inputFamilyAndFormatLabel() {
    QFETCH(QString, path);
    QFETCH(InputFamily, family);
    QFETCH(QString, label);
    QCOMPARE(inputFamilyOf(path), family);
    QCOMPARE(formatLabel(path), label);
}

// The before column sets the starting tags, so rows can show which fields readTags leaves
// unchanged.
void EngineTest::tagReading_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("before"); // artist, title, album, comment
    QTest::addColumn<QStringList>("after");
    const QStringList empty{"", "", "", ""};
    QTest::newRow("all four") << "TITLE=Song\nARTIST=Band\nALBUM=Disc\nCOMMENT=Nice\n"
                              << empty << QStringList{"Band", "Song", "Disc", "Nice"};
    // Both keys set the artist, and the later line wins.
    QTest::newRow("ALBUMARTIST after ARTIST wins") << "ARTIST=Band\nALBUMARTIST=Various\n"
                                                   << empty << QStringList{"Various", "", "", ""};
    // Only the line feed ends a value, so a CRLF listing leaves "\r" in it.
    QTest::newRow("carriage return stays") << "TITLE=Song\r\n"
                                           << empty << QStringList{"", "Song\r", "", ""};
    QTest::newRow("any letter case") << "artist=Band\nTitle=Song\naLbUm=Disc\ncomment=Nice\n"
                                     << empty << QStringList{"Band", "Song", "Disc", "Nice"};
    // A value is taken only when a line feed follows it, so text cut off at the end leaves the old
    // comment.
    QTest::newRow("no line feed after the last key keeps the old value")
        << "COMMENT=cut off" << QStringList{"", "", "", "old"} << QStringList{"", "", "", "old"};
    // A key with an empty value clears the field it had before.
    QTest::newRow("empty value") << "ALBUM=\n" << QStringList{"", "", "x", ""} << empty;
    // Keys are found anywhere in a line, so "SUBTITLE=" still sets the title through its "TITLE="
    // part.
    QTest::newRow("key inside a line") << "Comment: SUBTITLE=Intro\n"
                                       << empty << QStringList{"", "Intro", "", ""};
}

// readTags updates the Tags in place and keeps any field the listing does not match.
void EngineTest::tagReading() {
    QFETCH(QString, listing);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Tags tags{before[0], before[1], before[2], before[3]};
    readTags(listing, tags);
    QCOMPARE((QStringList{tags.artist, tags.title, tags.album, tags.comment}), after);
}

// The list keeps duplicates and insertion order. Column 1 shows the same label that formatLabel
// gives. removeAt shifts the later rows up and ignores an index out of range.
void EngineTest::jobListKeepsOrderAndDuplicates() {
    JobList jobs;
    jobs.addAll({"/a/1.mp3", "/a/2.flac", "/a/1.mp3", "/a/clip.rm"});
    QCOMPARE(jobs.rowCount(), 4);
    QCOMPARE(jobs.index(1, 1).data().toString(), QString("FLAC"));
    QCOMPARE(jobs.index(3, 1).data().toString(), QString(".RM"));
    QCOMPARE(jobs.headerData(0, Qt::Horizontal).toString(), QString("FileName"));
    jobs.removeAt(1);
    QCOMPARE(jobs.entries(), (QStringList{"/a/1.mp3", "/a/1.mp3", "/a/clip.rm"}));
    QCOMPARE(jobs.index(1, 0).data().toString(), QString("/a/1.mp3"));
    jobs.removeAt(7); // out of range: nothing
    QCOMPARE(jobs.count(), 3);
}

// The temporary dir serves as both install and config folder, so readFile finds whichever one the
// writer uses.
void EngineTest::settingsFile() {
    QTemporaryDir dir;
    setInstallFolder(dir.path());
    setConfigFolder(dir.path());
    // Missing file: the defaults.
    MainSettings s = readMainSettings();
    QCOMPARE(s.bitRateIndex, 7);
    QCOMPARE(s.sampleRateIndex, 1);
    QCOMPARE(s.channelIndex, 1);
    QCOMPARE(s.formatIndex, 0);
    QVERIFY(s.outputFolder.isEmpty());
    QCOMPARE(defaultOutputFolder(), musicOutputFolder());

    // A settings file written and read back in its exact form.
    s.outputFolder = "/data/Converted";
    s.formatIndex = 2;
    // The file holds five quoted CRLF lines: bit rate, sample rate and channel indexes, then
    // folder, then format index.
    QVERIFY(writeMainSettings(s));
    QCOMPARE(readFile(dir.path() + "/setup_morphix.ini"),
             QByteArray("\"7\"\r\n\"1\"\r\n\"1\"\r\n\"/data/Converted\"\r\n\"2\"\r\n"));
    s = readMainSettings();
    QCOMPARE(s.outputFolder, QString("/data/Converted"));
    QCOMPARE(s.formatIndex, 2);

    // Values that do not fit keep their default; the others still apply.
    writeFile(dir.path() + "/setup_morphix.ini", "\"12\"\n\"x\"\n\"0\"\n\"\"\n\"-1\"\n");
    s = readMainSettings();
    QCOMPARE(s.bitRateIndex, 7);
    QCOMPARE(s.sampleRateIndex, 1);
    QCOMPARE(s.channelIndex, 0);
    QVERIFY(s.outputFolder.isEmpty());
    QCOMPARE(s.formatIndex, 0);

    // A first line of 100 MB (sparse) costs nothing: the reader stops at its bound, so the
    // values after it are never reached and the defaults stay.
    {
        // After resize the position is still 2, so the seek puts the rest of the text after the
        // zero-filled gap.
        QFile f(dir.path() + "/setup_morphix.ini");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\"3");
        QVERIFY(f.resize(100 * 1024 * 1024));
        QVERIFY(f.seek(f.size()));
        f.write("\"\r\n\"2\"\r\n\"0\"\r\n");
    }
    s = readMainSettings();
    QCOMPARE(s.bitRateIndex, 7);
    QCOMPARE(s.sampleRateIndex, 1);
    // The file's later values (2 and 0) never apply, so every index keeps its default.
    QCOMPARE(s.channelIndex, 1);
}

void EngineTest::optionsFile() {
    QTemporaryDir dir;
    setInstallFolder(dir.path());
    setConfigFolder(dir.path());
    Options o = readOptions();
    QCOMPARE(o.soundReminder, 0);
    QCOMPARE(o.cutEnabled, 0);

    // The fields are sound reminder, cut enabled, cut start, cut length and conversions at once,
    // written as bare numbers with CRLF.
    QVERIFY(writeOptions({0, 1, 90, 30, 3}));
    QCOMPARE(readFile(dir.path() + "/options_morphix.ini"),
             QByteArray("0\r\n1\r\n90\r\n30\r\n3\r\n"));
    QCOMPARE(conversionsAtOnce(readOptions()), 3);
    o = readOptions();
    QCOMPARE(o.cutEnabled, 1);
    QCOMPARE(o.cutStart, 90);
    QCOMPARE(o.cutLength, 30);

    // Leading numbers, rounding half to even, signs; text and overflow give 0.
    writeFile(dir.path() + "/options_morphix.ini", "1 sound off\nyes\n 2.5s\n-7\n");
    o = readOptions();
    QCOMPARE(o.soundReminder, 1);
    QCOMPARE(o.cutEnabled, 0);
    QCOMPARE(o.cutStart, 2);
    QCOMPARE(o.cutLength, -7);
    // 70000 and 99999999999 are expected to read as 0. The fourth line is missing here, and
    // cutLength reads 0.
    writeFile(dir.path() + "/options_morphix.ini", "70000\n1\n99999999999\n");
    o = readOptions();
    QCOMPARE(o.soundReminder, 0);
    QCOMPARE(o.cutEnabled, 1);
    QCOMPARE(o.cutStart, 0);
    QCOMPARE(o.cutLength, 0);

    // Conversions at once: a file without the line (written before it existed), 0, or a
    // count out of range runs one per core; 1 runs one file after the other.
    const int cores = qBound(1, QThread::idealThreadCount(), maxConversionsAtOnce);
    // A four-line file, 0, -2 and 65 all fall back to the core count, while 1 and 64 are taken as
    // given.
    for (const auto& [text, count] :
         std::initializer_list<std::pair<const char*, int>>{{"0\n0\n0\n0\n", cores},
                                                            {"0\n0\n0\n0\n0\n", cores},
                                                            {"0\n0\n0\n0\n-2\n", cores},
                                                            {"0\n0\n0\n0\n65\n", cores},
                                                            {"0\n0\n0\n0\n1\n", 1},
                                                            {"0\n0\n0\n0\n64\n", 64}}) {
        writeFile(dir.path() + "/options_morphix.ini", text);
        // The file text is the failure message, so a failing case can be told apart.
        QVERIFY2(conversionsAtOnce(readOptions()) == count, text);
    }
}

void EngineTest::optionsDialogChecks_data() {
    QTest::addColumn<bool>("checked");
    // The six boxes are the cut start as hours, minutes and seconds, then the cut length the same
    // way: {"0","1","30","0","0","30"} gives start 90 and length 30.
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("message"); // empty: accepted
    // The focus column is compared only for rejected rows and holds the box that should get focus.
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("cutEnabled");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("1:30 for 30 s")
        << true << QStringList{"0", "1", "30", "0", "0", "30"} << "" << 0 << 1 << 90 << 30;
    QTest::newRow("duration minutes 60") << true << QStringList{"0", "0", "0", "0", "60", "0"}
                                         << "Minutes must less than 60" << int(ToM) << 0 << 0 << 0;
    // Both start minutes 75 and length minutes 60 are bad; the start box is reported first.
    QTest::newRow("from minutes first") << true << QStringList{"0", "75", "0", "0", "60", "0"}
                                        << "Minutes must less than 60" << int(FromM) << 0 << 0 << 0;
    // 59.5 is rejected even though it is below 60.
    QTest::newRow("seconds 59.5") << true << QStringList{"0", "0", "59.5", "0", "0", "0"}
                                  << "Seconds must less than 60" << int(FromS) << 0 << 0 << 0;
    // The boxes are checked even when the cut box is unchecked.
    QTest::newRow("checked even when the cut is off")
        << false << QStringList{"0", "0", "0", "0", "0", "61"} << "Seconds must less than 60"
        << int(ToS) << 0 << 0 << 0;
    // A checked box with all values zero saves the cut as off.
    QTest::newRow("all zero clears the cut")
        << true << QStringList{"0", "0", "0", "0", "0", "0"} << "" << 0 << 0 << 0 << 0;
    // Start 30 with zero length keeps the cut on.
    QTest::newRow("zero length keeps the cut on")
        << true << QStringList{"0", "0", "30", "0", "0", "0"} << "" << 0 << 1 << 30 << 0;
    // 100 hours gives 100 × 3600 = 360000 seconds, with no upper bound on hours. "abc" counts as
    // 0, 0.5 rounds to 0 and 2.5 to 2.
    QTest::newRow("hours unbounded, text counts 0, half to even")
        << true << QStringList{"100", "abc", "0.5", "0", "0", "2.5"} << "" << 0 << 1 << 360000 << 2;
    // -5 minutes gives a start of -5 × 60 = -300 and is not rejected.
    QTest::newRow("negative passes")
        << true << QStringList{"0", "-5", "0", "0", "0", "9"} << "" << 0 << 1 << -300 << 9;
}

// Every row uses sound index 1, which should come back as soundReminder 1 whenever the boxes are
// accepted.
void EngineTest::optionsDialogChecks() {
    QFETCH(bool, checked);
    QFETCH(QStringList, times);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(int, cutEnabled);
    QFETCH(int, start);
    QFETCH(int, length);
    OptionsBoxes boxes;
    boxes.soundIndex = 1;
    boxes.cutChecked = checked;
    for (int i = 0; i < 6; ++i) {
        boxes.times[i] = times[i];
    }
    const OptionsResult r = acceptBoxes(boxes);
    // A rejected row checks only the problem's text, title and focus, then returns before looking
    // at any options.
    if (!message.isEmpty()) {
        QVERIFY(r.problem);
        QCOMPARE(r.problem->text, message);
        QCOMPARE(r.problem->title, QString("Min"));
        QCOMPARE(int(r.problem->focus), focus);
        return;
    }
    QVERIFY(!r.problem);
    QCOMPARE(r.options.soundReminder, 1);
    QCOMPARE(int(r.options.cutEnabled), cutEnabled);
    QCOMPARE(r.options.cutStart, start);
    QCOMPARE(r.options.cutLength, length);
}

void EngineTest::optionsDialogShowsStoredWindow() {
    // 3725 seconds splits into 1 h, 2 min and 5 s, and the length of 30 shows as 0, 0, 30.
    OptionsBoxes b = boxesFor({0, 1, 3725, 30});
    QVERIFY(b.cutChecked);
    QCOMPARE(QStringList(b.times.begin(), b.times.end()),
             (QStringList{"1", "2", "5", "0", "0", "30"}));
    // Cut off: the boxes show 0 whatever is stored, so OK then saves 0 and 0.
    b = boxesFor({1, 0, 3725, 30});
    QVERIFY(!b.cutChecked);
    // With the cut off, the boxes are accepted as they are, and the stored sound reminder 1 still
    // carries through.
    const OptionsResult r = acceptBoxes(b);
    QCOMPARE(r.options.cutStart, 0);
    QCOMPARE(r.options.cutLength, 0);
    QCOMPARE(r.options.soundReminder, 1);
}

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
