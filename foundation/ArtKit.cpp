/*
 * Maps the product enum to names, accent colours, palettes, logo glyphs and icons, and builds a
 * widget style sheet from a palette. Palettes are made once, on first use, and then served by
 * reference; the style sheet and the icons read them through palette(). Icons are painted at seven
 * sizes through the picture cache, so only a cache miss paints them. Building the style sheet
 * first registers the embedded pictures its url() rules point to.
 */
#include "ArtKit.h"

#include "ArtInternal.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <iterator>

// The kit's pictures for style sheets (a resource in a static library needs registering).
static void registerArtResources() {
    // Kept at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
    Q_INIT_RESOURCE(ArtKit);
}

namespace sonvera::art {

using detail::mix;
using detail::withAlpha;

QString productName(Product product) {
    // Suite and any value outside the enum fall through to the suite's name after the switch.
    switch (product) {
    case Product::Trimora:
        return QStringLiteral("Trimora");
    case Product::Morphix:
        return QStringLiteral("Morphix");
    case Product::Fusilo:
        return QStringLiteral("Fusilo");
    case Product::Discora:
        return QStringLiteral("Discora");
    case Product::Suite:
        break;
    }
    return QStringLiteral("Sonvera");
}

Product productForStem(const QString& stem) {
    // Matching is case-insensitive but exact; an empty or unknown stem gives the suite.
    const QString s = stem.toLower();
    if (s == QLatin1String("trimora")) {
        return Product::Trimora;
    }
    if (s == QLatin1String("morphix")) {
        return Product::Morphix;
    }
    // Two different stems lead to the same product.
    if (s == QLatin1String("bindaro") || s == QLatin1String("fusilo")) {
        return Product::Fusilo;
    }
    if (s == QLatin1String("discora")) {
        return Product::Discora;
    }
    return Product::Suite;
}

namespace {

QColor accentOf(Product product) {
    // Anything that is not a named product, the suite included, gets the fallback colour after the
    // switch.
    switch (product) {
    case Product::Trimora:
        return QColor(0xff, 0x70, 0x5a); // coral
    case Product::Morphix:
        return QColor(0x24, 0xc2, 0xe6); // cyan
    case Product::Fusilo:
        return QColor(0xf6, 0xb1, 0x3d); // amber
    case Product::Discora:
        return QColor(0x3c, 0xd8, 0x96); // jade
    case Product::Suite:
        break;
    }
    return QColor(0x7a, 0x8c, 0xff); // indigo
}

// Each base tone moves only 3 to 6 percent toward the accent, so the programs' panels differ
// faintly while their accent shades differ strongly.
Palette makePalette(Product product) {
    const QColor accent = accentOf(product);
    // The graphite-indigo base, tinted a little towards the product's accent.
    const auto tint = [&](const QColor& c, qreal t) { return mix(c, accent, t); };
    Palette p;
    p.windowTop = tint(QColor(0x2a, 0x2f, 0x42), 0.05);
    p.windowBottom = tint(QColor(0x17, 0x1a, 0x25), 0.03);
    p.titleBar = tint(QColor(0x1f, 0x23, 0x33), 0.06);
    p.panel = tint(QColor(0x2c, 0x32, 0x46), 0.04);
    // Borders, insets, text and the danger colour take no tint and are the same for every product.
    p.panelBorder = QColor(0x3d, 0x44, 0x5e);
    p.inset = QColor(0x12, 0x14, 0x1d);
    p.insetBorder = QColor(0x0a, 0x0b, 0x11);
    p.text = QColor(0xe9, 0xec, 0xf5);
    p.textDim = QColor(0x8e, 0x96, 0xae);
    p.textOnAccent = QColor(0xff, 0xff, 0xff);
    p.accent = accent;
    // Per channel, a third of the way to white: with accent (255, 112, 90) the light shade is
    // about (255, 158, 143).
    p.accentLight = mix(accent, Qt::white, 0.32);
    p.accentDark = mix(accent, QColor(0x10, 0x12, 0x1a), 0.42);
    p.danger = QColor(0xe5, 0x48, 0x4d);
    return p;
}

} // namespace

const Palette& palette(Product product) {
    static const Palette palettes[] = {makePalette(Product::Suite), makePalette(Product::Trimora),
                                       makePalette(Product::Morphix), makePalette(Product::Fusilo),
                                       makePalette(Product::Discora)};
    // Indexes by the enum's value, so the array must keep the enum's declaration order. The static
    // local builds all five palettes once, on the first call, and the standard makes that
    // initialisation thread-safe.
    return palettes[static_cast<int>(product)];
}

QFont font(qreal pixelSize, bool bold) {
    QFont f;
    // The first family the system has is used; the later names are fallbacks.
    f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Sans"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Sans Serif")});
    // Rounded to whole pixels and at least 1: 0.4 gives 1, 12.5 gives 13.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

