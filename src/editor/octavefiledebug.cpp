// The script's side of running and debugging: the run and breakpoint
// commands, the gutter marks and the debugger's keys; and word completion.
#include "editor/octavefile.h"

#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/editorutils.h"
#include "core/octavesession.h"
#include "core/uiseam.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "editor/pathquestion.h"
#include "widgets/startupforms.h"
#include "editor/completionpopup.h"

#include <Qsci/qsciscintilla.h>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

namespace {

constexpr int kDebugMarkMask = (1 << dmKindCount) - 1;

} // namespace

// The five mark pictures, in kind order: a red dot, a green arrow, the
// arrow on the dot, and the moved ones with a bar under the arrow.
QPixmap DebugMarkPicture(int kind)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool breakpoint = kind == dmBreakpoint || kind == dmBreakpointOnStop || kind == dmBreakpointOnMovedStop;
    const bool stop = kind != dmBreakpoint;
    const bool moved = kind == dmMovedStop || kind == dmBreakpointOnMovedStop;
    if (breakpoint) {
        p.setPen(QColor(0x80, 0, 0));
        p.setBrush(QColor(0xe0, 0x1b, 0x24));
        p.drawEllipse(QRectF(1, 1, 12, 12));
    }
    if (stop) {
        QPainterPath arrow;
        arrow.moveTo(2, 4);
        arrow.lineTo(7, 4);
        arrow.lineTo(7, 1);
        arrow.lineTo(13, 7);
        arrow.lineTo(7, 13);
        arrow.lineTo(7, 10);
        arrow.lineTo(2, 10);
        arrow.closeSubpath();
        p.setPen(QColor(0x1a, 0x5f, 0x1a));
        p.setBrush(QColor(0x33, 0xd1, 0x7a));
        p.drawPath(arrow);
        if (moved) {
            p.setPen(QPen(QColor(0x1a, 0x5f, 0x1a), 2));
            p.drawLine(QPointF(1, 13), QPointF(13, 13));
        }
    }
    return pm;
}

void TOctavefile::DefineDebugMarkers()
{
    for (int kind = 0; kind < dmKindCount; ++kind)
        TextEditor->markerDefine(DebugMarkPicture(kind), kind);
    TextEditor->setMarginMarkerMask(1, kDebugMarkMask);
    // Edits move the marks' lines with them, but only the line map knows
    // which marked lines were edited or put back as saved: the marks are
    // placed again once the typing pauses.
    FMarksTimer = new QTimer(this);
    FMarksTimer->setSingleShot(true);
    FMarksTimer->setInterval(150);
    connect(FMarksTimer, &QTimer::timeout, this, &TOctavefile::ShowDebugMarks);
    connect(TextEditor, &QsciScintilla::textChanged, this, [this] {
        if (!FMarksFollowText || TextEditor->markerFindNext(0, kDebugMarkMask) >= 0)
            FMarksTimer->start();
    });
}

void TOctavefile::NoteFileText(const QByteArray &bytes)
{
    FSavedLines = LineHashes(bytes);
    // Octave goes on running the text it read while stopped in it; it
    // reads the new one at the next call.
    bool stopped = false;
    const TScriptPaths paths = TScriptPaths::Of(FileName);
    for (const T_debugStack &f : std::as_const(DebugStackFrames))
        stopped = stopped || paths.Matches(f.FileName);
    if (!stopped || FRunLines.isEmpty())
        FRunLines = FSavedLines;
}

QVector<std::size_t> TOctavefile::LinesNow() const
{
    return Modified() ? LineHashes(Bytes()) : FSavedLines;
}

int TOctavefile::StopLineNow(int line) const
{
    const int count = TextEditor ? TextEditor->lines() : 0;
    return std::clamp(TSavedLineMap(FRunLines, LinesNow()).Now(line).Line, 1, std::max(1, count));
}

void TOctavefile::ShowDebugMarks()
{
    if (!TextEditor)
        return;
    const TScriptPaths paths = TScriptPaths::Of(FileName);
    bool stopped = false, marked = false;
    for (const T_debugStack &f : std::as_const(DebugStackFrames))
        stopped = stopped || paths.Matches(f.FileName);
    for (const T_breakpoint &b : std::as_const(BreakpointList))
        marked = marked || paths.Matches(b.FileName);
    if (!stopped)
        FRunLines = FSavedLines;
    bool followed = true;
    if (stopped || marked) {
        const QVector<std::size_t> now = LinesNow();
        SetDebugMarks(DebugMarksForEditedScript(BreakpointList, DebugStackFrames, paths, TextEditor->lines(),
                                                TSavedLineMap(FSavedLines, now), TSavedLineMap(FRunLines, now),
                                                &followed));
    } else {
        SetDebugMarks({});
    }
    FMarksFollowText = followed;
    emit debugMarksShown();
}

int TOctavefile::AskPathQuestion()
{
    return AskPathChangeAdd(qobject_cast<TPathChangeAddform *>(StartupForm(QStringLiteral("PathChangeAddform"))));
}

void TOctavefile::Run()
{
    if (!TextEditor)
        return;
    FDebuggerQuitBySave = false;
    if (Modified())
        Save(false);
    const bool quitBySave = FDebuggerQuitBySave;
    FDebuggerQuitBySave = false;
    switch (ChooseRunStep(HasFile, DebugMode, quitBySave)) {
    case rsNothing:
        return;
    case rsContinue:
        emit debuggerActed();
        DebugContinue();
        break;
    case rsStart: {
        const TRunCommand run = BuildRunCommand(FileName, CurrentOctaveDir, OctavePathList, &AskPathQuestion);
        if (run.Status == rpFolderNotAddable)
            MessageDlg(rserror, FolderNotAddableMessage(QFileInfo(FileName).absolutePath()), mtError, mbOK);
        if (!run.Send())
            return;
        // Running the script is the user's own doing, as typing its name:
        // Octave finds it, and what it calls, where it runs.
        SendUserText(run.Text);
        break;
    }
    }
    ExecuteAction(QStringLiteral("I_showConsole"));
}

