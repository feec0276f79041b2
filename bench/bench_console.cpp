// Console throughput: Octave prints 200,000 short lines. The time from
// Enter until the console has detected the prompt and shows the end of the
// output, next to the same command with Octave's output read and thrown away
// by a plain pipe reader, and with Octave writing to /dev/null (the physical
// limit), in the same run. Single lines of 1, 5 and 10 million characters
// must cost no more per byte than half the loop's, and leave the next short
// command as quick as after the loop. While any of them streams in, the
// window must keep answering: the worst gap between the ticks of a 10 ms
// timer, next to the same while the loop runs. Last, a one-line command
// after four lines of 5 million characters, next to the same command in a
// fresh console: what the console holds must not make a command dearer.
#include "benchsession.h"

#include "app/startup.h"
#include "core/executeoctavecommands.h"
#include "core/octavesession.h"
#include "core/gui/consolepanel.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/messageserver.h"
#include "core/historylines.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The loop of many short lines, and single long lines that must cost no
// more per byte.
static const char *const kCommands[] = {"for i=1:200000, disp(i), end", "disp(repmat('a',1,1e6))",
                                        "disp(repmat('a',1,5e6))", "disp(repmat('a',1,1e7))"};
static const char *const kNextCommand = "disp(1)";
static const char *kCommand = kCommands[0];
static qint64 rawBytes = 0;
// A command that does next to nothing: it creates a file.
static const char *const kTouchCommand = "fclose(fopen('vxtouch.txt','w'));";
static const char *const kLongLineCommand = "disp(repmat('a',1,5e6))";
constexpr int kLongLines = 4, kTouchRuns = 9;

static double rawSeconds()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestOctaveCli(), {"-i", "--braindead", "-q"});
    p.waitForStarted();
    p.write("PS1('>>');PS2('');\n");
    QByteArray tail;
    auto waitPrompt = [&] {
        for (;;) {
            if (!p.waitForReadyRead(30000))
                return;
            tail += p.readAll();
            if (tail.endsWith(">>"))
                return;
            if (tail.size() > 16)
                tail = tail.right(16);
        }
    };
    waitPrompt();
    tail.clear();
    QElapsedTimer t;
    t.start();
    p.write(QByteArray(kCommand) + "\n");
    rawBytes = 0;
    for (;;) {
        if (!p.waitForReadyRead(30000))
            break;
        const QByteArray got = p.readAll();
        rawBytes += got.size();
        tail += got;
        if (tail.endsWith(">>"))
            break;
        if (tail.size() > 16)
            tail = tail.right(16);
    }
    const double s = t.nsecsElapsed() / 1e9;
    p.write("exit\n");
    p.waitForFinished(5000);
    return s;
}

// Octave's own cost: standard output goes to /dev/null, and a line on
// standard error after the command says that it has finished.
static double devNullSeconds()
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setReadChannel(QProcess::StandardError);
    p.start(TestOctaveCli(), {"-i", "--braindead", "-q"});
    p.waitForStarted();
    auto waitDone = [&](const QByteArray &marker) {
        QByteArray err;
        while (!err.contains(marker) && p.waitForReadyRead(30000))
            err += p.readAllStandardError();
    };
    p.write("fprintf(stderr,'ready\\n');\n");
    waitDone("ready\n");
    QElapsedTimer t;
    t.start();
    p.write(QByteArray(kCommand) + "\nfprintf(stderr,'done\\n');\n");
    waitDone("done\n");
    const double s = t.nsecsElapsed() / 1e9;
    p.write("exit\n");
    p.waitForFinished(5000);
    return s;
}

