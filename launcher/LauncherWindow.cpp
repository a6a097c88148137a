/*
 * Builds the suite's launcher: a fixed-size window with one painted card and one Start button per
 * program listed by entries(). The constructor makes the buttons in entries() order, and m_buttons
 * and m_installed are indexed in parallel with that list, so every method relies on entries()
 * giving the same order on each call. refresh() checks which program files exist and are
 * executable, enables the buttons to match and repaints the cached m_face pixmap, which paintEvent
 * only copies to the screen. A click starts the program detached and closes the window; if the
 * program has gone, the cards are refreshed instead.
 */
#include "LauncherWindow.h"

#include "ArtButton.h"
#include "InstallPaths.h"

#include <QFileInfo>
#include <QPainter>
#include <QProcess>

namespace sonvera {

namespace {
// Pixel layout shared by the constructor, cardRect and paintFace; the window height is header plus
// one card and gap per entry plus footer, so four entries give 96 + 4 * 90 + 40 = 496.
constexpr int windowWidth = 580;
constexpr int headerHeight = 96;
constexpr int cardHeight = 78;
constexpr int cardGap = 12;
constexpr int margin = 22;
constexpr int footerHeight = 40;

// Both refresh and launch resolve a program through this one helper, so the file that is checked
// is the same file that is started.
QString programPath(const QString& executable) {
    return programFile(executable);
}
} // namespace

// The list is rebuilt on every call, and its order fixes which index of m_buttons and m_installed
// belongs to which program.
QList<LauncherEntry> LauncherWindow::entries() {
    return {
        {QStringLiteral("trimora"), art::Product::Trimora,
         QStringLiteral("Cut a section out of any audio or video file")},
        {QStringLiteral("morphix"), art::Product::Morphix,
         QStringLiteral("Convert audio and video files to another format")},
        {QStringLiteral("fusilo"), art::Product::Fusilo,
         QStringLiteral("Join several audio files into one MP3")},
        {QStringLiteral("discora"), art::Product::Discora,
         QStringLiteral("Rip audio CD tracks to MP3, WAV, APE or WMA")},
    };
}

LauncherWindow::LauncherWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Sonvera"));
    setWindowIcon(art::programIcon(art::Product::Suite));
    const QList<LauncherEntry> list = entries();
    setFixedSize(windowWidth, headerHeight + list.size() * (cardHeight + cardGap) + footerHeight);
    for (int i = 0; i < list.size(); ++i) {
        const LauncherEntry& entry = list[i];
        auto* button = new ArtButton(
            {art::ButtonKind::Action, art::Glyph::Play, QStringLiteral("Start"), entry.product},
            this);
        button->setObjectName(QStringLiteral("start_") + entry.executable);
        button->setToolTip(QStringLiteral("Start ") + art::productName(entry.product));
        // Screen readers say which program each of the alike Start buttons starts.
        button->setAccessibleName(art::productName(entry.product));
        const QRect card = cardRect(i);
        // The 128 by 46 button sits 14 px inside the card's right edge and is centred vertically
        // on it; for card 0, cardRect gives right 557, so x is 557 - 142 = 415.
        button->setGeometry(card.right() - 128 - 14, card.center().y() - 23, 128, 46);
        // The executable name is captured by value because entry refers into the local list, which
        // is gone once the constructor returns.
        connect(button, &ArtButton::clicked, this, [this, exe = entry.executable] {
            // The window closes only when the start succeeds, so a failed launch leaves the user
            // on the launcher.
            if (launch(exe)) {
                close();
            }
        });
        m_buttons.append(button);
        // Every entry starts as not installed; the refresh call below fills in the real state
        // after all buttons exist.
        m_installed.append(false);
    }
    refresh();
}

// Looks the name up in entries() and returns the button at the same index, or nullptr for a name
// that is not listed.
ArtButton* LauncherWindow::startButton(const QString& executable) const {
    const QList<LauncherEntry> list = entries();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].executable == executable) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

void LauncherWindow::refresh() {
    const QList<LauncherEntry> list = entries();
    for (int i = 0; i < list.size(); ++i) {
        const QFileInfo info(programPath(list[i].executable));
        // A program counts as installed only when its path is a regular file with execute
        // permission, and its button is enabled only then.
        m_installed[i] = info.isFile() && info.isExecutable();
        m_buttons[i]->setEnabled(m_installed[i]);
        m_buttons[i]->setSpec(
            {art::ButtonKind::Action, art::Glyph::Play, QStringLiteral("Start"), list[i].product});
    }
    // The face is repainted before update(), because paintEvent draws only the cached pixmap and
    // would otherwise show stale card states.
    paintFace();
    update();
}

