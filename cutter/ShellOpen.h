#pragma once
// Handing a folder, web page or mail link to the desktop ("open"), with a hook through which
// tests see what would have been opened instead.
#include <QUrl>
#include <functional>

namespace trimora {

void shellOpen(const QUrl& url);
// Tests install a hook; an empty one brings back the desktop.
void setShellOpenHook(std::function<void(const QUrl&)> hook);

} // namespace trimora