Glyph logoGlyph(Product product) {
    switch (product) {
    case Product::Trimora:
        return Glyph::Scissors;
    case Product::Morphix:
        return Glyph::Convert;
    case Product::Fusilo:
        return Glyph::Merge;
    case Product::Discora:
        return Glyph::Cd;
    case Product::Suite:
        break;
    }
    return Glyph::Waveform;
}

void initResources() {
    // A static local initialised by a lambda runs the registration exactly once, even when several
    // threads call this.
    static const bool done = [] {
        registerArtResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString styleSheet(Product product) {
    // Registers the pictures first, since the sheet refers to them by resource path.
    initResources();
    const Palette& p = palette(product);
    const auto c = [](const QColor& colour) {
        // Opaque colours become #rrggbb; any other becomes rgba() with alpha from 0 to 255, e.g.
        // textDim at alpha 120 gives rgba(142,150,174,120).
        return colour.alpha() == 255 ? colour.name()
                                     : QStringLiteral("rgba(%1,%2,%3,%4)")
                                           .arg(colour.red())
                                           .arg(colour.green())
                                           .arg(colour.blue())
                                           .arg(colour.alpha());
    };
    // Placeholders are @names replaced by colours below; several of them (@buttonTop, @hoverTop,
    // @selection, @itemHover, @scrollHandle and others) are derived from the palette here rather
    // than stored in it.
    QString css = QStringLiteral(R"(
QMainWindow, QDialog, QMessageBox { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 @windowTop, stop:1 @windowBottom); }
QMainWindow QLabel, QDialog QLabel, QMessageBox QLabel { color: @text; }
QLabel { background: transparent; }
QToolTip { color: @text; background: @panel; border: 1px solid @panelBorder; border-radius: 5px; padding: 4px 7px; }
QPushButton { color: @text; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 @buttonTop, stop:1 @buttonBottom);
  border: 1px solid @panelBorder; border-radius: 6px; padding: 5px 14px; min-height: 16px; }
QPushButton:hover { border-color: @accent; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 @hoverTop, stop:1 @buttonBottom); }
QPushButton:pressed { background: @accentDark; border-color: @accentDark; }
QPushButton:default { border-color: @accent; }
QPushButton:disabled { color: @disabledText; background: @panel; border-color: @insetBorder; }
QLineEdit, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit { color: @text; background: @inset; border: 1px solid @insetBorder;
  border-radius: 5px; padding: 4px 6px; selection-background-color: @accent; selection-color: #ffffff; }
QLineEdit:focus, QSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: @accent; }
QComboBox { color: @text; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 @buttonTop, stop:1 @buttonBottom);
  border: 1px solid @panelBorder; border-radius: 5px; padding: 3px 8px; min-height: 16px; }
