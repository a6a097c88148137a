#pragma once
// The ripping window's settings file "setup_discora.ini" (settingsFile): the encoder tab, every
// panel's choice and the output folder, kept between starts. Eleven quoted lines in this
// order: tab key ("MP3", "WAV", "APE", "WMA"); MP3 bitrate, max. VBR bitrate and VBR quality
// positions; VBR ticked (1/0); WAV header (1/0); WAV format position (-1: the encoder's own);
// APE level position; WMA codec and format positions; output folder. Reading never fails: a
// value that is missing or no whole number keeps its default (and positions are checked against
// their lists when applied); a missing or empty folder is the default folder.
#include "EncoderPanels.h"

#include <QString>

namespace sonvera::discora {

struct RipSettings {
    PanelChoices panels;
    QString outputFolder; // ends with "/"
};

QString ripSettingsFile(); // settingsFile("setup_discora.ini")

RipSettings readRipSettings(const QString& defaultFolder, const QString& file = ripSettingsFile());
bool writeRipSettings(const RipSettings& settings, const QString& file = ripSettingsFile());

} // namespace sonvera::discora
