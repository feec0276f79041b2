// The file a name leads to, looked at once: the entry (a folder and a name
// in it) and what that entry holds. Reads and saves compare what they meet
// with what was looked at before, so a name swapped meanwhile, a link put
// in its place or a folder replaced is noticed instead of followed.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// The file a name led to when it was read or written: the entry (a folder
// and a name in it: the name's own, or its link's target's at that moment)
// and what that entry held. A later save replaces that entry and nothing
// else, and only while it still holds the same file.
struct TFileIdentity
{
    bool Exists = false;
    bool IsLink = false;   // the name itself was a symbolic link
    QByteArray Folder;     // the entry's folder, as the system spells it
    QByteArray Entry;      // the entry's name in it
    dev_t FolderDevice = 0;
    ino_t FolderInode = 0;
    dev_t Device = 0;
    ino_t Inode = 0;
    qint64 Size = 0;
    // Any change of the file moves it, also a rewrite of the same inode
    // whose old time stamp was put back (touch -d).
    qint64 ChangeTimeNs = 0;
    qint64 ModifyTimeNs = 0;
};
// What fileName leads to now. With an open descriptor of what was read,
// the file's own data come from it (a name swapped between the open and
// this look then no longer matches what was read).
TFileIdentity FileIdentityOf(const QString &fileName, int openedFd = -1);
// The entry `was` names, as it is now: its folder opened again and compared,
// the entry looked at without following a link. *turned gets why it can no
// longer be written at all (a link or no regular file in its place, its
// folder replaced), naming fileName; empty otherwise. Not existing: deleted.
TFileIdentity FileIdentityNow(const QString &fileName, const TFileIdentity &was, QString *turned);
// The same entry holding the same, unchanged file.
bool SameFile(const TFileIdentity &a, const TFileIdentity &b);
// Opens the entry `was` names for reading, in its folder of then and
// through no link (a reload reads what a save would write): the
// descriptor, or -1 with *turned or errno saying why; *opened gets what
// the descriptor holds.
int OpenFileEntry(const QString &fileName, const TFileIdentity &was, TFileIdentity *opened, QString *turned);

// ---- What the writers build on ------------------------------------------------

// The entry a write to a name replaces, looked at once: the name's folder
// opened, a link followed to its target's entry and no further.
struct TFileEntry {
    int dirFd = -1;
    QByteArray folder;
    QByteArray name;
    bool viaLink = false;
    bool exists = false;
    struct stat st {};
    QString refusal; // why it may not be written, in words
    int err = 0;     // why it cannot be looked at

    TFileEntry() = default;
    TFileEntry(const TFileEntry &) = delete;
    TFileEntry &operator=(const TFileEntry &) = delete;
    ~TFileEntry();
    int release();
};
void LookUpFileEntry(const QString &fileName, TFileEntry &e);

// The folder itself, for the *at calls: reading it is not needed.
int OpenFolderOnly(const QByteArray &folder);
// Why the entry may not be replaced by a file, in words; empty for a
// regular file or a folder.
QString FileKindRefusal(const QString &fileName, const struct stat &st);
qint64 FileTimeNs(const struct timespec &t);
// st is the regular file id was taken of, unchanged.
bool HoldsIdentity(const struct stat &st, const TFileIdentity &id);
// The entry of folder dirFd as it holds a regular file now.
TFileIdentity IdentityOfEntry(int dirFd, const QByteArray &folder, const QByteArray &entry, bool viaLink);

// Why a save stopped, naming the file.
QString FileChangedText(const QString &fileName);
QString FileLinkedText(const QString &fileName);
QString OtherFileText(const QString &fileName);
QString FolderReplacedText(const QString &fileName);
