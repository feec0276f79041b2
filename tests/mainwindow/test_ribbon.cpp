// The main window's actions, ribbon and menu: the action tables, the texts
// the actions send to Octave (and that Octave accepts them), shortcut
// scoping, page switching and the handlers with logic of their own.
#include "core/executeoctavecommands.h"
#include "core/octavesession.h"
#include "core/gui/consolepanel.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/variablecommands.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorprint.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/ribbon.h"
#include "core/gui/tips.h"
#include "mainwindow/layoutchooser.h"
#include "mainwindow/mainide.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QSet>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <memory>

#include "../common/octavepeers.h"
#include "../common/shownwindow.h"
#include "../common/tempsession.h"

namespace {

// While collectWarnings is installed, this list gathers every Qt warning. Tests clear it before a
// key press and then look for "Ambiguous", the warning Qt logs when a pressed shortcut is claimed
// by more than one enabled action.
QStringList warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Only warnings are kept, and debug and info messages are dropped, so a test's filter sees
    // only Qt's warning-level messages.
    if (type == QtWarningMsg)
        warnings << msg;
}

// A focus target inside a panel that leaves every key to the shortcuts.
QWidget *focusTarget(QWidget *panel)
{
    // The widget is parented to the panel, so focus sits inside that panel and the widget is
    // deleted along with it. StrongFocus plus a size and show let setFocus take.
    auto *w = new QWidget(panel);
    w->setObjectName(QStringLiteral("focusTarget"));
    w->setFocusPolicy(Qt::StrongFocus);
    w->resize(20, 20);
    w->show();
    return w;
}

} // namespace

// Most tests build their own window through window() and drive it through ExecuteAction or key
// presses. They check what reached the recorder, the message boxes in temp, or a real Octave
// process.
class TestRibbon : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp; // its temp->boxes answer Yes once the queue is empty
    // The stubbed StartLauncher adds the program followed by its arguments to this list for every
    // launch, and exitAndRestart compares its size with the launched column.
    QList<QStringList> launches;
    RecordingOctave recorder;
    // realOctave creates this on first use and it is kept for the whole run, then released in
    // cleanupTestCase, so only the tests that need a real Octave start one, and they share it.
    std::unique_ptr<RealOctave> octave;

    // A window whose senders write to the recorder.
    std::unique_ptr<TMainIDE> window(bool show = false)
    {
        // The recorder is attached and cleared after the window is built, so texts() holds only
        // what the test's own actions send and not anything written while the window started.
        auto w = std::make_unique<TMainIDE>();
        SetOctaveInput(&recorder);
        recorder.clear();
        if (show) {
            if (!ShowMainWindow(*w))
                qWarning("window not shown");
        }
        return w;
    }
    TRibbon *ribbon(TMainIDE &w) { return RibbonOf(&w); }
    QAction *act(const char *name) { return FindAction(QLatin1String(name)); }

    RealOctave &realOctave()
    {
        // The first caller pays for starting Octave, and later callers reuse the same process.
        if (!octave)
            octave = std::make_unique<RealOctave>();
        return *octave;
    }

