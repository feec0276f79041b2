// Debug step: F6's step (DebugStep) on a generated 2,000-line script
// stopped at a breakpoint, until the session announces the marks with the
// next line, median of 30, next to octave-cli on bare pipes doing dbstep to
// its debug prompt.
#include "benchsession.h"

#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/gui/consolepanel.h"
#include "core/helperscripts.h"
#include "editor/scriptspanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>

namespace {
constexpr int kSteps = 30, kLines = 2000;

// Stops in the script at its first line: cd, breakpoint, run.
QString stopCommand(const QString &folder)
{
    return QStringLiteral("cd(") + OctaveStringExpr(folder) + QStringLiteral("); dbstop vxstepbench 1; vxstepbench");
}

// octave-cli on pipes: stopped in the script, each dbstep (with the
// snapshot request when asked) to its prompt. The snapshot's reply files go
// to a folder of their own; the stand-in for the sender posts nothing.
QVector<double> bareOctave(const QString &folder, int runs, bool snapshot)
{
    const QString helpers = folder + QStringLiteral("/standins"), replies = folder + QStringLiteral("/replies");
    QDir().mkpath(helpers);
    QDir().mkpath(replies);
    QFile tmpName(helpers + QStringLiteral("/Vexmira_tmpname.m"));
    QFile server(helpers + QStringLiteral("/vexmiraserver.m"));
    if (!tmpName.open(QIODevice::WriteOnly) || !server.open(QIODevice::WriteOnly))
        return {};
    tmpName.write(TmpNameScript(replies).toUtf8());
    server.write("function vexmiraserver(m, t)\nendfunction\n");
    tmpName.close();
    server.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("octave-cli", {"--no-init-file", "-i", "--braindead", "-q"});
    p.waitForStarted();
    auto untilPrompt = [&p](const char *prompt) {
        QByteArray out;
        while (!out.endsWith(prompt) && p.waitForReadyRead(10000))
            out += p.readAll();
    };
    p.write("PS1('>> ');\n");
    untilPrompt(">> ");
    p.write((QStringLiteral("addpath(") + OctaveStringExpr(helpers) + QStringLiteral(");")
             + HelperAddPathCommand(QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts")) + QLatin1Char('\n'))
                .toUtf8());
    untilPrompt(">> ");
    p.write(stopCommand(folder).toUtf8() + '\n');
    untilPrompt("debug> ");
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        p.write("dbstep\n");
        untilPrompt("debug> ");
        if (snapshot) {
            p.write("Vexmira_GetVars(whos,dbstatus,dbstack);\n");
            untilPrompt("debug> ");
        }
        times << t.nsecsElapsed() / 1e6;
    }
    p.write("dbquit\nexit\n");
    p.waitForFinished(5000);
    return times;
}
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchSessionHome(home);
    const QString folder = QDir(home.path()).canonicalPath() + QStringLiteral("/scripts");
    QDir().mkpath(folder);
    const QString script = folder + QStringLiteral("/vxstepbench.m");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 1; i <= kLines; ++i)
            f.write("x" + QByteArray::number(i) + " = " + QByteArray::number(i) + " * 2;\n");
    }
    QApplication app(argc, argv);
    TMainIDE *window = BenchConnectedWindow("debug step");
    if (!window)
        return 1;
    TOctaveSession *session = window->Session;
    window->scriptsFrame->OpenInNewTab(script);
    QsciScintilla *console = window->consoleFrame->console();
    console->setFocus();
    QTest::keyClicks(console, stopCommand(folder));
    QTest::keyClick(console, Qt::Key_Return);
    const auto stoppedAt = [](int line) {
        return DebugMode && !DebugStackFrames.isEmpty() && DebugStackFrames.first().Line == line;
    };
    if (!BenchWaitFor([&] { return stoppedAt(1) && !CommandPending; })) {
        std::printf("debug step: Octave did not stop in the script\n");
        return 1;
    }
    QTest::qWait(300);
    int line = 1;
    bool moved = false;
    QObject::connect(session, &TOctaveSession::debugMarksChanged, [&] { moved = moved || stoppedAt(line); });
    QVector<double> times;
    for (int i = 0; i < kSteps; ++i) {
        ++line;
        moved = false;
        QElapsedTimer t;
        t.start();
        if (!DebugStep() || !BenchWaitFor([&] { return moved; }))
            break;
        times << t.nsecsElapsed() / 1e6;
        // The snapshot's own prompt settles before the next step.
        BenchWaitFor([] { return !CommandPending; });
    }
    const QVector<double> bare = bareOctave(folder, kSteps, false);
    const QVector<double> withSnapshot = bareOctave(folder, kSteps, true);
    std::printf("debug step over %d steps in a %d-line script\n", int(times.size()), kLines);
    std::printf("  octave-cli on bare pipes, dbstep to its prompt : %6.1f ms median (anchor)\n", BenchMedian(bare));
    std::printf("  the same with the snapshot request, no sender  : %6.1f ms median (anchor)\n", BenchMedian(withSnapshot));
    std::printf("  F6 step until the marks moved                  : %6.1f ms median\n", BenchMedian(times));
    std::printf("  ratio                                          : %6.2f (goal: at most 2.00, beside the snapshot anchor)\n",
                BenchMedian(withSnapshot) > 0 ? BenchMedian(times) / BenchMedian(withSnapshot) : 0);
    DebugQuit();
    window->close();
    EndVexmira(window);
    return times.size() == kSteps ? 0 : 1;
}
