// Reading the files the program keeps for itself (settings, layout,
// history): only a regular file of a size its format can need is read. A
// FIFO would block the open for ever, a link to a device such as /dev/zero
// would never end, and a huge file would cost the start-up its memory;
// each is left unread, as a damaged file is.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct TRegularFileRead {
    enum Outcome { Read, Missing, Refused, Failed };
    Outcome Result = Missing;
    QString Reason; // in words: why a file was refused or could not be read
    bool Ok() const { return Result == Read; }
};

// Reads the whole of fileName (a link to a regular file counts as one) into
// data when it holds at most maxBytes. Never waits: the kind is checked
// before the open, the open does not wait for a FIFO's writer, and what was
// opened is checked again.
TRegularFileRead ReadRegularFile(const QString &fileName, qint64 maxBytes, QByteArray &data);

// The same; a refused or unreadable file also gets a line in the session
// log (once per file and reason in a run).
TRegularFileRead ReadOwnFile(const QString &fileName, qint64 maxBytes, QByteArray &data);

// What a file that is not a regular one is, in words ("a FIFO").
QString FileKindText(mode_t mode);

// The most a configuration file (local.ini, a plug-in's info.ini) may hold.
constexpr qint64 MaxIniFileBytes = 4 * 1024 * 1024;

// A file of the program's own that the start could not read is never
// replaced by defaults: a regular one is moved aside, to the first free name
// of fileName + ".unread", ".unread-2", ..., so that a new one can be
// written; anything else (a FIFO, a device, a folder) is left where it is.
struct TSetAside {
    bool Moved = false;
    QString NewName; // where it went
    QString Reason;  // why it was not read, in words
};
TSetAside SetAsideUnreadFile(const QString &fileName);
