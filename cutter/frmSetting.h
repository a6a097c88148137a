#pragma once
// The settings dialog: the MP3 bit rate, sample rate and channels of the next save, whether a
// save ends with a beep, and whether it opens the saved file's folder. OK applies all five and
// writes the last two to the settings file; Back, the close image and Escape change nothing.
#include <QWidget>

class QComboBox;
class QPushButton;
class QTimer;

namespace sonvera {
class HoverImage;
}

namespace trimora {

class frmMain;

class frmSetting : public QWidget {
    Q_OBJECT
public:
    explicit frmSetting(frmMain* owner);

    QComboBox *cmbBR = nullptr, *cmbR = nullptr, *cmbChannel = nullptr, *cmbRS = nullptr,
              *cmbOF = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmbBack = nullptr;
    sonvera::HoverImage* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

    void ok();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmMain* m_owner;
    QPixmap m_face;
};

} // namespace trimora
