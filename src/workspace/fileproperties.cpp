// The texts of the file-properties dialog and the choices of the contents
// viewer, worked out without any window.
#include "workspace/fileproperties.h"

#include "core/utilities.h"
#include "workspace/filescan.h"

#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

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
    return time.toString(QStringLiteral("dd'%1'MM'%1'yyyy hh'%2'mm").arg(d, t));
}

TFileProperties FilePropertiesOf(const QString &path)
{
    TFileProperties p;
    const QFileInfo info(path);
    p.FullName = info.absoluteFilePath();
    p.ShortName = p.FullName;
    const QDateTime born = info.birthTime();
    p.Created = born.isValid() ? ShortDateLongTimeText(born) : QStringLiteral("?");
    const QDateTime changed = info.lastModified();
    p.Modified = changed.isValid() ? ModificationDateText(changed) : QStringLiteral("?");
    p.SizeText = PropertySizeText(info.size());
    p.SymLink = info.isSymLink();
    p.TextFile = IsTextFile(path);
    p.Writable = info.isWritable();
    p.ReadOnly = !p.Writable;
    p.Executable = info.isExecutable();
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("a") + NameExtension(info.fileName()),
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
    if (IsTextFile(path))
        return TContentKind::Text;
    static const QStringList pictures{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                      QStringLiteral(".png")};
    if (pictures.contains(NameExtension(QFileInfo(path).fileName()).toLower()))
        return TContentKind::Picture;
    return TContentKind::Other;
}

QString FileCaption(const QString &path)
{
    return QFileInfo(path).fileName();
}
