// Writing files so that a failure never costs the old one: every byte goes
// to a temporary file beside the target, which replaces it only once all of
// them are on disk. A full disk, a quota or a broken device is reported in
// the system's words ("No space left on device") and leaves the old file
// as it was. Every writer of the program's files goes through here.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

// What went wrong, as the "File I/O error." box names it: the error's class
// and the system's reason followed by the file's name.
struct TFileError
{
    QString ClassName;
    QString Message;
    int SystemError = 0; // the errno of the failure
};

// Who may read what is written.
enum class TFileAccess {
    Shared,  // an existing file's permission bits stay; a new one gets 0666 less the umask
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

    bool Open();
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Every byte on disk, then the old file replaced; false (and the old
    // file untouched) when any step failed, also an earlier Write.
    bool Commit();
    void Cancel();

    QString FileName() const { return m_fileName; }
    const TFileError &Error() const { return m_error; }
    // Closes the opened temporary file and hands it on, empty, to a writer
    // of its own (Octave), which replaces the target itself once it has
    // checked what it wrote; its name, or empty when nothing is open.
    QString Release();

private:
    bool fail(const char *className, int err);

    QString m_fileName;
    TFileAccess m_access;
    QByteArray m_target; // the file written: a link's target
    QByteArray m_temp;   // empty when writing in place
    int m_fd = -1;
    bool m_inPlaceFallback = false;
    bool m_failed = false;
    TFileError m_error;
};

// The whole new content of a file, through TSafeFile.
bool WriteFileSafely(const QString &fileName, const QByteArray &bytes, TFileAccess access = TFileAccess::Shared,
                     TFileError *error = nullptr);

// Appends to a file, creating it when missing (with the access given). A
// failed append cuts the file back to its old length, so what it held
// stays whole. Growing files (the history's backup) are appended to rather
// than copied at every change.
bool AppendFileSafely(const QString &fileName, const QByteArray &bytes, TFileAccess access = TFileAccess::Private,
                      TFileError *error = nullptr);

// A new empty file beside fileName (beside a link's target), with the old
// file's permission bits, for Octave to save into and rename over it.
// False, with the reason, where the folder takes no new file or fileName
// is no regular file.
bool CreateSiblingFile(const QString &fileName, QString *tempName, TFileError *error);

// Creates a folder for this user only (0700), with its missing parents.
bool MakePrivateFolder(const QString &path);

// The one seam of every write above: a stand-in for write(2) that gets the
// target's name as well. Tests make the disk fill up part-way with it; an
// empty function puts the real write back.
using TFileWriteSeam = std::function<ssize_t(int fd, const QString &fileName, const char *data, size_t size)>;
void SetFileWriteSeam(TFileWriteSeam seam);
