// The comma-separated, text and XML writers of the grid, and the shared
// rules of the spreadsheet writers.
#include "workspace/gridexport.h"

#include "core/safefile.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QIODevice>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// 1 MiB: the buffer is written out once it reaches this size. The reserve adds 64 KiB of room for
// a row that runs past the limit.
constexpr qsizetype kChunk = 1 << 20;

// Carries the file's name, error class and message into a failed status.
TExportStatus failure(const TSafeFile &f)
{
    TExportStatus s;
    s.Ok = false;
    s.FileName = f.FileName();
    s.ErrorClass = f.Error().ClassName;
    s.Message = f.Error().Message;
    return s;
}

// A failed Commit gives a failure status; otherwise the status carries the file name.
TExportStatus committed(TSafeFile &f)
{
    if (!f.Commit())
        return failure(f);
    TExportStatus s;
    s.FileName = f.FileName();
    return s;
}

// Writes what the producer appends, in chunks, to a file that replaces the
// old one only when everything was written.
template <class Producer>
TExportStatus writeFile(const QString &name, Producer produce)
{
    // A failed Open returns before the producer runs at all.
    TSafeFile f(name);
    if (!f.Open())
        return failure(f);
    QByteArray buffer;
    buffer.reserve(kChunk + 65536);
    // flush(false) writes only once the buffer holds a chunk or more. The final flush(true) writes
    // whatever remains.
    auto flush = [&](bool force) {
        if (force || buffer.size() >= kChunk) {
            f.Write(buffer); // a failure stays with the file until Commit
            buffer.clear();
        }
    };
    produce(buffer, flush);
    flush(true);
    return committed(f);
}

// The XML writer's device: what it writes goes to the safe file.
class TSafeFileDevice : public QIODevice
{
public:
    // Opens itself write-only on construction, so QXmlStreamWriter can write to it at once.
    explicit TSafeFileDevice(TSafeFile &file) : m_file(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Reports the full size when the safe file accepts the data, and -1 otherwise.
    qint64 writeData(const char *data, qint64 size) override { return m_file.Write(data, size) ? size : -1; }

private:
    TSafeFile &m_file;
};

// A cell needs quotes when it holds a comma, a double quote, a CR or an LF.
bool needsCsvQuotes(const char *b, const char *e)
{
    for (; b < e; ++b)
        if (*b == ',' || *b == '"' || *b == '\n' || *b == '\r')
            return true;
    return false;
}

// XML 1.0 cannot hold most control characters, not even escaped.
QString xmlSafe(QString s)
{
    // Tab, LF and CR are kept; every other character below 0x20 is removed.
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                                    && c != QLatin1Char('\r'); });
    return s;
}

} // namespace

// The filter is caption, then "|*.", then the extension. Only Mat has warn false. A kind outside
// the switch falls back to CSV.
TExportFormat ExportFormat(TExportKind kind)
{
    auto f = [kind](const QString &caption, const char *ext, bool warn) {
        return TExportFormat{kind, caption + QStringLiteral("|*.") + QLatin1String(ext), QLatin1String(ext), warn};
    };
    switch (kind) {
    case TExportKind::Csv: return f(rscvs, "csv", true);
    case TExportKind::Xml: return f(rsxml, "xml", true);
    case TExportKind::Xls: return f(rsxls, "xls", true);
    case TExportKind::Ods: return f(rsods, "ods", true);
    case TExportKind::Text: return f(rstxt, "txt", true);
    case TExportKind::Tab: return f(rstab, "txt", true);
    case TExportKind::Mat: return f(rsmat, "mat", false);
    }
    return f(rscvs, "csv", true);
}

// "data.csv" with "csv" is returned as it is, while "data" goes through ForceFileExtension. The
// check is case-sensitive, so "DATA.CSV" is also passed on.
QString ExportFileName(const QString &chosen, const QString &ext)
{
    const QString dotted = QLatin1Char('.') + ext;
    if (chosen.right(dotted.size()) == dotted)
        return chosen;
    QString out;
    ForceFileExtension(chosen, ext, out);
    return out;
}

