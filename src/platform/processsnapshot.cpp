/*
 * Lists process ids from the numeric entries of /proc and names each by the file name of its exe
 * link, or by its comm text when that link cannot be read. RunningProcessIds matches a name
 * exactly, while RunningProcesses matches a case-insensitive part. SnapshotOctaveProcesses is
 * RunningProcesses with "octave", and HideOctaveWindow only reports success.
 */
#include "platform/processsnapshot.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>

namespace {

struct ProcessNames {
    QString exe;    // may be empty: another user's process hides its exe link
    QString comm;   // truncated by the kernel to 15 characters
};

QString ExeBaseName(qint64 pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[PATH_MAX];
    // readlink writes no terminating null, so the length it returns bounds the copy.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return QString();
    QString path = QFile::decodeName(QByteArray(target, int(length)));
    // A running program whose file has been replaced or removed.
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CommandName(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The file ends with a newline, which trimmed removes.
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

ProcessNames NamesOf(qint64 pid)
{
    return {ExeBaseName(pid), CommandName(pid)};
}

QList<qint64> ProcIds()
{
    QList<qint64> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (numeric && pid > 0)
            ids << pid;
    }
    return ids;
}

} // namespace

QList<qint64> RunningProcessIds(const QString &exeName)
{
    const QList<qint64> ids = ProcIds();
    if (exeName.isEmpty())
        return ids;
    // The kernel keeps only the first 15 characters of the command name.
    const QString commName = exeName.left(15);
    QList<qint64> matching;
    for (qint64 pid : ids) {
        const ProcessNames names = NamesOf(pid);
        // An empty comm never matches, so a process that has ended is not taken as a match.
        if (names.exe == exeName || (!names.comm.isEmpty() && names.comm == commName))
            matching << pid;
    }
    return matching;
}

TRunningProcesses RunningProcesses(const QString &nameContains)
{
    const QString needle = nameContains.toLower();
    TRunningProcesses processes;
    for (qint64 pid : ProcIds()) {
        const ProcessNames names = NamesOf(pid);
        const QString name = names.exe.isEmpty() ? names.comm : names.exe;
        if (name.isEmpty())
            continue;   // ended while we were reading it
        // The comm is searched too, for a process whose exe base name differs from its command
        // name.
        if (!needle.isEmpty() && !name.toLower().contains(needle) && !names.comm.toLower().contains(needle))
            continue;
        processes << RunningProcess{pid, name};
    }
    return processes;
}

void SnapshotOctaveProcesses(TRunningProcesses &processes)
{
    processes = RunningProcesses(QStringLiteral("octave"));
}

bool HideOctaveWindow()
{
    // Always true, so the caller's first attempt counts as done.
    return true;
}
