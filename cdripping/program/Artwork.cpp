#include "Artwork.h"

#include "ArtKit.h"

#include <QPainter>

namespace sonvera::discora {

QPixmap coverPicture(QSize size) {
    using namespace sonvera::art;
    FaceOptions options;
    options.titleBarHeight = 0;
    options.logo = false;
    options.content = [size](QPainter& p) {
        const Palette& colours = palette(Product::Discora);
        const qreal disc = std::min(size.width(), size.height()) * 0.42;
        const QRectF discBox((size.width() - disc) / 2, size.height() * 0.16, disc, disc);
        paintGlyph(p, discBox, Glyph::Cd, colours.accentLight);
        paintText(p, QRectF(0, discBox.bottom() + 18, size.width(), 30),
                  QStringLiteral("Insert an audio CD"), Product::Discora, 20, true, false,
                  Qt::AlignCenter);
        paintText(p, QRectF(0, discBox.bottom() + 52, size.width(), 22),
                  QStringLiteral("Waiting for a disc... (double-click to hide)"), Product::Discora,
                  12, false, true, Qt::AlignCenter);
    };
    return panelFace(size, Product::Discora, options);
}

QIcon windowIcon() {
    return art::programIcon(art::Product::Discora);
}

} // namespace sonvera::discora
