#pragma once
// File names as the system stores them: any bytes but "/" and NUL, not necessarily UTF-8. A
// name is read from the command line into a QString that keeps every byte: valid UTF-8 becomes
// its characters, and each byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC80 + byte, which no valid UTF-8 text can produce. nativeName() gives the exact bytes back,
// so that a name such as "o\xffo.wav" is opened, written and printed as given.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sonvera::tools {

QString nameFromNative(const QByteArray& bytes);
QByteArray nativeName(const QString& name);

// True when the name is plain UTF-8 text (no byte was kept aside), so that it can be given to
// another program as an argument unchanged.
bool isPlainName(const QString& name);

// The program's arguments after its name, each one read by nameFromNative().
QStringList argumentsOf(int argc, char** argv);

} // namespace sonvera::tools
