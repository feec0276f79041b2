// The action-state rules as tables of states with the enabled names they
// must give, over a temporary folder of real files, and the timer setting
// those states on registered actions and on the panels' own controls.
#include "core/gui/actionregistry.h"
#include "mainwindow/actionstates.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Declaring the metatype lets TActionState serve as a QTest data column in rules_data.
Q_DECLARE_METATYPE(TActionState)

namespace {
// Enabled whenever Octave runs, whatever else holds.
const char *const Running =
    "SF_importFromFile DF_goup CD_gotohome CD_goup SF_import S_NewFile S_openfile Action_ShowOctaveConfig "
    "C_Format C_find C_print C_clearConsole Action_GetvariableList Action_CreateaBlankVar Action_loadvariables "
    "Action_showpaths Action_ShowPackages DF_createNewScript DF_Newfolder DF_NavigateToFolder DF_refresh "
    "DF_SearchinFiles H_print idedirs ToolButton8 MenuItem23";
// Enabled by an active script alone.
const char *const Script = "s_unfold s_fold S_print S_find S_saveas S_gotoline S_FindandReplace S_selectall "
                           "S_selectline S_selectparagraf ToolBtn_folding ToolBtn_fcn";
// These names need at least one selected variable while Octave runs. Row 379 adds VL_Rename for
// exactly one. Action_deleteallvariables also stays alone when variables exist but none is
// selected.
const char *const Vars = "Action_SaveSelectedVar Action_deleteSelectedvar Action_clearselectedvar "
                         "VL_showSelectedinVariableViewer VL_plot VL_bar VL_stem VL_stairs VL_Area VL_pie VL_hist "
                         "VL_dublicatevar Action_deleteallvariables";
// These names come on for any non-empty file selection while Octave runs.
const char *const AnyFiles = "DF_delete df_cut df_copy DF_zip DF_tar Df_showcontents";
// These names come on only when exactly one entry is selected. The two-folder row lacks them.
const char *const OneFile = "DF_rename DF_OSrun DF_import";

// Merges blank-separated groups into one sorted, blank-separated string, so a row's groups may be
// given in any order. For example, {"b a", "c"} gives "a b c". Duplicates are kept. rules compares
// the result with EnabledNames by plain string equality.
QString sorted(const QStringList &groups)
{
    QStringList names = groups.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    names.sort();
    return names.join(QLatin1Char(' '));
}

// A default state with only OctaveRunning set, which enables exactly Running (row 354).
TActionState running()
{
    TActionState s;
    s.OctaveRunning = true;
    return s;
}
} // namespace

// The temporary folder lives as long as the test object. It is filled once by initTestCase and
// shared by every row.
class TestActionStates : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.filePath(name); }
    // Caption and path are set separately, so a row can change the caption alone (row 463).
    TActionStateFile entry(const QString &name) const { return {name, path(name)}; }

    // The names need not exist on disk: "gone.txt" is never created.
    TActionState withFiles(const QStringList &names) const
    {
        TActionState s = running();
        for (const QString &n : names)
            s.SelectedFiles << entry(n);
        return s;
    }

