#pragma once
// Reads the audio sectors of a disc image as little-endian PCM, from the files and in the byte
// order its sheet states (see ImageSheet), keeping the files open meanwhile. A sector the
// image's files do not hold, or one of a data track, is refused, saying why.
#include "ImageSheet.h"

#include <QString>

#include <memory>

namespace sonvera::cd {

class ImageSectorReader {
public:
    explicit ImageSectorReader(const ImageSheet& sheet);
    ~ImageSectorReader();
    ImageSectorReader(const ImageSectorReader&) = delete;
    ImageSectorReader& operator=(const ImageSectorReader&) = delete;
    // Reads sector `sector` into `out` (2352 bytes). False when the image holds no audio
    // there or its file could not be read; error() then says why.
    bool readSector(int sector, char* out);
    QString error() const { return m_error; }

private:
    struct Files;
    const ImageSheet& m_sheet;
    std::unique_ptr<Files> m_files;
    QString m_error;
};

} // namespace sonvera::cd
