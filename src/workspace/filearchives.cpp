// Packing selected files and folders into new zip and tar archives.
#include "workspace/filearchives.h"

#include "core/filenames.h"
#include "workspace/filescan.h"
#include "workspace/folderwalk.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Cuts off the ending that NameExtension reports, or returns name unchanged when it reports none.
QString withoutExtension(const QString &name)
{
    const QString ext = NameExtension(name);
    return ext.isEmpty() ? name : name.left(name.size() - ext.size());
}

// Swaps name's extension for ext, then counts upward until PathIsFree accepts a candidate. For
// "/d/run.m" and ".zip" it tries "/d/run.zip", then "/d/run_1.zip", "/d/run_2.zip" and so on, with
// no upper bound.
QString uniqueName(const QString &name, const QString &ext)
{
    const QString b = withoutExtension(name);
    QString candidate = b + ext;
    for (int i = 1; !PathIsFree(candidate); ++i)
        candidate = b + QLatin1Char('_') + QString::number(i) + ext;
    return candidate;
}

// libarchive converts names through the thread's LC_CTYPE; in the C locale
// its pax writer fails on non-ASCII names, so writers run under UTF-8.
class CtypeScope
{
public:
    // With a null base, newlocale takes only LC_CTYPE from name and every other category from the
    // C locale. uselocale changes just this thread and hands back the old locale. If the locale
    // cannot be made, nothing changes and the scope does nothing.
    explicit CtypeScope(const char *name)
    {
        m_locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    // The old locale is put back before this one is freed, because a locale still in use by the
    // thread must not be freed.
    ~CtypeScope()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would restore and free the same locale twice.
    CtypeScope(const CtypeScope &) = delete;
    CtypeScope &operator=(const CtypeScope &) = delete;

private:
    locale_t m_locale = nullptr;
    locale_t m_previous = nullptr;
};

// The name holds bytes that are not UTF-8.
bool hasRawBytes(const QString &name)
{
    // RawByteOf gives a value of zero or more only for a character that stands for a byte that
    // could not be decoded.
    for (const QChar c : name)
        if (RawByteOf(c) >= 0)
            return true;
    return false;
}

// The path, then a line break, then the system's message for err.
QString errnoText(const QString &path, int err)
{
    return path + QLatin1Char('\n') + QString::fromLocal8Bit(strerror(err));
}

class Writer
{
public:
    // Zip, or restricted pax tar. A single entry object is reused for every file and cleared
    // before each one.
    explicit Writer(TArchiveKind kind) : m_a(archive_write_new()), m_zip(kind == TArchiveKind::Zip)
    {
        if (kind == TArchiveKind::Zip)
            archive_write_set_format_zip(m_a);
        else
            archive_write_set_format_pax_restricted(m_a);
        m_entry = archive_entry_new();
    }
    // This frees the archive and entry but leaves the file on disk. Removing a failed archive is
    // left to WriteArchive. The descriptor is closed here only when Finish has not already taken
    // it.
    ~Writer()
    {
        archive_entry_free(m_entry);
        archive_write_free(m_a);
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Creates the archive file at the first free name; never replaces one.
    bool Create(const QString &archiveName, QString &created, QString &error)
    {
        // O_EXCL makes the open fail with EEXIST rather than replace anything. m_created is set as
        // soon as the file exists, even when archive_write_open_fd then fails, so that the caller
        // removes it.
        QString candidate = archiveName;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            m_fd = ::open(EncodeFileName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (m_fd >= 0) {
                created = candidate;
                m_created = true;
                if (archive_write_open_fd(m_a, m_fd) != ARCHIVE_OK) {
                    error = candidate + QLatin1Char('\n') + QString::fromUtf8(archive_error_string(m_a));
                    return false;
                }
                return true;
            }
            // Only a name collision is retried, up to 1000 times. Any other error, such as EACCES
            // in a read-only folder, stops at once with its own message.
            if (errno != EEXIST)
                break;
            // Taken between the name check and the open: take the next one.
            candidate = uniqueName(candidate, NameExtension(candidate));
        }
        // created reports the name that was last attempted, so the error text and the result name
        // agree.
        created = candidate;
        error = errnoText(candidate, errno);
        return false;
    }

    // written adds up file bytes across calls, and total is WriteArchive's sum. For example, 3 MiB
    // written of 12 MiB reports 25. lstat is used so that a link is stored as a link and not
    // followed.
    bool Add(const TArchiveEntry &e, qint64 &written, qint64 total, const std::function<void(double)> &progress,
             QString &error)
    {
        const QByteArray path = EncodeFileName(e.Path);
        struct stat st;
        if (lstat(path.constData(), &st) != 0) {
            error = errnoText(e.Path, errno);
            return false;
        }
        // Clearing drops every field the previous file set.
        archive_entry_clear(m_entry);
        // The name's own bytes: unpacking must give the same names.
        archive_entry_set_pathname(m_entry, EncodeFileName(e.Name).constData());
        if (S_ISLNK(st.st_mode)) {
            // readlink does not add a NUL terminator, so the buffer is cut to the n bytes it
            // returned.
            QByteArray target(PATH_MAX + 1, Qt::Uninitialized);
            const ssize_t n = readlink(path.constData(), target.data(), target.size());
            if (n < 0) {
                error = errnoText(e.Path, errno);
                return false;
            }
            target.truncate(n);
            archive_entry_copy_stat(m_entry, &st);
            // The link's stat is kept, but its size is zeroed because a link carries no data in
            // the archive.
            archive_entry_set_size(m_entry, 0);
            archive_entry_set_symlink(m_entry, target.constData());
            return writeHeader(e, error);
        }
        // Returning true lets the archive go on without these entries and with no error text.
        if (!S_ISREG(st.st_mode))
            return true; // FIFOs, sockets and devices are never opened
        // O_NONBLOCK keeps a FIFO swapped in since the lstat from blocking.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // O_NOFOLLOW refuses a link that replaced the file after the lstat.
        if (fd < 0) {
            error = errnoText(e.Path, errno);
            return false;
        }
        struct stat fst;
        // The check is repeated on the opened descriptor. Anything that is no longer a regular
        // file is skipped quietly, as at the lstat.
        if (fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
            ::close(fd);
            return true;
        }
        // The header takes its size from the opened file, so the loop below reads exactly the size
        // the header declared.
        archive_entry_copy_stat(m_entry, &fst);
        if (!writeHeader(e, error)) {
            ::close(fd);
            return false;
        }
        // A 256 KiB buffer per thread, reused for every file instead of being allocated each time.
        static thread_local QByteArray buffer(1 << 18, Qt::Uninitialized);
        // If the file shrinks after the header was written, read returns 0 before left reaches
        // zero. That ends the entry with EIO, because the header already promised the full size.
        qint64 left = fst.st_size;
        while (left > 0) {
            const ssize_t n = ::read(fd, buffer.data(), std::min<qint64>(left, buffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = errnoText(e.Path, n < 0 ? errno : EIO);
                ::close(fd);
                return false;
            }
            // archive_write_data returns the number of bytes it accepted, and anything short of n
            // counts as failure.
            if (archive_write_data(m_a, buffer.constData(), size_t(n)) != n) {
                error = e.Path + QLatin1Char('\n') + QString::fromUtf8(archive_error_string(m_a));
                ::close(fd);
                return false;
            }
            left -= n;
            written += n;
            // When total is zero, for example when every file is empty, no progress is sent, which
            // avoids dividing by zero.
            if (progress && total > 0)
                progress(100.0 * double(written) / double(total));
        }
        ::close(fd);
        return true;
    }

    // archive_write_close writes the archive's closing records before the descriptor is closed.
    // m_fd is cleared first, so the destructor never closes it a second time, even when close
    // fails.
    bool Finish(QString &error)
    {
        if (archive_write_close(m_a) != ARCHIVE_OK) {
            error = QString::fromUtf8(archive_error_string(m_a));
            return false;
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            error = QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        return true;
    }

    bool Created() const { return m_created; }

private:
    bool writeHeader(const TArchiveEntry &e, QString &error)
    {
        // Under UTF-8 the zip writer marks every non-ASCII name as UTF-8; a
        // name that is not must go unmarked, as plain bytes. (The tar
        // writer stores such a name as binary and warns.)
        std::optional<CtypeScope> plainBytes;
        // The optional holds a C ctype scope only while this header is written, and it restores
        // UTF-8 when the function returns.
        if (m_zip && hasRawBytes(e.Name))
            plainBytes.emplace("C");
        // Results below ARCHIVE_WARN, meaning FAILED or FATAL, stop the archive. A warning, such
        // as the tar writer's note about a binary name, is accepted.
        if (archive_write_header(m_a, m_entry) < ARCHIVE_WARN) {
            error = e.Path + QLatin1Char('\n') + QString::fromUtf8(archive_error_string(m_a));
            return false;
        }
        return true;
    }

    // Owned by the writer and freed in the destructor, as is m_entry.
    struct archive *m_a;
    bool m_zip;
    struct archive_entry *m_entry;
    // The archive file's descriptor, or -1 before Create succeeds and after Finish.
    int m_fd = -1;
    bool m_created = false;
};

} // namespace

QString UniqueZipName(const QString &name) { return uniqueName(name, QStringLiteral(".zip")); }
QString UniqueTarName(const QString &name) { return uniqueName(name, QStringLiteral(".tar")); }

// Trailing slashes are removed but a lone "/" is kept. A folder keeps its whole name, so
// "/d/proj/" gives "/d/proj.zip".
QString ArchiveNameFor(const QString &firstPath, const QString &ext)
{
    QString p = firstPath;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (EntryTypeOf(p) == TEntryType::Folder)
        return p + ext;
    return withoutExtension(p) + ext;
}

QString ArchiveCountText(int folders, int files)
{
    return QStringLiteral("%1 folders and %2 files found.").arg(folders).arg(files);
}

// Works in two passes. The first records each selected file with its name, and each selected
// folder plus its whole subfolder tree. The second lists the files of every recorded folder.
// Folders get no entries of their own. The archive name comes from the first path only.
TArchiveSelection CollectArchiveSelection(const QStringList &selected, const QString &ext,
                                          const std::function<void(int, int)> &progress)
{
    TArchiveSelection s;
    // Each folder with the length of the part of its paths that the
    // archive leaves out (the selected entry's own folder).
    QVector<int> folderBase;
    // p is a copy so that its trailing slashes can be chopped.
    for (QString p : selected) {
        while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
            p.chop(1);
        if (s.ArchiveName.isEmpty())
            s.ArchiveName = ArchiveNameFor(p, ext);
        // For "/d/proj", base is 3, so "/d/proj/src/a.m" is stored as "proj/src/a.m".
        const int base = p.lastIndexOf(QLatin1Char('/')) + 1;
        if (EntryTypeOf(p) == TEntryType::Folder) {
            s.Folders << p;
            folderBase << base;
            QStringList below;
            CollectSubfolderTree(p, below);
            for (const QString &f : std::as_const(below)) {
                s.Folders << f;
                folderBase << base;
            }
        } else {
            s.Files << p;
            s.Entries.push_back({p, p.mid(base)});
        }
        if (progress)
            progress(s.Folders.size(), s.Files.size());
    }
    // Indexing is used because ListFolderFiles appends to s.Files. Only the rows from before
    // onward belong to this folder.
    for (int i = 0; i < s.Folders.size(); ++i) {
        const int before = s.Files.size();
        ListFolderFiles(s.Folders[i], s.Files);
        for (int k = before; k < s.Files.size(); ++k)
            s.Entries.push_back({s.Files[k], s.Files[k].mid(folderBase[i])});
        if (progress)
            progress(s.Folders.size(), s.Files.size());
    }
    return s;
}

// With the folder "/home/u/" and "/home/u/data.zip", the folder becomes "/home/u", the name
// becomes "/data.zip", and the result is "./data.zip". The root folder "/" removes nothing.
QString ZipDisplayName(const QString &archiveName, const QString &currentFolder)
{
    QString name = archiveName;
    QString folder = currentFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!folder.isEmpty() && folder != QLatin1String("/") && name.startsWith(folder + QLatin1Char('/')))
        name = name.mid(folder.size());
    if (!name.startsWith(QLatin1Char('/')))
        name.prepend(QLatin1Char('/'));
    return QLatin1Char('.') + name;
}

// "%3.1f" prints one decimal place, so 42 gives "42.0".
QString ZipProgressText(const QString &zipName, double percent)
{
    return QStringLiteral("Compressing to ") + zipName + QString::asprintf(" %3.1f completed.", percent);
}

// The whole write runs under a UTF-8 ctype, so libarchive can convert non-ASCII names. If C.UTF-8
// cannot be made, the current locale stays.
TArchiveResult WriteArchive(TArchiveKind kind, const QString &archiveName, const QVector<TArchiveEntry> &entries,
                            const std::function<void(double)> &progress)
{
    CtypeScope utf8("C.UTF-8");
    TArchiveResult r;
    qint64 total = 0;
    // total counts regular files only, because links and skipped kinds add no data bytes.
    for (const TArchiveEntry &e : entries) {
        struct stat st;
        if (lstat(EncodeFileName(e.Path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            total += st.st_size;
    }
    const QString first = kind == TArchiveKind::Zip ? UniqueZipName(archiveName) : UniqueTarName(archiveName);
    bool created = false;
    {
        Writer w(kind);
        r.Ok = w.Create(first, r.ArchiveName, r.ErrorText);
        created = w.Created();
        qint64 written = 0;
        // The first failure ends the loop, and its text stays in r.ErrorText.
        for (int i = 0; r.Ok && i < entries.size(); ++i)
            r.Ok = w.Add(entries[i], written, total, progress, r.ErrorText);
        if (r.Ok)
            r.Ok = w.Finish(r.ErrorText);
    }
    // Only the file this writer created is removed: the name was ours alone.
    if (!r.Ok && created)
        ::unlink(EncodeFileName(r.ArchiveName).constData());
    return r;
}
