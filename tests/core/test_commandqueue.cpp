// The command queue against a scripted Octave: what is written when, and
// when the queue is busy and finished.
#include "core/commandqueue.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
struct FakeOctave : TOctaveLink {
    bool running = true;
    bool waits = false; // Octave reads a line (input(), the rest of a statement)
    QList<QByteArray> writes;
    QList<QByteArray> refused; // program statements the folder would take over
    QList<QByteArray> asked;   // program statements offered, in turn
    bool IsRunning() const override { return running; }
    void Write(const QByteArray &bytes) override { writes << bytes; }
    mutable int looks = 0; // how often Octave's state was looked at (a few /proc reads each)
    bool WaitsForLine() const override
    {
        ++looks;
        return waits;
    }
    bool ProgramStatementMayRun(const QByteArray &firstLine) override
    {
        asked << firstLine;
        return !refused.contains(firstLine);
    }
};
}

class TestCommandQueue : public QObject
{
    Q_OBJECT

    FakeOctave octave;
    TCommandQueue *queue = nullptr;
    void prompt() { queue->PromptArrived(); }

private slots:
    void init()
    {
        octave = FakeOctave();
        queue = new TCommandQueue(&octave);
    }
    void cleanup() { delete queue; }

    // Busy from the first line that awaits a prompt until the prompt that
    // answers the last of them; finished once, then.
    void busyUntilTheLastAwaitedPrompt()
    {
        QSignalSpy finished(queue, &TCommandQueue::finished);
        queue->EnqueueConsoleLine("a=1", true);
        queue->EnqueueConsoleLine("b=2", true);
        QVERIFY(queue->Busy());
        QCOMPARE(octave.writes, QList<QByteArray>{"a=1\n"});
        prompt();
        QCOMPARE(octave.writes.last(), QByteArray("b=2\n"));
        QVERIFY(queue->Busy());
        QCOMPARE(finished.count(), 0);
        prompt();
        QVERIFY(!queue->Busy());
        QCOMPARE(finished.count(), 1);
    }

    // A paste of thousands of lines looked at Octave's state once per line
    // queued while the first ran, Octave idle meanwhile; held, the lines
    // go as typed ones would, once the last is queued, and nested holds
    // wait for the outer one.
    void pastedLinesLookAtOctaveOnce()
    {
        queue->HoldDispatch();
        queue->HoldDispatch();
        for (int i = 0; i < 2000; ++i)
            queue->EnqueueConsoleLine(QStringLiteral("disp(%1)").arg(i), true);
        queue->ReleaseDispatch();
        QCOMPARE(octave.writes.size(), 0);
        QVERIFY(!queue->Busy() || queue->QueuedLineCount() == 2000);
        queue->ReleaseDispatch();
        QCOMPARE(octave.writes, QList<QByteArray>{"disp(0)\n"});
        QVERIFY(queue->Busy());
        QVERIFY2(octave.looks <= 1, qPrintable(QString::number(octave.looks)));
        octave.looks = 0;
        prompt();
        QCOMPARE(octave.writes.last(), QByteArray("disp(1)\n"));
        QVERIFY(octave.looks <= 1);
        queue->ReleaseDispatch(); // one release too many changes nothing
        QCOMPARE(octave.writes.size(), 2);
    }

