// Writing files whole or not at all, on the entry that was looked at.
#include "core/safefile.h"

#include "core/filenames.h"
#include "core/regularfile.h"
#include "core/savejournal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

TFileError errorOf(const char *className, int err, const QString &fileName)
{
    if (err == 0)
        err = EIO; // a device that failed without saying why
    return {QLatin1String(className), qt_error_string(err) + QStringLiteral(": ") + fileName, err, false};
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

} // namespace

TTemporaryFile::~TTemporaryFile()
{
    Remove();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

TTemporaryFile::TTemporaryFile(TTemporaryFile &&other) noexcept
{
    *this = std::move(other);
}

TTemporaryFile &TTemporaryFile::operator=(TTemporaryFile &&other) noexcept
{
    if (this == &other)
        return *this;
    Remove();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = std::exchange(other.m_dirFd, -1);
    m_fd = std::exchange(other.m_fd, -1);
    m_folder = std::exchange(other.m_folder, {});
    m_name = std::exchange(other.m_name, {});
    m_target = std::exchange(other.m_target, {});
    m_device = other.m_device;
    m_inode = other.m_inode;
    m_record = std::exchange(other.m_record, 0);
    return *this;
}

int TTemporaryFile::Create(int dirFd, const QByteArray &folder, const QByteArray &target)
{
    Remove();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (m_dirFd < 0)
        return errno;
    int err = 0;
    // 0600 until it is whole.
    m_fd = createIn(m_dirFd, ".vexmira-save-", m_name, err);
    if (m_fd < 0)
        return err;
    struct stat mine;
    if (::fstat(m_fd, &mine) != 0) {
        err = errno;
        ::close(std::exchange(m_fd, -1));
        ::unlinkat(m_dirFd, m_name.constData(), 0); // made a moment ago, by this process alone
        m_name.clear();
        return err;
    }
    m_folder = folder;
    m_target = target;
    m_device = mine.st_dev;
    m_inode = mine.st_ino;
    m_record = RecordTemporaryFile(m_dirFd, m_folder, m_name, m_fd);
    return 0;
}

int TTemporaryFile::Close()
{
    if (m_fd < 0)
        return 0;
    return ::close(std::exchange(m_fd, -1)) == 0 ? 0 : errno;
}

bool TTemporaryFile::IsThere() const
{
    struct stat st;
    return IsMade() && ::fstatat(m_dirFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
           && st.st_dev == m_device && st.st_ino == m_inode;
}

bool TTemporaryFile::IsInPlace() const
{
    struct stat st;
    return IsMade() && ::fstatat(m_dirFd, m_target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
           && st.st_dev == m_device && st.st_ino == m_inode;
}

bool TTemporaryFile::IsNamed(const struct stat &folderStat, const QByteArray &name) const
{
    struct stat mine;
    return IsMade() && name == m_name && ::fstat(m_dirFd, &mine) == 0 && mine.st_dev == folderStat.st_dev
           && mine.st_ino == folderStat.st_ino;
}

void TTemporaryFile::Forget()
{
    Close();
    ForgetTemporaryFile(std::exchange(m_record, 0));
    m_name.clear();
}

void TTemporaryFile::Remove()
{
    // Only while the name still holds the file made here.
    if (IsThere())
        ::unlinkat(m_dirFd, m_name.constData(), 0);
    Forget();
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
        TFileEntry e;
        LookUpFileEntry(m_fileName, e);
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
    m_dirFd = OpenFolderOnly(m_folder);
    if (m_dirFd < 0)
        return fail("EFCreateError", errno);
    struct stat folder;
    if (::fstat(m_dirFd, &folder) != 0)
        return fail("EFCreateError", errno);
    if (folder.st_dev != m_expected.FolderDevice || folder.st_ino != m_expected.FolderInode)
        return refuse(FolderReplacedText(m_fileName));
    m_oldExists = ::fstatat(m_dirFd, m_entry.constData(), &m_old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!m_oldExists && errno != ENOENT)
        return fail("EFCreateError", errno);
    if (m_oldExists && S_ISLNK(m_old.st_mode))
        return refuse(FileLinkedText(m_fileName));
    if (m_oldExists) {
        if (const QString kind = FileKindRefusal(m_fileName, m_old); !kind.isEmpty())
            return refuse(kind);
        if (S_ISDIR(m_old.st_mode))
            return fail("EFCreateError", EISDIR);
    }
    // Size and change time too: a file deleted and made again can get the
    // same inode, and its old time stamp back.
    if (m_oldExists != m_expected.Exists || (m_oldExists && !HoldsIdentity(m_old, m_expected)))
        return refuse(OtherFileText(m_fileName));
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
    if (err == 0)
        err = m_temp.Create(m_dirFd, m_folder, m_entry);
    if (err != 0) {
        m_temp.Remove();
        // A folder that takes no new file: no write permission, or a
        // read-only mount with the file mounted writable over it.
        if (m_inPlaceFallback && !m_forOtherWriter && m_oldExists && (err == EACCES || err == EPERM || err == EROFS))
            return openInPlace();
        return fail("EFCreateError", err);
    }
    struct stat mine;
    if (::fstat(m_temp.Fd(), &mine) != 0) {
        err = errno;
        m_temp.Remove();
        return fail("EFCreateError", err);
    }
    const bool keepsOwner = m_oldExists && m_access == TFileAccess::Shared;
    bool given = true;
    if (keepsOwner && (mine.st_uid != m_old.st_uid || mine.st_gid != m_old.st_gid)
        && ::fchown(m_temp.Fd(), m_old.st_uid, m_old.st_gid) != 0) {
        given = false;
        if (!m_forOtherWriter) {
            // The new file could not be the old one's owner's: the old file
            // is written instead, keeping both.
            m_temp.Remove();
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
    if (m_forOtherWriter && ::fchmod(m_temp.Fd(), m_mode) != 0) {
        err = errno;
        m_temp.Remove();
        return fail("EFCreateError", err);
    }
    return true;
}

bool TSafeFile::openInPlace()
{
    // Only the file that was looked at, through no link that appeared since.
    const int fd = ::openat(m_dirFd, m_entry.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? refuse(FileChangedText(m_fileName)) : fail("EFCreateError", errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != m_old.st_dev || st.st_ino != m_old.st_ino
        || st.st_size != m_old.st_size || FileTimeNs(st.st_ctim) != FileTimeNs(m_old.st_ctim)) {
        ::close(fd);
        return refuse(FileChangedText(m_fileName));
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

TTemporaryFile TSafeFile::ReleaseTemporary()
{
    return std::move(m_temp);
}

bool TSafeFile::Write(const char *data, qint64 size)
{
    if (m_failed)
        return false;
    if (fd() < 0)
        return fail("EWriteError", EBADF);
    if (const int err = writeAll(fd(), m_fileName, data, size))
        return fail("EWriteError", err);
    return true;
}

bool TSafeFile::replaceOld()
{
    const char *temp = m_temp.Name().constData(), *entry = m_entry.constData();
    if (m_oldExists) {
        // Still the file looked at, unchanged: a file deleted and made again
        // meanwhile may have got its inode, but not its change time.
        struct stat now;
        if (::fstatat(m_dirFd, entry, &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode)
            || now.st_dev != m_old.st_dev || now.st_ino != m_old.st_ino || now.st_size != m_old.st_size
            || FileTimeNs(now.st_ctim) != FileTimeNs(m_old.st_ctim))
            return refuse(FileChangedText(m_fileName));
        // Swapped in one step, then the file that came out is checked: only
        // the one looked at may go, anything else goes back where it was.
        if (::renameat2(m_dirFd, temp, m_dirFd, entry, RENAME_EXCHANGE) == 0) {
            struct stat out;
            if (::fstatat(m_dirFd, temp, &out, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(out.st_mode)
                && out.st_dev == m_old.st_dev && out.st_ino == m_old.st_ino) {
                ::unlinkat(m_dirFd, temp, 0);
                m_temp.Forget();
                return true;
            }
            ::renameat2(m_dirFd, temp, m_dirFd, entry, RENAME_EXCHANGE);
            return refuse(FileChangedText(m_fileName));
        }
        if (!flagsUnsupported(errno))
            return fail("EWriteError", errno);
        // No swap on this file system: the look above and the rename are two
        // steps, and the rename still replaces the entry, never a link's target.
        if (::renameat(m_dirFd, temp, m_dirFd, entry) != 0)
            return fail("EWriteError", errno);
        m_temp.Forget();
        return true;
    }
    // Nothing was there: nothing that came since is replaced.
    if (::renameat2(m_dirFd, temp, m_dirFd, entry, RENAME_NOREPLACE) == 0) {
        m_temp.Forget();
        return true;
    }
    int err = errno;
    if (flagsUnsupported(err)) {
        // A hard link cannot replace either; a file system without links
        // (FAT) leaves the look and the rename as two steps.
        if (::linkat(m_dirFd, temp, m_dirFd, entry, 0) == 0) {
            ::unlinkat(m_dirFd, temp, 0);
            m_temp.Forget();
            return true;
        }
        err = errno;
        struct stat there;
        if (err != EEXIST && ::fstatat(m_dirFd, entry, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            if (::renameat(m_dirFd, temp, m_dirFd, entry) == 0) {
                m_temp.Forget();
                return true;
            }
            err = errno;
        } else if (err != EEXIST) {
            err = EEXIST;
        }
    }
    if (err == EEXIST)
        return refuse(FileChangedText(m_fileName));
    return fail("EWriteError", err);
}

bool TSafeFile::Commit()
{
    if (fd() < 0 && !m_failed)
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
    if (!m_inPlace && ::fchmod(fd(), m_mode) != 0)
        err = errno;
    if (err == 0 && syncFailed(fd()))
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
        refuse(FileChangedText(m_fileName));
        Cancel();
        return false;
    }
    // Some file systems report a full disk only when the file is closed.
    if (!m_inPlace)
        err = m_temp.Close();
    else if (::close(std::exchange(m_fd, -1)) != 0)
        err = errno;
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
    m_written = IdentityOfEntry(m_dirFd, m_folder, m_entry, m_viaLink);
    ::close(std::exchange(m_dirFd, -1));
    TellFileInPlace(m_fileName);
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
    m_temp.Remove();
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
    TFileEntry e;
    LookUpFileEntry(fileName, e);
    if (!e.refusal.isEmpty())
        return refused(e.refusal);
    if (e.err != 0)
        return failed("EFCreateError", e.err);
    const mode_t mode = access == TFileAccess::Private ? 0600 : 0666;
    const int fd = ::openat(e.dirFd, e.name.constData(),
                            O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == ELOOP ? refused(FileChangedText(fileName)) : failed("EFCreateError", errno);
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

void SetFileInPlaceHook(std::function<void(const QString &fileName)> hook)
{
    inPlaceHook() = std::move(hook);
}

void TellFileInPlace(const QString &fileName)
{
    // A copy: the listener may set another hook.
    if (const auto hook = inPlaceHook())
        hook(fileName);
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
