// Debug step: F6's step (DebugStep) on a generated 2,000-line script
// stopped at a breakpoint, until the session announces the marks with the
// next line, median of 30, next to octave-cli on bare pipes doing dbstep to
// its debug prompt, alone and followed by the least Octave must do to tell
// what a snapshot tells, the three taking turns.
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
#include <QTest>
#include <cstdio>

namespace {
constexpr int kSteps = 30, kLines = 2000;

// Stops in the script at its first line: cd, breakpoint, run.
QString stopCommand(const QString &folder)
{
    return QStringLiteral("cd(") + OctaveStringExpr(folder) + QStringLiteral("); dbstop vxstepbench 1; vxstepbench");
}

// octave-cli on bare pipes stopped in the script.
struct TBareStepper {
    TBareOctave octave;
    explicit TBareStepper(const QString &folder) { octave.Run(stopCommand(folder).toUtf8(), "debug> "); }
    ~TBareStepper() { octave.Run("dbquit"); }
    // One dbstep to its prompt, then when asked the least Octave must do to
    // tell what a snapshot tells.
    double Step(bool tellState)
    {
        QElapsedTimer t;
        t.start();
        octave.Run("dbstep", "debug> ");
        if (tellState)
            octave.TellState("debug> ");
        return t.nsecsElapsed() / 1e6;
    }
};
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
    if (!BenchWaitFor([&] { return stoppedAt(1) && !TOctaveSession::Current()->Busy(); })) {
        std::printf("debug step: Octave did not stop in the script\n");
        return 1;
    }
    QTest::qWait(300);
    int line = 1;
    bool moved = false;
    QObject::connect(session, &TOctaveSession::debugMarksChanged, [&] { moved = moved || stoppedAt(line); });
    // The program's steps and the anchors' take turns, so that all meet the
    // same load on the machine.
    TBareStepper stepper(folder), teller(folder);
    QVector<double> times, bare, withState;
    for (int i = 0; i < kSteps; ++i) {
        ++line;
        moved = false;
        QElapsedTimer t;
        t.start();
        if (!DebugStep() || !BenchWaitFor([&] { return moved; }))
            break;
        times << t.nsecsElapsed() / 1e6;
        // The snapshot's own prompt settles before the next step.
        BenchWaitIdle(session);
        bare << stepper.Step(false);
        withState << teller.Step(true);
    }
    std::printf("debug step over %d steps in a %d-line script\n", int(times.size()), kLines);
    std::printf("  octave-cli on bare pipes, dbstep to its prompt : %6.1f ms median (anchor)\n", BenchMedian(bare));
    std::printf("  the same, then whos, dbstatus, dbstack, path()\n"
                "  and system('true')                             : %6.1f ms median (anchor)\n", BenchMedian(withState));
    std::printf("  F6 step until the marks moved                  : %6.1f ms median\n", BenchMedian(times));
    std::printf("  ratio                                          : %6.2f (goal: at most 2.00, beside the second anchor)\n",
                BenchMedian(withState) > 0 ? BenchMedian(times) / BenchMedian(withState) : 0);
    DebugQuit();
    window->close();
    EndVexmira(window);
    return times.size() == kSteps ? 0 : 1;
}
