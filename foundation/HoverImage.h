#pragma once
// A transparent image control laid over a button drawn on a window's face: empty until the
// mouse is over it (then it shows its hover picture) and, where it has one, shows a press
// picture while pressed. Overlays of one toolbar form a group that is emptied together.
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

    void showHover();
    void showPressed();
    void empty();
    bool isShowing() const;

signals:
    void hovered();
    void pressed();
    void released();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_hover;
    QPixmap m_press;
    bool m_showing = false;
    bool m_down = false;
};

} // namespace sonvera
