// What root cannot meet (a folder without write permission stops root from
// nothing) a user meets: run as root, the calling test function runs once
// more in the test's own program started as the unprivileged user nobody
// (setpriv), with a home and a temporary folder of its own.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

#include <cstdlib>
#include <unistd.h>

constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// True when the running test function passed as that user; *output gets
// what the run printed. The run must pass, not skip.
inline bool PassesAsUnprivilegedUser(QString *output)
{
    // The test's temporary folder is root's alone; nobody gets one beside it.
    QByteArray home = "/tmp/vexmira-user-XXXXXX";
    if (!::mkdtemp(home.data()) || ::chown(home.constData(), kUnprivilegedUser, kUnprivilegedGroup) != 0) {
        *output = QStringLiteral("no folder for the user");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"TMPDIR", "HOME", "XDG_RUNTIME_DIR"})
        env.insert(QLatin1String(name), QString::fromLocal8Bit(home));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    run.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=%1").arg(kUnprivilegedUser), QStringLiteral("--regid=%1").arg(kUnprivilegedGroup),
               QStringLiteral("--clear-groups"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
               function});
    const bool ended = run.waitForFinished(300000);
    *output = QString::fromLocal8Bit(run.readAll());
    QDir(QString::fromLocal8Bit(home)).removeRecursively();
    const QRegularExpression passed(QStringLiteral("^PASS   : \\w+::%1\\(\\)$").arg(function),
                                    QRegularExpression::MultilineOption);
    return ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0
           && output->contains(passed) && output->contains(QStringLiteral(", 0 skipped"));
}
