#pragma once
// A push button drawn in the suite's look (any ArtKit button kind), with its hover, pressed
// and disabled pictures, for windows that use live buttons rather than pictures on a face.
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

private:
    art::ButtonSpec m_spec;
};

} // namespace sonvera
