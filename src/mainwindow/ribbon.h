// The main window's commands: every action with its caption, shortcut,
// picture and handler, the ribbon of tool bars above the panels, and the
// main menu. One action serves every place that offers its command; the
// panels' own tool bars and menus find the actions by name in the action
// registry.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QAction;
class QIcon;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TMainIDE;
class TRibbon;
struct TPageMargins;
enum class TFrameId;

// One row of the action tables.
struct TRibbonActionDef {
    const char *name;     // objectName, the registry's key
    const char *caption;
    const char *shortcut; // portable text; "" for none
    const char *icon;     // theme icon name, "@name" for one drawn here, "" for none
    void (TRibbon::*handler)();
};
// The rows in table order.
const QVector<TRibbonActionDef> &RibbonActionTable();

// A picture for the ribbon and the menus, 32 pixels on the tool bars and
// 16 in menus. Theme names come from the desktop's icon theme with the
// Adwaita theme behind it; "@name" pictures are drawn here.
QIcon RibbonIcon(const QString &icon);
// Sets up the icon theme the ribbon's pictures come from; the start-up
// calls it before any window or message box exists.
void PrepareIconTheme();

// The ribbon pages in order: objectName and caption.
struct TRibbonPageDef {
    const char *name;
    const char *caption;
};
const QVector<TRibbonPageDef> &RibbonPages();

class TRibbon : public QObject
{
    Q_OBJECT
public:
    explicit TRibbon(TMainIDE *window);
    ~TRibbon() override;

    TMainIDE *Window() const { return m_window; }
    QAction *Action(const QString &name) const;

    // The ribbon, PageControl1, with its pages by objectName ("Tab_file",
    // ...). Only actions switch pages; ShowPage is what they use.
    QStackedWidget *PageControl1() const { return m_pages; }
    QWidget *Page(const QString &pageName) const;
    QString CurrentPageName() const;
    void ShowPage(const QString &pageName);
    // The button of an action on a page's tool bar, for a panel that
    // attaches its drop-down menu to it; none when the page has no such
    // button.
    QToolButton *Button(const QString &pageName, const QString &actionName) const;
    // The number-format menu of the console page's "Format" button and the
    // export menu of the viewer page's "Save" button.
    QMenu *ConsoleFormatMenu() const { return m_consoleFormatMenu; }
    QMenu *ViewerSaveMenu() const { return m_viewerSaveMenu; }

    // The folder of a script file, with its trailing "/": empty when the
    // name is empty or names no existing file.
    static QString ExistingScriptFolder(const QString &fileName);

    // Test seam: the page set-up dialog of the print margins. It starts with
    // the given margins (millimetres) and returns true on OK, the margins
    // changed to the chosen ones.
    static std::function<bool(TPageMargins &margins)> PageSetupDialog;

    // ---- the action handlers, one per action -------------------------------
    // Showing panels and dialogs.
    void Action_showconsoleExecute();
    void Action_ShowScriptsExecute();
    void Action_ShowHistoryExecute();
    void Action_ShowVariableListExecute();
    void Action_showvariableviewerExecute();
    void Action_ShowdirectoryfilesExecute();
    void Action_LoadLayoutExecute();
    void Action_showpreferencesExecute();
    void Action_showpathsExecute();
    void Action_ShowOctaveConfigExecute();
    void Action_ShowPluginsExecute();
    void Action_ShowPackagesExecute();
    void Action_showCurrentPathExecute();

    // Workspace variables.
    void Action_GetvariableListExecute();
    void Action_SaveALLVariablesExecute();
    void Action_SaveSelectedVarExecute();
    void Action_quickSAVEvariablesExecute();
    void Action_loadvariablesExecute();
    void Action_CreateaBlankVarExecute();
    void Action_clearselectedvarExecute();
    void Action_deleteSelectedvarExecute();
    void Action_deleteallvariablesExecute();
    void VL_sort_nameExecute();
    void VL_sort_sizeExecute();
    void VL_sort_byteExecute();
    void VL_sort_classExecute();
    void VL_dublicatevarExecute();
    void VL_RenameExecute();
    void VL_showSelectedinVariableViewerExecute();
    void VL_plotExecute();
    void VL_barExecute();
    void VL_stemExecute();
    void VL_stairsExecute();
    void VL_AreaExecute();
    void VL_pieExecute();
    void VL_histExecute();

    // Variable viewer and its number formats.
    void VV_refreshExecute();
    void VV_save_StringGridExecute();
    void VV_CutfromTableExecute();
    void VV_CopyfromtableExecute();
    void VV_PastetoTableExecute();
    void VV_deleteRowExecute();
    void VV_deleteColumnExecute();
    void VLF_noneExecute();
    void VLF_FreeExecute();
    void VLF_RationalExecute();
    void VLF_shortExecute();
    void VLF_longExecute();
    void VLF_shorteExecute();
    void VLF_longeExecute();
    void VLF_shortE_Execute();
    void VLF_longE_Execute();
    void VLF_shortgExecute();
    void VLF_longgExecute();
    void VLF_shortG_Execute();
    void VLF_longG_Execute();
    void VLF_HexExecute();
    void VLF_userExecute();
    void VV_printExecute();
    void VV_exportXLSExecute();
    void VV_exportOpenOfficeExecute();
    void VV_exportCSVExecute();
    void VV_exportMATExecute();
    void VV_exportTABExecute();
    void VV_exportTEXTExecute();
    void VV_exportXMLExecute();

