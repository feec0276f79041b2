// Scanning one folder for the file list: the entries in their order, the
// texts of their rows and the size texts the Size sort reads back.
#include "workspace/filescan.h"

#include "core/filenames.h"
#include "core/siblingfiles.h"
#include "workspace/folderwalk.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <sys/stat.h>

namespace {

inline unsigned char upper(unsigned char c)
{
    // Only ASCII a-z are raised. Other bytes, including those of multi-byte UTF-8 sequences,
    // compare by their own value, so '_' (0x5F) sorts after 'Z' (0x5A).
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

bool matchFrom(const QChar *m, const QChar *mEnd, const QChar *n, const QChar *nEnd)
{
    // Iterative match with one backtrack point for the last "*".
    const QChar *star = nullptr, *resume = nullptr;
    while (n < nEnd) {
        if (m < mEnd && (*m == QLatin1Char('?') || *m == *n)) {
            ++m;
            ++n;
        } else if (m < mEnd && *m == QLatin1Char('*')) {
            star = ++m;
            resume = n;
        } else if (star) {
            m = star;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the mask's end match the empty rest, so "ab*" matches "ab".
    while (m < mEnd && *m == QLatin1Char('*'))
        ++m;
    return m == mEnd;
}

QString timeFormatWithoutZone()
{
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : f) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // 't' means the time zone only outside quotes. Quoted text is copied with its quotes, and
        // trimming removes the space that stood before the zone.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
}

} // namespace

int CompareFileNames(const QByteArray &a, const QByteArray &b)
{
    const int n = std::min(a.size(), b.size());
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a.constData());
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b.constData());
    for (int i = 0; i < n; ++i) {
        const int d = int(upper(x[i])) - int(upper(y[i]));
        if (d != 0)
            return d;
    }
    // When the shared prefix is equal, the shorter name comes first. "abc" and "ABC" compare as 0.
    return int(a.size()) - int(b.size());
}

int CompareFileItemsByName(const TFileItem &a, const TFileItem &b)
{
    return CompareFileNames(EncodeFileName(a.Name), EncodeFileName(b.Name));
}

int CompareFileItemsFoldersFirst(const TFileItem &a, const TFileItem &b)
{
    // Any folder comes before any file, whatever the names.
    if (a.IsFolder != b.IsFolder)
        return a.IsFolder ? -1 : 1;
    return CompareFileItemsByName(a, b);
}

bool MaskMatches(const QString &mask, const QString &name)
{
    if (mask == QLatin1String("*"))
        return true;
    return matchFrom(mask.constData(), mask.constData() + mask.size(), name.constData(),
                     name.constData() + name.size());
}

