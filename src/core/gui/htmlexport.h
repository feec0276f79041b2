// Turns the styled text of a QScintilla editor into a standalone HTML
// document, so that the console's and the history's text can be saved with
// the colours the user sees.
#pragma once

#include <QString>

struct TFileError;

class QsciScintilla;

class TSynExporterHTML
{
public:
    // The whole document of the editor as an HTML page: UTF-8, the given
    // title ("Untitled" when empty), one <pre> in the editor's font on its
    // paper colour, one <span> per run of text that looks the same. The
    // colours come from the editor's lexer when it has one, otherwise from
    // the editor's own styles. Line ends become "\n" (CR LF counts once).
    // The output is also well-formed XML, which keeps it easy to check.
    static QString ExportHtml(QsciScintilla *editor, const QString &title = QString());

    // Writes ExportHtml() as UTF-8 to fileName, replacing the file only when
    // everything was written; false, with the reason in *error, when the
    // file cannot be written.
    static bool SaveHtml(QsciScintilla *editor, const QString &fileName, const QString &title = QString(),
                         TFileError *error = nullptr);
};
