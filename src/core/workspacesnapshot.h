// The workspace snapshot: the request sent at every prompt, the reply files
// that Vexmira_GetVars writes, and the refresh of the panels that show them.
#pragma once

#include "core/globalvariables.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QIODevice;

// One snapshot file read into plain data, before anything global changes.
struct TWorkspaceSnapshot {
    bool HeaderRead = false;  // false: nothing of the file can be trusted
    QString Folder;           // Octave's current folder as reported (may be empty)
    QVector<TVariable> Variables;
    QVector<T_breakpoint> Breakpoints;
    QVector<T_debugStack> Stack;
    // Whether Octave's debugger is on, as the helper reported it
    // (DebuggerReported); a snapshot without that word has it on while it
    // lists frames.
    bool DebuggerReported = false;
    bool DebuggerOn = false;
    // The index in Stack of the frame whose workspace Octave shows (dbup
    // and dbdown move it); -1 at the top level or when it is not listed.
    int ShownFrame = -1;
    // Set when the file broke off early or held something unreadable; the
    // lists then hold what was valid up to that point.
    bool Malformed = false;
    QString Problem;
};


// Sends "  Vexmira_GetVars(whos,dbstatus,dbstack);" with the plain sender.
void RequestVariables(bool awaitsPrompt = false);

// Handler of Vexmira_GetVars and Vexmira_m2: reads and deletes the index,
// then the snapshot, the completion names and the load path it names.
void GetVarsReply(const QString &indexFile);

// Reads, deletes and applies a snapshot file; a missing or unreadable file
// only updates the variable list's buttons.
void ParseVariablesSnapshot(const QString &fileName);
// Replace CompletionNames / OctavePathList from their reply files, which are
// deleted; a missing, unreadable or binary file leaves the list as it was.
void LoadCompletionNames(const QString &fileName);
void LoadOctavePathList(const QString &fileName);

// The parser alone: never touches a global, stops at the end of the data.
TWorkspaceSnapshot ReadWorkspaceSnapshot(QIODevice &in);
TWorkspaceSnapshot ReadWorkspaceSnapshot(const QByteArray &text);
// Replaces the snapshot globals and has the current session announce them
// (TOctaveSession::AnnounceSnapshot); an unreadable one only announces that.
void ApplyWorkspaceSnapshot(const TWorkspaceSnapshot &snapshot);
// Octave's folder as the system reports it, when no snapshot can: it becomes
// CurrentOctaveDir and the current session announces it.
void ApplyOctaveFolder(const QString &folder);
// The load-path file's text as folders: every line end and every ";"
// separates two folders.
QStringList SplitOctavePathText(const QByteArray &text);