bool LauncherWindow::launch(const QString& executable) {
    const QString path = programPath(executable);
    const QFileInfo info(path);
    // A program removed since the last refresh greys out its card here and returns false, which
    // keeps the window open.
    if (!info.isFile() || !info.isExecutable()) {
        refresh();
        return false;
    }
    // The program runs detached in the install folder; if it cannot start, false is returned and
    // launched is not emitted.
    if (!QProcess::startDetached(path, {}, installFolder())) {
        return false;
    }
    emit launched(executable);
    return true;
}

// Card i starts 96 + i * 90 px from the top and spans the window width less both margins, 536 px.
QRect LauncherWindow::cardRect(int index) const {
    return QRect(margin, headerHeight + index * (cardHeight + cardGap), windowWidth - 2 * margin,
                 cardHeight);
}

void LauncherWindow::paintFace() {
    const QList<LauncherEntry> list = entries();
    art::FaceOptions options;
    options.titleBarHeight = 0;
    options.content = [&](QPainter& p) {
        const art::Palette& suite = art::palette(art::Product::Suite);
        // Header: the suite's logo, name and tag line.
        art::paintLogo(p, QRectF(margin, 24, 48, 48), art::Product::Suite);
        art::paintText(p, QRectF(margin + 64, 22, 300, 30), QStringLiteral("Sonvera"),
                       art::Product::Suite, 24, true);
        art::paintText(p, QRectF(margin + 64, 50, 360, 22),
                       QStringLiteral("Audio suite  \u00b7  choose a program to start"),
                       art::Product::Suite, 13, false, true);
        // The hairline under the header fades from the suite's accent colour to the same colour at
        // zero alpha across its width.
        QLinearGradient hair(QPointF(margin, headerHeight - 12),
                             QPointF(width() - margin, headerHeight - 12));
        hair.setColorAt(0, suite.accent);
        hair.setColorAt(1,
                        QColor(suite.accent.red(), suite.accent.green(), suite.accent.blue(), 0));
        p.fillRect(QRectF(margin, headerHeight - 13, width() - 2 * margin, 1), hair);

        for (int i = 0; i < list.size(); ++i) {
            const LauncherEntry& entry = list[i];
            const QRect card = cardRect(i);
            art::paintPanel(p, card, entry.product);
            const art::Palette& pal = art::palette(entry.product);
            // An accent stripe at the card's left edge.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(m_installed[i] ? pal.accent : pal.panelBorder);
            p.drawRoundedRect(QRectF(card.left() + 1, card.top() + 14, 3, card.height() - 28), 1.5,
                              1.5);
            p.restore();
            const QRectF iconBox(card.left() + 18, card.center().y() - 24, 48, 48);
            if (m_installed[i]) {
                art::paintLogo(p, iconBox, entry.product);
            } else {
                // Logos of missing programs are drawn at 35% opacity; the opacity is reset so the
                // text drawn next is not faded too.
                p.setOpacity(0.35);
                art::paintLogo(p, iconBox, entry.product);
                p.setOpacity(1);
            }
            const qreal textLeft = iconBox.right() + 16;
            // The text stops 150 px before the card's right edge, leaving room for the 128 px
            // button and its 14 px inset.
            const qreal textWidth = card.right() - 150 - textLeft;
            art::paintText(p, QRectF(textLeft, card.top() + 16, textWidth, 24),
                           art::productName(entry.product), entry.product, 17, true,
                           !m_installed[i]);
            art::paintText(p, QRectF(textLeft, card.top() + 41, textWidth, 20),
                           m_installed[i] ? entry.description : QStringLiteral("Not installed"),
                           entry.product, 12, false, true);
        }
        art::paintText(
            p, QRectF(margin, height() - footerHeight, width() - 2 * margin, footerHeight - 8),
            QStringLiteral("Each program brings you back here when it closes."),
            art::Product::Suite, 11, false, true, Qt::AlignCenter);
    };
    // The face is built at the current size, which the constructor fixes, so it matches the whole
    // window.
    m_face = art::panelFace(size(), art::Product::Suite, options);
}

void LauncherWindow::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}

void LauncherWindow::showEvent(QShowEvent* event) {
    // Rechecking on every show means a program installed or removed while the window was hidden is
    // shown correctly.
    refresh();
    QWidget::showEvent(event);
}

} // namespace sonvera
