// Writing files whole or not at all.
#include "core/safefile.h"

#include "core/filenames.h"
#include "core/regularfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileWriteSeam &writeSeam()
{
    static TFileWriteSeam seam;
    return seam;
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

// What the name leads to, on its own bytes: whether it is a link, and the
// stat of what it leads to (*exists false when nothing is there). Returns
// the reason a write must not go there, empty when it may.
QString inspectTarget(const QString &fileName, const QByteArray &name, bool &isLink, bool &exists, struct stat &st)
{
    struct stat lst;
    isLink = ::lstat(name.constData(), &lst) == 0 && S_ISLNK(lst.st_mode);
    exists = ::stat(name.constData(), &st) == 0;
    if (!exists && isLink) {
        // Writing through it would make a file wherever it points.
        char to[PATH_MAX];
        const ssize_t n = ::readlink(name.constData(), to, sizeof to - 1);
        const QString target = n > 0 ? DecodeFileName(QByteArray(to, int(n))) : QString();
        return QStringLiteral("%1 is a link to %2, which does not exist").arg(fileName, target);
    }
    // Renaming over a FIFO or a device would put a file in its place (as
    // root, over /dev/zero itself); a FIFO would block the write.
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is %2, not a regular file").arg(fileName, FileKindText(st.st_mode));
    return QString();
}

QString fileNameOf(const QByteArray &path)
{
    return DecodeFileName(path);
}

} // namespace

TFileIdentity FileIdentityOf(const QString &fileName)
{
    TFileIdentity id;
    if (fileName.isEmpty())
        return id;
    const QByteArray name = EncodeFileName(fileName);
    struct stat st;
    id.IsLink = ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode);
    if (::stat(name.constData(), &st) == 0) {
        id.Exists = true;
        id.Device = st.st_dev;
        id.Inode = st.st_ino;
    }
    return id;
}

bool SameFile(const TFileIdentity &a, const TFileIdentity &b)
{
    return a.Exists == b.Exists && a.IsLink == b.IsLink && a.Device == b.Device && a.Inode == b.Inode;
}

QString FileTurnedReason(const QString &fileName, const TFileIdentity &was, const TFileIdentity &now)
{
    if (!was.Exists)
        return QString();
    if (!was.IsLink && now.IsLink)
        return QStringLiteral("%1 has been replaced by a link since it was opened or saved").arg(fileName);
    if (was.IsLink && (!now.IsLink || !now.Exists || now.Device != was.Device || now.Inode != was.Inode))
        return QStringLiteral("%1 no longer leads to the file that was opened or saved").arg(fileName);
    return QString();
}

QString ReplaceRefusal(const QString &fileName)
{
    bool isLink = false, exists = false;
    struct stat st;
    return inspectTarget(fileName, EncodeFileName(fileName), isLink, exists, st);
}

TSafeFile::TSafeFile(const QString &fileName, TFileAccess access) : m_fileName(fileName), m_access(access) {}

TSafeFile::~TSafeFile()
{
    Cancel();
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
    fail("EFCreateError", EINVAL);
    m_error.Message = reason;
    m_error.Refused = true;
    return false;
}

bool TSafeFile::Open()
{
    Cancel();
    m_failed = false;
    m_error = {};
    if (m_fileName.isEmpty())
        return fail("EFCreateError", ENOENT);
    m_target = EncodeFileName(m_fileName);
    bool isLink = false, exists = false;
    struct stat st;
    if (const QString refusal = inspectTarget(m_fileName, m_target, isLink, exists, st); !refusal.isEmpty())
        return refuse(refusal);
    if (m_expected.Exists) {
        TFileIdentity now;
        now.Exists = exists;
        now.IsLink = isLink;
        now.Device = exists ? st.st_dev : 0;
        now.Inode = exists ? st.st_ino : 0;
        QString turned = FileTurnedReason(m_fileName, m_expected, now);
        if (turned.isEmpty() && !SameFile(m_expected, now))
            turned = QStringLiteral("%1 is no longer the file that was opened or saved").arg(m_fileName);
        if (!turned.isEmpty())
            return refuse(turned);
    }
    // A link stays a link: its target is written.
    char resolved[PATH_MAX];
    if (isLink && ::realpath(m_target.constData(), resolved))
        m_target = resolved;
    if (exists && S_ISDIR(st.st_mode))
        return fail("EFCreateError", EISDIR);
    const bool keepsOwner = exists && m_access == TFileAccess::Shared;
    // Replacing one name of a file with further links would part it from them.
    if (keepsOwner && st.st_nlink > 1)
        return openInPlace(st);

    const int slash = int(m_target.lastIndexOf('/'));
    m_temp = (slash >= 0 ? m_target.left(slash + 1) : QByteArray()) + ".vexmira-save-XXXXXX";
    // mkostemp makes it 0600: it stays so until it is whole.
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int err = errno;
        m_temp.clear();
        if (m_inPlaceFallback && exists && (err == EACCES || err == EPERM))
            return openInPlace(st);
        return fail("EFCreateError", err);
    }
    if (keepsOwner) {
        struct stat mine;
        const bool differs = ::fstat(m_fd, &mine) != 0 || mine.st_uid != st.st_uid || mine.st_gid != st.st_gid;
        if (differs && ::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
            // The new file could not be the old one's owner's: the old file
            // is written instead, keeping both.
            ::close(m_fd);
            m_fd = -1;
            ::unlink(m_temp.constData());
            m_temp.clear();
            return openInPlace(st);
        }
    }
    // The new inode takes the old file's bits, or for private files this
    // user's alone, never what the umask happens to allow.
    m_mode = m_access == TFileAccess::Private ? mode_t(0600) : exists ? st.st_mode & 07777 : newFileMode();
    return true;
}

