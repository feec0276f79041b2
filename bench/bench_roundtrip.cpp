// Round trip: Enter on "x=1;" in the console until the variable list's data
// knows x (the snapshot read and parsed), median of 50, next to octave-cli
// on bare pipes answering the same command with its prompt.
#include "benchsession.h"

#include "core/gui/consolepanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cstdio>

namespace {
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
    QTemporaryDir home;
    BenchSessionHome(home);
    QApplication app(argc, argv);
    TMainIDE *window = BenchConnectedWindow("round trip");
    if (!window)
        return 1;
    TOctaveSession *session = window->Session;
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
        if (!BenchWaitFor([&] { return applied > 0 && !VariableExists("x"); })) {
            break;
        }
        QElapsedTimer t;
        t.start();
        applied = 0;
        enter("x=1;");
        if (!BenchWaitFor([&] { return applied > 0 && VariableExists("x"); })) {
            break;
        }
        times << t.nsecsElapsed() / 1e6;
    }
    const QVector<double> bare = bareOctave(50);
    std::printf("round trip over %d commands\n", int(times.size()));
    std::printf("  Enter on x=1; to the variable list knowing x : %.1f ms median (goal: under 40 ms)\n", BenchMedian(times));
    std::printf("  octave-cli on bare pipes, x=1; to its prompt : %.1f ms median (anchor)\n", BenchMedian(bare));
    window->close();
    EndVexmira(window);
    return times.size() == 50 ? 0 : 1;
}
