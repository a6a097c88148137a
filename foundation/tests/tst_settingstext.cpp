// The one settings-text reader and writer of the suite: values, lines, numbers and rounding,
// the bound on what is read, and the written form.
#include "SettingsText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace sonvera;

class TestSettingsText : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs raw settings text with the values settingsValues must return, covering CRLF
    // and bare LF lines, commas as separators and the edge cases of quoting.
    void values_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("quoted lines") << "\"7\"\r\n\"1\"\r\n\"/a b\"\r\n"
                                      << QStringList{"7", "1", "/a b"};
        QTest::newRow("commas split, not inside quotes") << "\"9\",\"2\"\r\n\"/a, b\"\r\n"
                                                         << QStringList{"9", "2", "/a, b"};
        QTest::newRow("plain fields") << " 0 ,1\n2" << QStringList{"0", "1", "2"};
        // The quoted empty string is a value of its own, while the blank line between the two CRLF
        // pairs yields nothing, so three lines give two values.
        QTest::newRow("empty quoted value kept, blank line passed over")
            << "\"\"\r\n\r\n\"x\"" << QStringList{"", "x"};
        QTest::newRow("text after the closing quote dropped")
            << "\"a\"junk,\"b\"" << QStringList{"a", "b"};
        QTest::newRow("unclosed quote runs to the end") << "\"open" << QStringList{"open"};
    }
    void values() {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QCOMPARE(settingsValues(text), values);
    }

    void numbers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("leading16"); // leading number as a 16-bit integer
        QTest::addColumn<int>("index");        // as an index of 10 items, -1: none
        QTest::newRow("plain") << "3" << qint64(3) << 3;
        QTest::newRow("half to even, down") << "2.5" << qint64(2) << 2;
        QTest::newRow("half to even, up") << "3.5" << qint64(4) << 4;
        // The leading integer rounds -2.5 half to even, giving -2, but -2 lies outside 0 to 9, so
        // there is no index.
        QTest::newRow("negative half") << "-2.5" << qint64(-2) << -1;
        // The leading reader skips the blanks, takes the sign and stops at the x, giving 7, while
        // the trailing x makes the whole value fail as an index.
        QTest::newRow("blanks and sign") << "  +7x" << qint64(7) << -1;
        QTest::newRow("no number") << "yes" << qint64(0) << -1;
        // 40000 lies above INT16_MAX and gives 0, not a value clamped to 32767.
        QTest::newRow("beyond 16 bits") << "40000" << qint64(0) << -1;
        QTest::newRow("beyond the list") << "10" << qint64(10) << -1;
        // Only the digits before the exponent are taken as the leading integer, so 1e300 gives 1.
        QTest::newRow("huge") << "1e300" << qint64(1) << -1;
    }
    void numbers() {
        QFETCH(QString, value);
        QFETCH(qint64, leading16);
        QFETCH(int, index);
        QCOMPARE(leadingSettingsInteger(value, INT16_MIN, INT16_MAX), leading16);
        QCOMPARE(settingsIndex(value, 10).value_or(-1), index);
    }

    // A settings file of one 100 MB line (sparse: it costs no disk) is read no further than
    // the bound: what lies beyond it is never seen.
    void hugeFileIsReadOnlyToTheBound() {
        QTemporaryDir dir;
        const QString path = dir.filePath("setup.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file opens with a quote and one digit; resize pads it with zero bytes up to 100 MB,
        // and the seek puts the closing quote and a second value after the padding.
        f.write("\"1");
        QVERIFY(f.resize(100 * 1024 * 1024));
        QVERIFY(f.seek(f.size()));
        f.write("\"\r\n\"5\"\r\n");
        f.close();
        const auto text = readSettingsText(path);
        QVERIFY(text.has_value());
        QVERIFY(text->size() <= settingsReadLimit);
        // Reading stops at settingsReadLimit inside the padding, so the open quote runs to the end
        // of the text and the 5 beyond the bound never appears as a second value.
        QCOMPARE(settingsValues(*text).size(), 1);
        QVERIFY(!readSettingsText(dir.filePath("missing.ini")).has_value());
    }

    void writtenAsCrLfLines() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.ini");
        QVERIFY(writeSettingsLines(path, {"7", "/a b"}, SettingsQuoting::Quoted));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\"7\"\r\n\"/a b\"\r\n"));
        f.close();
        QVERIFY(writeSettingsLines(path, {"0", "-1"}, SettingsQuoting::Plain));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("0\r\n-1\r\n"));
        // Unlike settingsValues, settingsLines keeps the empty piece after the final CRLF, so two
        // written lines read back as three entries.
        QCOMPARE(settingsLines(QString::fromUtf8("0\r\n-1\r\n")), (QStringList{"0", "-1", ""}));
        QVERIFY(
            !writeSettingsLines(dir.filePath("no/such/folder.ini"), {"1"}, SettingsQuoting::Plain));
    }
};

QTEST_GUILESS_MAIN(TestSettingsText)
#include "tst_settingstext.moc"
