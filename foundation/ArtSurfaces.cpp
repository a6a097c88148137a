// Window faces, panels, insets, title bars, progress bars and marker handles.
#include "ArtInternal.h"
#include "ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace sonvera::art {

using detail::mix;
using detail::withAlpha;

namespace {

// A fine, fixed grain over the face so that large panels do not look flat. The same face
// always gets the same grain.
void addGrain(QImage& image, int strength) {
    // Fixed starting value, so an image of a given size always gets the same grain pattern.
    quint32 seed = 0x9e3779b9u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One xorshift step per pixel, taken before the transparency test, so transparent
            // pixels also advance the sequence and the pattern depends only on position, not on
            // the face's shape.
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0) {
                continue;
            }
            // Noise lies in [-strength, strength]: with strength 3, seed % 7 - 3 gives -3 to 3.
            const int n = static_cast<int>(seed % (2 * strength + 1)) - strength;
            // Scaled by alpha because the pixels are premultiplied: at alpha 128 a noise of 3
            // becomes 1. Clamping each channel to [0, alpha] keeps the pixel a valid premultiplied
            // value.
            const int delta = n * a / 255;
            line[x] =
                qRgba(std::clamp(qRed(px) + delta, 0, a), std::clamp(qGreen(px) + delta, 0, a),
                      std::clamp(qBlue(px) + delta, 0, a), a);
        }
    }
}

// Makes every pixel either fully opaque or the colour key: half-covered edge pixels are laid
// on the outline's colour so the key leaves no pink fringe; no inner pixel is ever the key.
void applyKey(QImage& image, const QColor& edge, bool rounded) {
    const int er = edge.red(), eg = edge.green(), eb = edge.blue();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            // On a rounded face, pixels less than half covered become the key, so the window mask
            // cuts along the middle of the anti-aliased edge.
            if (rounded && a < 128) {
                line[x] = colourKey;
                continue;
            }
            // Flattens the premultiplied pixel onto the edge colour, filling the missing coverage
            // (255 - alpha) with it: at alpha 200 and edge red 11, red gains 11 * 55 / 255 = 2. A
            // square face has every pixel flattened and none keyed.
            const int r = qRed(px) + er * (255 - a) / 255;
            const int g = qGreen(px) + eg * (255 - a) / 255;
            const int b = qBlue(px) + eb * (255 - a) / 255;
            QRgb out = qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255));
            // A painted pixel that lands exactly on the key is nudged one step in red, so the mask
            // never punches a hole inside the face.
            if (out == colourKey) {
                out = qRgb(254, 0, 255);
            }
            line[x] = out;
        }
    }
}

