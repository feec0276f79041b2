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
    bool IsRunning() const override { return running; }
    void Write(const QByteArray &bytes) override { writes << bytes; }
    bool WaitsForLine() const override { return waits; }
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

    // A block goes whole, so that Octave answers it with one prompt; a
    // statement left open takes the console's next lines as its rest.
    void blocksGoWhole()
    {
        queue->EnqueueProgramText("for k=1:2\ndisp(k)\nend\n", true);
        QCOMPARE(octave.writes, QList<QByteArray>{"for k=1:2\ndisp(k)\nend\n"});
        prompt();
        queue->EnqueueConsoleLine("if true", true);
        QVERIFY(queue->Continuing());
        queue->EnqueueConsoleLine("end", true);
        QCOMPARE(octave.writes.size(), 2); // Octave has not asked for the rest yet
        octave.waits = true;
        queue->Dispatch();
        QCOMPARE(octave.writes.last(), QByteArray("end\n"));
        QVERIFY(queue->Running() && !queue->Continuing());
    }

    // Each console line sent tells whether its statement goes on after it,
    // so that the console shows Octave waiting for the rest; a program's
    // text tells nothing.
    void consoleLinesTellWhetherTheStatementGoesOn_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("open");
        QTest::newRow("a whole line") << QStringList{"x = 1"} << QList<bool>{false};
        QTest::newRow("an open bracket, then its rest") << QStringList{"[1 2 3", "4 5 6]"} << QList<bool>{true, false};
        QTest::newRow("dots") << QStringList{"y = 1 + ...", "2"} << QList<bool>{true, false};
        QTest::newRow("a block, typed ahead") << QStringList{"if true", "disp(1)", "end", "z = 2"}
                                              << QList<bool>{true, true, false, false};
    }
    void consoleLinesTellWhetherTheStatementGoesOn()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, open);
        QSignalSpy sent(queue, &TCommandQueue::consoleLineSent);
        queue->EnqueueProgramText("for k=1:2\nk\nend\n", true);
        prompt();
        for (const QString &line : lines)
            queue->EnqueueConsoleLine(line, true);
        // Octave asks for each rest; a whole statement gets its prompt.
        for (int round = 0; round < 10 && sent.count() < open.size(); ++round) {
            octave.waits = queue->Continuing();
            queue->Dispatch();
            if (queue->Running() && !queue->Continuing())
                prompt();
        }
        QList<bool> told;
        for (const QList<QVariant> &s : std::as_const(sent))
            told << s.at(0).toBool();
        QCOMPARE(told, open);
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
