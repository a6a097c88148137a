/*
 * Routes each open request to the installed hook when one is set, otherwise to QDesktopServices;
 * the hook lives in a function-local static created on first use.
 */
#include "ShellOpen.h"

#include <QDesktopServices>

namespace trimora {

namespace {
std::function<void(const QUrl&)>& hook() {
    static std::function<void(const QUrl&)> h;
    return h;
}
} // namespace

void shellOpen(const QUrl& url) {
    if (hook()) {
        hook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void setShellOpenHook(std::function<void(const QUrl&)> hook_) {
    hook() = std::move(hook_);
}

} // namespace trimora
