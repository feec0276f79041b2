// What the current-folder panel's actions do to the disk and send to
// Octave, as plain functions returning statuses and texts; the panel shows
// the boxes.
#pragma once

#include <QString>
#include <QStringList>

// ---- Open by kind -------------------------------------------------------------
enum class TOpenKind { Folder, DataFile, Script, Text, Nothing };
struct TOpenDecision {
    TOpenKind Kind = TOpenKind::Nothing;
    QString LoadOption; // for DataFile
};
// A folder; a data file by its exact extension (".mat", ".hdf5", ...); a
// ".m" script; ".txt" or any text file; else nothing.
TOpenDecision OpenKindOf(const QString &path);

// ---- Commands to Octave -------------------------------------------------------
struct TOctaveCommand {
    QString Text;         // empty: send nothing
    bool Flagged = false; // a workspace refresh follows
};
// help('<name>') for a row caption ending with ".m"; empty otherwise.
QString ViewHelpCommand(const QString &caption);
// The line that runs the script as the editor's Run does (see
// RunScriptText); flagged, since a script changes variables. Empty for
// anything but a ".m" file.
TOctaveCommand RunScriptCommand(const QString &fullPath);
// addpath(['a',pathsep,'b',pathsep]); or addpath(['a']); for one folder;
// empty for none (addpath([]) is an error).
QString AddPathCommand(const QStringList &folders);
// Takes out the folders holding the path separator ":", which addpath
// would split into other folders, and returns them.
QStringList TakePathSeparatorFolders(QStringList &folders);
// The helper request adding the current folder; empty when it holds ":".
QString AddCurrentFolderCommand(const QString &folder);
// The text listing folders left out of the path.
QString PathSeparatorFoldersText(const QStringList &folders);

// ---- New folder and script ----------------------------------------------------
enum class TCreateResult { Created, Exists, Failed, BadName };
// A name for one entry of a folder: no "/", no line break, not "." or "..".
bool IsOneEntryName(const QString &name);
// One folder level: folder/answer as typed. The answer is one name
// (IsOneEntryName), else it is refused (BadName); *reason gets the
// system's reason of a failure.
TCreateResult CreateNewFolderIn(const QString &folder, const QString &answer, QString *created = nullptr,
                                QString *reason = nullptr);
// answer with ".m" added unless it ends with ".m".
QString NewScriptName(const QString &answer);
// An empty file; an existing one is never touched. errorText says why a
// creation failed.
TCreateResult CreateNewScriptIn(const QString &folder, const QString &answer, QString *created = nullptr,
                                QString *errorText = nullptr);

// ---- Delete, rename, availability ---------------------------------------------
// "Are you sure you want to delete all %d file(s)?" and, below 14 paths,
// every path on its own line.
QString DeleteQuestionText(const QStringList &paths);
// Removes each path (a link itself, never its target; a folder with all it
// holds) and returns the ones that failed.
QStringList DeletePaths(const QStringList &paths);
// Renames path to newName in its own folder; refuses empty names and what
// is not one entry's name (as New folder does, in its words), and never
// replaces an existing entry. *reason gets why not, in words.
bool RenameEntry(const QString &path, const QString &newName, QString *reason = nullptr);

enum class TAvailability {
    Openable, // folders, links and files that open for reading
    Present   // anything the file system holds (the delete test)
};
// Removes the unavailable paths from the list (walking from the last) and
// returns them in list order.
QStringList TakeUnavailablePaths(QStringList &paths, TAvailability rule);
