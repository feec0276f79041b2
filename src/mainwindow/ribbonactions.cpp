/*
 * Holds the table of every command: its objectName, caption, key and picture. createActions turns
 * each row into a QAction owned by the window and registers it under its name. scopeShortcuts then
 * limits some keys to certain panels, so keys shared by two actions, or used by the panels
 * themselves, reach only one of them. The TRibbon constructor calls createActions before every
 * other step and scopeShortcuts last, and both walk this table in its order. Proxies and the
 * panels' own menus take their captions and tips from the actions created here.
 */
#include "mainwindow/ribbon.h"

#include "core/gui/consolepanel.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "core/gui/actionregistry.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/mainide.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"
#include "widgets/icons.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QKeySequence>

// The action tables in their order: name, caption, shortcut, picture.
#define A(name, caption, shortcut, icon) {#name, caption, shortcut, icon}

const QVector<TRibbonActionDef> &RibbonActionTable()
{
    // Built once, on first use. One key may appear in several rows: Ctrl+N belongs to both
    // S_NewFile and DF_createNewScript. The table alone does not decide which one fires; the
    // scopes in scopeShortcuts do. An empty shortcut string means no key, and an empty icon string
    // means the row names no picture.
    static const QVector<TRibbonActionDef> table = {
        // Showing panels and dialogs, and the layout.
        A(Action_showconsole, "Console", "Ctrl+F1", "utilities-terminal"),
        A(Action_ShowScripts, "Scripts", "Ctrl+F2", "accessories-text-editor"),
        A(Action_ShowHistory, "History", "Ctrl+F3", "document-open-recent"),
        A(Action_ShowVariableList, "Variable List", "Ctrl+F4", "x-office-address-book"),
        A(Action_showvariableviewer, "Variable Viewer", "Ctrl+F6", "x-office-spreadsheet"),
        A(Action_Showdirectoryfiles, "Directory files", "Ctrl+F5", "system-file-manager"),
        A(Action_LoadLayout, "Load Layout", "", "preferences-system-windows"),
        A(Action_showpreferences, "Preferences", "", "preferences-system"),
        A(Action_showpaths, "Paths", "Ctrl+F7", "folder-saved-search"),
        A(Action_ShowOctaveConfig, "Octave Configuration", "", "preferences-other"),
        A(Action_ShowPlugins, "Plugins", "Ctrl+F9", "application-x-addon"),
        A(Action_ShowPackages, "Packages", "Ctrl+F8", "package-x-generic"),
        A(Action_showCurrentPath, "Current Path", "", "folder-open"),

        // Workspace variables.
        A(Action_GetvariableList, "Refresh", "", "view-refresh#3584e4"),
        A(Action_SaveALLVariables, "Save all", "", "document-save-as"),
        A(Action_SaveSelectedVar, "Save Selected", "", "document-save"),
        A(Action_quickSAVEvariables, "Quick save all", "", "document-save"),
        A(Action_loadvariables, "Load variable(s)..", "", "document-open"),
        A(Action_CreateaBlankVar, "New variable", "", "list-add"),
        A(Action_clearselectedvar, "Delete selected variable(s)", "", "list-remove"),
        A(Action_deleteSelectedvar, "Delete selected", "", "list-remove"),
        A(Action_deleteallvariables, "Delete all", "", "edit-clear-all"),
        A(VL_sort_name, "Name", "", "view-sort-ascending"),
        A(VL_sort_size, "Size", "", "view-sort-ascending"),
        A(VL_sort_byte, "Byte", "", "view-sort-ascending"),
        A(VL_sort_class, "Class", "", "view-sort-ascending"),
        A(VL_dublicatevar, "Dublicate", "", "edit-copy"),
        A(VL_Rename, "Rename", "", "insert-text"),
        A(VL_showSelectedinVariableViewer, "View", "", "x-office-spreadsheet"),
        A(VL_plot, "Plot", "", "@plot"),
        A(VL_bar, "Bar", "", "@bar"),
        A(VL_stem, "stem", "", "@stem"),
        A(VL_stairs, "stairs", "", "@stairs"),
        A(VL_Area, "area", "", "@area"),
        A(VL_pie, "pie", "", "@pie"),
        A(VL_hist, "hist", "", "@hist"),

        // Variable viewer and its number formats.
        A(VV_refresh, "Refresh", "", "view-refresh#3584e4"),
        A(VV_save_StringGrid, "Save", "", "document-save-as"),
        A(VV_CutfromTable, "Cut", "", "edit-cut"),
        A(VV_Copyfromtable, "Copy", "", "edit-copy"),
        A(VV_PastetoTable, "Paste", "", "edit-paste"),
        A(VV_deleteRow, "Delete row", "", "@deleterow"),
        A(VV_deleteColumn, "Delete selected column", "", "@deletecolumn"),
        A(VLF_none, "None", "", ""),
        A(VLF_Free, "Free", "", ""),
        A(VLF_Rational, "Rational", "", ""),
        A(VLF_short, "Short", "", ""),
        A(VLF_long, "Long", "", ""),
        A(VLF_shorte, "Short e", "", ""),
        A(VLF_longe, "Long e", "", ""),
        A(VLF_shortE_, "Short E", "", ""),
        A(VLF_longE_, "Long E", "", ""),
        A(VLF_shortg, "Short g", "", ""),
        A(VLF_longg, "Long g", "", ""),
        A(VLF_shortG_, "Short G", "", ""),
        A(VLF_longG_, "Long G", "", ""),
        A(VLF_Hex, "Hex", "", ""),
        A(VLF_user, "User Defined", "", ""),
        A(VV_print, "Print", "", "document-print"),
        A(VV_exportXLS, "Excel file (*.xls)", "", "x-office-spreadsheet"),
        A(VV_exportOpenOffice, "Open Office file (*.ods)", "", "x-office-spreadsheet"),
        A(VV_exportCSV, "Comma separated values (CSV) file (*.csv)", "", "text-x-generic"),
        A(VV_exportMAT, "MAT file (*.mat)", "", "application-x-generic"),
        A(VV_exportTAB, "Tab delimited ascii file (*.txt)", "", "text-x-generic"),
        A(VV_exportTEXT, "Ascii File (*.txt)", "", "text-x-generic"),
        A(VV_exportXML, "XML file (*.xml)", "", "text-html"),

        // Current-folder files and current path.
        A(DF_refresh, "Refresh", "", "view-refresh#3584e4"),
        A(DF_goup, "Go Up", "", "go-up#3584e4"),
        A(DF_NavigateToFolder, "Go to folder", "", "folder-open"),
        A(DF_Newfolder, "New folder", "Ctrl+Shift+N", "folder-new"),
        A(DF_createNewScript, "New script", "Ctrl+N", "text-x-script"),
        A(DF_addtoPaths, "Add selected to paths", "", "list-add"),
        A(CD_gotohome, "Go to home folder", "", "go-home"),
        A(CD_goup, "Go up one level", "", "go-up#3584e4"),
        A(DF_SearchinFiles, "Find in files", "Ctrl+Shift+F", "system-search"),
        A(DF_addSelectedTopaths, "Selected folders", "", "folder"),
        A(DF_addselectedwithSubFolders, "Selected folders including subfolders", "", "folder-documents"),
        A(DF_zip, "Create Zip file", "", "package-x-generic"),
        A(DF_delete, "Delete", "", "edit-delete"),
        A(DF_rename, "Rename", "", "insert-text"),
        A(DF_Showfilepropertes, "Properties", "", "document-properties"),
        A(DF_OSrun, "OS Run", "", "system-run"),
        A(df_cut, "Cut", "", "edit-cut"),
        A(df_copy, "Copy", "", "edit-copy"),
        A(df_paste, "Paste", "", "edit-paste"),
        A(Df_showcontents, "Show Contents", "", "text-x-generic"),
        A(DF_tar, "Create Tar file", "", "package-x-generic"),
        A(DF_import, "Import", "", "@import"),
        A(DF_RunScript, "Run Script", "", "media-playback-start#2ec27e"),
        A(DF_ViewHelp, "View Help", "", "help-browser"),
        A(DF_load, "Load", "", "document-open"),

        // Scripts.
        A(S_NewFile, "New", "Ctrl+N", "document-new"),
        A(S_openfile, "Open", "Ctrl+O", "document-open"),
        A(S_Cut, "Cut", "Ctrl+X", "edit-cut"),
        A(S_Copy, "Copy", "Ctrl+C", "edit-copy"),
        A(S_paste, "Paste", "Ctrl+V", "edit-paste"),
        A(S_Undo, "Undo", "Ctrl+Z", "edit-undo"),
        A(S_Redo, "Redo", "Ctrl+Shift+Z", "edit-redo"),
        A(S_Indent, "Indent", "Ctrl+I", "format-indent-more"),
        A(S_unindent, "Unindent", "Ctrl+U", "format-indent-less"),
        A(S_comment, "Comment", "Ctrl+R", "@comment"),
        A(S_uncomment, "Uncomment", "Ctrl+T", "@uncomment"),
        A(S_save, "Save", "Ctrl+S", "document-save"),
        A(S_saveas, "Save as", "", "document-save-as"),
        A(S_saveall, "Save all", "", "@saveall"),
        A(S_print, "Print", "Ctrl+P", "document-print"),
        A(S_find, "Search...", "Ctrl+F", "edit-find"),
        A(s_fold, "Fold", "", "go-top#3584e4"),
        A(s_unfold, "Unfold", "", "go-bottom#3584e4"),
        A(S_evalselection, "Evaluate selection", "", "system-run"),
        A(S_selectedtexttoLowercase, "lowercase", "", ""),
        A(S_selectedtexttoUppercase, "UPPERCASE", "", ""),
        A(S_printerMargin, "Margins", "", "document-page-setup"),
        A(S_CloseActive, "Close", "", "window-close"),
        A(S_closeAll, "Close all", "", "window-close"),
        A(S_closeallexceptActive, "Close all except active", "", "window-close"),
        A(S_selectall, "All", "", "edit-select-all"),
        A(S_selectline, "Line", "", ""),
        A(S_selectparagraf, "Paragraph", "", ""),
        A(S_setfilepath, "Set as current directory", "", "go-jump#3584e4"),
        A(S_addpath, "Add to paths", "", "list-add"),
        A(S_gotoline, "Go to Line", "Ctrl+G", "go-jump#3584e4"),
        A(S_FindandReplace, "Replace", "Ctrl+H", "edit-find-replace"),
        A(S_findnext, "Find next", "F3", "go-next#3584e4"),
        A(S_findprevious, "Find previous", "Shift+F3", "go-previous#3584e4"),

        // Script execution and debugging.
        A(SE_Run, "Run", "F5", "media-playback-start#2ec27e"),
        A(SE_DBContinue, "Continue", "", "media-seek-forward#2ec27e"),
        A(SE_DBstep, "Step", "", "media-skip-forward#3584e4"),
        A(SE_dbdown, "Down", "", "go-down#3584e4"),
        A(SE_dbup, "Up", "", "go-up#3584e4"),
        A(se_dbquit, "Exit", "", "media-playback-stop#e01b24"),

        // Find-in-files results.
        A(SF_ShowContents, "Show Contents", "", "text-x-generic"),
        A(SF_OSExecute, "OS Run", "", "system-run"),
        A(SF_import, "Import", "", "@import"),
        A(SF_loadopen, "Load / open", "", "document-open"),
        A(SF_importFromFile, "Import", "", "@import"),

        // History.
        A(H_evalselection, "Evaluate selection", "", "system-run"),
        A(H_deleteselection, "Delete Selected", "", "edit-delete"),
        A(H_copy, "Copy", "", "edit-copy"),
        A(H_print, "Print", "", "document-print"),
        A(H_exportTXT, "Ascii file (*.txt)", "", "text-x-generic"),
        A(H_exportHTML, "HTML", "", "text-html"),
        A(H_find, "Find", "", "edit-find"),

        // Console and its number formats.
        A(C_clearConsole, "Clear Console", "", "edit-clear-all"),
        A(C_Format, "Format", "", "font-x-generic"),
        A(C_evalselection, "Evaluate Selection", "", "system-run"),
        A(C_print, "Print", "", "document-print"),
        A(C_cut, "Cut", "", "edit-cut"),
        A(c_copy, "Copy", "", "edit-copy"),
        A(C_paste, "Paste", "", "edit-paste"),
        A(cf_none, "None", "", ""),
        A(cf_free, "Free", "", ""),
        A(cf_rational, "Rational", "", ""),
        A(cf_short, "Short", "", ""),
        A(cf_long, "Long", "", ""),
        A(cf_shorte, "Short e", "", ""),
        A(cf_longe, "Long e", "", ""),
        A(cf_short_E, "Short E", "", ""),
        A(cf_Long_E, "Long E", "", ""),
        A(cf_Longg, "Long g", "", ""),
        A(cf_Long_G, "Long G", "", ""),
        A(cf_Shortg, "Short g", "", ""),
        A(cf_Short_G, "Short G", "", ""),
        A(cf_hex, "Hexadecimal", "", ""),
        A(C_find, "Find", "", "edit-find"),
        A(C_Interrupt, "Interrupt", "", "process-stop"),
        A(C_exportTxt, "Ascii file (*.txt)", "", "text-x-generic"),
        A(C_exportHTML, "HTML", "", "text-html"),

        // Preferences dialog buttons.
        A(P_searchoctave, "Search Octave", "", "system-search"),
        A(P_addtouserpaths, "Add", "", "list-add"),
        A(P_deleteuserpaths, "Delete", "", "list-remove"),
        A(P_configmemosave, "Save", "", "document-save"),
        A(P_SelectEditorFont, "Editor font", "", "preferences-desktop-font"),

        // Application and help.
        A(I_exit, "Exit", "", "application-exit"),
        A(I_restart, "Restart", "", "media-playlist-repeat#3584e4"),
        A(I_showScripts, "Scripts", "", ""),
        A(I_showConsole, "Console", "", ""),
        A(I_user, "User", "Ctrl+1", "avatar-default"),
        A(I_showHistory, "History", "", ""),
        A(I_showvarlist, "Variable List", "", ""),
        A(I_showVariableViewer, "Variable Viewer", "", ""),
        A(I_showDirFiles, "Directory Contents", "", ""),
        A(he_About, "About Vexmira", "", "help-about"),
        A(he_help, "Help", "F1", "help-browser"),
    };
    return table;
}

