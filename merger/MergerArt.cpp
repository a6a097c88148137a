/*
 * Builds the merger's artwork. placeParts sets the button rectangles and tips, then
 * composePictures paints the window face with the drawing kit and cuts hover, pressed and disabled
 * pictures of each drawn button from that finished face. The toolbar table drives both steps, so a
 * button's slot index ties its rectangle, tip, caption and pictures together. makeMergerArt passes
 * the address of every picture field, with composePictures as the way to fill them, to
 * art::cachedPictures under one key. Disabled pictures are then passed through greyed, which fades
 * them towards the face colour.
 */
#include "MergerArt.h"

#include <QImage>

#include "ArtKit.h"
#include "Twips.h"

#include <QPainter>

namespace fusilo {

using namespace sonvera;
using art::ButtonKind;
using art::ButtonState;
using art::Glyph;
using art::Product;

namespace {
// Passed with every button spec and text, so all parts are drawn in this product's style.
constexpr Product product = Product::Fusilo;

struct ToolbarButton {
    int index;
    QRect rect;
    Glyph glyph;
    const char* caption;
    const char* tip;
};

// Listed left to right on the window. index is the slot in MergerArt's arrays, so Add Folder takes
// slot 6 and slot 5 gets no button. Rectangles are in twips as left, top, width, height.
const std::array<ToolbarButton, 6> toolbarButtons{{
    {0, twips::rect(285, 1710, 720, 855), Glyph::AddFile, "Add", "Add a File"},
    {6, twips::rect(1230, 1695, 1020, 900), Glyph::AddFolder, "Add Folder", "Add a Folder"},
    {1, twips::rect(2505, 1695, 900, 900), Glyph::Remove, "Remove", "Remove Files"},
    {2, twips::rect(3585, 1695, 900, 900), Glyph::Options, "Setting", "Setting"},
    {3, twips::rect(4695, 1695, 900, 900), Glyph::Help, "Help", "Help"},
    {4, twips::rect(5620, 1695, 900, 900), Glyph::Exit, "Exit", "Exit"},
}};

// The caption defaults to empty, which gives a glyph-only button, as used for the move and caption
// buttons.
art::ButtonSpec look(ButtonKind kind, Glyph glyph, const QString& caption = {}) {
    return art::ButtonSpec{kind, glyph, caption, product};
}

// The places of the drawn buttons and the toolbar's tips, which the window needs at every start.
void placeParts(MergerArt& a) {
    // The caption buttons are fixed 18-pixel squares 6 pixels from the top. They are given in
    // pixels and shifted left of their twip positions by 4 and 2.
    a.minRect = QRect(twips::px(7740) - 4, 6, 18, 18);
    a.exitRect = QRect(twips::px(7980) - 2, 6, 18, 18);
    a.upRect = twips::rect(4620, 5850, 285, 315);
    a.downRect = twips::rect(4920, 5850, 285, 315);
    a.feedRect = twips::rect(5340, 6480, 2745, 225);
    for (const ToolbarButton& b : toolbarButtons) {
        a.toolbarRect[b.index] = b.rect;
        a.toolbarTip[b.index] = QString::fromUtf8(b.tip);
    }
}

// The face with everything drawn on it, and the pictures laid over its buttons.
// The picture in grey and faded towards the face behind it (its corner), so that the button
// drawn on it reads as out of use while its surroundings keep their look.
QPixmap greyed(const QPixmap& picture) {
    if (picture.isNull()) {
        return picture;
    }
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // The corner pixel stands for the face colour the picture was cut from. The null check above
    // ensures the image has a pixel there.
    const int behind = qGray(image.pixel(0, 0));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Mixes 45% of the pixel's grey with 55% of the corner's. A pixel of grey 200 on a
            // corner of 100 gives (9000 + 5500) / 100 = 145. Alpha is kept, so transparent edges
            // stay transparent.
            const int grey = (qGray(line[x]) * 45 + behind * 55) / 100;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    // Keeps the source's pixel ratio, so the greyed picture draws at the same logical size as the
    // one it replaces.
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

void composePictures(MergerArt& a) {
    const QRect list = twips::rect(420, 3095, 4785, 2560);
    const QRect bar = twips::rect(405, 5910, 4090, 195);
    // The settings card: its top lines up with the list's well, its bottom sits below the
    // start button as far as the button sits below the output folder row.
    const QRect well = list.adjusted(-4, -4, 4, 4);
    // The card starts 6 pixels left of the bit rate column at 5370 twips. Its height is derived so
    // that its bottom edge lands near px(6135) + 8, whatever the well's top is.
    const QRect card(twips::px(5370) - 6, well.top(), twips::px(2655) + 14,
                     twips::px(6135) + 8 - well.top());

    art::FaceOptions face;
    face.titleBarHeight = 30;
    face.subtitle = QStringLiteral("MP3 Joiner");
    face.content = [&](QPainter& p) {
        art::paintText(p, QRectF(20, 40, 520, 22),
                       QStringLiteral("Join WAV, MP3, OGG and FLAC files into one MP3, in the "
                                      "order of the list."),
                       product, 12, false, true);
        art::paintText(p, QRectF(20, 62, 520, 36),
                       QStringLiteral("Add, order, choose the quality, merge."), product, 16, true);
        // One toolbar band across the whole width, its right end holding the hint line's
        // readout, so the band lines up with the settings card below it.
        const QRectF band(12, 104, card.right() - 12 + 1, 78);
        art::paintPanel(p, band, product);
        const QRect hint = twips::rect(6540, 2010, 1635, 315);
        const qreal dividerX = twips::px(6540) + 5;
        art::paintDivider(p, QPointF(dividerX, band.top() + 12),
                          QPointF(dividerX, band.bottom() - 12));
        // The readout runs from 4 pixels right of the divider to 4 pixels short of the band's end.
        // It reaches 7 pixels above and below the hint box.
        const QRectF readout(dividerX + 4, hint.top() - 7, band.right() - dividerX - 8,
                             hint.height() + 14);
        art::paintText(p, QRectF(readout.left(), band.top() + 6, readout.width(), 14),
                       QStringLiteral("Hint"), product, 10, true, true, Qt::AlignCenter);
        art::paintInset(p, readout, product, art::controlRadius);
        for (const ToolbarButton& b : toolbarButtons) {
            art::paintButton(p, b.rect, look(ButtonKind::Toolbar, b.glyph, b.caption),
                             ButtonState::Normal);
        }
        art::paintText(p, QRectF(list.left(), list.top() - 18, 200, 16),
                       QStringLiteral("Files to merge, top first"), product, 11, true, true);
        art::paintInset(p, well, product);
        art::paintPanel(p, card, product);
        const int labelTop = twips::px(3360) - 17;
        art::paintText(p, QRectF(twips::px(5370), labelTop, 80, 15), QStringLiteral("Bit rate"),
                       product, 11, true, true);
        art::paintText(p, QRectF(twips::px(6810), labelTop, 90, 15), QStringLiteral("Sample rate"),
                       product, 11, true, true);
        art::paintText(p, QRectF(twips::px(5370), twips::px(4050) - 17, 170, 15),
                       QStringLiteral("Channels"), product, 11, true, true);
        art::paintText(p, QRectF(twips::px(5370), twips::px(4800) - 17, 170, 15),
                       QStringLiteral("Output folder"), product, 11, true, true);
        p.drawPixmap(bar.topLeft(), art::progressTrack(bar.size(), product));
        // The move buttons are small tiles, so they read as buttons beside the progress bar.
        art::paintButton(p, a.upRect, look(ButtonKind::Toolbar, Glyph::Up), ButtonState::Normal);
        art::paintButton(p, a.downRect, look(ButtonKind::Toolbar, Glyph::Down),
                         ButtonState::Normal);
        art::paintButton(p, a.feedRect, look(ButtonKind::Link, Glyph::Mail, "Email Us"),
                         ButtonState::Normal);
        art::paintButton(p, a.minRect, look(ButtonKind::Caption, Glyph::Minimise),
                         ButtonState::Normal);
        art::paintButton(p, a.exitRect, look(ButtonKind::Caption, Glyph::Exit),
                         ButtonState::Normal);
    };
    // The content lambda captures a by reference, so the face reads the rectangles placeParts has
    // already set.
    a.face = art::windowFace(QSize(twips::px(layout::windowWidth), twips::px(layout::windowHeight)),
                             product, face);

    // Each overlay is cut from the finished face, so these calls must follow the face's
    // composition.
    for (const ToolbarButton& b : toolbarButtons) {
        const auto s = look(ButtonKind::Toolbar, b.glyph, b.caption);
        a.toolbarHover[b.index] = art::overlayPicture(a.face, b.rect, s, ButtonState::Hover);
        a.toolbarDisabled[b.index] = art::overlayPicture(a.face, b.rect, s, ButtonState::Disabled);
    }
    const auto caption = [](Glyph g) { return look(ButtonKind::Caption, g); };
    a.minHover =
        art::overlayPicture(a.face, a.minRect, caption(Glyph::Minimise), ButtonState::Hover);
    a.exitHover = art::overlayPicture(a.face, a.exitRect, caption(Glyph::Exit), ButtonState::Hover);
    const auto move = [](Glyph g) { return look(ButtonKind::Toolbar, g); };
    a.upHover = art::overlayPicture(a.face, a.upRect, move(Glyph::Up), ButtonState::Hover);
    a.upPressed = art::overlayPicture(a.face, a.upRect, move(Glyph::Up), ButtonState::Pressed);
    a.upDisabled = art::overlayPicture(a.face, a.upRect, move(Glyph::Up), ButtonState::Disabled);
    a.downHover = art::overlayPicture(a.face, a.downRect, move(Glyph::Down), ButtonState::Hover);
    a.downPressed =
        art::overlayPicture(a.face, a.downRect, move(Glyph::Down), ButtonState::Pressed);
    a.downDisabled =
        art::overlayPicture(a.face, a.downRect, move(Glyph::Down), ButtonState::Disabled);
    a.feedHover = art::overlayPicture(
        a.face, a.feedRect, look(ButtonKind::Link, Glyph::Mail, "Email Us"), ButtonState::Hover);
    a.progressFill = art::progressFill(bar.size(), product);
    // Greyed and faded, so a toolbar that cannot be used while a merge runs is seen at once.
    for (QPixmap* picture : {&a.upDisabled, &a.downDisabled}) {
        *picture = greyed(*picture);
    }
    // Greying comes after the overlays are cut, so it works on the disabled look the kit drew.
    for (QPixmap& picture : a.toolbarDisabled) {
        picture = greyed(picture);
    }
}

} // namespace

MergerArt makeMergerArt() {
    MergerArt a;
    // Must run before any picture is composed, because composePictures reads the rectangles it
    // sets.
    placeParts(a);
    QList<QPixmap*> pictures = {&a.face,         &a.minHover,   &a.exitHover,   &a.upHover,
                                &a.upPressed,    &a.upDisabled, &a.downHover,   &a.downPressed,
                                &a.downDisabled, &a.feedHover,  &a.progressFill};
    // All seven toolbar slots are listed, slot 5 included.
    for (int i = 0; i < 7; ++i) {
        pictures.append(&a.toolbarHover[i]);
        pictures.append(&a.toolbarDisabled[i]);
    }
    // The callback writes into the same fields whose addresses are in pictures.
    art::cachedPictures(QStringLiteral("fusilo-main"), pictures, [&a] { composePictures(a); });
    return a;
}

} // namespace fusilo
