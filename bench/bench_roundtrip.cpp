// Round trip: Enter on "x=1;" in the console until the variable list's data
// knows x (the snapshot read and parsed), median of 50, next to octave-cli
// on bare pipes answering the same command with its prompt.
#include "app/startup.h"
#include "core/globalvariables.h"
#include "core/gui/frmconsole.h"
#include "core/octavesession.h"
#include "core/tinifile.h"
#include "mainwindow/mainide.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// octave-cli on pipes: the command written, its prompt read back.
QVector<double> bareOctave(int runs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("octave-cli", {"--no-init-file", "-i", "--braindead", "-q"});
    p.waitForStarted();
    auto untilPrompt = [&p] {
        QByteArray out;
        while (!out.endsWith(">> ") && p.waitForReadyRead(10000))
            out += p.readAll();
    };
    p.write("PS1('>> ');\n");
    untilPrompt();
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        p.write("x=1;\n");
        untilPrompt();
        times << t.nsecsElapsed() / 1e6;
    }
    p.write("exit\n");
    p.waitForFinished(5000);
    return times;
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir().mkpath(home.filePath("vexmira"));
    {
        TIniFile ini(home.filePath("vexmira/local.ini"));
        ini.WriteString("General", "Version", BuildVersionTag());
        ini.WriteBool("General", "showsplashscreen", false);
        // The benchmark runs from bench/: the helper scripts are the program's.
        ini.WriteString("Settings", "Scriptsfolder", VEXMIRA_PROGRAM_DIR "/scripts/");
        ini.UpdateFile();
    }
    QApplication app(argc, argv);
    TMainIDE *window = StartVexmira({});
    TOctaveSession *session = window->Session;
    if (!waitFor([session] { return session->StatusText() == "Connection established." || session->StatusText() == "Ready"; })
        || !waitFor([] { return !CommandPending; })) {
        std::printf("round trip: Octave did not connect (%s)\n", qPrintable(session->StatusText()));
        return 1;
    }
    // The connection's own snapshot comes last; then Octave is idle.
    int connectSnapshots = 0;
    auto counter = QObject::connect(session, &TOctaveSession::snapshotApplied, [&connectSnapshots] { ++connectSnapshots; });
    waitFor([&] { return connectSnapshots > 0; });
    QObject::disconnect(counter);
    QTest::qWait(500);
    QsciScintilla *console = window->consoleFrame->console();
    console->setFocus();
    auto enter = [console](const char *command) {
        QTest::keyClicks(console, QString::fromLatin1(command));
        QTest::keyClick(console, Qt::Key_Return);
    };
    int applied = 0;
    QObject::connect(session, &TOctaveSession::snapshotApplied, [&applied] { ++applied; });
    QVector<double> times;
    for (int i = 0; i < 50; ++i) {
        applied = 0;
        enter("clear x");
        if (!waitFor([&] { return applied > 0 && !VariableExists("x"); })) {
            break;
        }
        QElapsedTimer t;
        t.start();
        applied = 0;
        enter("x=1;");
        if (!waitFor([&] { return applied > 0 && VariableExists("x"); })) {
            break;
        }
        times << t.nsecsElapsed() / 1e6;
    }
    const QVector<double> bare = bareOctave(50);
    std::printf("round trip over %d commands\n", int(times.size()));
    std::printf("  Enter on x=1; to the variable list knowing x : %.1f ms median (goal: under 40 ms)\n", median(times));
    std::printf("  octave-cli on bare pipes, x=1; to its prompt : %.1f ms median (anchor)\n", median(bare));
    window->close();
    EndVexmira(window);
    return times.size() == 50 ? 0 : 1;
}
