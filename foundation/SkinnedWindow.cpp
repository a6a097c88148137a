/*
 * The base class for the skinned main windows. The constructor builds the hidden menu owner, the
 * hidden txtAction channel and the one-shot Timer3. The program's load steps place the window off
 * screen, attach the skin and call startTimer3(). The timer's tick masks the face by its colour
 * key, centres the window, marks it keyed and then calls afterKeyed(). Menu items write their
 * command name into txtAction, and its textChanged handler runs the matching entry from the
 * addCommand() table. The mouse handlers start a system move from the bare surface, and closeEvent
 * runs the exit sequence once, after confirmExit() agrees.
 */
#include "SkinnedWindow.h"

#include "ArtKit.h"
#include "InstallPaths.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace sonvera {

// State behind the pointer d, which the destructor deletes. keyed turns true on the first Timer3
// tick and makes later setBackground() calls re-mask the window. exited makes every later close
// accept at once.
struct SkinnedWindow::Private {
    QString skinStem;
    QPixmap face;
    DragMode dragMode = DragMode::OnPress;
    QWidget* frmMenu = nullptr;
    QLineEdit* txtAction = nullptr;
    QTimer* timer3 = nullptr;
    // Keyed by the exact text written into txtAction. Inserting a name that is already there
    // replaces its command.
    QHash<QString, std::function<void()>> commands;
    bool keyed = false;
    bool exited = false;
};

SkinnedWindow::SkinnedWindow(const QString& skinStem, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), d(new Private) {
    d->skinStem = skinStem;
    // Tracking delivers moves with no button held, so surfaceHovered() also follows plain
    // hovering.
    setMouseTracking(true);
    // The product's own name and icon unless the program sets others.
    setWindowTitle(art::productName(art::productForStem(skinStem)));
    // The product icon is used only when the application has no icon of its own.
    if (QApplication::windowIcon().isNull()) {
        setWindowIcon(art::programIcon(art::productForStem(skinStem)));
    }

    // frmMenu is never shown: it only owns the popup menus.
    d->frmMenu = new QWidget(this);
    d->frmMenu->setObjectName(QStringLiteral("frmMenu"));
    d->frmMenu->setVisible(false);

    d->txtAction = new QLineEdit(this);
    d->txtAction->setObjectName(QStringLiteral("txtAction"));
    d->txtAction->setVisible(false);
    connect(d->txtAction, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Run the named command, then empty the box so that the next choice of the same
        // menu item changes the text again. The emptying change matches no command.
        if (text.isEmpty()) {
            return;
        }
        // A command may destroy the line edit. The QPointer is then null and clear() is skipped.
        QPointer<QLineEdit> box = d->txtAction;
        const auto found = d->commands.constFind(text);
        if (found != d->commands.constEnd()) {
            // The command is copied out of the hash before it runs, so a command that calls
            // addCommand() cannot destroy the function that is running.
            const auto command = found.value();
            command();
        }
        if (box) {
            box->clear();
        }
    });

    d->timer3 = new QTimer(this);
    d->timer3->setObjectName(QStringLiteral("Timer3"));
    d->timer3->setSingleShot(true);
    d->timer3->setInterval(50);
    connect(d->timer3, &QTimer::timeout, this, [this] {
        d->timer3->stop();
        applyColourKey();
        centreOnScreen();
        d->keyed = true;
        // Pending events, including those caused by the mask and the move, are handled before
        // afterKeyed() runs.
        QCoreApplication::processEvents();
        afterKeyed();
    });
}

SkinnedWindow::~SkinnedWindow() {
    delete d;
}

QLineEdit* SkinnedWindow::txtAction() const {
    return d->txtAction;
}
QWidget* SkinnedWindow::frmMenu() const {
    return d->frmMenu;
}

void SkinnedWindow::addCommand(const QString& name, std::function<void()> command) {
    d->commands.insert(name, std::move(command));
}

QMenu* SkinnedWindow::addMenu(const QString& objectName) {
    // Parented to frmMenu, so every menu is deleted along with the window.
    auto* menu = new QMenu(d->frmMenu);
    menu->setObjectName(objectName);
    return menu;
}

void SkinnedWindow::addMenuItem(QMenu* menu, const QString& caption, const QString& command) {
    if (caption == QLatin1String("-")) {
        menu->addSeparator();
        return;
    }
    QAction* item = menu->addAction(caption);
    // Each item is named after its command, so an item can be found by the command it sends.
    item->setObjectName(command);
    // Choosing the same item twice still changes the text, because the handler emptied the box
    // after the previous run.
    connect(item, &QAction::triggered, this, [this, command] { d->txtAction->setText(command); });
}

void SkinnedWindow::popupMenu(QMenu* menu, double leftTwips, double topTwips) {
    // Twips become window pixels and are then mapped to screen coordinates. For example, 1500 and
    // 3000 twips give the point (100, 200) of this window.
    menu->popup(mapToGlobal(QPoint(twips::px(leftTwips), twips::px(topTwips))));
}

void SkinnedWindow::popupMenuAtCursor(QMenu* menu) {
    menu->popup(QCursor::pos());
}

