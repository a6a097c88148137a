#pragma once
// The base of the borderless, skinned main windows of the cutter, the converter and the
// merger: the face is one background picture, the window starts off screen, attaches its
// skin (a .she Qt style sheet), and a one-shot 50 ms Timer3 then cuts the magenta colour key
// out of the face and centres the window. It is dragged by its own surface, has a hidden
// frmMenu owning its popup menus and a hidden txtAction line edit through which menu items
// send command names, and its exit sequence detaches the skin, cleans up and starts the
// launcher.
#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QLineEdit;
class QMenu;
class QTimer;

namespace sonvera {

class SkinnedWindow : public QWidget {
    Q_OBJECT
public:
    // skinStem: "trimora", "morphix", "bindaro"; the skin is install folder + "/" + stem + ".she".
    explicit SkinnedWindow(const QString& skinStem, QWidget* parent = nullptr);
    ~SkinnedWindow() override;

    // The hidden command channel and menu owner.
    QLineEdit* txtAction() const;
    QWidget* frmMenu() const;

    // Registers a command name the channel dispatches; each program fills its table.
    void addCommand(const QString& name, std::function<void()> command);
    // A popup menu owned by frmMenu, and an item that writes `command` into txtAction.
    QMenu* addMenu(const QString& objectName);
    void addMenuItem(QMenu* menu, const QString& caption, const QString& command);
    // Pops a menu up at a point of this window in twips, or at the cursor.
    void popupMenu(QMenu* menu, double leftTwips, double topTwips);
    void popupMenuAtCursor(QMenu* menu);

    // True after the first Timer3 tick (colour key applied, centred).
    bool isKeyed() const;
    // The one-shot 50 ms set-up timer (object name "Timer3").
    QTimer* timer3() const;

    // How the bare surface drags the window (presses and moves over child controls never
    // drag): OnPress (cutter) on a press of any button; OnMove (converter, merger) on every
    // move while the left button is held. surfaceHovered() follows every bare-surface move.
    enum class DragMode { OnPress, OnMove };
    enum class OffscreenPlacement {
        CornerShowing, // left = -width + 100 twips, top = -height + 100 (cutter, converter)
        Beyond,        // left = -width - 100, top = -height - 100 (merger)
    };

protected:
    // Sets the face; the window takes the picture's size.
    void setBackground(const QPixmap& face);
    QPixmap background() const;
    void setDragMode(DragMode mode);
    // Load-handler steps: off screen, skin attached; at the end of loading call startTimer3().
    void placeOffscreen(OffscreenPlacement placement);
    void attachSkin();
    void startTimer3();
    // Called after the colour key and centring of the first tick.
    virtual void afterKeyed() {}
    // The program's own clean-up at exit (scratch files, settings); runs before the launcher.
    virtual void cleanUpAtExit() {}
    // Mouse moved over the bare surface: the program resets its hover overlays here.
    virtual void surfaceHovered() {}
    // Asked first when the window is closing; false cancels the close (the exit sequence
    // does not run). The cutter asks its "Are you sure to quit?" here. The exit sequence
    // (detach the skin, cleanUpAtExit, start the launcher) runs once per window.
    virtual bool confirmExit() { return true; }

    void minimiseWindow();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyColourKey();
    void centreOnScreen();
    bool onBareSurface(const QPointF& position) const;

    struct Private;
    Private* d;
};

// Attaches or detaches a .she skin: the style sheet is applied to the whole application.
// A missing file leaves the program unskinned (returns false).
bool SkinH_AttachEx(const QString& skinFile, const QString& password = {});
void SkinH_Detach();

} // namespace sonvera
