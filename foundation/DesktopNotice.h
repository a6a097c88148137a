#pragma once
// Says on the desktop that a long job ended (a conversion, a merge, a save, a rip) while the
// user looked elsewhere: a notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). The reminder sound or beep is the
// caller's business and stays as it is.
//
// The notice carries the program's name (QGuiApplication::applicationDisplayName()), its
// icon and the "desktop-entry" hint, both QGuiApplication::desktopFileName() (for example
// "org.sonvera.Morphix", set in main()), and disappears after 10 s unless the service keeps
// it. Nothing waits for the service: the call is sent without awaiting a reply, so a desktop
// without a session bus or without a notification service costs nothing and shows nothing.
#include <QString>

namespace sonvera {

// Shows `summary` ("Morphix") and `body` ("20 files converted, 1 failed") unless the
// program's window is the active one (`windowActive`: QWidget::isActiveWindow()). Returns
// true when the notice was handed to the session bus.
bool announceJobEnd(const QString& summary, const QString& body, bool windowActive);

} // namespace sonvera
