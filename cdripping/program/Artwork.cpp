/*
 * Composes the ripping window's background and its no-disc cover with the suite's art kit. Each is
 * a panel face with a zero title bar height and no kit logo, whose content callback draws this
 * product's own badge and text. The public functions fetch each picture through the kit's cache
 * under a key that holds the size.
 */
#include "Artwork.h"

#include "ArtKit.h"
#include "Twips.h"

#include <QPainter>

namespace sonvera::discora {
namespace {

constexpr art::Product kProduct = art::Product::Discora;

QRectF area(double left, double top, double width, double height) {
    return QRectF(twips::rect(left, top, width, height));
}

QPixmap composeBackground(QSize size) {
    art::FaceOptions options;
    options.titleBarHeight = 0;
    options.logo = false;
    options.content = [](QPainter& p) {
        // The brand block fills the free corner right of Check All / Unheck All, above the
        // tabs' empty end.
        const QRectF block = area(4260, 3420, 3315, 1020);
        const qreal badge = 44;
        // The 44-pixel badge sits at the block's left edge, centred on its height. The three text
        // lines start 10 pixels right of it and hang from its top at -4, +24 and +40 pixels.
        const QRectF logo(block.left(), block.center().y() - badge / 2, badge, badge);
        art::paintLogo(p, logo, kProduct);
        const qreal textLeft = logo.right() + 10;
        const qreal textWidth = block.right() - textLeft;
        art::paintText(p, QRectF(textLeft, logo.top() - 4, textWidth, 28),
                       art::productName(kProduct), kProduct, 24, true);
        art::paintText(p, QRectF(textLeft + 1, logo.top() + 24, textWidth, 16),
                       QStringLiteral("Audio CD Ripper"), kProduct, 11, false, true);
        art::paintText(p, QRectF(textLeft + 1, logo.top() + 40, textWidth, 14),
                       QStringLiteral("MP3  ·  WAV  ·  APE  ·  WMA"), kProduct, 10, false, true);
        // A fine line between the progress bars and the Start row.
        const qreal y = twips::px(7995);
        // Runs from 120 to 7575 twips, the same span as the encoder panels below the tabs (120
        // plus 7455).
        art::paintDivider(p, QPointF(twips::px(120), y), QPointF(twips::px(7575), y));
    };
    return art::panelFace(size, kProduct, options);
}

QPixmap composeCover(QSize size) {
    art::FaceOptions options;
    options.titleBarHeight = 0;
    options.logo = false;
    options.content = [size](QPainter& p) {
        const art::Palette& colours = art::palette(kProduct);
        // The disc is 42% of the shorter side, centred across and 16% down; for 400x300 it is 126
        // pixels wide at (137, 48).
        const qreal disc = std::min(size.width(), size.height()) * 0.42;
        const QRectF discBox((size.width() - disc) / 2, size.height() * 0.16, disc, disc);
        art::paintGlyph(p, discBox, art::Glyph::Cd, colours.accentLight);
        art::paintText(p, QRectF(0, discBox.bottom() + 18, size.width(), 30),
                       QStringLiteral("Insert an audio CD"), kProduct, 20, true, false,
                       Qt::AlignCenter);
        art::paintText(p, QRectF(0, discBox.bottom() + 52, size.width(), 22),
                       QStringLiteral("Waiting for a disc... (double-click to hide)"), kProduct, 12,
                       false, true, Qt::AlignCenter);
        // The product's badge and name near the foot of the cover.
        const qreal badge = 30;
        // The badge starts 62 pixels left of centre at 86% of the height, with the 120-pixel name
        // 8 pixels to its right.
        const QRectF logo(size.width() / 2.0 - 62, size.height() * 0.86, badge, badge);
        art::paintLogo(p, logo, kProduct);
        art::paintText(p, QRectF(logo.right() + 8, logo.top(), 120, badge),
                       art::productName(kProduct), kProduct, 18, true);
    };
    return art::panelFace(size, kProduct, options);
}

} // namespace

QPixmap windowBackground(QSize size) {
    // The size is part of the key, so pictures of different sizes never share a cache entry.
    return art::cachedPicture(
        QStringLiteral("discora-face-%1x%2").arg(size.width()).arg(size.height()),
        [size] { return composeBackground(size); });
}

QPixmap coverPicture(QSize size) {
    return art::cachedPicture(
        QStringLiteral("discora-cover-%1x%2").arg(size.width()).arg(size.height()),
        [size] { return composeCover(size); });
}

QIcon programWindowIcon() {
    return art::programIcon(kProduct);
}

} // namespace sonvera::discora