private slots:
    // Makes two folders and five files. Their contents decide the file rows: README is text
    // without an extension, blob is binary without one, and data.mat and img.png are binary with
    // extensions.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("other")));
        auto write = [this](const QString &name, const QByteArray &bytes) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("run.m"), "x = 1;\n");
        write(QStringLiteral("README"), "plain words\n");
        // The length must be given because the literal holds a zero byte. Without it, only the 2
        // bytes before the zero would be written.
        write(QStringLiteral("blob"), QByteArray("\x01\x02\x00\x03", 4));
        write(QStringLiteral("data.mat"), QByteArray("\x00\x01", 2));
        write(QStringLiteral("img.png"), QByteArray("\x89PNG\x00\x00", 6));
    }

    void rules_data()
    {
        QTest::addColumn<TActionState>("state");
        QTest::addColumn<QString>("enabled");

        // A default state enables nothing, so the expected string is empty.
        QTest::newRow("nothing at all") << TActionState() << QString();
        {
            TActionState s;
            s.AnyScriptModified = true;
            s.ScriptActive = true;
            s.ScriptModified = true;
            s.ScriptHasSelection = true;
            s.ScriptCanPaste = true;
            s.ScriptCanUndo = true;
            s.ScriptCaretLine = QStringLiteral("  x = 1");
            s.DebugMode = true;
            s.DebugFrameCount = 2;
            s.SelectedVariables = 1;
            s.VariableCount = 3;
            s.ConsoleHasSelection = true;
            s.CommandRunning = true;
            s.SelectedFiles << entry(QStringLiteral("folder"));
            // Without OctaveRunning, the console, variable and debug flags add nothing, and
            // neither does the selected folder. Only editor names follow the script flags.
            QTest::newRow("no octave: only scripts, history and viewer follow their panels")
                << s
                << sorted({Script, "S_saveall S_save S_Cut S_Copy S_evalselection S_paste S_Undo S_Indent "
                                   "S_unindent S_comment S_uncomment"});
        }
        QTest::newRow("octave idle") << running() << sorted({Running});
        {
            TActionState s = running();
            s.DebugMode = true;
            // Debug mode without frames gives continue, quit and step. A frame count of 1 or 2
            // adds up, down and the stack button.
            QTest::newRow("debug mode without a stack") << s << sorted({Running, "SE_DBContinue se_dbquit SE_DBstep"});
            s.DebugFrameCount = 1;
            // Up from the one frame reaches the top level, down comes back.
            QTest::newRow("one frame: up and down")
                << s << sorted({Running, "SE_DBContinue se_dbquit SE_DBstep SE_dbdown SE_dbup Toolbtn_debugStack"});
            s.DebugFrameCount = 2;
            QTest::newRow("two frames: up and down")
                << s << sorted({Running, "SE_DBContinue se_dbquit SE_DBstep SE_dbdown SE_dbup Toolbtn_debugStack"});
        }
        {
            TActionState s = running();
            s.ConsoleHasSelection = true;
            s.ConsoleCanPaste = true;
            s.CommandRunning = true;
            // C_paste needs ConsoleCanPaste, and C_Interrupt needs CommandRunning.
            QTest::newRow("console selection, clipboard text, command running")
                << s << sorted({Running, "C_cut c_copy C_evalselection C_paste C_Interrupt"});
        }
        {
            TActionState s = running();
            s.SelectedVariables = 1;
            s.VariableCount = 2;
            QTest::newRow("one variable selected") << s << sorted({Running, Vars, "VL_Rename"});
            s.SelectedVariables = 2;
            QTest::newRow("two variables selected: no rename") << s << sorted({Running, Vars});
            s.SelectedVariables = 0;
            QTest::newRow("variables but none selected") << s << sorted({Running, "Action_deleteallvariables"});
        }
        {
            TActionState s;
            s.HistoryHasSelection = true;
            s.ViewerHasTabs = true;
            // History and viewer names need no running Octave.
            QTest::newRow("history selection and viewer tab need no octave")
                << s << sorted({"H_copy H_deleteselection H_evalselection VV_refresh VV_save_StringGrid VV_print"});
            s.ViewerMultiCellSelection = true;
            QTest::newRow("viewer cells without clipboard text: no paste")
                << s << sorted({"H_copy H_deleteselection H_evalselection VV_refresh VV_save_StringGrid VV_print "
                                "VV_CutfromTable VV_Copyfromtable VV_deleteRow VV_deleteColumn"});
            // The same ConsoleCanPaste flag adds VV_PastetoTable. Clearing HistoryHasSelection
            // drops the three H_ names.
            s.ConsoleCanPaste = true;
            s.HistoryHasSelection = false;
            QTest::newRow("viewer cells with clipboard text")
                << s << sorted({"VV_refresh VV_save_StringGrid VV_print VV_CutfromTable VV_Copyfromtable "
                                "VV_deleteRow VV_deleteColumn VV_PastetoTable"});
        }
        {
            TActionState s;
            s.ScriptActive = true;
            // A caret line of only blanks, a tab and a line break counts as blank, so S_Indent and
            // the comment names stay off. Row 416, with "x", has them.
            s.ScriptCaretLine = QStringLiteral(" \t\r\n");
            s.ScriptCanRedo = true;
            s.HaveLastSearchText = true;
            QTest::newRow("blank caret line, redo, search text")
                << s << sorted({Script, "S_Redo S_findnext S_findprevious"});
            // Without an active script, redo and search text enable nothing.
            s.ScriptActive = false;
            QTest::newRow("editor state without an active script") << s << QString();
        }
        {
            TActionState s = running();
            s.ScriptActive = true;
            s.ScriptCaretLine = QStringLiteral("x");
            // SE_Run needs both a running Octave and an active script.
            QTest::newRow("script with octave") << s
                << sorted({Running, Script, "SE_Run S_Indent S_unindent S_comment S_uncomment"});
        }
        QTest::newRow("one folder")
            << withFiles({"folder"}) << sorted({Running, AnyFiles, OneFile, "DF_addtoPaths"});
        QTest::newRow("two folders")
            << withFiles({"folder", "other"}) << sorted({Running, AnyFiles, "DF_addtoPaths"});
        // Mixing a file into the selection drops DF_addtoPaths, which two folders keep.
        QTest::newRow("a folder and a file: not added to paths")
            << withFiles({"folder", "run.m"}) << sorted({Running, AnyFiles});
        QTest::newRow("one script")
            << withFiles({"run.m"})
            << sorted({Running, AnyFiles, OneFile, "DF_Showfilepropertes DF_RunScript DF_ViewHelp DF_load"});
        QTest::newRow("text file without extension loads")
            << withFiles({"README"}) << sorted({Running, AnyFiles, OneFile, "DF_Showfilepropertes DF_load"});
        QTest::newRow("binary file without extension does not load")
            << withFiles({"blob"}) << sorted({Running, AnyFiles, OneFile, "DF_Showfilepropertes"});
        QTest::newRow("data file loads by its extension")
            << withFiles({"data.mat"}) << sorted({Running, AnyFiles, OneFile, "DF_Showfilepropertes DF_load"});
        QTest::newRow("other binary extension")
            << withFiles({"img.png"}) << sorted({Running, AnyFiles, OneFile, "DF_Showfilepropertes"});
        // The missing file loses DF_Showfilepropertes but keeps DF_load.
        QTest::newRow("vanished file: no properties")
            << withFiles({"gone.txt"}) << sorted({Running, AnyFiles, OneFile, "DF_load"});
        {
            // What sends a request of the program's own waits; what sends
            // the user's own text or runs the user's script, the editor and
            // the file list's own work on disk do not.
            TActionState s = withFiles({"run.m"});
            // The expected set is listed in full rather than built from Running. It lacks the
            // variable, debugger, paste, DF_import and DF_ViewHelp names. It keeps the editor
            // names, DF_RunScript and SE_Run.
            s.FolderTrusted = false;
            s.ScriptActive = true;
            s.ScriptHasSelection = true;
            s.ScriptCaretLine = QStringLiteral("x");
            s.ConsoleHasSelection = true;
            s.CommandRunning = true;
            s.DebugMode = true;
            s.DebugFrameCount = 2;
            s.SelectedVariables = 1;
            s.VariableCount = 2;
            QTest::newRow("a folder that could take over the program's requests")
                << s
                << sorted({"S_NewFile S_openfile C_find C_print DF_createNewScript DF_Newfolder DF_refresh "
                           "DF_SearchinFiles H_print",
                           Script, AnyFiles, "DF_rename DF_OSrun DF_Showfilepropertes DF_load DF_RunScript SE_Run",
                           "S_Cut S_Copy S_evalselection S_Indent S_unindent S_comment S_uncomment",
                           "C_cut c_copy C_evalselection C_Interrupt"});
        }
        {
            TActionState s = withFiles({"run.m"});
            // Only the caption differs from the one-script row, yet DF_RunScript and DF_ViewHelp
            // drop out. The script check therefore reads the caption, and ".M" does not match
            // ".m".
            s.SelectedFiles[0].Caption = QStringLiteral("RUN.M");
            QTest::newRow("extension compared exactly")
                << s << sorted({Running, AnyFiles, OneFile, "DF_Showfilepropertes DF_load"});
        }
    }

    void rules()
    {
        QFETCH(TActionState, state);
        QFETCH(QString, enabled);
        // Each row's state must give exactly its expected names, no more and no fewer.
        QCOMPARE(EnabledNames(ComputeActionStates(state)), enabled);
    }

    // Load and Import of one file agree: where the folder could take over
    // the program's requests, what would send one is greyed by both, and a
    // script, which only opens in the editor, stays loadable.
    void loadAndImportAgree_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("import");
        // For each trust value, data and text files expect load and import to equal trust. A
        // script expects load true either way, while import follows trust.
        for (const bool trusted : {true, false}) {
            const char *const where = trusted ? "own folder: " : "shared folder: ";
            QTest::newRow(qPrintable(where + QStringLiteral("data file"))) << "data.mat" << trusted << trusted << trusted;
            QTest::newRow(qPrintable(where + QStringLiteral("text file"))) << "README" << trusted << trusted << trusted;
            QTest::newRow(qPrintable(where + QStringLiteral("script"))) << "run.m" << trusted << true << trusted;
        }
    }
    void loadAndImportAgree()
    {
        QFETCH(QString, file);
        QFETCH(bool, trusted);
        QFETCH(bool, load);
        QFETCH(bool, import);
        TActionState s = withFiles({file});
        s.FolderTrusted = trusted;
        const TActionStates states = ComputeActionStates(s);
        QCOMPARE(states.value(QStringLiteral("DF_load")), load);
        QCOMPARE(states.value(QStringLiteral("DF_import")), import);
    }

    // Every governed name is set by every tick, whatever the state, so no
    // action keeps a stale state from an earlier one.
    void everyNameEveryTick()
    {
        TActionState busy = withFiles({"run.m"});
        busy.ScriptActive = true;
        // The default state serves as the reference set of keys.
        const QStringList idle = ComputeActionStates(TActionState()).keys();
        // Keys are compared, not values, so every state must produce the same name list.
        QCOMPARE(ComputeActionStates(busy).keys(), idle);
        // 97 action names plus one per control. Adding a governed name must change this count.
        QCOMPARE(idle.size(), 97 + ActionStateControls().size());
    }

    void timerAppliesToActionsAndControls()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("MainIDE"));
        auto *scripts = new QWidget(&main);
        scripts->setObjectName(QStringLiteral("scriptsFrame"));
        auto *fcn = new QToolButton(scripts);
        fcn->setObjectName(QStringLiteral("ToolBtn_fcn"));
        // The same name in another panel belongs to that panel.
        auto *stranger = new QToolButton(&main);
        stranger->setObjectName(QStringLiteral("ToolBtn_fcn"));
        auto *console = new QWidget(&main);
        console->setObjectName(QStringLiteral("consoleFrame"));
        auto *menu = new QMenu(console);
        QAction *format = menu->addAction(QStringLiteral("Format"));
        format->setObjectName(QStringLiteral("MenuItem23"));

        QAction saveAll(QStringLiteral("Save all"));
        saveAll.setObjectName(QStringLiteral("S_saveall"));
        QAction run(QStringLiteral("Run"));
        run.setObjectName(QStringLiteral("SE_Run"));
        // Plain actions are governed only once registered. Both are stack objects and are
        // unregistered at the end.
        RegisterAction(&saveAll);
        RegisterAction(&run);

        TActionState state;
        StartActionStateTimer(&main, [&state] { return state; });
        // The second call must not add a timer: exactly one "Timer1" child is expected, ticking
        // every 1000 ms.
        StartActionStateTimer(&main, [&state] { return state; });
        const auto timers = main.findChildren<QTimer *>(QStringLiteral("Timer1"));
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), 1000);
        QVERIFY(timers.first()->isActive());
        auto *ticker = main.findChild<TActionStateTimer *>();
        QVERIFY(ticker);

        // Calling the tick slot directly applies the state at once, without waiting for the timer.
        ticker->Timer1Timer();
        QVERIFY(!saveAll.isEnabled());
        QVERIFY(!run.isEnabled());
        QVERIFY(!fcn->isEnabled());
        QVERIFY(!format->isEnabled());
        QVERIFY(stranger->isEnabled());

        // Running plus an active script turns on SE_Run, ToolBtn_fcn and MenuItem23. S_saveall
        // stays off because no script is modified.
        state.OctaveRunning = true;
        state.ScriptActive = true;
        ticker->Timer1Timer();
        QVERIFY(run.isEnabled());
        QVERIFY(fcn->isEnabled());
        QVERIFY(format->isEnabled());
        QVERIFY(!saveAll.isEnabled());

        // The real timer ticks on its own.
        state.AnyScriptModified = true;
        // 2500 ms leaves room for two 1000 ms ticks of the real timer.
        QTRY_VERIFY_WITH_TIMEOUT(saveAll.isEnabled(), 2500);

        UnregisterAction(&saveAll);
        UnregisterAction(&run);
    }
};

// QTEST_MAIN is used because the test builds widgets, menus and tool buttons.
QTEST_MAIN(TestActionStates)
#include "test_actionstates.moc"
