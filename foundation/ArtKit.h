#pragma once
// The suite's shared look. Every program composes its window face, its toolbar buttons and
// their hover and press pictures, progress bars, marker handles and window icon at run time
// with these functions, so that the four programs and the launcher look like one product
// family: deep graphite-indigo panels, one accent colour per program, glossy rounded buttons
// with vector glyphs, the same corner radii everywhere.
//
// Sizes are logical pixels (twips::px of the layout's numbers). Pictures are made at the
// primary screen's device pixel ratio, so they stay sharp on high-density screens.
//
// Typical use in a borderless main window (a SkinnedWindow):
//
//     using namespace sonvera;
//     art::FaceOptions face;
//     face.content = [&](QPainter& p) {
//         art::paintInset(p, listRect, art::Product::Morphix);
//         art::paintButton(p, addRect, {art::ButtonKind::Toolbar, art::Glyph::AddFile,
//                                       "Add", art::Product::Morphix}, art::ButtonState::Normal);
//     };
//     QPixmap bg = art::windowFace({722, 484}, art::Product::Morphix, face);
//     setBackground(bg);
//     imgToolbar[0]->setHoverPicture(art::overlayPicture(bg, addRect, addSpec,
//                                                        art::ButtonState::Hover));
//
// The face's corners outside its rounded outline are pure colour-key magenta, so the window's
// mask gives it rounded corners; nothing inside the outline is ever that exact colour.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace sonvera::art {

// ---- Products, colours, fonts ---------------------------------------------------------------

enum class Product { Suite, Trimora, Morphix, Fusilo, Discora };

// "Sonvera", "Trimora", "Morphix", "Fusilo", "Discora".
QString productName(Product product);
// The product whose skin stem this is: "trimora", "morphix", "bindaro" (the merger), "discora";
// anything else is the suite.
Product productForStem(const QString& stem);

// The colour key of the window faces: RGB(255, 0, 255).
constexpr QRgb colourKey = 0xffff00ff;

// Corner radii shared by every surface.
constexpr qreal windowRadius = 12; // window face outline
constexpr qreal panelRadius = 8;   // panels, insets, toolbar buttons, menus
constexpr qreal controlRadius = 5; // fields, progress tracks, small buttons

struct Palette {
    QColor windowTop;    // face gradient, top
    QColor windowBottom; // face gradient, bottom
    QColor titleBar;     // title bar band
    QColor panel;        // raised panels and cards
    QColor panelBorder;
    QColor inset; // recessed list, waveform and field areas
    QColor insetBorder;
    QColor text;         // main text on panels
    QColor textDim;      // secondary text, captions, hints
    QColor textOnAccent; // text and glyphs on accent surfaces
    QColor accent;       // the product's colour
    QColor accentLight;  // highlights and hover glow
    QColor accentDark;   // pressed accent, accent borders
    QColor danger;       // exit hover, error text
};
const Palette& palette(Product product);

// The suite's interface font at a pixel size (a clean sans serif, hinted for small sizes).
QFont font(qreal pixelSize, bool bold = false);

// A Qt style sheet giving standard widgets (push buttons, fields, combo boxes, list and tree
// views, headers, check boxes, tabs, scroll bars, progress bars, menus, tool tips, dialogs)
// the product's look. Suitable as the content of a .she skin file. It sets no font and no
// text colour on the labels of a borderless window, so the colours and fonts a program gives
// its own labels stay (pick them from palette()); labels in dialogs and framed main windows
// get the palette's text colour.
QString styleSheet(Product product);
// Makes the kit's pictures (":/sonvera/art/...", used by the style sheet) available; the
// style sheet and the skin attach call it themselves.
void initResources();

// ---- Glyphs -------------------------------------------------------------------------------

enum class Glyph {
    None,
    Open,      // folder with an arrow out
    Save,      // floppy disk
    AddFile,   // document with a plus
    AddFolder, // folder with a plus
    Remove,    // document with a minus
    RemoveAll, // crossed bin
    Options,   // gear
    Help,      // question mark in a ring
    Info,      // "i" in a ring (about)
    Convert,   // two turning arrows
    Start,     // bold right-pointing arrow in a ring (start a run)
    Play,
    Pause,
    Stop,
    Previous,
    Next,
    PlaySection, // play triangle between two brackets
    MarkStart,   // left bracket with a flag
    MarkEnd,     // right bracket with a flag
    Minimise,
    Exit, // cross
    Up,
    Down,
    Folder,
    Cd,
    MusicNote,
    Scissors,
    Merge,  // two lines joining into one
    Random, // die
    Mail,
    Share,
    Globe,
    Check,
    Waveform, // the suite's logo mark
};

// Draws a glyph centred in `box`, scaled to fit, anti-aliased, in `colour`.
void paintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& colour);
// The glyph alone on a transparent picture.
QPixmap glyphPicture(Glyph glyph, QSize size, const QColor& colour);
// Each product's logo glyph: suite Waveform, Trimora Scissors, Morphix Convert,
// Fusilo Merge, Discora Cd.
Glyph logoGlyph(Product product);

// ---- Surfaces -----------------------------------------------------------------------------

