// The user's actions on workspace variables turned into Octave commands, and
// the one-call requests of the path, package and configuration dialogs.
#pragma once

#include "core/siblingfiles.h"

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

// Octave's save writes a short file on a full disk without a word, so
// every file the program has it write goes to a new file beside the
// target first (temp, from SiblingFiles().Create), which the helper
// Vexmira_savecheck reads back and only then renames over target; else
// it removes it and tells why. prepare runs first inside the same guard
// (its failure is told the same way), after once the check is done, also
// after an interrupt (which removes the new file too); names are the plain
// names saved, done the lines printed once the file is in place.
QString CheckedSaveCommand(const QString &prepare, const QString &option, const TSiblingFile &temp,
                           const QString &target, const QStringList &names, const QString &after,
                           const QStringList &done);
// The temporary file for CheckedSaveCommand; false after telling the user
// why the folder takes no file.
bool PrepareCheckedSave(const QString &target, TSiblingFile *temp);
// A command that was never sent: the new files that PrepareCheckedSave
// made for it, still empty, are removed.
void DiscardHeldBackSave(const QString &command);
// When the name to be written is not the one the dialog confirmed and a
// file of that name exists, asks before replacing it; true to go on.
bool ConfirmReplaceChanged(const QString &confirmed, const QString &written);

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
// The name pkg install is given for the archive: its own when no shell can
// misread it (or when there is no such file), else a link of plain name to
// it in a private folder (the session's), removed with that folder.
QString PackageFileForOctave(const QString &fileName);
// "pkg install" with the options and the quoted file, the end marker on
// the same line, then a new package list request.
// autoLoad and the package's name (from its archive; empty when unknown)
// are noted until the next package list shows whether it was installed.
void InstallPackage(const QString &fileName, bool checkDependencies, bool global, bool autoLoad, bool verbose,
                    const QString &packageName = QString());
// A package list arrived: the installation noted above takes effect for a
// package now listed (in AutoloadPackages or out of it).
void PackageListArrived(const QStringList &names);
// "pkg load" of each package in AutoloadPackages, each its own command,
// for the connect sequence.
void LoadAutoloadPackages();
// Removal through the helper Vexmira_pkgrm, which picks the scope; the
// package is no longer loaded at start-up.
void UninstallPackage(const QString &name);
// "pkg load 'name'" or "pkg unload 'name'" (the name as given, quoted),
// flagged so that a workspace refresh follows.
void LoadPackage(const QString &name, bool load);
