/*
 * Reads and writes the ripping window's thirteen-line settings file, each value by its line
 * position. readRipSettings starts from defaults and lets each readable line overwrite its own
 * field, so a short or damaged file still gives full settings; writeRipSettings writes every field
 * back in the same order the reader expects.
 */
#include "RipSettings.h"

#include "InstallPaths.h"
#include "SettingsText.h"

namespace sonvera::discora {
namespace {

// Positions are small: anything else is no position of ours.
constexpr qsizetype kPositionLimit = 1000;

void readPosition(const QStringList& values, int line, int* into) {
    // A line that settingsIndex does not accept below the limit leaves the field as it was.
    if (const auto v = settingsIndex(values.value(line), kPositionLimit)) {
        *into = *v;
    }
}

void readTick(const QStringList& values, int line, bool* into) {
    // A limit of 2 lets only 0 or 1 through; 1 means ticked.
    if (const auto v = settingsIndex(values.value(line), 2)) {
        *into = *v == 1;
    }
}

} // namespace

QString ripSettingsFile() {
    return settingsFile(QStringLiteral("setup_discora.ini"));
}

RipSettings readRipSettings(const QString& defaultFolder, const QString& file) {
    RipSettings s;
    s.outputFolder = defaultFolder;
    const auto text = readSettingsText(file);
    // With no readable file, every field keeps its default and the folder is the default folder.
    if (!text) {
        return s;
    }
    const QStringList values = settingsValues(*text);
    const QString tab = values.value(0);
    // An unknown tab key keeps the default tab.
    if (QStringList{"MP3", "WAV", "APE", "WMA"}.contains(tab)) {
        s.panels.tab = tab;
    }
    PanelChoices& p = s.panels;
    readPosition(values, 1, &p.mp3Bitrate);
    readPosition(values, 2, &p.mp3MaxVbrBitrate);
    readPosition(values, 3, &p.mp3VbrQuality);
    readTick(values, 4, &p.mp3Vbr);
    readTick(values, 5, &p.wavHeader);
    readPosition(values, 6, &p.wavFormat);
    readPosition(values, 7, &p.apeLevel);
    readPosition(values, 8, &p.wmaCodec);
    readPosition(values, 9, &p.wmaFormat);
    const QString folder = values.value(10).trimmed();
    if (!folder.isEmpty()) {
        // The folder always ends with "/": "C:/Music" becomes "C:/Music/".
        s.outputFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    }
    // The limit of 3 matches the three entries of namePatternTexts.
    if (const auto v = settingsIndex(values.value(11), 3)) {
        s.naming = *v;
    }
    readTick(values, 12, &s.testAndCopy);
    return s;
}

bool writeRipSettings(const RipSettings& s, const QString& file) {
    const PanelChoices& p = s.panels;
    auto n = [](int v) { return QString::number(v); };
    // The order of these values must match the line indices 0 to 12 that readRipSettings reads.
    return writeSettingsLines(file,
                              {p.tab, n(p.mp3Bitrate), n(p.mp3MaxVbrBitrate), n(p.mp3VbrQuality),
                               n(p.mp3Vbr ? 1 : 0), n(p.wavHeader ? 1 : 0), n(p.wavFormat),
                               n(p.apeLevel), n(p.wmaCodec), n(p.wmaFormat), s.outputFolder,
                               n(s.naming), n(s.testAndCopy ? 1 : 0)},
                              SettingsQuoting::Quoted);
}

} // namespace sonvera::discora
