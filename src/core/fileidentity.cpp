// The file a name leads to: its entry, looked at once, and what it holds.
#include "core/fileidentity.h"

#include "core/filenames.h"
#include "core/regularfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// The name made absolute on its own bytes, not cleaned: "a/.." through a
// link is not where the text says.
QByteArray absoluteName(const QString &fileName)
{
    // When getcwd fails, the name stays relative.
    QByteArray name = EncodeFileName(fileName);
    if (!name.startsWith('/')) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            name = QByteArray(cwd) + '/' + name;
    }
    return name;
}

// Example: "/a/b" gives folder "/a" and name "b", and "/b" gives "/" and "b". A path without a
// slash, or one ending in "." or "..", names no entry to replace and fails.
bool splitPath(const QByteArray &path, QByteArray &folder, QByteArray &name)
{
    const int slash = int(path.lastIndexOf('/'));
    if (slash < 0)
        return false;
    folder = slash == 0 ? QByteArray("/") : path.left(slash);
    name = path.mid(slash + 1);
    return !name.isEmpty() && name != "." && name != "..";
}

void setData(TFileIdentity &id, const struct stat &st)
{
    id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = qint64(st.st_size);
    id.ChangeTimeNs = FileTimeNs(st.st_ctim);
    id.ModifyTimeNs = FileTimeNs(st.st_mtim);
}

void setFolder(TFileIdentity &id, int dirFd)
{
    struct stat st;
    if (dirFd >= 0 && ::fstat(dirFd, &st) == 0) {
        id.FolderDevice = st.st_dev;
        id.FolderInode = st.st_ino;
    }
}

// The folder of an absolute path opened, its last part the entry.
bool openParent(const QByteArray &path, TFileEntry &e)
{
    // A second call, made after a link is resolved, closes the first folder, so only the target's
    // folder stays open.
    if (e.dirFd >= 0)
        ::close(e.release());
    // A trailing slash can only name a folder, so it is refused as EISDIR before anything is
    // opened.
    if (path.endsWith('/') || !splitPath(path, e.folder, e.name)) {
        e.err = EISDIR;
        return false;
    }
    e.dirFd = OpenFolderOnly(e.folder);
    if (e.dirFd < 0)
        e.err = errno;
    return e.dirFd >= 0;
}

} // namespace

QString FileChangedText(const QString &fileName)
{
    return QStringLiteral("%1 changed while it was being saved").arg(fileName);
}

QString FileLinkedText(const QString &fileName)
{
    return QStringLiteral("%1 has been replaced by a link since it was opened or saved").arg(fileName);
}

QString OtherFileText(const QString &fileName)
{
    return QStringLiteral("%1 is no longer the file that was opened or saved").arg(fileName);
}

QString FolderReplacedText(const QString &fileName)
{
    return QStringLiteral("The folder of %1 has been replaced since it was opened or saved").arg(fileName);
}

