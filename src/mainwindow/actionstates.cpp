/*
 * Decides which actions and controls are enabled from a snapshot of the program's state, and
 * applies that decision once a second. ComputeActionStates has no side effects and turns a
 * TActionState into a map from names to enabled flags. On each tick, TActionStateTimer calls its
 * gather function, computes the map and applies each entry. Names listed in ActionStateControls go
 * to the child of that name inside its panel, and every other name goes to the QAction of that
 * name. StartActionStateTimer creates or reuses one timer per main window, and RefreshActionStates
 * forces an immediate pass.
 */
#include "mainwindow/actionstates.h"

#include "core/conststrings.h"
#include "core/filenames.h"
#include "core/utilities.h"
#include "core/gui/actionregistry.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

namespace {

// Blanks and control characters only.
bool isBlankLine(const QString &line)
{
    // An empty line also counts as blank, so on an empty caret line the indent and comment actions
    // stay off.
    for (const QChar c : line)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// The extension from the last dot on, empty when there is no dot.
QString captionExtension(const QString &caption)
{
    // For example, "data.backup.mat" gives ".mat", "Makefile" gives an empty string and
    // ".octaverc" gives the whole name. The later comparisons are exact, so ".MAT" matches none of
    // the known extensions.
    const int dot = caption.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : caption.mid(dot);
}

// Data files and scripts load by their extension; anything else loads when
// it reads as text.
bool loadableFile(const TActionStateFile &f)
{
    const QString ext = captionExtension(f.Caption);
    for (const int id : {strMatExt, strHdf5Ext, strFhdf5Ext, strFbinExt, strBinExt, strTxtExt})
        if (ext == GetString(id))
            return true;
    if (ext == QLatin1String(".m"))
        return true;
    // Any other extension, including none, falls back to reading the file's contents.
    return IsTextFile(f.FullPath);
}

// On the name's own bytes: Qt would look for another file when a name is
// not UTF-8.
bool isFolder(const QString &path) { return IsExistingFolder(path); }

// A path that exists but is a folder is not a file, so folders never enable the properties action.
bool isFile(const QString &path) { return PathExists(path) && !IsExistingFolder(path); }

} // namespace

const QVector<TActionStateControl> &ActionStateControls()
{
    // Each pair gives a control's object name and the object name of the panel widget to search
    // for it. Names listed here are never looked up as actions.
    static const QVector<TActionStateControl> controls = {
        {"idedirs", "CurrentPathFrame"},        {"ToolButton8", "VarViewFrame"},
        {"MenuItem23", "consoleFrame"},         {"Toolbtn_debugStack", "scriptsFrame"},
        {"ToolBtn_folding", "scriptsFrame"},    {"ToolBtn_fcn", "scriptsFrame"},
    };
    return controls;
}

TActionStates ComputeActionStates(const TActionState &s)
{
    TActionStates r;
    // Inserting a name that is already in the map replaces its value, so the last call for a name
    // wins. The function relies on this by switching whole groups off first and turning single
    // entries back on further down.
    auto set = [&r](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            r.insert(QLatin1String(n), on);
    };
    const bool R = s.OctaveRunning;
    const bool A = s.ScriptActive;
    // What sends a request or a command of the program's own needs a folder
    // that cannot take it over; what sends the user's own text does not.
    const bool T = R && s.FolderTrusted;

    set({"S_saveall"}, s.AnyScriptModified);
    set({"DF_load", "DF_import", "DF_ViewHelp", "DF_Showfilepropertes", "C_Format", "SF_importFromFile"}, false);

    set({"S_NewFile", "S_openfile", "C_find", "C_print", "DF_createNewScript", "DF_Newfolder", "DF_refresh",
         "DF_SearchinFiles", "H_print"},
        R);
    set({"SF_importFromFile", "DF_goup", "CD_gotohome", "CD_goup", "SF_import", "Action_ShowOctaveConfig", "C_Format",
         "C_clearConsole", "Action_GetvariableList", "Action_CreateaBlankVar", "Action_loadvariables",
         "Action_showpaths", "Action_ShowPackages", "DF_NavigateToFolder", "idedirs", "ToolButton8", "MenuItem23"},
        T);
    set({"SE_DBContinue", "se_dbquit", "SE_DBstep"}, T && s.DebugMode);
    // Up from the outermost frame reaches the top level, and down comes
    // back: any frame is enough for both.
    set({"Toolbtn_debugStack", "SE_dbdown", "SE_dbup"}, T && s.DebugFrameCount > 0);
    set({"C_cut", "c_copy", "C_evalselection"}, R && s.ConsoleHasSelection);
    set({"C_paste"}, R && s.ConsoleCanPaste);
    set({"C_Interrupt"}, R && s.CommandRunning);
    // Running a script is the user's own doing, wherever it lies.
    set({"SE_Run"}, R && A);
    set({"Action_SaveSelectedVar", "Action_deleteSelectedvar", "Action_clearselectedvar",
         "VL_showSelectedinVariableViewer", "VL_plot", "VL_bar", "VL_stem", "VL_stairs", "VL_Area", "VL_pie",
         "VL_hist", "VL_dublicatevar"},
        T && s.SelectedVariables > 0);
    set({"VL_Rename"}, T && s.SelectedVariables == 1);
    set({"Action_deleteallvariables"}, T && s.VariableCount > 0);
    set({"DF_RunScript"}, false);

    // Only a single selected file turns these on. With no file or several, DF_load, DF_import,
    // DF_Showfilepropertes and DF_RunScript keep the false set above, and DF_ViewHelp, which reads
    // DF_RunScript from the map, stays off as well.
    if (R && s.SelectedFiles.size() == 1) {
        const TActionStateFile &f = s.SelectedFiles.first();
        set({"DF_Showfilepropertes"}, isFile(f.FullPath));
        set({"DF_import"}, T);
        set({"DF_RunScript"}, f.Caption.endsWith(QLatin1String(".m")));
        // A script opens in the editor; anything else it loads goes to
        // Octave as a request of the program's, as the import does.
        set({"DF_load"}, loadableFile(f) && (T || captionExtension(f.Caption) == QLatin1String(".m")));
    }
    set({"DF_ViewHelp"}, T && r.value(QStringLiteral("DF_RunScript")));

    set({"S_save", "S_Cut", "S_Copy", "S_paste", "S_Undo", "S_Redo", "S_Indent", "S_unindent", "S_comment",
         "S_uncomment", "S_evalselection"},
        false);
    set({"s_unfold", "s_fold", "S_print", "S_find", "S_saveas", "S_gotoline", "S_FindandReplace", "S_selectall",
         "S_selectline", "S_selectparagraf", "ToolBtn_folding", "ToolBtn_fcn"},
        A);
    set({"S_findnext", "S_findprevious"}, A && s.HaveLastSearchText);
    // An active script takes its edit actions from the editor's own flags. The block below then
    // overrides them whenever the edit target is something other than the script.
    if (A) {
        set({"S_save"}, s.ScriptModified);
        set({"S_Cut", "S_Copy", "S_evalselection"}, s.ScriptHasSelection);
        set({"S_paste"}, s.ScriptCanPaste);
        set({"S_Undo"}, s.ScriptCanUndo);
        set({"S_Redo"}, s.ScriptCanRedo);
        set({"S_Indent", "S_unindent", "S_comment", "S_uncomment"}, !isBlankLine(s.ScriptCaretLine));
    }
    // When editing is not on the script, the generic edit flags decide cut, copy, paste, select
    // all, undo and redo. The script-only line actions go off, even while a script is active.
    if (!s.EditOnScript) {
        set({"S_Cut"}, s.EditCanCut);
        set({"S_Copy"}, s.EditCanCopy);
        set({"S_paste"}, s.EditCanPaste);
        set({"S_selectall"}, s.EditCanSelectAll);
        set({"S_Undo"}, s.EditCanUndo);
        set({"S_Redo"}, s.EditCanRedo);
        set({"S_Indent", "S_unindent", "S_comment", "S_uncomment", "S_selectline", "S_selectparagraf"}, false);
    }

    set({"H_copy", "H_deleteselection", "H_evalselection"}, s.HistoryHasSelection);

    set({"VV_refresh", "VV_save_StringGrid", "VV_print"}, s.ViewerHasTabs);
    set({"VV_CutfromTable", "VV_Copyfromtable", "VV_deleteRow", "VV_deleteColumn"}, s.ViewerMultiCellSelection);
    set({"VV_PastetoTable"}, s.ViewerMultiCellSelection && s.ConsoleCanPaste);

    // n is 0 whenever Octave is not running, so rename, run and show contents also follow the
    // running state.
    const bool anyFile = R && !s.SelectedFiles.isEmpty();
    const int n = anyFile ? s.SelectedFiles.size() : 0;
    set({"DF_delete", "df_cut", "df_copy", "DF_zip", "DF_tar"}, anyFile);
    set({"DF_rename", "DF_OSrun"}, n == 1);
    set({"Df_showcontents"}, n > 0);
    // allFolders starts false when nothing is selected, and the loop stops at the first entry that
    // is not a folder. For example, two folders and one file give false, which leaves
    // DF_addtoPaths off.
    bool allFolders = anyFile;
    for (int i = 0; allFolders && i < s.SelectedFiles.size(); ++i)
        allFolders = isFolder(s.SelectedFiles[i].FullPath);
    set({"DF_addtoPaths"}, T && allFolders);
    return r;
}

QString EnabledNames(const TActionStates &states)
{
    // QHash iteration order is arbitrary, so sorting makes the result stable: {b on, a on, c off}
    // gives "a b".
    QStringList names;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.value())
            names << it.key();
    names.sort();
    return names.join(QLatin1Char(' '));
}

