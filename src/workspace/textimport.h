// The text import's logic: guessing the separator, splitting lines into
// fields, checking the variable name, and rewriting the kept fields of a
// delimited text file as a matrix that Octave's load reads with "-ascii".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The separators by the index of the separator list: comma, semicolon,
// blank, TAB, and for "Other" (4) the text given.
QString ImportSeparatorForIndex(int index, const QString &other);
// The separator with the most occurrences among blank, comma, semicolon
// and TAB (that order wins a tie) and its list index; false when the text
// holds none of them.
bool GuessSeparator(const QString &text, QString *separator, int *index);

// Fields of a line: the line (with a separator appended unless it ends
// with one) cut at each separator, so "1,,3" has three fields and "4,5,"
// two; an empty line has none. With the blank as separator a run of
// blanks is one gap, and blanks at either end are no fields. A field that
// opens with a double quote runs to its closing quote, separators inside
// it being text; it holds what lies between its quotes, "" read as ".
int CountFields(const QString &line, const QString &separator);
// Field n (from 1); empty beyond the count.
QString ExtractField(const QString &line, const QString &separator, int n);
// Fields 1 to max of line (fewer when it has fewer), read no further: a
// line of a million fields previews at once.
QStringList LeadingFields(const QString &line, const QString &separator, int max);
// The same on UTF-8 bytes, as the file rewrite uses them.
QList<QByteArray> SplitFields(const QByteArray &line, const QByteArray &separator);

// A number as Octave's load reads it: decimal, with an optional sign,
// fraction and exponent, or Inf, NaN, NA in any letter case.
bool ImportFieldIsNumber(QByteArrayView field);

// Only letters, digits and the underscore make a name (a leading digit
// passes and is left to Octave); empty is refused.
bool ImportNameAcceptable(const QString &name);
// The name proposed for a file's base name: its letters (a to z, A to Z),
// digits and underscores, with an "x" in front when that leaves no valid
// Octave name (empty, a leading digit, a keyword); at most 63 characters.
QString ImportNameFromFileName(const QString &baseName);

// Rows and columns to leave out, counted from either end.
struct TImportIgnore {
    int FirstRows = 0;
    int LastRows = 0;
    int FirstColumns = 0;
    int LastColumns = 0;
};
// Whether the preview cell (column c, row r, from 1; the grid's counts
// include the header row and column) is left out by the ignore counts.
bool IsImportCellIgnored(int c, int r, int gridColumns, int gridRows, const TImportIgnore &ignore);

struct TImportStatus {
    bool Ok = true;
    QString ErrorClass;
    QString Message;
    qint64 Lines = 0;  // lines of the source
    // A kept field that is no number (Ok false, no I/O error): its line and
    // field number, from 1, and its text.
    qint64 BadLine = 0;
    int BadColumn = 0;
    QString BadField;
};

// The first up to count lines of a file (line ends removed).
QStringList ReadImportPreviewLines(const QString &fileName, int count, TImportStatus *status);
// The file's lines, the last one counted without its line end.
qint64 CountImportLines(const QString &fileName, TImportStatus *status);
// Writes the kept lines of source: the field count of the first kept line
// holds for all; each kept field, blanks around it and its quotes
// dropped, followed by a blank, an empty field as NaN (so no value moves
// left), each line ended by CR LF. The first kept field that is no number
// stops it. On failure the output is incomplete and the caller must not
// load it.
TImportStatus WriteImportFile(const QString &source, const QString &target, const QString &separator,
                              const TImportIgnore &ignore);
// Creates a fresh private file in folder and writes into it; on failure no
// file is left. The name of the file on success.
TImportStatus WriteImportTempFile(const QString &source, const QString &folder, const QString &separator,
                                  const TImportIgnore &ignore, QString *fileName);
// name=load('-ascii', file), the file deleted afterwards whatever happens.
QString ImportCommand(const QString &name, const QString &file);
