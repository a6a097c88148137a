#pragma once
// What the Options dialog does with its boxes, without the widgets: splitting the stored cut
// window into hours, minutes and seconds for display, and checking and turning the boxes back
// into options when the user presses OK.
#include "SettingsFiles.h"

#include <QString>
#include <array>
#include <optional>

namespace sonvera::morphix {

// The six time boxes in the order From H, M, S, Duration H, M, S.
enum TimeBox { FromH, FromM, FromS, ToH, ToM, ToS };

struct OptionsBoxes {
    int soundIndex = 0; // the reminder choice: 0 "ON", 1 "OFF"
    bool cutChecked = false;
    std::array<QString, 6> times{"0", "0", "0", "0", "0", "0"};
    int conversionsAtOnce = 1; // the "Conversions at once" box
};

// A refused OK: the message, its title and the box that gets the focus.
struct OptionsProblem {
    QString text;
    QString title;
    TimeBox focus;
};

struct OptionsResult {
    std::optional<OptionsProblem> problem; // set: the dialog stays open, nothing is saved
    Options options;                       // the new options when there is no problem
    bool cutChecked = false;               // the check box after OK (cleared when all are 0)
};

// Whole hours, minutes and seconds of a number of seconds, as the boxes show them.
std::array<QString, 3> splitSeconds(qint32 seconds);

// The boxes as the dialog shows them when it opens with `options`.
OptionsBoxes boxesFor(const Options& options);

// The OK button: checks minutes and seconds (at most 59), clears the cut when all six boxes
// read 0, and computes the options.
OptionsResult acceptBoxes(const OptionsBoxes& boxes);

} // namespace sonvera::morphix
