/*
 * Converts between the stored options and the Options dialog's text boxes. boxesFor fills the
 * boxes from the options, splitting the cut start and length into hours, minutes and seconds.
 * acceptBoxes reads the six boxes back and refuses minutes or seconds over 59. It turns an
 * all-zero cut off, rebuilds whole seconds and bounds the number of conversions at once.
 */
#include "OptionsForm.h"

#include "SettingsText.h"

#include <limits>

namespace sonvera::morphix {

namespace {

// Typed times are rounded by the settings files' one rule; a time past the 32-bit range is 0.
qint32 toInt32(double v) {
    return qint32(
        roundedWithin(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
            .value_or(0));
}

} // namespace

// Example: 3725 gives "1", "2", "5"; C++ division truncates toward zero, so a negative time gives
// negative parts, -3725 giving "-1", "-2", "-5".
std::array<QString, 3> splitSeconds(qint32 seconds) {
    const qint64 s = seconds;
    const qint64 hours = s / 3600;
    const qint64 minutes = (s - hours * 3600) / 60;
    const qint64 rest = s - hours * 3600 - minutes * 60;
    return {QString::number(hours), QString::number(minutes), QString::number(rest)};
}

OptionsBoxes boxesFor(const Options& options) {
    OptionsBoxes b;
    b.soundIndex = options.soundReminder;
    b.cutChecked = options.cutEnabled != 0;
    b.conversionsAtOnce = conversionsAtOnce(options);
    // With the cut off, the time boxes keep their default "0".
    if (b.cutChecked) {
        const auto from = splitSeconds(options.cutStart);
        const auto to = splitSeconds(options.cutLength);
        b.times = {from[0], from[1], from[2], to[0], to[1], to[2]};
    }
    return b;
}

OptionsResult acceptBoxes(const OptionsBoxes& boxes) {
    OptionsResult r;
    std::array<double, 6> v{};
    for (int i = 0; i < 6; ++i) {
        // Each box counts as its leading number, so text that does not start with a number counts
        // as 0.
        v[i] = leadingSettingsNumber(boxes.times[i]);
    }
    const QString minutes = QStringLiteral("Minutes must less than 60");
    const QString seconds = QStringLiteral("Seconds must less than 60");
    const QString title = QStringLiteral("Min");
    // Hours are not checked; the first failing box in this order wins, so From M at 75 and To S at
    // 80 report the minutes message with the focus on From M.
    const std::array<std::pair<TimeBox, const QString*>, 4> checks{
        {{FromM, &minutes}, {ToM, &minutes}, {FromS, &seconds}, {ToS, &seconds}}};
    for (const auto& [box, text] : checks) {
        if (v[box] > 59) {
            r.problem = OptionsProblem{*text, title, box};
            return r;
        }
    }
    r.cutChecked = boxes.cutChecked;
    bool allZero = true;
    for (double x : v) {
        allZero = allZero && x == 0;
    }
    // All six at 0 turns the cut off even when the box was checked.
    if (allZero) {
        r.cutChecked = false;
    }
    r.options.soundReminder = static_cast<qint16>(boxes.soundIndex);
    r.options.cutEnabled = r.cutChecked ? 1 : 0;
    // Example: 1 h 2 min 5 s gives 3725 seconds.
    r.options.cutStart = toInt32(v[FromH] * 3600 + v[FromM] * 60 + v[FromS]);
    r.options.cutLength = toInt32(v[ToH] * 3600 + v[ToM] * 60 + v[ToS]);
    // A value outside the allowed range is brought to 1 or to maxConversionsAtOnce.
    r.options.conversionsAtOnce = qBound(1, boxes.conversionsAtOnce, maxConversionsAtOnce);
    return r;
}

} // namespace sonvera::morphix
