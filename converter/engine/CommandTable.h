#pragma once
// The encoder command lines of the converter: for each queued file the command the encoder
// tool runs, built from the input path, its family (decoded to the scratch WAV first, or read
// directly), the output settings chosen on the main window, the cut window and the tags.
// Also the preparation commands (tag listing, FLAC decode, FLV/APE decode) and the two small
// text rules that look at the end of a path (input family, format label).
#include <QString>

namespace sonvera::morphix {

// How an input reaches the encoder.
enum class InputFamily { Flac, Flv, Ape, Direct };

// FLAC, FLV, APE by the end of the path (trimmed, upper-cased, with or without a dot),
// everything else is read directly by the encoder.
InputFamily inputFamilyOf(const QString& path);
inline bool isDecoded(InputFamily family) {
    return family != InputFamily::Direct;
}

// The "Format" column text: "FLAC" or the last three characters, upper-cased.
QString formatLabel(const QString& path);

// The output formats in the order of the format list.
constexpr int formatCount = 9;
QString formatName(int index);      // "MP3" ... "MPG"
QString formatExtension(int index); // ".mp3" ... ".mpg"

// The four tags carried from a FLAC input.
struct Tags {
    QString artist;
    QString title;
    QString album;
    QString comment;
};

// The cut window of the options.
struct CutWindow {
    int enabled = 0;
    qint32 start = 0;
    qint32 length = 0;
};

// What the main window says about the output, read when a command is built.
struct OutputSettings {
    int formatIndex = 0;          // index into the format list
    QString bitRate = "128";      // kbit/s, as listed
    QString sampleRate = "44100"; // Hz, as listed
    int channelIndex = 1;         // 0 mono, 1 stereo
    QString outputFolder;         // the output folder as the user chose it
};

// Whether the encoder can write the format at the chosen sample rate, bit rate and channels
// (the limits of the real encoders, tried one by one). Empty when it can; otherwise one
// message for the user that says what the format accepts. Formats that ignore these choices
// (WAV, FLAC, AMR) and WMA accept every entry of the lists.
QString choiceProblem(const OutputSettings& settings);

// The output folder with a trailing "/".
QString outputFolderWithSlash(const QString& folder);
// The output file for an input: folder + base name (cut at its first dot) + extension.
QString outputPathFor(const QString& input, const OutputSettings& settings);

// The scratch copy of a decoded input, and the tag listing file. Conversions that run at the
// same time each use their own (slot 0: "tmp/tmp.wav" and "11.txt"; slot n: "tmp/tmp<n>.wav"
// and "11-<n>.txt").
QString scratchWav(int slot = 0);
QString tagListingFile(int slot = 0);

// One text for a command line: a tool path or scratch path as it stands, or quoted when it
// holds white space or a quote (so an install folder with spaces still works).
QString commandWord(const QString& path);

// The full encoder command for one input. `output` is the output file to write (normally
// outputPathFor, but a run may number it to keep two inputs from writing the same name).
// A decoded input is read from the scratch copy of `slot`.
QString encoderCommand(InputFamily family, const QString& input, const QString& output,
                       const OutputSettings& settings, const CutWindow& cut, const Tags& tags,
                       int slot = 0);

// Preparation commands.
QString tagListingCommand(const QString& input);
QString flacDecodeCommand(const QString& input, int slot = 0);
QString flvApeDecodeCommand(const QString& input, int slot = 0);
// The length of a file as its header says, in seconds ("soxi -D").
QString soxLengthCommand(const QString& file);

} // namespace sonvera::morphix
