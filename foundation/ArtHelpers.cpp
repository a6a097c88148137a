/*
 * Drawing helpers for the kit: images sized to the primary screen's pixel ratio, per-channel
 * colour blending, and two effects painted with a caller's QPainter, a ringed soft shadow and a
 * top-half gloss band. Both effects save and restore the painter's state.
 */
#include "ArtInternal.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace sonvera::art::detail {

qreal screenRatio() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Ratios below 1 are raised to 1, so a canvas is never smaller than its logical size.
        return std::max<qreal>(1.0, screen->devicePixelRatio());
    }
    return 1.0;
}

QImage canvasImage(QSize size) {
    const qreal ratio = screenRatio();
    // Rounded up: 722 logical pixels at ratio 1.25 give 903 device pixels.
    QImage image(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
    const qreal s = 1.0 - t;
    return QColor::fromRgbF(a.redF() * s + b.redF() * t, a.greenF() * s + b.greenF() * t,
                            a.blueF() * s + b.blueF() * t, a.alphaF() * s + b.alphaF() * t);
}

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

void softShadow(QPainter& painter, const QRectF& rect, qreal radius, qreal spread,
                const QColor& colour, const QPointF& offset) {
    painter.save();
    painter.setPen(Qt::NoPen);
    // One ring per pixel of spread, drawn outermost first; every ring is filled, so the inner area
    // adds up the alpha of all rings.
    const int steps = std::max(1, qRound(spread));
    const qreal base = colour.alphaF();
    for (int i = steps; i >= 1; --i) {
        const qreal grow = i;
        const qreal t = 1.0 - (grow - 0.5) / (steps + 0.5);
        QColor c = colour;
        // Alpha falls with the square of distance: with spread 3 and base alpha 0.43, the outer
        // ring gets about 0.026 and the inner one about 0.23.
        c.setAlphaF(base * t * t / steps * 2.2);
        painter.setBrush(c);
        const QRectF r = rect.translated(offset).adjusted(-grow, -grow, grow, grow);
        painter.drawRoundedRect(r, radius + grow, radius + grow);
    }
    painter.restore();
}

void gloss(QPainter& painter, const QRectF& rect, qreal radius, int alpha) {
    painter.save();
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.setClipPath(shape, Qt::IntersectClip);
    QLinearGradient g(rect.topLeft(), QPointF(rect.left(), rect.center().y()));
    g.setColorAt(0, QColor(255, 255, 255, alpha));
    g.setColorAt(1, QColor(255, 255, 255, alpha / 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() / 2));
    painter.restore();
}

} // namespace sonvera::art::detail
