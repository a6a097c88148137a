/*
 * Splits one command text into words by the rules the header states, and wraps a single value in
 * quotes so that the split gives it back as one word. Both functions scan the text once, character
 * by character, and count each run of backslashes before deciding what it means.
 */
#include "CommandLine.h"

namespace sonvera {

QStringList splitCommandLine(const QString& commandLine) {
    QStringList words;
    QString current;
    // inWord marks a word as started even when it is still empty, so "" yields an empty argument.
    bool inWord = false;
    bool quoted = false;
    const int n = commandLine.size();
    int i = 0;
    while (i < n) {
        const QChar c = commandLine.at(i);
        if (c == u'\\') {
            int backslashes = 0;
            while (i < n && commandLine.at(i) == u'\\') {
                ++backslashes;
                ++i;
            }
            // A run of backslashes means something only before a quote: three backslashes then a
            // quote give one backslash and a literal quote, while four give two backslashes and
            // toggle quoting.
            if (i < n && commandLine.at(i) == u'"') {
                current += QString(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    current += u'"';
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                current += QString(backslashes, u'\\');
            }
            inWord = true;
            continue;
        }
        if (c == u'"') {
            // A doubled quote inside a quoted part stands for one literal quote.
            if (quoted && i + 1 < n && commandLine.at(i + 1) == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            inWord = true;
            ++i;
            continue;
        }
        // Outside quotes, white space ends the current word; inside quotes it is kept in the word.
        if (!quoted && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')) {
            if (inWord) {
                words << current;
                current.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        current += c;
        inWord = true;
        ++i;
    }
    // The last word has no following space to close it.
    if (inWord) {
        words << current;
    }
    return words;
}

QString quoteArgument(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    // Backslashes are held back until the next character shows whether they precede a quote.
    int pendingBackslashes = 0;
    for (const QChar c : value) {
        if (c == u'\\') {
            ++pendingBackslashes;
            continue;
        }
        if (c == u'"') {
            // One held backslash before a quote becomes three, plus the quote.
            out += QString(pendingBackslashes * 2 + 1, u'\\');
            out += u'"';
        } else {
            out += QString(pendingBackslashes, u'\\');
            out += c;
        }
        pendingBackslashes = 0;
    }
    // Backslashes before the closing quote are doubled so the quote still closes.
    out += QString(pendingBackslashes * 2, u'\\');
    out += u'"';
    return out;
}

} // namespace sonvera
