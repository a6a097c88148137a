/*
 * Draws the loaded sound's frames between viewStart and viewEnd as connected line segments across
 * the picture's width. renderWaves copies the background into a picture QPainter can draw on and
 * scales the painter so one unit is a twip, then DrawWaves maps each drawn x back to a frame and
 * reads it through WaveSound's frame readers. A sound still being decoded is drawn with framesHeld
 * set, so the lines stop at the last frame already written.
 */
#include "WaveDrawing.h"

#include "ProgressReaders.h"
#include "Twips.h"
#include "WaveSound.h"

#include <QPainter>
#include <cmath>

namespace trimora {

using sonvera::roundHalfEven;

void DrawWaves(QPainter& painter, double widthTwips, double heightTwips, const WaveSound& sound,
               qint64 viewStart, qint64 viewEnd, QColor& lineColour, qint64 framesHeld) {
    if (!sound.waveLoaded() || viewEnd <= viewStart) {
        return;
    }
    const double W = widthTwips;
    // Frames per twip: 441000 frames over 10920 twips gives r ≈ 40.4.
    const double r = double(viewEnd - viewStart) / W;
    // Below one frame per twip, x advances about one frame at a time: 500 frames over 10920 twips
    // gives 1/r ≈ 21.84, so step 22.
    const long long step = r >= 1 ? 1 : qMax<long long>(1, roundHalfEven(1.0 / r));
    const long long lastX = roundHalfEven(W);
    // The last frame is the last one the view may use; readers give silence past the data.
    const bool partial = framesHeld >= 0;
    // While decoding, the bound reaches viewEnd even past the frames counted so far, so the view
    // maps as for the whole sound.
    const qint64 lastFrame =
        qMax<qint64>(0, (partial ? qMax(sound.sampleFrames(), viewEnd) : sound.sampleFrames()) - 1);
    auto frameAt = [&](long long x) {
        return qBound<qint64>(0, roundHalfEven(r * double(x) + double(viewStart)), lastFrame);
    };
    const bool sixteen = sound.waveFormat().bitsPerSample == 16;
    const QPen leftPen(leftLaneColour, 0);
    const QPen rightPen(rightLaneColour, 0);

    if (sound.waveFormat().channels == 2) {
        // Each lane is half the height; its centre line is q (left) or 3q (right), and a
        // full-scale sample reaches the lane's edge.
        const long long q = roundHalfEven(heightTwips / 4);
        long long px = 0, pa = 0, pb = 0;
        for (long long x = 0; x <= lastX; x += step) {
            const qint64 i = frameAt(x);
            // The first frame not yet written ends the drawing.
            if (partial && i >= framesHeld) {
                break;
            }
            const auto [left, right] = sixteen ? sound.ReadStereo16(i) : sound.ReadStereo8(i);
            const long long a = roundHalfEven(left * double(q));
            const long long b = roundHalfEven(right * double(q));
            painter.setPen(leftPen);
            // Each segment runs from the previous point; the first starts at x = 0 on the centre
            // line.
            painter.drawLine(QPointF(px, q + pa), QPointF(x, q + a));
            painter.setPen(rightPen);
            painter.drawLine(QPointF(px, 3 * q + pb), QPointF(x, 3 * q + b));
            px = x;
            pa = a;
            pb = b;
        }
        // The caller's colour is left at the right lane's colour after stereo drawing.
        lineColour = rightLaneColour;
        return;
    }

    const long long q = roundHalfEven(heightTwips / 2);
    painter.setPen(QPen(lineColour, 0));
    long long px = 0, pa = 0;
    for (long long x = 0; x <= lastX; x += step) {
        const qint64 i = frameAt(x);
        if (partial && i >= framesHeld) {
            break;
        }
        const double v = sixteen ? sound.ReadMono16(i) : sound.ReadMono8(i);
        const long long a = roundHalfEven(v * double(q));
        painter.drawLine(QPointF(px, q + pa), QPointF(x, q + a));
        px = x;
        pa = a;
    }
}

QImage renderWaves(const QImage& background, const WaveSound& sound, qint64 viewStart,
                   qint64 viewEnd, QColor& lineColour, qint64 framesHeld) {
    QImage picture = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double perPixel = sonvera::twips::perPixel;
    // Picture pixels times perPixel are twips, so DrawWaves gets the picture's size in twips.
    painter.scale(1.0 / perPixel, 1.0 / perPixel);
    DrawWaves(painter, background.width() * perPixel, background.height() * perPixel, sound,
              viewStart, viewEnd, lineColour, framesHeld);
    return picture;
}

} // namespace trimora
