// Writing files whole or not at all, on the entry that was looked at.
#include "core/safefile.h"

#include "core/filenames.h"
#include "core/regularfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TFileWriteSeam &writeSeam()
{
    static TFileWriteSeam seam;
    return seam;
}

TSaveStepSeam &stepSeam()
{
    static TSaveStepSeam seam;
    return seam;
}

std::function<void(const QString &)> &inPlaceHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

int atStep(TSaveStep step, const QString &fileName)
{
    const TSaveStepSeam &seam = stepSeam();
    return seam ? seam(step, fileName) : 0;
}

void tellInPlace(const QString &fileName)
{
    // A copy: the listener may set another hook.
    if (const auto hook = inPlaceHook())
        hook(fileName);
}

TFileError errorOf(const char *className, int err, const QString &fileName)
{
    if (err == 0)
        err = EIO; // a device that failed without saying why
    return {QLatin1String(className), qt_error_string(err) + QStringLiteral(": ") + fileName, err, false};
}

QString changedText(const QString &fileName)
{
    return QStringLiteral("%1 changed while it was being saved").arg(fileName);
}

QString linkText(const QString &fileName)
{
    return QStringLiteral("%1 has been replaced by a link since it was opened or saved").arg(fileName);
}

QString otherFileText(const QString &fileName)
{
    return QStringLiteral("%1 is no longer the file that was opened or saved").arg(fileName);
}

