// The progress readers: one table per reader holding the announcements the tools print and
// the edge cases around them, and the number helpers they share.
#include "ProgressReaders.h"

#include <QtTest>

using namespace sonvera;

namespace {

// Which of the encoder readers a row uses.
EncoderProgressReader readerFor(const QString& kind) {
    if (kind == QStringLiteral("save")) {
        // Save rows use 4215 as the full bar width and measure progress against the section
        // length, as the save rows below show.
        return EncoderProgressReader({4215, true});
    }
    // Open and converter rows share a reader whose full bar is 5415 wide.
    return EncoderProgressReader({5415, false}); // cutter open and converter
}

} // namespace

class TestProgressReaders : public QObject {
    Q_OBJECT
private slots:
    void encoder_data() {
        QTest::addColumn<QString>("kind"); // "open", "save" or "converter"
        QTest::addColumn<int>("totalBefore");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("cutLength"); // -1: the cut window is off
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<int>("totalAfter");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("label");

        // time=12.34 on this line rounds to 12 seconds, the position the progress rows below
        // expect.
        const QString line = QStringLiteral("size=     512kB time=12.34 bitrate= 340.0kbits/s");
        // 00:03:25.47 is 205.47 seconds, rounded to 205 as the total; a duration line alone
        // changes the total but gives no update.
        QTest::newRow("duration line alone")
            << "open" << 0 << 0 << -1
            << "  Duration: 00:03:25.47, start: 0.000000, bitrate: 1411 kb/s" << 205 << false << 0.0
            << "";
        // 3599.5 seconds lies halfway, so rounding to even gives 3600.
        QTest::newRow("3599.5 rounds to even")
            << "open" << 0 << 0 << -1 << "Duration: 00:59:59.50, start: 0.0" << 3600 << false << 0.0
            << "";
        // 3600.5 also lies halfway, and rounding to even gives 3600 rather than 3601.
        QTest::newRow("3600.5 rounds to even")
            << "converter" << 0 << 0 << -1 << "Duration: 01:00:00.50, start: 0.0" << 3600 << false
            << 0.0 << "";
        QTest::newRow("hours count")
            << "open" << 0 << 0 << -1 << "Duration: 01:02:03.00," << 3723 << false << 0.0 << "";
        // A total already set is left as it is; a later Duration line does not overwrite it.
        QTest::newRow("total is not read again")
            << "open" << 100 << 0 << -1 << "Duration: 00:03:25.47, start" << 100 << false << 0.0
            << "";
        QTest::newRow("duration N/A stays 0")
            << "open" << 0 << 0 << -1 << "Duration: N/A, bitrate: N/A" << 0 << false << 0.0 << "";
        // With a total of 0 any progress line shows a full bar at 100%.
        QTest::newRow("no total: full bar")
            << "open" << 0 << 0 << -1 << line << 0 << true << 5415.0 << "100%";
        QTest::newRow("N/A then progress in one chunk")
            << "converter" << 0 << 0 << -1 << "Duration: N/A, start\r\n" + line << 0 << true
            << 5415.0 << "100%";
        // 12 of 205 seconds gives 5415 * 12 / 205; the label 5.85365... is cut to four characters,
        // "5.85", and a percent sign is added.
        QTest::newRow("progress line")
            << "open" << 205 << 0 << -1 << line << 205 << true << 5415.0 * 12 / 205 << "5.85%";
        QTest::newRow("time=12.50 gives 12")
            << "converter" << 205 << 0 << -1 << "time=12.50 bitrate=1" << 205 << true
            << 5415.0 * 12 / 205 << "5.85%";
        QTest::newRow("time=13.50 gives 14")
            << "converter" << 205 << 0 << -1 << "time=13.50 bitrate=1" << 205 << true
            << 5415.0 * 14 / 205 << "6.82%";
        // An empty value after time= reads as 0 seconds, giving an update with an empty bar and
        // "0%".
        QTest::newRow("time= then a space")
            << "open" << 205 << 0 << -1 << "size= 1kB time= bitrate=1" << 205 << true << 0.0
            << "0%";
        // time= with nothing after it at the chunk's end gives no update at all.
        QTest::newRow("time= at the very end")
            << "open" << 205 << 0 << -1 << "size= 1kB time=" << 205 << false << 0.0 << "";
        // A position past the total is held to a full bar at 100%.
        QTest::newRow("position beyond the total")
            << "open" << 205 << 0 << -1 << "time=206.10 bitrate=1" << 205 << true << 5415.0
            << "100%";
        QTest::newRow("position equal to the total")
            << "open" << 205 << 0 << -1 << "time=205.00" << 205 << true << 5415.0 << "100%";
        // When a chunk holds two progress lines, the first one counts: 12.34 is used, not 12.84.
        QTest::newRow("first of two progress lines")
            << "open" << 205 << 0 << -1 << "time=12.34 bitrate=1\rsize= 2kB time=12.84 b" << 205
            << true << 5415.0 * 12 / 205 << "5.85%";
        // A total read in a chunk is used for the progress later in that same chunk: 5 of 10
        // seconds is half of 5415, 2707.5, "50%".
        QTest::newRow("duration and progress in one chunk")
            << "open" << 0 << 0 << -1
            << "Duration: 00:00:10.00, start: 0.0\nsize= 1kB time=5.00 bitrate=1" << 10 << true
            << 2707.5 << "50%";
        QTest::newRow("label below one percent")
            << "open" << 205 << 0 << -1 << "time=1.00" << 205 << true << 5415.0 / 205 << "0.48%";
        // 19 of 42 is 45.238...%, cut to four characters as "45.2".
        QTest::newRow("label cut to four characters")
            << "open" << 42 << 0 << -1 << "time=19.00" << 42 << true << 5415.0 * 19 / 42 << "45.2%";
        QTest::newRow("no announcement")
            << "open" << 205 << 0 << -1 << "Stream #0:0: Audio" << 205 << false << 0.0 << "";
        QTest::newRow("marker torn at the chunk's end")
            << "open" << 205 << 0 << -1 << "size= 1kB ti" << 205 << false << 0.0 << "";
        // Save rows measure against the section: 15 of 30 seconds is half of 4215, 2107.5.
        QTest::newRow("save: half the section")
            << "save" << 0 << 30 << -1 << "time=15.00 bitrate=1" << 0 << true << 2107.5 << "50%";
        QTest::newRow("save: beyond the section")
            << "save" << 0 << 30 << -1 << "time=31.00 bitrate=1" << 0 << true << 4215.0 << "100%";
        // A save reader ignores the Duration line and leaves the total at 0; 3 of 30 seconds gives
        // 421.5, "10%".
        QTest::newRow("save: total untouched")
            << "save" << 0 << 30 << -1 << "Duration: 00:03:25.47, x\ntime=3.00" << 0 << true
            << 421.5 << "10%";
        // With the cut window on and no total yet, the cut length 20 becomes the total: 5 of 20
        // seconds is a quarter of 5415, 1353.75.
        QTest::newRow("converter cut: length is the total")
            << "converter" << 0 << 0 << 20 << "Duration: 00:03:25.47, x\ntime=5.00 b" << 20 << true
            << 1353.75 << "25%";
        // A total already set wins over the cut length, so 5 is measured against 205.
        QTest::newRow("converter cut: total already set")
            << "converter" << 205 << 0 << 20 << "time=5.00 b" << 205 << true << 5415.0 * 5 / 205
            << "2.43%";
    }
    void encoder() {
        QFETCH(QString, kind);
        QFETCH(int, totalBefore);
        QFETCH(int, section);
        QFETCH(int, cutLength);
        QFETCH(QString, chunk);
        QFETCH(int, totalAfter);
        QFETCH(bool, changes);
        QFETCH(double, width);
        QFETCH(QString, label);

        int total = totalBefore;
        // The total is passed in and may be written back; an absent cut length is passed as
        // nullopt.
        const auto update = readerFor(kind).read(
            chunk, total, section, cutLength < 0 ? std::nullopt : std::optional<int>(cutLength));
        QCOMPARE(total, totalAfter);
        QCOMPARE(update.has_value(), changes);
        if (update) {
            // Widths are compared within 1e-9 because computed quotients such as 5415 * 12 / 205
            // need not match bit for bit.
            QVERIFY2(qAbs(update->widthTwips - width) < 1e-9,
                     qPrintable(QString::number(update->widthTwips)));
            QCOMPARE(update->label, label);
        }
    }

