// Writing files whole or not at all.
#include "core/safefile.h"

#include "core/filenames.h"
#include "core/regularfile.h"

#include <QDir>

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
    return {QLatin1String(className), qt_error_string(err) + QStringLiteral(": ") + fileName, err};
}

// Every byte to fd, or the errno of the write that failed.
int writeAll(int fd, const QString &fileName, const char *p, qint64 left)
{
    const TFileWriteSeam &seam = writeSeam();
    while (left > 0) {
        const size_t chunk = size_t(std::min<qint64>(left, SSIZE_MAX));
        const ssize_t n = seam ? seam(fd, fileName, p, chunk) : ::write(fd, p, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && errno != 0 ? errno : EIO;
        p += n;
        left -= n;
    }
    return 0;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file system that cannot sync (some FUSE and network mounts) has still
// taken the bytes.
bool syncFailed(int fd)
{
    return ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP;
}

} // namespace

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

bool TSafeFile::Open()
{
    Cancel();
    m_failed = false;
    m_error = {};
    if (m_fileName.isEmpty())
        return fail("EFCreateError", ENOENT);
    m_target = EncodeFileName(m_fileName);
    // A link stays a link: its target is written.
    char resolved[PATH_MAX];
    struct stat st;
    if (::lstat(m_target.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(m_target.constData(), resolved))
        m_target = resolved;
    const bool exists = ::stat(m_target.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return fail("EFCreateError", EISDIR);
    // Renaming over a FIFO or a device would put a file in its place (as
    // root, over /dev/zero itself).
    QString notRegular;
    if (exists && !MayReplaceFile(m_fileName, &notRegular)) {
        fail("EFCreateError", EINVAL);
        m_error.Message = notRegular;
        return false;
    }

    const int slash = int(m_target.lastIndexOf('/'));
    m_temp = (slash >= 0 ? m_target.left(slash + 1) : QByteArray()) + ".vexmira-save-XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int err = errno;
        m_temp.clear();
        if (m_inPlaceFallback && exists && (err == EACCES || err == EPERM)) {
            m_fd = ::open(m_target.constData(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
            if (m_fd >= 0)
                return true;
        }
        return fail("EFCreateError", err);
    }
    // The new inode takes the old file's bits, or for private files this
    // user's alone, never what the umask happens to allow.
    const mode_t mode = m_access == TFileAccess::Private ? mode_t(0600) : exists ? st.st_mode & 07777 : newFileMode();
    ::fchmod(m_fd, mode);
    return true;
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
    int err = syncFailed(m_fd) ? errno : 0;
    // Some file systems report a full disk only when the file is closed.
    if (::close(m_fd) != 0 && err == 0)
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
    return true;
}

void TSafeFile::Cancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    m_temp.clear();
}

QString TSafeFile::Release()
{
    if (m_fd < 0 || m_temp.isEmpty())
        return QString();
    ::close(m_fd);
    m_fd = -1;
    const QString name = DecodeFileName(m_temp);
    m_temp.clear();
    return name;
}

bool CreateSiblingFile(const QString &fileName, QString *tempName, TFileError *error)
{
    TSafeFile f(fileName);
    if (f.Open()) {
        *tempName = f.Release();
        if (!tempName->isEmpty())
            return true;
    }
    if (error)
        *error = f.Error().ClassName.isEmpty() ? TFileError{QStringLiteral("EFCreateError"), fileName, EIO} : f.Error();
    return false;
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
    const mode_t mode = access == TFileAccess::Private ? 0600 : 0666;
    const auto failed = [&](const char *className, int err) {
        if (error)
            *error = errorOf(className, err, fileName);
        return false;
    };
    const bool existed = ::access(name.constData(), F_OK) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return failed("EFCreateError", errno);
    struct stat st;
    const int statErr = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
    if (statErr != 0) {
        ::close(fd);
        return failed("EFCreateError", statErr);
    }
    if (access == TFileAccess::Private && (st.st_mode & 077))
        ::fchmod(fd, 0600);
    int err = writeAll(fd, fileName, bytes.constData(), bytes.size());
    if (err == 0 && syncFailed(fd))
        err = errno;
    if (err != 0) {
        // Half an append would leave a line cut in two: back to what it held.
        if (::ftruncate(fd, st.st_size) == 0)
            ::fsync(fd);
        ::close(fd);
        if (!existed)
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
