// The temporary files of this instance's saves, written down as they are
// made, so that the start after a crash removes what a killed instance left
// beside its targets. Only a file its record names is removed, while that
// name still holds the very file the record was made of (the same folder,
// inode and birth, of the same owner), and only once the instance that kept
// the record has ended: a running instance holds a lock on its record. A
// file of the same name made by anyone else, or a backup holding the old
// content of a file written in place, is never touched.
#pragma once

#include <QByteArray>
#include <QString>

// Removes what ended instances left, as their records in folder say, then
// starts this instance's record there (the folder is made private to this
// user). Without a folder that can be used nothing is recorded.
void StartSaveJournal(const QString &folder);
// This instance's record goes (while nothing it names is still there).
void EndSaveJournal();

// For TTemporaryFile: name in the folder dirFd (named folder), open as fd,
// recorded; 0 while no record is kept.
qint64 RecordTemporaryFile(int dirFd, const QByteArray &folder, const QByteArray &name, int fd);
// The file is gone, or has taken its target's place.
void ForgetTemporaryFile(qint64 record);