bool SkinnedWindow::isKeyed() const {
    return d->keyed;
}

QTimer* SkinnedWindow::timer3() const {
    return d->timer3;
}

void SkinnedWindow::setBackground(const QPixmap& face) {
    d->face = face;
    // The size ignores the pixel ratio: an 800x600 pixmap with ratio 2 gives a 400x300 window.
    setFixedSize(face.deviceIndependentSize().toSize());
    // Before the first tick no mask is set yet; the tick applies it.
    if (d->keyed) {
        applyColourKey();
    }
    update();
}

QPixmap SkinnedWindow::background() const {
    return d->face;
}

void SkinnedWindow::setDragMode(DragMode mode) {
    d->dragMode = mode;
}

void SkinnedWindow::placeOffscreen(OffscreenPlacement placement) {
    // 100 twips is 6.67 px, which rounds to 7. A 400x300 window goes to (-393, -293) for
    // CornerShowing, leaving a 7 px corner on screen, or to (-407, -307) for Beyond.
    const int corner = twips::px(100);
    if (placement == OffscreenPlacement::CornerShowing) {
        move(-width() + corner, -height() + corner);
    } else {
        move(-width() - corner, -height() - corner);
    }
}

void SkinnedWindow::attachSkin() {
    // The result is ignored, so a missing skin file leaves the window unskinned.
    SkinH_AttachEx(installFile(d->skinStem + QStringLiteral(".she")));
}

void SkinnedWindow::startTimer3() {
    update();
    d->timer3->start();
}

void SkinnedWindow::applyColourKey() {
    if (d->face.isNull()) {
        return;
    }
    // RGB32 makes each pixel one QRgb word that can be read straight from the scanline. The alpha
    // byte is masked off below.
    QImage image = d->face.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.size() != size()) {
        // Nearest-pixel scaling puts the runs in widget coordinates without blending in colours
        // near the key.
        image = image.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // The shown part: every run of pixels on a row that are not the key colour.
    const QRgb key = art::colourKey & 0xffffff;
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int start = -1;
        // x goes one past the last pixel, so a run touching the right edge still closes. In a
        // 5-pixel row where only 2 to 4 are shown, x == 5 adds QRect(2, y, 3, 1).
        for (int x = 0; x <= image.width(); ++x) {
            const bool shown = x < image.width() && (line[x] & 0xffffff) != key;
            if (shown && start < 0) {
                start = x;
            } else if (!shown && start >= 0) {
                runs.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    setMask(region);
}

void SkinnedWindow::centreOnScreen() {
    // The primary screen is used when the window has none yet; with no screen at all the window
    // stays put.
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where) {
        return;
    }
    const QRect area = where->geometry();
    // Halves go to the even neighbour (the default rounding mode of nearbyint).
    const int left = static_cast<int>(std::nearbyint((area.width() - width()) / 2.0));
    const int top = static_cast<int>(std::nearbyint((area.height() - height()) / 2.0));
    move(area.left() + left, area.top() + top);
}

void SkinnedWindow::minimiseWindow() {
    showMinimized();
}

bool SkinnedWindow::onBareSurface(const QPointF& position) const {
    // Points over a child control are not bare, so presses and moves there never drag.
    return childAt(position.toPoint()) == nullptr;
}

void SkinnedWindow::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    if (d->face.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, d->face);
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
    // OnPress reacts to a press of any button.
    if (d->dragMode == DragMode::OnPress && onBareSurface(event->position())) {
        if (QWindow* handle = windowHandle()) {
            handle->startSystemMove();
        }
    }
    QWidget::mousePressEvent(event);
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
    if (onBareSurface(event->position())) {
        // The system moves the window only while the left button is held.
        if (d->dragMode == DragMode::OnMove && (event->buttons() & Qt::LeftButton)) {
            if (QWindow* handle = windowHandle()) {
                handle->startSystemMove();
            }
        }
        // Called on every bare-surface move, whether or not a drag starts.
        surfaceHovered();
    }
    QWidget::mouseMoveEvent(event);
}

void SkinnedWindow::closeEvent(QCloseEvent* event) {
    // Once the exit sequence has run, later closes are accepted without asking again.
    if (d->exited) {
        event->accept();
        return;
    }
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    // Set before the steps below, so a close arriving during them does not start them again.
    d->exited = true;
    SkinH_Detach();
    cleanUpAtExit();
    startLauncher();
    event->accept();
}

bool SkinH_AttachEx(const QString& skinFile, const QString& password) {
    // The password is not used.
    Q_UNUSED(password);
    QFile file(skinFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Style sheets exist only on a QApplication. Without one, the result is false even though the
    // file opened.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        art::initResources(); // skins may use the kit's pictures
        const QString sheet = QString::fromUtf8(file.readAll());
        // Attaching the skin that is already on restyles every control for nothing.
        if (app->styleSheet() != sheet) {
            app->setStyleSheet(sheet);
        }
        return true;
    }
    return false;
}

void SkinH_Detach() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // An empty sheet removes every rule of the skin.
        app->setStyleSheet(QString());
    }
}

} // namespace sonvera
