#pragma once
// The merger's options dialog "Setting": whether a finished merge beeps. OK stores the
// choice in the program's value and in the options file; Cancel and closing change nothing.
#include <QDialog>

class QComboBox;

namespace fusilo {

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // `beepAfterMerge` is the program's value: 0 "YES", 1 "NO".
    frmOptions(int& beepAfterMerge, QWidget* parent = nullptr);

private:
    int& m_beep;
    QComboBox* cmbSR = nullptr;
};

} // namespace fusilo
