// Timeline maths: time texts, place to seconds, the dragging limits, the two select commands
// and the random selection.
#include "Timeline.h"

#include <QtTest>

using trimora::FormatSeconds;
using trimora::Timeline;
using M = trimora::Timeline::Marker;

class TimelineTest : public QObject {
    Q_OBJECT
private slots:
    // Hours are not limited to two digits, and a negative count is written as a minus sign before
    // its magnitude.
    void formatSeconds_data() {
        QTest::addColumn<int>("s");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("hms") << 3725 << "01:02:05";
        QTest::newRow("100 hours") << 360000 << "100:00:00";
        QTest::newRow("59") << 59 << "00:00:59";
        QTest::newRow("negative length") << -5 << "-00:00:05";
        // 596523 h × 3600 = 2147482800 s, which leaves 847 s = 14:07, so the row expects the
        // digits of 2147483647 seconds.
        QTest::newRow("most negative") << INT_MIN << "-596523:14:07";
    }
    void formatSeconds() {
        QFETCH(int, s);
        QFETCH(QString, text);
        QCOMPARE(FormatSeconds(s), text);
    }

    // left is a place across the width; in these rows 5460 is the middle and 10920 the right end.
    void placeToSeconds_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("seconds");
        QTest::newRow("200 s at the middle") << 5460.0 << 200 << 100;
        // 5460 of 10920 is one half: half of 9 s is 4.5 and half of 11 s is 5.5, and these rows
        // expect a half to go to its even neighbour.
        QTest::newRow("4.5 rounds to 4") << 5460.0 << 9 << 4;
        QTest::newRow("5.5 rounds to 6") << 5460.0 << 11 << 6;
        // With no length yet, every place maps to 0 s.
        QTest::newRow("no length yet") << 8000.0 << 0 << 0;
        QTest::newRow("right end") << 10920.0 << 37 << 37;
    }
    void placeToSeconds() {
        QFETCH(double, left);
        QFETCH(int, length);
        QFETCH(int, seconds);
        QCOMPARE(trimora::placeToSeconds(left, Timeline::designWidth, length), seconds);
    }

    // Start dropped at 5460 of a 200 s sound sets selStart and the labels.
    void dropStartSetsSelection() {
        Timeline t;
        t.soundLength = 200;
        t.selEnd = 150;
        // The press at 100 sets the reference. The move's offset of 5460 from it, not its absolute
        // place, takes the start from 0 to 5460, which is half of 200 s = 100 s, and the length
        // label becomes 150 − 100 = 50 s.
        t.mouseDown(M::Start, 100);
        t.mouseMove(M::Start, 100 + 5460);
        t.mouseUp(M::Start);
        QCOMPARE(t.startLeft, 5460.0);
        QCOMPARE(t.selStart, 100.0);
        QCOMPARE(t.selBeginText, QStringLiteral("00:01:40.00"));
        QCOMPARE(t.selLengthText, QStringLiteral("00:00:50.00"));
        QVERIFY(!t.isDragging);
        // A move or release without a press does nothing.
        t.mouseMove(M::Start, 3000);
        t.mouseUp(M::Start);
        QCOMPARE(t.startLeft, 5460.0);
    }

    // These rows show the limits. A start stops 195 places before the end (6000 − 195 = 5805) and
    // at 0. An end stops 195 places after the start (3000 + 195 = 3195) and at 10920. The playhead
    // is not clamped while dragging.
    void dragLimits_data() {
        QTest::addColumn<int>("marker");
        QTest::addColumn<double>("startLeft");
        QTest::addColumn<double>("endLeft");
        QTest::addColumn<double>("moveBy");
        QTest::addColumn<double>("expected");
        QTest::newRow("start onto end") << int(M::Start) << 1000.0 << 6000.0 << 9000.0 << 5805.0;
        QTest::newRow("start before 0") << int(M::Start) << 1000.0 << 6000.0 << -4000.0 << 0.0;
        QTest::newRow("start free") << int(M::Start) << 1000.0 << 6000.0 << 500.0 << 1500.0;
        QTest::newRow("end left of start") << int(M::End) << 3000.0 << 6000.0 << -5000.0 << 3195.0;
        QTest::newRow("end past right") << int(M::End) << 3000.0 << 6000.0 << 8000.0 << 10920.0;
        QTest::newRow("playhead unbounded")
            << int(M::Playhead) << 0.0 << 10920.0 << -700.0 << -700.0;
    }
    void dragLimits() {
        QFETCH(int, marker);
        QFETCH(double, startLeft);
        QFETCH(double, endLeft);
        QFETCH(double, moveBy);
        QFETCH(double, expected);
        Timeline t;
        t.startLeft = startLeft;
        t.endLeft = endLeft;
        const M m = M(marker);
        // Pressing at 40 and moving to 40 + moveBy makes the drag offset exactly moveBy.
        t.mouseDown(m, 40);
        t.mouseMove(m, 40 + moveBy);
        // Reads the left of whichever marker was dragged.
        const double got = m == M::Start ? t.startLeft : m == M::End ? t.endLeft : t.playheadLeft;
        QCOMPARE(got, expected);
    }

    // 2730 of 10920 is a quarter, and a quarter of 10 s is 2.5 s. The same half-to-even rule
    // rounds that to 2, and the drop passes this whole second to onPlayheadDropped.
    void playheadDropSeeks() {
        Timeline t;
        t.soundLength = 10;
        int seekTo = -1;
        t.onPlayheadDropped = [&](int s) { seekTo = s; };
        t.mouseDown(M::Playhead, 90);
        t.mouseMove(M::Playhead, 90 + 2730);
        t.mouseUp(M::Playhead);
        QCOMPARE(seekTo, 2); // 2.5 s rounds to 2
    }

    // Each row runs both commands, each on a fresh timeline, with the playhead at 30 s.
    void selectCommands_data() {
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<float>("fraction");
        QTest::addColumn<bool>("startApplies");
        QTest::addColumn<bool>("endApplies");
        // 60 s sound; the playhead at fraction × 60 seconds.
        QTest::newRow("no end yet: start always") << 0 << 0 << 0.5f << true << true;
        // An end of 0 counts as no end, so the start is free. A start at 30 after an end of 20 is
        // refused, while an end at 30 after a start of 0 is taken. A start at 30 before an end of
        // 40 applies, and an end at 30 before a start of 40 is refused.
        QTest::newRow("playhead behind end") << 0 << 20 << 0.5f << false << true;
        QTest::newRow("playhead before end") << 0 << 40 << 0.5f << true << true;
        QTest::newRow("playhead before start") << 40 << 50 << 0.5f << true << false;
    }
    void selectCommands() {
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(float, fraction);
        QFETCH(bool, startApplies);
        QFETCH(bool, endApplies);
        // which 0 tries selectStartPosition and which 1 tries selectEndPosition; a new Timeline
        // each time keeps one result from affecting the other.
        for (int which = 0; which < 2; ++which) {
            Timeline t;
            t.soundLength = 60;
            t.selStart = selStart;
            t.selEnd = selEnd;
            t.playFraction = fraction;
            t.placePlayhead(fraction);
            const bool applied = which == 0 ? t.selectStartPosition() : t.selectEndPosition();
            QCOMPARE(applied, which == 0 ? startApplies : endApplies);
            // A refused command leaves both times unchanged and both markers hidden.
            if (!applied) {
                QCOMPARE(t.selStart, double(selStart));
                QCOMPARE(t.selEnd, double(selEnd));
                QVERIFY(!t.startShown && !t.endShown);
                continue;
            }
            // An applied command puts its marker at the playhead time, 0.5 × 60 = 30 s, which is
            // place 5460 of 10920, and shows that marker.
            QCOMPARE(which == 0 ? t.selStart : t.selEnd, 30.0);
            QCOMPARE(which == 0 ? t.startLeft : t.endLeft, 5460.0);
            QVERIFY(which == 0 ? t.startShown : t.endShown);
        }
    }

    // Start set at 30 while the end is 0: the length label keeps its old text.
    void selectStartKeepsLengthWhenNegative() {
        Timeline t;
        t.soundLength = 60;
        t.playFraction = 0.5f;
        // selEnd is still 0, so 0 − 30 is negative and the length label keeps its first text.
        // Setting the end at 0.75 × 60 = 45 s then gives 45 − 30 = 15 s.
        QVERIFY(t.selectStartPosition());
        QCOMPARE(t.selBeginText, QStringLiteral("00:00:30.00"));
        QCOMPARE(t.selLengthText, QStringLiteral("00:00:00.00"));
        t.playFraction = 0.75f;
        t.placePlayhead(0.75f);
        QVERIFY(t.selectEndPosition());
        QCOMPARE(t.selLengthText, QStringLiteral("00:00:15.00"));
    }

    // A length of 0 means nothing has played yet; the 5 s and 6 s rows show that a selection must
    // be longer than 5 s.
    void randomSelection_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("outcome");
        QTest::newRow("not played yet") << 0 << int(Timeline::RandomOutcome::PlayFirst);
        QTest::newRow("5 s is too short") << 5 << int(Timeline::RandomOutcome::TooShort);
        QTest::newRow("60 s") << 60 << int(Timeline::RandomOutcome::Selected);
        QTest::newRow("6 s still possible") << 6 << int(Timeline::RandomOutcome::Selected);
    }
    void randomSelection() {
        QFETCH(int, length);
        QFETCH(int, outcome);
        // The fixed seed makes the draws and the outcome repeat on every run, and the counter
        // checks there are at most two draws per attempt.
        QRandomGenerator rng(7);
        int draws = 0;
        Timeline t;
        t.soundLength = length;
        const auto got = t.randomSelection([&] {
            ++draws;
            return rng.generateDouble();
        });
        QCOMPARE(int(got), outcome);
        QVERIFY(draws <= 2 * Timeline::randomAttempts);
        if (got == Timeline::RandomOutcome::Selected) {
            // A selection must be longer than 5 s, lie within the width and keep its handles at
            // least handleWidth apart; with any other outcome, no marker shows.
            QVERIFY(t.selEnd - t.selStart > 5);
            QVERIFY(t.startShown && t.endShown);
            QVERIFY(t.startLeft >= 0 && t.endLeft <= Timeline::designWidth);
            QVERIFY(t.endLeft - t.startLeft >= Timeline::handleWidth);
        } else {
            QVERIFY(!t.startShown && !t.endShown);
        }
    }

    void formatHundredths_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "00:00:00.00";
        QTest::newRow("hundredths") << 3725.07 << "01:02:05.07";
        // 59.996 rounds to 60.00 in hundredths, and the carry goes into the minutes.
        QTest::newRow("rounds up into the next second") << 59.996 << "00:01:00.00";
        QTest::newRow("negative") << -1.5 << "-00:00:01.50";
    }
    void formatHundredths() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(trimora::FormatHundredths(seconds), text);
    }

    // Places map to hundredths over the whole sound, and over a zoomed view only its part.
    void placesInWholeAndZoomedViews() {
        Timeline t;
        t.soundLength = 7200;
        t.preciseLength = 7200.37;
        // The whole two hours: a place maps to a time to the hundredth, not to whole seconds.
        QCOMPARE(t.timeAt(2730), 1800.09); // a quarter of 7200.37
        QCOMPARE(t.timeAt(Timeline::designWidth), 7200.37);
        t.selStart = 3600;
        t.selEnd = 3601;
        t.startShown = t.endShown = true;
        // Two seconds from one hour over the width: the one selected second fills half of it.
        t.setView(3600, 2);
        QVERIFY(t.isZoomed());
        // Once zoomed, places are measured within the view 3600–3602. 3600 maps to 0 and 3601 to
        // the middle, 5460, and timeAt(1092) is 3600 + 1092 / 10920 × 2 = 3600.2.
        QCOMPARE(t.startLeft, 0.0);
        QCOMPARE(t.endLeft, 5460.0);
        QCOMPARE(t.timeAt(1092), 3600.2);
        t.mouseDown(M::End, 0);
        t.mouseMove(M::End, 546); // a tenth of a second further
        t.mouseUp(M::End);
        // 546 / 10920 × 2 = 0.1 s, so the end goes from 3601 to 3601.1 and its label shows the
        // hundredths.
        QCOMPARE(t.selEnd, 3601.1);
        QCOMPARE(t.selEndText, QStringLiteral("01:00:01.10"));
        // A view may not reach past the end; a span covering the sound is the whole view.
        t.setView(7200, 10);
        // A 10 s view asked for at 7200 is pulled back so it ends at the precise length: 7200.37 −
        // 10 = 7190.37.
        QCOMPARE(t.viewStart(), 7190.37);
        t.setView(5, 8000);
        QVERIFY(!t.isZoomed());
        // Back in the whole view, the end's left is its time divided by the precise length, times
        // the width.
        QCOMPARE(t.endLeft, 3601.1 / 7200.37 * Timeline::designWidth);
    }

    // These rows test the bounds of a nudge: a start stays a hundredth below the end, an end stays
    // a hundredth above the start, an end stops at the 20 s length and a start stops at 0.
    void nudges_data() {
        QTest::addColumn<int>("marker");
        QTest::addColumn<double>("by");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        // Selection 10.00 to 10.05 of a 20.00 s sound.
        QTest::newRow("end a hundredth on") << int(M::End) << 0.01 << 10.0 << 10.06;
        QTest::newRow("start a second back") << int(M::Start) << -1.0 << 9.0 << 10.05;
        QTest::newRow("start stops before end") << int(M::Start) << 1.0 << 10.04 << 10.05;
        QTest::newRow("end stops after start") << int(M::End) << -1.0 << 10.0 << 10.01;
        QTest::newRow("end stops at the length") << int(M::End) << 30.0 << 10.0 << 20.0;
        QTest::newRow("start stops at 0") << int(M::Start) << -30.0 << 0.0 << 10.05;
    }
    void nudges() {
        QFETCH(int, marker);
        QFETCH(double, by);
        QFETCH(double, start);
        QFETCH(double, end);
        Timeline t;
        t.soundLength = 20;
        t.preciseLength = 20;
        t.selStart = 10;
        t.selEnd = 10.05;
        t.startShown = t.endShown = true;
        t.setView(0, 0); // the markers at their times
        t.nudge(M(marker), by);
        QCOMPARE(t.selStart, start);
        QCOMPARE(t.selEnd, end);
        // Each left follows its time divided by the 20 s length, times the width.
        QCOMPARE(t.startLeft, start / 20 * Timeline::designWidth);
        QCOMPARE(t.endLeft, end / 20 * Timeline::designWidth);
        QCOMPARE(t.selLengthText, trimora::FormatHundredths(end - start));
    }

    // A generator that never gives a long enough selection ends after the bound.
    void randomSelectionIsBounded() {
        // A constant 0.5 makes both draws the same time, which is a zero-length selection. Every
        // attempt fails, so exactly 2 × randomAttempts draws are used before the result is
        // TooShort.
        Timeline t;
        t.soundLength = 60;
        int draws = 0;
        const auto got = t.randomSelection([&] {
            ++draws;
            return 0.5;
        });
        QCOMPARE(got, Timeline::RandomOutcome::TooShort);
        QCOMPARE(draws, 2 * Timeline::randomAttempts);
    }
};

QTEST_GUILESS_MAIN(TimelineTest)
#include "tst_timeline.moc"
