// The print routine of the editors (scripts, history, console): the print
// dialog, then the text with the margins kept in the settings, and the
// dialog that sets those margins.
#pragma once

#include <QString>
#include <functional>

class QsciPrinter;
class QsciScintilla;
struct TPageMargins;

// The page set-up dialog of the print margins; a test seam. It starts with
// the given margins (millimetres) and returns true on OK, the margins
// changed to the chosen ones.
extern std::function<bool(TPageMargins &margins)> PageSetupDialog;

// Asks with the print dialog and prints the editor's text (exactly its
// selection, or a page range, when the dialog says so) under the title as the
// document's name. pdfFile, when given, is the file the dialog suggests
// for printing to a file. False when cancelled or when printing failed.
bool PrintEditor(QsciScintilla *editor, const QString &title, const QString &pdfFile = QString());
// Prints the editor's text from one position to another on the printer,
// with a progress box that can cancel it; false when cancelled or failed.
bool PrintRange(QsciPrinter &printer, QsciScintilla *editor, long from, long to);
