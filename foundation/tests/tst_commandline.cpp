// Splitting command texts and quoting arguments: the splitting rules by table, and every
// awkward file name or tag value reaching a real child process byte for byte through
// quoteArgument, the runner's split and the process start.
#include "CommandLine.h"
#include "DOSOutputs.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace sonvera;

namespace {

// Values chosen to hit each quoting edge: spaces, embedded quotes, trailing backslashes, backslash
// runs before a quote, leading dashes, shell substitutions and metacharacters, an empty QString,
// surrounding blanks, a tab, a newline, and non-ASCII text including a character outside the Basic
// Multilingual Plane.
QStringList awkwardValues() {
    return {
        QStringLiteral("plain"),
        QStringLiteral("/music/with space/a b.mp3"),
        QStringLiteral("say \"hi\" now"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("trailing\\"),
        QStringLiteral("C:\\dir\\\\"),
        QStringLiteral("back\\\"mix\\\\\"end"),
        QStringLiteral("-leading-dash"),
        QStringLiteral("--"),
        QStringLiteral("$(touch pwned) `touch pwned2` ${HOME}"),
        QStringLiteral("semi;colon & pipe | lt<gt> *.mp3 ? 'single'"),
        QStringLiteral("%PATH% ^caret"),
        QString(),
        QStringLiteral("  spaces around  "),
        QStringLiteral("tab\there"),
        QStringLiteral("two\nlines"),
        QStringLiteral("\u00dcber \u00e9t\u00e9 \u03a9\u03bc\u03ad\u03b3\u03b1 \u65e5\u672c\u8a9e "
                       "\u0645\u0631\u062d\u0628\u0627 \U0001F3B5"),
    };
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Rules in the table: blanks separate words, quotes group and are dropped even mid-word, and
    // backslashes stay literal unless a quote follows them.
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("spaces and tabs")
            << QStringLiteral("  a\t b  c ") << QStringList{"a", "b", "c"};
        QTest::newRow("quotes group") << QStringLiteral("coder -i \"a b.wav\" out")
                                      << QStringList{"coder", "-i", "a b.wav", "out"};
        QTest::newRow("quote inside a word")
            << QStringLiteral("ab\"c d\"e") << QStringList{"abc de"};
        QTest::newRow("empty quotes") << QStringLiteral("x \"\" y") << QStringList{"x", "", "y"};
        QTest::newRow("backslashes literal")
            << QStringLiteral("a\\b\\\\c") << QStringList{"a\\b\\\\c"};
        // Two backslashes before a quote give one backslash, and the quote still closes the group:
        // `"a\\" b` splits into `a\` and `b`.
        QTest::newRow("2n backslashes + quote")
            << QStringLiteral("\"a\\\\\" b") << QStringList{"a\\", "b"};
        // An odd count halves down and the last backslash makes the quote literal, so `a\"b` stays
        // one word, `a"b`.
        QTest::newRow("2n+1 backslashes + quote")
            << QStringLiteral("a\\\"b") << QStringList{"a\"b"};
        QTest::newRow("3 backslashes + quote")
            << QStringLiteral("a\\\\\\\"b") << QStringList{"a\\\"b"};
        // `"in.flac":"out.mp3"` is a single word because quotes only group and never separate.
        QTest::newRow("legacy tag line")
            << QStringLiteral("coder -title \"x\" -map_meta_data \"in.flac\":\"out.mp3\" -y")
            << QStringList{"coder", "-title", "x", "-map_meta_data", "in.flac:out.mp3", "-y"};
        // A quote left open runs to the end of the text instead of failing.
        QTest::newRow("unclosed quote") << QStringLiteral("a \"b c") << QStringList{"a", "b c"};
        // Blanks alone give no words at all, not one empty word.
        QTest::newRow("nothing") << QStringLiteral("   ") << QStringList{};
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(splitCommandLine(text), words);
    }

    // Each value is checked alone and then all in one line, so quoting that works only when the
    // value ends the text still fails. A trailing backslash must not swallow the closing quote and
    // run into the next word.
    void quoteSurvivesTheSplit() {
        const QStringList values = awkwardValues();
        QString line = QStringLiteral("prog");
        for (const QString& v : values) {
            // The empty value must come back as exactly one empty word, not vanish.
            QCOMPARE(splitCommandLine(quoteArgument(v)), QStringList{v});
            line += u' ' + quoteArgument(v);
        }
        // Several quoted values in one line, as the command builders put them.
        QCOMPARE(splitCommandLine(line), QStringList{QStringLiteral("prog")} + values);
    }

    // The whole road: quoted into one command text, split by the runner, started without a
    // shell from a program path that itself holds a space; the child prints what it got.
    void awkwardNamesReachTheChildByteForByte() {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/dir with space");
        QVERIFY(QDir().mkpath(dir));
        // The folder and the file name both hold a space, so the runner must take the whole first
        // quoted word as the program path.
        const QString program = dir + QStringLiteral("/echo args");
        QVERIFY(QFile::copy(QStringLiteral(SONVERA_ECHOARGS), program));
        // Owner read and execute only, enough for the child to start.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

        const QStringList values = awkwardValues();
        QString command = quoteArgument(program);
        QString expected;
        for (const QString& v : values) {
            command += u' ' + quoteArgument(v);
            // The child prints each argument as "arg:" plus the hex of its UTF-8 bytes, one per
            // line, so blanks, newlines and non-ASCII compare exactly; "--" becomes "arg:2d2d".
            expected += QStringLiteral("arg:") + QString::fromLatin1(v.toUtf8().toHex()) + u'\n';
        }
        CurrentTool() = QStringLiteral("echo args");
        DOSOutputs runner(RunnerVariant::Converter);
        test::MessageRecorder messages;
        const QString cwd = QDir::currentPath();
        // Runs in the temporary folder so that any shell expansion of the `touch` values would
        // create its files where the final checks look. The old folder is restored right after,
        // before any check can end the test.
        QDir::setCurrent(tmp.path());
        const QString output = runner.ExecuteCommand(command);
        QDir::setCurrent(cwd);
        // A clean run reports no messages through the runner.
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(output, expected);
        QVERIFY(!QFile::exists(tmp.path() + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(tmp.path() + QStringLiteral("/pwned2")));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
