// The action handlers whose panel or dialog is not built yet. Each is the
// one place its owner wires in; until then the action exists, keeps the
// enabled state the state rules give it, and does nothing.
#include "mainwindow/ribbon.h"

// ---- Dialogs ----------------------------------------------------------------

// ShowPreferences: the preferences dialog
void TRibbon::Action_showpreferencesExecute() {}

// show pluginsForm modally
void TRibbon::Action_ShowPluginsExecute() {}

// ---- The variable list panel ------------------------------------------------

// TVarListFrame.varlistColumnClick with column 0 (name)
void TRibbon::VL_sort_nameExecute() {}

// TVarListFrame.varlistColumnClick with column 1 (size)
void TRibbon::VL_sort_sizeExecute() {}

// TVarListFrame.varlistColumnClick with column 2 (bytes)
void TRibbon::VL_sort_byteExecute() {}

// TVarListFrame.varlistColumnClick with column 3 (class)
void TRibbon::VL_sort_classExecute() {}

// TVarListFrame.RenameSelected
void TRibbon::VL_RenameExecute() {}

// TVarListFrame.varlistDblClick (open the selected variable in the viewer)
void TRibbon::VL_showSelectedinVariableViewerExecute() {}

// ---- The variable viewer panel ----------------------------------------------

// TVarViewFrame.RefreshActiveTab
void TRibbon::VV_refreshExecute() {}

// TVarViewFrame.CutSelection
void TRibbon::VV_CutfromTableExecute() {}

// TVarViewFrame.CopySelection
void TRibbon::VV_CopyfromtableExecute() {}

// TVarViewFrame.PasteClipboard
void TRibbon::VV_PastetoTableExecute() {}

// TVarViewFrame.DeleteRows
void TRibbon::VV_deleteRowExecute() {}

// TVarViewFrame.DeleteColumns
void TRibbon::VV_deleteColumnExecute() {}

// TVarViewFrame.SetNumberFormat ("none")
void TRibbon::VLF_noneExecute() {}

// TVarViewFrame.SetNumberFormat ("free")
void TRibbon::VLF_FreeExecute() {}

// TVarViewFrame.SetNumberFormat ("rational")
void TRibbon::VLF_RationalExecute() {}

// TVarViewFrame.SetNumberFormat ("short")
void TRibbon::VLF_shortExecute() {}

// TVarViewFrame.SetNumberFormat ("long")
void TRibbon::VLF_longExecute() {}

// TVarViewFrame.SetNumberFormat ("short e")
void TRibbon::VLF_shorteExecute() {}

// TVarViewFrame.SetNumberFormat ("long e")
void TRibbon::VLF_longeExecute() {}

// TVarViewFrame.SetNumberFormat ("short E")
void TRibbon::VLF_shortE_Execute() {}

// TVarViewFrame.SetNumberFormat ("long E")
void TRibbon::VLF_longE_Execute() {}

// TVarViewFrame.SetNumberFormat ("short g")
void TRibbon::VLF_shortgExecute() {}

// TVarViewFrame.SetNumberFormat ("long g")
void TRibbon::VLF_longgExecute() {}

// TVarViewFrame.SetNumberFormat ("short G")
void TRibbon::VLF_shortG_Execute() {}

// TVarViewFrame.SetNumberFormat ("long G")
void TRibbon::VLF_longG_Execute() {}

// TVarViewFrame.SetNumberFormat ("hex")
void TRibbon::VLF_HexExecute() {}

// TVarViewFrame.SetNumberFormat ("user")
void TRibbon::VLF_userExecute() {}

// print the viewed table
void TRibbon::VV_printExecute() {}

// TVarViewFrame.ExportXLS
void TRibbon::VV_exportXLSExecute() {}

// TVarViewFrame.ExportODS
void TRibbon::VV_exportOpenOfficeExecute() {}

// TVarViewFrame.ExportCSV
void TRibbon::VV_exportCSVExecute() {}

// TVarViewFrame.ExportMAT
void TRibbon::VV_exportMATExecute() {}

// TVarViewFrame.ExportTab
void TRibbon::VV_exportTABExecute() {}

// TVarViewFrame.ExportText
void TRibbon::VV_exportTEXTExecute() {}

// TVarViewFrame.ExportXML
void TRibbon::VV_exportXMLExecute() {}

// ---- The current-folder panel -----------------------------------------------

