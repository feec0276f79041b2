// Everything the enabled states of the actions depend on: Octave, the
// panels and the clipboard, read fresh at every tick of the action-state
// timer. Each panel fills its own part.
#pragma once

#include <QString>
#include <QVector>

// One selected row of the current folder's file list.
struct TActionStateFile {
    QString Caption;  // the row's caption, the file or folder name
    QString FullPath; // where it is on disk
};

// Everything the enabled states depend on, read fresh at every tick.
struct TActionState {
    bool OctaveRunning = false;   // the console's Octave process runs
    bool CommandRunning = false;  // the console waits for a command to end
    // The folder Octave is in takes the program's own requests; when not,
    // what sends one waits until the user leaves it (typed commands and
    // the user's own text still go).
    bool FolderTrusted = true;

    bool ScriptActive = false;    // the scripts panel has an active script
    // The active script's editor; read only while ScriptActive.
    bool ScriptModified = false;
    bool ScriptHasSelection = false;
    bool ScriptCanPaste = false;  // editable, and text on the clipboard
    bool ScriptCanUndo = false;
    bool ScriptCanRedo = false;
    QString ScriptCaretLine;      // text of the line holding the caret
    bool AnyScriptModified = false;
    // The edit commands go to the active script; when not, to the focused
    // widget, which can do what the Edit fields say.
    bool EditOnScript = true;
    bool EditCanCut = false;
    bool EditCanCopy = false;
    bool EditCanPaste = false;
    bool EditCanSelectAll = false;
    bool EditCanUndo = false;
    bool EditCanRedo = false;

    bool DebugMode = false;          // stopped in the debugger
    int DebugFrameCount = 0;         // frames of the reported call stack

    int SelectedVariables = 0;    // selected rows of the variable list
    int VariableCount = 0;        // rows of the variable list

    QVector<TActionStateFile> SelectedFiles; // selected rows of the file list

    bool ConsoleHasSelection = false;
    bool ConsoleCanPaste = false; // the clipboard holds text the console takes
    bool HistoryHasSelection = false;

    bool ViewerHasTabs = false;            // the variable viewer shows a variable
    bool ViewerMultiCellSelection = false; // its active grid's selection spans cells

    bool HaveLastSearchText = false; // F3 has something to search for
};
