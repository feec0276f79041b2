/*
 * Reads the program's own files without blocking. The name is looked at with stat, and only a
 * regular file within the limit is opened, without waiting. The opened file is checked again with
 * fstat, then read to its end into a buffer that can reach one byte past the limit, so that growth
 * is noticed. ReadOwnFile adds a session log line. SetAsideUnreadFile renames an unreadable
 * regular file to a free ".unread" name.
 */
#include "core/regularfile.h"

#include "core/appsession.h"
#include "core/filenames.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The checks run FIFO, device, folder, socket; any other mode is "a special file".
QString FileKindText(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

namespace {

TRegularFileRead outcome(TRegularFileRead::Outcome result, const QString &reason)
{
    TRegularFileRead r;
    r.Result = result;
    r.Reason = reason;
    return r;
}

TRegularFileRead systemError(int err)
{
    return outcome(TRegularFileRead::Failed, qt_error_string(err));
}

// Refused unless a regular file of at most maxBytes.
bool acceptable(const struct stat &st, qint64 maxBytes, TRegularFileRead &refusal)
{
    if (!S_ISREG(st.st_mode)) {
        refusal = outcome(TRegularFileRead::Refused, QStringLiteral("it is %1").arg(FileKindText(st.st_mode)));
        return false;
    }
    if (st.st_size > maxBytes) {
        refusal = outcome(TRegularFileRead::Refused,
                          QStringLiteral("it holds %1 bytes, more than the %2 it may hold").arg(st.st_size).arg(maxBytes));
        return false;
    }
    return true;
}

} // namespace

TRegularFileRead ReadRegularFile(const QString &fileName, qint64 maxBytes, QByteArray &data)
{
    data.clear();
    // An empty name is Missing, with data left empty.
    if (fileName.isEmpty())
        return {};
    // The name's own bytes, as every writer encodes them: Qt's encoding
    // would turn a byte that is not UTF-8 into another file's name.
    const QByteArray path = EncodeFileName(fileName);
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? TRegularFileRead() : systemError(errno);
    TRegularFileRead refusal;
    // Opening a device can have effects of its own: the kind is known first.
    if (!acceptable(st, maxBytes, refusal))
        return refusal;
    // O_NOCTTY keeps a terminal from becoming the process's controlling terminal.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? TRegularFileRead() : systemError(errno);
    // The name may have been pointed elsewhere since the look above.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return systemError(err);
    }
    if (!acceptable(st, maxBytes, refusal)) {
        ::close(fd);
        return refusal;
    }
    // When the file holds exactly st_size bytes, the loop grows the buffer once more and reads 0
    // to see the end.
    data.resize(qsizetype(st.st_size));
    qint64 done = 0;
    for (;;) {
        if (done == data.size()) {
            // A file that grows while it is read is read up to the limit only.
            if (done > maxBytes)
                break;
            // Doubles, at least to 4096, never past maxBytes + 1: one byte over the limit is
            // enough to tell. With 100 bytes read the buffer becomes 4096; with 3 MiB read and a 4
            // MiB limit, 4 MiB + 1.
            data.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(done * 2, 4096))));
        }
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            data.clear();
            return systemError(err);
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    data.truncate(qsizetype(done));
    // Only reached when the file grew while it was read and filled the buffer to maxBytes + 1.
    if (done > maxBytes) {
        data.clear();
        return outcome(TRegularFileRead::Refused, QStringLiteral("it grew past the %1 bytes it may hold").arg(maxBytes));
    }
    return outcome(TRegularFileRead::Read, QString());
}

TRegularFileRead ReadOwnFile(const QString &fileName, qint64 maxBytes, QByteArray &data)
{
    const TRegularFileRead r = ReadRegularFile(fileName, maxBytes, data);
    // Read and Missing results are not logged.
    if (r.Result == TRegularFileRead::Refused || r.Result == TRegularFileRead::Failed) {
        // Several readers open local.ini: one line says it.
        static QSet<QString> told;
        const QString line = QStringLiteral("The file %1 was not read: %2.").arg(fileName, r.Reason);
        // The key joins the log file's name to the line, so a new log file gets the line again;
        // without a session nothing is logged or remembered.
        if (AppSession && !told.contains(AppSession->Logfilename() + line)) {
            told.insert(AppSession->Logfilename() + line);
            AppSession->LogText(line);
        }
    }
    return r;
}

TSetAside SetAsideUnreadFile(const QString &fileName)
{
    TSetAside r;
    QByteArray data;
    const TRegularFileRead read = ReadRegularFile(fileName, MaxIniFileBytes, data);
    r.Reason = read.Reason;
    const QByteArray name = EncodeFileName(fileName);
    struct stat st;
    // Nothing moves after a good read, or when the entry itself, a link not followed, is missing
    // or not a regular file.
    if (read.Ok() || ::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return r;
    // Tries fileName.unread, then .unread-2 up to .unread-999; a taken name moves on to the next,
    // and any other failure stops.
    for (int n = 1; n < 1000 && !r.Moved; ++n) {
        const QString aside = fileName + (n == 1 ? QStringLiteral(".unread") : QStringLiteral(".unread-%1").arg(n));
        // Never over a file set aside before.
        if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, EncodeFileName(aside).constData(), RENAME_NOREPLACE) == 0) {
            r.Moved = true;
            r.NewName = aside;
        } else if (errno != EEXIST) {
            break;
        }
    }
    return r;
}
