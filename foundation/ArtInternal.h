#pragma once
// Small drawing helpers shared by the ArtKit sources: canvases at the screen's pixel ratio,
// colour mixing and soft shadows.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace sonvera::art::detail {

// The primary screen's device pixel ratio (1 without a screen).
qreal screenRatio();
// A transparent image of `size` logical pixels at the screen's ratio.
QImage canvasImage(QSize size);

QColor mix(const QColor& a, const QColor& b, qreal t);
QColor withAlpha(QColor colour, int alpha);

// A soft shadow or glow around a rounded rectangle: concentric rounded outlines whose
// opacity fades with the distance, drawn under the shape.
void softShadow(QPainter& painter, const QRectF& rect, qreal radius, qreal spread,
                const QColor& colour, const QPointF& offset = {});

// A gloss band over the upper half of a rounded shape.
void gloss(QPainter& painter, const QRectF& rect, qreal radius, int alpha);

} // namespace sonvera::art::detail
