/*
 * Helpers shared across the program. They map Qt file errors and errno values onto one numeric
 * code set and turn those codes into message texts. They also check whether a file exists, can be
 * opened or looks like text, and reshape strings and paths. FormatStr and its fixed-count wrappers
 * fill %s and %d from a list of texts, and ShellSortPairs sorts key pairs in place. Dialogs and
 * external opening go through the uiseam functions, and IsOctaveRunning asks the shared Octave
 * input object.
 */
#include "core/textrules.h"
#include "core/utilities.h"

#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool ListSortDescending = false;

// ---- helpers -----------------------------------------------------------------

bool IOErrorText(int code, QString &text)
{
    // Zero means no error and leaves text untouched. Every other code sets text, and unknown codes
    // get a generic message.
    if (code == 0)
        return false;
    switch (code) {
    case 2: text = QStringLiteral("File not found."); break;
    case 3: text = QStringLiteral("Path not found."); break;
    case 4: text = QStringLiteral(" Too many open files."); break;
    case 5: text = QStringLiteral(" Access denied."); break;
    case 6: text = QStringLiteral("Invalid file handle."); break;
    case 12: text = QStringLiteral(" Invalid file-access mode."); break;
    case 15: text = QStringLiteral("Invalid disk number."); break;
    case 16: text = QStringLiteral("Cannot remove current directory."); break;
    case 17: text = QStringLiteral("Cannot rename across volumes."); break;
    case 100: text = QStringLiteral("  Error when reading from disk."); break;
    case 101: text = QStringLiteral("Error when writing to disk."); break;
    case 102: text = QStringLiteral("File not assigned."); break;
    case 103: text = QStringLiteral("File not open."); break;
    case 104: text = QStringLiteral("File not opened for input."); break;
    case 105: text = QStringLiteral("File not opened for output."); break;
    case 106: text = QStringLiteral("Invalid number."); break;
    case 150: text = QStringLiteral("Disk is write protected."); break;
    case 151: text = QStringLiteral("Unknown device."); break;
    case 152: text = QStringLiteral("Drive not ready."); break;
    case 153: text = QStringLiteral("Unknown command."); break;
    case 154: text = QStringLiteral("CRC check failed."); break;
    case 155: text = QStringLiteral("Invalid drive specified."); break;
    case 156: text = QStringLiteral("Seek error on disk."); break;
    case 157: text = QStringLiteral("Invalid media type."); break;
    case 158: text = QStringLiteral("Sector not found."); break;
    case 159: text = QStringLiteral("Printer out of paper."); break;
    case 160: text = QStringLiteral("Error when writing to device."); break;
    case 161: text = QStringLiteral("Error when reading from device."); break;
    case 162: text = QStringLiteral("Hardware failure."); break;
    default: text = QStringLiteral("Unknown Error"); break;
    }
    return true;
}

// Converts a QFileDevice error to a code from IOErrorText's table. exists separates a refused open
// (5, access denied) from a missing file (2), and unlisted errors give 100 or 2 the same way.
int IOResultOf(int qfileError, bool exists)
{
    switch (static_cast<QFileDevice::FileError>(qfileError)) {
    case QFileDevice::NoError: return 0;
    case QFileDevice::ReadError: return 100;
    case QFileDevice::WriteError: return 101;
    case QFileDevice::PermissionsError: return 5;
    case QFileDevice::OpenError: return exists ? 5 : 2;
    case QFileDevice::ResourceError: return 4;
    default: return exists ? 100 : 2;
    }
}

int IOResultOfErrno(int err, bool writing)
{
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case EBADF: return 6;
    case EROFS: return 150;
    case EIO: return writing ? 101 : 100;
    // An unlisted errno gives 101 when writing, but 0 when reading, which IOErrorText reports as
    // no error.
    default: return writing ? 101 : 0;
    }
}

void OpenInDefaultBrowser(const QString &fileOrAddress)
{
    OpenUrlExternally(fileOrAddress);
}

bool IsScriptsFolderValid(const QString &folder)
{
    return QFileInfo(IncludeTrailingPathDelimiter(folder) + QStringLiteral("Vexmira_GetVars.m")).isFile();
}

bool FileExistsAndOpenable(const QString &fileName)
{
    // A regular file only: opening a FIFO or a device could block or consume it.
    if (!IsExistingFile(fileName))
        return false;
    const QByteArray path = EncodeFileName(fileName);
    // Opens read-only and closes at once, so only permission is tested and nothing is read.
    // O_CLOEXEC keeps the descriptor out of any child process started in the meantime.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool FileCanBeOpened(const QString &fileName)
{
    return FileExistsAndOpenable(fileName);
}

bool IsTextSample(const QByteArray &sample)
{
    QByteArray s = sample;
    bool utf16 = false;
    // A three-byte leading mark is dropped. A two-byte one is dropped too and lets zero bytes
    // pass, as utf16 text holds them.
    if (s.startsWith("\xEF\xBB\xBF"))
        s.remove(0, 3);
    else if (s.startsWith("\xFF\xFE") || s.startsWith("\xFE\xFF")) {
        utf16 = true;
        s.remove(0, 2);
    }
    bool lineEnd = false;
    for (const char ch : std::as_const(s)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == 10 || c == 13)
            lineEnd = true;
        // Tab, LF, form feed, CR and code 26 are the only control bytes allowed. Bytes 128 and
        // above pass as text.
        if (c >= 32 || c == 9 || c == 10 || c == 12 || c == 13 || c == 26 || (utf16 && c == 0))
            continue;
        return false;
    }
    // A full 1024-byte sample with no CR or LF is taken as binary. A shorter sample may lack line
    // ends.
    return !(sample.size() >= 1024 && !lineEnd);
}

