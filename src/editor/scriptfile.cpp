// Raw reads and safe writes of script files.
#include "editor/scriptfile.h"

#include "core/utilities.h"
#include "core/filenames.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(TFileError *error, QFileDevice &f, const QString &fileName)
{
    if (error)
        *error = {FileErrorClassName(int(f.error())), f.errorString() + QStringLiteral(": ") + fileName};
}

} // namespace

namespace {

// What an open file holds, and the open failure in the File I/O box's terms.
bool readOpened(QFile &f, bool opened, const QString &why, const QString &fileName, QByteArray &bytes,
                TFileError *error)
{
    if (!opened) {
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

} // namespace

bool ReadScriptFile(const QString &fileName, QByteArray &bytes, TFileError *error, TFileIdentity *identity)
{
    QFile f;
    QString why;
    const bool opened = OpenFileByName(f, fileName, QIODevice::ReadOnly, &why);
    if (!readOpened(f, opened, why, fileName, bytes, error))
        return false;
    // What was read, from the open file itself.
    if (identity)
        *identity = FileIdentityOf(fileName, f.handle());
    return true;
}

bool ReadScriptEntry(const QString &fileName, const TFileIdentity &was, QByteArray &bytes, TFileError *error,
                     TFileIdentity *identity, QString *turned)
{
    // A script whose file could not be identified is read by its name.
    if (was.Folder.isEmpty())
        return ReadScriptFile(fileName, bytes, error, identity);
    TFileIdentity held;
    const int fd = OpenFileEntry(fileName, was, &held, turned);
    const int err = errno;
    QFile f;
    const bool opened = fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (fd >= 0 && !opened)
        ::close(fd);
    if (!readOpened(f, opened, qt_error_string(err), fileName, bytes, turned->isEmpty() ? error : nullptr))
        return false;
    if (identity)
        *identity = held;
    return true;
}

bool WriteScriptFile(const QString &fileName, const QByteArray &bytes, TFileError *error, const TFileIdentity &expected,
                     TFileIdentity *written)
{
    TSafeFile f(fileName);
    f.SetExpectedFile(expected);
    // A folder we may write files in but not create them in still gets the
    // file written, in place.
    f.SetWriteInPlaceFallback(true);
    if (f.Open() && f.Write(bytes) && f.Commit()) {
        if (written)
            *written = f.Written();
        return true;
    }
    if (error)
        *error = f.Error();
    return false;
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
