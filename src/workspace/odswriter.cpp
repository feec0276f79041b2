// The OpenDocument spreadsheet writer: a content.xml streamed straight
// into our ZIP container, behind the stored mimetype entry.
#include "workspace/gridexport.h"
#include "workspace/zipwriter.h"

#include "core/conststrings.h"


namespace {

// The content of the archive's "mimetype" entry. It is added stored and before every other entry.
const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";

// The manifest lists two entries: the package root with the spreadsheet media type, and
// content.xml. It is also added stored, right after the mimetype entry.
const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n";

// Text for a text:p: markup escaped, blanks after the first of a run kept
// as text:s, tabs as text:tab, characters XML cannot hold dropped.
void appendParagraphText(QByteArray &out, const QByteArray &t)
{
    // Counts the blanks of a run that come after its first blank. flushBlanks writes them as one
    // text:s element, which carries text:c when the count exceeds one. For example, "a   b" (three
    // blanks) becomes "a <text:s text:c="2"/>b".
    int blanks = 0;
    auto flushBlanks = [&]() {
        if (blanks == 1)
            out.append("<text:s/>");
        else if (blanks > 1)
            out.append("<text:s text:c=\"").append(QByteArray::number(blanks)).append("\"/>");
        blanks = 0;
    };
    bool afterBlank = false;
    for (const char ch : t) {
        if (ch == ' ') {
            // Only the first blank of a run is written as a plain space; every later one is
            // counted.
            if (afterBlank)
                ++blanks;
            else
                out.append(' ');
            afterBlank = true;
            continue;
        }
        // Any pending blanks must be written before the next character, so that they stay in
        // place.
        flushBlanks();
        afterBlank = false;
        switch (ch) {
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '&': out.append("&amp;"); break;
        case '"': out.append("&quot;"); break;
        case '\t': out.append("<text:tab/>"); break;
        default:
            // Control characters below 0x20 other than TAB are dropped. Bytes of 0x80 and above
            // pass, so multibyte UTF-8 sequences are kept whole.
            if (uchar(ch) >= 0x20)
                out.append(ch);
        }
    }
    // A run of blanks at the end of the text is written here.
    flushBlanks();
}

// A count of 0 writes nothing, 1 writes a plain cell, and more write one cell with a repeat count.
// For example, 3 gives number-columns-repeated="3".
void appendEmptyCells(QByteArray &out, int n)
{
    if (n == 1)
        out.append("<table:table-cell/>");
    else if (n > 1)
        out.append("<table:table-cell table:number-columns-repeated=\"").append(QByteArray::number(n)).append("\"/>");
}

} // namespace

TExportStatus ExportGridToOds(const TGridSource &grid, const QString &fileName)
{
    TExportStatus s;
    s.FileName = ExportFileName(fileName, QStringLiteral("ods"));
    TZipWriter zip;
    // The archive is built in a fixed order: mimetype stored, then the manifest stored, then
    // content.xml opened as one deflated stream that the rows are written into.
    zip.AddStored(QStringLiteral("mimetype"), QByteArray(kMime));
    zip.AddStored(QStringLiteral("META-INF/manifest.xml"), QByteArray(kManifest));
    zip.BeginDeflated(QStringLiteral("content.xml"));

    QByteArray out;
    out.reserve(1 << 20);
    const int rows = grid.GridRowCount(), cols = grid.GridColumnCount();
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
               "<office:body><office:spreadsheet><table:table table:name=\"");
    // The sheet name is escaped by the same routine as cell text, because it sits inside the
    // double-quoted table:name attribute.
    appendParagraphText(out, GetString(strWorksheetName).toUtf8());
    // The sheet gets one column more than the grid, because column A stays empty. Two empty rows
    // come before the data, so the first grid cell lands in B3.
    out.append("\"><table:table-column table:number-columns-repeated=\"")
        .append(QByteArray::number(cols + 1))
        .append("\"/><table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>\n");
    QByteArray text;
    for (int r = 0; r < rows; ++r) {
        out.append("<table:table-row>");
        // Empty cells are not written at once but counted, so a run of them becomes one repeated
        // cell. The count starts at 1 to stand for the empty column A.
        int empty = 1; // column A
        for (int c = 0; c < cols; ++c) {
            text.clear();
            grid.AppendGridCellUtf8(c, r, text, true);
            double v = 0;
            const TSheetCellKind kind = SheetCellKind(text, &v);
            // An empty cell only adds to the pending run.
            if (kind == TSheetCellKind::Empty) {
                ++empty;
                continue;
            }
            // A non-empty cell first writes the pending run. For example, if the first two grid
            // cells are empty and the third holds a number, one cell repeated 3 times (A plus the
            // two empties) comes before the float cell.
            appendEmptyCells(out, empty);
            empty = 0;
            if (kind == TSheetCellKind::Number) {
                // The text as shown is already a valid xsd:double.
                out.append("<table:table-cell office:value-type=\"float\" office:value=\"").append(text).append("\"/>");
            } else {
                out.append("<table:table-cell office:value-type=\"string\"><text:p>");
                appendParagraphText(out, text);
                out.append("</text:p></table:table-cell>");
            }
        }
        // A row whose cells are all empty still gets one empty cell. In other rows, trailing empty
        // cells are simply not written.
        if (empty == cols + 1)
            out.append("<table:table-cell/>");
        out.append("</table:table-row>\n");
        // Each time the buffer reaches 1 MiB (the size reserved above), it is passed to the
        // deflate stream and emptied, so memory use does not grow with the row count.
        if (out.size() >= (1 << 20)) {
            zip.WriteDeflated(out.constData(), out.size());
            out.clear();
        }
    }
    // The closing tags and whatever remains in the buffer go out in the last write.
    out.append("</table:table></office:spreadsheet></office:body></office:document-content>\n");
    zip.WriteDeflated(out.constData(), out.size());

    QByteArray archive;
    // Either closing the deflate stream or finishing the archive can fail. Both are reported as a
    // container error, and no file is written.
    if (!zip.EndDeflated() || !zip.Finish(&archive)) {
        s.Ok = false;
        s.ErrorClass = QStringLiteral("TZipWriter");
        s.Message = QStringLiteral("The spreadsheet is too large for its container: ") + s.FileName;
        return s;
    }
    // The finished archive and the status are handed to WriteWholeExportFile.
    WriteWholeExportFile(archive, s);
    return s;
}
