// Decoding of one line of editor bytes with a map back to byte offsets.
#include "core/decodeline.h"

namespace {

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (at most n bytes), or 0.
int SequenceLength(const unsigned char *p, int n, char32_t &cp)
{
    const unsigned char b = p[0];
    int len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2; cp = b & 0x1F; min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3; cp = b & 0x0F; min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4; cp = b & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (len > n)
        return 0;
    for (int i = 1; i < len; ++i) {
        if (!IsContinuation(p[i]))
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

void DecodeLine(const char *bytes, int n, bool utf8, QString &text, QVector<int> &offsets)
{
    // No byte makes more than one character: both are written in place and
    // cut to length at the end, as a line can hold megabytes.
    text.resize(n);
    offsets.resize(n + 1);
    QChar *t = text.data();
    int *o = offsets.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    int k = 0;
    int i = 0;
    while (i < n) {
        if (!utf8 || p[i] < 0x80) {
            o[k] = i;
            t[k++] = QChar(char16_t(p[i]));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = SequenceLength(p + i, n - i, cp);
        o[k] = i;
        if (len == 0) {
            t[k++] = QChar(QChar::ReplacementCharacter);
            ++i;
        } else if (QChar::requiresSurrogates(cp)) {
            t[k++] = QChar(QChar::highSurrogate(cp));
            o[k] = i + len;
            t[k++] = QChar(QChar::lowSurrogate(cp));
            i += len;
        } else {
            t[k++] = QChar(char16_t(cp));
            i += len;
        }
    }
    o[k] = n;
    text.resize(k);
    offsets.resize(k + 1);
}
