// Readers of the environment dialogs' reply files.
#include "environment/envreplies.h"

#include "core/filenames.h"
#include "core/safefile.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Replies are small; a bigger file is not one of ours.
constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;

// Every reader takes error as optional. A null pointer drops the text, while the returned status
// still reports the failure.
void setError(TReplyError *error, const QString &className, const QString &message)
{
    if (error) {
        error->ClassName = className;
        error->Message = message;
    }
}

// The file's lines without their line ends; false (with the error) when
// it cannot be read. A missing or unopenable file gives *missing.
// With nameBytes the lines name folders, which keep their bytes, UTF-8 or not.
bool readLines(const QString &fileName, QStringList &lines, bool *missing, TReplyError *error, bool nameBytes = false)
{
    *missing = false;
    const QFileInfo info(fileName);
    QFile f(fileName);
    // A folder, a missing file or one that cannot be opened counts as missing, not as an error, so
    // the caller gets Missing and nothing is deleted.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        *missing = true;
        return false;
    }
    // The size is checked before readAll, so a file over the limit is never loaded whole.
    if (f.size() > kMaxReplyBytes) {
        setError(error, QStringLiteral("EInOutError"), QStringLiteral("The reply file is too large: %1").arg(fileName));
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFile::NoError) {
        setError(error, QStringLiteral("EInOutError"), f.errorString());
        return false;
    }
    // Splitting at '\n' and then chopping one '\r' accepts both line ends. For example,
    // "3\r\nA\r\n" gives "3\r", "A\r" and "", then "3" and "A". Only the final empty element is
    // dropped, so blank lines inside the file keep their place for the count-driven readers.
    lines = (nameBytes ? DecodeFileName(bytes) : QString::fromUtf8(bytes)).split(QLatin1Char('\n'));
    // The line end after the last line starts no further line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return true;
}

bool toCount(const QString &text, int &value, TReplyError *error)
{
    bool ok = false;
    // Surrounding spaces are allowed. Text such as "" or "12x" fails and gives an EConvertError.
    value = text.trimmed().toInt(&ok);
    if (!ok)
        setError(error, QStringLiteral("EConvertError"), QStringLiteral("\"%1\" is an invalid integer").arg(text));
    return ok;
}

