// Reading and writing script files as raw bytes, and their time stamps.
#pragma once

#include "core/safefile.h"

#include <QByteArray>
#include <QString>

// *identity, when given, gets the file read, for the saves that follow.
bool ReadScriptFile(const QString &fileName, QByteArray &bytes, TFileError *error = nullptr,
                    TFileIdentity *identity = nullptr);
// Reads the file a load or save recorded (was), where it was and through
// no link that took its place since: false with *turned saying why it may
// not be read (the file I/O error in *error otherwise).
bool ReadScriptEntry(const QString &fileName, const TFileIdentity &was, QByteArray &bytes, TFileError *error,
                     TFileIdentity *identity, QString *turned);
// Writes through a temporary file that replaces the old one only once every
// byte is on disk, so a failed write leaves the old file whole. With an
// `expected` file read or written before, only its entry is written, and
// only while it holds that file: a link in its place, another folder or
// another file is refused (error->Refused, with the reason). *written gets
// the file now in place.
bool WriteScriptFile(const QString &fileName, const QByteArray &bytes, TFileError *error = nullptr,
                     const TFileIdentity &expected = TFileIdentity(), TFileIdentity *written = nullptr);

// The file's modification time in milliseconds, -1 when it has none.
qint64 ScriptFileTime(const QString &fileName);

// The first line end of the text ("\r\n", "\n" or "\r"), "\n" when it has none.
QByteArray FirstLineEnd(const QByteArray &bytes);
