#include "platform/inputwait.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The whole of a small /proc file; empty when it cannot be read.
QByteArray readProcFile(const QByteArray &path, bool *refused = nullptr)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (refused)
            *refused = errno == EACCES || errno == EPERM;
        return QByteArray();
    }
    QByteArray out;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && refused)
                *refused = errno == EACCES || errno == EPERM;
            break;
        }
        out.append(buf, int(n));
        if (out.size() > 4096)
            break;
    }
    ::close(fd);
    return out;
}

QByteArray procPath(qint64 pid, const char *rest)
{
    return "/proc/" + QByteArray::number(pid) + '/' + rest;
}

QByteArray linkTarget(const QByteArray &path)
{
    char target[256];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, int(n)) : QByteArray();
}

QByteArray fdTarget(qint64 pid, const char *fd) { return linkTarget(procPath(pid, fd)); }

QByteArray stdinOf(qint64 pid) { return fdTarget(pid, "fd/0"); }

bool SyscallReadsStdin(const QByteArray &syscall)
{
    // "0 0x0 ..." on x86-64: the number, then the arguments.
    const QList<QByteArray> fields = syscall.trimmed().split(' ');
    if (fields.size() < 2)
        return false;
    bool ok = false, fdOk = false;
    const long nr = fields.at(0).toLong(&ok);
    const qulonglong fd = fields.at(1).toULongLong(&fdOk, 16);
    return ok && fdOk && (nr == SYS_read || nr == SYS_readv) && fd == 0;
}

enum class Blocked { Reading, Other, Unknown };

// The system call the process's main thread waits in, and whether it is
// asleep in a read of file descriptor 0.
Blocked mainThreadState(qint64 pid)
{
    bool refused = false;
    const QByteArray before = readProcFile(procPath(pid, "syscall"), &refused).trimmed();
    if (before.isEmpty())
        return refused ? Blocked::Unknown : Blocked::Other;
    // "running", or the call's number and its arguments; anything else is
    // a /proc this code does not know.
    bool numbered = false;
    before.left(before.indexOf(' ')).toLong(&numbered);
    if (before != "running" && !numbered)
        return Blocked::Unknown;
    if (!SyscallReadsStdin(before))
        return Blocked::Other;
    const QByteArray stat = readProcFile(procPath(pid, "stat"));
    const QByteArray after = readProcFile(procPath(pid, "syscall")).trimmed();
    return AsleepReadingStdin(before, stat, after) ? Blocked::Reading : Blocked::Other;
}

QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    const QByteArray text = readProcFile(procPath(pid, "task/" + QByteArray::number(pid) + "/children"));
    for (const QByteArray &field : text.split(' ')) {
        bool ok = false;
        const qint64 child = field.trimmed().toLongLong(&ok);
        if (ok && child > 0)
            out << child;
    }
    return out;
}

QByteArray ownFdTarget(int fd) { return linkTarget("/proc/self/fd/" + QByteArray::number(fd)); }

// This process's own end of the pipe, or -1. Asked for at every prompt and
// every line a paste gives, of the pipes to and from Octave in turn, so the
// ends last found are tried before all of this process's descriptors are
// looked through again.
int ownEndOf(const QByteArray &pipe)
{
    struct TEnd {
        QByteArray pipe;
        int fd = -1;
    };
    thread_local TEnd found[4];
    thread_local int next = 0;
    for (const TEnd &end : found)
        if (end.fd >= 0 && end.pipe == pipe && ownFdTarget(end.fd) == pipe)
            return end.fd;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int fd = -1;
    while (const dirent *entry = ::readdir(dir)) {
        const int candidate = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && candidate != ::dirfd(dir) && ownFdTarget(candidate) == pipe) {
            fd = candidate;
            break;
        }
    }
    ::closedir(dir);
    if (fd >= 0) {
        found[next] = {pipe, fd};
        next = (next + 1) % 4;
    }
    return fd;
}

// Bytes of the pipe not read yet, seen through this process's own end of
// it; 0 when this process holds no end.
int unreadBytes(const QByteArray &pipe)
{
    const int fd = ownEndOf(pipe);
    int count = 0;
    return fd >= 0 && ::ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? count : 0;
}

// A process started by a command (system('cat'), a shell) that reads the
// same pipe: the line is for it.
bool descendantReads(qint64 pid, const QByteArray &pipe, int depth, int &budget)
{
    if (depth > 4)
        return false;
    for (const qint64 child : childrenOf(pid)) {
        if (--budget < 0)
            return false;
        if (stdinOf(child) == pipe && mainThreadState(child) == Blocked::Reading)
            return true;
        if (descendantReads(child, pipe, depth + 1, budget))
            return true;
    }
    return false;
}

} // namespace

bool AsleepReadingStdin(const QByteArray &syscallBefore, const QByteArray &stat, const QByteArray &syscallAfter)
{
    // A reader that is runnable inside its read has been woken: it may have
    // taken the last line already and be on its way back with it, the pipe
    // empty. Only one that sleeps in the same read before and after waits.
    const qsizetype name = stat.lastIndexOf(')');
    if (name < 0 || name + 2 >= stat.size())
        return false;
    const char state = stat.at(name + 2);
    return state != 'R' && SyscallReadsStdin(syscallBefore) && syscallBefore.trimmed() == syscallAfter.trimmed();
}

TInputWait ProcessWaitsForInput(qint64 pid)
{
    if (pid <= 0)
        return TInputWait::Unknown;
    const QByteArray pipe = stdinOf(pid);
    switch (mainThreadState(pid)) {
    case Blocked::Reading:
        // A read that has bytes to take is about to return with them.
        return unreadBytes(pipe) > 0 ? TInputWait::NotWaiting : TInputWait::Waiting;
    case Blocked::Unknown:
        return TInputWait::Unknown;
    case Blocked::Other:
        break;
    }
    int budget = 32;
    if (!pipe.isEmpty() && descendantReads(pid, pipe, 0, budget) && unreadBytes(pipe) == 0)
        return TInputWait::Waiting;
    return TInputWait::NotWaiting;
}

int UnreadOutputBytes(qint64 pid)
{
    if (pid <= 0)
        return 0;
    const QByteArray pipe = fdTarget(pid, "fd/1");
    return pipe.startsWith("pipe:") ? unreadBytes(pipe) : 0;
}

qint64 StdinHolder(qint64 pid)
{
    if (pid <= 0)
        return 0;
    const QByteArray pipe = stdinOf(pid);
    if (pipe.isEmpty())
        return 0;
    // The one asleep reading the pipe first; else the deepest that holds
    // it: what a wrapper started.
    qint64 reader = 0, deepest = pid;
    int deepestLevel = 0, budget = 32;
    QList<QPair<qint64, int>> todo{{pid, 0}};
    while (!todo.isEmpty() && budget-- > 0) {
        const auto [p, level] = todo.takeFirst();
        if (stdinOf(p) != pipe)
            continue;
        if (!reader && mainThreadState(p) == Blocked::Reading)
            reader = p;
        if (level > deepestLevel) {
            deepest = p;
            deepestLevel = level;
        }
        if (level < 4)
            for (const qint64 child : childrenOf(p))
                todo.append({child, level + 1});
    }
    return reader ? reader : deepest;
}
