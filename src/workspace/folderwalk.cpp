// Reading folders and walking folder trees, the one way every file
// operation of the current-folder panel visits the disk.
#include "workspace/folderwalk.h"

#include "core/filenames.h"
#include "workspace/filescan.h"

#include <QFile>
#include <QQueue>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static hook for tests, set by SetRemoveFaultForTesting and empty by default.
std::function<bool(const QString &)> &removeFault()
{
    static std::function<bool(const QString &)> f;
    return f;
}

// True only when a hook is set and it returns true for path.
bool faultRemoving(const QString &path)
{
    return removeFault() && removeFault()(path);
}

// The rename hook for tests: a nonzero result is the errno that RenameNoReplace fails with.
std::function<int(const QString &)> &renameFault()
{
    static std::function<int(const QString &)> f;
    return f;
}

// Expects lstat-style mode bits, where a link reports itself rather than its target. FIFOs,
// sockets and devices all fall to Special.
TEntryType typeOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return TEntryType::Folder;
    if (S_ISREG(mode))
        return TEntryType::File;
    if (S_ISLNK(mode))
        return TEntryType::Link;
    return TEntryType::Special;
}

// d_type is used when the file system fills it in. For DT_UNKNOWN, fstatat relative to the open
// folder with AT_SYMLINK_NOFOLLOW keeps links as links, and an entry gone in the meantime is
// Missing.
TEntryType typeOfDirent(int dirFd, const dirent *e)
{
    switch (e->d_type) {
    case DT_DIR: return TEntryType::Folder;
    case DT_REG: return TEntryType::File;
    case DT_LNK: return TEntryType::Link;
    case DT_UNKNOWN: break;
    default: return TEntryType::Special;
    }
    struct stat st;
    if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return TEntryType::Missing;
    return typeOfMode(st.st_mode);
}

struct RawEntry {
    QByteArray Name;
    TEntryType Type;
};

// Returns raw byte names; a folder that opendir refuses gives an empty list. Only "." and ".." are
// skipped, so names like "..." or ".x" stay. The sort runs on the bytes through CompareFileNames.
QVector<RawEntry> readRaw(const QString &folder)
{
    QVector<RawEntry> out;
    DIR *d = opendir(EncodeFileName(folder).constData());
    if (!d)
        return out;
    const int fd = dirfd(d);
    while (const dirent *e = readdir(d)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        out.push_back(RawEntry{QByteArray(n), typeOfDirent(fd, e)});
    }
    closedir(d);
    std::sort(out.begin(), out.end(), [](const RawEntry &a, const RawEntry &b) {
        return CompareFileNames(a.Name, b.Name) < 0;
    });
    return out;
}

} // namespace

// Examples: "/a//" becomes "/a/", "a" becomes "a/", "///" becomes "/", and an empty path becomes
// "/".
QString WithTrailingSlash(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// An empty path is Missing without any call to lstat.
TEntryType EntryTypeOf(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || lstat(EncodeFileName(path).constData(), &st) != 0)
        return TEntryType::Missing;
    return typeOfMode(st.st_mode);
}

// True only when lstat fails with ENOENT. Other failures, such as EACCES, count as not free.
bool PathIsFree(const QString &path)
{
    struct stat st;
    return lstat(EncodeFileName(path).constData(), &st) != 0 && errno == ENOENT;
}

QVector<TDirEntry> ReadFolderEntries(const QString &folder)
{
    QVector<TDirEntry> out;
    const QVector<RawEntry> raw = readRaw(folder);
    out.reserve(raw.size());
    for (const RawEntry &r : raw)
        out.push_back(TDirEntry{DecodeFileName(r.Name), r.Type});
    return out;
}