bool IsTextFile(const QString &fileName)
{
    if (!FileExistsAndOpenable(fileName))
        return false;
    QFile f;
    if (!OpenFileByName(f, fileName, QIODevice::ReadOnly))
        return false;
    return IsTextSample(f.read(1024));
}

QString FileErrorClassName(int qfileError)
{
    static const char *const names[] = {"NoError", "ReadError", "WriteError", "FatalError", "ResourceError",
                                        "OpenError", "AbortError", "TimeOutError", "UnspecifiedError",
                                        "RemoveError", "RenameError", "PositionError", "ResizeError",
                                        "PermissionsError", "CopyError"};
    // Indexed by the QFileDevice::FileError value; any value outside the table reads as
    // UnspecifiedError.
    const bool known = qfileError >= 0 && qfileError < int(sizeof names / sizeof *names);
    return QStringLiteral("QFileDevice::") + QString::fromLatin1(known ? names[qfileError] : "UnspecifiedError");
}

void ShowFileIOError(const QString &className, const QString &message)
{
    MessageDlg(rserror, rsfileioerr + QStringLiteral("\r\n") + className + QStringLiteral("\r\n") + message,
               mtError, mbOK);
}

QString GridRectangleText(const QVector<QStringList> &rows)
{
    QString out;
    for (int r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += QStringLiteral("\r\n");
        out += rows.at(r).join(QLatin1Char('\t'));
    }
    return out;
}

QString StripTrailingDelimiter(const QString &path, bool addBack)
{
    if (path.isEmpty())
        return path;
    // Only one trailing '/' is removed, so "/" becomes empty and "a//" becomes "a/". An empty path
    // stays empty even with addBack.
    QString p = path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (addBack)
        p += QLatin1Char('/');
    return p;
}

void ForceFileExtension(const QString &fileName, const QString &ext, QString &outFileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    // Stripping and then re-adding the slash keeps a root-level name whole: "/f.txt" with "m"
    // gives "" + "/" + "f.m". ext goes after the dot, so it is passed without one.
    const QString dir = StripTrailingDelimiter(fileName.left(slash + 1), false);
    QString name = fileName.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        name += QLatin1Char('.') + ext;
    else
        name = name.left(dot + 1) + ext;
    // A name without a folder stays relative; "/" + name would point at the root.
    if (slash < 0)
        outFileName = name;
    else
        outFileName = dir + QLatin1Char('/') + name;
}

QString GetField(const QString &separator, const QString &text, int n)
{
    if (text.isEmpty() || n <= 0 || separator.isEmpty())
        return QString();
    QString rest = text;
    // Fields are 1-based, and the added separator closes the last field. With "," and "a,b,c", n =
    // 2 gives "b", while n = 4 runs out and gives empty text.
    if (!rest.endsWith(separator))
        rest += separator;
    QString field;
    for (int i = 0; i < n; ++i) {
        const int at = rest.indexOf(separator);
        if (at < 0)
            return QString();
        field = rest.left(at);
        rest.remove(0, at + separator.size());
    }
    return field;
}

void ShellSortPairs(QVector<TSortPair> &pairs, int lastIndex)
{
    // Sorts only entries 0..lastIndex, clamped to the vector's size, in ascending Key order. The
    // gap halves each pass (with 5 entries: 2, then 1), and equal keys may change order.
    const int n = std::min(lastIndex + 1, static_cast<int>(pairs.size()));
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i) {
            const TSortPair t = pairs[i];
            int j = i;
            for (; j >= gap && pairs[j - gap].Key > t.Key; j -= gap)
                pairs[j] = pairs[j - gap];
            pairs[j] = t;
        }
}

int ClampedFontSize(int size, int step)
{
    // The result stays within 6..24: 22 + 4 gives 24, and 7 - 3 gives 6.
    return std::max(6, std::min(24, size + step));
}

bool IsOctaveRunning()
{
    TOctaveInput *in = OctaveInput();
    // Also false when no input object exists yet.
    return in && in->IsRunning();
}

QString FormatStr(const QString &fmt, const QStringList &args)
{
    QString out;
    out.reserve(fmt.size() + 32);
    int next = 0;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        // A '%' at the very end, or before any character other than s, d or %, is copied as it is.
        if (c != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        const QChar k = fmt.at(i + 1);
        if (k == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if (k == QLatin1Char('s') || k == QLatin1Char('d')) {
            // %s and %d both insert the next text unchanged. With too few args nothing is inserted
            // but the count still advances, so "%s-%s" with {"a"} gives "a-".
            if (next < args.size())
                out += args.at(next);
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString FormatStr1(const QString &fmt, const QString &a) { return FormatStr(fmt, {a}); }
QString FormatStr2(const QString &fmt, const QString &a, const QString &b) { return FormatStr(fmt, {a, b}); }
QString FormatStr3(const QString &fmt, const QString &a, const QString &b, const QString &c)
{
    return FormatStr(fmt, {a, b, c});
}
QString FormatStr5(const QString &fmt, const QString &a, const QString &b, const QString &c,
                   const QString &d, const QString &e)
{
    return FormatStr(fmt, {a, b, c, d, e});
}