    // Duration: N/A followed by progress chunks: every one shows a full bar.
    void unreadableTotalGivesFullBarsAfterwards() {
        // A default reader gives the same 5415-wide full bar as the open and converter readers.
        const EncoderProgressReader reader;
        int total = 0;
        QVERIFY(!reader.read(QStringLiteral("Duration: N/A, start: 0"), total));
        for (const char* chunk : {"time=0.50 bitrate=1", "time=3.00 b", "time=9.99"}) {
            const auto u = reader.read(QString::fromLatin1(chunk), total);
            QVERIFY(u);
            QCOMPARE(u->widthTwips, 5415.0);
            QCOMPARE(u->label, QStringLiteral("100%"));
        }
        // The total stays 0 throughout, so every progress chunk keeps falling back to a full bar.
        QCOMPARE(total, 0);
    }

    void sox_data() {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("label");
        QTest::newRow("usual line")
            << "In:12.34% 00:00:05.12 [00:00:30.00] Out:1.23M [======|======] Hd:4.5 Clip:0"
            << "Merging" << true << 505.0 << "Merging - 12.34%";
        QTest::newRow("complete") << "In:100%"
                                  << "Merging" << true << 4090.0 << "Merging - 100%";
        QTest::newRow("last of two lines")
            << "In:10.00% 00:00:01.00 [00:00:09.00]\rIn:10.50% 00:00:01.05 [00:00:08.95]"
            << "Merging" << true << 429.0 << "Merging - 10.5%";
        QTest::newRow("trailing zeros go")
            << "In:12.30% 00:00"
            << "Processing the File - 2" << true << 503.0 << "Processing the File - 2 - 12.3%";
        QTest::newRow("zero") << "In:0.00% 00:00:00.00"
                              << "Processing the File - 1" << true << 0.0
                              << "Processing the File - 1 - 0%";
        QTest::newRow("empty value alone") << "In:%"
                                           << "Merging" << false << 0.0 << "";
        QTest::newRow("empty value after a good one, half to even")
            << "In:5.00% x\rIn:% y"
            << "Merging" << true << 204.0 << "Merging - 5%";
        QTest::newRow("In: at the very end") << "In:7.00% x In:"
                                             << "Merging" << true << 286.0 << "Merging - 7%";
        QTest::newRow("bar clamped, label not") << "In:250.0%"
                                                << "Merging" << true << 4090.0 << "Merging - 250%";
        QTest::newRow("no announcement") << "Input File : 'a.wav'"
                                         << "Merging" << false << 0.0 << "";
    }
    void sox() {
        QFETCH(QString, chunk);
        QFETCH(QString, status);
        QFETCH(bool, changes);
        QFETCH(double, width);
        QFETCH(QString, label);
        const auto update = SoxProgressReader().read(chunk, status);
        QCOMPARE(update.has_value(), changes);
        if (update) {
            // Sox widths are whole numbers after rounding, so they are compared exactly.
            QCOMPARE(update->widthTwips, width);
            QCOMPARE(update->label, label);
        }
    }

