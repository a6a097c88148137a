/*
 * Draws every picture of the cutter's window with the shared drawing kit, all in the Trimora
 * product style. makeMainArt collects pointers to each pixmap of a MainArt and passes them, with a
 * callback that runs composePictures on the same MainArt, to kit::cachedPictures. It then paints
 * the waveform screen's background itself on every call. composePictures paints the whole face
 * once through paintFace, in the Normal state. It then takes hover, pressed and disabled overlays
 * from that face at the same layout rectangles, so a button's spec and rectangle must agree
 * between paintFace and the overlays. Slot 3 of the top bar holds no button and is skipped in both
 * places. settingFace builds the settings dialog's face on its own.
 */
#include "CutterArt.h"

#include "ArtKit.h"
#include "CutterLayout.h"
#include "Twips.h"

#include <QPainter>
#include <QPainterPath>

namespace trimora::art {

namespace kit = sonvera::art;
using kit::ButtonKind;
using kit::ButtonSpec;
using kit::ButtonState;
using kit::Glyph;
using layout::Box;
using sonvera::twips::px;

namespace {

constexpr kit::Product product = kit::Product::Trimora;

QRect pxRect(const Box& b) {
    return QRect(px(b.left), px(b.top), px(b.width), px(b.height));
}
QSize pxSize(double w, double h) {
    return QSize(px(w), px(h));
}

// i must lie in 0..7, since the tables are indexed without a check. Slot 3 has no glyph and no
// caption, matching the gap that paintFace and composePictures skip.
ButtonSpec buttonSpec(int i) {
    static const Glyph glyphs[8] = {Glyph::Open,  Glyph::Save,    Glyph::Random, Glyph::None,
                                    Glyph::Share, Glyph::Options, Glyph::Help,   Glyph::Exit};
    static const char* captions[8] = {"Open",  "Save",     "Random", "",
                                      "Share", "Settings", "Help",   "Exit"};
    return {ButtonKind::Toolbar, glyphs[i], QString::fromLatin1(captions[i]), product};
}
// i must lie in 0..6, one entry per player button.
ButtonSpec ctrlSpec(int i) {
    static const Glyph glyphs[7] = {Glyph::Play,      Glyph::Stop,    Glyph::Pause,
                                    Glyph::MarkStart, Glyph::MarkEnd, Glyph::PlaySection,
                                    Glyph::Save};
    return {ButtonKind::Control, glyphs[i], QString(), product};
}
// i must lie in 0..3.
ButtonSpec menuSpec(int i) {
    static const char* captions[4] = {"File", "Tools", "Setting", "About"};
    return {ButtonKind::MenuTab, Glyph::None, QString::fromLatin1(captions[i]), product};
}
const ButtonSpec minSpec{ButtonKind::Caption, Glyph::Minimise, QString(), product};
// Also used by settingFace for the settings dialog's close button.
const ButtonSpec exitSpec{ButtonKind::Caption, Glyph::Exit, QString(), product};
const ButtonSpec openSpec{ButtonKind::Action, Glyph::Open, QStringLiteral("Open a Media File"),
                          product};
const ButtonSpec feedbackSpec{ButtonKind::Link, Glyph::Mail,
                              QStringLiteral("Send Bug Report & Feedback to us"), product};

// The light display surfaces carry the dark label colours of the time readouts.
void paintDisplay(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xee, 0xf4, 0xf7));
    g.setColorAt(1, QColor(0xd6, 0xe2, 0xe8));
    p.setPen(QPen(QColor(0x9f, 0xb4, 0xbf), 1));
    p.setBrush(g);
    // Pulling each edge in by half a pixel centres the 1-pixel pen on whole pixels, so the border
    // stays sharp instead of spreading over two pixel rows.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kit::panelRadius, kit::panelRadius);
}

void paintCaption(QPainter& p, const QRect& r, const QString& text,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setPen(QColor(0x47, 0x63, 0x71));
    p.setFont(kit::font(10));
    p.drawText(r, int(align), text);
}