// The FIFO queue makes the walk breadth-first. Each queued path ends in "/", so entry names simply
// append. Entries of type Link are never enqueued, so linked folders are not entered.
bool WalkFolderTree(const QString &root, const std::function<bool(const TWalkEntry &)> &visit)
{
    struct Queued {
        QString Path;
        QString Relative;
    };
    QQueue<Queued> queue;
    queue.enqueue({WithTrailingSlash(root), QString()});
    while (!queue.isEmpty()) {
        const Queued q = queue.dequeue();
        for (const TDirEntry &e : ReadFolderEntries(q.Path)) {
            TWalkEntry w{q.Path + e.Name, q.Relative + e.Name, e.Type};
            if (!visit(w))
                return false;
            if (e.Type == TEntryType::Folder)
                queue.enqueue({w.Path + QLatin1Char('/'), w.Relative + QLatin1Char('/')});
        }
    }
    return true;
}

// The visitor always returns true, so the whole tree is walked.
bool CollectSubfolderTree(const QString &folder, QStringList &result, const std::function<void(int)> &progress)
{
    int found = 0;
    WalkFolderTree(folder, [&](const TWalkEntry &e) {
        if (e.Type == TEntryType::Folder) {
            result << e.Path;
            ++found;
            if (progress)
                progress(found);
        }
        return true;
    });
    return found > 0;
}

// A link to a folder is listed, since its type is Link rather than Folder.
void ListFolderFiles(const QString &folder, QStringList &list)
{
    const QString base = WithTrailingSlash(folder);
    for (const TDirEntry &e : ReadFolderEntries(base))
        if (e.Type != TEntryType::Folder)
            list << base + e.Name;
}

// The test hook runs first: a nonzero value fails with that code without touching the disk.
// renameat2 with RENAME_NOREPLACE refuses an existing target (EEXIST) in one step.
bool RenameNoReplace(const QString &from, const QString &to, int *errorCode)
{
    if (const int fault = renameFault() ? renameFault()(from) : 0) {
        if (errorCode)
            *errorCode = fault;
        return false;
    }
    const QByteArray a = EncodeFileName(from), b = EncodeFileName(to);
    if (renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    // File systems without the no-replace flag: a hard link cannot replace
    // either; folders are refused rather than risked.
    if ((err == EINVAL || err == ENOSYS) && EntryTypeOf(from) != TEntryType::Folder) {
        // link fails with EEXIST when the target exists. If removing the old name then fails, the
        // new link is removed again so only the original name stays, and unlink's errno is
        // reported.
        if (link(a.constData(), b.constData()) == 0) {
            if (unlink(a.constData()) == 0)
                return true;
            err = errno;
            unlink(b.constData());
        } else {
            err = errno;
        }
    }
    if (errorCode)
        *errorCode = err;
    return false;
}

bool RemoveEntry(const QString &path)
{
    const TEntryType type = EntryTypeOf(path);
    if (type == TEntryType::Missing)
        return false;
    if (type != TEntryType::Folder) {
        if (faultRemoving(path))
            return false;
        return unlink(EncodeFileName(path).constData()) == 0;
    }
    // Everything below first, deepest folders last, then the folder itself.
    bool ok = true;
    QStringList folders;
    // Non-folders, links included, are unlinked during the walk, so link targets stay. Folders are
    // only collected, in breadth-first order. Reversed, deeper folders come before their parents,
    // and the prepended root comes last. A failure clears ok but the work goes on.
    WalkFolderTree(path, [&](const TWalkEntry &e) {
        if (e.Type == TEntryType::Folder)
            folders << e.Path;
        else if (faultRemoving(e.Path) || unlink(EncodeFileName(e.Path).constData()) != 0)
            ok = false;
        return true;
    });
    folders.prepend(path);
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        if (faultRemoving(*it) || rmdir(EncodeFileName(*it).constData()) != 0)
            ok = false;
    return ok;
}

void SetRemoveFaultForTesting(std::function<bool(const QString &path)> check)
{
    removeFault() = std::move(check);
}

void SetRenameFaultForTesting(std::function<int(const QString &from)> check)
{
    renameFault() = std::move(check);
}
