#pragma once
// Reading progress out of tool output chunks. Encoder readers read "Duration: " and "time="
// from coder; the SoX reader reads the percentage after "In:". A reader returns what the bar
// and label should show, or nothing when the chunk changes nothing; the window applies it.
#include <QString>
#include <optional>

namespace sonvera {

struct ProgressUpdate {
    double widthTwips = 0; // bar width, 0..full width
    QString label;         // "45.2%", "100%", "Merging - 12.34%"
};

struct EncoderProgressSettings {
    double fullWidthTwips = 5415;
    // Open and converter readers read the total from "Duration: " while TotalSeconds is 0 and
    // measure against it; the save reader measures against the section length instead.
    bool measuresSection = false;
};

class EncoderProgressReader {
public:
    explicit EncoderProgressReader(EncoderProgressSettings settings = {});

    // totalSeconds is the program's TotalSeconds (read and set, unless measuresSection).
    // sectionLength: the save reader's denominator. cutLength: converter with the cut window
    // on (CutEnabled not 0): TotalSeconds becomes it when 0.
    std::optional<ProgressUpdate> read(const QString& chunk, int& totalSeconds,
                                       int sectionLength = 0,
                                       std::optional<int> cutLength = std::nullopt) const;

    const EncoderProgressSettings& settings() const { return m_settings; }

private:
    EncoderProgressSettings m_settings;
};

class SoxProgressReader {
public:
    explicit SoxProgressReader(double fullWidthTwips = 4090) : m_full(fullWidthTwips) {}
    // mergeStatus: "Processing the File - N" or "Merging".
    std::optional<ProgressUpdate> read(const QString& chunk, const QString& mergeStatus) const;
    // The bar and label for `percent` done, as a progress line of that value shows them.
    ProgressUpdate at(double percent, const QString& mergeStatus) const;

private:
    double m_full;
};

// Number helpers shared by the readers and the programs.
long long roundHalfEven(double value);
// Plain decimal: up to 15 significant digits, no exponent, no trailing zeros ("45.2380952380952").
QString plainDecimal(double value);
// The leading decimal number of a text (digits with at most one "."), 0 when none.
double leadingNumber(const QString& text);

} // namespace sonvera
