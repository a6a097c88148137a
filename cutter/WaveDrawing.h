#pragma once
// Draws the loaded sound as a waveform over the picture's width: two lanes for a stereo
// sound (left channel about a quarter of the height, right about three quarters), one lane
// from the first channel for any other channel count. Coordinates are the picture's twips.
#include <QColor>
#include <QImage>
#include <QtGlobal>

class QPainter;

namespace trimora {

class WaveSound;

// Colours of the stereo lanes; the right lane's colour stays the line colour afterwards.
inline const QColor leftLaneColour{81, 235, 63};
inline const QColor rightLaneColour{152, 234, 62};

// Draws with `painter`, whose coordinates are twips of a picture `widthTwips` × `heightTwips`.
// `lineColour` is the picture's current line colour: mono lanes use it, stereo drawing
// leaves it at the right lane's colour. `framesHeld` (not negative) draws a sound still being
// written: the view maps as for the whole sound and the lines stop where its data ends.
void DrawWaves(QPainter& painter, double widthTwips, double heightTwips, const WaveSound& sound,
               qint64 viewStart, qint64 viewEnd, QColor& lineColour, qint64 framesHeld = -1);

// The picture `picDraw` as the user sees it: `background` (a picture of the picture's size
// in pixels, 15 twips each) with the waveform drawn over it.
QImage renderWaves(const QImage& background, const WaveSound& sound, qint64 viewStart,
                   qint64 viewEnd, QColor& lineColour, qint64 framesHeld = -1);

} // namespace trimora
