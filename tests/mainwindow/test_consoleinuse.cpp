// The console in a connected main window against the real Octave, the way
// a user meets it: typing while Octave is busy, pasting several lines, the
// status while a script runs, and a console that shows only Octave's own
// output.
#include "core/commandtable.h"
#include "core/consolestore.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/historylines.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/messageserver.h"
#include "core/textrules.h"
#include "core/workspacesnapshot.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "editor/octavefile.h"
#include "editor/completionpopup.h"
#include "editor/replacebar.h"
#include "core/gui/tips.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/mainide.h"
#include "mainwindow/mainwiring.h"
#include "mainwindow/ribbon.h"
#include "platform/inputwait.h"

#include "../common/connectedwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QSignalSpy>
#include <QToolButton>
#include <csignal>

class TestConsoleInUse : public ConnectedWindowTest
{
    Q_OBJECT

    void type(const QString &s) { QTest::keyClicks(console(), s); }
    void enter() { QTest::keyClick(console(), Qt::Key_Return); }
    QStringList history() const { return w->HistoryFrame->Lines()->Lines.toStringList(); }
    // Where the console's text stops ending with the expected transcript.
    QByteArray tailDiffers(const QString &expected) const
    {
        const QString shown = text();
        qsizetype same = 0;
        while (same < expected.size() && same < shown.size()
               && expected.at(expected.size() - 1 - same) == shown.at(shown.size() - 1 - same))
            ++same;
        const qsizetype at = expected.size() - same;
        return QString("the last %1 characters agree; before them the console shows\n%2\nwhere it should show\n%3")
            .arg(same)
            .arg(shown.mid(std::max<qsizetype>(0, shown.size() - same - 200), 240))
            .arg(expected.mid(std::max<qsizetype>(0, at - 200), 240))
            .toUtf8();
    }
    // The actions' states as the action-state timer sets them now.
    void refreshActions()
    {
        auto *timer = w->findChild<TActionStateTimer *>();
        if (!timer)
            timer = new TActionStateTimer(w.get(), [this] { return GatherActionState(w.get()); });
        timer->Timer1Timer();
    }
    // Run > Interrupt and the ribbon's Interrupt, as the action-state timer
    // sets them now.
    bool interruptEnabled()
    {
        refreshActions();
        QAction *interrupt = FindAction(QStringLiteral("C_Interrupt"));
        QToolButton *button = RibbonOf(w.get())->Button(QStringLiteral("Tab_run"), QStringLiteral("C_Interrupt"));
        return interrupt && button && interrupt->isEnabled() && button->isEnabled();
    }
    // Octave has every line and computes.
    bool octaveComputes() const
    {
        return session()->QueuedLineCount() == 0
               && ProcessWaitsForInput(session()->octave()->ProcessId()) == TInputWait::NotWaiting;
    }
    // Octave has answered every line, and all it wrote has been read.
    bool octaveAnswered() const
    {
        const qint64 pid = session()->octave()->ProcessId();
        return session()->QueuedLineCount() == 0 && !session()->Queue()->Running()
               && ProcessWaitsForInput(pid) == TInputWait::Waiting && session()->octave()->BytesAvailable() == 0
               && UnreadOutputBytes(pid) == 0;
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

private slots:
    void init() { initWindow(); }
    void cleanup() { cleanupWindow(); }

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

    // Tab and Shift+Tab at the prompt: the one key press shows the tip and
    // opens the pop-up, which has the focus and the keys (a variable is
    // listed once, so Enter takes it); the tip blocks nothing, and once
    // ticked it is gone for the run while completion goes on.
    void tabShowsTheTipAndCompletes()
    {
        Silent_connection = true;
        connectWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        type("zlvar = 1;");
        enter();
        settle();
        // The variable list comes with the snapshot, which may follow the
        // prompt by a while on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable("zlvar"), 30000);

        struct Seen {
            bool tipBlocked = false, listHadFocus = false, tipShown = false;
            QStringList items;
        };
        // Works the pop-up from inside its own modal loop, and ends any modal
        // window that stands in its way so that a fault fails, never hangs.
        const auto press = [&](bool history) {
            Seen seen;
            QTimer poll;
            poll.setInterval(20);
            QElapsedTimer waited;
            waited.start();
            connect(&poll, &QTimer::timeout, this, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                auto *popup = qobject_cast<TCompletionPopup *>(QApplication::activePopupWidget());
                if (modal && !popup) {
                    seen.tipBlocked = qobject_cast<TGuideForm *>(modal) != nullptr;
                    modal->close();
                    return;
                }
                if (!popup) {
                    if (waited.elapsed() > 30000)
                        poll.stop();
                    return;
                }
                poll.stop();
                TGuideForm *tip = GuideMessages->ShownTip();
                seen.tipShown = tip && tip->isVisible();
                seen.listHadFocus = popup->List()->hasFocus();
                seen.items = popup->List()->Items();
                QWidget *target = QApplication::focusWidget();
                if (!target)
                    target = popup->List();
                if (seen.items.size() > 1) // the user picks the first: one Down selects it
                    QTest::keyClick(target, Qt::Key_Down);
                QTest::keyClick(target, Qt::Key_Return);
            });
            poll.start();
            if (history)
                QTest::keyClick(console(), Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(console(), Qt::Key_Tab);
            return seen;
        };

        type("zlv");
        Seen seen = press(false);
        QVERIFY(!seen.tipBlocked);
        QVERIFY(seen.tipShown);
        QVERIFY(seen.listHadFocus);
        QCOMPARE(seen.items, QStringList{"zlvar"});
        QVERIFY2(text().endsWith(">>zlvar"), qPrintable(text().right(40)));
        // The tip waits beside the console and goes with the next key,
        // which the console takes.
        QVERIFY(GuideMessages->ShownTip() && GuideMessages->ShownTip()->isVisible());
        type(";");
        QVERIFY(!GuideMessages->ShownTip() || !GuideMessages->ShownTip()->isVisible());
        QVERIFY2(text().endsWith(">>zlvar;"), qPrintable(text().right(40)));
        enter();
        settle();

        type("zlv");
        seen = press(true);
        QVERIFY(!seen.tipBlocked);
        QVERIFY(seen.tipShown);
        QVERIFY(seen.listHadFocus);
        QCOMPARE(seen.items, (QStringList{"zlvar = 1;", "zlvar;"}));
        QVERIFY2(text().endsWith(">>zlvar = 1;"), qPrintable(text().right(40)));
        // The keys come back to the console once the pop-up is gone, also
        // when the pop-up's own activation reaches the program late.
        QTRY_VERIFY_WITH_TIMEOUT(console()->hasFocus(), 5000);
        TGuideForm *tip = GuideMessages->ShownTip();
        QVERIFY(tip && tip->isVisible());
        QTest::mouseClick(tip->CheckBox1(), Qt::LeftButton, {}, QPoint(6, tip->CheckBox1()->height() / 2));
        QVERIFY(!GuideMessages->ShownTip() || !GuideMessages->ShownTip()->isVisible());
        QVERIFY(console()->hasFocus());
        enter();
        settle();

        // Ticked: no tip for the rest of the run, the pop-up still comes.
        type("zlv");
        seen = press(false);
        QVERIFY(!seen.tipShown);
        QCOMPARE(seen.items, QStringList{"zlvar"});
        QVERIFY2(text().endsWith(">>zlvar"), qPrintable(text().right(40)));
    }

    // edit for a script that is open already brings it forward with the
    // focus, as it does for a script it opens: the next key goes there.
    void editGivesTheScriptTheFocus()
    {
        StartupComplete = true;
        const auto restore = qScopeGuard([] { StartupComplete = false; });
        QFile script(temp->path("x.m"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("disp(1)\n");
        script.close();
        Silent_connection = true;
        connectWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TscriptsFrame *scripts = w->scriptsFrame;
        for (int round = 1; round <= 2; ++round) {
            console()->setFocus();
            QTRY_VERIFY(console()->hasFocus());
            type("edit x.m");
            enter();
            QTRY_VERIFY2_WITH_TIMEOUT(scripts->ActiveScript && scripts->ActiveScript->TextEditor->hasFocus(),
                                      qPrintable(QString("edit number %1").arg(round)), 30000);
            QCOMPARE(scripts->ScriptFiles.size(), 1);
            settle();
        }
        QTest::keyClicks(QApplication::focusWidget(), "q");
        QCOMPARE(scripts->ActiveScript->TextEditor->text(), QString("qdisp(1)\n"));
        scripts->ActiveScript->TextEditor->setModified(false);
    }

    // The window's Copy, Paste and All (the ribbon, the Edit menu) act on
    // the panel that holds the focus, the console as much as a script.
    void editCommandsGoToTheFocusedPanel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("consoleFocused");
        QTest::newRow("paste into the console") << "S_paste" << true;
        QTest::newRow("paste into the script") << "S_paste" << false;
        QTest::newRow("copy from the console") << "S_Copy" << true;
        QTest::newRow("copy from the script") << "S_Copy" << false;
        QTest::newRow("select all of the console") << "S_selectall" << true;
        QTest::newRow("select all of the script") << "S_selectall" << false;
    }
    void editCommandsGoToTheFocusedPanel()
    {
        QFETCH(QString, action);
        QFETCH(bool, consoleFocused);
        Silent_connection = true;
        connectWindow();
        type("disp(2)");
        QFile f(temp->path("vxedit.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("vxa = 1;\nvxb = 2;\n");
        f.close();
        TOctavefile *script = w->scriptsFrame->OpenInNewTab(f.fileName());
        QVERIFY(script);
        QsciScintilla *editor = script->TextEditor;
        // Each holds a selection of its own; a paste into the console goes
        // to its input line.
        editor->setSelection(1, 0, 1, 3);
        if (action != "S_paste") {
            console()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0L, 7L);
            QCOMPARE(console()->selectedText(), QString("Welcome"));
        }
        QWidget *focused = consoleFocused ? static_cast<QWidget *>(console()) : editor;
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        QApplication::clipboard()->setText("vxpasted");
        const QString consoleBefore = text(), scriptBefore = editor->text();
        refreshActions();
        QVERIFY(ExecuteAction(action));
        if (action == "S_paste") {
            if (consoleFocused) {
                QCOMPARE(w->consoleFrame->LastLine(), QString(">>disp(2)vxpasted"));
                QCOMPARE(editor->text(), scriptBefore);
            } else {
                QCOMPARE(editor->text(), QString("vxa = 1;\nvxpasted = 2;\n"));
                QCOMPARE(text(), consoleBefore);
            }
        } else if (action == "S_Copy") {
            QCOMPARE(QApplication::clipboard()->text(), consoleFocused ? QString("Welcome") : QString("vxb"));
        } else {
            QsciScintilla *all = consoleFocused ? console() : editor;
            QsciScintilla *other = consoleFocused ? static_cast<QsciScintilla *>(editor) : console();
            QCOMPARE(all->selectedText(), all->text());
            QCOMPARE(other->selectedText(), consoleFocused ? QString("vxb") : QString("Welcome"));
        }
        editor->setModified(false);
    }

    // Stopped in a script that is open, each command brings the script
    // forward again; the keys the user types next still go to the console.
    void debuggerLeavesTheFocusInTheConsole()
    {
        StartupComplete = true;
        const auto restore = qScopeGuard([] { StartupComplete = false; });
        QFile f(temp->path("vxfocus.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("vxa = 1;\nvxb = 2;\nvxc = 3;\n");
        f.close();
        Silent_connection = true;
        connectWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TscriptsFrame *scripts = w->scriptsFrame;
        type("cd(" + OctaveStringExpr(temp->root()) + "); edit vxfocus.m");
        enter();
        QTRY_COMPARE_WITH_TIMEOUT(scripts->ScriptFiles.size(), 1, 30000);
        settle();
        console()->setFocus();
        QTRY_VERIFY(console()->hasFocus());
        type("dbstop('vxfocus','3'); vxfocus");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(DebugMode, 30000);
        settle();
        console()->setFocus();
        QTRY_VERIFY(console()->hasFocus());
        type("vxa");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vxa = 1"), 30000);
        settle();
        QVERIFY2(console()->hasFocus(), qPrintable(QApplication::focusWidget()
                                                        ? QApplication::focusWidget()->metaObject()->className()
                                                        : "nothing"));
        QCOMPARE(scripts->ScriptFiles.at(0)->TextEditor->isModified(), false);
        type("dbquit");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
    }

    // A stop in a function that is not open opens it in a new tab; the keys
    // typed next still reach Octave, not the new tab.
    void debuggerOpensTheScriptWithoutTheFocus()
    {
        StartupComplete = true;
        AutoOpenDebugScript = true;
        const auto restore = qScopeGuard([] { StartupComplete = false; });
        QFile f(temp->path("vxqf1.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("function r = vxqf1(n)\n  r = n;\n  r = r + 1;\nend\n");
        f.close();
        Silent_connection = true;
        connectWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        type("cd(" + OctaveStringExpr(temp->root()) + ");");
        enter();
        settle();
        TscriptsFrame *scripts = w->scriptsFrame;
        QCOMPARE(scripts->ScriptFiles.size(), 0);
        QVERIFY(console()->hasFocus());
        type("dbstop vxqf1 3");
        enter();
        settle();
        type("vxqf1(4)");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(DebugMode, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(scripts->ScriptFiles.size(), 1, 30000);
        settle();
        QTest::keyClicks(QApplication::focusWidget(), "disp(r*10)");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("\n40\n"), 30000);
        settle();
        QVERIFY(console()->hasFocus());
        QCOMPARE(scripts->ScriptFiles.at(0)->TextEditor->isModified(), false);
        type("dbquit");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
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
        QTRY_VERIFY_WITH_TIMEOUT(octaveAnswered(), 30000);
        QCOMPARE(text(), before);
        SendOctaveCommand("error('vx:own', 'vx-boom')");
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vx-boom") && octaveAnswered(), 30000);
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
        QTRY_VERIFY_WITH_TIMEOUT(octaveComputes(), 30000);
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
        QCOMPARE(session()->StatusText(), QString("Busy"));
        // Octave in the script's pause, the old prompt still the last line.
        QTRY_VERIFY_WITH_TIMEOUT(octaveComputes(), 30000);
        QCOMPARE(session()->StatusText(), QString("Busy"));
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vxbusy-done"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(session()->StatusText(), QString("Ready"), 30000);
        settle();
        QVERIFY2(text().endsWith("vxbusy-done\n>>"), qPrintable(text()));
    }

    // Each line as if typed at its own prompt, and Busy with Interrupt until
    // the prompt that answers the last line sent, however the lines came.
    // Steps: "type <keys>", "enter", "paste <text>", "f9 <code>", "up",
    // "back <n>", "ctrl+b", "file <name> <text>", "send <command>" (the
    // program's own), "prompt2 <text>" (the continuation prompt of the
    // settings, before connecting), and the checks "busy" (with Interrupt
    // enabled), "continuing" (nothing runs: Octave waits for the rest of a
    // statement, which the console shows, and Interrupt abandons it),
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
                           "shown >>a=1;\n>>for k=1:2\n> pause(1);\n> end\n", "busy", "ready",
                           "shown >>a=1;\n>>for k=1:2\n> pause(1);\n> end\n>>"};
        QTest::newRow("an F9 runaway loop stops at Ctrl+B")
            << QStringList{"f9 a = 1;\nwhile true\nend", "busy", "running", "ctrl+b", "ready", "type disp(a+1)", "enter",
                           "ready", "shown >>disp(a+1)\n2\n>>"};
        QTest::newRow("a runaway loop typed during a pause stops at Ctrl+B")
            << QStringList{"type pause(1)", "enter", "type while true, end", "enter",
                           "shown >>pause(1)\n>>while true, end\n", "busy", "ctrl+b", "ready", "type disp(7)",
                           "enter", "ready", "shown >>disp(7)\n7\n>>"};
        QTest::newRow("Ctrl+B drops the lines still waiting")
            << QStringList{"type pause(60)", "enter", "type disp(999)", "enter", "busy", "ctrl+b", "ready",
                           "lacks disp(999)", "has >>pause(60)\n", "type disp(5)", "enter", "ready",
                           "shown \n>>disp(5)\n5\n>>"};
        QTest::newRow("a loop typed line by line: the program's request waits for its end")
            << QStringList{"type for k=1:2", "enter", "continuing", "send disp(777)", "type disp(k*10)", "enter",
                           "continuing", "type end", "enter", "ready",
                           "shown >>for k=1:2\n> disp(k*10)\n> end\n10\n20\n777\n>>"};
        // Octave reads the rest of an unfinished statement: nothing runs, and
        // the console shows that it waits for more, as Octave's own
        // continuation prompt does.
        QTest::newRow("an open bracket waits for its rest")
            << QStringList{"type [1 2 3", "enter", "continuing", "shown >>[1 2 3\n> ", "type 4 5 6]", "enter", "ready",
                           "has >>[1 2 3\n> 4 5 6]\nans =\n\n", "shown 3\n        4        5        6\n\n>>"};
        QTest::newRow("a line continued with dots waits for its rest")
            << QStringList{"type x = 1 + ...", "enter", "continuing", "shown \n> ", "type 2", "enter", "ready",
                           "shown >>x = 1 + ...\n> 2\nx = 3\n>>", "var x"};
        QTest::newRow("a block typed line by line waits at each line")
            << QStringList{"type if true", "enter", "continuing", "type disp(5)", "enter", "continuing",
                           "shown \n> disp(5)\n> ", "type end", "enter", "ready",
                           "shown >>if true\n> disp(5)\n> end\n5\n>>"};
        QTest::newRow("a pasted block shows the continuation of each line")
            << QStringList{"paste s = {1, ...\n2};\nif true\ndisp(numel(s))\nend\n", "ready",
                           "shown >>s = {1, ...\n> 2};\n>>if true\n> disp(numel(s))\n> end\n2\n>>"};
        QTest::newRow("an unfinished statement typed during a pause waits after it")
            << QStringList{"type pause(1)", "enter", "type [7 ...", "enter", "busy", "continuing",
                           "shown >>pause(1)\n>>[7 ...\n> ", "type 8]", "enter", "ready",
                           "shown > 8]\nans =\n\n        7        8\n\n>>"};
        QTest::newRow("Ctrl+B abandons an unfinished statement")
            << QStringList{"type [1 2", "enter", "continuing", "ctrl+b", "ready", "shown >>[1 2\n> \n>>",
                           "type disp(3)", "enter", "ready", "shown >>[1 2\n> \n>>disp(3)\n3\n>>"};
        QTest::newRow("a continuation prompt of the settings is Octave's own")
            << QStringList{"prompt2 ...>", "type [1 2", "enter", "continuing", "shown >>[1 2\n...>", "lacks > ",
                           "type 3 4]", "enter", "ready",
                           "shown >>[1 2\n...>3 4]\nans =\n\n        1        2\n        3        4\n\n>>"};
        // Octave itself says when it waits for the rest, whichever way the
        // statement came: words that open a block elsewhere open nothing.
        QTest::newRow("typed words of a block that run at once")
            << QStringList{"type dbstop if error", "enter", "ready", "shown >>dbstop if error\n>>", "type dbclear all",
                           "enter", "ready", "shown >>dbclear all\n>>"};
        QTest::newRow("a typed string left open is Octave's error, not a continuation")
            << QStringList{"type disp('abc", "enter", "ready", "has parse error", "lacks ('abc\n> \n", "type disp(4)",
                           "enter", "ready", "shown >>disp(4)\n4\n>>"};
        QTest::newRow("pasted: a keyword's which, then an open bracket")
            << QStringList{"paste which for\n[1 2 3\n4 5 6]\n", "ready", "has >>which for\n>>[1 2 3\n> 4 5 6]\nans =",
                           "lacks for\n> "};
        QTest::newRow("F9 of an unfinished block waits for its rest in the console")
            << QStringList{"f9 if true\ndisp(11)", "continuing", "shown \n> ", "lacks >>\n> ", "type end", "enter",
                           "ready", "shown \n> end\n11\n>>"};
        QTest::newRow("F9 of words of a block that run at once")
            << QStringList{"f9 dbstop if error\ndbclear all", "ready", "lacks \n> ", "type disp(6)", "enter", "ready",
                           "shown >>disp(6)\n6\n>>"};
        QTest::newRow("a recalled unfinished line waits for its rest")
            << QStringList{"type [1 2", "enter", "continuing", "ctrl+b", "ready", "up", "enter", "continuing",
                           "shown >>[1 2\n> ", "type 3 4]", "enter", "ready", "has > 3 4]\nans ="};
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
        for (const QString &step : std::as_const(steps))
            if (step.startsWith("prompt2 "))
                Octave_prompt2 = step.section(' ', 1);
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
            } else if (verb == "prompt2") {
                continue;
            } else if (verb == "continuing") {
                QTRY_VERIFY2_WITH_TIMEOUT(session()->StatusText() == TOctaveSession::StatusContinuing
                                              && session()->Busy() && interruptEnabled(),
                                          where + " | " + session()->StatusText().toUtf8(), 30000);
            } else if (verb == "busy") {
                QVERIFY2(session()->StatusText() == "Busy" && session()->Busy() && interruptEnabled(),
                         where + " | " + session()->StatusText().toUtf8());
            } else if (verb == "ready") {
                QTRY_VERIFY2_WITH_TIMEOUT(ready(), where + " | " + text().right(300).toUtf8(), 60000);
                QVERIFY2(!interruptEnabled(), where);
            } else if (verb == "running") {
                QTRY_VERIFY2_WITH_TIMEOUT(octaveComputes(), where, 30000);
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

    // Lines typed while a command runs, output that reads like a prompt
    // among them: each echo stands after the prompt that answered the line
    // before it, with its own output under it, every time.
    void echoesStandAfterTheirPrompt()
    {
        Silent_connection = true;
        connectWindow();
        const QStringList lines{"printf('>>')", "disp(7)", "printf('>>\\n')", "disp(8)",
                                "fprintf('debug> \\n'); pause(0.2)", "disp(9)"};
        const QString expected = ">>pause(0.3)\n>>printf('>>')\n>>\n>>disp(7)\n7\n>>printf('>>\\n')\n>>\n"
                                 ">>disp(8)\n8\n>>fprintf('debug> \\n'); pause(0.2)\ndebug> \n>>disp(9)\n9\n>>";
        for (int round = 0; round < 6; ++round) {
            type("clc");
            enter();
            settle();
            type("pause(0.3)");
            enter();
            for (const QString &line : lines) {
                type(line);
                enter();
            }
            settle();
            QVERIFY2(text().endsWith(expected), (QByteArray::number(round) + ": " + tailDiffers(expected)).constData());
        }
        // A paste of many lines with blank ones between them, CR LF ended.
        QStringList paste;
        QString transcript;
        for (int k = 0; k < 200; ++k) {
            paste << QStringLiteral("disp(%1)").arg(7001000 + k) << QString();
            transcript += QStringLiteral(">>disp(%1)\n%1\n>>\n").arg(7001000 + k);
        }
        type("clc");
        enter();
        settle();
        QApplication::clipboard()->setText(paste.join("\r\n"));
        QTest::keyClick(console(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(session()->QueuedLineCount() == 0, 120000);
        settle();
        transcript.chop(1); // the last blank line leaves the prompt for the input
        QVERIFY2(text().endsWith(transcript), tailDiffers(transcript).constData());
    }

    // Keys typed while a long line of output still comes in stand on a line
    // of their own, so that no key lays the long line out again; once the
    // prompt comes the command follows it as usual.
    void keysDuringALongLineStandApart()
    {
        Silent_connection = true;
        connectWindow();
        type("for k=1:40, fprintf('%s', repmat('a',1,20000)); pause(0.05); end; disp('')");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(w->consoleFrame->LastLine().size() >= 100000, 30000);
        QVERIFY(session()->Busy());
        type("disp(42)");
        const long pos = console()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long line = console()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
        QCOMPARE(console()->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, line), long(strlen("disp(42)")));
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(text().endsWith(">>disp(42)\n42\n>>"), 30000);
        settle();
        QVERIFY(text().contains(QString(800000, 'a') + "\n>>disp(42)\n42\n>>"));
    }

    // A line longer than the console draws keeps every character, in order,
    // for Select All and Copy and the text and HTML exports, while the
    // editor holds no line beyond the drawn length.
    void longLinesGiveEveryCharacter_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer"); // typed once the command asks
        QTest::addColumn<QString>("line");   // a line the console holds whole
        const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("a million characters") << "disp(repmat('a',1,1e6))" << "" << QString(1000000, 'a');
        QTest::newRow("two-byte characters past the limit")
            << "disp(repmat(char([195 164]),1,60000))" << "" << QString(60000, QChar(0xe4));
        QTest::newRow("a pair of units across the limit")
            << "disp(['x' repmat(char([240 159 152 128]),1,30000)])" << "" << "x" + pair.repeated(30000);
        QTest::newRow("a long line in many reads")
            << "for k=1:6, printf('%s', repmat('z',1,20000)); pause(0.05); end; disp('')" << ""
            << QString(120000, 'z');
        QTest::newRow("an answer after a long question")
            << "s = input(repmat('q',1,60000), 's');" << "abc" << QString(60000, 'q') + "abc";
    }
    void longLinesGiveEveryCharacter()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, line);
        Silent_connection = true;
        connectWindow();
        type(command);
        enter();
        if (!answer.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(w->consoleFrame->LastLine().size() >= 60000, 30000);
            type(answer);
            enter();
        }
        settle();
        const QString whole = text();
        QVERIFY2(whole.contains("\n" + line + "\n"), qPrintable(whole.left(200)));
        QCOMPARE(w->consoleFrame->LastLine(), QString(">>"));
        for (int i = 0; i < console()->lines(); ++i)
            QVERIFY2(console()->text(i).size() <= TConsoleStore::ShownChars + 2,
                     qPrintable(QString("line %1 holds %2").arg(i).arg(console()->text(i).size())));

        QTest::keyClick(console(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(console(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text() == whole);

        const QString txt = temp->path("console.txt"), html = temp->path("console.html");
        SetFileDialogHandler([&](FileDialogRequest &r) { return QStringList{r.defaultExt == ".html" ? html : txt}; });
        QVERIFY(ExecuteAction("C_exportTxt"));
        QVERIFY(ExecuteAction("C_exportHTML"));
        SetFileDialogHandler({});
        QVERIFY(QString::fromUtf8(ReadWholeFile(txt)) == whole + "\n");
        QString exported = QString::fromUtf8(ReadWholeFile(html));
        exported = exported.mid(exported.indexOf("\">\n", exported.indexOf("<pre")) + 3);
        exported.truncate(exported.lastIndexOf("</pre>"));
        exported.remove(QRegularExpression("<[^>]*>"));
        for (const auto &[entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"},
                                                 {"&amp;", "&"}})
            exported.replace(entity, character);
        QVERIFY(exported == whole);
    }

    // Find goes through the parts of lines beyond what is drawn and shows a
    // match there: the line draws a stretch around it, and what is selected
    // is the match, drawn.
    void findReachesTheUndrawnPart()
    {
        Silent_connection = true;
        connectWindow();
        // The words come from character codes, so that the echoes do not hold them.
        type("disp(['x' repmat('a',1,300000) char([70 73 78 68 77 69]) 'b']); disp(char([70 73 78 68 77 69 33]))");
        enter();
        settle();
        const QString before = text();
        auto *bar = qobject_cast<TReplacerFrame *>(w->consoleFrame->TextFindFrame.data());
        QVERIFY(bar);
        QVERIFY(ExecuteAction("C_find"));
        bar->FindCombo()->setEditText("findme");
        const auto find = [&](bool next) {
            next ? bar->FindNextButtonClick() : bar->FindPreviousButtonClick();
            // What the editor draws selected is what the console's readers get.
            return console()->selectedText() == w->consoleFrame->SelectedText() ? w->consoleFrame->SelectedText()
                                                                                 : QString("differs");
        };
        // From the end round to the start, where the long line holds the
        // word beyond what it draws; the line below; round again; back.
        QCOMPARE(find(true), QString("FINDME"));
        QCOMPARE(find(true), QString("FINDME"));
        QCOMPARE(find(true), QString("FINDME"));
        const long line = console()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                   console()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        QVERIFY(console()->text(int(line)).contains("FINDMEb"));
        QCOMPARE(find(false), QString("FINDME"));
        QVERIFY(temp->boxes.isEmpty());
        bar->MI_CaseSens->setChecked(true);
        find(true);
        QCOMPARE(temp->boxes.size(), 1); // not found
        // Drawn from further on, the line is still all there.
        QVERIFY(text() == before);
    }

    // Every reader of the console's text takes exactly what the user sees
    // selected: a find's match beyond what its line drew is drawn and is
    // all that is taken, and Select All takes every character, the parts
    // that are not drawn included.
    void readersTakeWhatIsSelected_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("all"); // Select All, else a find's match
        for (const char *reader : {"selection", "copy", "x selection", "evaluate", "print", "export"})
            for (const bool all : {false, true})
                if (all || QByteArray(reader) != "export") // an export takes the whole text
                    QTest::addRow("%s of %s", reader, all ? "everything" : "a match") << QString(reader) << all;
    }
    void readersTakeWhatIsSelected()
    {
        QFETCH(QString, reader);
        QFETCH(bool, all);
        Silent_connection = true;
        connectWindow();
        // "ZQW=3; disp(424242)" beyond the drawn part, from character codes
        // so that the echo does not hold it.
        type("disp([repmat(' ',1,60000) char([90 81 87 61 51 59 32 100 105 115 112 40 52 50 52 50 52 50 41])])");
        enter();
        settle();
        if (all) {
            console()->setFocus();
            QTest::keyClick(console(), Qt::Key_A, Qt::ControlModifier);
        } else {
            auto *bar = qobject_cast<TReplacerFrame *>(w->consoleFrame->TextFindFrame.data());
            QVERIFY(bar && ExecuteAction("C_find"));
            bar->FindCombo()->setEditText("ZQW=");
            QTest::keyClick(bar->FindCombo(), Qt::Key_Return);
            QCOMPARE(console()->selectedText(), QString("ZQW=")); // drawn, as the user sees it
        }
        const QString expected = all ? text() : QString("ZQW=");
        QVERIFY(expected.size() == 4 || expected.contains(QString(60000, ' ') + "ZQW=3; disp(424242)\n"));
        refreshActions(); // as the action-state timer leaves them for the selection
        QString got;
        if (reader == "selection") {
            got = w->consoleFrame->SelectedText();
        } else if (reader == "copy") {
            QVERIFY(ExecuteAction("c_copy"));
            got = QApplication::clipboard()->text();
        } else if (reader == "x selection") {
            if (QApplication::clipboard()->supportsSelection()) {
                got = QApplication::clipboard()->text(QClipboard::Selection);
            } else {
                const std::unique_ptr<QMimeData> mime(
                    static_cast<TConsoleEditor *>(w->consoleFrame->console())->SelectionMimeData());
                got = mime->text();
            }
        } else if (reader == "evaluate") {
            // What Octave is given, held here.
            struct TSpy : TOctaveInput {
                QByteArray user;
                bool IsRunning() const override { return true; }
                void WriteInput(const QByteArray &, bool) override {}
                void WriteUserText(const QByteArray &bytes) override { user += bytes; }
            } spy;
            TOctaveInput *input = OctaveInput();
            SetOctaveInput(&spy);
            const auto restore = qScopeGuard([input] { SetOctaveInput(input); });
            QVERIFY(ExecuteAction("C_evalselection"));
            QVERIFY(spy.user.endsWith('\n'));
            got = QString::fromUtf8(spy.user.chopped(1));
        } else if (reader == "print") {
            const QString pdf = temp->path("console.pdf");
            SetDialogHandler([&](QDialog &d) {
                auto *dialog = qobject_cast<QPrintDialog *>(&d);
                QVERIFY(dialog);
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(pdf);
                dialog->printer()->setPrintRange(QPrinter::Selection);
                // What is printed: the selection of the console's text as
                // the printed copy holds it, long lines in pieces.
                if (auto *copy = w->consoleFrame->findChild<QsciScintilla *>("consoleTextCopy"))
                    got = copy->selectedText().remove('\n');
                d.done(QDialog::Accepted);
            });
            const auto restore = qScopeGuard([] { SetDialogHandler({}); });
            QVERIFY(ExecuteAction("C_print"));
            QVERIFY(QFileInfo(pdf).size() > 0);
            QVERIFY(got == QString(expected).remove('\n'));
            return;
        } else if (reader == "export") {
            const QString txt = temp->path("console.txt");
            SetFileDialogHandler([&](FileDialogRequest &) { return QStringList{txt}; });
            QVERIFY(ExecuteAction("C_exportTxt"));
            SetFileDialogHandler({});
            got = QString::fromUtf8(ReadWholeFile(txt)).chopped(1);
        }
        QVERIFY2(got == expected, qPrintable(QString("%1 characters, %2 expected: %3")
                                                 .arg(got.size()).arg(expected.size()).arg(got.right(40))));
    }

    // Lines the line limit takes off the top take their undrawn parts with
    // them; a line that stays keeps its own.
    void lineLimitTakesUndrawnPartsWithTheirLines()
    {
        Maximum_console_lines = 30;
        Silent_connection = true;
        connectWindow();
        type("disp(['x' repmat('a',1,60000) char([70 73 82 83 84])])"); // FIRST
        enter();
        settle();
        type("for k=1:40, disp(k), end");
        enter();
        settle();
        type("disp(['y' repmat('b',1,60000) char([83 69 67 79 78 68])]); for k=1:5, disp(k), end"); // SECOND
        enter();
        settle();
        type("for k=1:10, disp(k), end");
        enter();
        settle();
        QVERIFY(console()->lines() <= 30);
        const QString whole = text();
        QVERIFY(!whole.contains("FIRST"));
        QCOMPARE(whole.count("SECOND"), 1);
        QVERIFY(whole.contains("\ny" + QString(60000, 'b') + "SECOND\n1\n"));
    }

    // Shift+Home in the input selects back to just after the prompt, so
    // that BackSpace takes the typed text away; the rule runs when the key
    // is let go, and goes by the keys held when it was pressed.
    void shiftHomeSelectsTheInput_data()
    {
        QTest::addColumn<bool>("shiftFirst"); // Shift let go before Home
        QTest::newRow("Home let go first") << false;
        QTest::newRow("Shift let go first") << true;
    }
    void shiftHomeSelectsTheInput()
    {
        QFETCH(bool, shiftFirst);
        Silent_connection = true;
        connectWindow();
        type("Xgarbage");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(console(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyPress(console(), Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyRelease(console(), Qt::Key_Home, shiftFirst ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(console()->selectedText(), QString("Xgarbage"));
        QTest::keyClick(console(), Qt::Key_Backspace);
        QVERIFY2(text().endsWith("Welcome to Vexmira.\n>>"), qPrintable(text()));
    }

    // After Octave was killed, the new connection's banner starts on a line
    // of its own, not after the dead prompt.
    void reconnectStartsOnALineOfItsOwn()
    {
        Silent_connection = false;
        connectWindow();
        QSignalSpy gone(session(), &TOctaveSession::disconnected);
        ::kill(static_cast<pid_t>(session()->octave()->ProcessId()), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 10000);
        session()->ConnectToOctave();
        QTRY_VERIFY2_WITH_TIMEOUT(text().count("Welcome to Vexmira.") == 2, qPrintable(text().right(300)), 30000);
        QVERIFY2(text().contains("Welcome to Vexmira.\n>>\nGNU Octave"), qPrintable(text()));
    }

    // The debugger left from the ribbon, no command typed: the console ends
    // with the prompt Octave is at, and the next command follows it.
    void debuggerLeftFromTheRibbon_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Continue") << "SE_DBContinue";
        QTest::newRow("Exit debugging") << "se_dbquit";
    }
    void debuggerLeftFromTheRibbon()
    {
        QFETCH(QString, action);
        Silent_connection = true;
        connectWindow();
        QFile f(temp->path("vxstop.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("vxa = 1;\nvxb = 2;\n");
        f.close();
        type("cd(" + OctaveStringExpr(temp->root()) + "); dbstop('vxstop','2'); vxstop");
        enter();
        QTRY_VERIFY_WITH_TIMEOUT(DebugMode, 30000);
        settle();
        QCOMPARE(TrimBlanks(w->consoleFrame->LastLine()), QString("debug>"));
        FindAction(action)->setEnabled(true);
        QVERIFY(ExecuteAction(action));
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        settle();
        QCOMPARE(w->consoleFrame->LastLine(), QString(">>"));
        type("disp(6*7)");
        enter();
        settle();
        QVERIFY2(text().endsWith("\n>>disp(6*7)\n42\n>>"), qPrintable(text()));
    }
};

QTEST_MAIN(TestConsoleInUse)
#include "test_consoleinuse.moc"