QComboBox:hover { border-color: @accent; }
QComboBox::drop-down { border: none; width: 20px; }
QComboBox::down-arrow { image: url(:/sonvera/art/down-arrow.png); width: 12px; height: 12px; }
QComboBox QAbstractItemView { color: @text; background: @panel; border: 1px solid @panelBorder;
  selection-background-color: @accent; selection-color: #ffffff; outline: 0; }
QListView, QListWidget, QTreeView, QTreeWidget, QTableView, QTableWidget { color: @text; background: @inset;
  alternate-background-color: @insetAlt; border: 1px solid @insetBorder; border-radius: 6px; outline: 0;
  selection-background-color: @selection; selection-color: #ffffff; }
QListView::item, QTreeView::item { padding: 3px 4px; }
QListView::item:hover, QTreeView::item:hover { background: @itemHover; }
QListView::item:selected, QTreeView::item:selected { background: @selection; color: #ffffff; }
QHeaderView::section { color: @textDim; background: @panel; border: none; border-right: 1px solid @insetBorder;
  border-bottom: 1px solid @insetBorder; padding: 4px 6px; font-weight: 600; }
QCheckBox, QRadioButton { color: @text; spacing: 7px; background: transparent; }
QCheckBox::indicator, QRadioButton::indicator { width: 14px; height: 14px; background: @inset; border: 1px solid @panelBorder; }
QCheckBox::indicator { border-radius: 3px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: @accent; border-color: @accentLight; }
QCheckBox::indicator:checked { image: url(:/sonvera/art/check.png); }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: @accent; }
QGroupBox { border: 1px solid @panelBorder; border-radius: 8px; margin-top: 14px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: @textDim; }
QTabWidget::pane { border: 1px solid @panelBorder; border-radius: 8px; background: @panel; top: -1px; }
QTabBar::tab { color: @textDim; background: transparent; padding: 6px 14px; border: none; border-bottom: 2px solid transparent; }
QTabBar::tab:hover { color: @text; }
QTabBar::tab:selected { color: @text; border-bottom: 2px solid @accent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: @scrollHandle; border-radius: 3px; min-height: 24px; min-width: 24px; }
QScrollBar::handle:hover { background: @accent; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QProgressBar { color: @text; background: @inset; border: 1px solid @insetBorder; border-radius: 5px; text-align: center; }
QProgressBar::chunk { border-radius: 4px; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 @accentLight, stop:1 @accent); }
QMenu { color: @text; background: @panel; border: 1px solid @panelBorder; border-radius: 8px; padding: 5px; }
QMenu::item { padding: 6px 22px 6px 14px; border-radius: 5px; }
QMenu::item:selected { background: @accent; color: #ffffff; }
QMenu::item:disabled { color: @disabledText; }
QMenu::separator { height: 1px; background: @panelBorder; margin: 4px 8px; }
)");
    // Order matters: replacement is by plain substring, so a name that is the start of another
    // name must come after it. If @text ran before @textDim, @textDim would become #e9ecf5Dim; the
    // same holds for @panel, @accent and @inset.
    const QList<std::pair<QString, QColor>> values = {
        {QStringLiteral("@windowTop"), p.windowTop},
        {QStringLiteral("@windowBottom"), p.windowBottom},
        {QStringLiteral("@textDim"), p.textDim},
        {QStringLiteral("@text"), p.text},
        {QStringLiteral("@panelBorder"), p.panelBorder},
        {QStringLiteral("@panel"), p.panel},
        {QStringLiteral("@buttonTop"), mix(p.panel, Qt::white, 0.08)},
        {QStringLiteral("@buttonBottom"), p.panel},
        {QStringLiteral("@hoverTop"), mix(p.panel, p.accent, 0.25)},
        {QStringLiteral("@accentDark"), p.accentDark},
        {QStringLiteral("@accentLight"), p.accentLight},
        {QStringLiteral("@accent"), p.accent},
        {QStringLiteral("@disabledText"), withAlpha(p.textDim, 120)},
        {QStringLiteral("@insetBorder"), p.insetBorder},
        {QStringLiteral("@insetAlt"), mix(p.inset, Qt::white, 0.025)},
        {QStringLiteral("@inset"), p.inset},
        {QStringLiteral("@selection"), mix(p.accent, p.inset, 0.35)},
        {QStringLiteral("@itemHover"), withAlpha(p.accent, 40)},
        {QStringLiteral("@scrollHandle"), mix(p.panelBorder, Qt::white, 0.1)},
    };
    for (const auto& [name, colour] : values) {
        // Replaces every occurrence of the token throughout the text.
        css.replace(name, c(colour));
    }
    return css;
}

namespace {

QPixmap iconPicture(Glyph glyph, const QColor& accent, int size) {
    // Painted in device pixels with no pixel ratio set, so `size` is the icon's real pixel size.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile keeps a margin of 6 percent of the size: 0.96 at 16, about 15.4 at 256, giving a
    // tile 225.3 wide with a corner radius of about 54.
    const qreal inset = std::max<qreal>(0.5, size * 0.06);
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    const qreal radius = tile.width() * 0.24;
    // The drop shadow and the glyph's dark copy are drawn only from 32 up; smaller sizes get a
    // plain tile and glyph.
    if (size >= 32) {
        detail::softShadow(p, tile.adjusted(1, 1, -1, -1), radius, size * 0.04,
                           QColor(0, 0, 0, 110), QPointF(0, size * 0.015));
    }
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, mix(accent, Qt::white, 0.28));
    g.setColorAt(0.55, accent);
    g.setColorAt(1, mix(accent, QColor(0x14, 0x16, 0x22), 0.38));
    // The rim is 1 pixel wide up to size 64 and then grows with the size: 4 at 256.
    p.setPen(QPen(mix(accent, QColor(0x10, 0x12, 0x1a), 0.5), std::max(1.0, size / 64.0)));
    p.setBrush(g);
    p.drawRoundedRect(tile, radius, radius);
    detail::gloss(p, tile.adjusted(1, 1, -1, -1), radius, 70);
    // The glyph box is 60 percent of the tile, centred on it.
    const qreal glyphSize = tile.width() * 0.6;
    const QRectF box(tile.center().x() - glyphSize / 2, tile.center().y() - glyphSize / 2,
                     glyphSize, glyphSize);
    if (size >= 32) {
        // A translucent dark copy 2 percent of the size lower acts as the glyph's shadow under the
        // white glyph.
        paintGlyph(p, box.translated(0, size * 0.02), glyph, QColor(0, 0, 0, 70));
    }
    paintGlyph(p, box, glyph, Qt::white);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

QIcon makeIcon(Glyph glyph, const QColor& accent) {
    // Painting the seven sizes (soft shadows, glyph outlines) is a visible part of a start:
    // they are kept between starts like the windows' faces.
    static constexpr int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    // Seven empty pictures whose addresses go to the cache; the list must not be resized after
    // this, since that could move the pictures away from the pointers.
    QList<QPixmap> pictures(std::size(sizes));
    QList<QPixmap*> targets;
    for (QPixmap& picture : pictures) {
        targets.append(&picture);
    }
    // The key holds the glyph's enum value and the accent as eight hex ARGB digits, e.g. Convert
    // on accent (0x24, 0xc2, 0xe6) gives icon-10-ff24c2e6, so each glyph and colour pair has its
    // own entry.
    const QString key = QStringLiteral("icon-%1-%2")
                            .arg(static_cast<int>(glyph))
                            .arg(accent.rgba(), 8, 16, QLatin1Char('0'));
    // The cache fills the pictures through the pointers or, on a miss, runs this lambda, which
    // writes them in place through the captured reference.
    cachedPictures(key, targets, [&] {
        for (size_t i = 0; i < std::size(sizes); ++i) {
            pictures[i] = iconPicture(glyph, accent, sizes[i]);
        }
    });
    QIcon icon;
    // Each picture is added at its own pixel size, so the icon holds all seven.
    for (const QPixmap& picture : std::as_const(pictures)) {
        icon.addPixmap(picture);
    }
    return icon;
}

QIcon programIcon(Product product) {
    // The product's logo glyph on its palette accent; this shares the cache entry with any
    // makeIcon call using the same pair.
    return makeIcon(logoGlyph(product), palette(product).accent);
}

} // namespace sonvera::art