// Builds a face in passes: gradient base, lights and title bar clipped to the outline; then grain
// on the raw pixels; then the caller's content, the rim and the key. The painter is ended before
// addGrain touches the pixels and begun again after it, and the content is painted after the
// grain, so it gets none.
QImage paintFace(QSize size, Product product, const FaceOptions& options, bool rounded) {
    const Palette& pal = palette(product);
    QImage image = detail::canvasImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, size.width(), size.height());
    QPainterPath outline;
    if (rounded) {
        // Inset by half a pixel so the 1-pixel rim later drawn on the same path falls on whole
        // pixels.
        outline.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), windowRadius, windowRadius);
    } else {
        outline.addRect(whole);
    }

    QLinearGradient base(whole.topLeft(), whole.bottomLeft());
    base.setColorAt(0, pal.windowTop);
    base.setColorAt(1, pal.windowBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawPath(outline);

    p.save();
    p.setClipPath(outline);
    // A soft accent light from the upper left and a faint dark vignette at the bottom right.
    QRadialGradient light(QPointF(whole.width() * 0.18, -whole.height() * 0.1),
                          std::max(whole.width(), whole.height()) * 0.8);
    // The light's centre sits 18 percent across and 10 percent of the height above the top edge,
    // with a radius of 0.8 times the longer side, so only its outer part falls inside the face.
    light.setColorAt(0, withAlpha(pal.accent, 34));
    light.setColorAt(1, withAlpha(pal.accent, 0));
    p.setBrush(light);
    p.drawRect(whole);
    // Centred on the bottom-right corner, so only a quarter of the vignette is visible.
    QRadialGradient shade(whole.bottomRight(), std::max(whole.width(), whole.height()) * 0.7);
    shade.setColorAt(0, QColor(0, 0, 0, 60));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRect(whole);

    // Painted inside the outline clip, so the bar's top corners follow the rounded outline.
    if (options.titleBarHeight > 0) {
        const QRectF bar(0, 0, whole.width(), options.titleBarHeight);
        paintTitleBar(p, bar, product,
                      options.title.isEmpty() ? productName(product) : options.title,
                      options.subtitle, options.logo);
    }
    p.restore();
    p.end();

    // Strength 3: each channel moves by at most 3 levels.
    addGrain(image, 3);

    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The restore undoes any state changes the content makes, so the rim below is drawn with this
    // function's own pen, brush and clip.
    if (options.content) {
        p.save();
        options.content(p);
        p.restore();
    }
    // Crisp outline: a dark rim with a faint light line just inside along the top.
    p.setBrush(Qt::NoBrush);
    if (rounded) {
        // The rim uses the same colour applyKey flattens onto, so the flattened edge pixels blend
        // into the rim.
        p.setPen(QPen(QColor(0x0b, 0x0c, 0x13), 1));
        p.drawPath(outline);
        p.setPen(QPen(QColor(255, 255, 255, 26), 1));
        // Clipping to the top 24 pixels (two radii) keeps the inner highlight to the upper corners
        // and the top edge.
        p.setClipRect(QRectF(0, 0, whole.width(), windowRadius * 2));
        p.drawRoundedRect(whole.adjusted(1.5, 1.5, -1.5, -1.5), windowRadius - 1, windowRadius - 1);
    }
    p.end();

    // Runs last: painting after it could bring back partial alpha or the key colour.
    applyKey(image, QColor(0x0b, 0x0c, 0x13), rounded);
    return image;
}

} // namespace

QPixmap windowFace(QSize size, Product product, const FaceOptions& options) {
    return QPixmap::fromImage(paintFace(size, product, options, true));
}

QPixmap panelFace(QSize size, Product product, const FaceOptions& options) {
    return QPixmap::fromImage(paintFace(size, product, options, false));
}

void paintTitleBar(QPainter& painter, const QRectF& rect, Product product, const QString& title,
                   const QString& subtitle, bool logo) {
    const Palette& pal = palette(product);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(rect.topLeft(), rect.bottomLeft());
    band.setColorAt(0, mix(pal.titleBar, Qt::white, 0.05));
    band.setColorAt(1, pal.titleBar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRect(rect);
    // An accent hairline fading out to both sides under the band, over an etched edge.
    paintDivider(painter, rect.bottomLeft(), rect.bottomRight());
    // The hairline covers the band's last pixel row, fading from transparent at both ends to its
    // strongest at a quarter of the width.
    QLinearGradient hair(rect.bottomLeft(), rect.bottomRight());
    hair.setColorAt(0, withAlpha(pal.accent, 0));
    hair.setColorAt(0.25, withAlpha(pal.accent, 150));
    hair.setColorAt(0.6, withAlpha(pal.accent, 60));
    hair.setColorAt(1, withAlpha(pal.accent, 0));
    painter.setBrush(hair);
    painter.drawRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1));

    qreal x = rect.left() + 12;
    if (logo) {
        // The logo is 12 pixels shorter than the bar, at most 26: a 34-pixel bar gives a 22-pixel
        // logo and text starting at 12 + 22 + 9 = 43.
        const qreal s = std::min<qreal>(rect.height() - 12, 26);
        paintLogo(painter, QRectF(x, rect.center().y() - s / 2, s, s), product);
        x += s + 9;
    }
    // The title is 42 percent of the bar height, kept between 11 and 16: 14.28 for a 34-pixel bar,
    // which font() rounds to 14.
    const qreal titleSize = std::clamp<qreal>(rect.height() * 0.42, 11, 16);
    const QFont titleFont = font(titleSize, true);
    painter.setFont(titleFont);
    const QRectF titleRect(x, rect.top(), rect.width() - x, rect.height());
    painter.setPen(pal.text);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!subtitle.isEmpty()) {
        // The subtitle starts 10 pixels after the measured title width, in a font 80 percent of
        // the title's size and one pixel lower.
        const qreal w = QFontMetricsF(titleFont).horizontalAdvance(title);
        painter.setFont(font(titleSize * 0.8));
        painter.setPen(pal.textDim);
        painter.drawText(titleRect.adjusted(w + 10, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         subtitle);
    }
    painter.restore();
}

