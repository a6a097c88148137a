#pragma once
// The reminder at the end of a conversion run, behind a replaceable hook so tests can see it:
// the reminder sound played to its end (the system beep when the file is missing or cannot be
// played).
#include <QString>
#include <functional>

namespace sonvera::morphix {

using ReminderHook = std::function<void(const QString& soundFile)>;
// An empty hook brings back the real playback.
void setReminderHook(ReminderHook hook);
// Plays the file and returns when it has played (at most a few seconds); beeps instead when it
// is missing or cannot be played.
void playReminder(const QString& soundFile);

} // namespace sonvera::morphix
