// The shared helpers that work on widgets: editors, grids, lists and the
// standard buttons.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;
class QTreeWidget;
class QAbstractItemView;
class QsciScintilla;

// Sorts a list view's rows by a column's text, flipping ListSortDescending.
void SortListViewByColumn(QTreeWidget *list, int column, bool numeric);
bool LoadFileToStrings(const QString &fileName, QsciScintilla *editor);
void RelabelStandardButtons();
void SaveEditorAsHtml(QsciScintilla *editor);
void SaveEditorAsText(QsciScintilla *editor);
// Asks for a text file's name and writes the text to it.
void SaveTextAs(const QString &text);
// Selected rectangle of a grid as text (tab between cells, CR LF between rows).
void CopyGridSelection(QAbstractItemView *grid, bool clear);
void ChangeFontSize(QWidget *control, int step);
// Whether a paste may find text on the clipboard, known without waiting:
// asking another program that holds the clipboard waits as long as it
// takes to answer, and a program that hangs never does. What this
// program put there is known; anything else may be text.
bool ClipboardMayHoldText();
// The line-number margin widened to the largest line number, never below
// five digits; called again whenever the line count or the margin font changes.
void FitLineNumberMargin(QsciScintilla *editor);
// The lines a command on "the lines of the selection" acts on, and the
// text it takes. A selection that ends at the start of a later line (a
// triple click, Shift+Down from a line's start) does not reach into that
// line: neither the line nor the line break before it is part of it.
// Without a selection: the caret's line, and no text.
struct TSelectedLines {
    bool Selected = false;
    int First = 0;           // 0-based
    int Last = 0;
    long Start = 0;          // the text, as byte positions
    long End = 0;
    bool EndsAtLineStart = false; // the end was at the start of line Last + 1
};
TSelectedLines SelectedLines(QsciScintilla *editor);
// The text of those lines' selection (empty without one).
QString SelectedLinesText(QsciScintilla *editor);

// An editor's text as its bytes, which need not be UTF-8, and back.
QByteArray EditorBytes(QsciScintilla *editor);
void SetEditorBytes(QsciScintilla *editor, const QByteArray &bytes);

// While it lives, the editor sends no modification notifications: each one
// counts the characters up to its change, so thousands of changes in one go
// (replace all, its undo) or output appended to a long text would each cost
// time that grows with their position.
class TQuietModifications
{
public:
    explicit TQuietModifications(QsciScintilla *editor);
    ~TQuietModifications();
    TQuietModifications(const TQuietModifications &) = delete;
    TQuietModifications &operator=(const TQuietModifications &) = delete;

private:
    QsciScintilla *FEditor;
    long FMask;
};
