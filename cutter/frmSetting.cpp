/*
 * Shows a frameless tool window painted from a face picture, with five combo boxes seeded from the
 * owner's fields, OK and Back buttons and a close image. The constructor first places the window
 * mostly off screen and starts a 50 ms single-shot timer. When that timer fires, it cuts the
 * face's key-colour pixels out as a window mask and centres the window on its screen. OK copies
 * all five indices back to the owner, writes two of them to the settings file and closes; Back,
 * the close image and Escape only close, and WA_DeleteOnClose then deletes the window.
 */
#include "frmSetting.h"

#include "ArtKit.h"
#include "CutterArt.h"
#include "CutterCommands.h"
#include "CutterLayout.h"
#include "CutterSettings.h"
#include "HoverImage.h"
#include "Twips.h"
#include "frmMain.h"

#include <QBitmap>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace trimora {

using layout::Box;
using sonvera::twips::px;

namespace {
QRect pxRect(const Box& b) {
    return QRect(px(b.left), px(b.top), px(b.width), px(b.height));
}
} // namespace

frmSetting::frmSetting(frmMain* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_owner(owner) {
    setObjectName(QStringLiteral("frmSetting"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Setting"));
    // The fixed size is the face's device-independent size, so a high-density face keeps its
    // logical size.
    m_face = art::settingFace();
    setFixedSize(m_face.deviceIndependentSize().toSize());
    // Load: out of sight first.
    move(-width() + px(100), -height() + px(100));

    auto combo = [this](const char* name, const Box& box, const QStringList& entries,
                        const QString& tip, int selected) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(pxRect(box));
        c->addItems(entries);
        c->setToolTip(tip);
        // A value that is no valid index leaves the list without a selection.
        c->setCurrentIndex(selected >= 0 && selected < entries.size() ? selected : -1);
        return c;
    };
    // Each combo starts on the owner's stored index: bitrateIndex 7 selects the eighth entry,
    // while -1 or a value past the list's end leaves no selection.
    cmbBR = combo("cmbBR", layout::cmbBR, bitrateEntries(), QStringLiteral("MP3 Audio Bitrate"),
                  owner->bitrateIndex);
    cmbR = combo("cmbR", layout::cmbR, rateEntries(), QStringLiteral("MP3 Audio Rate"),
                 owner->rateIndex);
    cmbChannel = combo("cmbChannel", layout::cmbChannel, channelEntries(),
                       QStringLiteral("MP3 Audio Channel(Stereo or Mono)"), owner->channelIndex);
    cmbRS = combo("cmbRS", layout::cmbRS, {QStringLiteral("Yes"), QStringLiteral("No")}, QString(),
                  owner->beepChoice);
    cmbOF = combo("cmbOF", layout::cmbOF,
                  {QStringLiteral("Open the folder"), QStringLiteral("Do Nothing")}, QString(),
                  owner->afterSaveChoice);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(pxRect(layout::cmdOK));
    // As the default button, OK is triggered by Enter.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    cmbBack = new QPushButton(QStringLiteral("Back"), this);
    cmbBack->setObjectName(QStringLiteral("cmbBack"));
    cmbBack->setGeometry(pxRect(layout::cmbBack));
    connect(cmbBack, &QPushButton::clicked, this, [this] { close(); });
    Image1 = new sonvera::HoverImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(pxRect(layout::settingClose));
    // The hover picture is drawn from the face over the close box, in the caption exit style.
    Image1->setHoverPicture(
        sonvera::art::overlayPicture(m_face, pxRect(layout::settingClose),
                                     {sonvera::art::ButtonKind::Caption, sonvera::art::Glyph::Exit,
                                      QString(), sonvera::art::Product::Trimora},
                                     sonvera::art::ButtonState::Hover));
    Image1->setAccessibleName(QStringLiteral("Close")); // it has no tool tip to go by
    connect(Image1, &sonvera::HoverImage::clicked, this, [this] { close(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is started at the end of the constructor, after update(), so masking and centring
    // happen once the event loop runs.
    Timer1->setInterval(50);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        // The face's magenta pixels are cut out of the dialog: a 1 bit (black) shows a pixel.
        const QImage image = m_face.toImage().scaled(size()).convertToFormat(QImage::Format_ARGB32);
        QImage shown(image.size(), QImage::Format_MonoLSB);
        shown.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The test compares the whole ARGB value with colourKey, so only exact key pixels
                // are cut out.
                shown.setPixel(x, y, image.pixel(x, y) == sonvera::art::colourKey ? 0 : 1);
            }
        }
        setMask(QBitmap::fromImage(shown));
        // The window's own screen is used, or the primary screen when it has none. On a 1921 px
        // wide screen with a 400 px dialog, x is 760.5, which nearbyint rounds to 760 under the
        // default rounding.
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect area = s->geometry();
            move(area.left() + int(std::nearbyint((area.width() - width()) / 2.0)),
                 area.top() + int(std::nearbyint((area.height() - height()) / 2.0)));
        }
        QCoreApplication::processEvents();
    });
    update();
    Timer1->start();
}

// Every index is copied back, even -1 when a combo has no selection; only the two after-save
// choices go to the settings file.
void frmSetting::ok() {
    m_owner->afterSaveChoice = cmbOF->currentIndex();
    m_owner->beepChoice = cmbRS->currentIndex();
    m_owner->bitrateIndex = cmbBR->currentIndex();
    m_owner->rateIndex = cmbR->currentIndex();
    m_owner->channelIndex = cmbChannel->currentIndex();
    writeSettingsFile(settingsFilePath(), {m_owner->afterSaveChoice, m_owner->beepChoice});
    close();
}

void frmSetting::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_face);
}

// childAt returns null only on the bare face, so presses on controls act normally; the window
// handle is needed for startSystemMove.
void frmSetting::mousePressEvent(QMouseEvent* event) {
    // The dialog is dragged by its surface, as by a title bar.
    if (childAt(event->position().toPoint()) == nullptr && windowHandle()) {
        windowHandle()->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

// Escape closes the dialog like Back, without applying anything.
void frmSetting::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close(); // as Back
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace trimora
