/*
 * Builds the snapshot the action-state timer polls and connects the session's signals, the
 * application's focus changes and the user toolbar's placeholder lookups to the main window.
 * GatherActionState sets the session fields and then lets each frame add its own. WireMainWindow
 * gives every callback a QPointer to the window, so a callback that outlives it gets a default
 * state, an empty string or does nothing. The session signals and focus changes only ask for an
 * earlier refresh; what may run is still decided by the gathered state. The placeholder provider
 * reads the panels' current text or selection on each call.
 */
#include "mainwindow/mainwiring.h"

#include "core/gui/consolepanel.h"
#include "core/globalvariables.h"
#include "core/gui/vexmiraframe.h"
#include "core/octavesession.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/mainide.h"
#include "widgets/usertoolbar.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <memory>
#include <utility>
#include <Qsci/qsciscintilla.h>

TActionState GatherActionState(TMainIDE *window)
{
    TActionState s;
    // A null window gets the default-constructed state, so the timer can keep ticking after the
    // window is gone.
    if (!window)
        return s;
    s.OctaveRunning = window->Session && window->Session->IsRunning();
    s.CommandRunning = window->Session && window->Session->Busy();
    // Without a session the folder counts as trusted, so nothing is greyed just because no session
    // exists.
    s.FolderTrusted = !window->Session || window->Session->FolderTrusted();
    s.DebugMode = DebugMode;
    s.DebugFrameCount = DebugStackFrames.size();
    // Frames fill in creation order, after the session and debug fields are already set.
    for (const TVexmiraFrame *frame : window->Frames())
        frame->FillActionState(s);
    return s;
}

void WireMainWindow(TMainIDE *window)
{
    // The QPointer turns null when the window is destroyed; every lambda below checks it or passes
    // it to GatherActionState, which handles null.
    QPointer<TMainIDE> guard(window);
    StartActionStateTimer(window, [guard] { return GatherActionState(guard.data()); });
    // The timer alone sets what may run; a connection, its end, a command
    // that starts or ends or a snapshot asks it at once instead of at its
    // next tick.
    if (TOctaveSession *session = window->Session) {
        const auto refresh = [guard] {
            if (guard)
                RefreshActionStates(guard.data());
        };
        QObject::connect(session, &TOctaveSession::connected, window, refresh);
        QObject::connect(session, &TOctaveSession::disconnected, window, refresh);
        QObject::connect(session, &TOctaveSession::busyChanged, window, refresh);
        // A snapshot that starts or ends a stop, or changes its frames.
        auto shown = std::make_shared<std::pair<bool, int>>(DebugMode, int(DebugStackFrames.size()));
        QObject::connect(session, &TOctaveSession::snapshotApplied, window, [refresh, shown] {
            const std::pair<bool, int> now(DebugMode, int(DebugStackFrames.size()));
            if (now != *shown) {
                *shown = now;
                refresh();
            }
        });
        // With the window as context object, these connections end when the window is destroyed.
        QObject::connect(session, &TOctaveSession::folderTrustChanged, window, &TMainIDE::ShowFolderTrust);
        QObject::connect(session, &TOctaveSession::requestWithheld, window, &TMainIDE::TellRequestWithheld);
    }
    // The edit commands follow the focus: the Edit menu shows at once what
    // they can do where the user went.
    // Only those: the rest keeps to the timer's tick (a stopped timer, a
    // test's, to none).
    QObject::connect(qApp, &QApplication::focusChanged, window, [guard] {
        static const QStringList edits{"S_Cut",    "S_Copy",    "S_paste",     "S_selectall",
                                       "S_Undo",   "S_Redo",    "S_Indent",    "S_unindent",
                                       "S_comment", "S_uncomment", "S_selectline", "S_selectparagraf"};
        // The timer is looked up as a direct child on every focus change; with no timer, or a
        // stopped one, nothing is refreshed.
        auto *t = guard ? guard->findChild<TActionStateTimer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (t && t->Timer1()->isActive())
            t->RefreshOnly(edits);
    });
    // Lists are joined with a bare comma: selected variables a and b give "a,b". Any missing panel
    // or an unknown placeholder gives an empty string.
    SetUserPlaceholderProvider([guard](TUserPlaceholder p) -> QString {
        if (!guard)
            return QString();
        switch (p) {
        case TUserPlaceholder::SelectedConsoleText:
            return guard->consoleFrame ? guard->consoleFrame->console()->selectedText() : QString();
        case TUserPlaceholder::ActiveScriptFull:
            return guard->scriptsFrame ? guard->scriptsFrame->ActiveScriptFileName() : QString();
        case TUserPlaceholder::ActiveScript:
            return guard->scriptsFrame ? guard->scriptsFrame->ActiveScriptCaption() : QString();
        case TUserPlaceholder::SelectedScriptText:
            return guard->scriptsFrame ? guard->scriptsFrame->SelectedScriptText() : QString();
        case TUserPlaceholder::SelectedHistoryText:
            return guard->HistoryFrame ? guard->HistoryFrame->history()->selectedText() : QString();
        // The rows the Variables panel shows, in whichever view it is.
        case TUserPlaceholder::Variables:
        case TUserPlaceholder::SelectedVar:
            // The same call serves both cases: true asks for the selected rows only, false for
            // every row shown.
            return guard->VarListFrame
                       ? guard->VarListFrame->RowCaptions(p == TUserPlaceholder::SelectedVar).join(QLatin1Char(','))
                       : QString();
        case TUserPlaceholder::ViewedVariable:
            return guard->VarViewFrame ? guard->VarViewFrame->ActiveTabCaption() : QString();
        case TUserPlaceholder::SelectedDirFiles:
            return guard->DirFilesFrame ? guard->DirFilesFrame->SelectedCaptions().join(QLatin1Char(',')) : QString();
        case TUserPlaceholder::Files:
            return guard->DirFilesFrame ? guard->DirFilesFrame->AllCaptions().join(QLatin1Char(',')) : QString();
        default:
            return QString();
        }
    });
}