QVector<TFileItem> ScanFolder(const QString &folder, const QString &mask, TScanOrder order, int kinds)
{
    QStringList masks;
    if (!mask.trimmed().isEmpty())
        for (const QString &m : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!masks.contains(m, Qt::CaseInsensitive))
                masks << m;
    if (masks.isEmpty())
        masks << QStringLiteral("*");

    const QString base = WithTrailingSlash(folder);
    const QVector<TDirEntry> entries = ReadFolderEntries(base);
    QVector<TFileItem> items;
    QSet<QString> seen;
    // Masks form the outer loop, so with order None the matches of each mask follow in mask order.
    for (const QString &m : std::as_const(masks)) {
        for (const TDirEntry &e : entries) {
            if (!MaskMatches(m, e.Name))
                continue;
            bool isFolder = e.Type == TEntryType::Folder;
            if (e.Type == TEntryType::Link) {
                struct stat st;
                // A link counts as a folder only when stat, which follows it, reaches a directory.
                // A broken link counts as a file.
                isFolder = stat(EncodeFileName(base + e.Name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (e.Name.startsWith(QLatin1Char('.')) && !(kinds & ekHidden))
                continue;
            if (isFolder ? !(kinds & ekFolders) : !(kinds & ekNonFolders))
                continue;
            if (order == TScanOrder::None) {
                const QString key = e.Name.toLower();
                // The lowercased key drops a name already added by an earlier mask. It also drops
                // a second entry that differs from an earlier one only in case.
                if (seen.contains(key))
                    continue;
                seen.insert(key);
            }
            items.push_back(TFileItem{e.Name, isFolder});
        }
    }
    if (order == TScanOrder::None)
        return items;

    // Entries come name-sorted already; one mask needs only the folder split.
    if (masks.size() == 1 && order == TScanOrder::FoldersFirst) {
        // stable_partition keeps the name order among folders and among files.
        std::stable_partition(items.begin(), items.end(), [](const TFileItem &i) { return i.IsFolder; });
        return items;
    }
    std::sort(items.begin(), items.end(), [order](const TFileItem &a, const TFileItem &b) {
        return (order == TScanOrder::ByName ? CompareFileItemsByName(a, b) : CompareFileItemsFoldersFirst(a, b)) < 0;
    });
    QVector<TFileItem> unique;
    unique.reserve(items.size());
    // Several masks can add the same entry more than once. An item is dropped when the next item
    // has the same name.
    for (int i = 0; i < items.size(); ++i)
        if (i + 1 >= items.size() || items[i].Name != items[i + 1].Name)
            unique.push_back(items[i]);
    return unique;
}

QString NameExtension(const QString &name)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // This test also covers a name with no dot (-1) and a dot in the folder part. "dir/.bashrc"
    // has slash 3 and dot 4, so it has no extension; "a.tar.gz" gives ".gz".
    if (dot <= slash + 1)
        return QString();
    return name.mid(dot);
}

QString ShortDateLongTimeText(const QDateTime &time)
{
    // The static format is built on the first call only, so later locale changes are not seen.
    static const QString format = QLocale::system().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                                  + timeFormatWithoutZone();
    return QLocale::system().toString(time, format);
}

QString FileSizeText(qint64 size)
{
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" bytes");
    // Division truncates: 1536 gives "1 kB" and 1048575 gives "1023 kB".
    if (size < 1048576)
        return QString::number(size / 1024) + QStringLiteral(" kB");
    return QString::number(size / 1048576) + QStringLiteral(" MB");
}

qint64 SizeTextToBytes(const QString &text)
{
    static const struct {
        const char *unit;
        qint64 factor;
    } units[] = {{"bytes", 1}, {"kB", 1024}, {"MB", 1048576}, {"GB", 1073741824LL}, {"TB", 1LL << 40}};
    const QString t = text.trimmed();
    for (const auto &u : units) {
        const QLatin1String unit(u.unit);
        // Units are tried in table order with a case-sensitive suffix match. The number must be an
        // integer, so "1.5 kB" gives 0. "1 kB" reads back as 1024, not the 1536 bytes that
        // produced it.
        if (t.endsWith(unit)) {
            bool ok = false;
            const qint64 v = t.left(t.size() - unit.size()).trimmed().toLongLong(&ok);
            return ok ? v * u.factor : 0;
        }
    }
    return 0;
}

QVector<TFileRow> ScanFileRows(const QString &folder)
{
    const QString base = WithTrailingSlash(folder);
    const QVector<TFileItem> items = ScanFolder(base, QStringLiteral("*"), TScanOrder::FoldersFirst, AllEntryKinds);
    QVector<TFileRow> rows;
    rows.reserve(items.size());
    for (const TFileItem &item : items) {
        // A file Octave is still writing for a save is no file of the folder yet.
        if (!item.IsFolder && SiblingFiles().IsInWork(folder, item.Name))
            continue;
        TFileRow row;
        row.Name = item.Name;
        row.IsFolder = item.IsFolder;
        row.TypeText = NameExtension(item.Name);
        struct stat st;
        const bool found = stat(EncodeFileName(base + item.Name).constData(), &st) == 0;
        // A failed stat gives -1. Folders show 0 rather than their entry size.
        row.SizeText = FileSizeText(!found ? -1 : item.IsFolder ? 0 : qint64(st.st_size));
        if (found && !item.IsFolder)
            row.ModifiedText = ShortDateLongTimeText(QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec));
        rows.push_back(row);
    }
    return rows;
}
