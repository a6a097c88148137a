#pragma once
// The programs' small settings files ("setup_*.ini", "options_*.ini"): plain text, one value a
// line, each line ended by CR LF, values quoted or plain. Reading never fails and costs little
// whatever the file holds: at most settingsReadLimit bytes are read, so a huge or endless file
// (a link to a device, a file of one 100 MB line) gives what its first bytes say. Numbers are
// read as a person typing them means them and rounded with one rule: an exact half goes to
// the even neighbour. Writing replaces the file only when it is complete.
#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera {

// A settings file is a few short lines; nothing past this many bytes is read.
constexpr qint64 settingsReadLimit = 64 * 1024;

// The file's text (UTF-8), at most settingsReadLimit bytes; nothing when it cannot be opened.
std::optional<QString> readSettingsText(const QString& file);

// The values of a settings text one after another: a quoted value is the text between its
// quotes (commas inside it belong to it, anything after the closing quote up to the next
// separator is passed over); an unquoted value runs up to a comma or the line's end, blanks
// trimmed. Blank lines are passed over.
QStringList settingsValues(const QString& text);

// The lines of a settings text, each without its line end, for files whose every line is one
// value taken as it stands.
QStringList settingsLines(const QString& text);

// The leading number of a value: blanks, an optional sign, then digits with at most one "."
// (0 when there is none).
double leadingSettingsNumber(const QString& value);

// A number rounded half to even, when the result lies in [low, high].
std::optional<qint64> roundedWithin(double number, qint64 low, qint64 high);

// A value that is a whole number (blanks around it allowed), rounded, as an index of a list
// of `count` items; nothing when it is no number or out of range.
std::optional<int> settingsIndex(const QString& value, qsizetype count);

// The leading number of a value rounded to an integer of [low, high]; 0 when it does not fit.
qint64 leadingSettingsInteger(const QString& value, qint64 low, qint64 high);

// Writes the values as lines ended by CR LF, each in double quotes when `quoted`, replacing
// the file only when the whole text is written. False when it cannot be written.
enum class SettingsQuoting { Quoted, Plain };
bool writeSettingsLines(const QString& file, const QStringList& values, SettingsQuoting quoting);

} // namespace sonvera