#undef A

// ---- creating the actions ------------------------------------------------------------

void TRibbon::createActions()
{
    // Creates exactly one action per row, in table order. Every place that offers a command shows
    // this same action, or a proxy of it, so enabling or disabling it reaches them all.
    for (const TRibbonActionDef &def : RibbonActionTable()) {
        // Owned by the window, which outlives every place that shows them.
        auto *a = new QAction(m_window);
        // The objectName is the key used both by TRibbon::Action and by the registry, so tables
        // and panels find the action by this name.
        a->setObjectName(QLatin1String(def.name));
        // The caption is decoded as UTF-8. It serves as text, icon text, tool tip and status tip,
        // and proxies copy the tips from here.
        const QString caption = QString::fromUtf8(def.caption);
        a->setText(caption);
        a->setIconText(caption);
        a->setToolTip(caption);
        a->setStatusTip(caption);
        // Read as portable text, so "Ctrl+Shift+Z" parses the same way whatever the system's
        // language. An empty key is skipped, leaving the action without a shortcut.
        if (*def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut), QKeySequence::PortableText));
        a->setIcon(RibbonIcon(QString::fromLatin1(def.icon)));
        // Registers the action by its name. ~TRibbon removes it again only while the registry
        // still maps the name to this action.
        RegisterAction(a);
    }
}

