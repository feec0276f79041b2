// Raw reads and safe writes of script files.
#include "editor/scriptfile.h"

#include "core/utilitiesunit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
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

} // namespace

bool ReadScriptFile(const QString &fileName, QByteArray &bytes, TFileError *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f, fileName);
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
    const QFileInfo info(fileName);
    if (!info.exists())
        return -1;
    return info.lastModified().toMSecsSinceEpoch();
}

QByteArray FirstLineEnd(const QByteArray &bytes)
{
    const int i = int(bytes.indexOf('\n'));
    const int r = int(bytes.indexOf('\r'));
    if (r >= 0 && (i < 0 || r < i))
        return r + 1 < bytes.size() && bytes[r + 1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
    return QByteArray("\n");
}