bool TSafeFile::openInPlace(const struct stat &old)
{
    // Through no link that appeared since the look above, and only the file
    // that was looked at.
    const int fd = ::open(m_target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail("EFCreateError", errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old.st_dev || st.st_ino != old.st_ino) {
        ::close(fd);
        return refuse(QStringLiteral("%1 changed while it was being saved").arg(m_fileName));
    }
    m_fd = fd;
    m_inPlace = true;
    if (!makeBackup(st))
        return false;
    if (::ftruncate(m_fd, 0) != 0) {
        const int err = errno;
        restore();
        return fail("EWriteError", err);
    }
    return true;
}

bool TSafeFile::makeBackup(const struct stat &old)
{
    QByteArray content;
    if (!readAll(m_fd, old.st_size, content))
        return fail("EFCreateError", errno);
    const int slash = int(m_target.lastIndexOf('/'));
    m_backup = (slash >= 0 ? m_target.left(slash + 1) : QByteArray()) + ".vexmira-backup-XXXXXX";
    m_backupFd = ::mkostemp(m_backup.data(), O_CLOEXEC);
    if (m_backupFd < 0 && (errno == EACCES || errno == EPERM)) {
        // A folder that lets us write the file but not add one beside it.
        m_backup = EncodeFileName(QDir::tempPath()) + "/.vexmira-backup-XXXXXX";
        m_backupFd = ::mkostemp(m_backup.data(), O_CLOEXEC);
    }
    int err = m_backupFd < 0 ? errno : 0;
    if (err == 0)
        err = writeAll(m_backupFd, fileNameOf(m_backup), content.constData(), content.size());
    if (err == 0 && syncFailed(m_backupFd))
        err = errno;
    if (err != 0) {
        // Nothing of the file was touched yet.
        if (m_backupFd >= 0) {
            ::close(m_backupFd);
            ::unlink(m_backup.constData());
        }
        m_backupFd = -1;
        m_backup.clear();
        ::close(m_fd);
        m_fd = -1;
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
    if (ok && m_fd < 0)
        m_fd = ::open(m_target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ok = ok && m_fd >= 0 && writeBack(m_fd, old);
    if (m_backupFd >= 0)
        ::close(m_backupFd);
    m_backupFd = -1;
    if (ok) {
        ::unlink(m_backup.constData());
    } else if (m_failed) {
        m_error.Message += QStringLiteral(" (its old content is kept in %1)").arg(fileNameOf(m_backup));
    }
    m_backup.clear();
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

bool TSafeFile::Commit()
{
    if (m_fd < 0 && !m_failed)
        fail("EWriteError", EBADF);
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
    // Some file systems report a full disk only when the file is closed.
    if (::close(m_fd) != 0)
        err = errno;
    m_fd = -1;
    if (err == 0 && !m_temp.isEmpty() && ::rename(m_temp.constData(), m_target.constData()) != 0)
        err = errno;
    if (err != 0) {
        fail("EWriteError", err);
        Cancel();
        return false;
    }
    m_temp.clear();
    if (m_inPlace) {
        ::close(m_backupFd);
        m_backupFd = -1;
        ::unlink(m_backup.constData());
        m_backup.clear();
        m_inPlace = false;
    }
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
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    m_temp.clear();
}

bool CreateSiblingFile(const QString &fileName, QString *tempName, TFileError *error)
{
    const auto failed = [&](int err, const QString &reason = QString()) {
        if (error) {
            *error = errorOf("EFCreateError", err, fileName);
            if (!reason.isEmpty())
                error->Message = reason;
        }
        return false;
    };
    if (fileName.isEmpty())
        return failed(ENOENT);
    const QByteArray name = EncodeFileName(fileName);
    bool isLink = false, exists = false;
    struct stat st;
    if (const QString refusal = inspectTarget(fileName, name, isLink, exists, st); !refusal.isEmpty())
        return failed(EINVAL, refusal);
    if (exists && S_ISDIR(st.st_mode))
        return failed(EISDIR);
    // Beside a link's target, which the rename replaces (the link stays).
    QByteArray target = name;
    char resolved[PATH_MAX];
    if (isLink && ::realpath(name.constData(), resolved))
        target = resolved;
    const int slash = int(target.lastIndexOf('/'));
    QByteArray temp = (slash >= 0 ? target.left(slash + 1) : QByteArray()) + ".vexmira-save-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // Octave's save truncates this inode and keeps its owner and bits: the
    // old file's, or for a new one what the umask gives, as a save in place
    // would have left them.
    mode_t mode = newFileMode();
    if (exists) {
        // Not ours to give away: the new file stays this user's alone.
        const bool given = (st.st_uid == ::geteuid() && st.st_gid == ::getegid())
                           || ::fchown(fd, st.st_uid, st.st_gid) == 0;
        mode = given ? (st.st_mode & 07777) : 0600;
    }
    if (::fchmod(fd, mode) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return failed(code);
    }
    ::close(fd);
    *tempName = DecodeFileName(temp);
    return true;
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
    const QByteArray name = EncodeFileName(fileName);
    const auto failed = [&](const char *className, int err) {
        if (error)
            *error = errorOf(className, err, fileName);
        return false;
    };
    bool isLink = false, existed = false;
    struct stat st;
    if (const QString refusal = inspectTarget(fileName, name, isLink, existed, st); !refusal.isEmpty()) {
        if (error)
            *error = {QStringLiteral("EFCreateError"), refusal, EINVAL, true};
        return false;
    }
    const mode_t mode = access == TFileAccess::Private ? 0600 : 0666;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return failed("EFCreateError", errno);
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
        if (!existed && empty)
            ::unlink(name.constData());
        return failed("EWriteError", err);
    }
    if (::close(fd) != 0)
        return failed("EWriteError", errno);
    return true;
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
