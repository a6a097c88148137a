/*
 * Builds the Options dialog in code, placing every widget by twip coordinates converted to pixels,
 * then fills the controls from the stored options through boxesFor. The six time boxes (three for
 * the start, three for the duration) can only be edited while the Music Cutter box is ticked, and
 * chkMCClicked keeps them in step with it. OK gathers the controls into an OptionsBoxes and lets
 * acceptBoxes check it. A problem shows a warning and puts the focus on the box it names;
 * otherwise the result replaces the caller's Options, is written out, and the dialog closes.
 */
#include "frmOptions.h"

#include "ArtKit.h"
#include "Messages.h"
#include "OptionsForm.h"
#include "Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

namespace sonvera::morphix {

namespace {

// Creates a label sized to its text at a twip position; the parent widget owns it, so the callers
// keep no pointer.
QLabel* label(QWidget* parent, const QString& text, double left, double top) {
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    l->move(twips::px(left), twips::px(top));
    return l;
}

} // namespace

frmOptions::frmOptions(Options& options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_options(options) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    // The size is set before the background brush below is painted, because that brush is drawn at
    // size().
    setFixedSize(twips::px(4905), twips::px(3015));
    // Centred on the screen rather than over the main window.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // The screen's available area centre minus the dialog's own centre gives the top-left
        // corner. With no screen found, the dialog keeps its default position.
        move(screen->availableGeometry().center() - rect().center());
    }
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The window brush is a picture painted for exactly this fixed size, so any later change of
    // size would leave it mismatched.
    pal.setBrush(QPalette::Window, art::panelFace(size(), art::Product::Morphix));
    setPalette(pal);

    label(this, QStringLiteral("Sound Reminder:"), 510, 330);
    cmbSR = new QComboBox(this);
    cmbSR->setObjectName(QStringLiteral("cmbSR"));
    cmbSR->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    cmbSR->setGeometry(twips::rect(2070, 300, 1215, 315));

    label(this, QStringLiteral("Cutter Setting:"), 680, 780);
    chkMC = new QCheckBox(QStringLiteral("Music Cutter"), this);
    chkMC->setObjectName(QStringLiteral("chkMC"));
    chkMC->setGeometry(twips::rect(2070, 810, 2400, 330));
    connect(chkMC, &QCheckBox::clicked, this, &frmOptions::chkMCClicked);

    label(this, QStringLiteral("From:"), 810, 1230);
    label(this, QStringLiteral("Duration:"), 570, 1590);
    // The first three names are the start row (top 1185) and the last three the duration row (top
    // 1545). For example, i = 4 gives left 2400 and top 1545, with its "Min" label at 2865, 1590.
    const char* names[] = {"txtFromH", "txtFromM", "txtFromS", "txtToH", "txtToM", "txtToS"};
    const double lefts[] = {1410, 2400, 3450};
    const char* units[] = {"Hour", "Min", "Sec"};
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(7.5);
    for (int i = 0; i < 6; ++i) {
        auto* box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->setAlignment(Qt::AlignRight);
        box->setFont(small);
        // Boxes start disabled; the load step at the end enables them only when the stored cut is
        // on.
        box->setEnabled(false);
        const double top = i < 3 ? 1185 : 1545;
        // Narrow boxes leave room for the unit label before the next box.
        box->setGeometry(twips::rect(lefts[i % 3], top, 435, 315));
        label(this, QString::fromLatin1(units[i % 3]), lefts[i % 3] + 465, top + 45);
        m_times[i] = box;
    }
    chkMC->setFont(small);

    label(this, QStringLiteral("Conversions at once:"), 510, 2010);
    spnAtOnce = new QSpinBox(this);
    spnAtOnce->setObjectName(QStringLiteral("spnAtOnce"));
    // setValue below clamps a stored count outside 1..maxConversionsAtOnce into this range.
    spnAtOnce->setRange(1, maxConversionsAtOnce);
    spnAtOnce->setGeometry(twips::rect(2070, 1980, 1215, 315));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips::rect(1980, 2430, 1095, 375));
    // As the default button, OK also answers the Enter key.
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Back"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips::rect(3270, 2430, 1095, 375));
    connect(Command1, &QPushButton::clicked, this, &frmOptions::okClicked);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Load: the stored values, split into hours, minutes and seconds while the cut is on.
    const OptionsBoxes boxes = boxesFor(m_options);
    // A stored choice that is not in the list leaves the first entry selected.
    if (boxes.soundIndex >= 0 && boxes.soundIndex < cmbSR->count()) {
        cmbSR->setCurrentIndex(boxes.soundIndex);
    }
    // setChecked does not emit clicked, so chkMCClicked does not run here and the loop below sets
    // each box's enabled state itself.
    chkMC->setChecked(boxes.cutChecked);
    spnAtOnce->setValue(boxes.conversionsAtOnce);
    for (int i = 0; i < 6; ++i) {
        m_times[i]->setText(boxes.times[i]);
        m_times[i]->setEnabled(boxes.cutChecked);
    }
}

// Runs only on a user click, which has already toggled the box, so isChecked is the new state.
void frmOptions::chkMCClicked() {
    for (QLineEdit* box : m_times) {
        box->setEnabled(chkMC->isChecked());
    }
}

void frmOptions::okClicked() {
    OptionsBoxes boxes;
    boxes.soundIndex = cmbSR->currentIndex();
    boxes.cutChecked = chkMC->isChecked();
    boxes.conversionsAtOnce = spnAtOnce->value();
    for (int i = 0; i < 6; ++i) {
        boxes.times[i] = m_times[i]->text();
    }
    const OptionsResult result = acceptBoxes(boxes);
    if (result.problem) {
        showMessage(result.problem->text, MessageIcon::Warning, MessageButtons::Ok,
                    result.problem->title);
        // The problem's focus is an index into the six time boxes, in the order of names above.
        m_times[result.problem->focus]->setFocus();
        return;
    }
    // The cut state acceptBoxes returns is shown in the box, and it can differ from what was
    // ticked.
    chkMC->setChecked(result.cutChecked);
    m_options = result.options;
    // The program's copy is replaced first and then saved, so both hold the same values when the
    // dialog accepts.
    writeOptions(m_options);
    accept();
}

} // namespace sonvera::morphix
