// The print routine of the editors (scripts, history, console): the print
// dialog, then the text with the margins kept in the settings.
#pragma once

#include <QString>

class QsciScintilla;

// Asks with the print dialog and prints the editor's text (its selection
// or a page range when the dialog says so) under the title as the
// document's name. False when cancelled or when printing failed.
bool PrintEditor(QsciScintilla *editor, const QString &title);
