// Raw reads and safe writes of script files.
#include "editor/scriptfile.h"

#include "core/utilities.h"
#include "core/filenames.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TScriptWriter &scriptWriter()
{
    static TScriptWriter writer;
    return writer;
}

void setError(TFileError *error, QFileDevice &f, const QString &fileName)
{
    if (error)
        *error = {FileErrorClassName(int(f.error())), f.errorString() + QStringLiteral(": ") + fileName};
}

// A failed write in the system's words ("No space left on device"): Qt
// names a short write only by its own error code, and some of its failures
// by no reason at all.
void setWriteError(TFileError *error, const char *className, int systemError, const QFileDevice &f,
                   const QString &fileName)
{
    if (error)
        *error = {QLatin1String(className),
                  (systemError ? qt_error_string(systemError) : f.errorString()) + QStringLiteral(": ") + fileName};
}

// Every byte to the file, or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        left -= n;
    }
    return 0;
}

// A name Qt cannot spell (its bytes are not UTF-8) is written the same
// safe way by hand: a temporary file beside it, renamed over it once whole;
// where no file can be made beside it, in place.
bool writeByName(const QString &fileName, const QByteArray &bytes, TFileError *error)
{
    QByteArray target = EncodeFileName(fileName);
    // A link stays a link: its target is written.
    char resolved[PATH_MAX];
    if (::realpath(target.constData(), resolved))
        target = resolved;
    const int slash = int(target.lastIndexOf('/'));
    QByteArray temp = (slash >= 0 ? target.left(slash + 1) : QByteArray()) + ".vexmira-save-XXXXXX";
    const auto fail = [&](int err) {
        if (error)
            *error = {QStringLiteral("EWriteError"), qt_error_string(err) + QStringLiteral(": ") + fileName};
        return false;
    };
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        QFile f;
        QString why;
        if (!OpenFileByName(f, fileName, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered, &why)) {
            if (error)
                *error = {QStringLiteral("EFCreateError"), why + QStringLiteral(": ") + fileName};
            return false;
        }
        if (const int failed = writeAll(f.handle(), bytes))
            return fail(failed);
        return true;
    }
    struct stat st;
    if (::stat(target.constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (const int failed = writeAll(fd, bytes)) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(failed);
    }
    int err = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return fail(err);
    }
    return true;
}

} // namespace

bool ReadScriptFile(const QString &fileName, QByteArray &bytes, TFileError *error)
{
    QFile f;
    QString why;
    if (!OpenFileByName(f, fileName, QIODevice::ReadOnly, &why)) {
        if (error)
            *error = {FileErrorClassName(int(QFileDevice::OpenError)), why + QStringLiteral(": ") + fileName};
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        setError(error, f, fileName);
        return false;
    }
    return true;
}

bool WriteScriptFile(const QString &fileName, const QByteArray &bytes, TFileError *error)
{
    if (scriptWriter())
        return scriptWriter()(fileName, bytes, error);
    if (EncodeFileName(fileName) != QFile::encodeName(fileName))
        return writeByName(fileName, bytes, error);
    QSaveFile f(fileName);
    // A folder we may write files in but not create them in still gets the
    // file written, in place.
    f.setDirectWriteFallback(true);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setWriteError(error, "EFCreateError", errno, f, fileName);
        return false;
    }
    if (const int failed = writeAll(f.handle(), bytes)) {
        setWriteError(error, "EWriteError", failed, f, fileName);
        f.cancelWriting();
        return false;
    }
    errno = 0;
    if (!f.commit()) {
        setWriteError(error, "EWriteError", errno, f, fileName);
        return false;
    }
    return true;
}

void SetScriptWriter(TScriptWriter writer)
{
    scriptWriter() = std::move(writer);
}

qint64 ScriptFileTime(const QString &fileName)
{
    struct stat st;
    if (fileName.isEmpty() || ::stat(EncodeFileName(fileName).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

QByteArray FirstLineEnd(const QByteArray &bytes)
{
    const int i = int(bytes.indexOf('\n'));
    const int r = int(bytes.indexOf('\r'));
    if (r >= 0 && (i < 0 || r < i))
        return r + 1 < bytes.size() && bytes[r + 1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
    return QByteArray("\n");
}
