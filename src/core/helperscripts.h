// The per-session copy of the Octave helper scripts: copied at every
// connection, completed with the generated functions that reach this
// program, put on Octave's path, and removed at exit.
#pragma once

#include <QString>

struct TFileError;

// Copies the helper scripts into a fresh per-session folder (base folder +
// "scripts" + first free number), writes vexmiraserver.m and
// Vexmira_tmpname.m into it, remembers it as the session's TempScriptsFolder
// and sends the addpath command. When the folder cannot be made or filled
// (a full disk), one in the temporary folder is; failing that too, the
// setting's folder is put on the path and the failure says what cannot work. The server id written
// into vexmiraserver.m is the one the communication server was last
// started with (OctaveServerId()), so StartOctaveServer must run first.
// A helper file that could not be copied or written: the File I/O error's
// class and message, for the caller's box; an empty class when all went well.
struct THelperScriptsFailure {
    QString ClassName;
    QString Message;
    bool Failed() const { return !ClassName.isEmpty(); }
};
THelperScriptsFailure PrepareHelperScripts(const QString &scriptsFolderSetting);
// The same with the server id given (tests, or a caller that knows it).
THelperScriptsFailure PrepareHelperScripts(const QString &scriptsFolderSetting, qint64 serverId);

// Copies the files directly in source (no sub-folders) into destination;
// true when every copy succeeded, also when there was nothing to copy. The
// first failed copy ends it; its reason goes to *error when given.
bool CopyFolderFiles(const QString &source, const QString &destination, TFileError *error = nullptr);
// Copies the whole content (the destination is created, or replaced once
// the copy is whole) and carries the permission bits over, so executables
// stay executable.
bool CopyOneFile(const QString &source, const QString &destination, TFileError *error = nullptr);

// Deletes the per-session folder named by TempScriptsFolder, with its reply
// folder; false when something could not be removed (the caller warns).
bool CleanTempScriptsFolder();

// The private folder of the current session's reply files (inside the
// per-session folder); empty when no per-session folder is set up. Only
// files directly in it are read as replies.
QString ReplyFolder();
// True when fileName is an absolute name of an existing entry directly in
// ReplyFolder() (after resolving links).
bool IsInReplyFolder(const QString &fileName);
// Names the folder whose files count as replies (set by PrepareHelperScripts).
void SetReplyFolder(const QString &folder);

// The two generated helper files (their contents), for the folder D, the
// server id and the folder of the server's socket. Each line ends with CR LF.
QString VexmiraServerScript(const QString &folder, qint64 serverId, const QString &socketFolder);
QString TmpNameScript(const QString &replyFolder);

// Puts the helper folder on Octave's path without the warning that its
// edit.m shadows Octave's.
QString HelperAddPathCommand(const QString &folder);

// A text quoted for the POSIX shell: 'a'\''b'.
QString ShellQuote(const QString &text);
