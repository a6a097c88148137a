/*
 * Converts between seconds and horizontal twip places on the timeline and keeps the start marker,
 * end marker and playhead in step with the selection times and their caption texts. A view of
 * viewSpan seconds from viewFrom applies when it is shorter than the sound; otherwise the whole
 * length spans timelineWidth. A drag runs mouseDown, any number of mouseMove calls and mouseUp,
 * and only mouseUp turns a marker's place into a time; the select, nudge and random paths set
 * times and places directly.
 */
#include "Timeline.h"

#include "ProgressReaders.h"

namespace trimora {

namespace {
QString twoDigits(long long v) {
    QString t = QString::number(v);
    return t.size() < 2 ? QStringLiteral("0") + t : t;
}
} // namespace

QString FormatSeconds(int s) {
    if (s < 0) {
        // Negating the smallest int would overflow, so its magnitude is capped at the largest int,
        // one second short.
        return QStringLiteral("-") + FormatSeconds(-(long long)s > 2147483647 ? 2147483647 : -s);
    }
    // Example: 3725 gives 01:02:05; hours are not capped, so 360000 gives 100:00:00.
    const long long hours = s / 3600;
    const long long minutes = (s % 3600) / 60;
    const long long seconds = (s % 3600) % 60;
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
}

QString FormatHundredths(double seconds) {
    // Rounds to whole hundredths half to even, then splits them; example: 62.5 gives 6250 and
    // "00:01:02.50". Negative values print the magnitude after a minus.
    const long long all = (long long)sonvera::roundHalfEven(seconds * 100);
    if (all < 0) {
        return QStringLiteral("-") + FormatHundredths(-all / 100.0);
    }
    const long long whole = all / 100;
    return twoDigits(whole / 3600) + u':' + twoDigits((whole % 3600) / 60) + u':' +
           twoDigits(whole % 60) + u'.' + QString::number(all % 100).rightJustified(2, u'0');
}

int placeToSeconds(double left, double timelineWidth, int soundLength) {
    // Example: left 2500 on a width of 10000 with a 60-second sound gives 15.
    return int(sonvera::roundHalfEven(left / timelineWidth * soundLength));
}

double toHundredths(double seconds) {
    return sonvera::roundHalfEven(seconds * 100) / 100.0;
}

double Timeline::length() const {
    // The fractional length wins when known, else the whole seconds.
    return preciseLength > 0 ? preciseLength : soundLength;
}

bool Timeline::isZoomed() const {
    // A span of 0, or one covering the whole sound, means no zoom.
    return viewSpan > 0 && viewSpan < length();
}

double Timeline::viewStart() const {
    return isZoomed() ? viewFrom : 0;
}

double Timeline::viewLength() const {
    return isZoomed() ? viewSpan : length();
}

void Timeline::setView(double from, double span) {
    const double whole = length();
    // A span not shorter than the sound clears the zoom; otherwise the start is clamped to keep
    // the view inside the sound, e.g. from 95 with span 20 on 100 s becomes 80.
    if (span <= 0 || span >= whole) {
        viewFrom = 0;
        viewSpan = 0;
    } else {
        viewSpan = span;
        viewFrom = qBound(0.0, from, whole - span);
    }
    startLeft = leftOf(selStart);
    // An end still 0 and not shown stays parked at the right edge instead of mapping to time 0.
    endLeft = selEnd > 0 || endShown ? leftOf(selEnd) : timelineWidth;
    placePlayhead(playFraction);
}

double Timeline::timeAt(double left) const {
    return toHundredths(viewStart() + left / timelineWidth * viewLength());
}

double Timeline::leftOf(double seconds) const {
    const double span = viewLength();
    // An empty view maps every time to 0 and avoids a division by zero.
    return span > 0 ? (seconds - viewStart()) / span * timelineWidth : 0;
}

void Timeline::mouseDown(Marker, double x) {
    isDragging = true;
    // The grab point is rounded to whole twips and shared by all three markers.
    grabOffset = int(sonvera::roundHalfEven(x));
}

void Timeline::mouseMove(Marker marker, double x) {
    if (!isDragging) {
        return;
    }
    switch (marker) {
    case Marker::Playhead:
        // x is the pointer's offset inside the handle, so x - grabOffset is how far it moved since
        // the press; the playhead is not clamped here.
        playheadLeft = playheadLeft + x - grabOffset;
        break;
    case Marker::Start: {
        const double moved = startLeft + x - grabOffset;
        // The start stays at least a handle width left of the end, compared in float; example: end
        // at 3000 with a width of 195 caps the start at 2805.
        const float limit = float(endLeft - handleWidth);
        if (limit < moved) {
            startLeft = limit;
        } else if (moved < 0) {
            startLeft = 0;
        } else {
            startLeft = moved;
        }
        // A zoomed view may hide the end marker beyond its right edge.
        startLeft = qMin(startLeft, timelineWidth);
        break;
    }
    case Marker::End: {
        const double moved = endLeft + x - grabOffset;
        // The end stays at least a handle width right of the start, and never past the timeline's
        // right edge.
        const float limit = float(startLeft + handleWidth);
        if (limit > moved) {
            endLeft = limit;
        } else if (moved > timelineWidth) {
            endLeft = timelineWidth;
        } else {
            endLeft = moved;
        }
        // A zoomed view may hide the start marker beyond its left edge.
        endLeft = qMax(endLeft, 0.0);
        break;
    }
    }
}

void Timeline::updateLengthText() {
    // Called after each change to either end of the selection.
    selLengthText = FormatHundredths(selEnd - selStart);
}

void Timeline::mouseUp(Marker marker) {
    if (!isDragging) {
        return;
    }
    isDragging = false;
    switch (marker) {
    case Marker::Playhead:
        if (onPlayheadDropped) {
            // Zoomed, the time comes from the view; unzoomed, from soundLength in whole seconds;
            // either way the callback gets whole seconds.
            onPlayheadDropped(isZoomed()
                                  ? int(sonvera::roundHalfEven(timeAt(playheadLeft)))
                                  : placeToSeconds(playheadLeft, timelineWidth, soundLength));
        }
        break;
    case Marker::Start:
        // Only the release turns the place into a time, its caption and the length text.
        selected = marker;
        selStart = timeAt(startLeft);
        selBeginText = FormatHundredths(selStart);
        updateLengthText();
        break;
    case Marker::End:
        selected = marker;
        selEnd = timeAt(endLeft);
        selEndText = FormatHundredths(selEnd);
        updateLengthText();
        break;
    }
}

bool Timeline::selectStartPosition() {
    // The candidate start is the playhead's fraction of the length; it is taken when below the
    // end, or while the end is under one second so an unset end of 0 does not block it.
    const double p = toHundredths(length() * double(playFraction));
    if (!(p < selEnd || selEnd < 1)) {
        return false;
    }
    selStart = p;
    startLeft = playheadLeft;
    startShown = true;
    selected = Marker::Start;
    selBeginText = FormatHundredths(selStart);
    // The length text is kept when the end is not past the new start.
    if (selEnd - selStart > 0) {
        selLengthText = FormatHundredths(selEnd - selStart);
    }
    return true;
}

bool Timeline::selectEndPosition() {
    const double p = toHundredths(length() * double(playFraction));
    // The end may equal the start but not come before it.
    if (p < selStart) {
        return false;
    }
    selEnd = p;
    endLeft = playheadLeft;
    endShown = true;
    selected = Marker::End;
    selEndText = FormatHundredths(selEnd);
    updateLengthText();
    return true;
}

bool Timeline::nudge(Marker marker, double seconds) {
    // Nudges keep the two ends at least 0.01 s apart inside the rounded length and return false
    // when the bounds cancel the move; example: start 10.00, end 10.05, nudge +1 stops at 10.04.
    const double whole = toHundredths(length());
    if (whole <= 0 || marker == Marker::Playhead) {
        return false;
    }
    if (marker == Marker::Start) {
        if (!startShown) {
            return false;
        }
        const double most = endShown && selEnd > 0 ? selEnd - 0.01 : whole - 0.01;
        const double moved = toHundredths(qBound(0.0, selStart + seconds, qMax(0.0, most)));
        if (moved == selStart) {
            return false;
        }
        selStart = moved;
        startLeft = leftOf(selStart);
        selBeginText = FormatHundredths(selStart);
    } else {
        if (!endShown) {
            return false;
        }
        const double least = startShown ? selStart + 0.01 : 0.01;
        // qMin keeps the lower bound from passing the upper one when the start sits at the very
        // end.
        const double moved = toHundredths(qBound(qMin(least, whole), selEnd + seconds, whole));
        if (moved == selEnd) {
            return false;
        }
        selEnd = moved;
        endLeft = leftOf(selEnd);
        selEndText = FormatHundredths(selEnd);
    }
    updateLengthText();
    return true;
}

void Timeline::placePlayhead(float fraction) {
    // With no length the fraction maps straight onto the width.
    playheadLeft = length() > 0 ? leftOf(length() * double(fraction)) : timelineWidth * fraction;
}

Timeline::RandomOutcome Timeline::randomSelection(const std::function<double()>& random) {
    if (soundLength <= 0) {
        return RandomOutcome::PlayFirst;
    }
    // A selection must come out longer than 5 seconds, which a short sound cannot give.
    if (soundLength <= 5) {
        return RandomOutcome::TooShort;
    }
    startShown = true;
    endShown = true;
    for (int attempt = 0; attempt < randomAttempts; ++attempt) {
        // Each try drops the end at random() * 10000 + 500 twips and the start at random() *
        // 10000, passing each through mouseMove and mouseUp so the usual clamps and time
        // conversion apply.
        endLeft = random() * 10000 + 500;
        isDragging = true;
        mouseMove(Marker::End, 45);
        mouseUp(Marker::End);
        startLeft = random() * 10000;
        isDragging = true;
        mouseMove(Marker::Start, 45);
        mouseUp(Marker::Start);
        if (selEnd - selStart > 5) {
            return RandomOutcome::Selected;
        }
    }
    // After randomAttempts tries the markers stay where the last one left them.
    return RandomOutcome::TooShort;
}

void Timeline::reset() {
    selStart = 0;
    selEnd = 0;
    playheadLeft = 0;
    startLeft = 0;
    // The end parks at the right edge, as setView does for an end never set.
    endLeft = timelineWidth;
    startShown = false;
    endShown = false;
    viewFrom = 0;
    viewSpan = 0;
    selected = Marker::Start;
    selBeginText = selEndText = selLengthText = QStringLiteral("00:00:00.00");
}

} // namespace trimora
