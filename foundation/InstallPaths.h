#pragma once
// Where the suite's files are. Two layouts are recognised from the folder that holds the
// executables (the program folder):
//  - a build's ready-to-run folder: the console tools in <program folder>/data/, skins, sounds
//    and pictures beside the programs;
//  - an installed prefix: programs in <prefix>/bin/, the console tools in
//    <prefix>/libexec/sonvera/, skins, sounds and pictures in <prefix>/share/sonvera/.
// The installed layout is taken when the program folder has no data/ folder and
// ../share/sonvera exists beside it; anything else is read as the build's layout.
//
// Per-user files never go to the program folder unless they are already there: a settings file
// found beside the programs is used in place (a portable copy keeps its settings); otherwise
// settings live in the user's config folder (~/.config/sonvera/), the picture cache in the user's
// cache folder (~/.cache/sonvera/), and output goes to <Music>/output by default. Nothing is
// written under an installed prefix at run time.
#include <QString>

namespace sonvera {

// The program folder, without a trailing "/". Tests point it elsewhere with setInstallFolder.
QString installFolder();
void setInstallFolder(const QString& folder); // empty text: back to the executable's folder

// True when the program folder is an installed prefix's bin/ (see above).
bool isInstalledLayout();

// A console tool ("coder", "sox", "soxi", "flv"): <program folder>/data/<tool>, or
// <prefix>/libexec/sonvera/<tool> when installed.
QString dataTool(const QString& tool);

// One of the suite's read-only files (skins, sounds, pictures): <program folder>/<fileName>, or
// <prefix>/share/sonvera/<fileName> when installed.
QString installFile(const QString& fileName);

// An executable of the suite: <program folder>/<name>.
QString programFile(const QString& name);

// A settings or options file (setup_*.ini, options_*.ini, discora_images.ini): the file beside
// the programs when one is there, else <config folder>/<fileName>. The config folder is made
// (with its parents) when this returns a path in it, so that the file can be written at once.
QString settingsFile(const QString& fileName);
// The user's config folder for the suite: $XDG_CONFIG_HOME/sonvera (~/.config/sonvera).
// Tests point it elsewhere with setConfigFolder (empty text: back to the user's own).
QString configFolder();
void setConfigFolder(const QString& folder);

// The user's cache folder for the suite: $XDG_CACHE_HOME/sonvera (~/.cache/sonvera); empty when
// the system names none.
QString cacheFolder();

// The default output folder of the programs that choose one: <the user's Music folder>/output,
// without a trailing "/". Not made here: the job that first writes there makes it with its
// parents.
QString musicOutputFolder();

// Starts the launcher (programFile("sonvera")) detached, when it exists; a missing launcher is
// ignored. Tests turn it off with setLauncherEnabled(false).
void startLauncher();
void setLauncherEnabled(bool enabled);

} // namespace sonvera
