// Round trip: Enter on "x=1;" in the console until the variable list's data
// knows x (the snapshot read and parsed), with an empty workspace and with
// 10,000 variables, next to octave-cli on bare pipes doing the same command
// and then the least it must do to tell the same things (whos, dbstatus,
// dbstack, path() and one system call for the sender), median of each, the
// two taking turns.
#include "benchsession.h"

#include "core/gui/consolepanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

namespace {
constexpr int kLargeWorkspace = 10000;
const char *const kFill = "for k=1:10000, eval(sprintf('v%d=k;',k)); end";

// One anchor run: x=1; then what Octave must do to tell the same things.
double bareRoundTrip(TBareOctave &octave)
{
    octave.Run("clear x");
    QElapsedTimer t;
    t.start();
    octave.Run("x=1;");
    octave.TellState();
    return t.nsecsElapsed() / 1e6;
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
    // The command typed, then Enter, until a snapshot satisfying done is in;
    // the time from Enter goes to *elapsed.
    auto enter = [&](const char *command, const std::function<bool()> &done, double *elapsed = nullptr) {
        QTest::keyClicks(console, QString::fromLatin1(command));
        applied = 0;
        QElapsedTimer t;
        t.start();
        QTest::keyClick(console, Qt::Key_Return);
        const bool ok = BenchWaitFor([&] { return applied > 0 && done(); }, 120000);
        if (elapsed)
            *elapsed = t.nsecsElapsed() / 1e6;
        return ok;
    };
    // The program's runs and the anchor's take turns, so that both meet the
    // same load on the machine.
    TBareOctave octave;
    auto roundTrips = [&](int runs, QVector<double> &times, QVector<double> &anchor) {
        double ms = 0;
        for (int i = 0; i < runs; ++i) {
            if (!enter("clear x", [] { return !VariableExists("x"); }) || !BenchWaitIdle(session)
                || !enter("x=1;", [] { return VariableExists("x"); }, &ms))
                break;
            times << ms;
            anchor << bareRoundTrip(octave);
        }
    };
    const int emptyRuns = 40, largeRuns = 20;
    QVector<double> empty, bareEmpty, large, bareLarge;
    roundTrips(emptyRuns, empty, bareEmpty);
    octave.Run(kFill);
    if (enter(kFill, [] { return WorkspaceVariables.size() >= kLargeWorkspace; }))
        roundTrips(largeRuns, large, bareLarge);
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
