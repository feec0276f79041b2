// One open script of the Scripts panel: its tab, its editor, its file and
// the file's time stamp; loading, saving and closing, the status line, the
// line-block edits, the function menu and the editor's keys.
#pragma once

#include "core/safefile.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <cstddef>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QTabWidget;
class QTimer;
class QWidget;
class QsciScintilla;
class TOctaveLexer;
class TReplacerFrame;
class TScriptStatusBar;
class TSynOctaveHlFold;
struct TDebugMark;

// What every script of the panel shares; the panel owns all of it.
// The gutter picture of a debug mark kind (TDebugMarkKind).
QPixmap DebugMarkPicture(int kind);

struct TScriptsShared
{
    QTabWidget *Notebook = nullptr;             // scriptsnotebook
    TSynOctaveHlFold *Highlighter = nullptr;    // ScriptsHighlighter
    TReplacerFrame *FindReplaceFrame = nullptr;
    TScriptStatusBar *Status = nullptr;
    QMenu *ScriptPopup = nullptr;
    QMenu *FunctionPopup = nullptr;
    // The new tab goes behind the current one, which keeps the keys.
    bool Background = false;
};

class TOctavefile : public QObject
{
    Q_OBJECT
public:
    // Builds the tab and its editor and makes the new tab the current page.
    explicit TOctavefile(const TScriptsShared &shared, QObject *parent = nullptr);
    ~TOctavefile() override;

    bool HasFile = false;
    QString FileName;
    QString TabCaption;
    // The name the tab shows, without the mark of a modified script.
    QString ShownName() const;
    QsciScintilla *TextEditor = nullptr; // owned by the tab sheet
    QWidget *TabSheet = nullptr;         // owned by the notebook until closed
    qint64 FileTime = -1;                // modification time in ms at the last load, reload or save
    TFileIdentity FileId;                // the file read or written at the last load, reload or save

    // Loads the file's bytes as they are; false with the reason in *error
    // (nothing of the script changes then).
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    // True when the text is on disk afterwards (an unmodified script with a
    // file is not written again).
    bool Save(bool saveAs);
    // True when the tab was closed; the owner then drops and deletes the script.
    bool Close(bool ask);
    void UpdateStatus();
    void TabShow();
    void EditorStatusChange();

    void CommentSelection();
    void UncommentSelection();
    void IndentSelection();
    void UnindentSelection();
    void ChangeCase(bool toLower);

    void FillFunctionMenu();
    void FunctionMenuClick(QAction *item);
    void ShowFindBar();
    void ShowReplaceBar();
    void Print();

    // True when the key was consumed.
    bool EditorKeyDown(QKeyEvent *event);
    // True when a question was asked (the click then goes no further).
    bool EditorMouseDown();
    // line is 1-based.
    void EditorGutterClick(int line);

    void FoldAll();
    void UnfoldAll();
    // Undo without a notification per change; true when something was undone.
    bool Undo();
    bool Modified() const;
    // The editor's bytes, exactly.
    QByteArray Bytes() const;
    // Puts the caret on a 1-based line, keeping the column where it can.
    void GotoLine(int line);
    int FontSize() const;
    void SetFontSize(int size);
    // Re-reads colours and styles from the shared highlighter.
    void ApplyHighlighter();
    // Re-reads the editor font, colours and right margin from the settings,
    // then the highlighter's colours and styles.
    void ApplySettings();

    // ---- Running and debugging ----------------------------------------
    // Saves a modified script first; then continues the debugger or starts
    // the script (asking the path question when Octave cannot find it).
    void Run();
    // Sends the selected text as it is; nothing without a selection.
    void EvaluateSelection();
    // Removes the breakpoint marks a rewritten file no longer matches.
    void ClearBreakpointMarks();
    // line is 1-based: the breakpoint's mark goes, stop marks stay.
    void RemoveBreakpointMark(int line);
    // Sets or clears Octave's breakpoint on the 1-based line; the marks
    // follow the snapshot after the prompt.
    void ToggleBreakpoint(int line);
    // Replaces every gutter mark by these (lines 1-based).
    void SetDebugMarks(const QVector<TDebugMark> &marks);
    // The marks of the breakpoints and stack frames in this script, each on
    // the line that holds its statement now, however the text was edited
    // since the file was read or saved; they follow later edits too.
    void ShowDebugMarks();
    // False while a marked line has been edited or removed since the save:
    // its mark refers to the saved file.
    bool MarksFollowText() const { return FMarksFollowText; }
    // The line that holds now what was line `line` of the text Octave runs.
    int StopLineNow(int line) const;
    // The marks shown now, line by line, as (line, kind).
    QVector<TDebugMark> DebugMarks() const;
    // Leaves the debugger (before a blocked save writes the file).
    void QuitDebugging();
    // Run, step, continue and evaluate keys (F5 to F10); true when consumed.
    bool DebugKeyDown(QKeyEvent *event);

    // ---- Word completion ------------------------------------------------
    // Shift+Tab: name completion at the caret; always consumed.
    bool CompleteWordKeyDown(QKeyEvent *event);

signals:
    // The marks were placed again (after an edit; MarksFollowText may differ).
    void debugMarksShown();
    // The user works in this script now (ActiveScript).
    void activated(TOctavefile *script);
    // A file was loaded or saved under a new name: the recent list takes it.
    void recentFile(const QString &fileName);
    void newFileRequested();
    void openFilesRequested();
    // The Scripts panel should come forward.
    void showScriptsRequested();
    // The panel that holds the scripts should come forward (a save dialog
    // for this script is about to open).
    void forwardRequested();
    // The tab strip should repaint (captions, pages).
    void tabsChanged();
    // The tab is gone; the owner removes the script from its list.
    void closed(TOctavefile *script);
    // The user drives the debugger from this editor (F5 while stopped, F6,
    // F7, F8): a stop shown behind it comes forward.
    void debuggerActed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupEditor();
    void SetBytes(const QByteArray &bytes);
    bool Reload();
    bool SaveAsDialog(const QString &suggestion);
    // Writes the text; the File I/O box on failure. A write to FileName
    // replaces only the file FileId names, where it was read.
    bool WriteTo(const QString &fileName);
    // Asks before overwriting a file changed on disk since load or save
    // (its size, times or inode), and refuses, saying why, when a link
    // has taken its place or its folder is another one.
    bool MayOverwrite();
    void AfterWrite();
    void SetTabText(const QString &caption);
    QStringList Lines() const;
    template <typename Edit> void EditBlock(Edit edit);
    bool IsTableKey(const QKeyEvent *event) const;

    void DefineDebugMarkers();
    // The path question (the start-up form when there is one).
    static int AskPathQuestion();

    // The lines of the file as read or written last, and those Octave
    // runs while stopped in it, which a save during the stop keeps.
    void NoteFileText(const QByteArray &bytes);
    QVector<std::size_t> LinesNow() const;

    TScriptsShared FShared;
    QVector<std::size_t> FSavedLines;
    QVector<std::size_t> FRunLines;
    bool FMarksFollowText = true;
    QTimer *FMarksTimer = nullptr;
    TOctaveLexer *FLexer = nullptr;
    bool FDebuggerQuitBySave = false; // the last save left the debugger
};
