#pragma once
// Splitting one command text into a program and its arguments, and quoting a single
// argument so that it survives that split intact. The rules are the Windows command
// prompt's: white space separates, double quotes group, backslashes are literal except
// before a double quote (2n backslashes + quote -> n backslashes, quoting toggles;
// 2n+1 backslashes + quote -> n backslashes and a literal quote).
#include <QString>
#include <QStringList>

namespace sonvera {

// Splits a command text into words; the first word is the program.
QStringList splitCommandLine(const QString& commandLine);

// Wraps one path or tag value in double quotes, escaped so that splitCommandLine gives back
// exactly `value` as one argument, whatever it holds (quotes, trailing backslash, spaces,
// a leading dash, any Unicode). Every command builder of the suite uses this.
QString quoteArgument(const QString& value);

} // namespace sonvera
