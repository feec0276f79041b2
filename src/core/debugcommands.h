// Running a script and driving Octave's debugger without any widget: the
// commands sent, the run-folder decision, and the gutter marks that show
// breakpoints and the position where Octave stopped.
#pragma once

#include "core/globalvariables.h"
#include "core/savedlines.h"
#include "core/uiseam.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// ---- Running -------------------------------------------------------------

// The path question's answers, as its modal results.
enum TPathAnswer { paCancel = mrCancel, paChange = mrYes, paAdd = mrAll };

enum TRunPrefixStatus {
    rpGo,              // go on with the prefix (empty when none is needed)
    rpCancelled,       // the path question was cancelled
    rpFolderNotAddable // "Add" chosen for a folder Octave's path cannot hold
};

struct TRunPrefix {
    TRunPrefixStatus Status = rpCancelled;
    QString Prefix;
    bool Go() const { return Status == rpGo; }
};

// The message for rpFolderNotAddable, for the caller's box.
QString FolderNotAddableMessage(const QString &folder);

// A path with symbolic links resolved; for a file that does not exist, its
// folder resolved; else the absolute, cleaned path. Octave reports its folders and files this way.
QString CanonicalPath(const QString &path);

// Decides what must come before a command that needs the script's folder:
// nothing when that folder is Octave's current folder or on its load path,
// otherwise the answer of ask() (the path question, called only then):
// Change gives cd(folder) on a line of its own, Add gives addpath(folder).
TRunPrefix GetRunPrefix(const QString &fileName, const QString &currentDir, const QStringList &pathList,
                        const std::function<int()> &ask);

// The octave keywords (Octave 7.3), which a script's name cannot be called by.
bool IsOctaveKeyword(const QString &name);
// The file name without folder and extension.
QString ScriptName(const QString &fileName);
// True when typing the script's name runs it: an identifier, not a keyword.
bool CanRunByName(const QString &fileName);

// The one line that runs the script file. Octave takes the decision as
// the line runs: the bare name when it resolves that name to this very
// file and no variable hides it (what typing the name does), else
// source() of the file, which keeps its breakpoints and stack frames and,
// unlike run(), leaves Octave's folder and the stack alone. A name that
// cannot be typed runs through source() alone.
QString RunScriptText(const QString &fileName);

struct TRunCommand {
    TRunPrefixStatus Status = rpCancelled; // rpGo: send Text flagged
    QString Text;
    bool BySource = false; // a name that cannot be typed: source(full path), no path question
    bool Send() const { return Status == rpGo; }
};

// The command that runs a saved script that is not being debugged.
TRunCommand BuildRunCommand(const QString &fileName, const QString &currentDir, const QStringList &pathList,
                            const std::function<int()> &ask);

// What F5 does after the save that precedes it: nothing (no file), continue
// the debugger, or start the script. A save that quit the debugger means
// the next prompt is not the debugger's any more, so the script starts.
enum TRunStep { rsNothing, rsContinue, rsStart };
TRunStep ChooseRunStep(bool hasFile, bool debugMode, bool debuggerQuitBySave);

// ---- Breakpoints -----------------------------------------------------------

// Vexmira_bp(file,dbstop(name,'line')); and dbclear(name,'line'); with the
// line as text, which Octave 7.3 requires.
QString BreakpointSetCommand(const QString &fileName, int line);
// Sent just before the set command: dbstop takes the name, so Octave sets
// the breakpoint in the file it runs by that name, and says which when that
// is another file than this one.
QString BreakpointWhereCommand(const QString &fileName);
QString BreakpointClearCommand(const QString &fileName, int line);

// The names an open script is known by: its own path and the same path with
// symbolic links resolved, which is how Octave reports it.
struct TScriptPaths {
    QString FileName;
    QString Canonical;
    static TScriptPaths Of(const QString &fileName);
    bool Matches(const QString &reported) const;
};

// Index of the first breakpoint of the script on the line, or -1.
int FindBreakpoint(const QVector<T_breakpoint> &breakpoints, const TScriptPaths &script, int line);

// ---- The debugger's commands -------------------------------------------------

