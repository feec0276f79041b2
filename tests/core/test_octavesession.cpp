// The Octave session without any widget, against the real octave-cli: the
// connect sequence's announcements in order, a command's round trip, an
// interrupt, and the end of the child.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/uiseam.h"

#include "../common/tempsession.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>

class TestOctaveSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    TOctaveSession *session = nullptr;
    QStringList events; // the announcements in the order they came
    QString output;     // every line the session wrote
    TOutputEnd outputEnd;
    QString lastLine() const { return output.mid(output.lastIndexOf('\n') + 1); }

    void record(const char *name) { events << QLatin1String(name); }
    void connectAndWait()
    {
        session->ConnectToOctave();
        QTRY_VERIFY_WITH_TIMEOUT(session->IsRunning(), 30000);
        // No helper scripts here: the probe's first word fails, but its
        // echo shows the sequence reached Octave.
        QTRY_VERIFY_WITH_TIMEOUT(output.contains("Vexmira_cest"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(lastLine(), QString(">>"), 30000);
    }

private slots:
    void init()
    {
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrNo;
        temp->UseInstalledOctave();
        DebugMode = false;
        events.clear();
        output.clear();
        session = new TOctaveSession;
        TOctaveSession *s = session;
        connect(s, &TOctaveSession::connecting, this, [this] { record("connecting"); });
        connect(s, &TOctaveSession::processStarted, this, [this](qint64 pid) {
            QVERIFY(pid > 0);
            record("processStarted");
        });
        connect(s, &TOctaveSession::helperScriptsNeeded, this, [this] { record("helperScripts"); });
        connect(s, &TOctaveSession::pluginExecutablesNeeded, this, [this](const QString &) { record("pluginExecutables"); });
        connect(s, &TOctaveSession::collectPluginScriptFolders, this, [this](QStringList &) { record("pluginFolders"); });
        connect(s, &TOctaveSession::userPathsNeeded, this, [this](bool) { record("userPaths"); });
        connect(s, &TOctaveSession::octaveInfoNeeded, this, [this] { record("octaveInfo"); });
        connect(s, &TOctaveSession::connectSequenceEnded, this, [this] { record("ended"); });
        // Kept as the console keeps its lines: Octave writes a value in
        // pieces ("x", " = ", "42\n"), so a read may end inside a line.
        outputEnd = TOutputEnd();
        const auto write = [this](const TBufferWriteResult &r) {
            QStringList lines = output.split('\n');
            if (r.replaceLast)
                lines.last() = r.newLastLine;
            lines.last() += r.appendToLast;
            if (!r.addedLines.isEmpty() && output.isEmpty() && !r.replaceLast && r.appendToLast.isEmpty())
                lines.clear();
            lines += r.addedLines;
            output = lines.join('\n');
        };
        connect(s, &TOctaveSession::outputReceived, this, [this, write](const TPromptFilterResult &shown) {
            write(outputEnd.Write(shown, session->CurrentPrompt(), lastLine().isEmpty(), [this] { return lastLine(); }));
        });
        connect(s, &TOctaveSession::processStarted, this,
                [this, write] { write(outputEnd.NewConnection(lastLine().isEmpty())); });
        connect(s, &TOctaveSession::queuedLineSent, this, [this] {
            outputEnd.LineEnded();
            output += '\n';
        });
    }
    void cleanup()
    {
        if (session->IsRunning())
            session->octave()->Shutdown();
        delete session;
        session = nullptr;
        temp.reset();
    }

    void connectSequenceInOrder()
    {
        connectAndWait();
        QCOMPARE(events, QStringList({"connecting", "processStarted", "helperScripts", "pluginExecutables", "pluginFolders", "userPaths", "octaveInfo", "ended"}));
        QVERIFY(session->connectionlosttimer()->isActive());
    }

    void commandRoundTrip()
    {
        connectAndWait();
        QSignalSpy busy(session, &TOctaveSession::busyChanged);
        QSignalSpy prompt(session->Queue(), &TCommandQueue::finished);
        QSignalSpy snapshot(session, &TOctaveSession::variablesNeeded);
        QSignalSpy status(session, &TOctaveSession::statusTextChanged);
        session->SendUserCommand("x=6*7");
        QVERIFY(session->Busy());
        QCOMPARE(busy.takeFirst().at(0).toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(prompt.count(), 1, 30000);
        QVERIFY(!session->Busy());
        QVERIFY2(output.contains("x = 42"), qPrintable(output));
        QCOMPARE(session->StatusText(), QString("Ready"));
        // The snapshot request follows the prompt that ends the command.
        QCOMPARE(snapshot.count(), 1);
    }

    // Output after a quiet spell is read at once, and so is the prompt that
    // follows output a moment later; only a burst waits for the poll's
    // interval.
    void quietOutputAndPromptsAreReadAtOnce()
    {
        connectAndWait();
        const int interval = Octave_output_reading_interval_msec;
        Octave_output_reading_interval_msec = 3000;
        session->ApplySettings();
        QTest::qWait(3100);
        QSignalSpy prompt(session->Queue(), &TCommandQueue::finished);
        session->SendUserCommand("disp(6*7); pause(0.5)");
        QTRY_VERIFY_WITH_TIMEOUT(output.contains("42"), 2500);
        QVERIFY(prompt.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(prompt.count(), 1, 2000);
        Octave_output_reading_interval_msec = interval;
        session->ApplySettings();
    }

    void interruptOnlyWhileRunning()
    {
        connectAndWait();
        // An idle Octave would drop the next line: nothing is sent then.
        session->Interrupt();
        session->SendUserCommand("pause(60)");
        QTRY_VERIFY_WITH_TIMEOUT(session->StatusText() == "Busy", 10000);
        session->Interrupt();
        QTRY_VERIFY_WITH_TIMEOUT(!session->Busy(), 20000);
        QCOMPARE(lastLine(), QString(">>"));
    }

    // The program's own requests while the user's command runs (the file
    // list's, a dropped file's) leave it busy: its end is told as "Ready"
    // and brings the snapshot, and a key meanwhile shows "Busy".
    void programRequestsLeaveTheCommandBusy()
    {
        connectAndWait();
        QSignalSpy prompt(session->Queue(), &TCommandQueue::finished);
        QSignalSpy snapshot(session, &TOctaveSession::variablesNeeded);
        session->SendUserCommand("pause(2); disp('done')");
        QTRY_COMPARE_WITH_TIMEOUT(session->StatusText(), QString("Busy"), 10000);
        SendOctaveCommandFlagged("vxprogram = 1;", false);
        SendOctaveCommand("vxother = 2;");
        QVERIFY(session->Busy());
        QVERIFY(!session->IsReady());
        QCOMPARE(session->StatusText(), QString("Busy"));
        QTRY_COMPARE_WITH_TIMEOUT(prompt.count(), 1, 30000);
        QVERIFY2(output.contains("done"), qPrintable(output));
        QCOMPARE(session->StatusText(), QString("Ready"));
        QCOMPARE(snapshot.count(), 1);
        QVERIFY(session->IsReady());
    }

    // The last bytes an ended Octave wrote are shown, a character cut short
    // as its bytes.
    void lastBytesOfAnEndedOctaveShow()
    {
        connectAndWait();
        QSignalSpy gone(session, &TOctaveSession::disconnected);
        session->SendUserCommand("fprintf('%s', char([65 66 195])); fflush(stdout); kill(getpid(), 9)");
        QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 20000);
        QVERIFY2(output.endsWith(QStringLiteral("AB\u00C3")), qPrintable(output.right(40)));
    }

    // Octave ends during a flagged command: nothing is pending any more,
    // and the next connection is not taken for that command's answer.
    void childEndDisconnects()
    {
        connectAndWait();
        QSignalSpy gone(session, &TOctaveSession::disconnected);
        session->SendUserCommand("pause(60)");
        QVERIFY(session->Busy());
        QTRY_COMPARE_WITH_TIMEOUT(session->StatusText(), QString("Busy"), 10000);
        ::kill(static_cast<pid_t>(session->octave()->ProcessId()), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 10000);
        QVERIFY(!session->IsPolling());
        QCOMPARE(session->StatusText(), QString("Disconnected"));
        QVERIFY(!session->Busy());
        QVERIFY(!session->Queue()->Running());
        QCOMPARE(session->QueuedLineCount(), 0);

        QSignalSpy ready(session->Queue(), &TCommandQueue::finished);
        connectAndWait();
        // Every line of the connection has its prompt: the probe's, the
        // last, failed (no helper scripts here) a second time.
        QTRY_VERIFY_WITH_TIMEOUT(output.count("Vexmira_cest") == 2 && session->QueuedLineCount() == 0
                                     && !session->Queue()->Running() && lastLine() == ">>",
                                 30000);
        QCOMPARE(ready.count(), 0);
        QVERIFY(session->StatusText() != QLatin1String("Ready"));
    }

    // Whether the file is GNU Octave is asked once in a run: a reconnect to
    // the same, unchanged Octave starts no --version run before it.
    void reconnectAsksTheVersionOnce()
    {
        const QString log = temp->path("versions.log");
        const QString wrapper = temp->path("octave-cli");
        QFile f(wrapper);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n[ \"$1\" = --version ] && echo asked >> '" + log.toUtf8()
                + "'\nexec '" + TestOctaveCli().toUtf8() + "' \"$@\"\n");
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        Octave_executible = wrapper;
        connectAndWait();
        ::kill(static_cast<pid_t>(session->octave()->ProcessId()), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!session->IsPolling(), 10000);
        connectAndWait();
        QFile asked(log);
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(asked.readAll(), QByteArray("asked\n"));
    }

    // A lost connection is asked about once per run, also after a
    // reconnect, and never inside the watchdog's tick; the user's
    // Connectioncheck is neither switched off nor saved as off, so the next
    // run asks again.
    void lostConnectionAsksOncePerRun()
    {
        Connectioncheckfreq = 50;
        connectAndWait();
        // Connected after the session's own: it hears of a tick once the
        // session's handler of that tick has returned.
        int lostTicks = 0;
        connect(session->connectionlosttimer(), &QTimer::timeout, this, [this, &lostTicks] {
            if (session->octave()->Process()->state() == QProcess::NotRunning)
                ++lostTicks;
        });
        int asked = 0;
        bool askedInsideTick = false;
        session->AskReconnect = [&] {
            ++asked;
            askedInsideTick = lostTicks == 0;
            return true;
        };
        const auto killOctave = [this] { ::kill(static_cast<pid_t>(session->octave()->ProcessId()), SIGKILL); };
        killOctave();
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 10000);
        QVERIFY2(!askedInsideTick, "asked inside the watchdog's tick");
        QTRY_VERIFY_WITH_TIMEOUT(session->IsRunning(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(lastLine(), QString(">>"), 30000);

        killOctave();
        QTRY_VERIFY_WITH_TIMEOUT(!session->IsRunning(), 10000);
        QSignalSpy ticks(session->connectionlosttimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, 10000);
        QCOMPARE(asked, 1);
        QVERIFY(temp->boxes.isEmpty()); // the widget-free session shows none
        QVERIFY(Connectioncheck);
        QVERIFY(SaveSettings());
        QFile ini(AppSession->iniLoc());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("\nConnectioncheck=1"));
    }

    // A keyboard prompt and a breakpoint hit while already stopped each end
    // the pending command: the status turns "Ready" on "keyboard>" and
    // "[1]debug>" as on ">>".
    void debugPromptsEndTheCommand()
    {
        connectAndWait();
        QFile script(temp->path("vxnested.m"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("a = 1;\nb = 2;\nc = 3;\n");
        script.close();
        const auto send = [this](const QString &command, const QString &prompt) {
            session->SendUserCommand(command);
            QVERIFY(session->Busy());
            QTRY_VERIFY2_WITH_TIMEOUT(!session->Busy(), qPrintable(command + " | " + lastLine()), 30000);
            QCOMPARE(session->StatusText(), QString("Ready"));
            QCOMPARE(lastLine().trimmed(), prompt);
        };
        send("cd(" + OctaveStringExpr(QFileInfo(script).absolutePath()) + ")", ">>");
        send("keyboard", "keyboard>");
        // A command at the keyboard prompt comes back to it.
        send("x = 1;", "keyboard>");
        send("dbstop vxnested 2", "keyboard>");
        send("vxnested", "[1]debug>");
        QVERIFY(output.contains("stopped in vxnested at line 2"));
        send("dbstep", "[1]debug>");
        send("dbquit", "keyboard>");
        send("dbquit", ">>");
    }

    void notFoundAsksTheInstalledQuestion()
    {
        Octave_executible = temp->path("missing");
        SetOctaveInstallationPrefixes({temp->path("no-prefix")});
        int asked = 0;
        session->AskOctaveNotFound = [&asked] {
            ++asked;
            return int(mrYes);
        };
        QSignalSpy search(session, &TOctaveSession::searchOctaveRequested);
        session->ConnectToOctave();
        SetOctaveInstallationPrefixes({});
        QCOMPARE(asked, 1);
        QCOMPARE(search.count(), 1);
        QVERIFY(!session->IsRunning());
        QCOMPARE(events, QStringList{"connecting"});
    }
};

QTEST_GUILESS_MAIN(TestOctaveSession)
#include "test_octavesession.moc"
