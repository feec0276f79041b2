// What the script editor does to text, as plain functions: the line-block
// edits, change of case, the function menu and the suggested save name.
// Block edits work on the editor's bytes, so that bytes they do not touch
// (other encodings, NUL, line ends) stay as they are.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// One change: remove `removed` bytes at `pos` and put `inserted` there.
// Positions are relative to the block's first byte, as the text was before
// any of the changes.
struct TTextEdit
{
    int Pos = 0;
    int Removed = 0;
    QByteArray Inserted;
};

// The changes of a block edit, in ascending order, and how the selection
// moves: its start by StartShift, its end by EndShift.
struct TBlockEdit
{
    QVector<TTextEdit> Edits;
    int StartShift = 0;
    int EndShift = 0;
    bool RestoreSelection = true;
};

// The block is the text of whole lines (line ends between them kept as
// they are: LF, CR LF or CR).
TBlockEdit CommentBlock(const QByteArray &block);   // "%" before every line
TBlockEdit IndentBlock(const QByteArray &block);    // one blank before every line
TBlockEdit UnindentBlock(const QByteArray &block);  // one leading space off every line
TBlockEdit UncommentBlock(const QByteArray &block); // leading "%" and "#" become blanks
// The number of line breaks in the block.
int LineBreakCount(const QByteArray &block);
// The changes applied to the block, for callers without an editor.
QByteArray ApplyEdits(const QByteArray &block, const QVector<TTextEdit> &edits);

// Only a-z and A-Z change; every other byte stays.
QByteArray ChangeAsciiCase(const QByteArray &text, bool toLower);

// One entry of the function menu: the 1-based line and the caption.
struct TFunctionMenuEntry
{
    int Line = 0;
    QString Caption; // "%d : %s " with the line and the name
};
QVector<TFunctionMenuEntry> FunctionMenuEntries(const QStringList &lines);
// The line number a caption names, or -1 when the text before its first
// ":" is no whole number.
int FunctionMenuLine(const QString &caption);

// The name a new script's save dialog suggests: the function name of the
// first line that holds "function " (comment lines skipped) with ".m", or
// defaultName when no line does.
QString SaveNameFromFunctionLine(const QStringList &lines, const QString &defaultName);