QString folderText(const QString &fileName)
{
    return QStringLiteral("The folder of %1 has been replaced since it was opened or saved").arg(fileName);
}

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Every byte to fd, or the errno of the write that failed. *landed, when
// given, gets where the first and the last write that took bytes ended.
struct TLanded {
    qint64 firstStart = -1;
    qint64 lastEnd = -1;
};
int writeAll(int fd, const QString &fileName, const char *p, qint64 left, TLanded *landed = nullptr)
{
    const TFileWriteSeam &seam = writeSeam();
    while (left > 0) {
        const size_t chunk = size_t(std::min<qint64>(left, SSIZE_MAX));
        const ssize_t n = seam ? seam(fd, fileName, p, chunk) : ::write(fd, p, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && errno != 0 ? errno : EIO;
        if (landed) {
            const qint64 end = ::lseek(fd, 0, SEEK_CUR);
            if (landed->firstStart < 0)
                landed->firstStart = end - n;
            landed->lastEnd = end;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// The old bytes go back where they were: the truncate that came first gave
// their room back, so this is no write for the disk-full seam.
bool writeBack(int fd, const QByteArray &bytes)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool readAll(int fd, qint64 size, QByteArray &out)
{
    out.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    out.truncate(qsizetype(done));
    return true;
}

// The process's umask, read without changing it: setting it to read it
// would change it for a moment for every thread of the process.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    return 022;
}

mode_t newFileMode()
{
    return 0666 & ~currentUmask();
}

// A file system that cannot sync (some FUSE and network mounts) has still
// taken the bytes.
bool syncFailed(int fd)
{
    return ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP;
}

// A file system that cannot swap or refuse to replace in one step.
bool flagsUnsupported(int err)
{
    return err == EINVAL || err == ENOSYS || err == ENOTSUP;
}

// The name made absolute on its own bytes, not cleaned: "a/.." through a
// link is not where the text says.
QByteArray absoluteName(const QString &fileName)
{
    QByteArray name = EncodeFileName(fileName);
    if (!name.startsWith('/')) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            name = QByteArray(cwd) + '/' + name;
    }
    return name;
}

bool splitPath(const QByteArray &path, QByteArray &folder, QByteArray &name)
{
    const int slash = int(path.lastIndexOf('/'));
    if (slash < 0)
        return false;
    folder = slash == 0 ? QByteArray("/") : path.left(slash);
    name = path.mid(slash + 1);
    return !name.isEmpty() && name != "." && name != "..";
}

// The folder itself, for the *at calls: reading it is not needed.
int openFolder(const QByteArray &folder)
{
    return ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Renaming over a FIFO or a device would put a file in its place (as root,
// over /dev/zero itself); a FIFO would block the write.
QString kindRefusal(const QString &fileName, const struct stat &st)
{
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is %2, not a regular file").arg(fileName, FileKindText(st.st_mode));
    return QString();
}

bool sameData(const struct stat &st, const TFileIdentity &id)
{
    return S_ISREG(st.st_mode) && st.st_dev == id.Device && st.st_ino == id.Inode && qint64(st.st_size) == id.Size
           && nanoseconds(st.st_ctim) == id.ChangeTimeNs && nanoseconds(st.st_mtim) == id.ModifyTimeNs;
}

void setData(TFileIdentity &id, const struct stat &st)
{
    id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = qint64(st.st_size);
    id.ChangeTimeNs = nanoseconds(st.st_ctim);
    id.ModifyTimeNs = nanoseconds(st.st_mtim);
}

void setFolder(TFileIdentity &id, int dirFd)
{
    struct stat st;
    if (dirFd >= 0 && ::fstat(dirFd, &st) == 0) {
        id.FolderDevice = st.st_dev;
        id.FolderInode = st.st_ino;
    }
}

// The entry a write to a name replaces, looked at once: the name's folder
// opened, a link followed to its target's entry and no further.
struct TEntry {
    int dirFd = -1;
    QByteArray folder;
    QByteArray name;
    bool viaLink = false;
    bool exists = false;
    struct stat st {};
    QString refusal; // why it may not be written, in words
    int err = 0;     // why it cannot be looked at

    TEntry() = default;
    TEntry(const TEntry &) = delete;
    TEntry &operator=(const TEntry &) = delete;
    ~TEntry()
    {
        if (dirFd >= 0)
            ::close(dirFd);
    }
    int release() { return std::exchange(dirFd, -1); }
};

// The folder of an absolute path opened, its last part the entry.
bool openParent(const QByteArray &path, TEntry &e)
{
    if (e.dirFd >= 0)
        ::close(e.release());
    if (path.endsWith('/') || !splitPath(path, e.folder, e.name)) {
        e.err = EISDIR;
        return false;
    }
    e.dirFd = openFolder(e.folder);
    if (e.dirFd < 0)
        e.err = errno;
    return e.dirFd >= 0;
}

void lookUp(const QString &fileName, TEntry &e)
{
    const QByteArray path = absoluteName(fileName);
    if (!openParent(path, e))
        return;
    struct stat st;
    if (::fstatat(e.dirFd, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            e.err = errno;
        return; // nothing there: a new file
    }
    if (S_ISLNK(st.st_mode)) {
        // A link stays a link: its target's entry is written, found now.
        e.viaLink = true;
        char resolved[PATH_MAX];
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
        if (::fstatat(e.dirFd, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) {
            e.refusal = changedText(fileName);
            return;
        }
    }
    e.refusal = kindRefusal(fileName, st);
    if (S_ISDIR(st.st_mode))
        e.err = EISDIR;
    e.exists = true;
    e.st = st;
}

// A fresh name beside the target, made by this process alone.
int createIn(int dirFd, const char *prefix, QByteArray &name, int &err)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        err = errno;
        if (err != EEXIST)
            break;
    }
    name.clear();
    return -1;
}

// A path that leads to what this process holds open, through /proc, when
// the system has it: no name met on the way can be swapped.
QString heldPath(int fd, const struct stat &held)
{
    const QString path = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd);
    struct stat st;
    if (::stat(EncodeFileName(path).constData(), &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino)
        return path;
    return QString();
}

} // namespace

TFileIdentity FileIdentityOf(const QString &fileName, int openedFd)
{
    TFileIdentity id;
    if (fileName.isEmpty())
        return id;
    TEntry e;
    lookUp(fileName, e);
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
    if (was.Folder.isEmpty())
        return FileIdentityOf(fileName);
    TFileIdentity now;
    now.IsLink = was.IsLink;
    now.Folder = was.Folder;
    now.Entry = was.Entry;
    const int dirFd = openFolder(was.Folder);
    if (dirFd < 0)
        return now; // its folder is gone: so is the file
    setFolder(now, dirFd);
    struct stat st;
    const bool found = ::fstatat(dirFd, was.Entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dirFd);
    QString why;
    if (now.FolderDevice != was.FolderDevice || now.FolderInode != was.FolderInode)
        why = folderText(fileName);
    else if (found && S_ISLNK(st.st_mode))
        why = linkText(fileName);
    else if (found)
        why = kindRefusal(fileName, st);
    if (!why.isEmpty()) {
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
    FileIdentityNow(fileName, was, turned);
    if (!turned->isEmpty())
        return -1;
    const int dirFd = openFolder(was.Folder);
    if (dirFd < 0)
        return -1;
    struct stat folder;
    if (::fstat(dirFd, &folder) != 0 || folder.st_dev != was.FolderDevice || folder.st_ino != was.FolderInode) {
        ::close(dirFd);
        *turned = folderText(fileName);
        return -1;
    }
    const int fd = ::openat(dirFd, was.Entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int err = errno;
    ::close(dirFd);
    if (fd < 0) {
        if (err == ELOOP)
            *turned = linkText(fileName);
        errno = err;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        *turned = kindRefusal(fileName, st);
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
    if (a.Exists != b.Exists || a.Folder != b.Folder || a.Entry != b.Entry || a.FolderDevice != b.FolderDevice
        || a.FolderInode != b.FolderInode)
        return false;
    return !a.Exists
           || (a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size && a.ChangeTimeNs == b.ChangeTimeNs
               && a.ModifyTimeNs == b.ModifyTimeNs);
}

TSafeFile::TSafeFile(const QString &fileName, TFileAccess access) : m_fileName(fileName), m_access(access) {}

TSafeFile::~TSafeFile()
{
    Cancel();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

bool TSafeFile::fail(const char *className, int err)
{
    if (!m_failed)
        m_error = errorOf(className, err, m_fileName);
    m_failed = true;
    return false;
}

bool TSafeFile::refuse(const QString &reason)
{
    if (m_failed)
        return false;
    fail("EFCreateError", EINVAL);
    m_error.Message = reason;
    m_error.Refused = true;
    return false;
}

bool TSafeFile::lookAtEntry()
{
    if (m_expected.Folder.isEmpty()) {
        TEntry e;
        lookUp(m_fileName, e);
        if (!e.refusal.isEmpty())
            return refuse(e.refusal);
        if (e.err != 0)
            return fail("EFCreateError", e.err);
        m_dirFd = e.release();
        m_folder = e.folder;
        m_entry = e.name;
        m_viaLink = e.viaLink;
        m_oldExists = e.exists;
        m_old = e.st;
        return true;
    }
    // The entry read before, never the name resolved again: a link put in
    // the name's place, or a link of the user's pointed elsewhere since,
    // changes nothing of where this goes.
    m_folder = m_expected.Folder;
    m_entry = m_expected.Entry;
    m_viaLink = m_expected.IsLink;
    m_dirFd = openFolder(m_folder);
    if (m_dirFd < 0)
        return fail("EFCreateError", errno);
    struct stat folder;
    if (::fstat(m_dirFd, &folder) != 0)
        return fail("EFCreateError", errno);
    if (folder.st_dev != m_expected.FolderDevice || folder.st_ino != m_expected.FolderInode)
        return refuse(folderText(m_fileName));
    m_oldExists = ::fstatat(m_dirFd, m_entry.constData(), &m_old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!m_oldExists && errno != ENOENT)
        return fail("EFCreateError", errno);
    if (m_oldExists && S_ISLNK(m_old.st_mode))
        return refuse(linkText(m_fileName));
    if (m_oldExists) {
        if (const QString kind = kindRefusal(m_fileName, m_old); !kind.isEmpty())
            return refuse(kind);
        if (S_ISDIR(m_old.st_mode))
            return fail("EFCreateError", EISDIR);
    }
    // Size and change time too: a file deleted and made again can get the
    // same inode, and its old time stamp back.
    if (m_oldExists != m_expected.Exists || (m_oldExists && !sameData(m_old, m_expected)))
        return refuse(otherFileText(m_fileName));
    return true;
}

bool TSafeFile::Open()
{
    Cancel();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = -1;
    m_failed = false;
    m_error = {};
    m_written = {};
    if (m_fileName.isEmpty())
        return fail("EFCreateError", ENOENT);
    if (!lookAtEntry())
        return false;
    if (const int err = atStep(TSaveStep::Looked, m_fileName))
        return fail("EFCreateError", err);
    if (m_oldExists && S_ISDIR(m_old.st_mode))
        return fail("EFCreateError", EISDIR);
    const bool keepsOwner = m_oldExists && m_access == TFileAccess::Shared;
    // Replacing one name of a file with further links would part it from
    // them. Another writer renames, whatever the links.
    if (keepsOwner && m_old.st_nlink > 1 && !m_forOtherWriter)
        return openInPlace();
    return makeTemporary();
}

bool TSafeFile::makeTemporary()
{
    int err = atStep(TSaveStep::MakeTemporary, m_fileName);
    if (err == 0) {
        // 0600 until it is whole.
        m_fd = createIn(m_dirFd, ".vexmira-save-", m_temp, err);
    }
    if (m_fd < 0) {
        m_temp.clear();
        // A folder that takes no new file: no write permission, or a
        // read-only mount with the file mounted writable over it.
        if (m_inPlaceFallback && !m_forOtherWriter && m_oldExists && (err == EACCES || err == EPERM || err == EROFS))
            return openInPlace();
        return fail("EFCreateError", err);
    }
    struct stat mine;
    if (::fstat(m_fd, &mine) != 0) {
        err = errno;
        ::close(std::exchange(m_fd, -1));
        ::unlinkat(m_dirFd, m_temp.constData(), 0); // made a moment ago, by this process alone
        m_temp.clear();
        return fail("EFCreateError", err);
    }
    m_tempDevice = mine.st_dev;
    m_tempInode = mine.st_ino;
    const bool keepsOwner = m_oldExists && m_access == TFileAccess::Shared;
    bool given = true;
    if (keepsOwner && (mine.st_uid != m_old.st_uid || mine.st_gid != m_old.st_gid)
        && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0) {
        given = false;
        if (!m_forOtherWriter) {
            // The new file could not be the old one's owner's: the old file
            // is written instead, keeping both.
            removeTemporary();
            return openInPlace();
        }
    }
    // The new inode takes the old file's bits, or for private files this
    // user's alone, never what the umask happens to allow. One that could
    // not be given to the old file's owner stays this user's alone.
    m_mode = m_access == TFileAccess::Private ? mode_t(0600)
             : !given                         ? mode_t(0600)
             : m_oldExists                    ? m_old.st_mode & 07777
                                              : newFileMode();
    // Another writer's rename keeps the bits the file has.
    if (m_forOtherWriter && ::fchmod(m_fd, m_mode) != 0) {
        err = errno;
        removeTemporary();
        return fail("EFCreateError", err);
    }
    return true;
}

bool TSafeFile::openInPlace()
{
    // Only the file that was looked at, through no link that appeared since.
    const int fd = ::openat(m_dirFd, m_entry.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? refuse(changedText(m_fileName)) : fail("EFCreateError", errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != m_old.st_dev || st.st_ino != m_old.st_ino
        || st.st_size != m_old.st_size || nanoseconds(st.st_ctim) != nanoseconds(m_old.st_ctim)) {
        ::close(fd);
        return refuse(changedText(m_fileName));
    }
    m_fd = fd;
    m_inPlace = true;
    if (const int err = atStep(TSaveStep::InPlaceOpened, m_fileName)) {
        ::close(std::exchange(m_fd, -1));
        m_inPlace = false;
        return fail("EFCreateError", err);
    }
    if (!makeBackup())
        return false;
    if (::ftruncate(m_fd, 0) != 0) {
        const int err = errno;
        fail("EWriteError", err);
        restore();
        return false;
    }
    return true;
}

bool TSafeFile::makeBackup()
{
    QByteArray content;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !readAll(m_fd, st.st_size, content))
        return fail("EFCreateError", errno);
    QByteArray name;
    int err = 0;
    m_backupFd = createIn(m_dirFd, ".vexmira-backup-", name, err);
    if (m_backupFd >= 0) {
        m_backup = m_folder + '/' + name;
    } else if (err == EACCES || err == EPERM || err == EROFS) {
        // A folder that lets us write the file but not add one beside it.
        m_backup = EncodeFileName(QDir::tempPath()) + "/.vexmira-backup-XXXXXX";
        m_backupFd = ::mkostemp(m_backup.data(), O_CLOEXEC);
        err = m_backupFd < 0 ? errno : 0;
    }
    if (m_backupFd >= 0)
        err = writeAll(m_backupFd, DecodeFileName(m_backup), content.constData(), content.size());
    if (err == 0 && syncFailed(m_backupFd))
        err = errno;
    if (err != 0 || m_backupFd < 0) {
        // Nothing of the file was touched yet.
        if (m_backupFd >= 0) {
            ::close(m_backupFd);
            ::unlink(m_backup.constData());
        }
        m_backupFd = -1;
        m_backup.clear();
        ::close(std::exchange(m_fd, -1));
        m_inPlace = false;
        return fail("EFCreateError", err);
    }
    return true;
}

void TSafeFile::restore()
{
    if (!m_inPlace || m_backup.isEmpty())
        return;
    QByteArray old;
    bool ok = m_backupFd >= 0 && readAll(m_backupFd, ::lseek(m_backupFd, 0, SEEK_END), old);
    if (ok && m_fd < 0) {
        // Closing the file failed: the same inode, opened again.
        const int fd = ::openat(m_dirFd, m_entry.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == m_old.st_dev && st.st_ino == m_old.st_ino)
            m_fd = fd;
        else if (fd >= 0)
            ::close(fd);
    }
    ok = ok && m_fd >= 0 && writeBack(m_fd, old);
    if (m_backupFd >= 0)
        ::close(m_backupFd);
    m_backupFd = -1;
    if (ok) {
        ::unlink(m_backup.constData());
    } else if (m_failed) {
        m_error.Message += QStringLiteral(" (its old content is kept in %1)").arg(DecodeFileName(m_backup));
    }
    m_backup.clear();
}

void TSafeFile::removeTemporary()
{
    if (m_fd >= 0 && !m_inPlace)
        ::close(std::exchange(m_fd, -1));
    if (m_temp.isEmpty())
        return;
    // Only while the name still holds the file made here.
    struct stat st;
    if (m_dirFd >= 0 && ::fstatat(m_dirFd, m_temp.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && st.st_dev == m_tempDevice && st.st_ino == m_tempInode)
        ::unlinkat(m_dirFd, m_temp.constData(), 0);
    m_temp.clear();
}

bool TSafeFile::Write(const char *data, qint64 size)
{
    if (m_failed)
        return false;
    if (m_fd < 0)
        return fail("EWriteError", EBADF);
    if (const int err = writeAll(m_fd, m_fileName, data, size))
        return fail("EWriteError", err);
    return true;
}

bool TSafeFile::replaceOld()
{
    const char *temp = m_temp.constData(), *entry = m_entry.constData();
    if (m_oldExists) {
        // Still the file looked at, unchanged: a file deleted and made again
        // meanwhile may have got its inode, but not its change time.
        struct stat now;
        if (::fstatat(m_dirFd, entry, &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode)
            || now.st_dev != m_old.st_dev || now.st_ino != m_old.st_ino || now.st_size != m_old.st_size
            || nanoseconds(now.st_ctim) != nanoseconds(m_old.st_ctim))
            return refuse(changedText(m_fileName));
        // Swapped in one step, then the file that came out is checked: only
        // the one looked at may go, anything else goes back where it was.
        if (::renameat2(m_dirFd, temp, m_dirFd, entry, RENAME_EXCHANGE) == 0) {
            struct stat out;
            if (::fstatat(m_dirFd, temp, &out, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(out.st_mode)
                && out.st_dev == m_old.st_dev && out.st_ino == m_old.st_ino) {
                ::unlinkat(m_dirFd, temp, 0);
                m_temp.clear();
                return true;
            }
            ::renameat2(m_dirFd, temp, m_dirFd, entry, RENAME_EXCHANGE);
            return refuse(changedText(m_fileName));
        }
        if (!flagsUnsupported(errno))
            return fail("EWriteError", errno);
        // No swap on this file system: the look above and the rename are two
        // steps, and the rename still replaces the entry, never a link's target.
        if (::renameat(m_dirFd, temp, m_dirFd, entry) != 0)
            return fail("EWriteError", errno);
        m_temp.clear();
        return true;
    }
    // Nothing was there: nothing that came since is replaced.
    if (::renameat2(m_dirFd, temp, m_dirFd, entry, RENAME_NOREPLACE) == 0) {
        m_temp.clear();
        return true;
    }
    int err = errno;
    if (flagsUnsupported(err)) {
        // A hard link cannot replace either; a file system without links
        // (FAT) leaves the look and the rename as two steps.
        if (::linkat(m_dirFd, temp, m_dirFd, entry, 0) == 0) {
            ::unlinkat(m_dirFd, temp, 0);
            m_temp.clear();
            return true;
        }
        err = errno;
        struct stat there;
        if (err != EEXIST && ::fstatat(m_dirFd, entry, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            if (::renameat(m_dirFd, temp, m_dirFd, entry) == 0) {
                m_temp.clear();
                return true;
            }
            err = errno;
        } else if (err != EEXIST) {
            err = EEXIST;
        }
    }
    if (err == EEXIST)
        return refuse(changedText(m_fileName));
    return fail("EWriteError", err);
}

void TSafeFile::recordWritten()
{
    m_written = {};
    m_written.IsLink = m_viaLink;
    m_written.Folder = m_folder;
    m_written.Entry = m_entry;
    setFolder(m_written, m_dirFd);
    struct stat st;
    if (::fstatat(m_dirFd, m_entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        setData(m_written, st);
}

bool TSafeFile::Commit()
{
    if (m_fd < 0 && !m_failed)
        fail("EWriteError", EBADF);
    if (!m_failed) {
        if (const int err = atStep(TSaveStep::Written, m_fileName))
            fail("EWriteError", err);
    }
    if (m_failed) {
        Cancel();
        return false;
    }
    int err = 0;
    // Its bits only now that it is whole: until it replaces the old file it
    // is this user's alone.
    if (!m_inPlace && ::fchmod(m_fd, m_mode) != 0)
        err = errno;
    if (err == 0 && syncFailed(m_fd))
        err = errno;
    if (err != 0) {
        fail("EWriteError", err);
        Cancel();
        return false;
    }
    // Written in place: the name must still lead to that file, or the text
    // went where nobody finds it. The old content goes back into it.
    struct stat now;
    if (m_inPlace
        && (::fstatat(m_dirFd, m_entry.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != m_old.st_dev
            || now.st_ino != m_old.st_ino)) {
        refuse(changedText(m_fileName));
        Cancel();
        return false;
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(m_fd) != 0)
        err = errno;
    m_fd = -1;
    if (err == 0 && !m_inPlace)
        err = atStep(TSaveStep::Replacing, m_fileName);
    if (err != 0)
        fail("EWriteError", err);
    if (m_failed || (!m_inPlace && !replaceOld())) {
        Cancel();
        return false;
    }
    if (m_inPlace) {
        ::close(m_backupFd);
        m_backupFd = -1;
        ::unlink(m_backup.constData());
        m_backup.clear();
        m_inPlace = false;
    }
    recordWritten();
    ::close(std::exchange(m_dirFd, -1));
    tellInPlace(m_fileName);
    return true;
}

void TSafeFile::Cancel()
{
    // An in-place write not committed gives the file its old content back.
    if (m_inPlace) {
        if (!m_failed)
            fail("EWriteError", ECANCELED);
        restore();
        m_inPlace = false;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    removeTemporary();
}

bool WriteFileSafely(const QString &fileName, const QByteArray &bytes, TFileAccess access, TFileError *error)
{
    TSafeFile f(fileName, access);
    if (f.Open() && f.Write(bytes) && f.Commit())
        return true;
    if (error)
        *error = f.Error();
    return false;
}

bool AppendFileSafely(const QString &fileName, const QByteArray &bytes, TFileAccess access, TFileError *error)
{
    const auto failed = [&](const char *className, int err) {
        if (error)
            *error = errorOf(className, err, fileName);
        return false;
    };
    const auto refused = [&](const QString &reason) {
        if (error)
            *error = {QStringLiteral("EFCreateError"), reason, EINVAL, true};
        return false;
    };
    TEntry e;
    lookUp(fileName, e);
    if (!e.refusal.isEmpty())
        return refused(e.refusal);
    if (e.err != 0)
        return failed("EFCreateError", e.err);
    const mode_t mode = access == TFileAccess::Private ? 0600 : 0666;
    const int fd = ::openat(e.dirFd, e.name.constData(),
                            O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == ELOOP ? refused(changedText(fileName)) : failed("EFCreateError", errno);
    struct stat st;
    int statErr = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
    // Never a line of the history in a file others may read.
    if (statErr == 0 && access == TFileAccess::Private && (st.st_mode & 077) && ::fchmod(fd, 0600) != 0)
        statErr = errno;
    if (statErr != 0) {
        ::close(fd);
        return failed("EFCreateError", statErr);
    }
    TLanded landed;
    int err = writeAll(fd, fileName, bytes.constData(), bytes.size(), &landed);
    if (err == 0 && syncFailed(fd))
        err = errno;
    if (err != 0) {
        // Half an append would leave a line cut in two: its bytes come off
        // again, but only while they are the file's end (what another
        // instance appended after them stays).
        struct stat now;
        if (landed.firstStart >= 0 && ::fstat(fd, &now) == 0 && now.st_size == landed.lastEnd
            && ::ftruncate(fd, landed.firstStart) == 0)
            ::fsync(fd);
        const bool empty = ::fstat(fd, &now) == 0 && now.st_size == 0;
        ::close(fd);
        // The file this append made, while the name still holds it.
        struct stat there;
        if (!e.exists && empty && ::fstatat(e.dirFd, e.name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && there.st_dev == now.st_dev && there.st_ino == now.st_ino)
            ::unlinkat(e.dirFd, e.name.constData(), 0);
        return failed("EWriteError", err);
    }
    if (::close(fd) != 0)
        return failed("EWriteError", errno);
    return true;
}

// ---- Files another program writes ------------------------------------------------

class TSiblingFiles
{
public:
    struct TInWork {
        std::unique_ptr<TSafeFile> file;
        TSiblingFile paths;
    };
    static std::vector<TInWork> &inWork()
    {
        static std::vector<TInWork> files;
        return files;
    }
    // The writer is done with it: renamed over the target, or removed.
    static bool finished(const TSafeFile &f, bool *inPlace)
    {
        struct stat st;
        if (::fstatat(f.m_dirFd, f.m_temp.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == f.m_tempDevice
            && st.st_ino == f.m_tempInode)
            return false;
        *inPlace = ::fstatat(f.m_dirFd, f.m_entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                   && st.st_dev == f.m_tempDevice && st.st_ino == f.m_tempInode;
        return true;
    }
    static void forget(TSafeFile &f)
    {
        // Its name now belongs to the target or to nobody.
        f.m_temp.clear();
    }
    static bool isInWork(const TSafeFile &f, const struct stat &folder, const QByteArray &name)
    {
        struct stat mine;
        return name == f.m_temp && ::fstat(f.m_dirFd, &mine) == 0 && mine.st_dev == folder.st_dev
               && mine.st_ino == folder.st_ino;
    }
    static bool make(const QString &fileName, TSiblingFile *sibling, TFileError *error)
    {
        auto f = std::make_unique<TSafeFile>(fileName);
        f->m_forOtherWriter = true;
        if (!f->Open()) {
            if (error)
                *error = f->Error();
            return false;
        }
        struct stat folder, file;
        const bool held = ::fstat(f->m_dirFd, &folder) == 0 && ::fstat(f->m_fd, &file) == 0;
        const QString write = held ? heldPath(f->m_fd, file) : QString();
        const QString dir = held ? heldPath(f->m_dirFd, folder) : QString();
        const QString plainDir = DecodeFileName(f->m_folder == "/" ? QByteArray() : f->m_folder);
        TSiblingFile paths;
        paths.WritePath = !write.isEmpty() ? write : plainDir + QLatin1Char('/') + DecodeFileName(f->m_temp);
        const QString base = !dir.isEmpty() ? dir : plainDir;
        paths.TempPath = base + QLatin1Char('/') + DecodeFileName(f->m_temp);
        paths.TargetPath = base + QLatin1Char('/') + DecodeFileName(f->m_entry);
        *sibling = paths;
        inWork().push_back({std::move(f), paths});
        return true;
    }
};

bool CreateSiblingFile(const QString &fileName, TSiblingFile *sibling, TFileError *error)
{
    SettleSiblingFiles();
    return TSiblingFiles::make(fileName, sibling, error);
}

void SettleSiblingFiles()
{
    auto &files = TSiblingFiles::inWork();
    QStringList placed;
    for (auto it = files.begin(); it != files.end();) {
        bool inPlace = false;
        if (!TSiblingFiles::finished(*it->file, &inPlace)) {
            ++it;
            continue;
        }
        if (inPlace)
            placed << it->file->FileName();
        TSiblingFiles::forget(*it->file);
        it = files.erase(it);
    }
    for (const QString &name : placed)
        tellInPlace(name);
}

void DropSiblingFile(const TSiblingFile &sibling)
{
    auto &files = TSiblingFiles::inWork();
    // Removed as it is destroyed, while its name still holds it.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const TSiblingFiles::TInWork &w) { return w.paths.TempPath == sibling.TempPath; }),
                files.end());
}

void DropSiblingFiles()
{
    SettleSiblingFiles();
    TSiblingFiles::inWork().clear();
}

bool IsSiblingFileInWork(const QString &folder, const QString &name)
{
    const auto &files = TSiblingFiles::inWork();
    struct stat st;
    if (files.empty() || ::stat(EncodeFileName(folder).constData(), &st) != 0)
        return false;
    const QByteArray bytes = EncodeFileName(name);
    return std::any_of(files.begin(), files.end(),
                       [&](const TSiblingFiles::TInWork &w) { return TSiblingFiles::isInWork(*w.file, st, bytes); });
}

QVector<TSiblingFile> SiblingFilesInWork()
{
    QVector<TSiblingFile> out;
    for (const TSiblingFiles::TInWork &w : TSiblingFiles::inWork())
        out << w.paths;
    return out;
}

void SetFileInPlaceHook(std::function<void(const QString &fileName)> hook)
{
    inPlaceHook() = std::move(hook);
}

bool MakePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty())
        return false;
    if (IsExistingFolder(clean))
        return true;
    const int slash = int(clean.lastIndexOf(QLatin1Char('/')));
    if (slash > 0 && !MakePrivateFolder(clean.left(slash)))
        return false;
    return ::mkdir(EncodeFileName(clean).constData(), 0700) == 0 || (errno == EEXIST && IsExistingFolder(clean));
}

void SetFileWriteSeam(TFileWriteSeam seam)
{
    writeSeam() = std::move(seam);
}

void SetSaveStepSeam(TSaveStepSeam seam)
{
    stepSeam() = std::move(seam);
}
