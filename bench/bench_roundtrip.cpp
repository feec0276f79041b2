// Round trip: Enter on "x=1;" in the console until the variable list's data
// knows x (the snapshot read and parsed), with an empty workspace and with
// 10,000 variables, next to octave-cli on bare pipes doing the same command
// and then the least it must do to tell the same things (whos, dbstatus,
// dbstack, path() and one system call for the sender), median of each.
#include "benchsession.h"

#include "core/gui/frmconsole.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

namespace {
constexpr int kLargeWorkspace = 10000;
const char *const kFill = "for k=1:10000, eval(sprintf('v%d=k;',k)); end";

QVector<double> bareOctave(TBareOctave &octave, int runs)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        octave.Run("clear x");
        QElapsedTimer t;
        t.start();
        octave.Run("x=1;");
        octave.TellState();
        times << t.nsecsElapsed() / 1e6;
    }
    return times;
}
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchSessionHome(home);
    QApplication app(argc, argv);
    TMainIDE *window = BenchConnectedWindow("round trip");
    if (!window)
        return 1;
    TOctaveSession *session = window->Session;
    QsciScintilla *console = window->consoleFrame->console();
    console->setFocus();
    int applied = 0;
    QObject::connect(session, &TOctaveSession::snapshotApplied, [&applied] { ++applied; });
    // The command entered, until a snapshot satisfying done is in.
    auto enter = [&](const char *command, const std::function<bool()> &done) {
        applied = 0;
        QTest::keyClicks(console, QString::fromLatin1(command));
        QTest::keyClick(console, Qt::Key_Return);
        return BenchWaitFor([&] { return applied > 0 && done(); }, 120000);
    };
    auto roundTrips = [&](int runs) {
        QVector<double> times;
        for (int i = 0; i < runs; ++i) {
            if (!enter("clear x", [] { return !VariableExists("x"); }) || !BenchWaitIdle(session))
                break;
            QElapsedTimer t;
            t.start();
            if (!enter("x=1;", [] { return VariableExists("x"); }))
                break;
            times << t.nsecsElapsed() / 1e6;
        }
        return times;
    };
    const int emptyRuns = 30, largeRuns = 15;
    const QVector<double> empty = roundTrips(emptyRuns);
    const bool filled = enter(kFill, [] { return WorkspaceVariables.size() >= kLargeWorkspace; });
    const QVector<double> large = filled ? roundTrips(largeRuns) : QVector<double>();

    QVector<double> bareEmpty, bareLarge;
    {
        TBareOctave octave;
        bareEmpty = bareOctave(octave, emptyRuns);
        octave.Run(kFill);
        bareLarge = bareOctave(octave, largeRuns);
    }
    std::printf("round trip: Enter on x=1; to the variable list knowing x, median\n");
    auto line = [](const char *what, const QVector<double> &times, const QVector<double> &anchor) {
        const double m = BenchMedian(times), a = BenchMedian(anchor);
        std::printf("  %-22s %4d runs: %7.1f ms; anchor %7.1f ms; ratio %5.2f (goal: at most 2.00)\n", what,
                    int(times.size()), m, a, a > 0 ? m / a : 0);
    };
    line("empty workspace", empty, bareEmpty);
    line("10,000 variables", large, bareLarge);
    std::printf("  anchor: octave-cli on bare pipes, x=1; then whos, dbstatus, dbstack, path() and system('true')\n");
    window->close();
    EndVexmira(window);
    return empty.size() == emptyRuns && large.size() == largeRuns ? 0 : 1;
}
