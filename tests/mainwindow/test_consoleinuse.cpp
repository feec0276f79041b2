// The console in a connected main window against the real Octave, the way
// a user meets it: typing while Octave is busy, pasting several lines, the
// status while a script runs, and a console that shows only Octave's own
// output.
#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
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
#include "core/gui/tips.h"
#include "mainwindow/mainide.h"

#include "../common/connectedwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QSignalSpy>

class TestConsoleInUse : public ConnectedWindowTest
{
    Q_OBJECT

    void type(const QString &s) { QTest::keyClicks(console(), s); }
    void enter() { QTest::keyClick(console(), Qt::Key_Return); }
    QStringList history() const { return w->HistoryFrame->Lines()->Lines.toStringList(); }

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
                if (seen.items.size() > 1) // the user picks the first
                    popup->List()->setCurrentIndex(popup->List()->model()->index(0, 0));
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
        QVERIFY(console()->hasFocus());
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