    void numberHelpers() {
        // Halves go to the even neighbour in both directions: 12.5 to 12, 13.5 to 14, 0.5 to 0 and
        // -2.5 to -2.
        QCOMPARE(roundHalfEven(12.5), 12LL);
        QCOMPARE(roundHalfEven(13.5), 14LL);
        QCOMPARE(roundHalfEven(0.5), 0LL);
        QCOMPARE(roundHalfEven(-2.5), -2LL);
        QCOMPARE(roundHalfEven(2.4999), 2LL);
        QCOMPARE(roundHalfEven(504.706), 505LL);

        // Values are written with about fifteen significant digits and no exponent:
        // 45.2380952380952.
        QCOMPARE(plainDecimal(100.0 * 19 / 42), QStringLiteral("45.2380952380952"));
        QCOMPARE(plainDecimal(100.0 * 12 / 205), QStringLiteral("5.85365853658537"));
        QCOMPARE(plainDecimal(100.0 / 205), QStringLiteral("0.48780487804878"));
        QCOMPARE(plainDecimal(50), QStringLiteral("50"));
        QCOMPARE(plainDecimal(0), QStringLiteral("0"));
        QCOMPARE(plainDecimal(12.30), QStringLiteral("12.3"));
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet at that precision it prints as 0.3.
        QCOMPARE(plainDecimal(0.1 + 0.2), QStringLiteral("0.3"));
        // Very large and very small values are written out in full rather than in exponent form.
        QCOMPARE(plainDecimal(1e20), QStringLiteral("100000000000000000000"));
        QCOMPARE(plainDecimal(1e-7), QStringLiteral("0.0000001"));
        QCOMPARE(plainDecimal(-2.5), QStringLiteral("-2.5"));

        // Reads digits and at most one dot from the very start: "12.5.6" stops at the second dot.
        QCOMPARE(leadingNumber(QStringLiteral("12.34 bitrate")), 12.34);
        QCOMPARE(leadingNumber(QStringLiteral("12.5.6")), 12.5);
        QCOMPARE(leadingNumber(QStringLiteral("7.")), 7.0);
        QCOMPARE(leadingNumber(QStringLiteral(".5x")), 0.5);
        QCOMPARE(leadingNumber(QStringLiteral("abc")), 0.0);
        // A leading space or a minus sign stops the reading at once, so the result is 0.
        QCOMPARE(leadingNumber(QStringLiteral(" 3")), 0.0);
        QCOMPARE(leadingNumber(QStringLiteral("-3")), 0.0);
        QCOMPARE(leadingNumber(QString()), 0.0);
    }
};

// QTEST_GUILESS_MAIN runs the readers' tests without a GUI application.
QTEST_GUILESS_MAIN(TestProgressReaders)
#include "tst_progressreaders.moc"