QString withoutTrailingSlash(QString path)
{
    // A lone "/" is kept, so the root does not become an empty string. For example, "/a//" becomes
    // "/a".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

TReplyStatus ReadPathListFile(const QString &fileName, const QStringList &hiddenFolders, QStringList &folders,
                              TReplyError *error)
{
    QStringList lines;
    bool missing = false;
    if (!readLines(fileName, lines, &missing, error, true))
        return missing ? TReplyStatus::Missing : TReplyStatus::Error;
    QStringList hidden;
    // Hidden folders are normalised like the entries, trimmed and without trailing slashes, so
    // "/opt/x/" hides "/opt/x". Blank names are skipped, so they cannot hide blank entries.
    for (const QString &h : hiddenFolders)
        if (!h.trimmed().isEmpty())
            hidden << withoutTrailingSlash(h.trimmed());
    folders.clear();
    // Only the first line is used. For example, "/a:.:/b:" splits into "/a", ".", "/b" and "", and
    // the loop keeps "/a" and "/b".
    const QStringList entries = lines.value(0).split(QLatin1Char(':'));
    // The text after the last separator is not an entry.
    for (int i = 0; i + 1 < entries.size(); ++i) {
        const QString &e = entries.at(i);
        if (e == QLatin1String(".") || hidden.contains(withoutTrailingSlash(e.trimmed())))
            continue;
        // The entry is kept untrimmed, as read; only the comparison uses the trimmed form.
        folders << e;
    }
    // The reply is deleted only here, after a full read, so a failed read leaves it in place.
    QFile::remove(fileName);
    return TReplyStatus::Read;
}

TReplyStatus ReadPackageListFile(const QString &fileName, const QString &lstpckFolder,
                                 QVector<TPackageFields> &packages, TReplyError *error)
{
    // The list is cleared before the file is opened, so Missing and Error both leave it empty.
    packages.clear();
    QStringList lines;
    bool missing = false;
    if (!readLines(fileName, lines, &missing, error))
        return missing ? TReplyStatus::Missing : TReplyStatus::Error;
    int count = 0;
    if (!toCount(lines.value(0), count, error))
        return TReplyStatus::Error;
    if (count <= 0) {
        const QString lst = QDir(lstpckFolder).filePath(QStringLiteral("lstpck.lst"));
        // The list file is rewritten only when a folder is given and the file already exists
        // there.
        if (!lstpckFolder.isEmpty() && QFileInfo(lst).isFile())
            WriteFileSafely(lst, "0\n");
        QFile::remove(fileName);
        return TReplyStatus::Empty;
    }
    // The groups run to the end of the file, whatever the count said.
    for (int i = 1; i < lines.size(); i += PackageFieldCount)
        packages << lines.mid(i, PackageFieldCount);
    QFile::remove(fileName);
    return TReplyStatus::Read;
}

TReplyStatus ReadPackageDescriptionFile(const QString &fileName, QVector<T_packagefunction_main> &packages,
                                        TReplyError *error)
{
    QStringList lines;
    bool missing = false;
    if (!readLines(fileName, lines, &missing, error))
        return missing ? TReplyStatus::Missing : TReplyStatus::Error;
    packages.clear();
    int at = 0;
    // Reading past the last line gives an empty string, so a truncated file yields empty names or
    // functions rather than an out-of-range access.
    const auto next = [&]() { return at < lines.size() ? lines.at(at++) : QString(); };
    // A count can never exceed the lines left: a forged count must not make
    // us loop over lines that are not there.
    const auto count = [&](int &n) {
        if (!toCount(next(), n, error))
            return false;
        // lines.size() - at is the number of unread lines. Each counted item takes at least one
        // line, so with 5 lines left a count of 7 is rejected. The test is only a bound: functions
        // may still run short, and then next() fills them with empty strings.
        if (n < 0 || n > lines.size() - at) {
            setError(error, QStringLiteral("EInOutError"), QStringLiteral("Count %1 runs past the end of the file").arg(n));
            return false;
        }
        return true;
    };
    int p = 0;
    if (!count(p))
        return TReplyStatus::Error;
    for (int i = 0; i < p; ++i) {
        T_packagefunction_main pkg;
        pkg.Name = next();
        pkg.Version = next();
        pkg.Description = next();
        int c = 0;
        // The package read so far is appended before returning, and the reply is not deleted on
        // this path.
        if (!count(c)) {
            packages << pkg;
            return TReplyStatus::Error;
        }
        for (int j = 0; j < c; ++j) {
            T_packagefunctions cat;
            cat.Category = next();
            int f = 0;
            if (!count(f)) {
                pkg.Categories << cat;
                packages << pkg;
                return TReplyStatus::Error;
            }
            for (int k = 0; k < f; ++k)
                cat.Functions << next();
            pkg.Categories << cat;
        }
        packages << pkg;
    }
    QFile::remove(fileName);
    return TReplyStatus::Read;
}

TReplyStatus OcnfReply(const QString &fileName, QVector<QPair<QString, QString>> &rows, TReplyError *error)
{
    QStringList lines;
    bool missing = false;
    if (!readLines(fileName, lines, &missing, error))
        return missing ? TReplyStatus::Missing : TReplyStatus::Error;
    rows.clear();
    // i is always below size, so at(i) is in range. value(i + 2) gives an empty value for a last
    // triple of one or two lines.
    for (int i = 0; i < lines.size(); i += 3)
        rows << qMakePair(lines.at(i).trimmed(), lines.value(i + 2).trimmed());
    QFile::remove(fileName);
    return TReplyStatus::Read;
}

QString PackageFlagText(const QString &value)
{
    // Only exact text matches, so " 1" is shown as read.
    if (value == QLatin1String("1"))
        return QStringLiteral("Yes");
    if (value == QLatin1String("0"))
        return QStringLiteral("No");
    if (value == QLatin1String("-1"))
        return QStringLiteral("Undefined");
    return value;
}

QString PackageNameOfArchive(const QString &fileName)
{
    struct archive *a = archive_read_new();
    // All filters are enabled, so a gzip-compressed or uncompressed tar can be read; only the tar
    // format is accepted.
    archive_read_support_filter_all(a);
    archive_read_support_format_tar(a);
    QString name;
    if (archive_read_open_filename(a, QFile::encodeName(fileName).constData(), 1 << 16) == ARCHIVE_OK) {
        struct archive_entry *entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            // The package's own folder holds DESCRIPTION: "pkg/DESCRIPTION".
            const QStringList parts =
                QString::fromUtf8(archive_entry_pathname(entry)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (parts.size() != 2 || parts.at(1) != QLatin1String("DESCRIPTION"))
                continue;
            QByteArray text;
            char buf[8192];
            la_ssize_t n;
            // Reading stops once 1 MiB has been collected; the last 8 KiB chunk may take it
            // slightly past that.
            while (text.size() < (1 << 20) && (n = archive_read_data(a, buf, sizeof buf)) > 0)
                text.append(buf, int(n));
            for (const QByteArray &line : text.split('\n')) {
                const int colon = line.indexOf(':');
                // The field name is compared after trimming and lower-casing, and the first match
                // wins. For example, "Name: Signal" gives "signal". A colon at position 0 is not a
                // field.
                if (colon > 0 && line.left(colon).trimmed().toLower() == "name") {
                    name = QString::fromUtf8(line.mid(colon + 1).trimmed()).toLower();
                    break;
                }
            }
            // Only the first DESCRIPTION found is examined; if it has no Name line, the result
            // stays empty.
            break;
        }
    }
    // The handle is freed on every path, whether or not the archive opened.
    archive_read_free(a);
    return name;
}

void MarkAutoloadPackages(QVector<TPackageFields> &packages, const QStringList &autoload)
{
    // Index 14 is the fifteenth field.
    constexpr int autoloadField = 14;
    for (TPackageFields &p : packages) {
        if (p.isEmpty())
            continue;
        // Empty groups are skipped, and short ones are padded with empty strings so index 14
        // exists.
        while (p.size() <= autoloadField)
            p << QString();
        // The trimmed name in field 0 must match a list entry exactly, including case.
        p[autoloadField] = autoload.contains(p.at(0).trimmed()) ? QStringLiteral("1") : QStringLiteral("0");
    }
}