void paintLogo(QPainter& painter, const QRectF& box, Product product) {
    const Palette& pal = palette(product);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Corner radius is 26 percent of the width; the shadow spreads 3 pixels and sits 1 pixel
    // lower.
    const qreal radius = box.width() * 0.26;
    detail::softShadow(painter, box, radius, 3, QColor(0, 0, 0, 90), QPointF(0, 1));
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, pal.accentLight);
    g.setColorAt(0.55, pal.accent);
    g.setColorAt(1, pal.accentDark);
    painter.setPen(QPen(mix(pal.accentDark, Qt::black, 0.3), 1));
    painter.setBrush(g);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    detail::gloss(painter, box.adjusted(1, 1, -1, -1), radius, 80);
    const qreal s = box.width() * 0.64;
    const QRectF glyphBox(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // A translucent dark copy 0.8 pixels lower is painted first as the glyph's shadow.
    paintGlyph(painter, glyphBox.translated(0, 0.8), logoGlyph(product), QColor(0, 0, 0, 60));
    paintGlyph(painter, glyphBox, logoGlyph(product), Qt::white);
    painter.restore();
}

void paintPanel(QPainter& painter, const QRectF& rect, Product product) {
    const Palette& pal = palette(product);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow spreads 6 pixels and is shifted 2 down, so it shows most below the card.
    detail::softShadow(painter, rect, panelRadius, 6, QColor(0, 0, 0, 120), QPointF(0, 2));
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, mix(pal.panel, Qt::white, 0.05));
    g.setColorAt(1, pal.panel);
    painter.setPen(QPen(pal.panelBorder, 1));
    painter.setBrush(g);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), panelRadius, panelRadius);
    // Top inner highlight.
    painter.setClipRect(QRectF(rect.left(), rect.top(), rect.width(), panelRadius + 2));
    // The clip confines this highlight to the top panelRadius + 2 = 10 pixels, where the corners
    // curve.
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), panelRadius - 1, panelRadius - 1);
    painter.restore();
}