// TDirFilesFrame.RefreshFiles
void TRibbon::DF_refreshExecute() {}

// SendGoUpCommand: CommandPending := true, then "cd .."
void TRibbon::DF_goupExecute() {}

// ChooseFolderAndChangeDir: a folder dialog, then CommandPending := true and ChangeOctaveDir
void TRibbon::DF_NavigateToFolderExecute() {}

// TDirFilesFrame.CreateNewFolder
void TRibbon::DF_NewfolderExecute() {}

// TDirFilesFrame.CreateNewScript
void TRibbon::DF_createNewScriptExecute() {}

// AddCurrentFolderToPath
void TRibbon::DF_addtoPathsExecute() {}

// searcherForm gets CurrentOctaveDir as its search folder and is shown modally
void TRibbon::DF_SearchinFilesExecute() {}

// TDirFilesFrame.AddSelectedToPath (false: the selected folders only)
void TRibbon::DF_addSelectedTopathsExecute() {}

// TDirFilesFrame.AddSelectedToPath (true: with their sub-folders)
void TRibbon::DF_addselectedwithSubFoldersExecute() {}

// TDirFilesFrame.ZipSelected
void TRibbon::DF_zipExecute() {}

// TDirFilesFrame.DeleteSelected
void TRibbon::DF_deleteExecute() {}

// TDirFilesFrame.RenameSelected
void TRibbon::DF_renameExecute() {}

// TDirFilesFrame.ShowProperties
void TRibbon::DF_ShowfilepropertesExecute() {}

// TDirFilesFrame.OSRunSelected
void TRibbon::DF_OSrunExecute() {}

// TDirFilesFrame.CutSelected
void TRibbon::df_cutExecute() {}

// TDirFilesFrame.CopySelected
void TRibbon::df_copyExecute() {}

// TDirFilesFrame.PasteIntoFolder
void TRibbon::df_pasteExecute() {}

// TDirFilesFrame.ShowContents
void TRibbon::Df_showcontentsExecute() {}

// TDirFilesFrame.TarSelected
void TRibbon::DF_tarExecute() {}

// TDirFilesFrame.ImportSelected
void TRibbon::DF_importExecute() {}

// TDirFilesFrame.RunSelectedScript
void TRibbon::DF_RunScriptExecute() {}

// TDirFilesFrame.ViewHelp
void TRibbon::DF_ViewHelpExecute() {}

// TDirFilesFrame.LoadSelected
void TRibbon::DF_loadExecute() {}

// ---- The scripts panel ------------------------------------------------------

// TscriptsFrame.NewFile
void TRibbon::S_NewFileExecute() {}

// TscriptsFrame.OpenFiles
void TRibbon::S_openfileExecute() {}

// with an active script whose editor has a selection: cut it to the clipboard; TOctavefile.UpdateStatus
void TRibbon::S_CutExecute() {}

// with an active script whose editor has a selection: copy it to the clipboard; TOctavefile.UpdateStatus
void TRibbon::S_CopyExecute() {}

// with an active script whose editor can undo: undo; TOctavefile.UpdateStatus
void TRibbon::S_UndoExecute() {}

// with an active script whose editor can redo: redo; TOctavefile.UpdateStatus
void TRibbon::S_RedoExecute() {}

// TOctavefile.IndentSelection of the active script
void TRibbon::S_IndentExecute() {}

// TOctavefile.UnindentSelection of the active script
void TRibbon::S_unindentExecute() {}

// TOctavefile.CommentSelection of the active script
void TRibbon::S_commentExecute() {}

// TOctavefile.UncommentSelection of the active script
void TRibbon::S_uncommentExecute() {}

// TOctavefile.Save (false) of the active script
void TRibbon::S_saveExecute() {}

// TOctavefile.Save (true) of the active script
void TRibbon::S_saveasExecute() {}

// TOctavefile.Save (false) for every open script, first to last, results ignored
void TRibbon::S_saveallExecute() {}

// TOctavefile.Print of the active script
void TRibbon::S_printExecute() {}

// TOctavefile.ShowFindBar of the active script
void TRibbon::S_findExecute() {}

// fold all regions of the active script; the folding button shows its "fold" picture
void TRibbon::s_foldExecute() {}

// unfold all regions of the active script; the folding button shows its "unfold" picture
void TRibbon::s_unfoldExecute() {}

