#pragma once
// The converter's two hand-offs to the desktop, each behind a replaceable hook so tests can
// see them: opening the output folder, web pages and mail links in the user's programs, and
// playing the reminder sound to its end (the system beep when the file is missing or cannot
// be played). (Candidates for the foundation.)
#include <QString>
#include <QUrl>
#include <functional>

namespace sonvera::morphix {

using ShellOpenHook = std::function<void(const QUrl& url)>;
// An empty hook brings back QDesktopServices::openUrl.
void setShellOpenHook(ShellOpenHook hook);
void shellOpen(const QUrl& url);

using ReminderHook = std::function<void(const QString& soundFile)>;
// An empty hook brings back the real playback.
void setReminderHook(ReminderHook hook);
// Plays the file and returns when it has played (at most a few seconds); beeps instead when it
// is missing or cannot be played.
void playReminder(const QString& soundFile);

} // namespace sonvera::morphix
