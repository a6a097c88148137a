#pragma once
// The files a program is given on its command line or by a later start of it, and how its
// window takes them.
//
// filesOfArguments: a folder among the arguments stands for the files found under it (the
// add-a-folder search of FileSearch.h, regular files only), in the folder's place; any other
// argument is passed on as given, so the window's own drop rules decide what it accepts.
//
// A later start hands its files over as handOverArguments(files): "--" first, so that a name
// that starts with "-" stays a file name on the way. acceptHandOvers connects a running copy's
// SingleInstance to its window: the window comes to the front, then the files of each
// hand-over go to `open` (the same entry point the command line of the first start uses)
// (bringToFront: showNormal() when minimised, else show(); raise(); activateWindow()).
#include <QStringList>
#include <functional>

class QWidget;

namespace sonvera {

class SingleInstance;

QStringList filesOfArguments(const QStringList& arguments);

QStringList handOverArguments(const QStringList& files);
// The files of a hand-over: what follows the first "--", or every argument without one.
QStringList handedFiles(const QStringList& arguments);

void bringToFront(QWidget* window);

using OpenFiles = std::function<void(const QStringList& files)>;
void acceptHandOvers(SingleInstance& instance, QWidget* window, OpenFiles open);

} // namespace sonvera
