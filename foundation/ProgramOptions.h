#pragma once
// The command-line options every program of the suite answers, read before the application
// object exists (so that "--help" works without a display):
//   -h, --help      the usage and the options on standard output, exit status 0;
//   -v, --version   "<command> <version>" on standard output, exit status 0;
//   --              every argument after it is a file, even one that starts with "-";
//   any other argument that starts with "-" (and is not one of Qt's own options, which the
//   application object takes) is refused: a usage line on standard error, exit status 2.
// What remains, in order, are the file arguments (a lone "-" is one).
#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace sonvera {

struct ProgramInfo {
    QString command; // "trimora"
    QString name;    // "Trimora"
    QString files;   // the file arguments in the usage line: "[FILE]", "[FILE|FOLDER]..."
    QString summary; // one sentence: what the program does
};

struct OptionsResult {
    std::optional<int> exitStatus; // set when the program answered and must exit
    QStringList files;             // the file arguments, in order
};

// Reads `arguments` (without the program name), writing answers to `out` and `err`.
OptionsResult readProgramOptions(const ProgramInfo& info, const QStringList& arguments,
                                 QTextStream& out, QTextStream& err);

// For main(): reads argv, answers on stdout/stderr, and returns the exit status when the program
// must end now; the file arguments go to `files` when given.
std::optional<int> answerProgramOptions(int argc, char** argv, const ProgramInfo& info,
                                        QStringList* files = nullptr);

// The suite's version ("1.0.0").
QString suiteVersion();

} // namespace sonvera
