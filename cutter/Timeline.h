#pragma once
// The timeline over the waveform: the playhead and the selection start and end markers, their
// places in twips, how a place turns into seconds (to the hundredth), the dragging rules and
// limits, nudging a marker, the "Select Start Position" and "Select End Position" commands,
// the time label texts, the random selection, and the view: the part of the sound spread
// over the timeline's width (the whole sound, or a zoomed part of it). The window mirrors
// the places onto its handles; nothing here draws.
#include <QString>
#include <functional>

namespace trimora {

// Whole seconds as hh:mm:ss, each field at least two digits ("01:02:05", "100:00:00").
// A negative number is shown as its size with a leading "-".
QString FormatSeconds(int s);

// Seconds to the hundredth as hh:mm:ss.cc ("00:01:40.25"); negative ones with a leading "-".
QString FormatHundredths(double seconds);

// round(left ÷ timelineWidth × soundLength), an exact half to the even neighbour.
int placeToSeconds(double left, double timelineWidth, int soundLength);

// Seconds rounded to the hundredth, an exact half to the even neighbour.
double toHundredths(double seconds);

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

    double selStart = 0; // seconds, to the hundredth
    double selEnd = 0;
    bool isDragging = false;
    int grabOffset = 0;
    int soundLength = 0;             // txtFullTime: the open sound's length in whole seconds
    double preciseLength = 0;        // the sound's length in seconds when known, else 0
    float playFraction = 0;          // playback position as a fraction of the length
    Marker selected = Marker::Start; // the marker the arrow keys nudge

    // The length places map onto: preciseLength when known, else soundLength.
    double length() const;

    // The view: from viewFrom lasting viewSpan seconds; a span of 0 is the whole sound.
    double viewFrom = 0;
    double viewSpan = 0;
    bool isZoomed() const;
    double viewStart() const;  // seconds at the left end
    double viewLength() const; // seconds over the whole width
    // Shows `span` seconds from `from` (bounded to the sound); a span of 0 or one that covers
    // the sound shows the whole sound. The markers move to their times in the new view.
    void setView(double from, double span);

    // The seconds (to the hundredth) at a place, and the place of a time, in the view.
    double timeAt(double left) const;
    double leftOf(double seconds) const;

    // Label texts, to the hundredth (lblSel*, the lblView* labels show the same).
    QString selBeginText = QStringLiteral("00:00:00.00");
    QString selEndText = QStringLiteral("00:00:00.00");
    QString selLengthText = QStringLiteral("00:00:00.00");

    // Handle events; x is the pointer's offset inside the handle, in twips. Dropping the
    // playhead calls onPlayheadDropped with the seconds to seek to.
    void mouseDown(Marker marker, double x);
    void mouseMove(Marker marker, double x);
    std::function<void(int)> onPlayheadDropped;
    void mouseUp(Marker marker);

    // The two selection commands; they return whether anything changed.
    bool selectStartPosition();
    bool selectEndPosition();

    // Moves the start or end marker by `seconds` (to the hundredth), keeping the start at
    // least a hundredth before the end and both within the sound. Returns whether it moved.
    bool nudge(Marker marker, double seconds);

    // Puts the playhead at a fraction of the sound's length (playback polling).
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
