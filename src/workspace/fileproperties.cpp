// The texts of the file-properties dialog and the choices of the contents
// viewer, worked out without any window.
#include "workspace/fileproperties.h"

#include "core/filenames.h"
#include "core/utilities.h"
#include "workspace/filescan.h"

#include <QDir>
#include <QLocale>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first character of a format that is no letter or quote.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    return fallback;
}

} // namespace

QString PropertySizeText(qint64 size)
{
    const double s = double(size);
    // Each unit starts at 1024 times the one before, and the value is divided by that start, so
    // 1536 gives 1.5 and " 1.50 kb", padded to width 5. Negative sizes fall into bytes.
    if (size < 1024)
        return QString::asprintf("%5.2f %s", s, "bytes");
    if (size < 1048576)
        return QString::asprintf("%5.2f %s", s / 1024.0, "kb");
    if (size < 1073741824LL)
        return QString::asprintf("%5.2f %s", s / 1048576.0, "Mb");
    if (size < (1LL << 40))
        return QString::asprintf("%5.2f %s", s / 1073741824.0, "Gb");
    return QString::asprintf("%5.2f %s", s / double(1LL << 40), "Tb");
}

QString ModificationDateText(const QDateTime &time)
{
    const QLocale l = QLocale::system();
    const QChar d = separatorOf(l.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    const QChar t = separatorOf(l.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    // The separators sit inside quotes, so toString copies them as literal text instead of reading
    // them as format characters.
    return time.toString(QStringLiteral("dd'%1'MM'%1'yyyy hh'%2'mm").arg(d, t));
}

TFileProperties FilePropertiesOf(const QString &path)
{
    // Read on the name's own bytes: QFileInfo would look for another file
    // when the name is not UTF-8.
    TFileProperties p;
    // Relative paths are resolved against the process's current folder, and cleanPath folds "."
    // and ".." parts away, so FullName is always absolute.
    p.FullName = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    p.ShortName = p.FullName;
    const QByteArray name = EncodeFileName(p.FullName);
    struct statx sx;
    // Flags 0 follow a symbolic link, so times and size are those of its target; the link itself
    // is detected with lstat below. If the call fails, known is false and every field taken from
    // sx falls back.
    const bool known = statx(AT_FDCWD, name.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
    const auto timeOf = [](const struct statx_timestamp &t) {
        // Seconds and nanoseconds are joined into milliseconds: 5 s and 250000000 ns give 5250 ms.
        return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
    };
    // stx_mask tells which fields the file system filled in. Birth time in particular may be
    // missing.
    p.Created = known && (sx.stx_mask & STATX_BTIME) ? ShortDateLongTimeText(timeOf(sx.stx_btime))
                                                     : QStringLiteral("?");
    p.Modified = known && (sx.stx_mask & STATX_MTIME) ? ModificationDateText(timeOf(sx.stx_mtime))
                                                      : QStringLiteral("?");
    // An unreadable file shows " 0.00 bytes".
    p.SizeText = PropertySizeText(known ? qint64(sx.stx_size) : 0);
    struct stat ls;
    p.SymLink = lstat(name.constData(), &ls) == 0 && S_ISLNK(ls.st_mode);
    p.TextFile = IsTextFile(path);
    p.Writable = access(name.constData(), W_OK) == 0;
    // ReadOnly is only the negation of the W_OK access check for the process's real user, not a
    // permission bit.
    p.ReadOnly = !p.Writable;
    p.Executable = access(name.constData(), X_OK) == 0;
    // The type comes from the extension alone, on a dummy name "a" followed by it, so the file's
    // contents are never read.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("a") + NameExtension(FileCaption(path)),
                                                           QMimeDatabase::MatchExtension);
    if (mime.isValid()) {
        p.Description = mime.comment();
        p.IconName = mime.iconName();
        p.GenericIconName = mime.genericIconName();
    }
    return p;
}

QString HighlighterForExtension(const QString &extension)
{
    static const struct {
        const char *exts;
        const char *name;
    } table[] = {
        {".py", "SynPythonSyn1"},
        {".bat .cmd", "SynBatSyn1"},
        {".ini", "SynIniSyn1"},
        {".po", "SynPoSyn1"},
        {".pas .inc .dpk .dpr", "SynPasSyn1"},
        {".c .cpp .h .hpp .hh", "SynCppSyn1"},
        {".java", "SynJavaSyn1"},
        {".pl .pm .cgi", "SynPerlSyn1"},
        {".htm .html", "SynHTMLSyn1"},
        {".xml .xsd .xsl .xslt .dtd", "SynXMLSyn1"},
        {".sh", "SynUNIXShellScriptSyn1"},
        {".sql", "SynSQLSyn1"},
        {".tex", "SynTeXSyn1"},
        {".css", "SynCssSyn1"},
        {".php .php3 .phtml", "SynPHPSyn1"},
    };
    // The match is exact against the space-separated list after lowercasing. ".CPP" finds
    // SynCppSyn1, while "cpp" without its dot finds nothing.
    const QString e = extension.toLower();
    if (e.isEmpty())
        return QString();
    for (const auto &row : table)
        if (QString::fromLatin1(row.exts).split(QLatin1Char(' ')).contains(e))
            return QString::fromLatin1(row.name);
    return QString();
}

TContentKind ContentKindOf(const QString &path)
{
    // The text check comes first, so a text file with a picture extension is shown as text.
    if (IsTextFile(path))
        return TContentKind::Text;
    static const QStringList pictures{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                      QStringLiteral(".png")};
    if (pictures.contains(NameExtension(FileCaption(path)).toLower()))
        return TContentKind::Picture;
    return TContentKind::Other;
}

QString FileCaption(const QString &path)
{
    // lastIndexOf gives -1 when there is no slash, so the whole path is returned. "a/b.m" gives
    // "b.m", and a path ending in "/" gives an empty caption.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
