#pragma once
// One handle of a timeline marker: reports presses, moves while held and releases with the
// pointer's horizontal offset inside the handle, in twips.
#include <QLabel>

namespace trimora {

class MarkerHandle : public QLabel {
    Q_OBJECT
public:
    explicit MarkerHandle(QWidget* parent = nullptr);

signals:
    void pressed(double xTwips);
    void moved(double xTwips);
    void released(double xTwips);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace trimora