// Enter on what is typed until the prompt is detected and the window has
// painted what the program asked it to paint; the worst gap in the event
// loop until then goes to *stall.
static double runTyped(TconsoleFrame &frame, const char *command, double *stall = nullptr)
{
    QTest::keyClicks(frame.console(), command);
    QElapsedTimer t;
    t.start();
    {
        TEventLoopWatch watch;
        QTest::keyClick(frame.console(), Qt::Key_Return);
        while (TOctaveSession::Current()->Busy() && t.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // What the program itself paints when the output ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        if (stall)
            *stall = watch.WorstSeconds();
    }
    return t.nsecsElapsed() / 1e9;
}

// A console panel connected to Octave as the program connects it, idle.
struct TBenchConsole {
    THistoryLines history;
    TconsoleFrame frame;
    int snapshots = 0;
    TBenchConsole()
    {
        frame.SetHistory(&history);
        frame.DoonCreate();
        frame.resize(900, 600);
        frame.show();
        // Helper scripts, message server and handlers as the program has them.
        WireOctaveSession(frame.Session(), &frame);
        QObject::connect(frame.Session(), &TOctaveSession::snapshotApplied, &frame, [this] { ++snapshots; });
        frame.Session()->ConnectToOctave();
        // The start-up burst has been answered once the connection's
        // snapshot arrived and Octave has been quiet for a moment.
        QElapsedTimer quiet;
        quiet.start();
        const auto watch =
            QObject::connect(frame.Session(), &TOctaveSession::outputReceived, &frame, [&quiet] { quiet.restart(); });
        if (!QTest::qWaitFor([&] {
                return snapshots > 0 && quiet.elapsed() > 300 && frame.IsPromptAtLastLine();
            }, 60000))
            std::printf("warning: the connection did not settle\n");
        QObject::disconnect(watch);
    }
    ~TBenchConsole() { frame.octave()->Shutdown(); }
    // Enter on the command until its snapshot is in and the window has
    // painted what changed, waiting in the event loop as the program does.
    double Command(const char *command)
    {
        QTest::keyClicks(frame.console(), command);
        const int before = snapshots;
        QElapsedTimer t;
        t.start();
        QTest::keyClick(frame.console(), Qt::Key_Return);
        QTimer wake; // so that the time-out is seen when nothing else happens
        wake.start(50);
        while ((TOctaveSession::Current()->Busy() || snapshots == before) && t.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The prompt's paint is still to come when it was the last change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        return t.nsecsElapsed() / 1e9;
    }
    double MedianCommand(const char *command, int runs)
    {
        std::vector<double> v;
        for (int i = 0; i < runs; ++i)
            v.push_back(Command(command));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// The command's time, in next the time of a short command after it, and in
// stall the worst time the event loop did not answer while it ran.
static double consoleSeconds(double &next, double &stall)
{
    TBenchConsole console;
    TconsoleFrame &frame = console.frame;
    const double s = runTyped(frame, kCommand, &stall);
    if (kCommand == kCommands[0] && !frame.console()->text().contains("200000"))
        std::printf("warning: the console does not hold the last lines\n");
    QTest::qWait(300); // the snapshot after the prompt
    next = runTyped(frame, kNextCommand);
    return s;
}

int main(int argc, char **argv)
{
    // Offscreen unless a platform is named: `make bench` runs it in a real
    // window too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8()); // session log, sockets, session folders
    QDir().mkpath(tmp.filePath("prog"));
    AppSession = new TvexmiraSession(tmp.filePath("prog"), tmp.filePath("cfg"));
    InitializeIPCServers();
    SetDefaultSettings();
    Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
    Octave_executible = TestOctaveCli();
    Startup_directory = tmp.path();
    Silent_connection = true;
    Connectioncheck = false;
    SetMessageHandler([](const MessageRequest &) { return int(mrNo); });

    // Arguments pick parts: "loop" (the loop and the long lines, whose
    // figures are taken against the loop's) and "leftover"; none: both.
    const auto wanted = [argc, argv](const char *part) {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], part) == 0)
                return true;
        return argc < 2;
    };
    double loopBytesPerSecond = 0;
    double loopNext = 0, loopStall = 0;
    for (const char *command : kCommands) {
        if (!wanted("loop"))
            break;
        kCommand = command;
        double null = 1e9, raw = 1e9, con = 1e9, next = 1e9, stall = 1e9;
        for (int round = 0; round < 2; ++round) {
            null = std::min(null, devNullSeconds());
            raw = std::min(raw, rawSeconds());
            double n = 0, st = 0;
            con = std::min(con, consoleSeconds(n, st));
            next = std::min(next, n);
            stall = std::min(stall, st);
        }
        const double bytesPerSecond = rawBytes / con;
        std::printf("console throughput, %s (%lld bytes), best of 2\n", kCommand, static_cast<long long>(rawBytes));
        std::printf("  Octave to /dev/null (limit) : %.3f s\n", null);
        std::printf("  raw pipe reader             : %.3f s\n", raw);
        std::printf("  console                     : %.3f s (%.1f MB/s)\n", con, bytesPerSecond / 1e6);
        if (command == kCommands[0]) {
            loopBytesPerSecond = bytesPerSecond;
            loopNext = next;
            std::printf("  ratio to the pipe reader    : %.2f (goal: at most 1.30)\n", con / raw);
            std::printf("  ratio to /dev/null          : %.2f\n", con / null);
            std::printf("  then %s              : %.3f s\n", kNextCommand, next);
            loopStall = stall;
            std::printf("  window unanswered at most   : %.3f s (goal: at most 0.200)\n", stall);
        } else {
            std::printf("  bytes per second against the loop's : %.2f (goal: at least 0.50)\n",
                        bytesPerSecond / loopBytesPerSecond);
            std::printf("  then %s, the line in view : %.3f s (after the loop: %.3f s)\n", kNextCommand, next,
                        loopNext);
            std::printf("  window unanswered at most   : %.3f s (goal: at most 0.200; the loop: %.3f s)\n", stall,
                        loopStall);
        }
    }

    // What the console already holds must not make a command dearer.
    if (!wanted("leftover"))
        return 0;
    double fresh = 0, after = 0;
    {
        TBenchConsole console;
        fresh = console.MedianCommand(kTouchCommand, kTouchRuns);
        for (int i = 0; i < kLongLines; ++i)
            console.Command(kLongLineCommand);
        after = console.MedianCommand(kTouchCommand, kTouchRuns);
    }
    std::printf("a one-line command to its snapshot, %s, median of %d\n", kTouchCommand, kTouchRuns);
    std::printf("  in a fresh console (anchor)             : %.3f s\n", fresh);
    std::printf("  after %d lines of %s : %.3f s\n", kLongLines, kLongLineCommand, after);
    std::printf("  ratio                                   : %.2f (goal: at most 2.00)\n", fresh > 0 ? after / fresh : 0);
    return 0;
}
