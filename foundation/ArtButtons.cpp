// The suite's buttons in their normal, hover, pressed and disabled looks, and the overlay
// pictures that hover and press feedback lay over a window's face.
#include "ArtInternal.h"
#include "ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace sonvera::art {

using detail::mix;
using detail::withAlpha;

namespace {

// The square may spill outside `box` when `side` is larger than the box's shorter edge.
QRectF centredSquare(const QRectF& box, qreal side) {
    return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

// Glyph over caption (or the glyph alone), in `colour`; the pressed look sinks by a pixel.
void paintGlyphAndCaption(QPainter& p, const QRectF& tile, const ButtonSpec& look,
                          const QColor& glyphColour, const QColor& textColour, qreal sink) {
    // `sink` moves the whole content down; the pressed looks pass 1.
    const QRectF area = tile.translated(0, sink);
    if (look.caption.isEmpty()) {
        // A lone glyph takes 56% of the shorter edge. For example, a 34x34 area gives a glyph
        // square of about 19 pixels.
        const qreal side = std::min(area.width(), area.height()) * 0.56;
        paintGlyph(p, centredSquare(area, side), look.glyph, glyphColour);
        return;
    }
    // The caption size is 19% of the height, clamped to 10..12. A 64x58 toolbar button has a
    // 51-pixel-high tile, which gives 9.69, clamped to 10, and a 15-pixel text band.
    const qreal textSize = std::clamp<qreal>(area.height() * 0.19, 10, 12);
    const qreal textHeight = textSize * 1.5;
    // The glyph sits in the space above the text band: 3 pixels below the top, and 5 pixels above
    // the band.
    const QRectF glyphArea(area.left(), area.top() + 3, area.width(),
                           area.height() - textHeight - 5);
    // The glyph is capped by half the width and by 80% of the height, whichever is smaller.
    const qreal side = std::min(glyphArea.width() * 0.5, glyphArea.height() * 0.8);
    paintGlyph(p, centredSquare(glyphArea, side), look.glyph, glyphColour);
    const QFont f = font(textSize, false);
    p.setFont(f);
    p.setPen(textColour);
    const QRectF textRect(area.left() + 2, area.bottom() - textHeight - 3, area.width() - 4,
                          textHeight);
    // Captions too wide for the band, which leaves 2 pixels on each side, are cut with an ellipsis
    // at the right.
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(look.caption, Qt::ElideRight, textRect.width()));
}

void paintToolbar(QPainter& p, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    const Palette& pal = palette(look.product);
    // The inset is 3 pixels on the sides and top and 4 at the bottom, which leaves room for the
    // hover glow below.
    const QRectF tile = rect.adjusted(3, 3, -3, -4);
    const qreal r = panelRadius;
    switch (state) {
    case ButtonState::Normal:
    // Normal and Disabled share the same faint glass tile; only the glyph and caption colours
    // differ.
    case ButtonState::Disabled: {
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, QColor(255, 255, 255, 16));
        g.setColorAt(1, QColor(255, 255, 255, 5));
        p.setPen(QPen(QColor(255, 255, 255, 20), 1));
        p.setBrush(g);
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        const bool off = state == ButtonState::Disabled;
        // Disabled dims the glyph and caption alike, while Normal draws the glyph in full text
        // colour and the caption in the dim text colour.
        paintGlyphAndCaption(p, tile, look, off ? withAlpha(pal.textDim, 110) : pal.text,
                             off ? withAlpha(pal.textDim, 110) : pal.textDim, 0);
        break;
    }
    case ButtonState::Hover: {
        // The accent glow is painted before the tile so that it shows only around and below it.
        detail::softShadow(p, tile, r, 3, withAlpha(pal.accent, 110), QPointF(0, 1));
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, mix(pal.panel, pal.accent, 0.55));
        g.setColorAt(1, mix(pal.panel, pal.accent, 0.28));
        p.setPen(QPen(pal.accentLight, 1));
        p.setBrush(g);
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        // The gloss is inset by a pixel, with its radius one smaller, so that it stays inside the
        // border line.
        detail::gloss(p, tile.adjusted(1, 1, -1, -1), r - 1, 55);
        paintGlyphAndCaption(p, tile, look, Qt::white, Qt::white, 0);
        break;
    }
    case ButtonState::Pressed: {
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, mix(pal.accentDark, Qt::black, 0.3));
        g.setColorAt(1, pal.accentDark);
        p.setPen(QPen(pal.accent, 1));
        p.setBrush(g);
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        paintGlyphAndCaption(p, tile, look, pal.accentLight, pal.text, 1);
        break;
    }
    }
}

