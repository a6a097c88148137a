// A small program the install test copies into an installed prefix's bin/, beside the real
// programs, and runs as a user who cannot write the prefix. It reports where the suite's paths
// lead from there ("key=value" lines), then converts its one argument to MP3 the way Morphix
// does: settings read and stored, default output folder, coder from the tools folder.
// Exit status 0 when the MP3 was written.
#include "ConversionRun.h"
#include "InstallPaths.h"
#include "JobList.h"
#include "ScratchRoot.h"
#include "SettingsFiles.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace sonvera;
using namespace sonvera::morphix;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().size() != 2) {
        out << "usage: install_driver <input>\n";
        return 2;
    }
    setScratchProgram(QStringLiteral("morphix"));
    out << "installed=" << (isInstalledLayout() ? "yes" : "no") << '\n'
        << "coder=" << dataTool(QStringLiteral("coder")) << '\n'
        << "skin=" << installFile(QStringLiteral("morphix.she")) << '\n'
        << "setup=" << setupFile() << '\n'
        << "output=" << defaultOutputFolder() << '\n';
    QString problem;
    if (!ensureScratchRoot(&problem)) {
        out << "error=" << problem << '\n';
        return 1;
    }

    MainSettings settings = readMainSettings();
    OutputSettings output;
    output.outputFolder =
        settings.outputFolder.isEmpty() ? defaultOutputFolder() : settings.outputFolder;
    if (!writeMainSettings(settings)) {
        out << "error=settings not stored\n";
        return 1;
    }
    JobList jobs;
    jobs.add(app.arguments().at(1));
    ConversionRun run(jobs);
    run.setOutputSource([&] { return output; });
    run.setOptionsSource([] { return readOptions(); });
    const RunReport report = run.ConvertFiles();
    for (const QString& written : report.written) {
        out << "written=" << written << '\n';
    }
    for (const FileFailure& failure : report.failures) {
        out << "failed=" << failure.input << ": " << failure.reason << '\n';
    }
    return report.written.size() == 1 ? 0 : 1;
}
