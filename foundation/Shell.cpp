/*
 * shellOpen and systemBeep call an installed hook instead of QDesktopServices or QApplication;
 * installing an empty function brings the desktop behaviour back.
 */
#include "Shell.h"

#include <QApplication>
#include <QDesktopServices>

namespace sonvera {
namespace {
std::function<void(const QUrl&)>& openHook() {
    // As function-local statics, the hooks are shared by the whole process.
    static std::function<void(const QUrl&)> hook;
    return hook;
}
std::function<void()>& beepHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void shellOpen(const QUrl& url) {
    if (openHook()) {
        openHook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void shellOpenPath(const QString& path) {
    shellOpen(QUrl::fromLocalFile(path));
}

void systemBeep() {
    if (beepHook()) {
        beepHook()();
        return;
    }
    QApplication::beep();
}

void setShellOpenHook(std::function<void(const QUrl&)> hook) {
    openHook() = std::move(hook);
}
void setBeepHook(std::function<void()> hook) {
    beepHook() = std::move(hook);
}

} // namespace sonvera