// Actions without a key are left untouched. A keyed action either goes on the window, where its
// key works from any widget in it, or onto the panels that own it, where its key works only while
// the focus is inside one of them.
void TRibbon::scopeShortcuts()
{
    TMainIDE *w = m_window;
    const QList<QWidget *> frames = {w->scriptsFrame, w->HistoryFrame, w->DirFilesFrame, w->VarListFrame,
                                     w->VarViewFrame, w->CurrentPathFrame, w->consoleFrame};
    // Returns the existing frames except the excluded one, in the order of frames.
    // allBut(DirFilesFrame) gives up to six panels, because null frames are dropped.
    auto allBut = [&](QWidget *excluded) {
        QList<QWidget *> out;
        for (QWidget *f : frames)
            if (f && f != excluded)
                out << f;
        return out;
    };
    // Qt reports a key that two actions in context share as ambiguous and
    // runs neither, so each action with a shared or widely used key gets
    // the panels it belongs to as its context.
    const QHash<QString, QList<QWidget *>> scopes = {
        // Ctrl+N is "New script" in the current folder, "New" everywhere else.
        {QStringLiteral("S_NewFile"), allBut(w->DirFilesFrame)},
        {QStringLiteral("DF_createNewScript"), {w->DirFilesFrame}},
        // The console, the variable list and the viewer open their own help
        // pages on F1.
        {QStringLiteral("he_help"), [&] {
             // F1 goes to he_help only in the four panels left after these removals. With focus
             // outside all frames, for example on the ribbon itself, F1 triggers no help action.
             QList<QWidget *> out = allBut(w->consoleFrame);
             out.removeAll(w->VarListFrame);
             out.removeAll(w->VarViewFrame);
             return out;
         }()},
    };
    // Editing keys act on the active script, and only from the scripts
    // panel: elsewhere they belong to the focused editor, grid or list.
    static const char *const scriptKeys[] = {"S_Cut", "S_Copy", "S_paste", "S_Undo", "S_Redo",
                                             "S_Indent", "S_unindent", "S_comment", "S_uncomment",
                                             "S_find", "S_FindandReplace", "S_gotoline", "S_findnext",
                                             "S_findprevious"};
    // Combines the special scopes with the script keys. A name present in both would end up with
    // the scripts panel only, because insert replaces the earlier entry.
    QHash<QString, QList<QWidget *>> all = scopes;
    for (const char *name : scriptKeys)
        all.insert(QLatin1String(name), {w->scriptsFrame});

    for (const TRibbonActionDef &def : RibbonActionTable()) {
        if (!*def.shortcut)
            continue;
        // Relies on createActions having run first; the constructor ensures that order.
        QAction *a = Action(QLatin1String(def.name));
        const auto it = all.constFind(a->objectName());
        if (it == all.cend()) {
            // A key with no scope, such as F5 for SE_Run, fires from any widget in the window.
            a->setShortcutContext(Qt::WindowShortcut);
            w->addAction(a);
            continue;
        }
        // Only panels that hold the action bring it into context. With focus in DirFilesFrame,
        // Ctrl+N reaches DF_createNewScript, because S_NewFile was not added to that panel.
        // Elsewhere Ctrl+N reaches S_NewFile, so exactly one of the two is in context and the key
        // is never ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        for (QWidget *panel : it.value())
            if (panel)
                panel->addAction(a);
    }
}
