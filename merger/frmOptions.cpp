/*
 * Builds the modal "Setting" dialog: a label, a YES/NO combo box and OK and Cancel buttons, each
 * placed from twips measures converted to pixels by the suite's helper. The dialog holds a
 * reference to the caller's beep value, so OK writes the chosen index straight into the caller's
 * int and into the options file before accepting, while Cancel only rejects and leaves both
 * untouched. Index 0 is "YES" and 1 is "NO", so the stored value is the combo index itself.
 */
#include "frmOptions.h"

#include "ArtKit.h"
#include "MergerSettings.h"
#include "Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace fusilo {

namespace {
QRect twipsRect(double l, double t, double w, double h) {
    return sonvera::twips::rect(l, t, w, h);
}
} // namespace

frmOptions::frmOptions(int& beepAfterMerge, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_beep(beepAfterMerge) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Setting"));
    setModal(true);
    // The whole dialog is fixed at 3120 × 1770 twips; only the size of the converted rectangle is
    // used.
    setFixedSize(twipsRect(0, 0, 3120, 1770).size());
    setFont(sonvera::art::font(12));

    auto* label = new QLabel(QStringLiteral("Beep After Files Merged"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(twipsRect(330, 210, 2415, 285));
    cmbSR = new QComboBox(this);
    cmbSR->setObjectName(QStringLiteral("cmbSR"));
    cmbSR->addItems({QStringLiteral("YES"), QStringLiteral("NO")});
    cmbSR->setGeometry(twipsRect(330, 600, 2445, 330));
    // A value from the file that is neither 0 nor 1 shows no entry.
    cmbSR->setCurrentIndex(m_beep == 0 || m_beep == 1 ? m_beep : -1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twipsRect(360, 1110, 1095, 465));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // currentIndex() is -1 when no entry is shown, so a value other than 0 or 1 read from the
        // file comes back as -1 if the user presses OK without choosing.
        m_beep = cmbSR->currentIndex();
        writeBeepAfterMerge(m_beep);
        accept();
    });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(twipsRect(1650, 1110, 1095, 465));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace fusilo
