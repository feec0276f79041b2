// Console throughput: Octave prints 200,000 short lines. The time from
// Enter until the console has detected the prompt and shows the end of the
// output, next to the same command with Octave's output read and thrown away
// by a plain pipe reader, and with Octave writing to /dev/null (the physical
// limit), in the same run. Single lines of 1, 5 and 10 million characters
// must cost no more per byte than half the loop's, and leave the next short
// command as quick as after the loop.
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
#include <algorithm>
#include <cstdio>

// The loop of many short lines, and single long lines that must cost no
// more per byte.
static const char *const kCommands[] = {"for i=1:200000, disp(i), end", "disp(repmat('a',1,1e6))",
                                        "disp(repmat('a',1,5e6))", "disp(repmat('a',1,1e7))"};
static const char *const kNextCommand = "disp(1)";
static const char *kCommand = kCommands[0];
static qint64 rawBytes = 0;

static double rawSeconds()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("/usr/bin/octave-cli", {"-i", "--braindead", "-q"});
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
    p.start("/usr/bin/octave-cli", {"-i", "--braindead", "-q"});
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

// Enter on what is typed until the prompt is detected and the window shows it.
static double runTyped(TconsoleFrame &frame, const char *command)
{
    QTest::keyClicks(frame.console(), command);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(frame.console(), Qt::Key_Return);
    while (CommandPending && t.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    frame.console()->viewport()->repaint();
    return t.nsecsElapsed() / 1e9;
}

// The command's time, and in next the time of a short command after it.
static double consoleSeconds(double &next)
{
    THistoryLines history;
    TconsoleFrame frame;
    frame.SetHistory(&history);
    frame.DoonCreate();
    frame.resize(900, 600);
    frame.show();
    // Helper scripts, message server and handlers as the program has them.
    WireOctaveSession(frame.Session(), &frame);
    frame.Session()->ConnectToOctave();
    // The start-up burst has been answered once the welcome line and the
    // prompt after it are shown.
    // The start-up burst has been answered once the connection's snapshot
    // arrived and Octave has been quiet for a moment.
    bool snapshot = false;
    QElapsedTimer quiet;
    quiet.start();
    QObject::connect(frame.Session(), &TOctaveSession::snapshotApplied, &frame, [&snapshot] { snapshot = true; });
    QObject::connect(frame.Session(), &TOctaveSession::outputReceived, &frame, [&quiet] { quiet.restart(); });
    if (!QTest::qWaitFor([&] {
            return snapshot && quiet.elapsed() > 300 && frame.Session()->IsPromptAtLastLine();
        }, 60000))
        std::printf("warning: the connection did not settle\n");
    const double s = runTyped(frame, kCommand);
    if (kCommand == kCommands[0] && !frame.console()->text().contains("200000"))
        std::printf("warning: the console does not hold the last lines\n");
    QTest::qWait(300); // the snapshot after the prompt
    next = runTyped(frame, kNextCommand);
    frame.octave()->Shutdown();
    return s;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8()); // session log, sockets, session folders
    QDir().mkpath(tmp.filePath("prog"));
    AppSession = new TvexmiraSession(tmp.filePath("prog"), tmp.filePath("cfg"));
    InitializeIPCServers();
    SetDefaultSettings();
    Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
    Octave_executible = "/usr/bin/octave-cli";
    Startup_directory = tmp.path();
    Silent_connection = true;
    Connectioncheck = false;
    SetMessageHandler([](const MessageRequest &) { return int(mrNo); });

    double loopBytesPerSecond = 0;
    double loopNext = 0;
    for (const char *command : kCommands) {
        kCommand = command;
        double null = 1e9, raw = 1e9, con = 1e9, next = 1e9;
        for (int round = 0; round < 2; ++round) {
            null = std::min(null, devNullSeconds());
            raw = std::min(raw, rawSeconds());
            double n = 0;
            con = std::min(con, consoleSeconds(n));
            next = std::min(next, n);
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
        } else {
            std::printf("  bytes per second against the loop's : %.2f (goal: at least 0.50)\n",
                        bytesPerSecond / loopBytesPerSecond);
            std::printf("  then %s, the line in view : %.3f s (after the loop: %.3f s)\n", kNextCommand, next,
                        loopNext);
        }
    }
    return 0;
}