void paintInset(QPainter& painter, const QRectF& rect, Product product, qreal radius) {
    const Palette& pal = palette(product);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Light lip under the bottom edge, as if the area were cut into the panel.
    painter.setPen(QPen(QColor(255, 255, 255, 20), 1));
    painter.setBrush(Qt::NoBrush);
    // The lip is the outline shifted 1 pixel down and half a pixel wider; the fill drawn next
    // covers all of it except the bottom edge.
    painter.drawRoundedRect(rect.adjusted(-0.5, 0.5, 0.5, 1.5), radius + 0.5, radius + 0.5);

    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, mix(pal.inset, Qt::black, 0.25));
    // The fill is darker over the top 12 percent and then stays near the inset colour.
    g.setColorAt(0.12, pal.inset);
    g.setColorAt(1, mix(pal.inset, Qt::white, 0.02));
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawPath(shape);
    // Inner shadow along the top edge.
    painter.setClipPath(shape);
    // A 7-pixel band from black at alpha 110 to transparent, clipped to the rounded shape.
    QLinearGradient top(rect.topLeft(), rect.topLeft() + QPointF(0, 7));
    top.setColorAt(0, QColor(0, 0, 0, 110));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setBrush(top);
    painter.drawRect(QRectF(rect.left(), rect.top(), rect.width(), 7));
    // Clipping is switched off so the border's pen is not cut at the shape's edge; the restore at
    // the end brings back the painter's earlier clip.
    painter.setClipping(false);
    painter.setPen(QPen(pal.insetBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void paintText(QPainter& painter, const QRectF& rect, const QString& text, Product product,
               qreal pixelSize, bool bold, bool dim, Qt::Alignment align) {
    const Palette& pal = palette(product);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = font(pixelSize, bold);
    painter.setFont(f);
    painter.setPen(dim ? pal.textDim : pal.text);
    // Measured with the same font used for drawing and elided on the right to the rect's width
    // only; height and wrapping are not considered.
    const QString shown = QFontMetricsF(f).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, static_cast<int>(align), shown);
    painter.restore();
}

void paintDivider(QPainter& painter, const QPointF& a, const QPointF& b) {
    painter.save();
    // Anti-aliasing off keeps each line a single sharp pixel wide.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Treated as horizontal when it spans more in x than in y; the dark line then goes one pixel
    // above, otherwise one pixel to the left.
    const bool horizontal = std::abs(b.y() - a.y()) < std::abs(b.x() - a.x());
    const QPointF step = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1));
    painter.drawLine(a - step, b - step);
    painter.setPen(QPen(QColor(255, 255, 255, 16), 1));
    painter.drawLine(a, b);
    painter.restore();
}

// ---- Progress ------------------------------------------------------------------------------

