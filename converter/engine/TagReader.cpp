/*
 * Scans every position of the listing against the four keys, ignoring case. A match sets its tag
 * to the text up to the next line feed, so later matches overwrite earlier ones.
 */
#include "TagReader.h"

namespace sonvera::morphix {

void readTags(const QString& listing, Tags& tags) {
    struct Key {
        QLatin1String text;
        QString* value;
    };
    const Key keys[] = {{QLatin1String("ARTIST="), &tags.artist},
                        {QLatin1String("TITLE="), &tags.title},
                        {QLatin1String("ALBUM="), &tags.album},
                        {QLatin1String("COMMENT="), &tags.comment}};
    const qsizetype n = listing.size();
    for (qsizetype p = 0; p < n; ++p) {
        for (const Key& key : keys) {
            // A key matches at any position, also inside a longer name.
            if (!QStringView(listing).mid(p).startsWith(key.text, Qt::CaseInsensitive)) {
                continue;
            }
            const qsizetype from = p + key.text.size();
            const qsizetype lineFeed = listing.indexOf(u'\n', from);
            // A key with no line feed after it leaves the tag unchanged.
            if (lineFeed >= 0) {
                // A carriage return before the line feed stays part of the value.
                *key.value = listing.mid(from, lineFeed - from);
            }
        }
    }
}

} // namespace sonvera::morphix