    // The fault of a shared flag: a program request that awaits nothing,
    // sent while the user's command runs, must not end its busy state.
    void programRequestsDoNotEndTheUsersCommand()
    {
        QSignalSpy finished(queue, &TCommandQueue::finished);
        queue->EnqueueConsoleLine("pause(3)", true);
        queue->EnqueueProgramText("x=1;\ny=2;\n", false);
        QVERIFY(queue->Busy());
        QCOMPARE(octave.writes.size(), 1); // the program's text waits for the prompt
        prompt();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!queue->Busy());
        QCOMPARE(octave.writes.last(), QByteArray("x=1;\n"));
        prompt();
        prompt();
        QCOMPARE(octave.writes.last(), QByteArray("y=2;\n"));
        QCOMPARE(finished.count(), 1);
    }

    // A running command that asks for a line gets the console's next one,
    // only once Octave reads; the program's requests wait for the prompt.
    void answersGoOnlyToAReadingOctave()
    {
        QSignalSpy sent(queue, &TCommandQueue::consoleLineSent);
        queue->EnqueueConsoleLine("s = input('? ', 's')", true);
        queue->EnqueueProgramText("z=3;", false);
        queue->EnqueueConsoleLine("yes", true);
        QCOMPARE(sent.count(), 1);
        QVERIFY(queue->NeedsWaitCheck());
        QSignalSpy due(queue, &TCommandQueue::checkDue);
        QVERIFY(due.wait(1000)); // looked at again while the answer waits
        octave.waits = true;
        queue->Dispatch();
        QCOMPARE(octave.writes, QList<QByteArray>({"s = input('? ', 's')\n", "yes\n"}));
        QCOMPARE(sent.count(), 2);
        octave.waits = false;
        prompt();
        QCOMPARE(octave.writes.last(), QByteArray("z=3;\n"));
    }

    // A statement goes line by line: its rest goes once Octave's
    // continuation prompt says it reads it, never on a guess from the
    // statement's words.
    void restGoesAtTheContinuationPrompt()
    {
        queue->EnqueueProgramText("for k=1:2\ndisp(k)\nend\n", true);
        QCOMPARE(octave.writes, QList<QByteArray>{"for k=1:2\n"});
        octave.waits = true; // reading is not asking for the rest
        queue->Dispatch();
        QCOMPARE(octave.writes.size(), 1);
        octave.waits = false;
        queue->ContinuationArrived();
        QVERIFY(queue->Running() && !queue->Continuing());
        queue->ContinuationArrived();
        QCOMPARE(octave.writes, QList<QByteArray>({"for k=1:2\n", "disp(k)\n", "end\n"}));
        prompt();
        // Words that open a block elsewhere open nothing: Octave ran it.
        queue->EnqueueConsoleLine("dbstop if error", true);
        QVERIFY(!queue->Continuing());
        queue->EnqueueConsoleLine("end", true);
        QCOMPARE(octave.writes.size(), 4);
        queue->ContinuationArrived();
        QVERIFY(queue->Continuing() || octave.writes.last() == "end\n");
        QCOMPARE(octave.writes.last(), QByteArray("end\n"));
        QVERIFY(queue->Running() && !queue->Continuing());
    }

    // The console shows Octave's continuation prompt for the user's own
    // statement when the user is to give its rest: not for the program's
    // requests, nor while the rest of an evaluated text follows.
    void continuationShownForTheUsersRest_data()
    {
        QTest::addColumn<QString>("origin"); // c: console line, u: the user's text, p: the program's
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<bool>>("shown"); // at each continuation prompt
        QTest::newRow("typed") << "c" << "if true" << QList<bool>{true};
        QTest::newRow("evaluated, its rest following") << "u" << "if true\ndisp(1)" << QList<bool>{false, true};
        QTest::newRow("the program's") << "p" << "if true\ndisp(1)\nend" << QList<bool>{false, false};
    }
    void continuationShownForTheUsersRest()
    {
        QFETCH(QString, origin);
        QFETCH(QString, text);
        QFETCH(QList<bool>, shown);
        if (origin == "c")
            queue->EnqueueConsoleLine(text, true);
        else
            queue->EnqueueProgramText(text.toUtf8(), true, origin == "u" ? TLineOrigin::UserText : TLineOrigin::Program);
        QList<bool> told;
        for (int i = 0; i < shown.size(); ++i) {
            told << queue->ContinuationShown();
            queue->ContinuationArrived();
        }
        QCOMPARE(told, shown);
    }

    // Each statement of the program's own is offered to the link when it
    // would be written, at the prompt that Octave then runs it at: the
    // folder Octave is in then is the one that counts. A statement held
    // back goes with the rest of its text; the console's lines and the
    // user's own text are never offered. Steps: "c:" a console line, "p:"
    // a program text awaiting its prompt, "q:" one awaiting none, "u:" the
    // user's text, "prompt", "rest" Octave's continuation prompt.
    void programStatementsOfferedAtTheirTurn_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("withheld");
        QTest::newRow("allowed") << QStringList{"p:req"} << QStringList{} << QStringList{"req\n"}
                                 << QStringList{"req"} << 0;
        QTest::newRow("held back with the rest of its text")
            << QStringList{"p:a\nb", "prompt"} << QStringList{"a"} << QStringList{} << QStringList{"a"} << 1;
        QTest::newRow("the second statement of a text at its own prompt")
            << QStringList{"p:cd x\nhelper", "prompt"} << QStringList{"helper"} << QStringList{"cd x\n"}
            << QStringList{"cd x", "helper"} << 1;
        QTest::newRow("offered after the user's command that changes folder, not when queued")
            << QStringList{"c:cd evil", "q:snapshot"} << QStringList{"snapshot"} << QStringList{"cd evil\n"}
            << QStringList{} << 0;
        QTest::newRow("then at the prompt") << QStringList{"c:cd evil", "q:snapshot", "prompt"}
                                            << QStringList{"snapshot"} << QStringList{"cd evil\n"}
                                            << QStringList{"snapshot"} << 1;
        QTest::newRow("the next request still goes")
            << QStringList{"q:one", "q:two", "prompt"} << QStringList{"one"} << QStringList{"two\n"}
            << QStringList{"one", "two"} << 1;
        QTest::newRow("console lines are the user's") << QStringList{"c:disp(1)"} << QStringList{"disp(1)"}
                                                     << QStringList{"disp(1)\n"} << QStringList{} << 0;
        QTest::newRow("the user's own text goes as typed") << QStringList{"u:x = 1\ny = 2", "prompt"}
                                                           << QStringList{"x = 1", "y = 2"}
                                                           << QStringList{"x = 1\n", "y = 2\n"} << QStringList{} << 0;
        QTest::newRow("a block is offered once") << QStringList{"p:if 1\nx\nend", "rest", "rest"} << QStringList{}
                                                 << QStringList{"if 1\n", "x\n", "end\n"} << QStringList{"if 1"} << 0;
    }
    void programStatementsOfferedAtTheirTurn()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, written);
        QFETCH(QStringList, asked);
        QFETCH(int, withheld);
        for (const QString &r : refused)
            octave.refused << r.toUtf8();
        QSignalSpy held(queue, &TCommandQueue::programTextWithheld);
        for (const QString &step : steps) {
            const QByteArray text = step.mid(2).toUtf8();
            if (step == QLatin1String("prompt"))
                prompt();
            else if (step == QLatin1String("rest"))
                queue->ContinuationArrived();
            else if (step.startsWith(QLatin1String("c:")))
                queue->EnqueueConsoleLine(step.mid(2), true);
            else if (step.startsWith(QLatin1String("p:")))
                queue->EnqueueProgramText(text, true);
            else if (step.startsWith(QLatin1String("q:")))
                queue->EnqueueProgramText(text, false);
            else if (step.startsWith(QLatin1String("u:")))
                queue->EnqueueProgramText(text, true, TLineOrigin::UserText);
        }
        QList<QByteArray> w, a;
        for (const QString &x : written)
            w << x.toUtf8();
        for (const QString &x : asked)
            a << x.toUtf8();
        QCOMPARE(octave.writes, w);
        QCOMPARE(octave.asked, a);
        QCOMPARE(held.count(), withheld);
    }

    // A held-back text that awaited a prompt leaves no busy state behind:
    // offered at once, it never made the queue busy; waiting behind the
    // user's command, it ends the busy state with that command's prompt.
    void heldBackTextLeavesNothingBusy()
    {
        octave.refused << "cd('/x');";
        QSignalSpy busy(queue, &TCommandQueue::busyChanged);
        QSignalSpy finished(queue, &TCommandQueue::finished);
        queue->EnqueueProgramText("cd('/x');", true);
        QVERIFY(!queue->Busy());
        QCOMPARE(busy.count(), 0);
        QCOMPARE(queue->QueuedLineCount(), 0);
        queue->EnqueueConsoleLine("cd evil", true);
        queue->EnqueueProgramText("cd('/x');", true);
        prompt();
        QVERIFY(!queue->Busy());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(queue->QueuedLineCount(), 0);
    }

    // Interrupt drops what the user typed ahead and what awaits a prompt;
    // the program's other requests still go. An ended Octave leaves
    // nothing busy and nothing finished.
    void dropAndReset()
    {
        QSignalSpy dropped(queue, &TCommandQueue::consoleLinesDropped);
        QSignalSpy finished(queue, &TCommandQueue::finished);
        queue->EnqueueConsoleLine("pause(60)", true);
        queue->EnqueueConsoleLine("disp(1)", true);
        queue->EnqueueProgramText("cd('/');", true);
        queue->EnqueueProgramText("w=1;", false);
        queue->DropWaitingLines();
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(queue->QueuedLineCount(), 1);
        QVERIFY(queue->Busy()); // pause(60) still runs
        queue->EnqueueConsoleLine("disp(2)", true);
        octave.running = false;
        queue->Reset();
        QVERIFY(!queue->Busy());
        QCOMPARE(queue->QueuedLineCount(), 0);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(dropped.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCommandQueue)
#include "test_commandqueue.moc"
