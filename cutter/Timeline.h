#pragma once
// The timeline over the waveform: the playhead and the selection start and end markers, their
// places in twips, how a place turns into whole seconds, the dragging rules and limits, the
// "Select Start Position" and "Select End Position" commands, the time label texts and the
// random selection. The window mirrors the places onto its handles; nothing here draws.
#include <QString>
#include <functional>

namespace trimora {

// Whole seconds as hh:mm:ss, each field at least two digits ("01:02:05", "100:00:00").
// A negative number is shown as its size with a leading "-".
QString FormatSeconds(int s);

// round(left ÷ timelineWidth × soundLength), an exact half to the even neighbour.
int placeToSeconds(double left, double timelineWidth, int soundLength);

class Timeline {
public:
    enum class Marker { Playhead, Start, End };

    static constexpr double designWidth = 10920; // twips from the sound's start to its end
    static constexpr double handleWidth = 195;   // marker handles are 195 × 120 twips
    static constexpr double lineOffset = 90;     // a marker's line stands this far in

    double timelineWidth = designWidth;
    // Left edges of each marker's handles (its line stands lineOffset further right).
    double playheadLeft = 0;
    double startLeft = 0;
    double endLeft = designWidth;
    bool startShown = false;
    bool endShown = false;

    int selStart = 0;
    int selEnd = 0;
    bool isDragging = false;
    int grabOffset = 0;
    int soundLength = 0;    // txtFullTime: the open sound's length in whole seconds
    float playFraction = 0; // playback position as a fraction of the length

    // Label texts (lblSel*, the lblView* labels show the same).
    QString selBeginText = QStringLiteral("00:00:00");
    QString selEndText = QStringLiteral("00:00:00");
    QString selLengthText = QStringLiteral("00:00:00");

    // Handle events; x is the pointer's offset inside the handle, in twips. Dropping the
    // playhead calls onPlayheadDropped with the seconds to seek to.
    void mouseDown(Marker marker, double x);
    void mouseMove(Marker marker, double x);
    std::function<void(int)> onPlayheadDropped;
    void mouseUp(Marker marker);

    // The two selection commands; they return whether anything changed.
    bool selectStartPosition();
    bool selectEndPosition();

    // Puts the playhead at a fraction of the timeline (playback polling).
    void placePlayhead(float fraction);

    // The random selection, tried at most randomAttempts times. `random` draws uniform
    // numbers in [0, 1).
    enum class RandomOutcome { Selected, PlayFirst, TooShort };
    RandomOutcome randomSelection(const std::function<double()>& random);
    static constexpr int randomAttempts = 1000;

    // Back to a closed file: markers hidden at their start places, selection 0, labels reset.
    void reset();

private:
    void updateLengthText();
};

} // namespace trimora
