/*
 * Chooses the parser by extension (.toc to readToc, any other to readCue) after clearing the
 * previous result. It then turns the parser's parallel lists of starts, modes and numbers into the
 * track table, whose lead-out is the disc's end.
 */
#include "ImageSheet.h"

#include "SheetWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace sonvera::cd {

using namespace sheet;

bool ImageSheet::read(const QString& path, QString* error) {
    m_tracks.clear();
    m_pieces.clear();
    m_leadOut = 0;
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool ok = ext == QLatin1String("toc") ? readToc(path, error) : readCue(path, error);
    // A parser that succeeds but produces no track is still a failure, with its own reason.
    if (ok && m_tracks.isEmpty()) {
        *error = QStringLiteral("it names no track");
        return false;
    }
    return ok;
}

QString ImageSheet::refusals() const {
    QStringList parts;
    for (const ImageTrack& t : m_tracks) {
        if (!t.refusal.isEmpty()) {
            parts.append(t.refusal);
        }
    }
    return parts.join(u' ');
}

void ImageSheet::finish(const QList<qint64>& trackStarts, const QList<bool>& audio,
                        const QList<int>& numbers, qint64 discEnd) {
    for (int i = 0; i < trackStarts.size(); ++i) {
        ImageTrack t;
        t.number = numbers[i];
        t.audio = audio[i];
        t.start = static_cast<int>(trackStarts[i]);
        // Each track ends where the next begins. The max below keeps a track from ending before
        // its start when starts go backwards.
        t.end = static_cast<int>(i + 1 < trackStarts.size() ? trackStarts[i + 1] : discEnd);
        t.end = std::max(t.end, t.start);
        m_tracks.append(t);
    }
    // The lead-out is never before the last start, and the last track always ends at it.
    m_leadOut =
        static_cast<int>(std::max<qint64>(discEnd, trackStarts.value(trackStarts.size() - 1)));
    if (!m_tracks.isEmpty()) {
        m_tracks.last().end = m_leadOut;
    }
}

} // namespace sonvera::cd
