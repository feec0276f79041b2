// The Octave commands of the variable viewer: requesting a variable's
// contents, the number formats, and the edits (cut, paste, delete, swap)
// and the MAT export, which change or save the variable in Octave. Every
// builder gives an empty text when there is nothing to send.
#pragma once

#include "core/siblingfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>

// The format text of a format name of the viewer's format menu ("none",
// "rational", "long G", ...); false for "user" and unknown names, whose
// format the caller decides.
bool NumberFormatForName(const QString &name, QString *format);

// The request that opens a variable of a viewer kind, and the one that
// refreshes a tab of that kind. The expression goes in as Octave code (it
// names the variable or one of its elements); the format is quoted.
QString ViewerOpenCommand(int kind, const QString &expression, const QString &format);
QString ViewerRefreshCommand(int kind, const QString &expression, const QString &format);

// What a viewer reply's first line says when it brings no contents: the
// element asked for is not there (the whole variable, or an element of
// it), or it is there but no longer of the kind its tab shows.
struct TViewerAnswer {
    enum TKind { Contents, GoneVariable, GoneElement, Changed } Kind = Contents;
    QString Class; // Changed: Octave's class of the element now
    bool Sparse = false;
};
TViewerAnswer ViewerAnswerOf(const QByteArray &firstLine);

// The workspace variable an expression shows ("c" of "c{2,1}", "s" of
// "s(2).a"): its leading identifier; empty when it begins with none.
QString ViewerVariableOf(const QString &expression);

// Whether the element an expression shows can still be in the variable
// as the latest snapshot lists it (its class text, and its size text such
// as "1x2"): the first index after the name lies within the size, a brace
// index needs a cell array and a field a structure. What the snapshot
// cannot tell (deeper levels, an index that is no plain number, a bare
// name) passes.
bool ViewerElementWithin(const QString &expression, const QString &classText, const QString &sizeText);

// A selection in the variable's own coordinates, from 1.
struct TViewerSelection {
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};

// Cut, paste and swap change numeric and integer grids only; a sparse list
// can only be copied.
bool CanEditCells(int kind, bool sparse);

// The echo and the zeroing of a cut, in that order.
QStringList CutCommands(const QString &expression, const TViewerSelection &s);
// Delete: whole rows when the selection spans every column, else whole
// columns when it spans every row. A structure's rows are its fields and a
// sparse list's rows are no matrix rows: neither deletes rows.
QString DeleteCommand(int kind, bool sparse, const QString &expression, const TViewerSelection &s, int rows,
                      int columns);
// Exchanges column (or row) from and to through a temporary variable.
QString SwapCommand(const QString &expression, bool columns, int from, int to, const QTime &now);
// Loads the pasted block from file and puts its top-left corner at (top,
// left), growing the variable when needed; the file is deleted whatever
// happens.
QString PasteCommand(const QString &expression, int top, int left, const QString &file, const QTime &now);
// Writes the clipboard text and a line end to a fresh private file in
// folder. On failure nothing is left behind and the error is described.
bool WritePasteFile(const QString &text, const QString &folder, QString *fileName, QString *errorClass,
                    QString *error);

// The temporary names of the swap and the paste.
QString SwapTempName(const QTime &now);
QString PasteTempName(const QTime &now);

// The MAT export: the expression saved under the first tmp_var_name<k>
// that no variable of the latest snapshot has, into temp (beside file),
// which replaces file once it was read back whole.
QString MatExportCommand(const QString &expression, const QString &file, const TSiblingFile &temp);
