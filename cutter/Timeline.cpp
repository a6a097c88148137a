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
        return QStringLiteral("-") + FormatSeconds(-(long long)s > 2147483647 ? 2147483647 : -s);
    }
    const long long hours = s / 3600;
    const long long minutes = (s % 3600) / 60;
    const long long seconds = (s % 3600) % 60;
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
}

int placeToSeconds(double left, double timelineWidth, int soundLength) {
    return int(sonvera::roundHalfEven(left / timelineWidth * soundLength));
}

void Timeline::mouseDown(Marker, double x) {
    isDragging = true;
    grabOffset = int(sonvera::roundHalfEven(x));
}

void Timeline::mouseMove(Marker marker, double x) {
    if (!isDragging) {
        return;
    }
    switch (marker) {
    case Marker::Playhead:
        playheadLeft = playheadLeft + x - grabOffset;
        break;
    case Marker::Start: {
        const double moved = startLeft + x - grabOffset;
        const float limit = float(endLeft - handleWidth);
        if (limit < moved) {
            startLeft = limit;
        } else if (moved < 0) {
            startLeft = 0;
        } else {
            startLeft = moved;
        }
        break;
    }
    case Marker::End: {
        const double moved = endLeft + x - grabOffset;
        const float limit = float(startLeft + handleWidth);
        if (limit > moved) {
            endLeft = limit;
        } else if (moved > timelineWidth) {
            endLeft = timelineWidth;
        } else {
            endLeft = moved;
        }
        break;
    }
    }
}

void Timeline::updateLengthText() {
    selLengthText = FormatSeconds(selEnd - selStart);
}

void Timeline::mouseUp(Marker marker) {
    if (!isDragging) {
        return;
    }
    isDragging = false;
    switch (marker) {
    case Marker::Playhead:
        if (onPlayheadDropped) {
            onPlayheadDropped(placeToSeconds(playheadLeft, timelineWidth, soundLength));
        }
        break;
    case Marker::Start:
        selStart = placeToSeconds(startLeft, timelineWidth, soundLength);
        selBeginText = FormatSeconds(selStart);
        updateLengthText();
        break;
    case Marker::End:
        selEnd = placeToSeconds(endLeft, timelineWidth, soundLength);
        selEndText = FormatSeconds(selEnd);
        updateLengthText();
        break;
    }
}

bool Timeline::selectStartPosition() {
    const int p = int(sonvera::roundHalfEven(soundLength * double(playFraction)));
    if (!(p < selEnd || selEnd < 1)) {
        return false;
    }
    selStart = p;
    startLeft = playheadLeft;
    startShown = true;
    selBeginText = FormatSeconds(selStart);
    if (selEnd - selStart > 0) {
        selLengthText = FormatSeconds(selEnd - selStart);
    }
    return true;
}

bool Timeline::selectEndPosition() {
    const int p = int(sonvera::roundHalfEven(soundLength * double(playFraction)));
    if (p < selStart) {
        return false;
    }
    selEnd = p;
    endLeft = playheadLeft;
    endShown = true;
    selEndText = FormatSeconds(selEnd);
    updateLengthText();
    return true;
}

void Timeline::placePlayhead(float fraction) {
    playheadLeft = timelineWidth * fraction;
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
    return RandomOutcome::TooShort;
}

void Timeline::reset() {
    selStart = 0;
    selEnd = 0;
    playheadLeft = 0;
    startShown = false;
    endShown = false;
    selBeginText = selEndText = selLengthText = QStringLiteral("00:00:00");
}

} // namespace trimora
