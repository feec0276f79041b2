// Writing files so that a failure never costs the old one: every byte goes
// to a temporary file beside the target, which replaces it only once all of
// them are on disk. A full disk, a quota or a broken device is reported in
// the system's words ("No space left on device") and leaves the old file
// as it was. A file whose owner or group the new one cannot take, or that
// has further hard links, is written in place instead, after a copy of its
// old content beside it that undoes a failed write. Every writer of the
// program's files goes through here.
//
// The name is looked at once: its folder is opened, and from then on every
// step works on the entry in that folder (a link is followed at that one
// moment only, to its target's entry). Whatever happens to the name while
// the write goes on, no later step resolves it again, so no link that
// appears meanwhile is ever written through; the old file is swapped out
// atomically and checked to be the one that was looked at, else put back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

// What went wrong, as the "File I/O error." box names it: the error's class
// and the system's reason followed by the file's name.
struct TFileError
{
    QString ClassName;
    QString Message;
    int SystemError = 0;  // the errno of the failure
    bool Refused = false; // nothing was tried: Message says why in words
};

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

// Who may read what is written.
enum class TFileAccess {
    Shared,  // an existing file keeps its owner, group, mode and links; a new one gets 0666 less the umask
    Private, // 0600, also for a file that had wider bits (settings, history)
};

class TSafeFile
{
public:
    explicit TSafeFile(const QString &fileName, TFileAccess access = TFileAccess::Shared);
    ~TSafeFile(); // an uncommitted write is dropped and the old file stays
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // A folder that lets us write its files but not create new ones (no
    // write permission, a read-only mount with the file mounted writable
    // over it) still gets an existing file written, in place, after a copy
    // of its old content elsewhere that undoes a failed write (only script
    // saves, where refusing would be worse).
    void SetWriteInPlaceFallback(bool on) { m_inPlaceFallback = on; }
    // The file the caller read and means to replace: Open writes that entry
    // (a link's target as it was then) and refuses, naming the reason, when
    // it is a link now, lies in another folder or holds another file.
    void SetExpectedFile(const TFileIdentity &file) { m_expected = file; }

    bool Open();
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Every byte on disk, then the old file replaced; false (and the old
    // file untouched) when any step failed, also an earlier Write.
    bool Commit();
    void Cancel();

    QString FileName() const { return m_fileName; }
    const TFileError &Error() const { return m_error; }
    // After a Commit: the file now in place, for the next save to expect.
    const TFileIdentity &Written() const { return m_written; }

private:
    friend class TSiblingFiles;
    bool fail(const char *className, int err);
    bool refuse(const QString &reason);
    bool lookAtEntry();
    bool makeTemporary();
    bool openInPlace();
    bool makeBackup();
    bool replaceOld();
    void restore();
    void removeTemporary();
    void recordWritten();

    QString m_fileName;
    TFileAccess m_access;
    TFileIdentity m_expected;
    TFileIdentity m_written;
    int m_dirFd = -1;       // the folder of the entry written
    QByteArray m_folder;    // its name, for messages and the backup
    QByteArray m_entry;     // the entry's name in it
    bool m_viaLink = false; // fileName was a link to the entry
    bool m_oldExists = false;
    struct stat m_old {};   // the entry as it was looked at
    QByteArray m_temp;      // the temporary file's name in the folder; empty when writing in place
    dev_t m_tempDevice = 0;
    ino_t m_tempInode = 0;
    QByteArray m_backup;    // the old content's copy while writing in place (a full path)
    int m_fd = -1;
    int m_backupFd = -1;
    mode_t m_mode = 0600;   // what the new file gets once it is whole
    bool m_inPlace = false;
    bool m_inPlaceFallback = false;
    bool m_forOtherWriter = false;
    bool m_failed = false;
    TFileError m_error;
};

// The whole new content of a file, through TSafeFile.
bool WriteFileSafely(const QString &fileName, const QByteArray &bytes, TFileAccess access = TFileAccess::Shared,
                     TFileError *error = nullptr);

// Appends to a file, creating it when missing (with the access given). A
// failed append takes its own bytes back off the end, so what the file held,
// and what another instance appended meanwhile, stays whole. Growing files
// (the history's backup) are appended to rather than copied at every change.
bool AppendFileSafely(const QString &fileName, const QByteArray &bytes, TFileAccess access = TFileAccess::Private,
                      TFileError *error = nullptr);

// A file that another program (Octave's save) writes and then renames over
// the target itself: a new empty file beside the target (beside a link's
// target), with the old file's owner and bits, made as TSafeFile makes its
// own. The paths reach the folder and the file opened here through this
// process's descriptors (/proc), so neither a link put in their place nor a
// folder swapped on the way redirects the write or the rename; where /proc
// is missing they are the plain paths.
struct TSiblingFile
{
    QString WritePath;  // where the writer puts its bytes: this very file
    QString TempPath;   // its name in the target's folder, for the rename
    QString TargetPath; // the entry the rename replaces
};
// False, with the reason, where the folder takes no new file or fileName
// is no regular file. The file stays in work until its writer renamed or
// removed it (SettleSiblingFiles) or can no longer finish (DropSiblingFiles).
bool CreateSiblingFile(const QString &fileName, TSiblingFile *sibling, TFileError *error);
// Forgets the sibling files whose writer is done with them; each that took
// its target's place is told as a file in place.
void SettleSiblingFiles();
// The one sibling file will not be written after all: it is removed.
void DropSiblingFile(const TSiblingFile &sibling);
// Their writer ended, or answered every command that would finish them:
// every sibling file still there is removed.
void DropSiblingFiles();
// The name is one of the sibling files in work in that folder: the file
// list never shows them.
bool IsSiblingFileInWork(const QString &folder, const QString &name);
// The paths of every sibling file in work, the newest last.
QVector<TSiblingFile> SiblingFilesInWork();

// Told the name of each file once it has taken its place (a commit, or a
// sibling file its writer renamed over the target): the file list
// refreshes from it. An empty function stops it.
void SetFileInPlaceHook(std::function<void(const QString &fileName)> hook);

// Creates a folder for this user only (0700), with its missing parents.
bool MakePrivateFolder(const QString &path);

// The one seam of every write above: a stand-in for write(2) that gets the
// target's name as well. Tests make the disk fill up part-way with it; an
// empty function puts the real write back.
using TFileWriteSeam = std::function<ssize_t(int fd, const QString &fileName, const char *data, size_t size)>;
void SetFileWriteSeam(TFileWriteSeam seam);

// The moments of a save at which another user may act on the name: tests
// swap it there. A step returning an errno makes that step fail as the
// system would (making the temporary file: EROFS, EACCES); 0 goes on.
enum class TSaveStep {
    Looked,        // the name was looked at and checked
    MakeTemporary, // the temporary file is about to be made
    Written,       // every byte is in the temporary file
    Replacing,     // the old file is about to be replaced
    InPlaceOpened, // the old file is open to be written in place
};
using TSaveStepSeam = std::function<int(TSaveStep step, const QString &fileName)>;
void SetSaveStepSeam(TSaveStepSeam seam);
