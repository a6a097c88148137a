// The suite's vector glyphs, drawn on a 24-unit grid with round caps and joins and scaled
// to the box they are painted in.
#include "ArtInternal.h"
#include "ArtKit.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace sonvera::art {

namespace {

// Default pen width in grid units; paintGlyph scales it with the box, so it becomes 1.9 pixels in
// a 24-pixel box and 3.8 in a 48-pixel one.
constexpr qreal stroke = 1.9;

// The single radius r is used for both corners, in the same grid units as the rectangle.
QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// Closed folder outline whose tab rises from x 9 to 11 up to y 7; Folder and AddFolder start from
// it and append their own strokes.
QPainterPath folderBack() {
    QPainterPath p;
    p.moveTo(3, 17.5);
    p.lineTo(3, 6.5);
    p.quadTo(3, 5, 4.5, 5);
    p.lineTo(9, 5);
    p.lineTo(11, 7);
    p.lineTo(19.5, 7);
    p.quadTo(21, 7, 21, 8.5);
    p.lineTo(21, 17.5);
    p.quadTo(21, 19, 19.5, 19);
    p.lineTo(4.5, 19);
    p.quadTo(3, 19, 3, 17.5);
    p.closeSubpath();
    return p;
}

// Page outline with its top-right corner cut from (14, 3) to (19, 8), followed by a second, open
// subpath that draws the fold's crease; AddFile and Remove build on it.
QPainterPath document() {
    QPainterPath p;
    p.moveTo(7, 3);
    p.lineTo(14, 3);
    p.lineTo(19, 8);
    p.lineTo(19, 19.5);
    p.quadTo(19, 21, 17.5, 21);
    p.lineTo(7, 21);
    p.quadTo(5.5, 21, 5.5, 19.5);
    p.lineTo(5.5, 4.5);
    p.quadTo(5.5, 3, 7, 3);
    p.closeSubpath();
    p.moveTo(14, 3);
    p.lineTo(14, 8);
    p.lineTo(19, 8);
    return p;
}

// Appends two separate subpaths to the caller's path, each 2r long, so r 3.2 gives bars 6.4 units
// long that cross at (cx, cy).
void plus(QPainterPath& p, qreal cx, qreal cy, qreal r) {
    p.moveTo(cx - r, cy);
    p.lineTo(cx + r, cy);
    p.moveTo(cx, cy - r);
    p.lineTo(cx, cy + r);
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    p.lineTo(c);
    p.closeSubpath();
    return p;
}

QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// Eight teeth, each 3.8 by 5 units, are rotated in 45-degree steps around (12, 12) and reach 10
// units out. They start 5 units from the centre, inside the 6.6-unit hub, so each union merges
// into one outline. The radius 3 hole is then subtracted, and because Options only fills this
// path, the hole stays open.
QPainterPath gear() {
    QPainterPath teeth;
    teeth.addEllipse(QPointF(12, 12), 6.6, 6.6);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(12, 12);
        t.rotate(i * 45.0);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.9, -10, 3.8, 5), 1.1, 1.1);
        teeth = teeth.united(t.map(tooth));
    }
    return teeth.subtracted(circle(12, 12, 3));
}

// An arc of the circle around (12, 12) from `start` through `span` degrees, with an arrow
// head at its end.
void arrowArc(QPainterPath& line, QPainterPath& heads, qreal radius, qreal start, qreal span) {
    // Bounding square of the circle of the given radius, as arcMoveTo and arcTo expect.
    const QRectF box(12 - radius, 12 - radius, 2 * radius, 2 * radius);
    // arcMoveTo starts a new subpath at the arc's start, so no straight line joins it to whatever
    // the path held before.
    line.arcMoveTo(box, start);
    line.arcTo(box, start, span);
    const qreal end = qDegreesToRadians(start + span);
    // Qt measures angles counter-clockwise with y pointing down, hence the minus on the sine. For
    // example, start 30 and span 118 end at 148 degrees, which puts the tip near (5.9, 8.2) for
    // radius 7.2.
    const QPointF tip(12 + radius * std::cos(end), 12 - radius * std::sin(end));
    // The tangent along the direction of travel (counter-clockwise for a positive span).
    const qreal dir = span > 0 ? 1 : -1;
    // This is the derivative of the point on the circle, with its sign flipped for clockwise
    // travel.
    const QPointF tangent(-std::sin(end) * dir, -std::cos(end) * dir);
    // Radial unit vector at the tip, used to spread the head's base across the line.
    const QPointF normal(std::cos(end), -std::sin(end));
    // The head's point lies 4.2 units ahead of the arc's end, and its 7.8-unit base sits 0.8
    // behind it, so the head overlaps the stroke's round cap.
    const QPointF point = tip + tangent * 4.2;
    heads.addPath(
        triangle(point, tip - tangent * 0.8 + normal * 3.9, tip - tangent * 0.8 - normal * 3.9));
}

