#pragma once
// The Options dialog: the reminder sound choice, the cut window (start and duration in
// hours, minutes and seconds) and how many files are converted at once. OK checks the boxes, saves
// the options file and closes; Back and the title bar's close leave everything as it was.
#include "SettingsFiles.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace sonvera::morphix {

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // `options` is the program's copy; OK changes it and the options file.
    explicit frmOptions(Options& options, QWidget* parent = nullptr);

private:
    void chkMCClicked();
    void okClicked();

    Options& m_options;
    QComboBox* cmbSR;
    QCheckBox* chkMC;
    std::array<QLineEdit*, 6> m_times{};
    QSpinBox* spnAtOnce;
    QPushButton* Command1;
    QPushButton* Command2;
};

} // namespace sonvera::morphix