// Each sends only while Octave is stopped in the debugger (DebugMode), since
// Octave rejects them otherwise; the result says whether it was sent, and the
// caller then sets the console's command-running flag. All of them set the
// command-pending flag, so the next prompt brings a snapshot.
bool DebugContinue(); // "dbcont;"
bool DebugStep();     // "dbstep;"
bool DebugStepKey();  // "dbstep;" (F7 waits before calling it)
bool DebugQuit();     // "dbquit;"
bool DebugUp();       // "dbup"
bool DebugDown();     // "dbdown"

// ---- Debug state -------------------------------------------------------------

// What a snapshot's call stack means for the scripts panel (which actions
// may run is the action-state timer's to say).
struct TDebugState {
    QStringList StackCaptions; // the stack menu, one item per frame
};
TDebugState DebugStateOf(const QVector<T_debugStack> &frames);

// What the automatic opening of the stopped script does.
struct TAutoOpenStep {
    bool ShowScripts = false; // bring the Scripts panel forward
    int Activate = -1;        // index of the open script to show, or -1
    QString Open;             // file to open in a new tab, or empty
    int Line = 0;             // the frame's line, to be shown
};
// The script of the frame Octave shows (shownFrame, an index of frames;
// none at the top level). A frame file that is not open is opened only
// when it is a readable regular file: Octave keeps reporting a file
// deleted while stopped there.
TAutoOpenStep AutoOpenStepOf(const QVector<T_debugStack> &frames, int shownFrame, bool autoOpen,
                             const QVector<TScriptPaths> &openScripts);

// The stack menu's click: the index of the open script whose tab caption
// is the function name of the first frame with that caption, or -1 (the
// caller then asks for a new snapshot).
int StackMenuTarget(const QVector<T_debugStack> &frames, const QString &caption, const QStringList &tabCaptions);

// ---- Gutter marks ------------------------------------------------------------

enum TDebugMarkKind {
    dmBreakpoint = 0,
    dmStop = 1,
    dmBreakpointOnStop = 2,
    dmMovedStop = 3,             // stop past the end of the text, shown on its last line
    dmBreakpointOnMovedStop = 4, // breakpoint on such a moved stop
    dmKindCount = 5
};

struct TDebugMark {
    int Line = 0; // 1-based
    int Kind = dmBreakpoint;
    bool operator==(const TDebugMark &o) const { return Line == o.Line && Kind == o.Kind; }
};

// The marks of one open script with lineCount lines (the editor's count),
// in the order they are added: breakpoints in list order, then the stack's
// frames in order.
QVector<TDebugMark> DebugMarksForScript(const QVector<T_breakpoint> &breakpoints,
                                        const QVector<T_debugStack> &frames, const TScriptPaths &script,
                                        int lineCount);

// The same for a script edited since Octave read it: breakpoints are
// lines of the file as saved, the stack's lines those of the file Octave
// runs (saved before a stop in it, when saved again during the stop); each
// is drawn on the line that holds it now. *followed is false when a line
// with a mark was edited or removed since, so its mark shows where it was.
QVector<TDebugMark> DebugMarksForEditedScript(const QVector<T_breakpoint> &breakpoints,
                                              const QVector<T_debugStack> &frames, const TScriptPaths &script,
                                              int lineCount, const TSavedLineMap &saved, const TSavedLineMap &run,
                                              bool *followed);

// The breakpoint of the script shown on the editor's line, by its index
// in the list, or -1.
int FindBreakpointShownAt(const QVector<T_breakpoint> &breakpoints, const TScriptPaths &script, int line,
                          const TSavedLineMap &saved);

// Takes the breakpoint out of the first mark of the line that shows one:
// a breakpoint mark goes, a breakpoint on a (moved) stop becomes the (moved)
// stop. Stop marks are passed over. True when a mark changed.
bool RemoveBreakpointMark(QVector<TDebugMark> &marks, int line);
// The same on a line's set of mark kinds (bit k = kind k present), as an
// editor reports them; the lowest of kinds 0, 2 and 4 is changed.
unsigned RemoveBreakpointMarkBits(unsigned kinds);