// Every button here is drawn in its Normal state; the other states are overlays cut from this face
// later.
void paintFace(QPainter& p) {
    for (int i = 0; i < 8; ++i) {
        if (i != 3) {
            kit::paintButton(p, pxRect(layout::imgButton(i)), buttonSpec(i), ButtonState::Normal);
        }
    }
    for (int i = 0; i < 4; ++i) {
        kit::paintButton(p, pxRect(layout::imgMenu(i)), menuSpec(i), ButtonState::Normal);
    }
    kit::paintButton(p, pxRect(layout::imgMin), minSpec, ButtonState::Normal);
    kit::paintButton(p, pxRect(layout::imgExit), exitSpec, ButtonState::Normal);
    kit::paintText(p, pxRect(layout::toolbarHint), QStringLiteral("Cut audio & video"), product, 11,
                   false, true, Qt::AlignRight | Qt::AlignVCenter);

    // The empty waveform area: a recessed drop zone with the open button and a hint.
    const QRect empty = pxRect(layout::emptyArea);
    kit::paintInset(p, empty, product);
    // An 80 by 80 pixel glyph, centred across the area and 70 pixels below its top.
    kit::paintGlyph(p, QRectF(empty.center().x() - 40, empty.top() + 70, 80, 80), Glyph::Waveform,
                    kit::palette(product).textDim);
    // The hint sits under the open button, which stands where the picture puts it.
    kit::paintText(p,
                   QRectF(empty.left(), pxRect(layout::imgOpen).bottom() + 14, empty.width(), 30),
                   QStringLiteral("Open an audio or video file to see its waveform"), product, 14,
                   false, true, Qt::AlignCenter);
    kit::paintButton(p, pxRect(layout::imgOpen), openSpec, ButtonState::Normal);

    for (int i = 0; i < 7; ++i) {
        kit::paintButton(p, pxRect(layout::imgCtrlButton(i)), ctrlSpec(i), ButtonState::Normal);
    }
    kit::paintButton(p, pxRect(layout::imgFeedback), feedbackSpec, ButtonState::Normal);

    paintDisplay(p, pxRect(layout::display));
    static const char* captions[3] = {"Selection start", "Selection end", "Length"};
    for (int i = 0; i < 3; ++i) {
        paintCaption(p, pxRect(layout::selCaption(i)), QString::fromLatin1(captions[i]));
    }
    p.setPen(QPen(QColor(0xb4, 0xc6, 0xcf), 1));
    const QRect d = pxRect(layout::display);
    // A horizontal rule across the display, inset 10 pixels from each side; the half pixel keeps
    // the 1-pixel line sharp.
    p.drawLine(QPointF(d.left() + 10, px(7800) - 4.5), QPointF(d.right() - 10, px(7800) - 4.5));
}

// The bar's box is measured from the panel's own origin, since the track is drawn at px(bar.left),
// px(bar.top) inside a pixmap the size of the panel. The caption fills the band from 6 pixels down
// to 2 pixels above the bar.
QPixmap progressPanel(const Box& panel, const Box& bar, const QString& caption) {
    QPixmap pm(pxSize(panel.width, panel.height));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    kit::paintPanel(p, QRectF(0, 0, pm.width(), pm.height()), product);
    kit::paintText(p, QRectF(px(bar.left), 6, px(bar.width), px(bar.top) - 8), caption, product, 13,
                   true);
    p.drawPixmap(px(bar.left), px(bar.top),
                 kit::progressTrack(pxSize(bar.width, bar.height), product));
    return pm;
}

// Recolours a picture drawn in the selection start colour into `colour`, keeping its shading:
// each pixel keeps its lightness relative to the colour it was drawn from.
QPixmap tinted(const QPixmap& picture, const QColor& colour) {
    // Handles are always drawn in the selection start colour before tinting, so this base must be
    // the colour they were drawn in.
    const QColor base = kit::markerColour(kit::Marker::SelectionStart, product);
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // The floor of 0.05 keeps the division below finite when the base colour is black or nearly
    // black.
    const double baseLightness = qMax(0.05, base.lightnessF());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(row[x]);
            // Fully transparent pixels are left exactly as they were.
            if (c.alpha() == 0) {
                continue;
            }
            // A pixel as light as the base takes the target's own lightness. With base 0.5, target
            // 0.6 and pixel 0.3, the result is 0.6 × 0.3 / 0.5 = 0.36; results above 1 are capped
            // at 1.
            const double lightness =
                qBound(0.0, colour.lightnessF() * c.lightnessF() / baseLightness, 1.0);
            QColor out = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), lightness);
            out.setAlpha(c.alpha());
            row[x] = out.rgba();
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    // The ratio is copied so that the result draws at the same logical size as the picture it came
    // from.
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

} // namespace

// Playhead, selection start, selection end.
const std::array<QColor, 3> markerColours = {QColor(0xff, 0xc8, 0x3d), QColor(0xff, 0x6b, 0x5a),
                                             QColor(0x4d, 0xa6, 0xff)};

