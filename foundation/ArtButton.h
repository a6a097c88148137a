#pragma once
// A push button drawn in the suite's look (any ArtKit button kind), with its hover, pressed
// and disabled pictures, for windows that use live buttons rather than pictures on a face.
// Tab reaches it, it shows the focus ring while focused, and Return, Enter or Space press it.
// A button without a caption is named for screen readers by its tool tip unless the window
// names it itself.
#include "ArtKit.h"

#include <QAbstractButton>

namespace sonvera {

class ArtButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ArtButton(const art::ButtonSpec& look, QWidget* parent = nullptr);

    void setSpec(const art::ButtonSpec& look);
    art::ButtonSpec look() const;
    // The look the button shows now: Disabled, Pressed, Hover or Normal.
    art::ButtonState state() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_tipName; // the accessible name as taken from the tool tip
    art::ButtonSpec m_spec;
};

} // namespace sonvera
