// Build step that writes a program's desktop icons from the suite's own icon art: the PNG sizes
// of the hicolor theme, painted by the art kit, and a scalable SVG of the same tile and glyph.
// Usage: sonvera_iconwriter <product: sonvera|trimora|morphix|fusilo|discora> <hicolor folder>
// Writes <hicolor folder>/<n>x<n>/apps/org.sonvera.<Name>.png and
// <hicolor folder>/scalable/apps/org.sonvera.<Name>.svg.
#include "ArtKit.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

using namespace sonvera::art;

namespace {

bool productFromCommand(const QString& command, Product* product) {
    for (Product p :
         {Product::Suite, Product::Trimora, Product::Morphix, Product::Fusilo, Product::Discora}) {
        if (productName(p).compare(command, Qt::CaseInsensitive) == 0) {
            *product = p;
            return true;
        }
    }
    return false;
}

// The tile and glyph of the raster icons as vectors, on a 256-unit canvas.
bool writeSvg(const QString& path, Product product) {
    constexpr int size = 256;
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(productName(product));
    QPainter p;
    if (!p.begin(&svg)) {
        return false;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette(product).accent;
    const qreal inset = size * 0.06;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    const qreal radius = tile.width() * 0.24;
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, accent.lighter(135));
    g.setColorAt(0.55, accent);
    g.setColorAt(1, accent.darker(160));
    p.setPen(QPen(accent.darker(200), 4));
    p.setBrush(g);
    p.drawRoundedRect(tile, radius, radius);
    const qreal glyphSize = tile.width() * 0.6;
    const QRectF box(tile.center().x() - glyphSize / 2, tile.center().y() - glyphSize / 2,
                     glyphSize, glyphSize);
    paintGlyph(p, box, logoGlyph(product), Qt::white);
    return p.end();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    Product product{};
    if (args.size() != 3 || !productFromCommand(args[1], &product)) {
        std::fputs("usage: sonvera_iconwriter <product> <hicolor folder>\n", stderr);
        return 2;
    }
    const QString id = QStringLiteral("org.sonvera.") + productName(product);
    const QDir root(args[2]);
    const QIcon icon = programIcon(product);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = root.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QPixmap picture = icon.pixmap(QSize(size, size));
        if (!QDir().mkpath(folder) || picture.size() != QSize(size, size) ||
            !picture.save(folder + u'/' + id + QStringLiteral(".png"), "PNG")) {
            std::fprintf(stderr, "sonvera_iconwriter: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    const QString scalable = root.filePath(QStringLiteral("scalable/apps"));
    if (!QDir().mkpath(scalable) ||
        !writeSvg(scalable + u'/' + id + QStringLiteral(".svg"), product)) {
        std::fputs("sonvera_iconwriter: cannot write the scalable icon\n", stderr);
        return 1;
    }
    return 0;
}
