// Console throughput: Octave prints 200,000 short lines. The time from
// Enter until the console has detected the prompt, next to the same command
// with Octave's output read and thrown away, in the same run.
#include "core/executeoctavecommands.h"
#include "core/octavesession.h"
#include "core/gui/frmconsole.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/uiseam.h"
#include "core/historylines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

static const char *kCommand = "for i=1:200000, disp(i), end";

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
    waitPrompt();
    const double s = t.nsecsElapsed() / 1e9;
    p.write("exit\n");
    p.waitForFinished(5000);
    return s;
}

static double consoleSeconds()
{
    THistoryLines history;
    TconsoleFrame frame;
    frame.SetHistory(&history);
    frame.DoonCreate();
    frame.resize(900, 600);
    frame.show();
    frame.Session()->ConnectToOctave();
    QElapsedTimer wait;
    wait.start();
    while (frame.LastLine() != ">>" && wait.elapsed() < 60000)
        QTest::qWait(20);
    QTest::qWait(500);
    while (frame.LastLine() != ">>" && wait.elapsed() < 60000)
        QTest::qWait(20);
    QTest::keyClicks(frame.console(), kCommand);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(frame.console(), Qt::Key_Return);
    while (CommandPending && t.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double s = t.nsecsElapsed() / 1e9;
    if (!frame.console()->text().contains("200000"))
        std::printf("warning: the console does not hold the last lines\n");
    frame.octave()->Shutdown();
    return s;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    SetDefaultSettings();
    Octave_executible = "/usr/bin/octave-cli";
    Startup_directory = tmp.path();
    Silent_connection = true;
    Connectioncheck = false;
    SetMessageHandler([](const MessageRequest &) { return int(mrNo); });

    const double raw1 = rawSeconds();
    const double con1 = consoleSeconds();
    const double raw2 = rawSeconds();
    const double con2 = consoleSeconds();
    const double raw = std::min(raw1, raw2), con = std::min(con1, con2);
    std::printf("console throughput, %s\n", kCommand);
    std::printf("  raw pipe reader : %.3f s\n", raw);
    std::printf("  console         : %.3f s\n", con);
    std::printf("  ratio           : %.2f (goal: at most 1.30)\n", con / raw);
    return 0;
}