// Indexed like buttonSpec, so slot 3's empty tip belongs to the gap in the top bar.
const std::array<const char*, 8> buttonTips = {
    "Open a Media File", "Save MP3", "Random Cutter", "",
    "Send to Friends",   "Settings", "Help",          "Exit"};
const std::array<const char*, 7> ctrlTips = {"Play",
                                             "Stop",
                                             "Pause",
                                             "Select Start Position",
                                             "Select End Position",
                                             "Play Selected Section",
                                             "Save Music"};

// Everything drawn with the kit: the face, its overlays, the card, markers and progress panels.
static void composePictures(MainArt& a) {
    kit::FaceOptions options;
    options.titleBarHeight = px(layout::titleBarTwips);
    options.subtitle = QStringLiteral("audio cutter");
    // The face's content is paintFace, drawn into the face the kit builds around the title bar.
    options.content = [](QPainter& p) { paintFace(p); };
    a.face = kit::windowFace(pxSize(layout::windowWidth, layout::windowHeight), product, options);

    // Overlays are cut from the finished face, so they line up with the buttons drawn on it.
    // buttonData[3] and buttonDisabled[3] stay empty pixmaps.
    for (int i = 0; i < 8; ++i) {
        if (i != 3) {
            a.buttonData[i] = kit::overlayPicture(a.face, pxRect(layout::imgButton(i)),
                                                  buttonSpec(i), ButtonState::Hover);
            a.buttonDisabled[i] = kit::overlayPicture(a.face, pxRect(layout::imgButton(i)),
                                                      buttonSpec(i), ButtonState::Disabled);
        }
    }
    for (int i = 0; i < 7; ++i) {
        const QRect r = pxRect(layout::imgCtrlButton(i));
        a.ctrlLight[i] = kit::overlayPicture(a.face, r, ctrlSpec(i), ButtonState::Hover);
        a.ctrlPress[i] = kit::overlayPicture(a.face, r, ctrlSpec(i), ButtonState::Pressed);
        a.ctrlDisabled[i] = kit::overlayPicture(a.face, r, ctrlSpec(i), ButtonState::Disabled);
    }
    for (int i = 0; i < 4; ++i) {
        a.menuData[i] = kit::overlayPicture(a.face, pxRect(layout::imgMenu(i)), menuSpec(i),
                                            ButtonState::Hover);
        a.menuDisabled[i] = kit::overlayPicture(a.face, pxRect(layout::imgMenu(i)), menuSpec(i),
                                                ButtonState::Disabled);
    }
    a.minLight = kit::overlayPicture(a.face, pxRect(layout::imgMin), minSpec, ButtonState::Hover);
    a.exitLight =
        kit::overlayPicture(a.face, pxRect(layout::imgExit), exitSpec, ButtonState::Hover);
    a.gettingStartedLight =
        kit::overlayPicture(a.face, pxRect(layout::imgOpen), openSpec, ButtonState::Hover);
    a.feedbackLight =
        kit::overlayPicture(a.face, pxRect(layout::imgFeedback), feedbackSpec, ButtonState::Hover);

    // The waveform card: a light card whose top band carries the file name and whose middle
    // is the dark waveform screen.
    const QSize card = pxSize(layout::picOpened.width, layout::picOpened.height);
    // Transparent first, so the rounded corners of the display drawn next stay see-through.
    a.openedCard = QPixmap(card);
    a.openedCard.fill(Qt::transparent);
    {
        QPainter p(&a.openedCard);
        p.setRenderHint(QPainter::Antialiasing);
        paintDisplay(p, QRectF(0, 0, card.width(), card.height()));
        // "View" sits in a 60-pixel box ending at lblViewBegin's left edge. The dash sits in a
        // 16-pixel box ending 4 pixels before lblViewEnd.
        paintCaption(p,
                     QRect(px(layout::lblViewBegin.left) - 60, px(layout::lblViewBegin.top), 60,
                           px(layout::lblViewBegin.height)),
                     QStringLiteral("View"));
        paintCaption(p,
                     QRect(px(layout::lblViewEnd.left) - 20, px(layout::lblViewEnd.top), 16,
                           px(layout::lblViewEnd.height)),
                     QStringLiteral("–"), Qt::AlignCenter);
        // The inset is 3 pixels larger than picDraw on every side, so its frame rings the waveform
        // screen.
        kit::paintInset(p,
                        QRectF(px(layout::picDraw.left) - 3, px(layout::picDraw.top) - 3,
                               px(layout::picDraw.width) + 6, px(layout::picDraw.height) + 6),
                        product, kit::controlRadius);
    }
    // Each marker has its own colour, so that the playhead, the start and the end can be told
    // apart on the light card as well as on the dark screen.
    for (int m = 0; m < 3; ++m) {
        // Handles are drawn in the selection start colour and then recoloured, which is the base
        // that tinted assumes.
        const QSize handle = pxSize(layout::handleWidth, layout::handleHeight);
        const QColor colour = markerColours[m];
        a.handleTop[m] =
            tinted(kit::markerHandle(kit::Marker::SelectionStart, handle, true, product), colour);
        a.handleBottom[m] =
            tinted(kit::markerHandle(kit::Marker::SelectionStart, handle, false, product), colour);
        // Marker lines are plain fills of the marker colour.
        a.line[m] = QPixmap(pxSize(layout::lineWidth, layout::lineHeight));
        a.line[m].fill(colour);
    }
    a.openPanel =
        progressPanel(layout::picPBBack, layout::imgPB, QStringLiteral("Opening the file..."));
    a.savePanel =
        progressPanel(layout::picPro, layout::imgPro, QStringLiteral("Saving the section..."));
    a.progressFill = kit::progressFill(pxSize(layout::imgPB.width, layout::imgPB.height), product);
}

