// Running a script and driving Octave's debugger without any widget.
#include "core/debugcommands.h"
#include "core/filenames.h"

#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/variablecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Octave's load path is one text split at this character, so a folder
// holding it can never be on the path: addpath would add its pieces.
constexpr QChar kOctavePathSeparator = QLatin1Char(':');

// Strips every trailing slash but keeps a lone "/": "/a/b//" gives "/a/b", and "/" stays "/".
QString withoutTrailingSlash(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// An entry counts when it equals the folder with no trailing slash, or that form passed through
// IncludeTrailingPathDelimiter. The test compares exact text, so case and links must already
// agree.
bool onLoadPath(const QString &folder, const QStringList &pathList)
{
    const QString bare = withoutTrailingSlash(folder);
    const QString slashed = IncludeTrailingPathDelimiter(bare);
    for (const QString &entry : pathList)
        if (entry == bare || entry == slashed)
            return true;
    return false;
}

// The same test as FindBreakpoint, reduced to yes or no. It is used when a stop line may have been
// moved to the last line.
bool hasBreakpointAt(const QVector<T_breakpoint> &breakpoints, const TScriptPaths &script, int line)
{
    for (const T_breakpoint &b : breakpoints)
        if (b.Line == line && script.Matches(b.FileName))
            return true;
    return false;
}

} // namespace

QString FolderNotAddableMessage(const QString &folder)
{
    return QStringLiteral("The folder \"%1\" cannot be added to Octave's search path: its name holds \"%2\", "
                          "which separates the folders of the path.")
        .arg(ShownName(folder), QString(kOctavePathSeparator));
}

