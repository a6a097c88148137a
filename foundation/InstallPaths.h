#pragma once
// Where the suite's files are: the install folder (the folder that holds the executables),
// its data/ tools, the settings files beside the programs, and the launcher.
#include <QString>

namespace sonvera {

// The install folder, without a trailing "/". Tests point it elsewhere with setInstallFolder.
QString installFolder();
void setInstallFolder(const QString& folder); // empty text: back to the executable's folder

// install folder + "/data/" + tool ("coder", "sox", "soxi", "flv").
QString dataTool(const QString& tool);

// install folder + "/" + fileName (settings, options, skins, sounds).
QString installFile(const QString& fileName);

// Starts install folder + "/sonvera" detached, when it exists; a missing launcher is ignored.
// Tests turn it off with setLauncherEnabled(false).
void startLauncher();
void setLauncherEnabled(bool enabled);

} // namespace sonvera