void paintControl(QPainter& p, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    const Palette& pal = palette(look.product);
    // The disc's diameter is the shorter edge minus 6, so a 36x36 control gives a 30-pixel disc
    // with radius 15. The adjusted rect lifts it by half a pixel.
    const qreal side = std::min(rect.width(), rect.height()) - 6;
    const QRectF disc = centredSquare(rect.adjusted(0, -0.5, 0, -0.5), side);
    const qreal r = side / 2;
    QColor top, bottom, rim, glyph;
    qreal sink = 0;
    switch (state) {
    case ButtonState::Normal:
    // Normal and Disabled draw the same disc with a dark shadow; only the glyph colour changes.
    case ButtonState::Disabled:
        detail::softShadow(p, disc, r, 3, QColor(0, 0, 0, 130), QPointF(0, 1.5));
        top = mix(pal.panel, Qt::white, 0.14);
        bottom = mix(pal.panel, Qt::black, 0.25);
        rim = QColor(0x0b, 0x0c, 0x13);
        glyph = state == ButtonState::Disabled ? withAlpha(pal.textDim, 110) : pal.text;
        break;
    case ButtonState::Hover:
        detail::softShadow(p, disc, r, 3, withAlpha(pal.accent, 130), QPointF(0, 1));
        top = pal.accentLight;
        bottom = pal.accentDark;
        rim = mix(pal.accentDark, Qt::black, 0.4);
        glyph = Qt::white;
        break;
    // Pressed has no shadow, no gloss and no glyph shadow, and `sink` lowers the glyph, so the
    // disc reads as pushed in.
    case ButtonState::Pressed:
        top = mix(pal.accentDark, Qt::black, 0.35);
        bottom = pal.accentDark;
        rim = mix(pal.accentDark, Qt::black, 0.5);
        glyph = pal.accentLight;
        sink = 1;
        break;
    }
    QLinearGradient g(disc.topLeft(), disc.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(rim, 1));
    p.setBrush(g);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    if (state != ButtonState::Pressed) {
        // Upper gloss and a lit rim along the top.
        p.save();
        QPainterPath clip;
        clip.addEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
        p.setClipPath(clip);
        QLinearGradient shine(disc.topLeft(), QPointF(disc.left(), disc.center().y()));
        shine.setColorAt(0, QColor(255, 255, 255, 70));
        shine.setColorAt(1, QColor(255, 255, 255, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        // The shine covers the upper 55% of the disc and 80% of its width, centred horizontally.
        p.drawEllipse(QRectF(disc.left() + side * 0.1, disc.top() + 1, side * 0.8, side * 0.55));
        p.restore();
    }
    // The glyph box is half the disc: 15 pixels on a 30-pixel disc.
    const qreal g2 = side * 0.5;
    QRectF box = centredSquare(disc, g2).translated(0, sink);
    if (look.glyph == Glyph::Play) {
        box.translate(side * 0.03, 0); // optical centre of the triangle
    }
    // A translucent black copy one pixel lower serves as the glyph's drop shadow.
    if (state != ButtonState::Pressed) {
        paintGlyph(p, box.translated(0, 1), look.glyph, QColor(0, 0, 0, 80));
    }
    paintGlyph(p, box, look.glyph, glyph);
}

void paintAction(QPainter& p, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    const Palette& pal = palette(look.product);
    // The pill is inset 5 pixels on the sides, 4 on top and 6 below, leaving room for the offset
    // shadow. A 132x44 action button gives a 122x34 pill.
    const QRectF pill = rect.adjusted(5, 4, -5, -6);
    const qreal r = std::min<qreal>(pill.height() / 2, panelRadius * 1.6);
    QColor top = pal.accentLight, mid = pal.accent, bottom = pal.accentDark;
    QColor text = Qt::white;
    qreal sink = 0;
    switch (state) {
    case ButtonState::Normal:
        detail::softShadow(p, pill, r, 5, QColor(0, 0, 0, 150), QPointF(0, 2));
        break;
    case ButtonState::Hover:
        detail::softShadow(p, pill, r, 5, withAlpha(pal.accent, 150), QPointF(0, 1));
        top = mix(pal.accentLight, Qt::white, 0.25);
        mid = mix(pal.accent, Qt::white, 0.12);
        break;
    case ButtonState::Pressed:
        top = mix(pal.accentDark, Qt::black, 0.25);
        mid = pal.accentDark;
        bottom = mix(pal.accent, pal.accentDark, 0.5);
        text = mix(Qt::white, pal.accentLight, 0.4);
        sink = 1;
        break;
    case ButtonState::Disabled:
        top = mix(pal.panel, Qt::white, 0.1);
        mid = pal.panel;
        bottom = mix(pal.panel, Qt::black, 0.2);
        text = withAlpha(pal.textDim, 140);
        break;
    }
    QLinearGradient g(pill.topLeft(), pill.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(0.5, mid);
    g.setColorAt(1, bottom);
    p.setPen(QPen(mix(bottom, Qt::black, 0.45), 1));
    p.setBrush(g);
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    // Only the raised looks get the gloss; Pressed and Disabled stay flat.
    if (state == ButtonState::Normal || state == ButtonState::Hover) {
        detail::gloss(p, pill.adjusted(1.5, 1.5, -1.5, -1.5), r - 1.5, 75);
    }

    const QRectF area = pill.translated(0, sink);
    // For a 34-pixel pill, 30% is 10.2, clamped up to 12. That gives a 19.2-pixel glyph and a
    // 6.6-pixel gap, with the gap used only when there are both a glyph and a caption.
    const qreal textSize = std::clamp<qreal>(pill.height() * 0.3, 12, 20);
    const QFont f = font(textSize, true);
    const qreal glyphSide = look.glyph == Glyph::None ? 0 : textSize * 1.6;
    const qreal textWidth =
        look.caption.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(look.caption);
    const qreal gap = glyphSide > 0 && textWidth > 0 ? textSize * 0.55 : 0;
    // The glyph, gap and text are centred as one run, capped to the width between the two rounded
    // ends; `x` then walks along the run.
    const qreal total = std::min(glyphSide + gap + textWidth, area.width() - 2 * r);
    qreal x = area.center().x() - total / 2;
    const bool shadowed = state != ButtonState::Disabled;
    if (glyphSide > 0) {
        const QRectF box(x, area.center().y() - glyphSide / 2, glyphSide, glyphSide);
        if (shadowed) {
            paintGlyph(p, box.translated(0, 1), look.glyph, QColor(0, 0, 0, 70));
        }
        paintGlyph(p, box, look.glyph, text);
        x += glyphSide + gap;
    }
    if (textWidth > 0) {
        p.setFont(f);
        // The text is left-aligned from `x` because the run is already centred. Its box ends half
        // a radius short of the pill's right edge.
        const QRectF textRect(x, area.top(), area.right() - x - r / 2, area.height());
        if (shadowed) {
            p.setPen(QColor(0, 0, 0, 80));
            p.drawText(textRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, look.caption);
        }
        p.setPen(text);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, look.caption);
    }
}

void paintCaption(QPainter& p, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    const Palette& pal = palette(look.product);
    // The tile is a square of the shorter edge minus 2. Its corner radius is controlRadius, capped
    // at a third of the side so small tiles stay rounded.
    const qreal side = std::min(rect.width(), rect.height()) - 2;
    const QRectF tile = centredSquare(rect, side);
    const qreal r = std::min<qreal>(controlRadius, side / 3);
    const bool isExit = look.glyph == Glyph::Exit;
    QColor glyph = pal.textDim;
    switch (state) {
    // Normal and Disabled draw no tile, only the glyph.
    case ButtonState::Normal:
        break;
    case ButtonState::Disabled:
        glyph = withAlpha(pal.textDim, 90);
        break;
    case ButtonState::Hover:
    case ButtonState::Pressed: {
        const bool down = state == ButtonState::Pressed;
        // The Exit glyph's tile fills with the danger colour, while other caption buttons use a
        // lightened panel.
        QColor fill = isExit ? pal.danger : mix(pal.panel, Qt::white, 0.16);
        if (down) {
            // Pressed darkens the fill by 30% and leaves the top stop unlightened.
            fill = mix(fill, Qt::black, 0.3);
        }
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, mix(fill, Qt::white, down ? 0 : 0.15));
        g.setColorAt(1, fill);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(tile, r, r);
        glyph = Qt::white;
        break;
    }
    }
    // The glyph takes 62% of the side: a 20x20 button gives an 18-pixel tile and an 11-pixel
    // glyph.
    paintGlyph(p, centredSquare(tile, side * 0.62), look.glyph, glyph);
}

void paintMenuTab(QPainter& p, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    const Palette& pal = palette(look.product);
    const QRectF tile = rect.adjusted(1, 2, -1, -2);
    QColor text = pal.textDim;
    // Hover and Pressed add a backdrop and an accent underline at the bottom, half the tile wide
    // but at most 28 pixels.
    if (state == ButtonState::Hover || state == ButtonState::Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == ButtonState::Hover ? QColor(255, 255, 255, 22) : QColor(0, 0, 0, 60));
        p.drawRoundedRect(tile, controlRadius, controlRadius);
        p.setBrush(pal.accent);
        const qreal w = std::min<qreal>(tile.width() * 0.5, 28);
        p.drawRoundedRect(QRectF(tile.center().x() - w / 2, tile.bottom() - 2.5, w, 2.5), 1.2, 1.2);
        text = pal.text;
    } else if (state == ButtonState::Disabled) {
        text = withAlpha(pal.textDim, 110);
    }
    // The font size is 46% of the tile height, clamped to 11..13.
    const QFont f = font(std::clamp<qreal>(tile.height() * 0.46, 11, 13), false);
    p.setFont(f);
    p.setPen(text);
    QString caption = look.caption;
    if (look.glyph != Glyph::None) {
        const qreal side = f.pixelSize() * 1.2;
        // The glyph, a 5-pixel gap and the caption are measured together so that the pair can be
        // centred as one run.
        const qreal w = side + 5 + QFontMetricsF(f).horizontalAdvance(caption);
        const qreal x = tile.center().x() - w / 2;
        paintGlyph(p, QRectF(x, tile.center().y() - side / 2, side, side), look.glyph, text);
        p.drawText(QRectF(x + side + 5, tile.top(), w, tile.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, caption);
    } else {
        p.drawText(tile, Qt::AlignCenter, caption);
    }
}

void paintLink(QPainter& p, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    const Palette& pal = palette(look.product);
    QColor colour = pal.accentLight;
    if (state == ButtonState::Hover) {
        colour = mix(pal.accentLight, Qt::white, 0.4);
    } else if (state == ButtonState::Pressed) {
        colour = pal.accent;
    } else if (state == ButtonState::Disabled) {
        colour = withAlpha(pal.textDim, 110);
    }
    QFont f = font(std::clamp<qreal>(rect.height() * 0.6, 10, 13), false);
    // Links are underlined only while hovered or pressed.
    f.setUnderline(state == ButtonState::Hover || state == ButtonState::Pressed);
    p.setFont(f);
    p.setPen(colour);
    qreal x = rect.left();
    if (look.glyph != Glyph::None) {
        const qreal side = f.pixelSize() * 1.15;
        paintGlyph(p, QRectF(x, rect.center().y() - side / 2, side, side), look.glyph, colour);
        x += side + 5;
    }
    // Links are left-aligned from the rect's left edge, after the glyph and its 5-pixel gap when
    // there is one.
    p.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()),
               Qt::AlignLeft | Qt::AlignVCenter, look.caption);
}

} // namespace

