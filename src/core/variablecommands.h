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
void AddOctavePath(const QString &folder);
void RemoveOctavePath(const QString &folder);
void RequestPathList();
void RequestPackageList();
void RequestPackageDescriptions();
void RequestOctaveConfig();
void InstallPackage(const QString &fileName, bool checkDependencies, bool global, bool autoLoad, bool verbose);
void UninstallPackage(const QString &name);