qint64 FileTimeNs(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// O_PATH gives a descriptor for fstat and the *at calls that needs no read permission on the
// folder.
int OpenFolderOnly(const QByteArray &folder)
{
    return ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Renaming over a FIFO or a device would put a file in its place (as root,
// over /dev/zero itself); a FIFO would block the write.
QString FileKindRefusal(const QString &fileName, const struct stat &st)
{
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is %2, not a regular file").arg(fileName, FileKindText(st.st_mode));
    return QString();
}

bool HoldsIdentity(const struct stat &st, const TFileIdentity &id)
{
    return S_ISREG(st.st_mode) && st.st_dev == id.Device && st.st_ino == id.Inode && qint64(st.st_size) == id.Size
           && FileTimeNs(st.st_ctim) == id.ChangeTimeNs && FileTimeNs(st.st_mtim) == id.ModifyTimeNs;
}

// Exists stays false for a link, a missing entry or anything but a regular file. The folder's
// device and inode are still filled in whenever dirFd can be looked at.
TFileIdentity IdentityOfEntry(int dirFd, const QByteArray &folder, const QByteArray &entry, bool viaLink)
{
    TFileIdentity id;
    id.IsLink = viaLink;
    id.Folder = folder;
    id.Entry = entry;
    setFolder(id, dirFd);
    struct stat st;
    if (::fstatat(dirFd, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        setData(id, st);
    return id;
}

// Closes the folder descriptor unless release has taken it over.
TFileEntry::~TFileEntry()
{
    if (dirFd >= 0)
        ::close(dirFd);
}

int TFileEntry::release()
{
    return std::exchange(dirFd, -1);
}

void LookUpFileEntry(const QString &fileName, TFileEntry &e)
{
    const QByteArray path = absoluteName(fileName);
    if (!openParent(path, e))
        return;
    struct stat st;
    if (::fstatat(e.dirFd, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only an error other than a missing entry counts as a failure to look.
        if (errno != ENOENT)
            e.err = errno;
        return; // nothing there: a new file
    }
    if (S_ISLNK(st.st_mode)) {
        // A link stays a link: its target's entry is written, found now.
        e.viaLink = true;
        char resolved[PATH_MAX];
        // realpath follows the whole chain of links, so the entry written is the final target's,
        // not an intermediate link's.
        if (!::realpath(path.constData(), resolved)) {
            if (errno != ENOENT) {
                e.err = errno;
                return;
            }
            // Writing through it would make a file wherever it points.
            char to[PATH_MAX];
            const ssize_t n = ::readlinkat(e.dirFd, e.name.constData(), to, sizeof to - 1);
            const QString target = n > 0 ? DecodeFileName(QByteArray(to, int(n))) : QString();
            e.refusal = QStringLiteral("%1 is a link to %2, which does not exist").arg(fileName, target);
            return;
        }
        if (!openParent(QByteArray(resolved), e))
            return;
        // The resolved target is looked at again without following links. A link found there now
        // means the chain changed after realpath.
        if (::fstatat(e.dirFd, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) {
            e.refusal = FileChangedText(fileName);
            return;
        }
    }
    e.refusal = FileKindRefusal(fileName, st);
    // A folder gets no refusal text from FileKindRefusal, so EISDIR is what keeps it from being
    // written.
    if (S_ISDIR(st.st_mode))
        e.err = EISDIR;
    e.exists = true;
    e.st = st;
}

// An empty name, or a folder that cannot be opened, gives the default identity: no folder, not
// existing. File data are filled in only for an entry that may be written.
TFileIdentity FileIdentityOf(const QString &fileName, int openedFd)
{
    TFileIdentity id;
    if (fileName.isEmpty())
        return id;
    TFileEntry e;
    LookUpFileEntry(fileName, e);
    if (e.dirFd < 0)
        return id;
    id.IsLink = e.viaLink;
    id.Folder = e.folder;
    id.Entry = e.name;
    setFolder(id, e.dirFd);
    struct stat st;
    if (e.exists && e.refusal.isEmpty() && e.err == 0) {
        if (openedFd >= 0 && ::fstat(openedFd, &st) == 0)
            setData(id, st);
        else
            setData(id, e.st);
    }
    return id;
}

TFileIdentity FileIdentityNow(const QString &fileName, const TFileIdentity &was, QString *turned)
{
    if (turned)
        turned->clear();
    // With no earlier entry to compare with, the name is looked up afresh and turned stays empty.
    if (was.Folder.isEmpty())
        return FileIdentityOf(fileName);
    TFileIdentity now;
    now.IsLink = was.IsLink;
    now.Folder = was.Folder;
    now.Entry = was.Entry;
    const int dirFd = OpenFolderOnly(was.Folder);
    if (dirFd < 0)
        return now; // its folder is gone: so is the file
    setFolder(now, dirFd);
    struct stat st;
    const bool found = ::fstatat(dirFd, was.Entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dirFd);
    QString why;
    // A folder with another device or inode under the same path means the entry now lives
    // elsewhere. This reason wins over anything found in it.
    if (now.FolderDevice != was.FolderDevice || now.FolderInode != was.FolderInode)
        why = FolderReplacedText(fileName);
    else if (found && S_ISLNK(st.st_mode))
        why = FileLinkedText(fileName);
    else if (found)
        why = FileKindRefusal(fileName, st);
    if (!why.isEmpty()) {
        // Exists is set without the file's data, so the entry counts as present while the caller
        // reads the reason in turned.
        now.Exists = true;
        if (turned)
            *turned = why;
        return now;
    }
    if (found)
        setData(now, st);
    return now;
}

int OpenFileEntry(const QString &fileName, const TFileIdentity &was, TFileIdentity *opened, QString *turned)
{
    *turned = QString();
    // The cheap check comes first: a link, an entry that is not a regular file or a replaced
    // folder ends it here, with the reason in turned.
    FileIdentityNow(fileName, was, turned);
    if (!turned->isEmpty())
        return -1;
    const int dirFd = OpenFolderOnly(was.Folder);
    if (dirFd < 0)
        return -1;
    struct stat folder;
    // The folder is opened again by path, so it is compared once more, since it could have been
    // swapped after the check above.
    if (::fstat(dirFd, &folder) != 0 || folder.st_dev != was.FolderDevice || folder.st_ino != was.FolderInode) {
        ::close(dirFd);
        *turned = FolderReplacedText(fileName);
        return -1;
    }
    // O_NOFOLLOW fails with ELOOP on a link put at the entry. O_NONBLOCK keeps a FIFO put there
    // from blocking the open, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::openat(dirFd, was.Entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // errno is saved before close, which may overwrite it.
    const int err = errno;
    ::close(dirFd);
    if (fd < 0) {
        if (err == ELOOP)
            *turned = FileLinkedText(fileName);
        errno = err;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        *turned = FileKindRefusal(fileName, st);
        ::close(fd);
        errno = why;
        return -1;
    }
    *opened = was;
    opened->FolderDevice = folder.st_dev;
    opened->FolderInode = folder.st_ino;
    setData(*opened, st);
    return fd;
}

bool SameFile(const TFileIdentity &a, const TFileIdentity &b)
{
    // Both must name the same entry in the same folder object. Two absent files are the same; two
    // present ones must also match in every data field.
    if (a.Exists != b.Exists || a.Folder != b.Folder || a.Entry != b.Entry || a.FolderDevice != b.FolderDevice
        || a.FolderInode != b.FolderInode)
        return false;
    return !a.Exists
           || (a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size && a.ChangeTimeNs == b.ChangeTimeNs
               && a.ModifyTimeNs == b.ModifyTimeNs);
}