struct FaceOptions {
    int titleBarHeight = 34; // 0: no title bar
    QString title;           // empty: the product's name
    QString subtitle;        // a short tag line after the title, dimmed
    bool logo = true;        // the product's logo badge at the left of the title bar
    // Paints the window's own content (insets, panels, buttons, captions) over the panel and
    // under the colour key.
    std::function<void(QPainter&)> content;
};

// A complete window face: textured gradient panel, title bar with logo and product name,
// a fine inner highlight, and colour-key magenta outside the rounded outline.
QPixmap windowFace(QSize size, Product product, const FaceOptions& options = {});

// The same face without a colour key (square corners), for framed windows and dialogs.
QPixmap panelFace(QSize size, Product product, const FaceOptions& options = {});

// Raised card with a soft shadow, for grouping controls.
void paintPanel(QPainter& painter, const QRectF& rect, Product product);
// Recessed area with an inner shadow (lists, waveform, path fields, drop zones).
void paintInset(QPainter& painter, const QRectF& rect, Product product, qreal radius = panelRadius);
// A title bar band across `rect` (windowFace draws it itself).
void paintTitleBar(QPainter& painter, const QRectF& rect, Product product, const QString& title,
                   const QString& subtitle = {}, bool logo = true);
// The product's logo badge: a rounded accent tile with its glyph.
void paintLogo(QPainter& painter, const QRectF& box, Product product);
// Text in the suite's font, elided to fit; `dim` gives the secondary text colour.
void paintText(QPainter& painter, const QRectF& rect, const QString& text, Product product,
               qreal pixelSize = 12, bool bold = false, bool dim = false,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A thin etched divider line from `a` to `b`.
void paintDivider(QPainter& painter, const QPointF& a, const QPointF& b);

// ---- Buttons ------------------------------------------------------------------------------

enum class ButtonKind {
    Toolbar, // square tile with a glyph and an optional caption under it
    Control, // round player button (play, stop, markers, ...)
    Action,  // large accent pill with a glyph and a caption (convert, start, merge)
    Caption, // small window button at the top right (minimise, exit)
    MenuTab, // flat text tab for a menu image ("File", "Tools", ...)
    Link,    // text link with an optional leading glyph (website, feedback)
};
enum class ButtonState { Normal, Hover, Pressed, Disabled };

struct ButtonSpec {
    ButtonKind kind = ButtonKind::Toolbar;
    Glyph glyph = Glyph::None;
    QString caption;
    Product product = Product::Suite;
};

// Paints a button of any kind into `rect` in the given state.
void paintButton(QPainter& painter, const QRectF& rect, const ButtonSpec& look, ButtonState state);
// The button alone on a transparent picture of `size`.
QPixmap buttonPicture(const ButtonSpec& look, QSize size, ButtonState state);
// An overlay picture for a HoverImage laid over `rect` of `face`: the face's own pixels there
// with the button painted over them in `state`, so the overlay replaces the drawn button
// exactly (no double edges). `rect` is in the face's logical pixels.
QPixmap overlayPicture(const QPixmap& face, const QRect& rect, const ButtonSpec& look,
                       ButtonState state);

// ---- Progress and markers -----------------------------------------------------------------

// The empty track of a progress bar.
QPixmap progressTrack(QSize size, Product product);
// The fill of a progress bar: a vertical gradient with a gloss band, made to be stretched
// horizontally (a stretched image grows from zero to the track's width).
QPixmap progressFill(QSize size, Product product);
void paintProgress(QPainter& painter, const QRectF& rect, qreal fraction, Product product);

enum class Marker { Playhead, SelectionStart, SelectionEnd };
// A marker's handle: a rounded tab pointing down (`top`) or up (bottom handle).
QPixmap markerHandle(Marker marker, QSize size, bool top, Product product);
// The marker's vertical line, `size` wide (1-3 px) and tall.
QPixmap markerLine(Marker marker, QSize size, Product product);
QColor markerColour(Marker marker, Product product);

// ---- Icons --------------------------------------------------------------------------------

// A window and launcher icon: a rounded tile in `accent` with `glyph` in white, at the usual
// icon sizes (16 to 256).
QIcon makeIcon(Glyph glyph, const QColor& accent);
// The product's own icon (its logo glyph on its accent).
QIcon programIcon(Product product);

// ---- Picture cache ------------------------------------------------------------------------

// Composing a window's face and its overlays takes a noticeable part of a program's start, so
// a program keeps them between starts. Fills the pictures `targets` point to from the cache
// entry `key` (a short file name: letters, digits, "-"); when the entry is missing, damaged or
// was made by another build, calls `compose`, which fills them, and stores them. An entry is
// stamped with the running executable (path, size, modification time: any rebuild of the
// program or of this kit linked into it changes them), the Qt version and the screen's pixel
// ratio, so a stale picture is never served. Entries live in the user's cache folder
// (<generic cache>/sonvera/art), one file per key and executable; a folder that cannot be
// written only costs the time of composing. Pictures come back pixel for pixel as composed,
// with their pixel ratio; empty targets stay empty.
void cachedPictures(const QString& key, const QList<QPixmap*>& targets,
                    const std::function<void()>& compose);
// The same for a single picture.
QPixmap cachedPicture(const QString& key, const std::function<QPixmap()>& compose);
// Test seam: keep the entries in this folder instead (empty text: back to the default).
void setPictureCacheFolder(const QString& folder);

} // namespace sonvera::art
