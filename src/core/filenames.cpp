/*
 * Converts file names between the file system's bytes and QString without losing a byte. Valid
 * UTF-8 decodes as text, and every other byte from 0x80 decodes as a character in U+DC80..U+DCFF,
 * which EncodeFileName and RawByteOf turn back into that byte. ShownName writes such names out
 * with escapes for display, and the tests, path helpers and OpenFileByName pass names through
 * EncodeFileName to reach the very bytes they came from.
 */
#include "core/filenames.h"

#include <QDir>
#include <QUtf8StringView>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte b becomes U+DC00 + b, which for 0x80..0xFF lies in U+DC80..U+DCFF. These are lone low
// surrogates, which decoding valid UTF-8 never yields, so they cannot clash with text.
constexpr ushort EscapeBase = 0xDC00;

} // namespace

int Utf8SequenceLength(const unsigned char *p, qsizetype n, char32_t *codePoint)
{
    char32_t cp = 0;
    const unsigned char b = p[0];
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. After E0 the
    // second byte must be A0 or more and after ED at most 9F (surrogates). After F0 it must be 90
    // or more and after F4 at most 8F (past U+10FFFF).
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (n < len || p[1] < lo || p[1] > hi)
        return 0;
    // Example: for E2 82 AC, cp starts at 0x02, becomes 0x82 after the second byte and 0x20AC
    // after the third, and the length is 3.
    for (int k = 1; k < len; ++k) {
        if (k > 1 && (p[k] < 0x80 || p[k] > 0xBF))
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if (codePoint)
        *codePoint = cp;
    return len;
}

namespace {

bool statName(const QString &path, struct stat &st)
{
    // ::stat follows links, so a link to a folder passes as a folder. An empty path is never
    // looked up.
    return !path.isEmpty() && ::stat(EncodeFileName(path).constData(), &st) == 0;
}

} // namespace

namespace {

// UTF-8 where the bytes form it; every other byte b (from 0x80) becomes
// the character base + b.
QString decodeMixed(const QByteArray &bytes, ushort base)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = 0;
        // ASCII is copied as it is. A byte that starts no complete, well-formed sequence becomes
        // base + b: a lone 0xE9 reads as U+00E9 with base 0 and as U+DCE9 with EscapeBase.
        const int len = p[i] < 0x80 ? 0 : Utf8SequenceLength(p + i, n - i, &cp);
        if (len == 0) {
            out += QChar(ushort(p[i] < 0x80 ? p[i] : base + p[i]));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(cp)) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return out;
}

} // namespace

QString DecodeFileName(const QByteArray &bytes)
{
    // Nearly every name is UTF-8: Qt's decoder is quicker, and it marks
    // what it cannot read (but drops a leading byte-order mark).
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        const QString out = QString::fromUtf8(bytes);
        if (!out.contains(QChar::ReplacementCharacter))
            return out;
    }
    // Reached for a name with a leading byte-order mark, which is kept here as U+FEFF, or with
    // bytes Qt could not read. A name holding a real U+FFFD also comes here and decodes the same.
    return decodeMixed(bytes, EscapeBase);
}

QString DecodeUtf8OrLatin1(const QByteArray &bytes)
{
    if (QUtf8StringView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    return decodeMixed(bytes, 0); // Latin-1
}

int RawByteOf(QChar c)
{
    const ushort u = c.unicode();
    // Only U+DC80..U+DCFF stand for bytes. U+DC00..U+DC7F would stand for ASCII, which is never
    // escaped, so they count as text.
    return u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF ? u - EscapeBase : -1;
}

// Runs of text go through toUtf8 at once, and each escape becomes its single byte: "a", U+DCE9,
// "b" gives the bytes 61 E9 62.
QByteArray EncodeFileName(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            out += QStringView(name).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Checked first, so that a low half in U+DC80..U+DCFF paired with a high surrogate is
        // taken as part of a character, not as a raw byte.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i; // a pair is text
            continue;
        }
        const int b = RawByteOf(c);
        if (b < 0)
            continue;
        flush(i);
        out += char(b);
        runStart = i + 1;
    }
    flush(name.size());
    return out;
}