private slots:
    void init()
    {
        temp = std::make_unique<TempSession>();
        launches.clear();
        // Each URL that would be opened is recorded as "open " + url in temp->boxes, beside the
        // message boxes, so nothing outside the test is opened.
        SetOpenUrlHandler([this](const QString &u) { temp->boxes << "open " + u; });
        // The launcher is replaced for every test, so restart rows only record what would be
        // started, and each launch reports success.
        TMainIDE::StartLauncher = [this](const QString &p, const QStringList &a) {
            launches << (QStringList{p} + a);
            return true;
        };
        // These globals outlive a single test, so they are reset here. That keeps a restart flag,
        // a hook or workspace rows from one test from reaching the next.
        RestartRequested = false;
        VariableCommandHooks = TVariableCommandHooks();
        WorkspaceVariables.clear();
        // Any dialog a shortcut opens closes at once, as if cancelled.
        SetDialogHandler([](QDialog &) {});
    }
    // Windows are local unique_ptrs inside each test, so only the temp session is torn down here.
    void cleanup() { temp.reset(); }
    void cleanupTestCase() { octave.reset(); }

    // Every action has one owner that binds its handler; the actions whose
    // panel or dialog is not built yet are listed here and bound by none.
    void everyActionBoundOnce()
    {
        // The set is empty, so every action in the table is expected to have exactly one owner.
        static const QSet<QString> unowned = {
        };
        auto w = window();
        QStringList wrong;
        for (const TRibbonActionDef &def : RibbonActionTable()) {
            const QString name = QLatin1String(def.name);
            const QStringList owners = ActionOwners(name);
            const int expected = unowned.contains(name) ? 0 : 1;
            // A wrong count is reported with its owners, or "none". A listed action that something
            // binds anyway would show up here with 1 instead of 0.
            if (owners.size() != expected)
                wrong << name + ": " + (owners.isEmpty() ? QStringLiteral("none") : owners.join(','));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        // The listed names exist: a renamed action cannot hide in the list.
        for (const QString &name : unowned)
            QVERIFY2(act(name.toLatin1().constData()), qPrintable(name));
    }

    // ---- the tables -----------------------------------------------------------------

    void everyActionWithCaptionAndShortcut()
    {
        auto w = window();
        QString shown;
        for (const TRibbonActionDef &def : RibbonActionTable()) {
            QAction *a = FindAction(QLatin1String(def.name));
            if (!a) {
                shown += QLatin1String(def.name) + " missing\n";
                continue;
            }
            // Each action is parented to the window and uses its own text as its tooltip.
            QCOMPARE(a->parent(), w.get());
            QCOMPARE(a->toolTip(), a->text());
            // PortableText gives the same shortcut text on every platform, and an empty one for an
            // action with no shortcut. That lets one literal table stand for the whole order,
            // captions and keys.
            shown += a->objectName() + '|' + a->text() + '|' + a->shortcut().toString(QKeySequence::PortableText)
                     + '\n';
        }
        // Ctrl+N appears twice, on DF_createNewScript and S_NewFile, so the two must be scoped
        // apart. ctrlNByPanel and noAmbiguousShortcut check that scoping.
        const QString expected = QStringLiteral(
        "Action_showconsole|Console|Ctrl+F1\n"
        "Action_ShowScripts|Scripts|Ctrl+F2\n"
        "Action_ShowHistory|History|Ctrl+F3\n"
        "Action_ShowVariableList|Variable List|Ctrl+F4\n"
        "Action_showvariableviewer|Variable Viewer|Ctrl+F6\n"
        "Action_Showdirectoryfiles|Directory files|Ctrl+F5\n"
        "Action_LoadLayout|Load Layout|\n"
        "Action_showpreferences|Preferences|\n"
        "Action_showpaths|Paths|Ctrl+F7\n"
        "Action_ShowOctaveConfig|Octave Configuration|\n"
        "Action_ShowPlugins|Plugins|Ctrl+F9\n"
        "Action_ShowPackages|Packages|Ctrl+F8\n"
        "Action_showCurrentPath|Current Path|\n"
        "Action_GetvariableList|Refresh|\n"
        "Action_SaveALLVariables|Save all|\n"
        "Action_SaveSelectedVar|Save Selected|\n"
        "Action_quickSAVEvariables|Quick save all|\n"
        "Action_loadvariables|Load variable(s)..|\n"
        "Action_CreateaBlankVar|New variable|\n"
        "Action_clearselectedvar|Delete selected variable(s)|\n"
        "Action_deleteSelectedvar|Delete selected|\n"
        "Action_deleteallvariables|Delete all|\n"
        "VL_sort_name|Name|\n"
        "VL_sort_size|Size|\n"
        "VL_sort_byte|Byte|\n"
        "VL_sort_class|Class|\n"
        "VL_dublicatevar|Dublicate|\n"
        "VL_Rename|Rename|\n"
        "VL_showSelectedinVariableViewer|View|\n"
        "VL_plot|Plot|\n"
        "VL_bar|Bar|\n"
        "VL_stem|stem|\n"
        "VL_stairs|stairs|\n"
        "VL_Area|area|\n"
        "VL_pie|pie|\n"
        "VL_hist|hist|\n"
        "VV_refresh|Refresh|\n"
        "VV_save_StringGrid|Save|\n"
        "VV_CutfromTable|Cut|\n"
        "VV_Copyfromtable|Copy|\n"
        "VV_PastetoTable|Paste|\n"
        "VV_deleteRow|Delete row|\n"
        "VV_deleteColumn|Delete selected column|\n"
        "VLF_none|None|\n"
        "VLF_Free|Free|\n"
        "VLF_Rational|Rational|\n"
        "VLF_short|Short|\n"
        "VLF_long|Long|\n"
        "VLF_shorte|Short e|\n"
        "VLF_longe|Long e|\n"
        "VLF_shortE_|Short E|\n"
        "VLF_longE_|Long E|\n"
        "VLF_shortg|Short g|\n"
        "VLF_longg|Long g|\n"
        "VLF_shortG_|Short G|\n"
        "VLF_longG_|Long G|\n"
        "VLF_Hex|Hex|\n"
        "VLF_user|User Defined|\n"
        "VV_print|Print|\n"
        "VV_exportXLS|Excel file (*.xls)|\n"
        "VV_exportOpenOffice|Open Office file (*.ods)|\n"
        "VV_exportCSV|Comma separated values (CSV) file (*.csv)|\n"
        "VV_exportMAT|MAT file (*.mat)|\n"
        "VV_exportTAB|Tab delimited ascii file (*.txt)|\n"
        "VV_exportTEXT|Ascii File (*.txt)|\n"
        "VV_exportXML|XML file (*.xml)|\n"
        "DF_refresh|Refresh|\n"
        "DF_goup|Go Up|\n"
        "DF_NavigateToFolder|Go to folder|\n"
        "DF_Newfolder|New folder|Ctrl+Shift+N\n"
        "DF_createNewScript|New script|Ctrl+N\n"
        "DF_addtoPaths|Add selected to paths|\n"
        "CD_gotohome|Go to home folder|\n"
        "CD_goup|Go up one level|\n"
        "DF_SearchinFiles|Find in files|Ctrl+Shift+F\n"
        "DF_addSelectedTopaths|Selected folders|\n"
        "DF_addselectedwithSubFolders|Selected folders including subfolders|\n"
        "DF_zip|Create Zip file|\n"
        "DF_delete|Delete|\n"
        "DF_rename|Rename|\n"
        "DF_Showfilepropertes|Properties|\n"
        "DF_OSrun|OS Run|\n"
        "df_cut|Cut|\n"
        "df_copy|Copy|\n"
        "df_paste|Paste|\n"
        "Df_showcontents|Show Contents|\n"
        "DF_tar|Create Tar file|\n"
        "DF_import|Import|\n"
        "DF_RunScript|Run Script|\n"
        "DF_ViewHelp|View Help|\n"
        "DF_load|Load|\n"
        "S_NewFile|New|Ctrl+N\n"
        "S_openfile|Open|Ctrl+O\n"
        "S_Cut|Cut|Ctrl+X\n"
        "S_Copy|Copy|Ctrl+C\n"
        "S_paste|Paste|Ctrl+V\n"
        "S_Undo|Undo|Ctrl+Z\n"
        "S_Redo|Redo|Ctrl+Shift+Z\n"
        "S_Indent|Indent|Ctrl+I\n"
        "S_unindent|Unindent|Ctrl+U\n"
        "S_comment|Comment|Ctrl+R\n"
        "S_uncomment|Uncomment|Ctrl+T\n"
        "S_save|Save|Ctrl+S\n"
        "S_saveas|Save as|\n"
        "S_saveall|Save all|\n"
        "S_print|Print|Ctrl+P\n"
        "S_find|Search...|Ctrl+F\n"
        "s_fold|Fold|\n"
        "s_unfold|Unfold|\n"
        "S_evalselection|Evaluate selection|\n"
        "S_selectedtexttoLowercase|lowercase|\n"
        "S_selectedtexttoUppercase|UPPERCASE|\n"
        "S_printerMargin|Margins|\n"
        "S_CloseActive|Close|\n"
        "S_closeAll|Close all|\n"
        "S_closeallexceptActive|Close all except active|\n"
        "S_selectall|All|\n"
        "S_selectline|Line|\n"
        "S_selectparagraf|Paragraph|\n"
        "S_setfilepath|Set as current directory|\n"
        "S_addpath|Add to paths|\n"
        "S_gotoline|Go to Line|Ctrl+G\n"
        "S_FindandReplace|Replace|Ctrl+H\n"
        "S_findnext|Find next|F3\n"
        "S_findprevious|Find previous|Shift+F3\n"
        "SE_Run|Run|F5\n"
        "SE_DBContinue|Continue|\n"
        "SE_DBstep|Step|\n"
        "SE_dbdown|Down|\n"
        "SE_dbup|Up|\n"
        "se_dbquit|Exit|\n"
        "SF_ShowContents|Show Contents|\n"
        "SF_OSExecute|OS Run|\n"
        "SF_import|Import|\n"
        "SF_loadopen|Load / open|\n"
        "SF_importFromFile|Import|\n"
        "H_evalselection|Evaluate selection|\n"
        "H_deleteselection|Delete Selected|\n"
        "H_copy|Copy|\n"
        "H_print|Print|\n"
        "H_exportTXT|Ascii file (*.txt)|\n"
        "H_exportHTML|HTML|\n"
        "H_find|Find|\n"
        "C_clearConsole|Clear Console|\n"
        "C_Format|Format|\n"
        "C_evalselection|Evaluate Selection|\n"
        "C_print|Print|\n"
        "C_cut|Cut|\n"
        "c_copy|Copy|\n"
        "C_paste|Paste|\n"
        "cf_none|None|\n"
        "cf_free|Free|\n"
        "cf_rational|Rational|\n"
        "cf_short|Short|\n"
        "cf_long|Long|\n"
        "cf_shorte|Short e|\n"
        "cf_longe|Long e|\n"
        "cf_short_E|Short E|\n"
        "cf_Long_E|Long E|\n"
        "cf_Longg|Long g|\n"
        "cf_Long_G|Long G|\n"
        "cf_Shortg|Short g|\n"
        "cf_Short_G|Short G|\n"
        "cf_hex|Hexadecimal|\n"
        "C_find|Find|\n"
        "C_Interrupt|Interrupt|\n"
        "C_exportTxt|Ascii file (*.txt)|\n"
        "C_exportHTML|HTML|\n"
        "P_searchoctave|Search Octave|\n"
        "P_addtouserpaths|Add|\n"
        "P_deleteuserpaths|Delete|\n"
        "P_configmemosave|Save|\n"
        "P_SelectEditorFont|Editor font|\n"
        "I_exit|Exit|\n"
        "I_restart|Restart|\n"
        "I_showScripts|Scripts|\n"
        "I_showConsole|Console|\n"
        "I_user|User|Ctrl+1\n"
        "I_showHistory|History|\n"
        "I_showvarlist|Variable List|\n"
        "I_showVariableViewer|Variable Viewer|\n"
        "I_showDirFiles|Directory Contents|\n"
        "he_About|About Vexmira|\n"
        "he_help|Help|F1\n"
        );
        QCOMPARE(shown, expected);
    }

    void ribbonPagesAndButtons()
    {
        auto w = window();
        TRibbon *r = ribbon(*w);
        QVERIFY(r);
        QStackedWidget *pc = w->findChild<QStackedWidget *>("PageControl1");
        QCOMPARE(pc, r->PageControl1());
        // The page stack has the fixed ribbon height, not a height taken from its contents.
        QCOMPARE(pc->height(), RibbonHeight);
        QStringList pages;
        for (int i = 0; i < pc->count(); ++i)
            pages << pc->widget(i)->objectName() + '=' + pc->widget(i)->windowTitle();
        QCOMPARE(pages.join(", "), QStringLiteral(
            "Tab_file=File, Tab_edit=Edit, Tab_view=view, Tab_run=Run, Tab_scripts=Scripts, "
            "Tab_console=Console, Tab_history=History, Tab_user=User, Tab_variableList=Variable List, "
            "Tab_variableviewer=Variable Viewer, Tab_directoryfiles=Directory Files, Tab_help=Help"));
        // The File page is shown first on a new window.
        QCOMPARE(r->CurrentPageName(), QStringLiteral("Tab_file"));
        // Every button shows its action's picture: a theme name that the
        // theme lacks would leave a bare caption.
        int buttons = 0;
        // Every toolbar under the page stack is walked, except the user toolbar, whose buttons
        // come from the user's settings rather than from the table.
        for (QToolBar *bar : pc->findChildren<QToolBar *>()) {
            if (bar->objectName() == QLatin1String("UserToolbar"))
                continue; // the user's own buttons
            for (QAction *a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                ++buttons;
                // The icon is checked at two levels, non-null and giving a 32-pixel pixmap. An
                // icon can be non-null yet render nothing, which is what a missing theme name
                // produces.
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
                QVERIFY2(!a->icon().pixmap(32).isNull(), qPrintable(a->objectName()));
            }
        }
        // 109 is the count of non-separator buttons outside the user toolbar. The 12 toolbars
        // include the user toolbar itself.
        QCOMPARE(buttons, 109);
        QCOMPARE(pc->findChildren<QToolBar *>().size(), 12);
        // The user page holds only the user toolbar.
        const auto userBars = r->Page("Tab_user")->findChildren<QToolBar *>();
        QCOMPARE(userBars.size(), 1);
        QCOMPARE(userBars.first()->objectName(), QString("UserToolbar"));
        // The console page's Format button drops the number formats down.
        auto *format = pc->findChild<QToolButton *>("ToolButton84");
        QVERIFY(format);
        QCOMPARE(format->defaultAction(), act("C_Format"));
        QVERIFY(format->menu());
        QCOMPARE(format->menu()->objectName(), QStringLiteral("PopupMenu_consoleformat"));
        QCOMPARE(format->menu()->actions().size(), 15);
        QCOMPARE(format->menu()->actions().first(), act("cf_none"));
        // Both Open buttons drop the recent scripts down.
        for (const char *page : {"Tab_file", "Tab_scripts"}) {
            // Button finds a page's tool button by the action it runs. On both pages the Open
            // button shares the scripts panel's recent-files menu, as a split button.
            QToolButton *open = r->Button(page, "S_openfile");
            QVERIFY2(open, page);
            QCOMPARE(open->menu(), w->scriptsFrame->PopupPreviousFiles);
            QCOMPARE(open->popupMode(), QToolButton::MenuButtonPopup);
        }
        // A caption of its own on one button, still running its action.
        QToolButton *col = r->Button("Tab_variableviewer", "VV_deleteColumn");
        QVERIFY(col);
        // The button shows its own caption instead of the action's "Delete selected column".
        // Clicking it still fires the action once, and disabling the action disables the button.
        QCOMPARE(col->text(), QStringLiteral("Delete column"));
        QSignalSpy ran(act("VV_deleteColumn"), &QAction::triggered);
        col->click();
        QCOMPARE(ran.size(), 1);
        act("VV_deleteColumn")->setEnabled(false);
        QVERIFY(!col->isEnabled());
    }

    void mainMenuEntriesRunTheirActions()
    {
        auto w = window();
        auto *bar = w->findChild<QMenuBar *>("MainMenu");
        QVERIFY(bar);
        QCOMPARE(w->menuBar(), bar);
        QStringList titles;
        for (QAction *m : bar->actions())
            titles << m->text();
        QCOMPARE(titles.join(' '), QStringLiteral("&File &Edit &Search &View &Run &Help"));
        // Entries shown under another caption run the action they stand for.
        auto *search = bar->findChild<QMenu *>("MainMenu_Search");
        QStringList shown;
        for (QAction *a : search->actions())
            if (!a->isSeparator())
                shown << a->text().section('\t', 0, 0);
        QCOMPARE(shown.join('|'), QStringLiteral("Find|Replace|Find next|Find previous|Find in Console|"
                                                 "Find in History|Find in files|Go to Line"));
        // at(5) counts separators along with entries. This entry is a separate menu action that
        // forwards to C_find, and disabling C_find disables it as well.
        QAction *inConsole = search->actions().at(5);
        QSignalSpy ran(act("C_find"), &QAction::triggered);
        inConsole->trigger();
        QCOMPARE(ran.size(), 1);
        // The entry shows the shortcut but holds none itself.
        QAction *find = search->actions().at(0);
        // The entry shows Ctrl+F in native form but holds no shortcut itself, so the key is
        // claimed only by the action it stands for and is never ambiguous.
        QVERIFY(find->shortcut().isEmpty());
        QCOMPARE(find->text(), "Find\t" + QKeySequence("Ctrl+F").toString(QKeySequence::NativeText));
        act("C_find")->setEnabled(false);
        QVERIFY(!inConsole->isEnabled());
    }

    // ---- what the actions send ----------------------------------------------------------

    void sentTexts_data()
    {
        QTest::addColumn<QString>("action");
        // With "-", the hook is left unset, as if there were no variable list. An empty string
        // means a list with nothing selected. Any other string is returned as the selected name.
        QTest::addColumn<QString>("selected"); // the variable list's selection; "-" for none
        QTest::addColumn<QStringList>("sent");
        // pending is compared with recorder.anyAwaits(), which tells whether any write expects
        // Octave's reply, such as a refresh of the variables.
        QTest::addColumn<bool>("pending");

        const QStringList none;
        QTest::newRow("clear console, no refresh") << "C_clearConsole" << "-" << QStringList{"clc;\n"} << false;
        QTest::newRow("delete all") << "Action_deleteallvariables" << "-" << QStringList{"clear all;\n"} << true;
        QTest::newRow("up one level") << "CD_goup" << "-" << QStringList{"cd ..\n"} << true;
        QTest::newRow("refresh") << "Action_GetvariableList" << "-"
                                 << QStringList{"  Vexmira_GetVars(whos,dbstatus,dbstack);\n"} << true;
        QTest::newRow("paths") << "Action_showpaths" << "-" << QStringList{"Vexmira_PathList;\n"} << false;
        QTest::newRow("config") << "Action_ShowOctaveConfig" << "-" << QStringList{"  Vexmira_ocnf;\n"} << false;
        QTest::newRow("packages") << "Action_ShowPackages" << "-" << QStringList{"Vexmira_PckList;\n"} << false;
        QTest::newRow("plot") << "VL_plot" << "x" << QStringList{"plot(x);\n"} << true;
        QTest::newRow("bar") << "VL_bar" << "x" << QStringList{"bar(x);\n"} << true;
        QTest::newRow("stem") << "VL_stem" << "x" << QStringList{"stem(x);\n"} << true;
        QTest::newRow("area") << "VL_Area" << "x" << QStringList{"area(x);\n"} << true;
        QTest::newRow("pie") << "VL_pie" << "x" << QStringList{"pie(x);\n"} << true;
        QTest::newRow("hist") << "VL_hist" << "x" << QStringList{"hist(x);\n"} << true;
        QTest::newRow("stairs") << "VL_stairs" << "y" << QStringList{"stairs(1:length(y),y);\n"} << true;
        // In these four rows the action sends nothing: there is no name, no list, or the name
        // holds a line break that would split the command into two lines.
        QTest::newRow("plot without selection") << "VL_plot" << "" << none << false;
        QTest::newRow("plot without variable list") << "VL_plot" << "-" << none << false;
        QTest::newRow("plot of a name splitting the line") << "VL_plot" << "a\nb" << none << false;
        QTest::newRow("stairs of a name splitting the line") << "VL_stairs" << "a\rb" << none << false;
        // Every format is sent together with a case command. The E and G variants send the
        // lowercase-letter format followed by "format uppercase", and all the others send "format
        // lowercase".
        QTest::newRow("none") << "cf_none" << "-" << QStringList{"format none; format lowercase;\n"} << false;
        QTest::newRow("free") << "cf_free" << "-" << QStringList{"format free; format lowercase;\n"} << false;
        QTest::newRow("rat") << "cf_rational" << "-" << QStringList{"format rat; format lowercase;\n"} << false;
        QTest::newRow("short") << "cf_short" << "-" << QStringList{"format short; format lowercase;\n"} << false;
        QTest::newRow("long") << "cf_long" << "-" << QStringList{"format long; format lowercase;\n"} << false;
        QTest::newRow("short e") << "cf_shorte" << "-" << QStringList{"format short e; format lowercase;\n"} << false;
        QTest::newRow("long e") << "cf_longe" << "-" << QStringList{"format long e; format lowercase;\n"} << false;
        QTest::newRow("short E") << "cf_short_E" << "-" << QStringList{"format short e; format uppercase;\n"}
                                 << false;
        QTest::newRow("long E") << "cf_Long_E" << "-" << QStringList{"format long e; format uppercase;\n"} << false;
        QTest::newRow("short g") << "cf_Shortg" << "-" << QStringList{"format short g; format lowercase;\n"} << false;
        QTest::newRow("long g") << "cf_Longg" << "-" << QStringList{"format long g; format lowercase;\n"} << false;
        QTest::newRow("short G") << "cf_Short_G" << "-" << QStringList{"format short g; format uppercase;\n"}
                                 << false;
        QTest::newRow("long G") << "cf_Long_G" << "-" << QStringList{"format long g; format uppercase;\n"} << false;
        QTest::newRow("hex") << "cf_hex" << "-" << QStringList{"format hex; format lowercase;\n"} << false;
    }
    void sentTexts()
    {
        QFETCH(QString, action);
        QFETCH(QString, selected);
        QFETCH(QStringList, sent);
        QFETCH(bool, pending);
        auto w = window();
        // The copy of selected is captured, so the hook returns this row's value. init resets the
        // hooks before the next row.
        if (selected != "-")
            VariableCommandHooks.SelectedVariableName = [selected] { return selected; };
        // ExecuteAction finds the action by name and triggers it. The check confirms the name
        // exists and the action ran.
        QVERIFY(ExecuteAction(action));
        QCOMPARE(recorder.texts(), sent);
        QCOMPARE(recorder.anyAwaits(), pending);
    }

    void homeFolderIsQuoted()
    {
        auto w = window();
        // The folder name holds a single quote. Inside Octave's single-quoted string it has to be
        // doubled, so "it's home" is sent as it''s home.
        const QString home = temp->path("it's home");
        QVERIFY(QDir().mkpath(home));
        Startup_directory = home;
        QVERIFY(ExecuteAction("CD_gotohome"));
        QCOMPARE(recorder.texts(), QStringList{"cd('" + temp->root() + "/it''s home');\n"});
        QVERIFY(recorder.lastAwaits());
    }

    // The formats as Octave shows three numbers after them, each time after
    // an upper-case format: the case must not stick.
    void formatsAsOctaveShowsThem_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "cf_none" << "314159|-3.14159e+20|0.001234";
        QTest::newRow("free") << "cf_free" << "314159|-3.14159e+20|0.001234";
        QTest::newRow("rat") << "cf_rational" << "4712389/15|-314159265358979334144|617/500000";
        QTest::newRow("short") << "cf_short" << "3.1416e+05|-3.1416e+20|1.2340e-03";
        QTest::newRow("long") << "cf_long" << "314159.2653589793|-3.141592653589793e+20|1.234000000000000e-03";
        QTest::newRow("short e") << "cf_shorte" << "3.1416e+05|-3.1416e+20|1.2340e-03";
        QTest::newRow("long e") << "cf_longe"
                                << "3.141592653589793e+05|-3.141592653589793e+20|1.234000000000000e-03";
        QTest::newRow("short E") << "cf_short_E" << "3.1416E+05|-3.1416E+20|1.2340E-03";
        QTest::newRow("long E") << "cf_Long_E"
                                << "3.141592653589793E+05|-3.141592653589793E+20|1.234000000000000E-03";
        QTest::newRow("short g") << "cf_Shortg" << "3.1416e+05|-3.1416e+20|0.001234";
        QTest::newRow("long g") << "cf_Longg" << "314159.2653589793|-3.141592653589793e+20|0.001234";
        QTest::newRow("short G") << "cf_Short_G" << "3.1416E+05|-3.1416E+20|0.001234";
        QTest::newRow("long G") << "cf_Long_G" << "314159.2653589793|-3.141592653589793E+20|0.001234";
        QTest::newRow("hex") << "cf_hex" << "41132cbd0fba43a7|c43107d5eb5b5ba5|3f5437c5692b3cc5";
    }
    void formatsAsOctaveShowsThem()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        auto w = window();
        RealOctave &o = realOctave();
        QVERIFY(o.IsRunning());
        SetOctaveInput(&o);
        // SetOctaveInput above points the action senders at the real process, so the two format
        // commands really run before the printf.
        QVERIFY(ExecuteAction("cf_short_E"));
        QVERIFY(ExecuteAction(action));
        // runUntil sends the printf and reads output until its end marker. The three results come
        // back in one bracketed, pipe-separated line.
        const QString out = o.runUntil(
            "printf('[%s|%s|%s]\\n', strtrim(disp(pi*1e5)), strtrim(disp(-pi*1e20)), strtrim(disp(0.001234)))",
            "format-done");
        QVERIFY2(!out.contains("error"), qPrintable(out));
        // Only the first bracketed group is taken from the output, so echoed prompts or other
        // lines around it are ignored.
        const QRegularExpressionMatch m = QRegularExpression("\\[([^\\]]*)\\]").match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QCOMPARE(m.captured(1), shown);
    }

    // Without a display Octave has no graphics toolkit, so a plot stops
    // where it would open a figure; in a real window it draws into a hidden
    // figure. A command that does not parse, or a function that does not
    // exist or rejects its arguments, fails earlier with another message.
    void plotTextsRunInOctave()
    {
        auto w = window();
        // The hook returns the name x, and x is defined in Octave below, so every plot command has
        // a real variable to draw.
        VariableCommandHooks.SelectedVariableName = [] { return QStringLiteral("x"); };
        for (const char *a : {"VL_plot", "VL_bar", "VL_stem", "VL_stairs", "VL_Area", "VL_pie", "VL_hist"})
            QVERIFY(ExecuteAction(a));
        const QStringList texts = recorder.texts();
        // There is one text per action, in the order the loop above ran them.
        QCOMPARE(texts.size(), 7);
        RealOctave &o = realOctave();
        SetOctaveInput(&o);
        // With figures invisible, a run that does have a graphics toolkit draws nothing on screen.
        SendOctaveCommand("set(0,'defaultfigurevisible','off'); x=[1 2 3 2 1];");
        for (const QString &t : texts) {
            // Each command is wrapped in try/catch that prints PLOT-OK or PLOT-ERR: with the
            // message. Only success or the no-toolkit error counts as ran, so a parse error or an
            // unknown function fails the test.
            const QString out = o.runUntil("try, " + t.trimmed() + " disp('PLOT-OK'), catch e, disp(['PLOT-ERR:' "
                                                                   "e.message]), end",
                                           "plot-done");
            const bool ran = out.contains("PLOT-OK") || out.contains("PLOT-ERR:no graphics toolkits are available!");
            QVERIFY2(ran, qPrintable(t + out));
        }
    }

    void consoleSelection()
    {
        auto w = window();
        QsciScintilla *c = w->consoleFrame->console();
        TPromptFilterResult output;
        output.text = ">> old output\n>> ";
        emit w->Session->outputReceived(output);
        c->append("a=1");
        // Nothing selected: nothing is evaluated.
        QVERIFY(ExecuteAction("C_evalselection"));
        QVERIFY(recorder.writes.isEmpty());
        // Columns 3 to 6 of ">> a=1" select "a=1". It is sent with a trailing newline and waits
        // for Octave's reply.
        c->setSelection(1, 3, 1, 6);
        QVERIFY(ExecuteAction("C_evalselection"));
        QCOMPARE(recorder.texts(), QStringList{"a=1\n"});
        QVERIFY(recorder.lastAwaits());

        // Cut: old output is only copied, the input loses the cut text.
        c->setSelection(0, 3, 0, 6);
        QVERIFY(ExecuteAction("C_cut"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("old"));
        QCOMPARE(c->text(), QStringLiteral(">> old output\n>> a=1"));
        // Columns 4 to 6 of ">> a=1" select "=1". This lies in the input line, so it is copied and
        // removed, leaving ">> a".
        c->setSelection(1, 4, 1, 6);
        QVERIFY(ExecuteAction("C_cut"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("=1"));
        QCOMPARE(c->text(), QStringLiteral(">> old output\n>> a"));
    }

    void historyCopy()
    {
        auto w = window();
        w->HistoryFrame->AddLine("disp(42)");
        // The clipboard is primed with "before", so the next check can show that H_copy with
        // nothing selected leaves it alone.
        QApplication::clipboard()->setText("before");
        QVERIFY(ExecuteAction("H_copy"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        w->HistoryFrame->history()->selectAll();
        QVERIFY(ExecuteAction("H_copy"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("disp(42)"));
    }

    void deleteSelectedNeedsASelection()
    {
        auto w = window();
        // The single variable starts unselected, so the first delete asks nothing and sends
        // nothing. Selecting it then gives one question and one clear command.
        WorkspaceVariables = {TVariable{"a", "double", "1x1", 0, 0, 8, false}};
        int asked = 0;
        // Every question is answered OK and counted, so the test can tell whether the action asked
        // at all.
        VariableCommandHooks.QuestionDialog = [&asked](const QString &, bool &) {
            ++asked;
            return int(mrOk);
        };
        QVERIFY(ExecuteAction("Action_deleteSelectedvar"));
        QCOMPARE(asked, 0);
        QVERIFY(recorder.writes.isEmpty());
        WorkspaceVariables[0].Selected = true;
        QVERIFY(ExecuteAction("Action_deleteSelectedvar"));
        QCOMPARE(asked, 1);
        QCOMPARE(recorder.texts(), QStringList{"clear('a');\n"});
    }

    // ---- shortcuts -------------------------------------------------------------------

    // Ctrl+N is "New script" in the current folder and "New" everywhere else.
    void ctrlNByPanel_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("reached");
        QTest::newRow("current folder") << "DirFilesFrame" << "DF_createNewScript";
        QTest::newRow("console") << "consoleFrame" << "S_NewFile";
        QTest::newRow("scripts") << "scriptsFrame" << "S_NewFile";
        QTest::newRow("history") << "HistoryFrame" << "S_NewFile";
        QTest::newRow("variables") << "VarListFrame" << "S_NewFile";
        QTest::newRow("path bar") << "CurrentPathFrame" << "S_NewFile";
    }
    void ctrlNByPanel()
    {
        QFETCH(QString, panel);
        QFETCH(QString, reached);
        // Only a shown window can take focus, and the key has to reach the focus target for the
        // shortcut to be routed by panel.
        auto w = window(true);
        QWidget *target = focusTarget(w->findChild<QWidget *>(panel));
        target->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return target->hasFocus(); }));
        QSignalSpy newFile(act("S_NewFile"), &QAction::triggered);
        QSignalSpy newScript(act("DF_createNewScript"), &QAction::triggered);
        warnings.clear();
        // The warning handler is installed only around the single key press, so warnings from
        // building the window are not counted.
        const QtMessageHandler old = qInstallMessageHandler(collectWarnings);
        QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
        qInstallMessageHandler(old);
        // Exactly one of the two Ctrl+N actions fires, picked by the panel that holds focus.
        QCOMPARE(newFile.size(), reached == "S_NewFile" ? 1 : 0);
        QCOMPARE(newScript.size(), reached == "DF_createNewScript" ? 1 : 0);
        QVERIFY2(warnings.filter("Ambiguous").isEmpty(), qPrintable(warnings.join('\n')));
    }

    // F1 is the window's help everywhere but in the console, the variable
    // list and the viewer, which open their own pages.
    void f1ByPanel_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("windowHelp");
        QTest::newRow("scripts") << "scriptsFrame" << true;
        QTest::newRow("history") << "HistoryFrame" << true;
        QTest::newRow("current folder") << "DirFilesFrame" << true;
        QTest::newRow("variables") << "VarListFrame" << false;
        QTest::newRow("viewer") << "VarViewFrame" << false;
        QTest::newRow("console") << "consoleFrame" << false;
    }
    void f1ByPanel()
    {
        QFETCH(QString, panel);
        QFETCH(bool, windowHelp);
        auto w = window(true);
        QWidget *target = focusTarget(w->findChild<QWidget *>(panel));
        target->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return target->hasFocus(); }));
        QSignalSpy help(act("he_help"), &QAction::triggered);
        // Help that opens a URL is silenced for the press and restored to default afterwards. Only
        // the window-level action is counted, and the panels' own help pages are not.
        SetOpenUrlHandler([](const QString &) {});
        QTest::keyClick(target, Qt::Key_F1);
        SetOpenUrlHandler({});
        QCOMPARE(help.size(), windowHelp ? 1 : 0);
    }

    // The list's double-click reaches the viewer, which asks Octave.
    void listOpensInTheViewer()
    {
        auto w = window();
        TVariable v;
        v.Name = QStringLiteral("a");
        v.VarClass = QStringLiteral("double");
        v.Size = QStringLiteral("2x2");
        WorkspaceVariables = {v};
        // The announced snapshot fills the variable list from WorkspaceVariables, which gives the
        // single row that the action reads.
        w->Session->AnnounceSnapshot(QString());
        SetOctaveInput(&recorder); // the session's own process took the place
        auto *list = w->VarListFrame->findChild<QTreeWidget *>(QStringLiteral("varlist"));
        QVERIFY(list && list->topLevelItemCount() == 1);
        list->setCurrentItem(list->topLevelItem(0));
        QVERIFY(ExecuteAction(QStringLiteral("VL_showSelectedinVariableViewer")));
        QCOMPARE(recorder.texts(), QStringList({"Vexmira_view(who,'Vexmira_DataView','a','1.4f');\n"}));
        WorkspaceVariables.clear();
    }

    // Every shortcut pressed in every panel: never ambiguous, and every
    // action with a shortcut is reached from some panel.
    void noAmbiguousShortcut()
    {
        auto w = window(true);
        // No Octave runs here, so the state timer's next tick would disable
        // the actions that need it, at a moment that depends on the load.
        auto *states = w->findChild<TActionStateTimer *>();
        QVERIFY(states);
        states->Timer1()->stop();
        QStringList reached;
        for (const TRibbonActionDef &def : RibbonActionTable()) {
            QAction *a = act(def.name);
            // Every action is enabled and logs its name when it fires. A shortcut then counts as
            // reached only if it triggered its own action.
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [&reached, a] { reached << a->objectName(); });
        }
        QList<QKeySequence> keys;
        QStringList withKeys;
        for (const TRibbonActionDef &def : RibbonActionTable()) {
            // Actions without a shortcut are skipped. Keys are deduplicated, so Ctrl+N is pressed
            // once per panel even though two actions hold it.
            if (!*def.shortcut)
                continue;
            withKeys << QLatin1String(def.name);
            const QKeySequence k(QLatin1String(def.shortcut));
            if (!keys.contains(k))
                keys << k;
        }
        warnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(collectWarnings);
        // Each distinct key is pressed in each of these seven panels. An action counts as reached
        // if any panel triggered it.
        const QList<QWidget *> panels = {w->scriptsFrame, w->HistoryFrame, w->DirFilesFrame, w->VarListFrame,
                                         w->VarViewFrame, w->CurrentPathFrame, w->consoleFrame};
        for (QWidget *panel : panels) {
            QWidget *target = focusTarget(panel);
            for (const QKeySequence &k : keys) {
                // A tip or dialog that a key showed may have taken the activation.
                QCoreApplication::processEvents();
                // The window is reactivated before the next key. A key that reached an inactive
                // window would not fire a window shortcut and would show up as missed.
                if (!w->isActiveWindow()) {
                    w->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(w.get()));
                }
                target->setFocus();
                QTest::keySequence(target, k);
            }
        }
        qInstallMessageHandler(old);
        QVERIFY2(warnings.filter("Ambiguous").isEmpty(), qPrintable(warnings.join('\n')));
        QStringList missed;
        // Every action that holds a shortcut must have fired at least once in some panel, or it is
        // listed as missed.
        for (const QString &n : withKeys)
            if (!reached.contains(n))
                missed << n;
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(' ')));
    }

    // ---- pages -------------------------------------------------------------------------

    void panelPressSwitchesPage_data()
    {
        QTest::addColumn<bool>("autoSwitch");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void panelPressSwitchesPage()
    {
        QFETCH(bool, autoSwitch);
        // The global is set before the window is built and set back to true at the end, the value
        // the other tests expect.
        AutoSwitchIDEpages = autoSwitch;
        auto w = window(true);
        TRibbon *r = ribbon(*w);
        // A press and release on the history editor's viewport stands in for the user clicking
        // into the panel.
        QTest::mousePress(w->HistoryFrame->history()->viewport(), Qt::LeftButton);
        QTest::mouseRelease(w->HistoryFrame->history()->viewport(), Qt::LeftButton);
        QCOMPARE(r->CurrentPageName(), autoSwitch ? QStringLiteral("Tab_history") : QStringLiteral("Tab_file"));
        if (autoSwitch)
            QCOMPARE(w->Panels()->ActiveFrameTab(), w->Panels()->Arrangement().FramePlace(TFrameId::History));
        // Showing a panel always brings its page.
        QVERIFY(ExecuteAction("Action_ShowVariableList"));
        QCOMPARE(r->CurrentPageName(), QStringLiteral("Tab_variableList"));
        QCOMPARE(w->Panels()->ActiveFrameTab(), w->Panels()->Arrangement().FramePlace(TFrameId::VarList));
        AutoSwitchIDEpages = true;
    }

    void userPageShowsTipUntilSuppressed()
    {
        auto w = window(true);
        // A tip of its own: the registry lives for the whole run.
        w->UserToolbarTipIndex = GuideMessages->AddTip(UserToolbarTipBody, UserToolbarTipTitle);
        const auto tipShown = [] { return GuideMessages->ShownTip() && GuideMessages->ShownTip()->isVisible(); };
        QVERIFY(ExecuteAction("I_user"));
        QCOMPARE(ribbon(*w)->CurrentPageName(), QStringLiteral("Tab_user"));
        QVERIFY(tipShown());
        QCOMPARE(GuideMessages->ShownTip()->Label1()->text(), UserToolbarTipTitle);
        // Checking the box hides the tip at once. The second visit to the User page then shows no
        // tip.
        GuideMessages->ShownTip()->CheckBox1()->setChecked(true);
        QVERIFY(!tipShown());
        ribbon(*w)->ShowPage("Tab_file");
        QVERIFY(ExecuteAction("I_user"));
        QCOMPARE(ribbon(*w)->CurrentPageName(), QStringLiteral("Tab_user"));
        QVERIFY(!tipShown());
    }

    void loadLayoutBuildsTheChoice()
    {
        auto w = window(true);
        // A new window starts on layout 29. Rejecting the chooser keeps it.
        QCOMPARE(w->Panels()->LayoutIndex(), 29);
        SetDialogHandler([](QDialog &d) { d.reject(); });
        QVERIFY(ExecuteAction("Action_LoadLayout"));
        QCOMPARE(w->Panels()->LayoutIndex(), 29);
        SetDialogHandler([](QDialog &d) {
            // The handler casts the dialog to the layout chooser and clicks button 4, which leaves
            // the panels on layout index 5. It also checks the box that hideSingles reads back
            // afterwards.
            auto &form = static_cast<TLayoutSelectionForm &>(d);
            form.LayoutButtonClick(4);
            form.sspcCheckBox()->setChecked(true);
            d.accept();
        });
        QVERIFY(ExecuteAction("Action_LoadLayout"));
        QCOMPARE(w->Panels()->LayoutIndex(), 5);
        QVERIFY(w->Panels()->HideSingles());
    }

    void printMargins()
    {
        auto w = window();
        // The four values line up as Left, Top, Right, Bottom, which the checks below confirm: 10,
        // 20, 30, 40 read back as Left 10 through Bottom 40.
        PageMargins = TPageMargins{1, 2, 3, 4};
        TPageMargins seen;
        // The dialog sees the current margins and overwrites its copy, then returns false as a
        // cancel. PageMargins must keep 1 as Left.
        PageSetupDialog = [&seen](TPageMargins &m) {
            seen = m;
            m = TPageMargins{10, 20, 30, 40};
            return false;
        };
        QVERIFY(ExecuteAction("S_printerMargin"));
        QCOMPARE(seen.Left, 1);
        QCOMPARE(seen.Bottom, 4);
        QCOMPARE(PageMargins.Left, 1); // cancelled: unchanged
        PageSetupDialog = [](TPageMargins &m) {
            m = TPageMargins{10, 20, 30, 40};
            return true;
        };
        QVERIFY(ExecuteAction("S_printerMargin"));
        QCOMPARE(PageMargins.Left, 10);
        QCOMPARE(PageMargins.Top, 20);
        QCOMPARE(PageMargins.Right, 30);
        QCOMPARE(PageMargins.Bottom, 40);
    }

    // ---- exit and restart ---------------------------------------------------------------

    void exitAndRestart_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("launcherThere");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("launched");

        const QString exitQ = "Do you want to exit?";
        const QString restartQ = "Would you like to restart?";
        // Each row queues the answers for its message boxes, states whether the launcher file
        // exists, and gives the questions expected, whether the window closes, and how many
        // launches were recorded.
        QTest::newRow("exit no") << "I_exit" << QList<int>{mrNo} << false << QStringList{exitQ} << false << 0;
        QTest::newRow("exit yes") << "I_exit" << QList<int>{mrYes} << false << QStringList{exitQ} << true << 0;
        QTest::newRow("restart no") << "I_restart" << QList<int>{mrNo} << true << QStringList{restartQ} << false
                                    << 0;
        QTest::newRow("restart yes") << "I_restart" << QList<int>{mrYes} << true << QStringList{restartQ} << true
                                     << 1;
        // Without the launcher the close asks whether to close anyway; No
        // keeps the window and drops the restart.
        QTest::newRow("restart refused close") << "I_restart" << QList<int>{mrYes, mrNo} << false
                                               << QStringList{restartQ, "launcher"} << false << 0;
    }
    void exitAndRestart()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, answers);
        QFETCH(bool, launcherThere);
        QFETCH(QStringList, asked);
        QFETCH(bool, closed);
        QFETCH(int, launched);
        // The launcher file is created empty under the temp session's prog folder. Only its
        // existence matters for the restart path.
        if (launcherThere) {
            QFile f(temp->path("prog/vexmiramultilang"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto w = window(true);
        // The answers are consumed in order by the message boxes that the action shows.
        temp->answers = answers;
        QVERIFY(ExecuteAction(action));
        QCOMPARE(temp->boxes.size(), asked.size());
        QCOMPARE(temp->boxes.first(), asked.first());
        // The second question names the missing launcher, so only that word is checked, not the
        // full text.
        if (asked.size() > 1)
            QVERIFY(temp->boxes.at(1).contains("vexmiramultilang"));
        QCOMPARE(!w->isVisible(), closed);
        QCOMPARE(launches.size(), launched);
        // RestartRequested stays false in every row, including a restart that closed the window
        // and recorded a launch.
        QVERIFY(!RestartRequested);
    }
};

QTEST_MAIN(TestRibbon)
#include "test_ribbon.moc"
