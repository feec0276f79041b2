// Reading folders and walking folder trees, the one way every file
// operation of the current-folder panel visits the disk.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What a directory entry is, as the entry itself says (a symbolic link is a
// link, whatever it points to).
enum class TEntryType { Folder, File, Link, Special, Missing };

struct TDirEntry {
    QString Name;
    TEntryType Type = TEntryType::Missing;
};

// The type of the entry at path, never following a final symbolic link.
// FIFOs, sockets and devices are Special.
TEntryType EntryTypeOf(const QString &path);
// Nothing at all (not even a dangling link) holds the path.
bool PathIsFree(const QString &path);

// The entries of one folder without "." and "..", in the order of
// CompareFileItemsByName. A folder that cannot be read gives none.
QVector<TDirEntry> ReadFolderEntries(const QString &folder);

struct TWalkEntry {
    QString Path;     // full path
    QString Relative; // path below the walk's root, "/"-separated
    TEntryType Type = TEntryType::Missing;
};

// Visits every entry below root breadth-first (a folder's own entries in
// name order, then its subfolders in the order found); the root itself is
// not visited. Symbolic links are visited as links and never descended,
// so links back into the tree cannot make the walk endless. The visitor
// returns false to stop the walk; the result is false when it was stopped.
bool WalkFolderTree(const QString &root, const std::function<bool(const TWalkEntry &)> &visit);

// Appends every folder below folder (no links), breadth-first; true when
// it found any. progress, when given, is called after each folder found
// with the number found so far.
bool CollectSubfolderTree(const QString &folder, QStringList &result,
                          const std::function<void(int found)> &progress = {});

// Appends folder + name for every entry of the folder that is no folder
// (files, links and special files alike).
void ListFolderFiles(const QString &folder, QStringList &list);

// Renames without ever replacing an existing entry; false when the target
// is taken or the rename fails. errorCode receives errno on failure.
bool RenameNoReplace(const QString &from, const QString &to, int *errorCode = nullptr);

// Removes the entry at path: a link is unlinked (its target stays), a
// folder goes with everything below it, anything else is unlinked. False
// when anything stayed.
bool RemoveEntry(const QString &path);

// Tests make chosen removals fail: the check gets each path about to be
// removed and returns true to fail it. An empty check restores normal work.
void SetRemoveFaultForTesting(std::function<bool(const QString &path)> check);

// Tests make chosen renames fail as another file system would: the check
// gets each path about to be renamed and returns the errno to fail it
// with, 0 to let it go on. An empty check restores normal work.
void SetRenameFaultForTesting(std::function<int(const QString &from)> check);

// path with exactly one trailing "/".
QString WithTrailingSlash(const QString &path);
