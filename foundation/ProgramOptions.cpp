/*
 * Reads the suite's command-line options in one pass over the arguments. Files are collected in
 * order; help and version print and stop with status 0; Qt's own options are skipped, together
 * with a value in the next argument; any other dash argument stops with status 2 and a usage
 * message. answerProgramOptions wraps this for main(), turning argv into text and writing to
 * standard output and standard error.
 */
#include "ProgramOptions.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

#ifndef SONVERA_VERSION
// Used when the build defines no version.
#define SONVERA_VERSION "0"
#endif

namespace sonvera {
namespace {

// Qt's own options (QGuiApplication, QApplication): they belong to the application object, which
// removes them from its arguments. The first group takes a value in the next argument.
bool isQtOption(const QString& arg, bool* takesValue) {
    static const QStringList withValue{
        "platform",     "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
        "qwindowtitle", "qwindowicon",        "style",         "stylesheet", "session",
        "display",      "geometry",           "name",          "title",      "visual",
        "qmljsdebugger"};
    static const QStringList flags{"reverse", "widgetcount", "nograb",
                                   "dograb",  "sync",        "testability"};
    // One or two leading dashes are dropped, so "-style" and "--style" name the same option.
    QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype eq = name.indexOf(u'=');
    // With an "=", only value options count: "--style=fusion" is accepted, while "--reverse=1" is
    // refused as unknown.
    if (eq >= 0) {
        name.truncate(eq);
        *takesValue = false; // the value is in the same argument
        return withValue.contains(name);
    }
    *takesValue = withValue.contains(name);
    return *takesValue || flags.contains(name);
}

QString usageLine(const ProgramInfo& info) {
    // trimmed drops the trailing space when the program takes no file arguments.
    return QStringLiteral("Usage: %1 [OPTION]... %2").arg(info.command, info.files).trimmed();
}

} // namespace

QString suiteVersion() {
    return QStringLiteral(SONVERA_VERSION);
}

OptionsResult readProgramOptions(const ProgramInfo& info, const QStringList& arguments,
                                 QTextStream& out, QTextStream& err) {
    OptionsResult result;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A lone "-" is a file, and so is every argument after "--".
        if (onlyFiles || !arg.startsWith(u'-') || arg == QStringLiteral("-")) {
            result.files.append(arg);
            continue;
        }
        if (arg == QStringLiteral("--")) {
            onlyFiles = true;
            continue;
        }
        if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
            out << usageLine(info) << '\n'
                << info.summary << "\n\n"
                << "Options:\n"
                << "  -h, --help     show this help and exit\n"
                << "  -v, --version  show the version and exit\n"
                << "  --             take every following argument as a file\n";
            out.flush();
            result.exitStatus = 0;
            return result;
        }
        if (arg == QStringLiteral("-v") || arg == QStringLiteral("--version")) {
            out << info.command << ' ' << suiteVersion() << '\n';
            out.flush();
            result.exitStatus = 0;
            return result;
        }
        bool takesValue = false;
        if (isQtOption(arg, &takesValue)) {
            if (takesValue) {
                // The value is skipped too, so "-style fusion" takes both arguments; a value
                // option given last just ends the loop.
                ++i;
            }
            continue;
        }
        err << info.command << ": unknown option '" << arg << "'\n"
            << usageLine(info) << '\n'
            << "Try '" << info.command << " --help' for more information.\n";
        err.flush();
        result.exitStatus = 2;
        return result;
    }
    return result;
}

std::optional<int> answerProgramOptions(int argc, char** argv, const ProgramInfo& info,
                                        QStringList* files) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    OptionsResult result = readProgramOptions(info, arguments, out, err);
    if (files) {
        *files = result.files;
    }
    // Empty when the program should go on; the files read so far are handed out either way.
    return result.exitStatus;
}

} // namespace sonvera
