#pragma once
// What every bench driver shares: it points the suite at the bench's own install folder and
// scratch root, keeps the desktop out (no launcher, messages printed instead of shown), answers
// file dialogs from a list, and reports the seconds of the measured work to the harness.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

namespace bench {

// Install folder from BENCH_INSTALL, scratch root from BENCH_SCRATCH (both required), the
// launcher off, messages printed to standard error and answered with their first button.
// Returns false (after saying why) when the environment is incomplete.
bool setUpSuite();

// Every message the program showed so far.
QStringList messagesShown();

// Answers the next file and folder dialogs with `answers`, in order.
void answerDialogs(const QStringList& answers);

// The clock of the measured work: start() before the user's action, markEnd() where the
// program shows that the work is over (the first call counts).
void start();
void markEnd();
bool ended();
double seconds(); // from start() to markEnd(), or to now when not ended

// Writes the measured seconds to BENCH_TIME_FILE (when set) and to standard output; returns 0.
int report();

// Lets events run until `done` is true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// Prints "bench: <why>" and returns the failure exit code.
int fail(const QString& why);

} // namespace bench