void paintButton(QPainter& painter, const QRectF& rect, const ButtonSpec& look, ButtonState state) {
    // save and restore keep the render hints, pens, brushes, fonts and clips set by the kind
    // painters from reaching the caller, such as ArtButton's focus ring painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    switch (look.kind) {
    case ButtonKind::Toolbar:
        paintToolbar(painter, rect, look, state);
        break;
    case ButtonKind::Control:
        paintControl(painter, rect, look, state);
        break;
    case ButtonKind::Action:
        paintAction(painter, rect, look, state);
        break;
    case ButtonKind::Caption:
        paintCaption(painter, rect, look, state);
        break;
    case ButtonKind::MenuTab:
        paintMenuTab(painter, rect, look, state);
        break;
    case ButtonKind::Link:
        paintLink(painter, rect, look, state);
        break;
    }
    painter.restore();
}

QPixmap buttonPicture(const ButtonSpec& look, QSize size, ButtonState state) {
    QImage image = detail::canvasImage(size);
    QPainter painter(&image);
    // The button fills the whole picture from its origin; the state decides which look is drawn.
    paintButton(painter, QRectF(QPointF(0, 0), QSizeF(size)), look, state);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap overlayPicture(const QPixmap& face, const QRect& rect, const ButtonSpec& look,
                       ButtonState state) {
    QImage image = detail::canvasImage(rect.size());
    QPainter painter(&image);
    // The face's own pixels under the button, with the button in its new state painted over
    // them: laid on the face, the overlay then matches its surroundings pixel for pixel.
    const qreal ratio = face.devicePixelRatio();
    // `rect` is in the face's logical coordinates and is scaled to its device pixels. With a ratio
    // of 2, rect (10, 20, 40, 30) reads the source (20, 40, 80, 60).
    const QRectF source(rect.left() * ratio, rect.top() * ratio, rect.width() * ratio,
                        rect.height() * ratio);
    // The face is copied first so that the button's translucent parts, such as shadows, glass and
    // glow, blend over the face's own pixels.
    painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(rect.size())), face, source);
    paintButton(painter, QRectF(QPointF(0, 0), QSizeF(rect.size())), look, state);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace sonvera::art
