#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kLauncher = QStringLiteral(VEXMIRA_PROGRAM_DIR "/vexmiramultilang");

// A program folder of its own: the launcher and, when asked, a fake vexmira
// that leaves a mark file when it runs.
struct ProgramFolder
{
    QTemporaryDir dir;
    QString launcher;
    QString mark;

    bool make(bool withProgram)
    {
        if (!dir.isValid())
            return false;
        launcher = dir.filePath("vexmiramultilang");
        mark = dir.filePath("ran");
        if (!QFile::copy(kLauncher, launcher))
            return false;
        if (!withProgram)
            return true;
        QFile fake(dir.filePath("vexmira"));
        if (!fake.open(QIODevice::WriteOnly))
            return false;
        QString quoted = mark;
        quoted.replace("'", "'\\''");
        // "early" when the IDE named in VX_IDE_PID was still running (not a
        // zombie) at the moment the launcher started this program.
        fake.write(("#!/bin/sh\n"
                    "s=$(cat /proc/\"$VX_IDE_PID\"/stat 2>/dev/null)\n"
                    "state=${s##*) }; state=${state%% *}\n"
                    "if [ -n \"$VX_IDE_PID\" ] && [ -n \"$s\" ] && [ \"$state\" != Z ]; then\n"
                    "  echo early >> '" + quoted + "'\n"
                    "else\n"
                    "  echo ran >> '" + quoted + "'\n"
                    "fi\n").toUtf8());
        fake.close();
        return fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool programRan() const { return QFile::exists(mark); }
    QString marks() const
    {
        QFile f(mark);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// A pipe whose write end the launcher and every program it starts inherit:
// end of file on the read end means all of them have ended, so what they
// were going to write has been written.
struct EndWatch
{
    int fds[2] = {-1, -1};

    EndWatch() { (void)pipe2(fds, O_CLOEXEC); }
    ~EndWatch()
    {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    bool valid() const { return fds[0] >= 0; }
    void giveTo(QProcess &p)
    {
        const int w = fds[1];
        p.setChildProcessModifier([w] { fcntl(w, F_SETFD, 0); });
    }
    // Call once the process has started: the test's own copy must go.
    void started()
    {
        close(fds[1]);
        fds[1] = -1;
    }
    bool allEnded(int ms)
    {
        QElapsedTimer t;
        t.start();
        char buf[64];
        for (;;) {
            const int left = ms - int(t.elapsed());
            if (left <= 0)
                return false;
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, left) > 0 && read(fds[0], buf, sizeof buf) == 0)
                return true;
        }
    }
};

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void restartsAfterIdeEnded_data();
    void restartsAfterIdeEnded();
    void badUsage_data();
    void badUsage();
    void missingProgramIsReported();
};

void TestLauncher::restartsAfterIdeEnded_data()
{
    QTest::addColumn<bool>("zombie");
    QTest::newRow("ide still running") << false;
    // An ended child that nobody has reaped yet is still seen by kill(pid, 0).
    QTest::newRow("ide ended but not reaped") << true;
}

void TestLauncher::restartsAfterIdeEnded()
{
    QFETCH(bool, zombie);
    ProgramFolder folder;
    QVERIFY(folder.make(true));

    QProcess sleeper;
    qint64 idePid = 0;
    if (zombie) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0)
            _exit(0);
        idePid = child;
        // Until it has exited, without reaping it.
        siginfo_t info;
        QCOMPARE(waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    } else {
        // The IDE ends by itself; the program reports a start before that.
        sleeper.start("sleep", {"2"});
        QVERIFY(sleeper.waitForStarted());
        idePid = sleeper.processId();
    }

    EndWatch watch;
    QVERIFY(watch.valid());
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VX_IDE_PID", QString::number(idePid));
    launcher.setProcessEnvironment(env);
    watch.giveTo(launcher);
    launcher.start(folder.launcher, {"--vexmira", "--pid", QString::number(idePid)});
    QVERIFY(launcher.waitForStarted());
    watch.started();

    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    QVERIFY(watch.allEnded(10000));
    QCOMPARE(folder.marks(), QString("ran\n"));

    if (zombie)
        waitpid(static_cast<pid_t>(idePid), nullptr, 0);
}

void TestLauncher::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("unknown option") << QStringList{"--vexmira", "--language"};
    QTest::newRow("pid without restart") << QStringList{"--pid", "1"};
    QTest::newRow("pid without number") << QStringList{"--vexmira", "--pid"};
    QTest::newRow("pid not a number") << QStringList{"--vexmira", "--pid", "12x"};
    QTest::newRow("pid zero") << QStringList{"--vexmira", "--pid", "0"};
}

void TestLauncher::badUsage()
{
    QFETCH(QStringList, arguments);
    ProgramFolder folder;
    QVERIFY(folder.make(true));
    EndWatch watch;
    QVERIFY(watch.valid());
    QProcess launcher;
    watch.giveTo(launcher);
    launcher.start(folder.launcher, arguments);
    QVERIFY(launcher.waitForStarted());
    watch.started();
    QVERIFY(launcher.waitForFinished(5000));
    QCOMPARE(launcher.exitCode(), 2);
    QVERIFY(launcher.readAllStandardError().contains("usage"));
    QVERIFY(watch.allEnded(5000));
    QVERIFY(!folder.programRan());
}

void TestLauncher::missingProgramIsReported()
{
    ProgramFolder folder;
    QVERIFY(folder.make(false));
    QProcess launcher;
    launcher.start(folder.launcher, {"--vexmira", "--pid", QString::number(QCoreApplication::applicationPid())});
    // Reported at once, without waiting for the (still running) IDE.
    QVERIFY(launcher.waitForFinished(5000));
    QCOMPARE(launcher.exitCode(), 1);
    QVERIFY(launcher.readAllStandardError().contains("cannot find the program"));
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "test_launcher.moc"