    // Current-folder files and current path.
    void DF_refreshExecute();
    void DF_goupExecute();
    void DF_NavigateToFolderExecute();
    void DF_NewfolderExecute();
    void DF_createNewScriptExecute();
    void DF_addtoPathsExecute();
    void CD_gotohomeExecute();
    void CD_goupExecute();
    void DF_SearchinFilesExecute();
    void DF_addSelectedTopathsExecute();
    void DF_addselectedwithSubFoldersExecute();
    void DF_zipExecute();
    void DF_deleteExecute();
    void DF_renameExecute();
    void DF_ShowfilepropertesExecute();
    void DF_OSrunExecute();
    void df_cutExecute();
    void df_copyExecute();
    void df_pasteExecute();
    void Df_showcontentsExecute();
    void DF_tarExecute();
    void DF_importExecute();
    void DF_RunScriptExecute();
    void DF_ViewHelpExecute();
    void DF_loadExecute();

    // Scripts.
    void S_NewFileExecute();
    void S_openfileExecute();
    void S_CutExecute();
    void S_CopyExecute();
    void S_pasteExecute();
    void S_UndoExecute();
    void S_RedoExecute();
    void S_IndentExecute();
    void S_unindentExecute();
    void S_commentExecute();
    void S_uncommentExecute();
    void S_saveExecute();
    void S_saveasExecute();
    void S_saveallExecute();
    void S_printExecute();
    void S_findExecute();
    void s_foldExecute();
    void s_unfoldExecute();
    void S_evalselectionExecute();
    void S_selectedtexttoLowercaseExecute();
    void S_selectedtexttoUppercaseExecute();
    void S_printerMarginExecute();
    void S_CloseActiveExecute();
    void S_closeAllExecute();
    void S_closeallexceptActiveExecute();
    void S_selectallExecute();
    void S_selectlineExecute();
    void S_selectparagrafExecute();
    void S_setfilepathExecute();
    void S_addpathExecute();
    void S_gotolineExecute();
    void S_FindandReplaceExecute();
    void S_findnextExecute();
    void S_findpreviousExecute();

    // Script execution and debugging.
    void SE_RunExecute();
    void SE_DBContinueExecute();
    void SE_DBstepExecute();
    void SE_dbdownExecute();
    void SE_dbupExecute();
    void se_dbquitExecute();

    // Find-in-files results.
    void SF_ShowContentsExecute();
    void SF_OSExecuteExecute();
    void SF_importExecute();
    void SF_loadopenExecute();
    void SF_importFromFileExecute();

    // History.
    void H_evalselectionExecute();
    void H_deleteselectionExecute();
    void H_copyExecute();
    void H_printExecute();
    void H_exportTXTExecute();
    void H_exportHTMLExecute();
    void H_findExecute();

    // Console and its number formats.
    void C_clearConsoleExecute();
    void C_FormatExecute();
    void C_evalselectionExecute();
    void C_printExecute();
    void C_cutExecute();
    void c_copyExecute();
    void C_pasteExecute();
    void cf_noneExecute();
    void cf_freeExecute();
    void cf_rationalExecute();
    void cf_shortExecute();
    void cf_longExecute();
    void cf_shorteExecute();
    void cf_longeExecute();
    void cf_short_EExecute();
    void cf_Long_EExecute();
    void cf_LonggExecute();
    void cf_Long_GExecute();
    void cf_ShortgExecute();
    void cf_Short_GExecute();
    void cf_hexExecute();
    void C_findExecute();
    void C_InterruptExecute();
    void C_exportTxtExecute();
    void C_exportHTMLExecute();

    // Preferences dialog buttons.
    void P_searchoctaveExecute();
    void P_addtouserpathsExecute();
    void P_deleteuserpathsExecute();
    void P_configmemosaveExecute();
    void P_SelectEditorFontExecute();

    // Application and help.
    void I_exitExecute();
    void I_restartExecute();
    void I_showScriptsExecute();
    void I_showConsoleExecute();
    void I_userExecute();
    void I_showHistoryExecute();
    void I_showvarlistExecute();
    void I_showVariableViewerExecute();
    void I_showDirFilesExecute();
    void he_AboutExecute();
    void he_helpExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void scopeShortcuts();
    void buildPages();
    void buildMenus();
    void buildMainMenu();
    QToolBar *addToolBar(int page, const QString &toolBarName, const QStringList &buttons);
    QAction *proxy(const QString &actionName, const QString &caption);
    void plotSelectedVariable(const QString &prefix);
    void showFramePage(const QString &pageName, TFrameId frame);
    void sendConsoleFormat(const QString &format, bool upperCase);
    // Pieces of handlers whose owners are not built yet.
    void showPackagesForm();
    void pasteIntoActiveScript();
    QString activeScriptFileName() const;

    TMainIDE *m_window;
    QStackedWidget *m_pages = nullptr;
    QMenu *m_consoleFormatMenu = nullptr;
    QMenu *m_viewerSaveMenu = nullptr;
};

// Creates the actions, the ribbon pages and the main menu of a window whose
// frames exist already, and registers the actions by name.
TRibbon *BuildRibbon(TMainIDE *window);
// The ribbon of the window, or none.
TRibbon *RibbonOf(const QWidget *window);
