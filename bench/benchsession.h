// What the benchmarks against the running program share: a settings home
// with the program's helper scripts, a window connected to Octave and idle,
// waiting on a condition, the median, and a watch on the event loop.
#pragma once

#include "app/startup.h"
#include "core/globalvariables.h"
#include "core/octavesession.h"
#include "core/tinifile.h"
#include "mainwindow/mainide.h"

#include "../tests/common/testoctave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

// How long the event loop went without answering: the worst gap between
// the ticks of a 10 ms timer while it runs.
class TEventLoopWatch
{
public:
    TEventLoopWatch()
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_worst = std::max(m_worst, m_since.restart()); });
        m_since.start();
        m_tick.start(10);
    }
    double WorstSeconds() const { return std::max(m_worst, m_since.elapsed()) / 1e3; }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_worst = 0;
};

inline double BenchMedian(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Sleeps in the event loop between events, as the program does when idle: a
// wait that spun would take a core from Octave and the programs it starts.
inline bool BenchWaitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QTimer wake; // so that the time-out is seen when nothing else happens
    wake.start(50);
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Octave idle: nothing busy and the snapshot request's own prompt in, so
// that a timed command does not wait for the one before.
inline bool BenchWaitIdle(const TOctaveSession *session)
{
    return BenchWaitFor([session] {
        return !session->Busy() && !session->Queue()->Running() && session->QueuedLineCount() == 0;
    });
}

// The temporary folder of what the benchmark and the program make (the
// session log, the message sockets): the benchmark's own, removed with it.
inline void BenchTempFolder(const QTemporaryDir &dir)
{
    qputenv("TMPDIR", dir.path().toUtf8());
}

// Offscreen unless QT_QPA_PLATFORM names a platform: `make bench` runs the
// benchmarks of what a user feels once more in a real window.
inline void BenchDefaultPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Settings in the temporary home, before the application starts.
inline void BenchSessionHome(const QTemporaryDir &home)
{
    BenchDefaultPlatform();
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    BenchTempFolder(home);
    QDir().mkpath(home.filePath("vexmira"));
    TIniFile ini(home.filePath("vexmira/local.ini"));
    ini.WriteString("General", "Version", BuildVersionTag());
    ini.WriteBool("General", "showsplashscreen", false);
    // The benchmark runs from bench/: the helper scripts are the program's.
    ini.WriteString("Settings", "Scriptsfolder", VEXMIRA_PROGRAM_DIR "/scripts/");
    ini.UpdateFile();
}

// The main window once Octave is connected and its connection's own
// snapshot is in; null (after a line saying so) when it did not connect.
inline TMainIDE *BenchConnectedWindow(const char *bench)
{
    TMainIDE *window = StartVexmira({});
    TOctaveSession *session = window->Session;
    if (!BenchWaitFor([session] { return session->StatusText() == "Connection established." || session->StatusText() == "Ready"; })
        || !BenchWaitFor([session] { return !session->Busy(); })) {
        std::printf("%s: Octave did not connect (%s)\n", bench, qPrintable(session->StatusText()));
        return nullptr;
    }
    // The connection's own snapshot comes last; then Octave is idle.
    int connectSnapshots = 0;
    auto counter = QObject::connect(session, &TOctaveSession::snapshotApplied, [&connectSnapshots] { ++connectSnapshots; });
    BenchWaitFor([&] { return connectSnapshots > 0; });
    QObject::disconnect(counter);
    QTest::qWait(500);
    return window;
}

// octave-cli on bare pipes, the anchor of the round trips: a command to its
// prompt, and the least Octave must do to tell what a snapshot tells.
class TBareOctave
{
public:
    TBareOctave()
    {
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(TestOctaveCli(), {"--no-init-file", "-i", "--braindead", "-q"});
        m_p.waitForStarted();
        // Octave prompts once before its first line too: reading up to a
        // mark leaves exactly one prompt to come for each command.
        Run("PS1('>> ');disp('--vx-ready--')", "--vx-ready--\n>> ");
    }
    ~TBareOctave()
    {
        m_p.write("exit\n");
        if (!m_p.waitForFinished(5000))
            m_p.kill();
    }
    // The command, then everything Octave printed up to the prompt.
    void Run(const QByteArray &command, const char *prompt = ">> ")
    {
        m_p.write(command + '\n');
        QByteArray out;
        while (!out.endsWith(prompt) && m_p.waitForReadyRead(60000))
            out += m_p.readAll();
    }
    // The variables, breakpoints, stack and load path, and one run of a
    // program for the sender.
    void TellState(const char *prompt = ">> ")
    {
        Run("w=whos;b=dbstatus;s=dbstack;p=path();system('true');", prompt);
    }

private:
    QProcess m_p;
};
