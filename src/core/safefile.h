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

#include "core/fileidentity.h"

#include <QByteArray>
#include <QString>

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

// Who may read what is written.
enum class TFileAccess {
    Shared,  // an existing file keeps its owner, group, mode and links; a new one gets 0666 less the umask
    Private, // 0600, also for a file that had wider bits (settings, history)
};

// A new file beside a target, made by this process alone (0600), which a
// save writes before it takes the target's place. It is removed when this
// object goes, but only while its name still holds it; Forget leaves the
// name to whoever took it. While it is there the save journal names it, so
// that the next start removes it should this process be killed.
class TTemporaryFile
{
public:
    TTemporaryFile() = default;
    ~TTemporaryFile();
    TTemporaryFile(TTemporaryFile &&other) noexcept;
    TTemporaryFile &operator=(TTemporaryFile &&other) noexcept;
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;

    // Made in the folder dirFd (named folder) of the entry target: 0, or
    // the errno.
    int Create(int dirFd, const QByteArray &folder, const QByteArray &target);
    bool IsMade() const { return !m_name.isEmpty(); }
    int Fd() const { return m_fd; }
    int FolderFd() const { return m_dirFd; }
    const QByteArray &Folder() const { return m_folder; }
    const QByteArray &Name() const { return m_name; }
    const QByteArray &Target() const { return m_target; }
    dev_t Device() const { return m_device; }
    ino_t Inode() const { return m_inode; }
    // Its descriptor closed, the name kept: 0, or the errno of the close
    // (some file systems report a full disk only then).
    int Close();
    // Its name still holds it.
    bool IsThere() const;
    // The target's entry holds it: it has taken the target's place.
    bool IsInPlace() const;
    // It is name in the folder folderStat describes.
    bool IsNamed(const struct stat &folderStat, const QByteArray &name) const;
    // Its name belongs to the target or to nobody now.
    void Forget();
    void Remove();

private:
    int m_dirFd = -1; // a descriptor of the folder of its own
    int m_fd = -1;
    QByteArray m_folder;
    QByteArray m_name;
    QByteArray m_target;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_record = 0; // its line in the save journal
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
    // For a file that another program writes and then renames over the
    // target itself: Open makes the temporary file alone, with the bits it
    // keeps, and never writes in place.
    void SetForOtherWriter(bool on) { m_forOtherWriter = on; }
    // After such an Open: the temporary file, handed over, which this
    // object then neither commits nor removes.
    TTemporaryFile ReleaseTemporary();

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
    bool fail(const char *className, int err);
    bool refuse(const QString &reason);
    bool lookAtEntry();
    bool makeTemporary();
    bool openInPlace();
    bool makeBackup();
    bool replaceOld();
    void restore();
    int fd() const { return m_inPlace ? m_fd : m_temp.Fd(); }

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
    TTemporaryFile m_temp;  // not made when writing in place
    QByteArray m_backup;    // the old content's copy while writing in place (a full path)
    int m_fd = -1;          // the file written in place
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

// Told the name of each file once it has taken its place (a commit, or a
// sibling file its writer renamed over the target): the file list
// refreshes from it. An empty function stops it.
void SetFileInPlaceHook(std::function<void(const QString &fileName)> hook);
void TellFileInPlace(const QString &fileName);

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