// Row 0 and column 0 are included. Each row begins with CRLF, so the file starts with an empty
// line and ends without a line break. Quotes inside a cell are doubled: a"b is written as "a""b".
// The buffer may be flushed after each row.
TExportStatus ExportGridToCsv(const TGridSource &grid, const QString &fileName)
{
    const QString name = ExportFileName(fileName, QStringLiteral("csv"));
    return writeFile(name, [&grid](QByteArray &out, auto flush) {
        QByteArray cell;
        for (int r = 0; r < grid.GridRowCount(); ++r) {
            out.append("\r\n");
            for (int c = 0; c < grid.GridColumnCount(); ++c) {
                if (c > 0)
                    out.append(',');
                cell.clear();
                grid.AppendGridCellUtf8(c, r, cell, false);
                if (needsCsvQuotes(cell.constBegin(), cell.constEnd())) {
                    cell.replace("\"", "\"\"");
                    out.append('"').append(cell).append('"');
                } else {
                    out.append(cell);
                }
            }
            flush(false);
        }
    });
}

// Row 0 and column 0 are skipped. The separator follows every cell, the last one too, so each line
// ends in the separator and then CRLF. The file name is used as given, with no extension forced.
TExportStatus ExportGridToText(const QString &fileName, char separator, const TGridSource &grid)
{
    return writeFile(fileName, [&grid, separator](QByteArray &out, auto flush) {
        for (int r = 1; r < grid.GridRowCount(); ++r) {
            for (int c = 1; c < grid.GridColumnCount(); ++c) {
                grid.AppendGridCellUtf8(c, r, out, true);
                out.append(separator);
            }
            out.append("\r\n");
            flush(false);
        }
    });
}

// A first pass counts the non-empty cells for the cellcount attribute. The second pass writes them
// as cell1 to cellN in row-major order, each with its column, row and text. fixedrows is always 1.
TExportStatus ExportGridToXml(const TGridSource &grid, const QString &fileName)
{
    int count = 0;
    for (int r = 0; r < grid.GridRowCount(); ++r)
        for (int c = 0; c < grid.GridColumnCount(); ++c)
            if (!grid.GridCell(c, r).isEmpty())
                ++count;
    TSafeFile f(fileName);
    if (!f.Open())
        return failure(f);
    TSafeFileDevice device(f);
    QXmlStreamWriter x(&device);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("CONFIG"));
    x.writeStartElement(QStringLiteral("grid"));
    x.writeAttribute(QStringLiteral("version"), QStringLiteral("3"));
    x.writeEmptyElement(QStringLiteral("design"));
    x.writeAttribute(QStringLiteral("columncount"), QString::number(grid.GridColumnCount()));
    x.writeAttribute(QStringLiteral("rowcount"), QString::number(grid.GridRowCount()));
    x.writeAttribute(QStringLiteral("fixedcols"), QString::number(grid.GridFixedColumns()));
    x.writeAttribute(QStringLiteral("fixedrows"), QStringLiteral("1"));
    x.writeStartElement(QStringLiteral("content"));
    x.writeStartElement(QStringLiteral("cells"));
    x.writeAttribute(QStringLiteral("cellcount"), QString::number(count));
    int n = 0;
    for (int r = 0; r < grid.GridRowCount(); ++r)
        for (int c = 0; c < grid.GridColumnCount(); ++c) {
            const QString text = grid.GridCell(c, r);
            if (text.isEmpty())
                continue;
            x.writeEmptyElement(QStringLiteral("cell") + QString::number(++n));
            x.writeAttribute(QStringLiteral("column"), QString::number(c));
            x.writeAttribute(QStringLiteral("row"), QString::number(r));
            x.writeAttribute(QStringLiteral("text"), xmlSafe(text));
        }
    // writeEndDocument also closes every element still open.
    x.writeEndDocument();
    return committed(f);
}

// Any cell containing 'j' is Text. A number that fails to parse, or is infinite or NaN, is Text
// too. value is written only for Number: "2.5" gives Number with value 2.5, and "1+2j" gives Text.
TSheetCellKind SheetCellKind(const QByteArray &trimmed, double *value)
{
    if (trimmed.isEmpty())
        return TSheetCellKind::Empty;
    if (trimmed.contains('j'))
        return TSheetCellKind::Text;
    bool ok = false;
    // QByteArray reads numbers in the C locale, whatever the user's is.
    const double v = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return TSheetCellKind::Text;
    *value = v;
    return TSheetCellKind::Number;
}

// If Open, Write or Commit fails, the status is replaced by a failure. status.FileName must be set
// before the call.
void WriteWholeExportFile(const QByteArray &bytes, TExportStatus &status)
{
    TSafeFile f(status.FileName);
    if (!f.Open() || !f.Write(bytes) || !f.Commit())
        status = failure(f);
}

// Both limits are inclusive.
bool GridFitsXls(const TGridSource &grid)
{
    return grid.GridRowCount() <= XlsMaxGridRows && grid.GridColumnCount() <= XlsMaxGridColumns;
}