QString ShownName(const QString &name, int maxChars)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const int raw = RawByteOf(c);
        if (raw >= 0) {
            out += QStringLiteral("\\x%1").arg(raw, 2, 16, QLatin1Char('0'));
            continue;
        }
        switch (c.unicode()) {
        case '\n': out += QStringLiteral("\\n"); continue;
        case '\r': out += QStringLiteral("\\r"); continue;
        case '\t': out += QStringLiteral("\\t"); continue;
        default: break;
        }
        // A pair that forms a character is that character.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, name.at(i + 1));
            const QChar::Category cat = QChar::category(cp);
            if (cat == QChar::Other_Format || cat == QChar::Other_PrivateUse)
                out += QStringLiteral("\\U%1").arg(uint(cp), 8, 16, QLatin1Char('0'));
            else
                out += name.mid(i, 2);
            ++i;
            continue;
        }
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Separator_Line
            || cat == QChar::Separator_Paragraph || cat == QChar::Other_Surrogate) {
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        // A backslash that the escapes above could be taken for is doubled.
        if (c == QLatin1Char('\\') && i + 1 < name.size()
            && QStringLiteral("nrtxuU\\").contains(name.at(i + 1)))
            out += QLatin1Char('\\');
        out += c;
    }
    // With maxChars 100, tail is 99 * 2 / 3 = 66 and head is 33, so 33 characters, the ellipsis
    // and 66 more give 100. A cut moved off a surrogate pair makes the result shorter, by at most
    // two. A maxChars of 1 or less never elides.
    if (maxChars > 1 && out.size() > maxChars) {
        // The end names the file, the start where it lies.
        const qsizetype tail = (maxChars - 1) * 2 / 3;
        qsizetype head = maxChars - 1 - tail;
        qsizetype from = out.size() - tail;
        // Never half of a surrogate pair at either cut.
        if (head > 0 && out.at(head - 1).isHighSurrogate())
            --head;
        if (from < out.size() && out.at(from).isLowSurrogate())
            ++from;
        out = out.left(head) + QChar(0x2026) + out.mid(from);
    }
    return out;
}

QStringList ShownNames(const QStringList &names)
{
    QStringList shown;
    shown.reserve(names.size());
    for (const QString &name : names)
        shown << ShownName(name);
    return shown;
}

bool IsExistingFolder(const QString &path)
{
    struct stat st;
    return statName(path, st) && S_ISDIR(st.st_mode);
}

bool IsExistingFile(const QString &path)
{
    struct stat st;
    return statName(path, st) && S_ISREG(st.st_mode);
}

bool PathExists(const QString &path)
{
    struct stat st;
    return statName(path, st);
}

QString AbsolutePath(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    char cwd[PATH_MAX];
    // The working folder's own bytes from getcwd are decoded like any name, so a folder name that
    // is not UTF-8 survives. QDir::currentPath is used only when getcwd fails.
    const QString here = ::getcwd(cwd, sizeof cwd) ? DecodeFileName(QByteArray(cwd)) : QDir::currentPath();
    return QDir::cleanPath(here + QLatin1Char('/') + path);
}

QString CanonicalFolder(const QString &path)
{
    if (path.isEmpty())
        return QString();
    char resolved[PATH_MAX];
    QString out;
    // realpath fails for a path that does not exist. Such a path is only made absolute and
    // cleaned, with its links left as they are.
    if (::realpath(EncodeFileName(path).constData(), resolved))
        out = DecodeFileName(QByteArray(resolved));
    else
        out = AbsolutePath(path);
    // Trailing slashes go, so "a/b/" and "a/b" compare equal, but the root keeps its one slash.
    while (out.size() > 1 && out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

bool SameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && CanonicalFolder(a) == CanonicalFolder(b);
}

int IndexOfFolder(const QStringList &list, const QString &folder)
{
    if (folder.isEmpty())
        return -1;
    const QString wanted = CanonicalFolder(folder);
    for (int i = 0; i < list.size(); ++i)
        if (!list.at(i).isEmpty() && CanonicalFolder(list.at(i)) == wanted)
            return i;
    return -1;
}

bool OpenFileByName(QFile &file, const QString &name, QIODevice::OpenMode mode, QString *error)
{
    const QByteArray bytes = EncodeFileName(name);
    if (bytes == QFile::encodeName(name)) {
        file.setFileName(name);
        const bool ok = file.open(mode);
        if (!ok && error)
            *error = file.errorString();
        return ok;
    }
    // Qt would open the name's UTF-8 form, another file: open the bytes.
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Writing creates the file. It is truncated when Truncate is asked for, or when it is opened
    // write-only without Append, so ReadWrite alone keeps the contents.
    if (mode & QIODevice::WriteOnly) {
        flags |= O_CREAT;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
            flags |= O_TRUNC;
    }
    const int fd = ::open(bytes.constData(), flags, 0666);
    // On success QFile owns the descriptor and closes it; on failure the descriptor is closed
    // here.
    if (fd < 0 || !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    return true;
}
