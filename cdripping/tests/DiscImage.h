#pragma once
// Makes a disc image for the tests: a .cue and its .bin holding audio tracks of sine tones
// (made with sox) followed by one data track, so the CD component has a drive to list.
#include <QByteArray>
#include <QList>
#include <QString>

namespace sonvera::test {

struct DiscImage {
    QString cuePath;
    QList<QByteArray> audio; // the PCM of each audio track, as stored in the image
    QList<int> audioFrames;  // each audio track's length in frames of 1/75 s
    int dataFrames = 0;
};

// Writes "<folder>/disc.bin" and "<folder>/disc.cue": one audio track per entry of
// `audioFrames` (tones of 440, 660, 880, ... Hz), then a data track of `dataFrames` frames.
// Returns an empty cuePath when sox failed.
DiscImage makeDiscImage(const QString& folder, const QList<int>& audioFrames, int dataFrames = 60);

// Names the image as the drive of the CD ripper: writes discora_images.ini in `installFolder`.
bool listImage(const QString& installFolder, const QString& cuePath);

} // namespace sonvera::test
