// Hostile files where the program reads its own (a FIFO, a link to
// /dev/zero, a huge file), and a guard for the work that reads them: it runs
// in a forked copy of the test, so that a fault fails the test instead of
// hanging it; the copy is killed when it overruns its time or its memory.
#pragma once

#include <QFile>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

enum { ChildTimedOut = -1, ChildCrashed = -2, ChildTooLarge = -3 };

// The copy's resident memory in bytes (0 when it cannot be read).
inline qint64 ResidentBytes(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// The work's result (0..255), or one of the codes above.
inline int RunGuarded(const std::function<int()> &work, int timeoutMs = 30000, qint64 memoryBytes = qint64(1) << 30)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work() & 0xff); // no exit handlers: the copy shares the test's files
    if (pid < 0)
        return ChildCrashed;
    int status = 0;
    int verdict = 0;
    const bool ended = QTest::qWaitFor(
        [&] {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return true;
            if (ResidentBytes(pid) > memoryBytes) {
                verdict = ChildTooLarge;
                return true;
            }
            return false;
        },
        timeoutMs);
    if (!ended || verdict) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return ended ? verdict : ChildTimedOut;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : ChildCrashed;
}

// Puts at path a FIFO ("fifo"), a link to /dev/zero ("zero") or ("huge")
// the content followed by zero bytes up to size (a sparse file: no disk).
inline bool PlantHostileFile(const QString &path, const QString &kind, const QByteArray &content, qint64 size)
{
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size() && f.resize(size);
}

// The three kinds, each named after the fault it caught, with the reason
// the program gives for leaving the file unread.
inline void AddHostileFileRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO blocked the start-up") << "fifo" << "it is a FIFO";
    QTest::newRow("link to /dev/zero filled the memory") << "zero" << "it is a device";
    QTest::newRow("huge file took seconds and memory") << "huge" << "more than the";
}