// TOctavefile.EvaluateSelection of the active script
void TRibbon::S_evalselectionExecute() {}

// TOctavefile.ChangeCase (true) of the active script
void TRibbon::S_selectedtexttoLowercaseExecute() {}

// TOctavefile.ChangeCase (false) of the active script
void TRibbon::S_selectedtexttoUppercaseExecute() {}

// with an active script: TOctavefile.Close, asking when its editor is modified
void TRibbon::S_CloseActiveExecute() {}

// TOctavefile.Close for each script from the last to the first, asking for modified ones; stop at the first one the user keeps
void TRibbon::S_closeAllExecute() {}

// as S_closeAll, skipping the active script
void TRibbon::S_closeallexceptActiveExecute() {}

// select all text of the active script
void TRibbon::S_selectallExecute() {}

// select the caret line of the active script
void TRibbon::S_selectlineExecute() {}

// select the caret paragraph of the active script
void TRibbon::S_selectparagrafExecute() {}

// with an active script: GotoLineDialog; on OK the caret line := the number, a negative one counting as 0
void TRibbon::S_gotolineExecute() {}

// TOctavefile.ShowReplaceBar of the active script
void TRibbon::S_FindandReplaceExecute() {}

// with an active script and a last search text: the find bar on the script's tab, attached to its editor (editable, find mode), FindNextButtonClick
void TRibbon::S_findnextExecute() {}

// as S_findnext with FindPreviousButtonClick
void TRibbon::S_findpreviousExecute() {}

// ---- Running and debugging the active script --------------------------------

// TOctavefile.Run of the active script
void TRibbon::SE_RunExecute() {}

// TOctavefile.DebugContinue of the active script
void TRibbon::SE_DBContinueExecute() {}

// with an active script: DebugStep
void TRibbon::SE_DBstepExecute() {}

// with an active script: DebugDown
void TRibbon::SE_dbdownExecute() {}

// with an active script: DebugUp
void TRibbon::SE_dbupExecute() {}

// with an active script: DebugQuit
void TRibbon::se_dbquitExecute() {}

// ---- The find-in-files results ----------------------------------------------

// ShowSelectedContents of the find-in-files results
void TRibbon::SF_ShowContentsExecute() {}

// OSOpenSelected of the find-in-files results
void TRibbon::SF_OSExecuteExecute() {}

// ImportSelectedFile of the find-in-files results
void TRibbon::SF_importExecute() {}

// OpenSelectedFile of the find-in-files results
void TRibbon::SF_loadopenExecute() {}

// ImportFromFile: choose a text file and import it
void TRibbon::SF_importFromFileExecute() {}

// ---- The history panel ------------------------------------------------------

// THistoryFrame.EvaluateSelection
void TRibbon::H_evalselectionExecute() {}

// THistoryFrame.DeleteSelection
void TRibbon::H_deleteselectionExecute() {}

// THistoryFrame.PrintHistory
void TRibbon::H_printExecute() {}

// attach the history's find bar to the history editor (read-only, find mode) and focus its search box
void TRibbon::H_findExecute() {}

// ---- The console ------------------------------------------------------------

// print the console text
void TRibbon::C_printExecute() {}

// attach the console's find bar to the console (read-only, find mode) and focus its search box
void TRibbon::C_findExecute() {}

// ---- The preferences dialog -------------------------------------------------

// show octavefinderform modally (the preferences dialog's button)
void TRibbon::P_searchoctaveExecute() {}

// AddUserPathFromDialog (the preferences dialog's button)
void TRibbon::P_addtouserpathsExecute() {}

// DeleteSelectedUserPaths (the preferences dialog's button)
void TRibbon::P_deleteuserpathsExecute() {}

// SaveConfigFileText (the preferences dialog's button)
void TRibbon::P_configmemosaveExecute() {}

// SelectEditorFont (the preferences dialog's button)
void TRibbon::P_SelectEditorFontExecute() {}

// ---- pieces of handlers ------------------------------------------------------

// The packages dialog inspackages, shown without waiting for the list.
void TRibbon::showPackagesForm() {}

// The clipboard text pasted into the active script's editor when it can
// paste; then TOctavefile.UpdateStatus.
void TRibbon::pasteIntoActiveScript() {}

// FileName of the active script; empty without one.
QString TRibbon::activeScriptFileName() const { return QString(); }
