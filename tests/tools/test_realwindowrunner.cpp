// The real-window runner ends what it started however its command ends: a
// process that does not end on TERM (as Xvfb may miss one) must not keep the
// runner, and so the suite, waiting.
#include <QtTest>

#include <signal.h>

namespace {

const QString kRunner = QStringLiteral(VEXMIRA_SOURCE_DIR "/.ci/realwindow");

bool running(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
}

// The runner's own X server, found among its children.
qint64 serverOf(qint64 runner)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(runner));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &field : children.readAll().split(' ')) {
        const qint64 pid = field.trimmed().toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (pid > 0 && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Xvfb")
            return pid;
    }
    return 0;
}

} // namespace

class TestRealWindowRunner : public QObject
{
    Q_OBJECT

private slots:
    void leavesNothingRunning_data()
    {
        QTest::addColumn<QString>("command");   // run by sh -c, $1 the file it writes its pid to
        QTest::addColumn<bool>("stopRunner");   // the runner is sent TERM while the command runs
        QTest::addColumn<int>("status");
        QTest::newRow("the command ends by itself") << QStringLiteral("echo $$ >\"$1\"; exit 3") << false << 3;
        QTest::newRow("the runner is stopped") << QStringLiteral("echo $$ >\"$1\"; exec sleep 600") << true << 143;
        QTest::newRow("the runner is stopped, the command ignores TERM")
            << QStringLiteral("trap '' TERM; echo $$ >\"$1\"; while :; do sleep 0.1; done") << true << 143;
    }
    void leavesNothingRunning()
    {
        QFETCH(QString, command);
        QFETCH(bool, stopRunner);
        QFETCH(int, status);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        QProcess runner;
        runner.start(QStringLiteral("sh"), {kRunner, QStringLiteral("sh"), QStringLiteral("-c"), command,
                                            QStringLiteral("command"), pidFile});
        QVERIFY(runner.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0 || runner.state() == QProcess::NotRunning, 30000);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qint64 child = f.readAll().trimmed().toLongLong();
        QVERIFY(child > 0);
        const qint64 server = serverOf(runner.processId());
        if (stopRunner) {
            QVERIFY(server > 0);
            ::kill(pid_t(runner.processId()), SIGTERM);
        }
        QVERIFY2(runner.waitForFinished(30000), "the runner still waits");
        QCOMPARE(runner.exitCode(), status);
        QVERIFY(!running(child));
        if (server > 0)
            QVERIFY(!running(server));
    }
};

QTEST_GUILESS_MAIN(TestRealWindowRunner)
#include "test_realwindowrunner.moc"
