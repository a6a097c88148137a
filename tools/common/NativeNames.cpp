/*
 * Converts between raw file-name bytes and QStrings without losing any byte. nameFromNative()
 * walks the bytes and copies each valid UTF-8 sequence as its characters, and it maps every other
 * byte to U+DC80 plus that byte. nativeName() reverses this: it turns each such lone unit back
 * into its byte and re-encodes the runs between them as UTF-8. isPlainName() and argumentsOf() are
 * built on these two.
 */
#include "NativeNames.h"

namespace sonvera::tools {

namespace {
constexpr char16_t kKeptByte = 0xDC80; // U+DC80 + byte: a byte that is not valid UTF-8

// The length of the valid UTF-8 sequence that starts at `p`, 0 when there is none.
int sequenceLength(const unsigned char* p, qsizetype left) {
    const unsigned char c = p[0];
    int n = 0;
    char32_t min = 0;
    if (c < 0x80) {
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name is invalid, so its lead byte is kept alone.
    if (left < n) {
        return 0;
    }
    // Keeps the lead byte's payload bits. For n = 3 the mask is 0x7F >> 3 = 0x0F, so lead byte
    // 0xE2 contributes 0x2.
    char32_t cp = c & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}
} // namespace

QString nameFromNative(const QByteArray& bytes) {
    QString name;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const int n = sequenceLength(p + i, size - i);
        if (n == 0) {
            // For example, byte 0xFF becomes U+DCFF, and a lone 0xC3 left without its continuation
            // becomes U+DCC3.
            name += QChar(char16_t(kKeptByte + p[i]));
            ++i;
        } else {
            name += QString::fromUtf8(bytes.constData() + i, n);
            i += n;
        }
    }
    return name;
}

QByteArray nativeName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name.at(i).unicode();
        // A unit in U+DC80..U+DCFF that follows a high surrogate is the low half of a real
        // character, which valid UTF-8 can produce, so it is encoded as text and not as a kept
        // byte.
        const bool kept =
            u >= kKeptByte && u <= kKeptByte + 0xFF && !(i > 0 && name.at(i - 1).isHighSurrogate());
        if (kept) {
            bytes += QStringView(name).mid(plainFrom, i - plainFrom).toUtf8();
            bytes += char(u - kKeptByte);
            plainFrom = i + 1;
        }
    }
    bytes += QStringView(name).mid(plainFrom).toUtf8();
    return bytes;
}

bool isPlainName(const QString& name) {
    // A kept byte yields bytes that are not valid UTF-8, and decoding them cannot give back the
    // lone surrogate, so the strings are equal only when no byte was kept.
    return QString::fromUtf8(nativeName(name)) == name;
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << nameFromNative(QByteArray(argv[i]));
    }
    return args;
}

} // namespace sonvera::tools
