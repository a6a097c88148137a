#pragma once
// The dialog in which the user picks the PCM format of the WAV files, with a seam through
// which tests give the user's choice instead of showing it.
#include "WavFormat.h"

#include <functional>
#include <optional>

class QWidget;

namespace sonvera::cd {

// Shows the dialog modally; the chosen format, or nothing when it was cancelled.
std::optional<WavFormat> askWavFormat(QWidget* owner, const WavFormatRequest& request);

// Tests install an answerer; an empty one brings back the real dialog.
using WavFormatAnswerer = std::function<std::optional<WavFormat>(const WavFormatRequest&)>;
void setWavFormatAnswerer(WavFormatAnswerer answerer);

} // namespace sonvera::cd