// Both paths are in the 24-unit grid; width applies only to strokePath.
struct Shapes {
    QPainterPath strokePath; // drawn with the round pen
    QPainterPath fillPath;   // filled
    qreal width = stroke;
};

// Builds the paths for one glyph. A glyph may set both paths; paintGlyph strokes first and fills
// afterwards, so filled parts lie on top.
Shapes shapes(Glyph glyph) {
    Shapes s;
    QPainterPath& p = s.strokePath;
    QPainterPath& f = s.fillPath;
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Open:
        p.moveTo(3, 17.5);
        p.lineTo(3, 6.5);
        p.quadTo(3, 5, 4.5, 5);
        p.lineTo(9, 5);
        p.lineTo(11, 7);
        p.lineTo(18, 7);
        p.quadTo(19.5, 7, 19.5, 8.5);
        p.lineTo(19.5, 10.5);
        // The second subpath is the open front flap, drawn slanting down to the bottom edge.
        p.moveTo(3, 18.5);
        p.lineTo(6.4, 11.8);
        p.quadTo(6.9, 10.8, 8, 10.8);
        p.lineTo(21, 10.8);
        p.quadTo(22.2, 10.8, 21.7, 12);
        p.lineTo(18.6, 18.2);
        p.quadTo(18.2, 19, 17.2, 19);
        p.lineTo(3.6, 19);
        break;
    case Glyph::Folder:
        p = folderBack();
        p.moveTo(3, 10);
        p.lineTo(21, 10);
        break;
    case Glyph::AddFolder:
        p = folderBack();
        plus(p, 12, 13, 3.2);
        break;
    case Glyph::AddFile:
        p = document();
        plus(p, 12.25, 14.5, 3.2);
        break;
    case Glyph::Remove:
        p = document();
        p.moveTo(9, 14.5);
        p.lineTo(15.5, 14.5);
        break;
    case Glyph::RemoveAll:
        p.moveTo(4, 6.5);
        p.lineTo(20, 6.5);
        p.moveTo(9, 6.5);
        p.lineTo(9.5, 3.8);
        p.lineTo(14.5, 3.8);
        p.lineTo(15, 6.5);
        p.moveTo(6, 6.5);
        p.lineTo(7, 19.5);
        p.quadTo(7.1, 20.5, 8.2, 20.5);
        p.lineTo(15.8, 20.5);
        p.quadTo(16.9, 20.5, 17, 19.5);
        p.lineTo(18, 6.5);
        p.moveTo(10, 10);
        p.lineTo(10, 17);
        p.moveTo(14, 10);
        p.lineTo(14, 17);
        break;
    case Glyph::Save:
        p.moveTo(5.5, 3.8);
        p.lineTo(16.2, 3.8);
        p.lineTo(20.2, 7.8);
        p.lineTo(20.2, 18.7);
        p.quadTo(20.2, 20.2, 18.7, 20.2);
        p.lineTo(5.3, 20.2);
        p.quadTo(3.8, 20.2, 3.8, 18.7);
        p.lineTo(3.8, 5.3);
        p.quadTo(3.8, 3.8, 5.5, 3.8);
        p.closeSubpath();
        p.moveTo(8, 3.8);
        p.lineTo(8, 8.2);
        p.lineTo(15, 8.2);
        p.lineTo(15, 3.8);
        p.addPath(roundedRect(7.3, 12.6, 9.4, 7.6, 1));
        break;
    case Glyph::Options:
        f = gear();
        break;
    case Glyph::Help:
        p = circle(12, 12, 9.2);
        p.moveTo(9.3, 9.6);
        p.cubicTo(9.3, 6.6, 14.8, 6.6, 14.8, 9.6);
        p.cubicTo(14.8, 11.8, 12, 11.8, 12, 14.2);
        f = circle(12, 17.3, 1.25);
        break;
    case Glyph::Info:
        p = circle(12, 12, 9.2);
        p.moveTo(12, 11);
        p.lineTo(12, 16.8);
        f = circle(12, 7.7, 1.25);
        break;
    case Glyph::Convert:
        // Two 118-degree arcs starting 180 degrees apart leave two 62-degree gaps, where the arrow
        // heads point.
        arrowArc(p, f, 7.2, 30, 118);
        arrowArc(p, f, 7.2, 210, 118);
        s.width = 2.3;
        break;
    case Glyph::Start:
        p = circle(12, 12, 9.2);
        p.moveTo(7.2, 12);
        p.lineTo(16, 12);
        p.moveTo(12.4, 8);
        p.lineTo(16.4, 12);
        p.lineTo(12.4, 16);
        s.width = 2.2;
        break;
    case Glyph::Play:
        f = triangle({7.5, 4.8}, {19.5, 12}, {7.5, 19.2});
        // The same triangle is filled and stroked with round joins, which softens its corners and
        // enlarges it by half the 1.6 width.
        p = f;
        s.width = 1.6;
        break;
    case Glyph::Pause:
        f = roundedRect(6.5, 5, 4, 14, 1.2);
        f.addPath(roundedRect(13.5, 5, 4, 14, 1.2));
        break;
    case Glyph::Stop:
        f = roundedRect(5.8, 5.8, 12.4, 12.4, 2);
        break;
    case Glyph::Previous:
        f = roundedRect(5, 5.5, 2.8, 13, 1);
        f.addPath(triangle({19.2, 5.5}, {8.6, 12}, {19.2, 18.5}));
        // Stroking the filled triangle again rounds its corners; the bar is only filled, so it
        // keeps its own rounded rectangle.
        p = triangle({19.2, 5.5}, {8.6, 12}, {19.2, 18.5});
        s.width = 1.4;
        break;
    case Glyph::Next:
        f = roundedRect(16.2, 5.5, 2.8, 13, 1);
        f.addPath(triangle({4.8, 5.5}, {15.4, 12}, {4.8, 18.5}));
        p = triangle({4.8, 5.5}, {15.4, 12}, {4.8, 18.5});
        s.width = 1.4;
        break;
    case Glyph::PlaySection:
        p.moveTo(6, 4.5);
        p.lineTo(3.5, 4.5);
        p.lineTo(3.5, 19.5);
        p.lineTo(6, 19.5);
        p.moveTo(18, 4.5);
        p.lineTo(20.5, 4.5);
        p.lineTo(20.5, 19.5);
        p.lineTo(18, 19.5);
        f = triangle({9.2, 7.5}, {16.4, 12}, {9.2, 16.5});
        // The triangle goes into both paths, so it is filled and also outlined with round joins.
        p.addPath(f);
        break;
    case Glyph::MarkStart:
        p.moveTo(9.5, 4);
        p.lineTo(6, 4);
        p.lineTo(6, 20);
        p.lineTo(9.5, 20);
        f = triangle({11.5, 7.5}, {18.5, 12}, {11.5, 16.5});
        p.addPath(f);
        break;
    case Glyph::MarkEnd:
        p.moveTo(14.5, 4);
        p.lineTo(18, 4);
        p.lineTo(18, 20);
        p.lineTo(14.5, 20);
        f = triangle({12.5, 7.5}, {5.5, 12}, {12.5, 16.5});
        p.addPath(f);
        break;
    case Glyph::Minimise:
        p.moveTo(6.5, 12.5);
        p.lineTo(17.5, 12.5);
        s.width = 2.1;
        break;
    case Glyph::Exit:
        p.moveTo(7, 7);
        p.lineTo(17, 17);
        p.moveTo(17, 7);
        p.lineTo(7, 17);
        s.width = 2.1;
        break;
    case Glyph::Up:
        p.moveTo(12, 19.5);
        p.lineTo(12, 5);
        p.moveTo(5.8, 11.2);
        p.lineTo(12, 5);
        p.lineTo(18.2, 11.2);
        s.width = 2.2;
        break;
    case Glyph::Down:
        p.moveTo(12, 4.5);
        p.lineTo(12, 19);
        p.moveTo(5.8, 12.8);
        p.lineTo(12, 19);
        p.lineTo(18.2, 12.8);
        s.width = 2.2;
        break;
    case Glyph::Cd: {
        p = circle(12, 12, 9.3);
        p.addPath(circle(12, 12, 2.6));
        // Groove marks on a radius 6 circle, between the disc's rim and its hole: two 55-degree
        // arcs opposite each other, starting at 100 and 280 degrees.
        const QRectF arc(12 - 6, 12 - 6, 12, 12);
        p.arcMoveTo(arc, 100);
        p.arcTo(arc, 100, 55);
        p.arcMoveTo(arc, 280);
        p.arcTo(arc, 280, 55);
        break;
    }
    case Glyph::MusicNote: {
        p.moveTo(9, 17);
        p.lineTo(9, 6);
        p.moveTo(19, 15);
        p.lineTo(19, 4);
        // The beam runs from 8.05 to 19.95, which is the stems at 9 and 19 plus half the 1.9 pen
        // width, so the stems' round caps end flush with its edges.
        f.moveTo(8.05, 5.2);
        f.lineTo(19.95, 2.8);
        f.lineTo(19.95, 6.6);
        f.lineTo(8.05, 9);
        f.closeSubpath();
        // Both heads share one 2.9 by 2.2 ellipse, tilted by -22 degrees and placed left of each
        // stem's foot so that the ellipse reaches the stem.
        QTransform t;
        t.translate(6.6, 17.2);
        t.rotate(-22);
        QPainterPath head;
        head.addEllipse(QPointF(0, 0), 2.9, 2.2);
        f.addPath(t.map(head));
        QTransform u;
        u.translate(16.6, 15.2);
        u.rotate(-22);
        f.addPath(u.map(head));
        break;
    }
    case Glyph::Scissors:
        p = circle(6.8, 17.2, 2.9);
        p.addPath(circle(17.2, 17.2, 2.9));
        p.moveTo(8.7, 15);
        p.lineTo(17.6, 3.6);
        p.moveTo(15.3, 15);
        p.lineTo(6.4, 3.6);
        f = circle(12, 10.5, 0.9);
        break;
    case Glyph::Merge:
        p.moveTo(5.5, 3.5);
        p.lineTo(5.5, 6);
        p.cubicTo(5.5, 10, 12, 10, 12, 14);
        p.lineTo(12, 20);
        p.moveTo(18.5, 3.5);
        p.lineTo(18.5, 6);
        p.cubicTo(18.5, 10, 12, 10, 12, 14);
        p.moveTo(8.3, 16.6);
        p.lineTo(12, 20.3);
        p.lineTo(15.7, 16.6);
        s.width = 2.1;
        break;
    case Glyph::Random:
        p = roundedRect(4, 4, 16, 16, 3.6);
        f = circle(8.4, 8.4, 1.45);
        f.addPath(circle(12, 12, 1.45));
        f.addPath(circle(15.6, 15.6, 1.45));
        f.addPath(circle(15.6, 8.4, 1.45));
        f.addPath(circle(8.4, 15.6, 1.45));
        break;
    case Glyph::Mail:
        p = roundedRect(3, 5.5, 18, 13, 2.2);
        p.moveTo(3.8, 7);
        p.lineTo(12, 13);
        p.lineTo(20.2, 7);
        break;
    case Glyph::Share:
        p.moveTo(16.8, 6.2);
        p.lineTo(7.2, 11.2);
        p.moveTo(7.2, 12.8);
        p.lineTo(16.8, 17.8);
        f = circle(17.5, 5.8, 2.7);
        f.addPath(circle(6.5, 12, 2.7));
        f.addPath(circle(17.5, 18.2, 2.7));
        break;
    case Glyph::Globe: {
        p = circle(12, 12, 9.2);
        p.addEllipse(QPointF(12, 12), 4, 9.2);
        p.moveTo(2.8, 12);
        p.lineTo(21.2, 12);
        p.moveTo(4.4, 7.4);
        p.quadTo(12, 9.4, 19.6, 7.4);
        p.moveTo(4.4, 16.6);
        p.quadTo(12, 14.6, 19.6, 16.6);
        s.width = 1.6;
        break;
    }
    case Glyph::Check:
        p.moveTo(5, 12.5);
        p.lineTo(10, 17.3);
        p.lineTo(19, 7);
        s.width = 2.4;
        break;
    case Glyph::Waveform: {
        // Six bars centred on y 12, from x 4.5 to 19.5 in steps of 3; for example, the third bar,
        // with height 16, spans y 4 to 20.
        const qreal heights[] = {5, 10, 16, 9, 13, 6};
        for (int i = 0; i < 6; ++i) {
            const qreal x = 4.5 + i * 3;
            p.moveTo(x, 12 - heights[i] / 2);
            p.lineTo(x, 12 + heights[i] / 2);
        }
        s.width = 2.1;
        break;
    }
    }
    return s;
}

} // namespace

void paintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& colour) {
    // An empty box would give a zero or negative scale, so nothing is painted.
    if (glyph == Glyph::None || box.isEmpty()) {
        return;
    }
    const Shapes s = shapes(glyph);
    // The smaller side sets the scale, which keeps the glyph square. A 48 by 32 box gives 32 / 24
    // = 1.33, and the glyph is centred along the longer side.
    const qreal scale = std::min(box.width(), box.height()) / 24.0;
    // save and restore leave the caller's transform, pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The transforms apply to points in reverse order: the grid centre (12, 12) moves to the
    // origin, is scaled there, then lands on the box centre. Swapping the steps would scale the
    // offsets as well.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-12, -12);
    // A glyph with neither path set, such as one whose case adds nothing, paints nothing.
    if (!s.strokePath.isEmpty()) {
        QPen pen(colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(s.strokePath);
    }
    if (!s.fillPath.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(s.fillPath);
    }
    painter.restore();
}

// The glyph fills the whole canvas box, scaled by the smaller of its sides.
QPixmap glyphPicture(Glyph glyph, QSize size, const QColor& colour) {
    QImage image = detail::canvasImage(size);
    QPainter painter(&image);
    paintGlyph(painter, QRectF(QPointF(0, 0), QSizeF(size)), glyph, colour);
    // The painter is ended before conversion so that the image is no longer being painted when it
    // is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace sonvera::art
