// Reading and writing script files as raw bytes, and their time stamps.
#pragma once

#include "core/safefile.h"

#include <QByteArray>
#include <QString>

bool ReadScriptFile(const QString &fileName, QByteArray &bytes, TFileError *error = nullptr);
// Writes through a temporary file that replaces the old one only once every
// byte is on disk, so a failed write leaves the old file whole. With an
// existing `expected`, only that file is replaced: a name that has become a
// link or leads elsewhere since is refused (error->Refused, with the reason).
bool WriteScriptFile(const QString &fileName, const QByteArray &bytes, TFileError *error = nullptr,
                     const TFileIdentity &expected = TFileIdentity());

// The file's modification time in milliseconds, -1 when it has none.
qint64 ScriptFileTime(const QString &fileName);

// The first line end of the text ("\r\n", "\n" or "\r"), "\n" when it has none.
QByteArray FirstLineEnd(const QByteArray &bytes);
