// The output reader: reads split anywhere still give each prompt once and
// every byte, in order.
#include "core/debuggerstate.h"
#include "core/globalvariables.h"
#include "core/outputreader.h"

#include <QSignalSpy>
#include <QtTest>

class TestOutputReader : public QObject
{
    Q_OBJECT

    const QString marker = QStringLiteral("\x01vx0000abcd\x02");
    QString shown;
    int prompts = 0;
    TOutputReader *reader = nullptr;

private slots:
    void init()
    {
        Octave_prompt = QStringLiteral(">>");
        Debugstring = QStringLiteral("debug> ");
        shown.clear();
        prompts = 0;
        reader = new TOutputReader;
        connect(reader, &TOutputReader::textRead, this, [this](const TPromptFilterResult &r) { shown += r.text; });
        connect(reader, &TOutputReader::promptRead, this, [this](TPromptKind) { ++prompts; });
        reader->Reset(marker);
        ResetDebuggerState();
    }
    void cleanup()
    {
        delete reader;
        ResetDebuggerState();
    }

    // Octave's own first prompt is given up; a marked prompt cut by the
    // read waits for its rest and is told once.
    void promptsCutByReads()
    {
        reader->Read(">> " + marker.toUtf8() + ">>", false, false, false);
        QCOMPARE(prompts, 1);
        QVERIFY(reader->PromptSeen());
        reader->StatementStarted();
        reader->Read("ans = 1\n" + marker.left(5).toUtf8(), false, true, false);
        QCOMPARE(prompts, 1);
        QVERIFY(reader->HasHeld());
        reader->Read(marker.mid(5).toUtf8() + ">>", false, true, false);
        QCOMPARE(prompts, 2);
        QCOMPARE(shown, QString(">>ans = 1\n>>"));
    }

    // A debug prompt counts only once a stop was reported; before it the
    // text is output.
    void debugPromptAfterAStop()
    {
        reader->Read(marker.toUtf8() + ">>", false, false, false);
        reader->StatementStarted();
        reader->Read("debug> \n", false, true, false);
        QCOMPARE(prompts, 1);
        reader->Read("stopped in f at line 2\ndebug> ", false, true, false);
        QCOMPARE(prompts, 2);
    }

    // Octave's own prompt tells the debugger's state at once: the
    // statements after a stop (a line typed ahead, the program's snapshot
    // request) end at the debug prompt before any snapshot said so, and
    // the normal prompt ends the debugger.
    void debuggerStateFollowsThePrompts()
    {
        reader->Read(marker.toUtf8() + ">>", false, false, false);
        QVERIFY(!DebugMode);
        reader->StatementStarted();
        reader->Read("stopped in f at line 2\n2: x = 1;\ndebug> ", false, true, false);
        QCOMPARE(prompts, 2);
        QVERIFY(DebugMode);
        reader->StatementStarted();
        reader->Read("x = 1\ndebug> ", false, true, false);
        QCOMPARE(prompts, 3);
        reader->StatementStarted();
        reader->Read("[1]keyboard> ", false, true, false);
        QCOMPARE(prompts, 4);
        QVERIFY(DebugMode);
        reader->StatementStarted();
        reader->Read(marker.toUtf8() + ">>", false, true, false);
        QCOMPARE(prompts, 5);
        QVERIFY(!DebugMode);
        reader->StatementStarted();
        reader->Read("debug> \n", false, true, false);
        QCOMPARE(prompts, 5);
    }

    // The last bytes of an ended Octave: a character cut short shows as its
    // bytes, nothing held back.
    void lastBytesAreShown()
    {
        reader->Read(marker.toUtf8() + ">>", false, false, false);
        reader->Read("AB\xC3", false, true, false);
        QCOMPARE(shown, QString(">>AB"));
        reader->Read(QByteArray(), true, true, false);
        QCOMPARE(shown, QString(">>AB\u00C3"));
        QVERIFY(!reader->HasHeld());
    }
};

QTEST_GUILESS_MAIN(TestOutputReader)
#include "test_outputreader.moc"