QPixmap progressTrack(QSize size, Product product) {
    QImage image = detail::canvasImage(size);
    QPainter p(&image);
    const QRectF r(0, 0, size.width(), size.height());
    // One pixel shorter so paintInset's lip below the area stays inside the picture; the radius is
    // at most half the remaining height, so 9 pixels high gives 4.
    paintInset(p, r.adjusted(0, 0, 0, -1), product,
               std::min<qreal>(controlRadius, (size.height() - 1) / 2.0));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap progressFill(QSize size, Product product) {
    const Palette& pal = palette(product);
    QImage image = detail::canvasImage(size);
    QPainter p(&image);
    const QRectF r(0, 0, size.width(), size.height());
    // Only a vertical gradient and full-width bands, so stretching the picture horizontally
    // changes nothing but its width.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pal.accentLight);
    g.setColorAt(0.5, pal.accent);
    g.setColorAt(1, mix(pal.accent, pal.accentDark, 0.6));
    p.fillRect(r, g);
    // Gloss over the upper 40 percent, at least 1 pixel, plus a brighter line on the top row.
    p.fillRect(QRectF(0, 0, r.width(), std::max<qreal>(1, r.height() * 0.4)),
               QColor(255, 255, 255, 45));
    p.fillRect(QRectF(0, 0, r.width(), 1), QColor(255, 255, 255, 70));
    p.end();
    return QPixmap::fromImage(image);
}

void paintProgress(QPainter& painter, const QRectF& rect, qreal fraction, Product product) {
    const Palette& pal = palette(product);
    // The radius is at most half the height, so thin bars get fully round ends.
    const qreal radius = std::min<qreal>(controlRadius, rect.height() / 2);
    paintInset(painter, rect, product, radius);
    // The fraction is clamped to 0..1: width 200 at 0.25 gives w = 50 and a fill 48 wide, 1 pixel
    // in from the track's edges.
    const qreal w = rect.width() * std::clamp<qreal>(fraction, 0, 1);
    // With nothing to fill, only the empty track is drawn.
    if (w <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    // Clipped to the track's inner shape so the glow and the fill's right end stay within the
    // track.
    painter.setClipPath(track);
    const QRectF fill(rect.left() + 1, rect.top() + 1, w - 2, rect.height() - 2);
    // An accent glow of spread 3 around the fill, with no offset.
    detail::softShadow(painter, fill, radius, 3, withAlpha(pal.accent, 60));
    QLinearGradient g(fill.topLeft(), fill.bottomLeft());
    g.setColorAt(0, pal.accentLight);
    g.setColorAt(0.5, pal.accent);
    g.setColorAt(1, mix(pal.accent, pal.accentDark, 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawRoundedRect(fill, radius - 1, radius - 1);
    detail::gloss(painter, fill, radius - 1, 60);
    painter.restore();
}

// ---- Markers -------------------------------------------------------------------------------

QColor markerColour(Marker marker, Product product) {
    switch (marker) {
    case Marker::Playhead:
        return QColor(0xf4, 0xf6, 0xfb);
    case Marker::SelectionStart:
        return palette(product).accent;
    case Marker::SelectionEnd:
        return palette(product).accentLight;
    }
    // Reached only for values outside the enum.
    return palette(product).accent;
}

QPixmap markerHandle(Marker marker, QSize size, bool top, Product product) {
    const QColor colour = markerColour(marker, product);
    QImage image = detail::canvasImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // A rounded tab with a point towards the line: down for a top handle, up for a bottom one.
    const qreal tip = std::min(h * 0.38, w * 0.5);
    // The point is 38 percent of the height but at most half the width, and the corner radius at
    // most 3: a 12 x 16 handle gets a 6-pixel point and radius 3.
    const qreal r = std::min<qreal>(3, w / 4);
    QPainterPath tab;
    // Coordinates are offset by half a pixel so the 1-pixel pen stays inside the picture and on
    // pixel centres.
    tab.moveTo(r + 0.5, 0.5);
    tab.lineTo(w - r - 0.5, 0.5);
    tab.quadTo(w - 0.5, 0.5, w - 0.5, r + 0.5);
    tab.lineTo(w - 0.5, h - tip - 0.5);
    tab.lineTo(w / 2, h - 0.5);
    tab.lineTo(0.5, h - tip - 0.5);
    tab.lineTo(0.5, r + 0.5);
    tab.quadTo(0.5, 0.5, r + 0.5, 0.5);
    tab.closeSubpath();
    if (!top) {
        // A bottom handle is the same path mirrored vertically (y becomes h - y); the gradient is
        // not mirrored, so both handles are lighter at the top.
        QTransform flip;
        flip.translate(0, h);
        flip.scale(1, -1);
        tab = flip.map(tab);
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, mix(colour, Qt::white, 0.35));
    g.setColorAt(1, mix(colour, Qt::black, 0.2));
    p.setPen(QPen(mix(colour, Qt::black, 0.55), 1));
    p.setBrush(g);
    p.drawPath(tab);
    // Grip lines across the tab's body.
    const qreal gy = top ? (h - tip) / 2 : tip + (h - tip) / 2;
    p.setPen(QPen(withAlpha(mix(colour, Qt::black, 0.5), 150), 1));
    // Grips sit in the middle of the body, away from the point: 16 high with a 6-pixel point puts
    // them around y = 5 on a top handle and 11 on a bottom one. Handles narrower than 8 get none.
    if (w >= 8) {
        p.drawLine(QPointF(w * 0.3, gy - 1.5), QPointF(w * 0.7, gy - 1.5));
        p.drawLine(QPointF(w * 0.3, gy + 1.5), QPointF(w * 0.7, gy + 1.5));
    }
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap markerLine(Marker marker, QSize size, Product product) {
    QImage image = detail::canvasImage(size);
    QPainter p(&image);
    const QColor colour = markerColour(marker, product);
    // The line is slightly translucent, at alpha 225.
    p.fillRect(QRectF(0, 0, size.width(), size.height()), withAlpha(colour, 225));
    // From 3 pixels wide, the two outer columns are darkened, leaving a bright core.
    if (size.width() >= 3) {
        p.fillRect(QRectF(0, 0, 1, size.height()), withAlpha(Qt::black, 90));
        p.fillRect(QRectF(size.width() - 1, 0, 1, size.height()), withAlpha(Qt::black, 90));
    }
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace sonvera::art