void TOctavefile::EvaluateSelection()
{
    if (!TextEditor)
        return;
    const QString text = SelectedLinesText(TextEditor);
    if (!text.isEmpty())
        SendUserText(text);
}

void TOctavefile::ToggleBreakpoint(int line)
{
    if (!TextEditor)
        return;
    // Octave's breakpoints are on the lines of the file as saved.
    const TSavedLineMap saved(FSavedLines, LinesNow());
    const int shown = FindBreakpointShownAt(BreakpointList, TScriptPaths::Of(FileName), line, saved);
    if (shown >= 0) {
        RemoveBreakpointMark(line);
        SendOctaveCommandFlagged(BreakpointClearCommand(FileName, BreakpointList.at(shown).Line), true);
        return;
    }
    if (!QFileInfo(FileName).isFile()) {
        Save(true);
        if (!HasFile)
            return;
    }
    // A script saved just now for the breakpoint is its saved text.
    const int savedLine = TSavedLineMap(FSavedLines, LinesNow()).Saved(line);
    if (savedLine < 1) {
        MessageDlg(rsinfo, FormatStr1(rslinenotsaved, QString::number(line)), mtInformation, mbOK);
        return;
    }
    const QString command = BreakpointSetCommand(FileName, savedLine);
    const TRunPrefix prefix = GetRunPrefix(FileName, CurrentOctaveDir, OctavePathList, &AskPathQuestion);
    if (prefix.Status == rpFolderNotAddable)
        MessageDlg(rserror, FolderNotAddableMessage(QFileInfo(FileName).absolutePath()), mtError, mbOK);
    if (prefix.Go())
        SendOctaveCommandFlagged(prefix.Prefix + BreakpointWhereCommand(FileName) + command, true);
}

void TOctavefile::RemoveBreakpointMark(int line)
{
    if (!TextEditor)
        return;
    const unsigned before = unsigned(TextEditor->markersAtLine(line - 1)) & kDebugMarkMask;
    const unsigned after = RemoveBreakpointMarkBits(before);
    for (int kind = 0; kind < dmKindCount; ++kind) {
        const unsigned bit = 1u << kind;
        if ((before & bit) && !(after & bit))
            TextEditor->markerDelete(line - 1, kind);
        else if (!(before & bit) && (after & bit))
            TextEditor->markerAdd(line - 1, kind);
    }
}

void TOctavefile::ClearBreakpointMarks()
{
    if (!TextEditor)
        return;
    for (int line = TextEditor->markerFindNext(0, kDebugMarkMask); line >= 0;
         line = TextEditor->markerFindNext(line + 1, kDebugMarkMask))
        RemoveBreakpointMark(line + 1);
}

void TOctavefile::SetDebugMarks(const QVector<TDebugMark> &marks)
{
    if (!TextEditor)
        return;
    for (int kind = 0; kind < dmKindCount; ++kind)
        TextEditor->markerDeleteAll(kind);
    for (const TDebugMark &m : marks)
        TextEditor->markerAdd(m.Line - 1, m.Kind);
}

QVector<TDebugMark> TOctavefile::DebugMarks() const
{
    QVector<TDebugMark> marks;
    if (!TextEditor)
        return marks;
    for (int line = TextEditor->markerFindNext(0, kDebugMarkMask); line >= 0;
         line = TextEditor->markerFindNext(line + 1, kDebugMarkMask)) {
        const unsigned bits = unsigned(TextEditor->markersAtLine(line)) & kDebugMarkMask;
        for (int kind = 0; kind < dmKindCount; ++kind)
            if (bits & (1u << kind))
                marks.append({line + 1, kind});
    }
    return marks;
}

void TOctavefile::QuitDebugging()
{
    FDebuggerQuitBySave = true;
    ExecuteAction(QStringLiteral("se_dbquit"));
}

bool TOctavefile::DebugKeyDown(QKeyEvent *event)
{
    if (!TextEditor)
        return false;
    switch (event->key()) {
    case Qt::Key_F5:
        // The run action carries F5; this reaches it when the window's
        // shortcut did not take the key, and runs only when it may.
        ExecuteAction(QStringLiteral("SE_Run"));
        return true;
    case Qt::Key_F6:
        if (DebugMode)
            emit debuggerActed();
        DebugStep();
        return true;
    case Qt::Key_F7:
        if (DebugMode)
            emit debuggerActed();
        QTimer::singleShot(300, this, [] { DebugStepKey(); });
        return true;
    case Qt::Key_F8:
        if (DebugMode)
            emit debuggerActed();
        DebugContinue();
        return true;
    case Qt::Key_F9:
        EvaluateSelection();
        return true;
    case Qt::Key_F10: {
        int line = 0, index = 0;
        TextEditor->getCursorPosition(&line, &index);
        ToggleBreakpoint(line + 1);
        return true;
    }
    default:
        return false;
    }
}

bool TOctavefile::CompleteWordKeyDown(QKeyEvent *)
{
    // Consumed whatever is chosen: the editor must not unindent instead.
    int key = Qt::Key_Tab;
    return TextEditor && CompleteWordKey(TextEditor, key);
}
