// The user's actions on workspace variables turned into Octave commands, and
// the one-call requests of the path, package and configuration dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The data file being loaded and the load option that goes with it; the
// load-selection dialog reads them when the file's variable list arrives.
extern QString LoadFileName;
extern QString LoadFileFormat;
// The "Don't show anymore" box of the delete question was ticked (this run).
extern bool DeleteVariablesDontShow;

// The dialogs and panels these operations need. Their owners register them;
// an unset AskVariableName, AskText or SelectedVariableName counts as
// Cancel, an unset QuestionDialog asks through MessageDlg, and an unset
// OpenImportFile ignores the file.
struct TVariableCommandHooks {
    std::function<int(QString &name)> AskVariableName;
    std::function<int(QString &text, const QString &caption, const QString &prompt, const QString &initialText)> AskText;
    std::function<int(const QString &message, bool &dontShow)> QuestionDialog;
    // The caption of the variable list's selected item; empty when nothing is
    // selected or the list shows the Functions view.
    std::function<QString()> SelectedVariableName;
    std::function<void(const QString &fileName, const QString &separator)> OpenImportFile;
};
extern TVariableCommandHooks VariableCommandHooks;

// Fills a printf-style template (%s, %d, %%). A placeholder standing between
// single quotes makes that whole quoted text a safe Octave string
// expression (quotes doubled; a line break as char(10)); one outside quotes
// takes its argument as it is.
QString FormatOctaveCommand(const QString &templ, const QStringList &args);

// The save dialog's filter index (1 to 9): save option and extension; an
// index outside the table counts as 1.
QString SaveOptionForFilter(int filterIndex);
QString SaveExtensionForFilter(int filterIndex);
// The filter whose extension the file name ends with; 1 when none does.
int SaveFilterForFile(const QString &fileName);
// The chosen name with the extension of the filter, added once.
QString SaveFileNameFor(const QString &chosen, int filterIndex);
// The load option for a data file by its extension (exact case); empty for
// any other file. ".fhdf5" gives "-fhdf5", which LoadVariablesFromFile sends
// as "-hdf5", the form Octave's load accepts.
QString LoadOptionForFile(const QString &fileName);
// name + "_copy", or name + "_copy" + n with the first free n from 1.
QString FreeCopyName(const QString &name);
// folder/VariableSnapshot followed by the first i from 1 whose ".mat" file
// does not exist.
QString QuickSaveFileBase(const QString &folder);

void CreateBlankVariable();
void RenameVariable(const QString &oldName);
void DuplicateVariable();
void DeleteSelectedVariables();
void SaveVariablesDialog(bool ask, bool all);
void LoadVariablesDialog();
void LoadVariablesFromFile(const QString &fileName, const QString &option);
void AddUserPaths(bool silent);
// Octave's addpath and rmpath split a name at ":" (pathsep): a folder
// holding one cannot be sent. These send nothing for it and return false;
// the caller tells the user (PathRefusedText, or WarnPathRefused in the
// console).
bool FolderFitsOctavePath(const QString &folder);
QString PathRefusedText(const QString &folder);
void WarnPathRefused(const QString &folder);
bool AddOctavePath(const QString &folder);
bool RemoveOctavePath(const QString &folder);
void RequestPathList();
void RequestPackageList();
void RequestPackageDescriptions();
void RequestOctaveConfig();
// "pkg install" with the options and the quoted file, the end marker on
// the same line, then a new package list request.
void InstallPackage(const QString &fileName, bool checkDependencies, bool global, bool verbose);
// Removal through the helper Vexmira_pkgrm, which picks the scope.
void UninstallPackage(const QString &name);
// "pkg load 'name'" or "pkg unload 'name'" (the name as given, quoted),
// flagged so that a workspace refresh follows.
void LoadPackage(const QString &name, bool load);
