// Idle cost: the CPU time the running program spends in 10 seconds in
// which nothing happens, connected to Octave, next to its Octave child's in
// the same seconds.
#include "core/globalvariables.h"
#include "core/tinifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
// utime + stime of a process, in seconds; -1 when it is gone.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command name, which may hold blanks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

qint64 octaveChildOf(qint64 pid)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 child = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(child));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid && stat.contains("(octave-cli"))
            return child;
    }
    return 0;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QDir().mkpath(home.filePath("vexmira"));
    {
        TIniFile ini(home.filePath("vexmira/local.ini"));
        ini.WriteString("General", "Version", BuildVersionTag());
        ini.WriteBool("General", "showsplashscreen", false);
        ini.UpdateFile();
    }
    QProcess ide;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A real window (QT_QPA_PLATFORM=xcb) shows the console with the
    // focus, its caret blinking, as a user leaves it.
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("HOME", home.path());
    // The program is killed: its session log and sockets stay in home.
    env.insert("TMPDIR", home.path());
    ide.setProcessEnvironment(env);
    ide.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ide.start(QStringLiteral(VEXMIRA_PROGRAM_DIR "/vexmira"), {});
    if (!ide.waitForStarted()) {
        std::printf("idle cost: the program did not start\n");
        return 1;
    }
    const qint64 pid = ide.processId();
    qint64 octave = 0;
    QElapsedTimer t;
    t.start();
    while (!octave && t.elapsed() < 30000) {
        QThread::msleep(100);
        octave = octaveChildOf(pid);
    }
    // Let the connection sequence and the first snapshot finish.
    QThread::sleep(4);
    const double ide0 = cpuSeconds(pid), oct0 = cpuSeconds(octave);
    QThread::sleep(10);
    const double ide1 = cpuSeconds(pid), oct1 = cpuSeconds(octave);
    ide.kill();
    ide.waitForFinished();
    if (!octave || ide0 < 0 || ide1 < 0) {
        std::printf("idle cost: Octave did not connect\n");
        return 1;
    }
    std::printf("idle cost over 10 s, Octave connected, the console focused (%s)\n",
                qPrintable(env.value("QT_QPA_PLATFORM")));
    std::printf("  the program  : %.2f%% of a core (goal: under 0.5%%)\n", (ide1 - ide0) * 10.0);
    std::printf("  octave-cli   : %.2f%% of a core (anchor: the child it waits on)\n", (oct1 - oct0) * 10.0);
    return 0;
}
