#pragma once
// A transparent image control laid over a button drawn on a window's face: empty until the
// mouse is over it (then it shows its hover picture) and, where it has one, shows a press
// picture while pressed (without one a press empties it). It stays lit until the window
// empties it: overlays of one toolbar form a group that the window empties together, on a
// hover of another overlay or a move over the bare surface. clicked() comes on a left-button
// release inside the overlay after a press on it.
//
// It is a button for the keyboard and for screen readers too: Tab reaches it (a mouse click
// leaves the focus where it was), it shows the focus ring while focused, and Return, Enter or
// Space press it (clicked()). Screen readers see a button named by its accessible name, which
// follows the tool tip unless the window names it itself.
#include <QLabel>
#include <QPixmap>

namespace sonvera {

class HoverImage : public QLabel {
    Q_OBJECT
public:
    explicit HoverImage(QWidget* parent = nullptr);

    void setHoverPicture(const QPixmap& picture);
    void setPressPicture(const QPixmap& picture); // none: a press empties the overlay
    QPixmap hoverPicture() const;

    // On (the default): a move shows the hover picture and a press the press picture by
    // itself. Off: the overlay only signals, and the window calls showHover/showPressed.
    void setAutoHover(bool enabled);

    void showHover();
    void showPressed();
    void empty();
    bool isShowing() const;
    // Presses the overlay as a click does (the keys and screen readers use it).
    void click();

signals:
    void hovered();
    void pressed();
    void released();
    void clicked();

protected:
    // Draws the picture as it is, also while disabled: a disabled overlay keeps the face's look
    // instead of the style's greyed copy of the whole picture.
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_hover;
    QPixmap m_press;
    bool m_showing = false;
    bool m_down = false;
    bool m_autoHover = true;
    QString m_tipName; // the accessible name as taken from the tool tip
};

// A plain picture laid exactly under an overlay (hidden until shown), for showing a button
// drawn on the face in another state, such as greyed while the window is busy.
QLabel* pictureUnder(QWidget* overlay, const QPixmap& picture);

} // namespace sonvera
