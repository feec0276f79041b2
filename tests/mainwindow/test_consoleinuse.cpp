// The console in a connected main window against the real Octave, the way
// a user meets it: typing while Octave is busy, pasting several lines, the
// status while a script runs, and a console that shows only Octave's own
// output.
#include "app/startup.h"
#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/consolepanel.h"
#include "core/helperscripts.h"
#include "core/historylines.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/messageserver.h"
#include "core/workspacesnapshot.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "editor/octavefile.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/mainide.h"
#include "mainwindow/mainwiring.h"
#include "mainwindow/ribbon.h"
#include "platform/inputwait.h"

#include "../common/tempsession.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

class TestConsoleInUse : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    std::unique_ptr<TMainIDE> w;

    QsciScintilla *console() const { return w->consoleFrame->console(); }
    TOctaveSession *session() const { return w->Session; }
    QString text() const { return console()->text(); }
    void type(const QString &s) { QTest::keyClicks(console(), s); }
    void enter() { QTest::keyClick(console(), Qt::Key_Return); }
    bool ready() const { return session()->IsReady() && session()->StatusText() == QLatin1String("Ready"); }
    // Waits until the snapshot that follows the prompt has been applied.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
        QTest::qWait(150);
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
    }
    QStringList history() const { return w->HistoryFrame->Lines()->Lines.toStringList(); }
    // Run > Interrupt and the ribbon's Interrupt, as the action-state timer
    // sets them now.
    bool interruptEnabled()
    {
        auto *timer = w->findChild<TActionStateTimer *>();
        if (!timer)
            timer = new TActionStateTimer(w.get(), [this] { return GatherActionState(w.get()); });
        timer->Timer1Timer();
        QAction *interrupt = FindAction(QStringLiteral("C_Interrupt"));
        QToolButton *button = RibbonOf(w.get())->Button(QStringLiteral("Tab_run"), QStringLiteral("C_Interrupt"));
        return interrupt && button && interrupt->isEnabled() && button->isEnabled();
    }
    bool hasVariable(const QString &name) const
    {
        return std::any_of(WorkspaceVariables.begin(), WorkspaceVariables.end(),
                           [&name](const TVariable &v) { return v.Name == name; });
    }
    // Runs a selection of a script of its own with F9.
    void evaluate(const QString &code)
    {
        const QString name = temp->path("vxselection.m");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(code.toUtf8());
        f.close();
        TOctavefile *script = w->scriptsFrame->OpenInNewTab(name);
        QVERIFY(script);
        script->TextEditor->setFocus();
        script->TextEditor->selectAll();
        QTest::keyClick(script->TextEditor, Qt::Key_F9);
        console()->setFocus();
    }

    void connectWindow()
    {
        w = std::make_unique<TMainIDE>();
        WireOctaveSession(w->Session, w->consoleFrame);
        w->show();
        console()->setFocus();
        w->Session->ConnectToOctave();
        QTRY_COMPARE_WITH_TIMEOUT(w->Session->StatusText(), QString("Connection established."), 30000);
        // "Connection established." comes with the probe's first word, before
        // the welcome line: the probe's prompt ends the sequence.
        QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("Welcome to Vexmira.\n>>") && !CommandPending, 30000);
        QTest::qWait(200);
    }

