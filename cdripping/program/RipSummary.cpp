/*
 * Builds the one-line text shown when a rip ends from a RipResult: the number of finished tracks
 * and the folder, then, in this order, the finished tracks after a cancel, the failed tracks and
 * the track cut short.
 */
#include "RipSummary.h"

#include <QStringList>

namespace sonvera::discora {
namespace {

QString trackList(const QList<int>& rows) {
    QStringList names;
    for (int row : rows) {
        names << QStringLiteral("Track %1").arg(row);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString ripSummary(const RipResult& result, const QString& folder) {
    QString place = folder;
    // Trailing slashes are dropped, but a lone "/" stays: "/music/out/" becomes "/music/out".
    while (place.size() > 1 && place.endsWith(u'/')) {
        place.chop(1);
    }
    const auto count = result.writtenRows.size();
    const QString tracks =
        count == 1 ? QStringLiteral("1 track") : QStringLiteral("%1 tracks").arg(count);
    // A row cut short counts as a cancel even when the cancelled flag is not set.
    const bool cancelled = result.cancelled || result.cancelledRow > 0;
    QString text = cancelled ? QStringLiteral("Cancelled: %1 finished in %2").arg(tracks, place)
                             : QStringLiteral("Done: %1 in %2").arg(tracks, place);
    // The finished tracks are only listed after a cancel; a completed rip gives just the count.
    if (cancelled && count > 0) {
        text += QStringLiteral(" (%1)").arg(trackList(result.writtenRows));
    }
    if (!result.failures.isEmpty()) {
        QList<int> failed;
        for (const RipFailure& f : result.failures) {
            failed << f.row;
        }
        text += QStringLiteral("; failed: ") + trackList(failed);
    }
    if (result.cancelledRow > 0) {
        text += QStringLiteral("; Track %1 was stopped and not kept").arg(result.cancelledRow);
    }
    return text;
}

} // namespace sonvera::discora
