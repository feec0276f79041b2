#include <QtTest>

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
        fake.write(("#!/bin/sh\necho ran >> '" + quoted + "'\n").toUtf8());
        fake.close();
        return fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool programRan() const { return QFile::exists(mark); }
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
        QTest::qWait(100); // let it exit
    } else {
        sleeper.start("sleep", {"2"});
        QVERIFY(sleeper.waitForStarted());
        idePid = sleeper.processId();
    }

    QProcess launcher;
    launcher.start(folder.launcher, {"--vexmira", "--pid", QString::number(idePid)});
    QVERIFY(launcher.waitForStarted());

    if (!zombie) {
        QTest::qWait(1000);
        QVERIFY2(!folder.programRan(), "started while the IDE was still running");
        QCOMPARE(launcher.state(), QProcess::Running);
    }
    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    if (!zombie)
        QVERIFY(sleeper.state() == QProcess::NotRunning || sleeper.waitForFinished(500));
    QTRY_VERIFY_WITH_TIMEOUT(folder.programRan(), 5000);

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
    QProcess launcher;
    launcher.start(folder.launcher, arguments);
    QVERIFY(launcher.waitForFinished(5000));
    QCOMPARE(launcher.exitCode(), 2);
    QVERIFY(launcher.readAllStandardError().contains("usage"));
    QTest::qWait(200);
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
