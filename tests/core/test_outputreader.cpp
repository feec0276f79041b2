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
    const QString marker2 = QStringLiteral("\x01vy0000abcd\x02");
    QString shown;
    int prompts = 0;
    int continuations = 0;
    TOutputReader *reader = nullptr;

    // As the session reads: the debugger's state as the prompts left it.
    void read(const QByteArray &bytes, bool last, bool running, bool callsKeyboard)
    {
        reader->Read(bytes, last, running, callsKeyboard, DebugMode);
    }

private slots:
    void init()
    {
        shown.clear();
        prompts = 0;
        continuations = 0;
        reader = new TOutputReader;
        connect(reader, &TOutputReader::textRead, this, [this](const TPromptFilterResult &r) { shown += r.text; });
        connect(reader, &TOutputReader::promptRead, this, [this](TPromptKind kind) {
            NoteDebuggerPrompt(kind == TPromptKind::Debug);
            ++prompts;
        });
        connect(reader, &TOutputReader::continuationRead, this, [this] { ++continuations; });
        reader->Reset({marker, QStringLiteral(">>"), QStringLiteral("debug> "), marker2, QStringLiteral("> ")});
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
        read(">> " + marker.toUtf8() + ">>", false, false, false);
        QCOMPARE(prompts, 1);
        QVERIFY(reader->PromptSeen());
        reader->StatementStarted();
        read("ans = 1\n" + marker.left(5).toUtf8(), false, true, false);
        QCOMPARE(prompts, 1);
        QVERIFY(reader->HasHeld());
        read(marker.mid(5).toUtf8() + ">>", false, true, false);
        QCOMPARE(prompts, 2);
        QCOMPARE(shown, QString(">>ans = 1\n>>"));
    }

    // A debug prompt counts only once a stop was reported; before it the
    // text is output.
    void debugPromptAfterAStop()
    {
        read(marker.toUtf8() + ">>", false, false, false);
        reader->StatementStarted();
        read("debug> \n", false, true, false);
        QCOMPARE(prompts, 1);
        read("stopped in f at line 2\ndebug> ", false, true, false);
        QCOMPARE(prompts, 2);
    }

    // Octave's own prompt tells the debugger's state at once: the
    // statements after a stop (a line typed ahead, the program's snapshot
    // request) end at the debug prompt before any snapshot said so, and
    // the normal prompt ends the debugger.
    void debuggerStateFollowsThePrompts()
    {
        read(marker.toUtf8() + ">>", false, false, false);
        QVERIFY(!DebugMode);
        reader->StatementStarted();
        read("stopped in f at line 2\n2: x = 1;\ndebug> ", false, true, false);
        QCOMPARE(prompts, 2);
        QVERIFY(DebugMode);
        reader->StatementStarted();
        read("x = 1\ndebug> ", false, true, false);
        QCOMPARE(prompts, 3);
        reader->StatementStarted();
        read("[1]keyboard> ", false, true, false);
        QCOMPARE(prompts, 4);
        QVERIFY(DebugMode);
        reader->StatementStarted();
        read(marker.toUtf8() + ">>", false, true, false);
        QCOMPARE(prompts, 5);
        QVERIFY(!DebugMode);
        reader->StatementStarted();
        read("debug> \n", false, true, false);
        QCOMPARE(prompts, 5);
    }

    // Octave's continuation prompt is told, never shown, cut by the reads
    // anywhere; text that reads like it without its marker is output.
    void continuationPromptsAreTold_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<int>("told");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QStringList{marker2 + "> "} << 1 << QString(">>");
        QTest::newRow("cut in its marker") << QStringList{marker2.left(4), marker2.mid(4) + "> "} << 1 << QString(">>");
        QTest::newRow("cut before its text") << QStringList{marker2, "> "} << 1 << QString(">>");
        QTest::newRow("one per line read") << QStringList{marker2 + "> " + marker2 + "> "} << 2 << QString(">>");
        QTest::newRow("output that reads like it") << QStringList{"> x\n"} << 0 << QString(">>> x\n");
    }
    void continuationPromptsAreTold()
    {
        QFETCH(QStringList, reads);
        QFETCH(int, told);
        QFETCH(QString, text);
        read((marker + ">>").toUtf8(), false, false, false);
        reader->StatementStarted();
        for (const QString &r : std::as_const(reads))
            read(r.toUtf8(), false, true, false);
        QCOMPARE(continuations, told);
        QCOMPARE(shown, text);
        QVERIFY(!reader->HasHeld());
    }

    // The last bytes of an ended Octave: a character cut short shows as its
    // bytes, nothing held back.
    void lastBytesAreShown()
    {
        read(marker.toUtf8() + ">>", false, false, false);
        read("AB\xC3", false, true, false);
        QCOMPARE(shown, QString(">>AB"));
        read(QByteArray(), true, true, false);
        QCOMPARE(shown, QString(">>AB\u00C3"));
        QVERIFY(!reader->HasHeld());
    }
};

QTEST_GUILESS_MAIN(TestOutputReader)
#include "test_outputreader.moc"
