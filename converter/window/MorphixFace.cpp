/*
 * Draws the main window's background picture and the button pictures laid over it for hover and
 * disabled states. Places are given in twips and turned into pixels by twips::rect and twips::px;
 * the rect functions outside the anonymous namespace are public, so other code can use the same
 * places. composeMorphixArt collects a pointer to each picture slot and hands them to
 * art::cachedPictures under the key "morphix-main", together with a callback that runs
 * composePictures. composePictures paints the face through paintContent, then builds each button's
 * overlay pictures from that face.
 */
#include "MorphixFace.h"

#include "Twips.h"

#include <QPainter>

namespace sonvera::morphix {

namespace {

using art::ButtonKind;
using art::ButtonSpec;
using art::ButtonState;
using art::Glyph;
constexpr art::Product product = art::Product::Morphix;

// Indexes are slots, not screen order: 6 is Folder, and 5 has no button, so it and any other index
// fall to the default and return an empty spec.
ButtonSpec toolbarSpec(int index) {
    switch (index) {
    case 0:
        return {ButtonKind::Toolbar, Glyph::AddFile, QStringLiteral("Add File"), product};
    case 6:
        return {ButtonKind::Toolbar, Glyph::AddFolder, QStringLiteral("Folder"), product};
    case 1:
        return {ButtonKind::Toolbar, Glyph::Remove, QStringLiteral("Remove"), product};
    case 2:
        return {ButtonKind::Toolbar, Glyph::Options, QStringLiteral("Options"), product};
    case 3:
        return {ButtonKind::Toolbar, Glyph::Help, QStringLiteral("Help"), product};
    case 4:
        return {ButtonKind::Toolbar, Glyph::Exit, QStringLiteral("Exit"), product};
    default:
        return {};
    }
}

const ButtonSpec convertSpec{ButtonKind::Action, Glyph::Convert, QStringLiteral("Convert"),
                             product};
const ButtonSpec minSpec{ButtonKind::Caption, Glyph::Minimise, {}, product};
const ButtonSpec exitSpec{ButtonKind::Caption, Glyph::Exit, {}, product};

QRectF px(double left, double top, double width, double height) {
    return QRectF(twips::rect(left, top, width, height));
}

// Captions over the settings fields, in twips (left, top of the field they name).
void paintCaption(QPainter& p, double left, double top, const QString& text) {
    // The caption box sits 17 px above the field's top edge, is 15 px tall and 210 px wide, so it
    // ends just above the field.
    art::paintText(p, QRectF(twips::px(left), twips::px(top) - 17, 210, 15), text, product, 11,
                   true, true);
}

void paintContent(QPainter& p) {
    // Brand block to the right of the toolbar.
    art::paintLogo(p, QRectF(482, 40, 44, 44), product);
    art::paintText(p, QRectF(536, 38, 170, 28), QStringLiteral("Morphix"), product, 24, true);
    art::paintText(p, QRectF(537, 66, 170, 18), QStringLiteral("Audio & Video Converter"), product,
                   11, false, true);
    art::paintText(p, QRectF(537, 84, 170, 16), QStringLiteral("9 formats  ·  tags kept"), product,
                   10, false, true);

    // Slot 5 is skipped here and in composePictures, matching the empty spec for it.
    for (int i = 0; i < 7; ++i) {
        if (i != 5) {
            art::paintButton(p, toolbarRect(i), toolbarSpec(i), ButtonState::Normal);
        }
    }
    art::paintDivider(p, QPointF(14, 120), QPointF(708, 120));

    // The job list: a caption and a recessed well behind the list view.
    art::paintText(p, px(270, 1930, 4000, 270), QStringLiteral("Files to convert"), product, 12,
                   true);
    // The well is 3 px larger on every side than the list view's twips box, so its edge shows
    // around the view.
    art::paintInset(p, px(255, 2220, 6825, 4110).adjusted(-3, -3, 3, 3), product);

    // The output settings card.
    art::paintPanel(p, px(7140, 1905, 3480, 4950), product);
    art::paintText(p, px(7320, 1985, 3100, 270), QStringLiteral("Output"), product, 13, true);
    paintCaption(p, 7320, 2700, QStringLiteral("Format"));
    paintCaption(p, 7320, 3390, QStringLiteral("Bitrate (kbps)"));
    // Drawn directly instead of with paintCaption so that this caption, which shares a row with
    // Bitrate, is only 100 px wide.
    art::paintText(p, QRectF(twips::px(9090), twips::px(3390) - 17, 100, 15),
                   QStringLiteral("Rate (Hz)"), product, 11, true, true);
    paintCaption(p, 7320, 4050, QStringLiteral("Channels"));
    paintCaption(p, 7350, 4740, QStringLiteral("Output folder"));
    art::paintButton(p, convertRect(), convertSpec, ButtonState::Normal);

    // Progress track and its caption.
    art::paintText(p, px(255, 6480, 1400, 285), QStringLiteral("Progress"), product, 11, true,
                   true);
    // The track picture is made at the progress rect's own size, so it is drawn without scaling.
    p.drawPixmap(progressRect(), art::progressTrack(progressRect().size(), product));

    art::paintDivider(p, QPointF(14, 456), QPointF(708, 456));
    art::paintButton(p, minRect(), minSpec, ButtonState::Normal);
    art::paintButton(p, exitRect(), exitSpec, ButtonState::Normal);
}

} // namespace

QRect toolbarRect(int index) {
    const auto& place = layout::toolbarPlaces.at(index);
    return twips::rect(place[0], place[1], layout::toolbarWidth, layout::toolbarHeight);
}

QRect convertRect() {
    // The Convert button is 6 px shorter at top and bottom than its twips box.
    return twips::rect(7530, 5380, 2805, 1365).adjusted(0, 6, 0, -6);
}
QRect minRect() {
    return twips::rect(10240, 120, 270, 270);
}
QRect exitRect() {
    return twips::rect(10535, 120, 270, 270);
}
QRect progressRect() {
    return twips::rect(1695, 6525, 5415, 195);
}

namespace {

void composePictures(MorphixArt& a) {
    art::FaceOptions options;
    // No title bar and no stock logo: paintContent draws its own brand block and caption buttons.
    options.titleBarHeight = 0;
    options.logo = false;
    options.content = paintContent;
    a.face = art::windowFace(QSize(twips::px(layout::windowWidth), twips::px(layout::windowHeight)),
                             product, options);
    // Slot 5 is left as a null pixmap in both overlay arrays.
    for (int i = 0; i < 7; ++i) {
        if (i == 5) {
            continue;
        }
        a.toolbarHover[i] =
            art::overlayPicture(a.face, toolbarRect(i), toolbarSpec(i), ButtonState::Hover);
        a.toolbarDisabled[i] =
            art::overlayPicture(a.face, toolbarRect(i), toolbarSpec(i), ButtonState::Disabled);
    }
    a.convertHover = art::overlayPicture(a.face, convertRect(), convertSpec, ButtonState::Hover);
    a.convertDisabled =
        art::overlayPicture(a.face, convertRect(), convertSpec, ButtonState::Disabled);
    a.minHover = art::overlayPicture(a.face, minRect(), minSpec, ButtonState::Hover);
    a.exitHover = art::overlayPicture(a.face, exitRect(), exitSpec, ButtonState::Hover);
    a.progressFill = art::progressFill(progressRect().size(), product);
}

} // namespace

MorphixArt composeMorphixArt() {
    MorphixArt a;
    // Each slot is filled in place inside `a`, whether the pictures come from the cache or from
    // composePictures; the list also covers toolbar slot 5, which stays empty when composed.
    QList<QPixmap*> pictures = {&a.face,     &a.convertHover, &a.convertDisabled,
                                &a.minHover, &a.exitHover,    &a.progressFill};
    for (int i = 0; i < 7; ++i) {
        pictures.append(&a.toolbarHover[i]);
        pictures.append(&a.toolbarDisabled[i]);
    }
    art::cachedPictures(QStringLiteral("morphix-main"), pictures, [&a] { composePictures(a); });
    return a;
}

} // namespace sonvera::morphix
