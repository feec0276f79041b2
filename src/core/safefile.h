// Writing files so that a failure never costs the old one: every byte goes
// to a temporary file beside the target, which replaces it only once all of
// them are on disk. A full disk, a quota or a broken device is reported in
// the system's words ("No space left on device") and leaves the old file
// as it was. A file whose owner or group the new one cannot take, or that
// has further hard links, is written in place instead, after a copy of its
// old content beside it that undoes a failed write. Every writer of the
// program's files goes through here.
#pragma once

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

// Which file a name leads to, as a save compares it with the one opened.
struct TFileIdentity
{
    bool Exists = false;
    bool IsLink = false; // the name itself is a symbolic link
    dev_t Device = 0;    // of the file it leads to
    ino_t Inode = 0;
};
TFileIdentity FileIdentityOf(const QString &fileName);
// Why the name no longer leads to the file `was` identified (in words, for
// a refusal), or empty when it does. A file replaced by another regular file
// (another program saved it) is not told here: see SameFile.
QString FileTurnedReason(const QString &fileName, const TFileIdentity &was, const TFileIdentity &now);
bool SameFile(const TFileIdentity &a, const TFileIdentity &b);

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

    // A folder that lets us write its files but not create new ones still
    // gets an existing file written, in place (what a failure then costs
    // cannot be undone: only script saves, where refusing would be worse).
    void SetWriteInPlaceFallback(bool on) { m_inPlaceFallback = on; }
    // The file the caller read and means to replace: Open refuses, naming
    // the reason, when the name has since become a link or leads elsewhere.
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

private:
    bool fail(const char *className, int err);
    bool refuse(const QString &reason);
    bool openInPlace(const struct stat &old);
    bool makeBackup(const struct stat &old);
    // Puts the old content back after a failed in-place write.
    void restore();

    QString m_fileName;
    TFileAccess m_access;
    TFileIdentity m_expected;
    QByteArray m_target; // the file written: a link's target
    QByteArray m_temp;   // empty when writing in place
    QByteArray m_backup; // the old content while writing in place
    int m_fd = -1;
    int m_backupFd = -1;
    mode_t m_mode = 0600; // what the new file gets once it is whole
    bool m_inPlace = false;
    bool m_inPlaceFallback = false;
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

// A new empty file beside fileName (beside a link's target), with the old
// file's permission bits, for Octave to save into and rename over it.
// False, with the reason, where the folder takes no new file or fileName
// is no regular file.
bool CreateSiblingFile(const QString &fileName, QString *tempName, TFileError *error);

// Why a write may not put its file at the name (a FIFO, a device, a
// folder, a link that leads nowhere), in words; empty when it may.
QString ReplaceRefusal(const QString &fileName);

// Creates a folder for this user only (0700), with its missing parents.
bool MakePrivateFolder(const QString &path);

// The one seam of every write above: a stand-in for write(2) that gets the
// target's name as well. Tests make the disk fill up part-way with it; an
// empty function puts the real write back.
using TFileWriteSeam = std::function<ssize_t(int fd, const QString &fileName, const char *data, size_t size)>;
void SetFileWriteSeam(TFileWriteSeam seam);
