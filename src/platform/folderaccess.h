// What the system tells about a folder without asking the process that is
// in it: which folder a child process works in (/proc), who may write into
// a folder, and what it holds. Everything goes through one open descriptor
// of the folder, so a name swapped meanwhile changes nothing of what is
// read.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// The folder a process works in, opened (O_DIRECTORY); -1 when /proc does
// not tell. *path gets its name as the system gives it, " (deleted)" and
// all.
int OpenProcessWorkingFolder(qint64 pid, QByteArray *path);
// A folder opened by its name, links followed; -1 when it cannot be.
int OpenFolder(const QByteArray &path);

// Who besides this process's user may add entries to an open folder.
struct TFolderWriters {
    bool Known = false;      // the folder could be examined
    uid_t Owner = 0;
    bool OtherOwner = false; // neither this user nor root owns it
    bool OthersWrite = false; // the mode lets every user write
    bool GroupWrite = false;  // members of its group other than this user may write
    gid_t Group = 0;
    bool AclWrite = false;    // an access list lets another user or group write
};
TFolderWriters FolderWriters(int folderFd);

// One entry of an open folder and, for a folder among them, the names it holds.
struct TFolderEntry {
    QByteArray Name;
    bool IsFolder = false;      // links followed; told only for names starting with one of folderPrefixes
    TFolderWriters Writers;     // a folder's, when IsFolder and it was opened
    QList<QByteArray> Children; // a folder's entries, when asked for
};
// The entries, "." and ".." left out; *ok is false when the folder cannot
// be listed. Whether an entry is a folder is asked only of the names that
// start with one of folderPrefixes (one call to the system each); the
// children of the folders whose names start with one of childPrefixes are
// listed too.
QList<TFolderEntry> ListFolder(int folderFd, const QByteArray &folderPrefixes, const QByteArray &childPrefixes,
                               bool *ok);

// A fingerprint of an open folder and of the sub-folders named, that
// changes whenever an entry is added, removed or renamed in any of them, or
// their owner or mode changes.
QByteArray FolderStamp(int folderFd, const QList<QByteArray> &subFolders);

// The user whose view counts, this process's own unless a test takes
// another's ((uid_t)-1 gives it back).
uid_t FolderAccessUser();
void SetFolderAccessUser(uid_t uid);

// The names of a user and a group, for the user's words.
QString UserName(uid_t uid);
QString GroupName(gid_t gid);
