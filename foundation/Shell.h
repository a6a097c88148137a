#pragma once
// Handing a folder, web page or mail link to the desktop ("open") and sounding the system
// beep, with hooks through which tests see what would have happened instead.
#include <QUrl>
#include <functional>

namespace sonvera {

void shellOpen(const QUrl& url);
// A local folder or file, opened with the desktop's file manager or player.
void shellOpenPath(const QString& path);
void systemBeep();

// Tests install hooks; empty ones bring back the desktop.
void setShellOpenHook(std::function<void(const QUrl&)> hook);
void setBeepHook(std::function<void()> hook);

} // namespace sonvera
