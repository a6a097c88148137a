#pragma once
// The ripping window's settings file "setup_discora.ini" (settingsFile): the encoder tab, every
// panel's choice, the output folder and how the rip names and checks its files, kept between
// starts. Thirteen quoted lines in this order: tab key ("MP3", "WAV", "APE", "WMA"); MP3
// bitrate, max. VBR bitrate and VBR quality positions; VBR ticked (1/0); WAV header (1/0); WAV
// format position (-1: the encoder's own); APE level position; WMA codec and format positions;
// output folder; "Name files as" position; test and copy (1/0). Files of earlier versions end
// after the folder and keep the defaults for the lines they lack. Reading never fails: a
// value that is missing or no whole number keeps its default (and positions are checked against
// their lists when applied); a missing or empty folder is the default folder.
#include "EncoderPanels.h"

#include <QString>

namespace sonvera::discora {

struct RipSettings {
    PanelChoices panels;
    QString outputFolder; // ends with "/"
    int naming = 0;       // position in namePatternTexts(): "Track N"
    bool testAndCopy = false;
};

QString ripSettingsFile(); // settingsFile("setup_discora.ini")

RipSettings readRipSettings(const QString& defaultFolder, const QString& file = ripSettingsFile());
bool writeRipSettings(const RipSettings& settings, const QString& file = ripSettingsFile());

} // namespace sonvera::discora
