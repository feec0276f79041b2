// Files that another program (Octave's save) writes and then renames over
// the target itself: a new empty file beside the target (beside a link's
// target), with the old file's owner and bits, made as TSafeFile makes its
// own. The registry keeps each until its writer is done with it, so that
// the file list never shows one and none outlives the writer's chance to
// finish it.
#pragma once

#include "core/safefile.h"

#include <QString>
#include <QVector>

#include <vector>

// The paths reach the folder and the file opened here through this
// process's descriptors (/proc), so neither a link put in their place nor
// a folder swapped on the way redirects the write or the rename; where
// /proc is missing they are the plain paths.
struct TSiblingFile
{
    QString WritePath;  // where the writer puts its bytes: this very file
    QString TempPath;   // its name in the target's folder, for the rename
    QString TargetPath; // the entry the rename replaces
};

class TSiblingFiles
{
public:
    TSiblingFiles() = default;
    TSiblingFiles(const TSiblingFiles &) = delete;
    TSiblingFiles &operator=(const TSiblingFiles &) = delete;

    // False, with the reason, where the folder takes no new file or
    // fileName is no regular file. The file stays in work until its writer
    // renamed or removed it (Settle) or can no longer finish (DropAll).
    bool Create(const QString &fileName, TSiblingFile *sibling, TFileError *error);
    // Forgets the files whose writer is done with them; each that took its
    // target's place is told as a file in place.
    void Settle();
    // The one file will not be written after all: it is removed.
    void Drop(const TSiblingFile &sibling);
    // Their writer ended, or answered every command that would finish
    // them: every file still there is removed.
    void DropAll();
    // The name is one of the files in work in that folder.
    bool IsInWork(const QString &folder, const QString &name) const;
    // The paths of every file in work, the newest last.
    QVector<TSiblingFile> InWork() const;

private:
    struct TInWork {
        TTemporaryFile file;
        QString target; // the name the save was asked for, to tell
        TSiblingFile paths;
    };
    std::vector<TInWork> m_files;
};

// The program's one registry: every save command of Octave's and the file
// list share it.
TSiblingFiles &SiblingFiles();
