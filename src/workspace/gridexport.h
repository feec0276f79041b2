// Writers of the variable viewer's grid as displayed: comma-separated and
// plain text, the grid's own XML layout, an Excel 97 workbook and an
// OpenDocument spreadsheet. They return a status; the caller reports it.
#pragma once

#include "workspace/gridsource.h"

#include <QString>

struct TExportStatus {
    bool Ok = true;
    QString FileName;    // the file written (or meant to be)
    QString ErrorClass;  // the kind of failure, for the File I/O box
    QString Message;
};

// The seven exports of the viewer's save menu.
enum class TExportKind { Csv, Xml, Xls, Ods, Text, Tab, Mat };
struct TExportFormat {
    TExportKind Kind;
    QString Filter;     // for the save dialog, "caption|pattern"
    QString Extension;  // tested and forced, without the dot
    bool WarnFirst;     // the precision warning before the dialog
};
// The CSV caption keeps its historic "(*.cvs)" while the pattern filters
// *.csv, so that the dialog shows the files it writes.
TExportFormat ExportFormat(TExportKind kind);

// The chosen name with its extension forced to ext when its last four
// characters are not "." + ext: data.dat and data both give data.<ext>.
QString ExportFileName(const QString &chosen, const QString &ext);

// CSV: a CR LF and then the cells of each grid row, headers included,
// joined by commas, texts as shown; a text holding a comma, a double quote
// or a line break is quoted with its quotes doubled. Forces ".csv".
TExportStatus ExportGridToCsv(const TGridSource &grid, const QString &fileName);
// Text: the trimmed data cells of each row, each followed by separator,
// then CR LF.
TExportStatus ExportGridToText(const QString &fileName, char separator, const TGridSource &grid);
// The grid's XML file: CONFIG/grid/content/cells with cellcount and one
// cellN element (column, row, text) per non-empty cell.
TExportStatus ExportGridToXml(const TGridSource &grid, const QString &fileName);

// Spreadsheets: one sheet "My Worksheet", cell (c, r) at row r + 2 and
// column c + 1 (the grid's corner in B3). A trimmed text that reads as a
// finite number in the C locale is a number unless it holds a "j"
// (complex); everything else non-empty is text.
constexpr int XlsMaxGridRows = 65534;
constexpr int XlsMaxGridColumns = 255;
bool GridFitsXls(const TGridSource &grid);
// Refuses a grid beyond the sheet (status with the message naming the
// other formats). Forces ".xls".
TExportStatus ExportGridToXls(const TGridSource &grid, const QString &fileName);
// Forces ".ods".
TExportStatus ExportGridToOds(const TGridSource &grid, const QString &fileName);

// Writes bytes as the whole new content of status.FileName; on failure
// the old file stays and the status says why.
void WriteWholeExportFile(const QByteArray &bytes, TExportStatus &status);

// How a spreadsheet takes one cell's trimmed UTF-8 text.
enum class TSheetCellKind { Empty, Number, Text };
TSheetCellKind SheetCellKind(const QByteArray &trimmed, double *value);