// An empty path gives an empty result. In the second case, with /link pointing to /real, a deleted
// /link/old.m gives /real/old.m.
QString CanonicalPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file that is gone may still lie in a linked folder.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return QDir::cleanPath(folder + QLatin1Char('/') + info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

// Running /w/s.m while Octave's current folder is /w gives rpGo with no prefix. Only when neither
// the current folder nor the load path holds the folder is ask() called. A null ask, or any answer
// other than paChange or paAdd, leaves the default rpCancelled.
TRunPrefix GetRunPrefix(const QString &fileName, const QString &currentDir, const QStringList &pathList,
                        const std::function<int()> &ask)
{
    TRunPrefix result;
    const QString folder = IncludeTrailingPathDelimiter(QFileInfo(fileName).path());
    const QString canonicalFolder = CanonicalPath(folder);
    if (!currentDir.isEmpty() && canonicalFolder == CanonicalPath(currentDir)) {
        result.Status = rpGo;
        return result;
    }
    // Octave keeps its load path with links resolved; the folder as written
    // is tried too.
    if (onLoadPath(canonicalFolder, pathList) || onLoadPath(folder, pathList)) {
        result.Status = rpGo;
        return result;
    }
    const int answer = ask ? ask() : int(paCancel);
    if (answer == paChange) {
        result.Status = rpGo;
        // A statement of its own: what follows runs in the new folder, and
        // the session judges that folder at the prompt before it.
        result.Prefix = QStringLiteral("cd(") + OctaveStringExpr(folder) + QStringLiteral(");\n");
    } else if (answer == paAdd) {
        // This is checked on the folder as written, since that is the text addpath would receive.
        if (folder.contains(kOctavePathSeparator)) {
            result.Status = rpFolderNotAddable;
        } else {
            result.Status = rpGo;
            result.Prefix = QStringLiteral("addpath(") + OctaveStringExpr(folder) + QStringLiteral(");");
        }
    }
    return result;
}

bool IsOctaveKeyword(const QString &name)
{
    // The set is built once, on the first call; lookups are exact and case-sensitive.
    static const QSet<QString> keywords = [] {
        QSet<QString> s;
        for (const char *k : {"__FILE__", "__LINE__", "break", "case", "catch", "classdef", "continue", "do",
                              "else", "elseif", "end", "end_try_catch", "end_unwind_protect", "endarguments",
                              "endclassdef", "endenumeration", "endevents", "endfor", "endfunction", "endif",
                              "endmethods", "endparfor", "endproperties", "endspmd", "endswitch", "endwhile",
                              "for", "function", "global", "if", "otherwise", "parfor", "persistent", "return",
                              "spmd", "switch", "try", "until", "unwind_protect", "unwind_protect_cleanup",
                              "while"})
            s.insert(QString::fromLatin1(k));
        return s;
    }();
    return keywords.contains(name);
}

QString ScriptName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

// completeBaseName keeps inner dots, so a.b.m yields "a.b". for.m yields "for", which is a listed
// keyword, so it cannot be run by name.
bool CanRunByName(const QString &fileName)
{
    const QString name = ScriptName(fileName);
    return IsOctaveIdentifier(name) && !IsOctaveKeyword(name);
}

QString RunScriptText(const QString &fileName)
{
    const QString path = OctaveStringExpr(fileName);
    const QString bySource = QStringLiteral("source(") + path + QStringLiteral(");");
    if (!CanRunByName(fileName))
        return bySource;
    const QString name = ScriptName(fileName);
    const QString quotedName = OctaveStringExpr(name);
    // which() tests for a variable in its caller's workspace by an
    // evaluation that leaves ans there: called through an anonymous
    // function, that workspace is the function's own.
    return QStringLiteral("if ~exist(") + quotedName + QStringLiteral(",'var')&&is_same_file((@()which(") + quotedName
           + QStringLiteral("))(),") + path + QStringLiteral("),") + name + QStringLiteral(",else,") + bySource
           + QStringLiteral("end");
}

TRunCommand BuildRunCommand(const QString &fileName, const QString &currentDir, const QStringList &pathList,
                            const std::function<int()> &ask)
{
    TRunCommand command;
    // This is checked before GetRunPrefix, so ask() is never called for such a name; BySource is
    // set only on this path.
    if (!CanRunByName(fileName)) {
        // Typed bare, such a name would be parsed as code, or fail; source
        // needs no folder question since it takes the full path.
        command.Status = rpGo;
        command.BySource = true;
        command.Text = RunScriptText(fileName);
        return command;
    }
    const TRunPrefix prefix = GetRunPrefix(fileName, currentDir, pathList, ask);
    command.Status = prefix.Status;
    // With rpCancelled or rpFolderNotAddable, Text stays empty and Status carries the reason to
    // the caller.
    if (prefix.Go())
        command.Text = prefix.Prefix + RunScriptText(fileName);
    return command;
}

TRunStep ChooseRunStep(bool hasFile, bool debugMode, bool debuggerQuitBySave)
{
    if (!hasFile)
        return rsNothing;
    // With a file, debugMode true and no quitting save give rsContinue; debugMode false, or
    // debuggerQuitBySave true, gives rsStart.
    return debugMode && !debuggerQuitBySave ? rsContinue : rsStart;
}

// The arguments fill the table's template in order: full path, script name, then the line as text.
// The clear command takes only the name and the line.
QString BreakpointSetCommand(const QString &fileName, int line)
{
    return FormatOctaveCommand(GetOctaveCommand(cmdBreakpointSet),
                               {fileName, ScriptName(fileName), QString::number(line)});
}

QString BreakpointWhereCommand(const QString &fileName)
{
    return QStringLiteral("Vexmira_bp(") + OctaveStringExpr(fileName) + QLatin1Char(',')
           + OctaveStringExpr(ScriptName(fileName)) + QStringLiteral(");");
}

QString BreakpointClearCommand(const QString &fileName, int line)
{
    return FormatOctaveCommand(GetOctaveCommand(cmdBreakpointClear),
                               {ScriptName(fileName), QString::number(line)});
}

namespace {

// DebugMode is read at the moment of the call, so the prompt most recently passed to
// NoteDebuggerPrompt decides whether the command goes out.
bool sendWhileDebugging(const QString &command)
{
    if (!DebugMode)
        return false;
    SendOctaveCommandFlagged(command, true);
    return true;
}

} // namespace

bool DebugContinue() { return sendWhileDebugging(GetOctaveCommand(cmdDbCont)); }
bool DebugStep() { return sendWhileDebugging(GetOctaveCommand(cmdDbStep)); }
bool DebugStepKey() { return DebugStep(); }
bool DebugQuit() { return sendWhileDebugging(GetOctaveCommand(cmdDbQuit)); }
bool DebugUp() { return sendWhileDebugging(QStringLiteral("dbup")); }
bool DebugDown() { return sendWhileDebugging(QStringLiteral("dbdown")); }

// There is one caption per frame, in the frames' order; repeated function names stay repeated.
TDebugState DebugStateOf(const QVector<T_debugStack> &frames)
{
    TDebugState s;
    for (const T_debugStack &f : frames)
        s.StackCaptions << f.FunctionName;
    return s;
}

// A shownFrame of -1 or past the end, or autoOpen false, returns the default step, which asks for
// nothing. Otherwise the first open script matching the frame's file is activated. Failing that,
// the file is opened only when FileExistsAndOpenable holds; if it does not, the panel is only
// shown at the line.
TAutoOpenStep AutoOpenStepOf(const QVector<T_debugStack> &frames, int shownFrame, bool autoOpen,
                             const QVector<TScriptPaths> &openScripts)
{
    TAutoOpenStep step;
    if (shownFrame < 0 || shownFrame >= frames.size() || !autoOpen)
        return step;
    step.ShowScripts = true;
    step.Line = frames.at(shownFrame).Line;
    const QString &file = frames.at(shownFrame).FileName;
    for (int i = 0; i < openScripts.size(); ++i)
        if (openScripts.at(i).Matches(file)) {
            step.Activate = i;
            return step;
        }
    if (FileExistsAndOpenable(file))
        step.Open = file;
    return step;
}

// Only the first frame whose function name equals the caption counts. The result is that name's
// first position among the tab captions, so -1 also comes back when a frame matches but no tab
// carries the name.
int StackMenuTarget(const QVector<T_debugStack> &frames, const QString &caption, const QStringList &tabCaptions)
{
    for (const T_debugStack &f : frames)
        if (f.FunctionName == caption)
            return tabCaptions.indexOf(f.FunctionName);
    return -1;
}

TScriptPaths TScriptPaths::Of(const QString &fileName)
{
    return {fileName, CanonicalPath(fileName)};
}

// An empty report never matches, even though Canonical is empty for an empty FileName.
bool TScriptPaths::Matches(const QString &reported) const
{
    return !reported.isEmpty() && (reported == Canonical || reported == FileName);
}

int FindBreakpoint(const QVector<T_breakpoint> &breakpoints, const TScriptPaths &script, int line)
{
    for (int i = 0; i < breakpoints.size(); ++i)
        if (breakpoints.at(i).Line == line && script.Matches(breakpoints.at(i).FileName))
            return i;
    return -1;
}

QVector<TDebugMark> DebugMarksForScript(const QVector<T_breakpoint> &breakpoints,
                                        const QVector<T_debugStack> &frames, const TScriptPaths &script,
                                        int lineCount)
{
    QVector<TDebugMark> marks;
    QSet<int> markedLines;
    auto frameAt = [&](int line) {
        for (const T_debugStack &f : frames)
            if (f.Line == line && script.Matches(f.FileName))
                return true;
        return false;
    };
    // A line the editor does not have cannot show a mark.
    for (const T_breakpoint &b : breakpoints) {
        if (b.Line < 1 || b.Line > lineCount || markedLines.contains(b.Line) || !script.Matches(b.FileName))
            continue;
        marks << TDebugMark{b.Line, frameAt(b.Line) ? dmBreakpointOnStop : dmBreakpoint};
        markedLines.insert(b.Line);
    }
    for (const T_debugStack &f : frames) {
        // With lineCount below 1 there is no line to move a stop to, so frames are skipped.
        if (f.Line < 1 || lineCount < 1 || !script.Matches(f.FileName))
            continue;
        // A frame past the text's end is drawn on the last line rather than dropped. A breakpoint
        // at 4 with a frame at 4 ends as a single {4, dmBreakpointOnStop}.
        const bool moved = f.Line > lineCount;
        const int line = moved ? lineCount : f.Line;
        const bool breakpoint = hasBreakpointAt(breakpoints, script, line);
        // Marks are erased first only on a breakpoint line, so there the stop's kind replaces the
        // breakpoint's mark instead of joining it.
        if (breakpoint && markedLines.contains(line))
            marks.erase(std::remove_if(marks.begin(), marks.end(), [line](const TDebugMark &m) { return m.Line == line; }),
                        marks.end());
        int kind;
        if (breakpoint)
            kind = moved ? dmBreakpointOnMovedStop : dmBreakpointOnStop;
        else
            kind = moved ? dmMovedStop : dmStop;
        marks << TDebugMark{line, kind};
        markedLines.insert(line);
    }
    return marks;
}

// Both lists are filtered to this script and each line is moved through its map;
// DebugMarksForScript then places the moved lines. followed becomes false when any single
// placement reports Exact false, and a null followed is allowed.
QVector<TDebugMark> DebugMarksForEditedScript(const QVector<T_breakpoint> &breakpoints,
                                              const QVector<T_debugStack> &frames, const TScriptPaths &script,
                                              int lineCount, const TSavedLineMap &saved, const TSavedLineMap &run,
                                              bool *followed)
{
    bool exact = true;
    const auto place = [&exact](const TSavedLineMap &map, int line) {
        const TLinePlace p = map.Now(line);
        exact = exact && p.Exact;
        return p.Line;
    };
    QVector<T_breakpoint> placedBreakpoints;
    for (const T_breakpoint &b : breakpoints)
        if (script.Matches(b.FileName)) {
            placedBreakpoints << b;
            // Breakpoint lines are lines of the saved file, so they go through the saved map;
            // stack lines go through the run map.
            placedBreakpoints.last().Line = place(saved, b.Line);
        }
    QVector<T_debugStack> placedFrames;
    for (const T_debugStack &f : frames)
        if (script.Matches(f.FileName)) {
            placedFrames << f;
            placedFrames.last().Line = place(run, f.Line);
        }
    if (followed)
        *followed = exact;
    return DebugMarksForScript(placedBreakpoints, placedFrames, script, lineCount);
}

// The match is made on the line where the breakpoint is drawn now, not on the saved line it was
// set at; the first hit in list order wins.
int FindBreakpointShownAt(const QVector<T_breakpoint> &breakpoints, const TScriptPaths &script, int line,
                          const TSavedLineMap &saved)
{
    for (int i = 0; i < breakpoints.size(); ++i)
        if (script.Matches(breakpoints.at(i).FileName) && saved.Now(breakpoints.at(i).Line).Line == line)
            return i;
    return -1;
}

// The loop goes on past stop marks on the same line, so a line holding both a dmStop and a
// dmBreakpoint mark still loses its breakpoint.
bool RemoveBreakpointMark(QVector<TDebugMark> &marks, int line)
{
    for (int i = 0; i < marks.size(); ++i) {
        TDebugMark &m = marks[i];
        if (m.Line != line)
            continue;
        switch (m.Kind) {
        case dmBreakpoint:
            marks.removeAt(i);
            return true;
        case dmBreakpointOnStop:
            m.Kind = dmStop;
            return true;
        case dmBreakpointOnMovedStop:
            m.Kind = dmMovedStop;
            return true;
        default:
            break;
        }
    }
    return false;
}

// Example: kinds 6 (bits 1 and 2: a stop and a breakpoint on a stop) gives 2, the stop alone.
// Kinds 5 (bits 0 and 2) gives 4, since bit 0 is tested first.
unsigned RemoveBreakpointMarkBits(unsigned kinds)
{
    auto has = [kinds](int kind) { return (kinds & (1u << kind)) != 0; };
    if (has(dmBreakpoint))
        return kinds & ~(1u << dmBreakpoint);
    if (has(dmBreakpointOnStop))
        return (kinds & ~(1u << dmBreakpointOnStop)) | (1u << dmStop);
    if (has(dmBreakpointOnMovedStop))
        return (kinds & ~(1u << dmBreakpointOnMovedStop)) | (1u << dmMovedStop);
    return kinds;
}
