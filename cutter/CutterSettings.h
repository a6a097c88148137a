#pragma once
// The settings file "setup_trimora.ini" beside the program: two lines, what to do after a
// save (0 open the folder, 1 nothing) and whether to beep (0 beep, 1 no beep).
#include <QString>

namespace trimora {

struct AfterSaveSettings {
    int afterSaveChoice = 0;
    int beepChoice = 0;
};

QString settingsFilePath();

// Reads the file; a missing file or a field without a number leaves 0.
AfterSaveSettings readSettingsFile(const QString& path);
// Writes the two lines anew, each ended by CR LF; false when the file cannot be written.
bool writeSettingsFile(const QString& path, const AfterSaveSettings& settings);

} // namespace trimora