private slots:
    void init()
    {
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrNo;
        InitializeIPCServers();
        temp->UseInstalledOctave();
        Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
        AutoSwitchIDEpages = false;
    }
    void cleanup()
    {
        if (w) {
            w->Session->octave()->Shutdown();
            w.reset();
        }
        CleanTempScriptsFolder();
        FinalizeIPCServers();
        temp.reset();
    }

    // The banner (or nothing when silent), the welcome line and one prompt.
    void startUpShowsOnlyOctavesOutput_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("with the banner") << false;
        QTest::newRow("silent") << true;
    }
    void startUpShowsOnlyOctavesOutput()
    {
        QFETCH(bool, silent);
        Silent_connection = silent;
        connectWindow();
        if (silent)
            QCOMPARE(text(), QString("Welcome to Vexmira.\n>>"));
        else
            QVERIFY2(text().startsWith("GNU Octave") && text().endsWith("\n\nWelcome to Vexmira.\n>>"),
                     qPrintable(text()));
    }

    // Requests of the program's own leave no prompt behind; one that fails
    // shows its error in place of the prompt it came after.
    void ownRequestsLeaveNoTrace()
    {
        Silent_connection = true;
        connectWindow();
        type("x=3;");
        enter();
        settle();
        const QString before = text();
        QVERIFY2(before.endsWith(">>x=3;\n>>"), qPrintable(before));
        QSignalSpy applied(session(), &TOctaveSession::snapshotApplied);
        RequestVariables();
        SendFormatCommand("long");
        SendFormatCommand("short");
        RequestVariables();
        QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 2, 30000);
        QTest::qWait(200);
        QCOMPARE(text(), before);
        SendOctaveCommand("error('vx:own', 'vx-boom')");
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vx-boom"), 30000);
        QTest::qWait(200);
        QCOMPARE(text(), before.chopped(2) + "error: vx-boom\n>>");
    }

    // Keys typed before the prompt came back are the next command, whole.
    void typingAheadIsTheNextCommand()
    {
        Silent_connection = true;
        connectWindow();
        type("fclose(fopen('m1','w'));");
        enter();
        type("d"); // before any output was read
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
        type("isp(6*7)");
        QCOMPARE(w->consoleFrame->LastLine(), QString(">>disp(6*7)"));
        enter();
        settle();
        QVERIFY2(text().endsWith(">>disp(6*7)\n42\n>>"), qPrintable(text()));
        QCOMPARE(history().last(), QString("disp(6*7)"));

        // Typed during a pause and sent after the prompt came back.
        type("pause(1.5);");
        enter();
        QTest::qWait(300);
        type("disp(314)");
        QCOMPARE(session()->StatusText(), QString("Busy"));
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
        QCOMPARE(w->consoleFrame->LastLine(), QString(">>disp(314)"));
        enter();
        settle();
        QVERIFY2(text().endsWith(">>disp(314)\n314\n>>"), qPrintable(text()));

        // Enter during the busy time queues the line, as before.
        type("pause(1);");
        enter();
        type("disp(2718)");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("2718\n"), 30000);
        settle();
        QVERIFY2(text().endsWith("2718\n>>"), qPrintable(text()));
        QCOMPARE(history().mid(history().size() - 2), (QStringList{"pause(1);", "disp(2718)"}));
    }

    // Typed keys never land in output that has no prompt yet.
    void outputWithoutPromptIsProtected()
    {
        Silent_connection = true;
        connectWindow();
        type("fprintf('partial'); pause(1);");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("partial"), 30000);
        QTest::keyClick(console(), Qt::Key_Backspace);
        QTest::keyClick(console(), Qt::Key_Left);
        QTest::keyClick(console(), Qt::Key_Left);
        type("zz");
        QVERIFY2(text().endsWith("partialzz"), qPrintable(text()));
        QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
        QVERIFY2(text().endsWith("partial\n>>zz"), qPrintable(text()));
    }

    // Each pasted line ends like Enter; the last one stays as input.
    void pastedLinesRunInOrder()
    {
        Silent_connection = true;
        connectWindow();
        const int before = history().size();
        QApplication::clipboard()->setText("p1=20;\r\np2=p1+1;\ndisp(p2*2)\nlast");
        QTest::keyClick(console(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(history().mid(before), (QStringList{"p1=20;", "p2=p1+1;", "disp(p2*2)"}));
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("\n42\n"), 30000);
        settle();
        QCOMPARE(w->consoleFrame->LastLine(), QString(">>last"));
        QCOMPARE(session()->StatusText(), QString("Ready"));

        // A loop block: its lines give Octave's one prompt between them.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(console(), Qt::Key_Backspace);
        QApplication::clipboard()->setText("for k=1:2\ndisp(k*11)\nend\n");
        QTest::keyClick(console(), Qt::Key_Insert, Qt::ShiftModifier);
        // A prompt still due from the first paste may show "Ready" early
        // (lines sent together share one prompt in the count).
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("\n22\n"), 30000);
        settle();
        QVERIFY2(text().endsWith("\n11\n22\n>>"), qPrintable(text()));
    }

    // A script started with F5, or its selection run with F9, shows "Busy"
    // until its prompt; the old prompt on the last line does not count.
    void runningScriptIsBusy_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F5 runs the script") << int(Qt::Key_F5);
        QTest::newRow("F9 runs the selection") << int(Qt::Key_F9);
    }
    void runningScriptIsBusy()
    {
        QFETCH(int, key);
        Silent_connection = true;
        connectWindow();
        const QString name = temp->path("vxbusy.m");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pause(2); disp('vxbusy-done')\n");
        f.close();
        TOctavefile *script = w->scriptsFrame->OpenInNewTab(name);
        QVERIFY(script);
        QAction *run = FindAction(QStringLiteral("SE_Run"));
        run->setEnabled(true);
        script->TextEditor->setFocus();
        if (key == Qt::Key_F9)
            script->TextEditor->selectAll();
        QTest::keyClick(script->TextEditor, Qt::Key(key));
        for (int ms : {300, 700}) {
            QTest::qWait(ms);
            QCOMPARE(session()->StatusText(), QString("Busy"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vxbusy-done"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(session()->StatusText(), QString("Ready"), 30000);
        settle();
        QVERIFY2(text().endsWith("vxbusy-done\n>>"), qPrintable(text()));
    }

    // Each line as if typed at its own prompt, and Busy with Interrupt until
    // the prompt that answers the last line sent, however the lines came.
    // Steps: "type <keys>", "enter", "paste <text>", "f9 <code>", "up",
    // "back <n>", "ctrl+b", "file <name> <text>", "send <command>" (the
    // program's own), and the checks "busy" (with Interrupt enabled),
    // "running" (Octave has every line and computes), "streaming" (output
    // of the last line entered shows, and more is coming), "ready" (with
    // Interrupt disabled), "shown <text>" (the console comes to end with
    // it), "has <text>", "last <line>", "lacks <text>", "var <name>" (in
    // the variable list).
    void linesTakeTheirTurn_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a pause typed during a pause is busy until its own prompt")
            << QStringList{"type pause(1.5)", "enter", "type pause(1.5)", "enter", "busy",
                           "shown >>pause(1.5)\n>>pause(1.5)\n", "busy", "ready",
                           "shown >>pause(1.5)\n>>pause(1.5)\n>>"};
        QTest::newRow("three pasted pauses")
            << QStringList{"paste pause(1);\npause(1);\npause(1);\n", "busy",
                           "shown >>pause(1);\n>>pause(1);\n>>pause(1);\n", "busy", "ready",
                           "shown >>pause(1);\n>>pause(1);\n>>pause(1);\n>>"};
        QTest::newRow("a pasted loop goes whole after the line before it")
            << QStringList{"paste a=1;\nfor k=1:2\npause(1);\nend\n", "busy",
                           "shown >>a=1;\n>>for k=1:2\npause(1);\nend\n", "busy", "ready",
                           "shown >>a=1;\n>>for k=1:2\npause(1);\nend\n>>"};
        QTest::newRow("an F9 runaway loop stops at Ctrl+B")
            << QStringList{"f9 a = 1;\nwhile true\nend", "busy", "running", "ctrl+b", "ready", "type disp(a+1)", "enter",
                           "ready", "shown >>disp(a+1)\n2\n>>"};
        QTest::newRow("a runaway loop typed during a pause stops at Ctrl+B")
            << QStringList{"type pause(1)", "enter", "type while true, end", "enter",
                           "shown >>pause(1)\n>>while true, end\n", "busy", "ctrl+b", "ready", "type disp(7)",
                           "enter", "ready", "shown >>disp(7)\n7\n>>"};
        QTest::newRow("Ctrl+B drops the lines still waiting")
            << QStringList{"type pause(60)", "enter", "type disp(999)", "enter", "busy", "ctrl+b", "ready",
                           "lacks disp(999)", "type disp(5)", "enter", "ready", "shown >>pause(60)\n\n>>disp(5)\n5\n>>"};
        QTest::newRow("a loop typed line by line: the program's request waits for its end")
            << QStringList{"type for k=1:2", "enter", "busy", "send disp(777)", "type disp(k*10)", "enter",
                           "type end", "enter", "ready", "shown >>for k=1:2\ndisp(k*10)\nend\n10\n20\n777\n>>"};
        QTest::newRow("lines typed during a pause each under their own prompt")
            << QStringList{"type pause(1)", "enter", "type disp(111)", "enter", "type y=1:3", "enter",
                           "type disp(333)", "enter", "ready",
                           "shown >>pause(1)\n>>disp(111)\n111\n>>y=1:3\ny =\n\n        1        2        3\n\n>>disp(333)\n333\n>>"};
        QTest::newRow("a queued input() with its answer")
            << QStringList{"type pause(1)", "enter", "type x=input('val? ')", "enter", "type 42", "enter", "ready",
                           "shown >>pause(1)\n>>x=input('val? ')\nval? 42\nx = 42\n>>", "var x"};
        QTest::newRow("a line entered while output streams follows the output")
            << QStringList{"type for i=1:40, disp(i), pause(0.05), end", "enter", "has \n5\n",
                           "type disp(4242)", "enter", "ready", "shown \n40\n>>disp(4242)\n4242\n>>"};
        QTest::newRow("a line entered during 200,000 lines is not trimmed away")
            << QStringList{"type for i=1:200000, disp(i), end", "enter", "streaming", "type disp(4243)", "enter",
                           "ready", "shown \n200000\n>>disp(4243)\n4243\n>>"};
        QTest::newRow("Up while busy gives the running command first")
            << QStringList{"type disp(1)", "enter", "ready", "type pause(2)", "enter", "busy", "up", "last pause(2)",
                           "back 8", "ready", "up", "last >>pause(2)"};
        // Octave's prompt, not a question that reads like it; the program's
        // snapshot request must not become the answer.
        QTest::newRow("input() asking with the prompt")
            << QStringList{"type x = input('>> ','s')", "enter", "shown \n>> ", "busy", "type abc", "enter", "ready",
                           "shown >> abc\nx = abc\n>>", "var x"};
        QTest::newRow("input() asking with the prompt after a word")
            << QStringList{"type x = input('Value >> ','s')", "enter", "shown Value >> ", "busy", "type abc", "enter",
                           "ready", "shown Value >> abc\nx = abc\n>>", "var x"};
        QTest::newRow("input() asking with the debug prompt")
            << QStringList{"type x = input('debug> ','s')", "enter", "shown \ndebug> ", "busy", "type abc", "enter",
                           "ready", "shown debug> abc\nx = abc\n>>", "var x"};
        QTest::newRow("input() asking with the prompt while debugging")
            << QStringList{"file vxstop.m a = 1;\nkeyboard\nb = 2;\n", "type vxstop", "enter", "ready",
                           "shown keyboard> ", "type x = input('>> ','s')", "enter", "shown \n>> ", "busy",
                           "type abc", "enter", "ready", "shown x = abc\nkeyboard> ", "type dbquit", "enter", "ready",
                           "shown keyboard> dbquit\n>>"};
    }
    void linesTakeTheirTurn()
    {
        QFETCH(QStringList, steps);
        Silent_connection = true;
        connectWindow();
        const int before = history().size();
        QStringList entered;
        QString input;
        for (const QString &step : std::as_const(steps)) {
            const QString verb = step.section(' ', 0, 0);
            const QString arg = step.section(' ', 1);
            const QByteArray where = step.toUtf8();
            if (verb == "type") {
                type(arg);
                input += arg;
            } else if (verb == "enter") {
                enter();
                // The history keeps a repeated line once.
                if (!input.isEmpty() && (entered.isEmpty() || entered.last() != input))
                    entered << input;
                input.clear();
            } else if (verb == "paste") {
                QApplication::clipboard()->setText(arg);
                QTest::keyClick(console(), Qt::Key_V, Qt::ControlModifier);
                for (const QString &line : arg.split('\n', Qt::SkipEmptyParts))
                    if (entered.isEmpty() || entered.last() != line)
                        entered << line;
            } else if (verb == "send") {
                SendOctaveCommand(arg);
            } else if (verb == "f9") {
                evaluate(arg);
            } else if (verb == "up") {
                QTest::keyClick(console(), Qt::Key_Up);
                input = entered.last();
            } else if (verb == "back") {
                for (int i = 0; i < arg.toInt(); ++i)
                    QTest::keyClick(console(), Qt::Key_Backspace);
                input.chop(arg.toInt());
            } else if (verb == "ctrl+b") {
                QTest::keyClick(console(), Qt::Key_B, Qt::ControlModifier);
            } else if (verb == "file") {
                QFile f(temp->path(arg.section(' ', 0, 0)));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(arg.section(' ', 1).toUtf8());
            } else if (verb == "busy") {
                QVERIFY2(session()->StatusText() == "Busy" && session()->CommandRunning && interruptEnabled(),
                         where + " | " + session()->StatusText().toUtf8());
            } else if (verb == "ready") {
                QTRY_VERIFY2_WITH_TIMEOUT(ready(), where + " | " + text().right(300).toUtf8(), 60000);
                QVERIFY2(!interruptEnabled(), where);
            } else if (verb == "running") {
                // Every line went to Octave, which computes.
                QTRY_VERIFY2_WITH_TIMEOUT(session()->QueuedLineCount() == 0
                                              && ProcessWaitsForInput(session()->octave()->ProcessId())
                                                     == TInputWait::NotWaiting,
                                          where, 30000);
            } else if (verb == "shown") {
                QTRY_VERIFY2_WITH_TIMEOUT(text().endsWith(arg), where + " | " + text().right(300).toUtf8(), 60000);
            } else if (verb == "streaming") {
                // Trimming may take any line away: only what ends the console counts.
                QTRY_VERIFY2_WITH_TIMEOUT(!text().endsWith(entered.last() + "\n"), where, 60000);
                QVERIFY2(!ready(), where);
            } else if (verb == "has") {
                QTRY_VERIFY2_WITH_TIMEOUT(text().contains(arg), where, 60000);
            } else if (verb == "last") {
                QCOMPARE(w->consoleFrame->LastLine(), arg);
            } else if (verb == "lacks") {
                QVERIFY2(!text().contains(arg), qPrintable(text()));
            } else if (verb == "var") {
                QTRY_VERIFY2_WITH_TIMEOUT(hasVariable(arg), where, 30000);
            } else {
                QFAIL(where);
            }
        }
        // Each line once in the history, in order.
        QCOMPARE(history().mid(before), entered);
    }
};

QTEST_MAIN(TestConsoleInUse)
#include "test_consoleinuse.moc"
