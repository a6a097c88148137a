#pragma once
// The suite launcher's window: one card per program with its icon, name, a line about what
// it does and a Start button that starts the program from the install folder and closes the
// launcher (each program starts the launcher again when it exits). A program whose
// executable is not in the install folder is shown as not installed, its button disabled.
#include "ArtKit.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

namespace sonvera {

class ArtButton;

struct LauncherEntry {
    QString executable; // file name in the install folder
    art::Product product;
    QString description;
};

class LauncherWindow : public QWidget {
    Q_OBJECT
public:
    explicit LauncherWindow(QWidget* parent = nullptr);

    static QList<LauncherEntry> entries();
    // The Start button of a program, by executable name ("trimora", ...).
    ArtButton* startButton(const QString& executable) const;
    // Looks again which programs are installed.
    void refresh();
    // Starts a program detached from the install folder; false when it could not start.
    bool launch(const QString& executable);

signals:
    void launched(const QString& executable);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect cardRect(int index) const;
    void paintFace();

    QList<ArtButton*> m_buttons;
    QList<bool> m_installed;
    QPixmap m_face;
};

} // namespace sonvera
