/*
 * Turns command-line arguments into file lists and wires a running window to the files that later
 * starts hand over. filesOfArguments expands folders through SearchFolder. handOverArguments and
 * handedFiles wrap and unwrap the "--" marker. acceptHandOvers connects argumentsArrived to
 * bringToFront and then to the caller's open function.
 */
#include "FileArguments.h"

#include "FileSearch.h"
#include "SingleInstance.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace sonvera {

QStringList filesOfArguments(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments) {
        // A path that does not exist is no folder either, so it is passed on as given.
        if (!QFileInfo(argument).isDir()) {
            files.append(argument);
            continue;
        }
        QStringList found;
        SearchFolder(argument, found);
        // A FIFO, a device or a socket would keep the tools waiting; a broken link names
        // nothing.
        found.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
        files += found;
    }
    return files;
}

QStringList handOverArguments(const QStringList& files) {
    // No files gives no arguments at all, rather than a lone "--".
    return files.isEmpty() ? QStringList() : QStringList{QStringLiteral("--")} + files;
}

QStringList handedFiles(const QStringList& arguments) {
    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    // Example: {"--", "-a.mp3"} gives {"-a.mp3"}. Without a "--", the whole list is taken as
    // files.
    return separator < 0 ? arguments : arguments.mid(separator + 1);
}

void bringToFront(QWidget* window) {
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void acceptHandOvers(SingleInstance& instance, QWidget* window, OpenFiles open) {
    QObject::connect(&instance, &SingleInstance::argumentsArrived, window,
                     [window = QPointer<QWidget>(window), open](const QStringList& arguments) {
                         if (!window) {
                             return;
                         }
                         // The window comes forward first: opening a file may run a
                         // tool for a while.
                         bringToFront(window);
                         const QStringList files = handedFiles(arguments);
                         // A hand-over without files still brings the window forward.
                         if (!files.isEmpty()) {
                             open(files);
                         }
                     });
}

} // namespace sonvera