MainArt makeMainArt() {
    MainArt a;
    // The list names each pixmap that composePictures fills, and only those. drawBackground is a
    // QImage and is painted below instead. A new picture must be added both here and in
    // composePictures.
    QList<QPixmap*> pictures = {
        &a.face,       &a.minLight,  &a.exitLight, &a.gettingStartedLight, &a.feedbackLight,
        &a.openedCard, &a.openPanel, &a.savePanel, &a.progressFill};
    const auto add = [&pictures](auto& array) {
        for (QPixmap& picture : array) {
            pictures.append(&picture);
        }
    };
    add(a.buttonData);
    add(a.ctrlLight);
    add(a.ctrlPress);
    add(a.menuData);
    add(a.buttonDisabled);
    add(a.ctrlDisabled);
    add(a.menuDisabled);
    add(a.handleTop);
    add(a.handleBottom);
    add(a.line);
    // The pointers point into a, and the callback writes into that same a, so both name the same
    // storage.
    kit::cachedPictures(QStringLiteral("trimora-main-2"), pictures, [&a] { composePictures(a); });

    // The screen behind the waveform: near black with a faint grid and lane lines.
    a.drawBackground = QImage(pxSize(layout::picDraw.width, layout::picDraw.height),
                              QImage::Format_ARGB32_Premultiplied);
    {
        QImage& img = a.drawBackground;
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, img.height());
        g.setColorAt(0, QColor(0x10, 0x16, 0x1f));
        g.setColorAt(1, QColor(0x0b, 0x10, 0x17));
        p.fillRect(img.rect(), g);
        p.setPen(QColor(0x1b, 0x26, 0x33));
        // Vertical grid lines every 52 pixels, starting at the left edge.
        for (int x = 0; x < img.width(); x += 52) {
            p.drawLine(x, 0, x, img.height());
        }
        // Lane lines at each eighth of the height. A height of 160 gives seven lines, at 20, 40
        // and so on up to 140.
        for (int y = img.height() / 8; y < img.height(); y += img.height() / 8) {
            p.drawLine(0, y, img.width(), y);
        }
    }
    return a;
}

QPixmap settingFace() {
    kit::FaceOptions options;
    // The dialog's title bar is 510 twips tall.
    options.titleBarHeight = px(510);
    options.title = QStringLiteral("Setting");
    options.content = [](QPainter& p) {
        const struct {
            Box box;
            const char* caption;
        } captions[] = {{layout::cmbBR, "MP3 bit rate (kbit/s)"},
                        {layout::cmbR, "Sample rate (Hz)"},
                        {layout::cmbChannel, "Channels"},
                        {layout::cmbRS, "Beep when done"},
                        {layout::cmbOF, "After saving"}};
        for (const auto& c : captions) {
            // Each caption sits in an 18-pixel band ending 2 pixels above the top of its combo
            // box.
            kit::paintText(p, QRectF(px(c.box.left), px(c.box.top) - 20, px(c.box.width), 18),
                           QString::fromLatin1(c.caption), product, 11, false, true);
        }
        kit::paintButton(p, pxRect(layout::settingClose), exitSpec, ButtonState::Normal);
    };
    return kit::windowFace(pxSize(layout::settingWidth, layout::settingHeight), product, options);
}

} // namespace trimora::art
