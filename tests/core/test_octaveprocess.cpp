// The Octave child's end: the staged shutdown (exit, then SIGTERM, then
// SIGKILL, each run against a child, this program itself, that records what
// it got), and the real Octave ending with a program killed outright.
#include <QtTest>

#include "core/octaveprocess.h"

#include "../common/testoctave.h"


#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <signal.h>
#include <unistd.h>

namespace {

const char kChildSwitch[] = "--shutdown-child";

int g_logFd = -1;
bool g_honourTerm = false;

void Record(const char *text)
{
    if (g_logFd >= 0 && ::write(g_logFd, text, std::strlen(text)) < 0) {
        // Nothing to do: the test sees the missing line.
    }
}

void OnTerm(int)
{
    Record("TERM\n");
    if (g_honourTerm)
        _exit(0);
}

// The child: writes "exit" when that line arrives and "TERM" when SIGTERM
// does; it ends on them only as its mode says, and otherwise stays until
// killed. _exit keeps the sanitizer's exit checks out of a killed child.
int RunChild(const char *mode, const char *logPath)
{
    const bool honourExit = std::strcmp(mode, "exit") == 0;
    g_honourTerm = std::strcmp(mode, "term") == 0;
    g_logFd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnTerm;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    Record("started\n");
    std::string input;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        input.append(buf, size_t(n));
        if (input.find("exit\n") != std::string::npos) {
            Record("exit\n");
            input.clear();
            if (honourExit)
                _exit(0);
        }
    }
    Record("eof\n");
    for (;;)
        ::pause();
}

const char kParentSwitch[] = "--octave-parent";

// The parent of a busy Octave: starts it through the program's own process
// class, sets it looping, tells its process id and waits to be killed.
int RunOctaveParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TOctaveProcess octave;
    octave.Start(TestOctaveCli(), QStringLiteral(" --no-init-file -i --braindead -q"), 1);
    if (!octave.Process()->waitForStarted(30000))
        return 1;
    octave.WriteInput("while true, end\n");
    octave.Process()->waitForBytesWritten(10000);
    std::printf("%lld\n", static_cast<long long>(octave.ProcessId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The process is gone, or dead and only waiting to be reaped.
bool ProcessEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

QString ReadLog(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

class TestOctaveProcess : public QObject
{
    Q_OBJECT
private slots:
    void shutdownStages_data();
    void shutdownStages();
    void octaveEndsWithItsParent();
};

void TestOctaveProcess::shutdownStages_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expectedLog");
    QTest::addColumn<bool>("killed");
    QTest::newRow("ends on exit") << "exit" << "started\nexit\n" << false;
    QTest::newRow("ignores exit, ends on SIGTERM")
        << "term" << "started\nexit\neof\nTERM\n" << false;
    QTest::newRow("ignores exit and SIGTERM, kill stage runs")
        << "stubborn" << "started\nexit\neof\nTERM\n" << true;
}

void TestOctaveProcess::shutdownStages()
{
    QFETCH(QString, mode);
    QFETCH(QString, expectedLog);
    QFETCH(bool, killed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("stages.log"));

    TOctaveProcess octave;
    const QString switches = QStringLiteral("%1 %2 \"%3\"")
                                 .arg(QLatin1String(kChildSwitch), mode, log);
    QSignalSpy started(&octave, &TOctaveProcess::started);
    octave.Start(QCoreApplication::applicationFilePath(), switches, 1);
    QVERIFY(!octave.IsRunning()); // the start is told, not waited for
    QVERIFY(started.wait(30000));
    QVERIFY(octave.IsRunning());
    const qint64 pid = octave.ProcessId();
    QVERIFY(pid > 0);
    // The handler must be in place before the shutdown begins.
    QTRY_COMPARE_WITH_TIMEOUT(ReadLog(log), QStringLiteral("started\n"), 30000);

    // The program's own grace per stage, so a loaded machine does not
    // push a child that honours a stage on to the next one.
    octave.Shutdown();

    QCOMPARE(ReadLog(log), expectedLog);
    QVERIFY(!octave.IsRunning());
    QCOMPARE(octave.Process()->state(), QProcess::NotRunning);
    QCOMPARE(octave.Process()->exitStatus(),
             killed ? QProcess::CrashExit : QProcess::NormalExit);
    // Reaped, not left as a zombie: the process id is gone.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
    QCOMPARE(errno, ESRCH);
}

// The program killed with SIGKILL while its Octave runs a loop: the Octave
// must not live on under init, keeping a core busy.
void TestOctaveProcess::octaveEndsWithItsParent()
{
    QProcess parent;
    parent.start(QCoreApplication::applicationFilePath(), {QLatin1String(kParentSwitch)});
    QVERIFY(parent.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(parent.canReadLine(), 60000);
    const pid_t octave = pid_t(parent.readLine().trimmed().toLongLong());
    QVERIFY(octave > 0);
    // Whatever the outcome, no Octave of this test stays behind.
    const auto cleanup = qScopeGuard([octave] {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(octave));
        if (!ProcessEnded(octave) && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("octave"))
            ::kill(octave, SIGKILL);
    });
    QVERIFY(!ProcessEnded(octave));

    ::kill(pid_t(parent.processId()), SIGKILL);
    QVERIFY(parent.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(ProcessEnded(octave), 10000);
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildSwitch) == 0)
        return RunChild(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], kParentSwitch) == 0)
        return RunOctaveParent(argc, argv);
    QCoreApplication app(argc, argv);
    TestOctaveProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_octaveprocess.moc"