TActionStateTimer::TActionStateTimer(QWidget *mainWindow, std::function<TActionState()> gather)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_timer(new QTimer(this)), m_gather(std::move(gather))
{
    setObjectName(QStringLiteral("ActionStateTimer"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The constructor leaves the timer stopped; it ticks only after StartActionStateTimer starts
    // it.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TActionStateTimer::Timer1Timer);
}

void TActionStateTimer::Timer1Timer()
{
    // Without a gather function, a tick changes nothing.
    if (m_gather)
        Apply(ComputeActionStates(m_gather()));
}

void TActionStateTimer::RefreshOnly(const QStringList &names)
{
    if (!m_gather)
        return;
    // The full map is computed and then filtered, so a requested name that ComputeActionStates
    // does not produce is skipped rather than disabled.
    const TActionStates all = ComputeActionStates(m_gather());
    TActionStates some;
    for (const QString &name : names)
        if (all.contains(name))
            some.insert(name, all.value(name));
    Apply(some);
}

void TActionStateTimer::Apply(const TActionStates &states)
{
    // The name-to-panel lookup is rebuilt on each call from the fixed list.
    QHash<QString, const char *> panelOf;
    for (const TActionStateControl &c : ActionStateControls())
        panelOf.insert(QLatin1String(c.name), c.panel);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const auto panel = panelOf.constFind(it.key());
        if (panel == panelOf.cend()) {
            if (QAction *a = FindAction(it.key()))
                a->setEnabled(it.value());
            continue;
        }
        // When m_mainWindow is null, panel controls are skipped, while named actions are still
        // applied.
        if (!m_mainWindow)
            continue;
        // The names are the panels' own, so look only inside the panel that
        // owns the control.
        QWidget *host = m_mainWindow->findChild<QWidget *>(QLatin1String(*panel));
        // If the panel or the control is not found, nothing changes; a control found there may be
        // either a widget or an action.
        QObject *o = host ? host->findChild<QObject *>(it.key()) : nullptr;
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(it.value());
        else if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(it.value());
    }
}

void StartActionStateTimer(QWidget *mainWindow, std::function<TActionState()> gather)
{
    // Only a direct child counts as the window's timer, so a repeat call swaps the gather function
    // on the existing timer instead of creating a second one.
    auto *t = mainWindow->findChild<TActionStateTimer *>(QString(), Qt::FindDirectChildrenOnly);
    if (t)
        t->SetGather(std::move(gather));
    else
        t = new TActionStateTimer(mainWindow, std::move(gather));
    t->Timer1()->start();
}

void RefreshActionStates(QWidget *mainWindow)
{
    // Before StartActionStateTimer has run there is no timer, and this does nothing.
    if (auto *t = mainWindow->findChild<TActionStateTimer *>(QString(), Qt::FindDirectChildrenOnly))
        t->Timer1Timer();
}
