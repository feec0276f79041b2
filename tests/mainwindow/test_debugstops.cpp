// Debugging in a connected main window against the real Octave, the way a
// user meets it: every kind of stop Octave makes opens its file with its
// marks and leaves nothing of the program's own in the console; a stop
// never takes the keys from whatever has them; Up and Down from the ribbon
// show the frame whose variables the Variables panel lists. The marks stay
// on the statements Octave reports however the text was edited since it
// was saved, and with several frames in one file the caret shows the one
// Octave shows.
#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/consolepanel.h"
#include "core/gui/dialogseam.h"
#include "core/octavesession.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "editor/historypanel.h"
#include "editor/octavefile.h"
#include "editor/replacebar.h"
#include "editor/scriptspanel.h"
#include "editor/scriptstatusbar.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/ribbon.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include "../common/connectedwindow.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using TEdit = std::function<void(QsciScintilla *)>;
Q_DECLARE_METATYPE(TEdit)

class TestDebugStops : public ConnectedWindowTest
{
    Q_OBJECT

    QString work; // Octave's folder, with the functions to stop in

    TscriptsFrame *scripts() const { return w->scriptsFrame; }
    void type(const QString &line)
    {
        console()->setFocus();
        QTest::keyClicks(console(), line);
        QTest::keyClick(console(), Qt::Key_Return);
    }
    void command(const QString &line)
    {
        type(line);
        settle();
    }
    QString write(const QString &name, const QByteArray &text) const
    {
        QFile f(work + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return work + QLatin1Char('/') + name;
    }
    TOctavefile *scriptOf(const QString &path) const
    {
        for (TOctavefile *s : scripts()->ScriptFiles)
            if (s->FileName == path)
                return s;
        return nullptr;
    }
    bool hasVariable(const QString &name) const
    {
        return std::any_of(WorkspaceVariables.begin(), WorkspaceVariables.end(),
                           [&name](const TVariable &v) { return v.Name == name; });
    }
    // Octave shows this file's frame at this line.
    bool shownAt(const QString &path, int line) const
    {
        return DebugMode && DebugShownFrame >= 0 && DebugShownFrame < DebugStackFrames.size()
            && DebugStackFrames.at(DebugShownFrame).FileName == path
            && DebugStackFrames.at(DebugShownFrame).Line == line;
    }
    // The line's mark kinds in the open script, as "line:kind" items.
    static QString marks(const TOctavefile *s)
    {
        QStringList out;
        for (const TDebugMark &m : s->DebugMarks())
            out << QStringLiteral("%1:%2").arg(m.Line).arg(m.Kind);
        return out.join(' ');
    }
    // What the action-state timer enables now, through the ribbon's button.
    bool ribbonEnables(const char *action) const
    {
        RefreshActionStates(w.get());
        QToolButton *b = RibbonOf(w.get())->Button(QStringLiteral("Tab_run"), QLatin1String(action));
        return b && b->isEnabled();
    }
    void clickRibbon(const char *action)
    {
        QVERIFY2(ribbonEnables(action), action);
        RibbonOf(w.get())->Button(QStringLiteral("Tab_run"), QLatin1String(action))->click();
    }
    static int caretLine(const TOctavefile *s)
    {
        int line = 0, index = 0;
        s->TextEditor->getCursorPosition(&line, &index);
        return line + 1;
    }
    static QString describe(const QWidget *widget)
    {
        return widget ? QString("%1 %2").arg(widget->metaObject()->className(), widget->objectName())
                      : QStringLiteral("nothing");
    }

private slots:
    void init()
    {
        initWindow();
        Silent_connection = true;
        AutoOpenDebugScript = true;
        StartupComplete = true;
        QVERIFY(QDir().mkpath(temp->path("work")));
        work = QFileInfo(temp->path("work")).canonicalFilePath();
        Startup_directory = work;
        write("vxf.m", "function r = vxf (x)\n  vxa = x;\n  r = vxa * 2;\n  r = r + 1;\nend\n");
        write("vxerr.m", "function vxerr (a)\n  vxb = a;\n  error ('vx:id', 'boom %d', a);\nend\n");
        write("vxwarn.m", "function vxwarn (a)\n  vxb = a;\n  warning ('vx:w', 'careful %d', a);\n  vxc = 3;\nend\n");
        write("vxcaught.m", "function vxcaught (a)\n  try\n    error ('vx:c', 'inner %d', a);\n  catch\n"
                            "    vxb = 1;\n  end\nend\n");
        write("vxnest.m", "function r = vxnest (x, fail)\n  r = vxmid (x, fail) + 1;\nend\n"
                          "function r = vxmid (x, fail)\n  vxm = x;\n  r = vxin (vxm, fail);\nend\n"
                          "function r = vxin (a, fail)\n  vxi = a;\n  r = vxi + 1;\n"
                          "  if (fail), error ('vx:n', 'deep %d', a); end\nend\n");
        write("vxscript.m", "vxsa = 1;\nerror ('vx:s', 'script fails');\n");
        write("vxcaller.m", "vxsa = 2;\nvxf (vxsa);\n");
        write("vxkb.m", "function vxkb ()\n  vxb = 1;\n  keyboard;\n  vxb = 2;\nend\n");
        write("vxlong.m", "function vxlong ()\n  vxb = 1;\n  disp ('vxlong runs');\n  pause (20);\n  vxb = 2;\nend\n");
        write("vxp.m", "function r = vxp (x)\n  pause (1);\n  r = x + 1;\nend\n");
        write("vxt1.m", "function r = vxt1 (x)\n  vxc1 = x;\n  r = vxc1 + 1;\nend\n");
        write("vxt2.m", "function r = vxt2 (x)\n  vxc2 = x;\n  r = vxt1 (x) + 1;\nend\n");
        write("vxt3.m", "function r = vxt3 (x)\n  vxc3 = x;\n  r = vxt2 (x) + 1;\nend\n");
        write("notes.m", "% notes\n");
    }
    void cleanup()
    {
        SetViewerLoader({});
        StartupComplete = false;
        if (w)
            for (TOctavefile *s : w->scriptsFrame->ScriptFiles)
                s->TextEditor->setModified(false);
        cleanupWindow();
    }

    // Each kind of stop, in functions, scripts, subfunctions and nested
    // calls: the file opens at the stop with its mark, the Variables panel
    // lists the frame's variables, the console holds only Octave's words,
    // and leaving the debugger and clearing every breakpoint gives the
    // plain state back, whose snapshots follow every command.
    void everyStopOpensItsFile_data()
    {
        QTest::addColumn<QString>("setup");     // breakpoints and conditions
        QTest::addColumn<QStringList>("steps"); // typed until the stop
        QTest::addColumn<QString>("interruptAt"); // Ctrl+C once this shows: it runs
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("variable"); // one of the frame's
        QTest::addColumn<QString>("leave"); // empty: Octave 7.3 does not stop there
        QTest::newRow("line breakpoint in a function")
            << "dbstop vxf 3" << QStringList{"vxf (4)"} << "" << "vxf.m" << 3 << "vxa" << "dbcont";
        QTest::newRow("if error in a function")
            << "dbstop if error" << QStringList{"vxerr (2)"} << "" << "vxerr.m" << 3 << "vxb" << "dbquit";
        // Octave 7.3 sets these but does not stop: its own error or warning
        // is all the console shows, and the snapshots stay right.
        QTest::newRow("if error with its identifier, where Octave does not stop")
            << "dbstop if error vx:id" << QStringList{"vxerr (2)"} << "" << "" << 0 << "" << "";
        QTest::newRow("if interrupt, where Octave on pipes does not stop")
            << "dbstop if interrupt" << QStringList{"vxlong"} << "vxlong runs" << "" << 0 << "" << "";
        QTest::newRow("if naninf, which Octave does not support")
            << "dbstop if naninf" << QStringList{"vxnan = 1 / 0;"} << "" << "" << 0 << "" << "";
        QTest::newRow("if error, a line breakpoint elsewhere")
            << "dbstop if error; dbstop vxf 3" << QStringList{"vxerr (2)"} << "" << "vxerr.m" << 3 << "vxb"
            << "dbquit";
        QTest::newRow("if warning") << "dbstop if warning" << QStringList{"vxwarn (1)"} << "" << "vxwarn.m" << 3
                                    << "vxb" << "dbcont";
        QTest::newRow("if caught error") << "dbstop if caught error" << QStringList{"vxcaught (1)"} << ""
                                         << "vxcaught.m" << 3 << "a" << "dbcont";
        QTest::newRow("if error in a subfunction of a nested call")
            << "dbstop if error" << QStringList{"vxnest (2, true)"} << "" << "vxnest.m" << 11 << "vxi"
            << "dbquit";
        QTest::newRow("line breakpoint in a subfunction")
            << "dbstop ('vxnest', '9')" << QStringList{"vxnest (2, false)"} << "" << "vxnest.m" << 9 << "a"
            << "dbcont";
        QTest::newRow("if error in a script")
            << "dbstop if error" << QStringList{"vxscript"} << "" << "vxscript.m" << 2 << "vxsa" << "dbquit";
        QTest::newRow("keyboard in a function") << "" << QStringList{"vxkb"} << "" << "vxkb.m" << 3 << "vxb"
                                                << "dbcont";
        QTest::newRow("dbstep in, into a file not open")
            << "dbstop vxcaller 2" << QStringList{"vxcaller", "dbstep in"} << "" << "vxf.m" << 2 << "x"
            << "dbquit";
    }
    void everyStopOpensItsFile()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, steps);
        QFETCH(QString, interruptAt);
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, variable);
        QFETCH(QString, leave);
        const QString path = work + QLatin1Char('/') + file;
        connectWindow();
        QCOMPARE(CurrentOctaveDir, work);
        if (!setup.isEmpty())
            command(setup);
        // Snapshots still follow every command.
        command("vxbefore = 1;");
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable("vxbefore"), 30000);
        for (const QString &step : steps) {
            type(step);
            if (!interruptAt.isEmpty()) {
                QTRY_VERIFY_WITH_TIMEOUT(text().contains(interruptAt), 30000);
                QVERIFY(session()->Busy());
                session()->Interrupt();
            }
            if (!leave.isEmpty())
                QTRY_VERIFY_WITH_TIMEOUT(DebugMode, 30000);
            settle();
        }
        if (leave.isEmpty()) {
            QVERIFY(!DebugMode);
            command("vxafter = 2;");
            QTRY_VERIFY_WITH_TIMEOUT(hasVariable("vxafter"), 30000);
            command("dbclear all");
            QVERIFY2(!text().contains(QLatin1String("Vexmira_")), qPrintable(text()));
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(shownAt(path, line),
                                  qPrintable(DebugStackFrames.isEmpty()
                                                 ? QStringLiteral("no frames")
                                                 : DebugStackFrames.first().FileName + ":"
                                                       + QString::number(DebugStackFrames.first().Line)),
                                  30000);
        TOctavefile *stopped = scriptOf(path);
        QVERIFY2(stopped, qPrintable(path));
        QCOMPARE(scripts()->ActiveScript, stopped);
        QVERIFY2(marks(stopped).contains(QStringLiteral("%1:").arg(line)), qPrintable(marks(stopped)));
        QVERIFY2(hasVariable(variable), qPrintable(variable));
        QVERIFY(ribbonEnables("SE_DBContinue"));
        QVERIFY(ribbonEnables("SE_dbup"));

        command(leave);
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        command("dbclear all");
        command("vxafter = 2;");
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable("vxafter"), 30000);
        QCOMPARE(marks(stopped), QString());
        QVERIFY(BreakpointList.isEmpty());
        QVERIFY(!ribbonEnables("SE_DBContinue"));
        // Only Octave's words: the program's own requests said nothing.
        QVERIFY2(!text().contains(QLatin1String("Vexmira_")), qPrintable(text()));
        QVERIFY2(!text().contains(QLatin1String("has no member")), qPrintable(text()));
    }

    // Line breakpoints keep their marks whatever condition is set beside
    // them, and clearing them all takes the marks away.
    void breakpointMarksWhateverElseIsSet_data()
    {
        QTest::addColumn<QString>("condition");
        for (const char *c : {"", "dbstop if error", "dbstop if error vx:id", "dbstop if warning",
                              "dbstop if caught error", "dbstop if interrupt"})
            QTest::newRow(*c ? c : "no condition") << QString(c);
    }
    void breakpointMarksWhateverElseIsSet()
    {
        QFETCH(QString, condition);
        connectWindow();
        TOctavefile *f = scripts()->OpenInNewTab(work + "/vxf.m");
        QVERIFY(f);
        if (!condition.isEmpty())
            command(condition);
        command("dbstop vxf 3; dbstop vxnest 9");
        QTRY_COMPARE_WITH_TIMEOUT(marks(f), QString("3:0"), 30000);
        QCOMPARE(BreakpointList.size(), 2);
        command("dbclear all");
        QTRY_COMPARE_WITH_TIMEOUT(marks(f), QString(), 30000);
        QVERIFY2(!text().contains(QLatin1String("Vexmira_")), qPrintable(text()));
    }

    // The stop comes while the user types elsewhere: the keys stay there,
    // whatever has them. Outside the Scripts panel the stopped script's
    // page is shown; while the user types in another script it waits
    // behind, its tab marked and the status line telling, until the user
    // next drives the debugger.
    void aStopNeverTakesTheKeys_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("inScripts"); // the keys are in the Scripts panel
        QTest::newRow("console") << "console" << false;
        QTest::newRow("another script") << "script" << true;
        QTest::newRow("a script's find bar") << "find bar" << true;
        QTest::newRow("History") << "history" << false;
        QTest::newRow("Variables") << "variables" << false;
        QTest::newRow("viewer") << "viewer" << false;
        QTest::newRow("file list") << "file list" << false;
        QTest::newRow("a dialog over the console") << "dialog" << false;
        QTest::newRow("a dialog over a script") << "dialog over script" << true;
    }
    void aStopNeverTakesTheKeys()
    {
        QFETCH(QString, place);
        QFETCH(bool, inScripts);
        connectWindow();
        TOctavefile *notes = scripts()->OpenInNewTab(work + "/notes.m");
        QVERIFY(notes);
        command("vxv = [1 2 3];");
        command("dbstop vxp 3");
        QWidget *keys = nullptr;
        std::unique_ptr<QDialog> dialog;
        if (place == QLatin1String("viewer")) {
            SetViewerLoader([this](int kind, const QString &file) { w->VarViewFrame->LoadVariableFile(kind, file); });
            w->VarViewFrame->OpenVariableInViewer(QStringLiteral("vxv"), QStringLiteral("double"), false);
            QTRY_VERIFY_WITH_TIMEOUT(!w->VarViewFrame->ViewerTabs().isEmpty(), 30000);
            settle();
        }

        type("vxp (4)");
        // Octave pauses; meanwhile the user goes on somewhere else.
        if (place == QLatin1String("console")) {
            keys = console();
        } else if (place == QLatin1String("script")) {
            keys = notes->TextEditor;
        } else if (place == QLatin1String("find bar")) {
            notes->ShowFindBar();
            keys = scripts()->FindReplaceFrame->FindCombo();
        } else if (place == QLatin1String("history")) {
            keys = w->HistoryFrame->history();
        } else if (place == QLatin1String("variables")) {
            keys = w->VarListFrame->varlist();
        } else if (place == QLatin1String("viewer")) {
            keys = w->VarViewFrame->ViewerTabs().first().Grid;
        } else if (place == QLatin1String("file list")) {
            keys = w->DirFilesFrame->filelist;
        } else {
            // What has the window's keys under the dialog gets them back.
            if (place == QLatin1String("dialog over script"))
                notes->TextEditor->setFocus();
            QTRY_VERIFY(w->focusWidget() == (place == QLatin1String("dialog") ? console() : notes->TextEditor));
            dialog = std::make_unique<QDialog>(w.get());
            auto *edit = new QLineEdit(dialog.get());
            (new QVBoxLayout(dialog.get()))->addWidget(edit);
            dialog->open();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            keys = edit;
        }
        QWidget *windowKeys = dialog ? w->focusWidget() : keys;
        keys->setFocus();
        QTRY_VERIFY2(QApplication::focusWidget() == keys, qPrintable(describe(QApplication::focusWidget())));
        QTRY_VERIFY_WITH_TIMEOUT(DebugMode && scriptOf(work + "/vxp.m"), 30000);
        settle();
        TOctavefile *stopped = scriptOf(work + "/vxp.m");
        QVERIFY2(QApplication::focusWidget() == keys, qPrintable(describe(QApplication::focusWidget())));
        QCOMPARE(w->focusWidget(), windowKeys);
        QVERIFY(!stopped->TextEditor->hasFocus());
        // The marks are there whether the page is shown or not.
        QCOMPARE(marks(stopped), QString("3:2"));
        QVERIFY(ribbonEnables("SE_DBstep"));
        const int stoppedTab = scripts()->scriptsnotebook->indexOf(stopped->TabSheet);
        QVERIFY(!scripts()->scriptsnotebook->tabIcon(stoppedTab).isNull());
        QCOMPARE(scripts()->scriptsnotebook->tabText(stoppedTab), QString("vxp"));
        if (inScripts) {
            QCOMPARE(scripts()->ActiveScript, notes);
            QCOMPARE(scripts()->StopBehind(), stopped);
            QCOMPARE(scripts()->Status->StopText(), QString("Stopped in vxp at line 3"));
            // The rest of the status line is still the script in front.
            QCOMPARE(scripts()->Status->PanelText(3), notes->FileName);
        } else {
            QCOMPARE(scripts()->ActiveScript, stopped);
            QCOMPARE(scripts()->Status->StopText(), QString());
        }
        if (dialog) {
            dialog->close();
            w->activateWindow();
            QTRY_COMPARE(QApplication::focusWidget(), windowKeys);
        }
        QTest::keyClicks(QApplication::focusWidget(), "zq");
        QCOMPARE(stopped->TextEditor->isModified(), false);
        QCOMPARE(stopped->TextEditor->text(), QString("function r = vxp (x)\n  pause (1);\n  r = x + 1;\nend\n"));

        // The user drives the debugger: the stopped script comes forward.
        if (place == QLatin1String("script") || place == QLatin1String("dialog over script")) {
            notes->TextEditor->setFocus();
            QTest::keyClick(notes->TextEditor, Qt::Key_F6);
        } else {
            clickRibbon("SE_DBstep");
        }
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(work + "/vxp.m", 4), 30000);
        settle();
        QCOMPARE(scripts()->ActiveScript, stopped);
        QCOMPARE(scripts()->StopBehind(), nullptr);
        QCOMPARE(scripts()->Status->StopText(), QString());
        clickRibbon("se_dbquit");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        settle();
        QVERIFY(scripts()->scriptsnotebook->tabIcon(stoppedTab).isNull());
    }

    // A click on the stopped script's tab brings the stop forward too.
    void aClickOnTheStoppedTabBringsItForward()
    {
        connectWindow();
        TOctavefile *notes = scripts()->OpenInNewTab(work + "/notes.m");
        command("dbstop vxp 3");
        type("vxp (4)");
        notes->TextEditor->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(DebugMode && scriptOf(work + "/vxp.m"), 30000);
        settle();
        TOctavefile *stopped = scriptOf(work + "/vxp.m");
        QCOMPARE(scripts()->StopBehind(), stopped);
        scripts()->scriptsnotebook->setCurrentWidget(stopped->TabSheet);
        QCOMPARE(scripts()->ActiveScript, stopped);
        QCOMPARE(scripts()->StopBehind(), nullptr);
        QCOMPARE(scripts()->Status->StopText(), QString());
        command("dbquit");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
    }

    // A stack of three driven from the ribbon: Up and Down are there with
    // any frame, each shows the frame whose variables the Variables panel
    // lists, up to the top level and back; every frame keeps its mark.
    void stackFromTheRibbon()
    {
        connectWindow();
        command("vxtop = 7;");
        command("dbstop vxt1 3");
        type("vxt3 (4)");
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(work + "/vxt1.m", 3), 30000);
        settle();
        QCOMPARE(DebugStackFrames.size(), 3);
        QVERIFY(hasVariable("vxc1"));
        TOctavefile *t1 = scriptOf(work + "/vxt1.m");
        QVERIFY(t1);
        QCOMPARE(scripts()->ActiveScript, t1);

        struct Shown {
            const char *action;
            const char *file; // nullptr: the top level
            int line;
            const char *variable;
        };
        const Shown walk[] = {{"SE_dbup", "vxt2.m", 3, "vxc2"},   {"SE_dbup", "vxt3.m", 3, "vxc3"},
                              {"SE_dbup", nullptr, 0, "vxtop"},   {"SE_dbdown", "vxt3.m", 3, "vxc3"},
                              {"SE_dbdown", "vxt2.m", 3, "vxc2"}, {"SE_dbdown", "vxt1.m", 3, "vxc1"}};
        QString last = "vxc1";
        for (const Shown &s : walk) {
            clickRibbon(s.action);
            QTRY_VERIFY2_WITH_TIMEOUT(hasVariable(s.variable) && !hasVariable(last), s.variable, 30000);
            settle();
            last = s.variable;
            QVERIFY(DebugMode);
            QCOMPARE(DebugStackFrames.size(), 3);
            if (!s.file) {
                QCOMPARE(DebugShownFrame, -1);
                continue;
            }
            const QString path = work + QLatin1Char('/') + s.file;
            QVERIFY2(shownAt(path, s.line), s.file);
            TOctavefile *shown = scriptOf(path);
            QVERIFY2(shown, s.file);
            QCOMPARE(scripts()->ActiveScript, shown);
            QCOMPARE(marks(shown), QString("3:%1").arg(shown == t1 ? int(dmBreakpointOnStop) : int(dmStop)));
        }
        QVERIFY(console()->hasFocus() || !scripts()->ActiveScript->TextEditor->isModified());
        QVERIFY2(!text().contains(QLatin1String("Vexmira_")), qPrintable(text()));
        clickRibbon("se_dbquit");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        settle();
        QVERIFY(!ribbonEnables("SE_dbup"));
    }

    // One frame: Up reaches the top level, as typing dbup does.
    void upFromTheOnlyFrame()
    {
        connectWindow();
        command("vxtop = 7;");
        command("dbstop vxf 3");
        type("vxf (4)");
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(work + "/vxf.m", 3), 30000);
        settle();
        QVERIFY(ribbonEnables("SE_dbdown"));
        clickRibbon("SE_dbup");
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable("vxtop"), 30000);
        settle();
        QCOMPARE(DebugShownFrame, -1);
        QVERIFY(ribbonEnables("SE_DBContinue"));
        clickRibbon("SE_dbdown");
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable("vxa"), 30000);
        settle();
        QVERIFY(shownAt(work + "/vxf.m", 3));
        clickRibbon("SE_DBContinue");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        settle();
        QVERIFY2(text().contains("\n9\n") || text().contains("ans = 9"), qPrintable(text().right(200)));
    }

    // A breakpoint on line 3 of vxf.m, the function open, edited before
    // the stop or while Octave is stopped there: the arrow and the
    // breakpoint are on the line that holds the statement Octave is at.
    void marksFollowTheEdits_data()
    {
        QTest::addColumn<TEdit>("edit");
        QTest::addColumn<bool>("duringStop");
        QTest::addColumn<QString>("expected");  // the marks, "line:kind"
        QTest::addColumn<bool>("followed");     // else the script says they refer to the saved file
        const TEdit insertAbove = [](QsciScintilla *ed) { ed->insertAt(QStringLiteral("% new first line\n"), 0, 0); };
        const TEdit deleteAbove = [](QsciScintilla *ed) {
            ed->setSelection(1, 0, 2, 0);
            ed->removeSelectedText();
        };
        const TEdit editTheLine = [](QsciScintilla *ed) {
            ed->setSelection(2, 12, 2, 13);
            ed->replaceSelectedText(QStringLiteral("3"));
        };
        const TEdit deleteTheLine = [](QsciScintilla *ed) {
            ed->setSelection(2, 0, 3, 0);
            ed->removeSelectedText();
        };
        const TEdit editBelow = [](QsciScintilla *ed) {
            ed->insertAt(QStringLiteral("  vxz = 0;\n"), 3, 0);
            ed->setSelection(5, 0, 5, 3);
            ed->replaceSelectedText(QStringLiteral("endfunction"));
        };
        const TEdit insertThenUndo = [insertAbove](QsciScintilla *ed) {
            insertAbove(ed);
            ed->insertAt(QStringLiteral("  vxz = 0;\n"), 1, 0);
            ed->undo();
            ed->undo();
        };
        for (bool during : {false, true}) {
            const char *when = during ? "during the stop" : "before the stop";
            QTest::addRow("a line put in above, %s", when) << insertAbove << during << "4:2" << true;
            QTest::addRow("a line taken out above, %s", when) << deleteAbove << during << "2:2" << true;
            QTest::addRow("the line itself edited, %s", when) << editTheLine << during << "3:2" << false;
            QTest::addRow("the line itself taken out, %s", when) << deleteTheLine << during << "3:2" << false;
            QTest::addRow("edits below, %s", when) << editBelow << during << "3:2" << true;
            QTest::addRow("edits undone back to the saved text, %s", when) << insertThenUndo << during << "3:2"
                                                                            << true;
        }
    }
    void marksFollowTheEdits()
    {
        QFETCH(TEdit, edit);
        QFETCH(bool, duringStop);
        QFETCH(QString, expected);
        QFETCH(bool, followed);
        const QString path = work + "/vxf.m";
        connectWindow();
        TOctavefile *f = scripts()->OpenInNewTab(path);
        QVERIFY(f);
        command("dbstop vxf 3");
        QTRY_COMPARE_WITH_TIMEOUT(marks(f), QString("3:0"), 30000);
        if (!duringStop)
            edit(f->TextEditor);
        type("vxf (4)");
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(path, 3), 30000);
        settle();
        if (duringStop) {
            QCOMPARE(marks(f), QString("3:2"));
            edit(f->TextEditor);
        }
        QTRY_COMPARE(marks(f), expected);
        QTRY_COMPARE(f->MarksFollowText(), followed);
        QCOMPARE(scripts()->ActiveScript, f);
        QCOMPARE(scripts()->Status->StopText(), followed ? QString() : rsmarksofsavedfile);
        // The stop put the caret on the statement Octave is at.
        if (!duringStop)
            QCOMPARE(caretLine(f), expected.section(':', 0, 0).toInt());

        command("dbquit");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        settle();
        QCOMPARE(marks(f), QString(expected.section(':', 0, 0) + ":0"));
        command("dbclear all");
        QTRY_COMPARE(marks(f), QString());
        QTRY_VERIFY(f->MarksFollowText());
        QCOMPARE(scripts()->Status->StopText(), QString());
    }

    // A line put in above during the stop, then saved: the save quits the
    // debugger first. Reading the new text, Octave keeps the breakpoint on
    // its number or drops it; the marks show which, on the saved lines, and
    // a stop at the next call is drawn on the line Octave stops at.
    void saveDuringTheStop()
    {
        const QString path = work + "/vxf.m";
        connectWindow();
        TOctavefile *f = scripts()->OpenInNewTab(path);
        QVERIFY(f);
        command("dbstop vxf 3");
        type("vxf (4)");
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(path, 3), 30000);
        settle();
        // Octave tells a file's versions apart by the second: the save
        // comes later than its reading, as a user's does.
        const qint64 read = QDateTime::currentSecsSinceEpoch();
        f->TextEditor->insertAt(QStringLiteral("  vxz = 0;\n"), 1, 0);
        QTRY_COMPARE(marks(f), QString("4:2"));
        QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > read);
        temp->answers << mrYes;
        f->TextEditor->setFocus();
        QTest::keyClick(f->TextEditor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(temp->boxes.value(0), rsdebugfilecannotsaved + QStringLiteral("\n") + rsexisandsave);
        QVERIFY(!f->TextEditor->isModified());
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        settle();
        QCOMPARE(marks(f), BreakpointList.isEmpty() ? QString() : QStringLiteral("%1:0").arg(BreakpointList.first().Line));
        QVERIFY(f->MarksFollowText());
        command("dbstop vxf 3");
        QTRY_COMPARE_WITH_TIMEOUT(marks(f), QString("3:0"), 30000);
        type("vxf (4)");
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(path, 3), 30000);
        settle();
        QCOMPARE(marks(f), QString("3:2"));
        QVERIFY(f->MarksFollowText());
        QVERIFY2(text().trimmed().endsWith(QLatin1String("3:   vxa = x;\ndebug>")), qPrintable(text().right(200)));
        command("dbquit");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        command("dbclear all");
    }

    // A click in the gutter of an edited script sets the breakpoint on the
    // saved line that holds the statement, and clears it from its mark; a
    // line that is not in the saved file sets nothing and says so.
    void gutterClicksOnAnEditedScript()
    {
        const QString path = work + "/vxf.m";
        connectWindow();
        TOctavefile *f = scripts()->OpenInNewTab(path);
        QVERIFY(f);
        f->TextEditor->insertAt(QStringLiteral("% new first line\n"), 0, 0);
        f->EditorGutterClick(4);
        settle();
        QTRY_COMPARE_WITH_TIMEOUT(BreakpointList.size(), 1, 30000);
        QCOMPARE(BreakpointList.first().Line, 3);
        QTRY_COMPARE(marks(f), QString("4:0"));
        f->EditorGutterClick(1);
        QCOMPARE(temp->boxes.value(0), FormatStr1(rslinenotsaved, QStringLiteral("1")));
        f->EditorGutterClick(4);
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(BreakpointList.isEmpty(), 30000);
        QCOMPARE(marks(f), QString());
    }

    // dup.m in Octave's folder and another dup.m elsewhere: dbstop takes
    // the name, so a click in the other one's gutter (Add in the path
    // question) sets the breakpoint in the file Octave runs, and Octave says
    // which before it sets it.
    void breakpointGoesToTheFileOctaveRuns()
    {
        const QByteArray dup = "function dup (x)\n  a = x;\n  b = 2;\nend\n";
        const QString here = write("dup.m", dup);
        QVERIFY(QDir().mkpath(work + "/other"));
        const QString other = write("other/dup.m", dup);
        connectWindow();
        TOctavefile *f = scripts()->OpenInNewTab(other);
        QVERIFY(f);
        int asked = 0;
        SetDialogHandler([&asked](QDialog &d) {
            ++asked;
            d.findChild<QPushButton *>(QStringLiteral("AddButton"))->click();
        });
        const auto noDialogs = qScopeGuard([] { SetDialogHandler({}); });
        f->EditorGutterClick(3);
        QCOMPARE(asked, 1);
        settle();
        QTRY_COMPARE_WITH_TIMEOUT(BreakpointList.size(), 1, 30000);
        QCOMPARE(BreakpointList.first().FileName, here);
        const QString said = QStringLiteral("The breakpoint goes to %1, the file Octave runs as dup, not to %2.")
                                 .arg(here, other);
        QVERIFY2(text().contains(said), qPrintable(text()));
        QCOMPARE(marks(f), QString());
        // A click in the file Octave runs says nothing.
        TOctavefile *h = scripts()->OpenInNewTab(here);
        h->EditorGutterClick(2);
        settle();
        QTRY_COMPARE_WITH_TIMEOUT(marks(h), QString("2:0 3:0"), 30000);
        QCOMPARE(text().count(QStringLiteral("The breakpoint goes to")), 1);
        QVERIFY2(!text().contains(QLatin1String("Vexmira_")), qPrintable(text()));
        command("dbclear all");
    }

    // Three frames of one file: every frame has its arrow, and Up and Down,
    // from the ribbon or typed, put the caret on the line of the frame
    // Octave shows, also after a line was put in above.
    void framesInOneFile()
    {
        const QString path = work + "/vxnest.m";
        connectWindow();
        TOctavefile *f = scripts()->OpenInNewTab(path);
        QVERIFY(f);
        f->TextEditor->insertAt(QStringLiteral("% new first line\n"), 0, 0);
        command("dbstop ('vxnest', '9')");
        type("vxnest (2, false)");
        QTRY_VERIFY_WITH_TIMEOUT(shownAt(path, 9), 30000);
        settle();
        QCOMPARE(DebugStackFrames.size(), 3);
        QTRY_COMPARE(marks(f), QString("3:1 7:1 10:2"));
        QCOMPARE(caretLine(f), 10);
        struct Step {
            const char *how; // a ribbon action, or typed
            int octaveLine;
        };
        const Step walk[] = {{"SE_dbup", 6}, {"dbup", 2}, {"SE_dbdown", 6}, {"dbdown", 9}};
        for (const Step &s : walk) {
            if (QByteArray(s.how).startsWith("SE_"))
                ExecuteAction(QLatin1String(s.how));
            else
                type(QLatin1String(s.how));
            QTRY_VERIFY2_WITH_TIMEOUT(shownAt(path, s.octaveLine), s.how, 30000);
            settle();
            QTRY_COMPARE(caretLine(f), s.octaveLine + 1);
            QCOMPARE(marks(f), QString("3:1 7:1 10:2"));
        }
        command("dbquit");
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        command("dbclear all");
    }
};

QTEST_MAIN(TestDebugStops)
#include "test_debugstops.moc"
