// The grid exports: exact CSV and text bytes, the XML layout read back,
// the .xls read by libfreexl and the .ods by a ZIP reader, an XML parser
// and the MIME database.
#include "workspace/gridexport.h"
#include "workspace/viewermodels.h"

#include "../common/diskfull.h"
#include "../common/testfiles.h"

#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>
#include <freexl.h>

#include <clocale>

namespace {

// A grid given cell by cell: rows of texts, row 0 and column 0 the headers.
struct TTestGrid : TGridSource {
    // Row r of the grid is rows[r]. The column count comes from the first row only, so a shorter
    // row reads as empty cells through QStringList::value.
    QVector<QStringList> rows;
    int GridRowCount() const override { return int(rows.size()); }
    // An empty grid reports zero columns instead of reading a first row that is not there.
    int GridColumnCount() const override { return rows.isEmpty() ? 0 : int(rows.first().size()); }
    // Arguments come column first, then row: the reverse of the rows[r][c] order the data is
    // written in.
    QString GridCell(int c, int r) const override { return rows.at(r).value(c); }
};

// Two by two values under headers 1 and 2, with an empty corner. Each value keeps a leading blank:
// the CSV writes it as it stands (csvBytes), and the text export drops it (textAndTabBytes).
TTestGrid grid2x2()
{
    TTestGrid g;
    g.rows = {{"", "1", "2"}, {"1", " 1.0000", " 2.0000"}, {"2", " 3.0000", " 4.0000"}};
    return g;
}

// The entries of a ZIP file, in order, with their contents.
QList<QPair<QString, QByteArray>> zipEntries(const QString &file)
{
    QList<QPair<QString, QByteArray>> out;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    // A file that cannot be opened gives an empty list, which the caller's size check then
    // rejects.
    if (archive_read_open_filename(a, file.toLocal8Bit().constData(), 65536) != ARCHIVE_OK) {
        archive_read_free(a);
        return out;
    }
    archive_entry *e;
    // Entries come back in archive order, so a test can check that mimetype is first. Each entry
    // is read in 64 KiB chunks until archive_read_data returns 0 at the end or a negative error;
    // either one just ends that entry's data.
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        QByteArray data;
        char buf[65536];
        la_ssize_t n;
        while ((n = archive_read_data(a, buf, sizeof buf)) > 0)
            data.append(buf, n);
        out.append({QString::fromUtf8(archive_entry_pathname(e)), data});
    }
    archive_read_free(a);
    return out;
}

// The text of the element just started, with text:s as its blanks.
QString paragraphText(QXmlStreamReader &x)
{
    QString t;
    // Depth starts at 1 for the element the caller has already entered. The loop stops at that
    // element's matching end tag, so text inside nested elements is included and the reader is
    // left on the element's end.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isCharacters())
            t += x.text();
        else if (x.isStartElement()) {
            ++depth;
            // A text:s element stands for a run of blanks. Without text:c it counts as one blank,
            // and text:c=2 adds two, which is how "a  b<&>" reads back with its double blank.
            if (x.name() == QLatin1String("s"))
                t += QString(qMax(1, x.attributes().value("text:c").toInt()), QLatin1Char(' '));
        } else if (x.isEndElement())
            --depth;
    }
    return t;
}

// content.xml's cells as "row,col=type:value" (zero-based, repeats spread).
QStringList odsCells(const QByteArray &content)
{
    QStringList out;
    QXmlStreamReader x(content);
    // Row starts at -1 so that the first table-row becomes row 0.
    int row = -1, col = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("table-row")) {
            row += 1;
            col = 0;
            // A repeated row moves row on by its count. For example, number-rows-repeated=2 on the
            // first row leaves row at 1, and the next table-row lands on row 2.
            const int rep = a.value("table:number-rows-repeated").toInt();
            if (rep > 1)
                row += rep - 1;
        } else if (x.name() == QLatin1String("table-cell")) {
            // A missing repeat attribute reads as 0 and qMax turns it into 1. Cells with any other
            // value type only advance col and are not listed, so empty cells drop out of the
            // result.
            const int rep = qMax(1, a.value("table:number-columns-repeated").toInt());
            const QString type = a.value("office:value-type").toString();
            if (type == QLatin1String("float"))
                out << QStringLiteral("%1,%2=float:%3").arg(row).arg(col).arg(a.value("office:value").toString());
            else if (type == QLatin1String("string"))
                out << QStringLiteral("%1,%2=string:%3").arg(row).arg(col).arg(paragraphText(x));
            col += rep;
        }
    }
    // On a parse error the whole list is replaced by the reader's message, so a failed comparison
    // shows the reason rather than a partial list.
    return x.hasError() ? QStringList{x.errorString()} : out;
}

// Holds one freexl handle for one file. h starts null and the tests check it before use; the
// destructor closes only a handle that is set.
struct TXls {
    const void *h = nullptr;
    explicit TXls(const QString &file) { freexl_open(file.toLocal8Bit().constData(), &h); }
    ~TXls() { if (h) freexl_close(h); }
    // Renders a cell as "type:value" so one string comparison checks both. Doubles print with 17
    // significant digits, so 3.5 and 5000254 come out exactly, and any read failure gives
    // "<error>".
    QString cell(unsigned row, unsigned short col) const
    {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(h, row, col, &v) != FREEXL_OK)
            return QStringLiteral("<error>");
        switch (v.type) {
        case FREEXL_CELL_NULL: return QStringLiteral("null");
        case FREEXL_CELL_DOUBLE: return QStringLiteral("double:") + QString::number(v.value.double_value, 'g', 17);
        case FREEXL_CELL_INT: return QStringLiteral("int:") + QString::number(v.value.int_value);
        // Both text record kinds map to the same "text:" prefix, so the checks do not depend on
        // which one the writer used.
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return QStringLiteral("text:") + QString::fromUtf8(v.value.text_value);
        default: return QStringLiteral("other");
        }
    }
};

} // namespace

// All slots write into one temporary folder that lives as long as the test object. path() builds
// names inside it.
class TestGridExport : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;

    QString path(const QString &name) const { return tmp.filePath(name); }

private slots:
    // Each row pairs the chosen name and format extension with the name actually written. The last
    // row shows an uppercase extension replaced by the lowercase one, and "dot in folder" shows
    // that only the last path component's suffix counts.
    void fileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("written");
        QTest::newRow("other extension replaced") << "/d/data.dat" << "csv" << "/d/data.csv";
        QTest::newRow("no extension appended") << "/d/data" << "csv" << "/d/data.csv";
        QTest::newRow("right one kept") << "/d/data.csv" << "csv" << "/d/data.csv";
        QTest::newRow("dot in folder") << "/d.x/data" << "ods" << "/d.x/data.ods";
        QTest::newRow("xls") << "/d/book.XLS" << "xls" << "/d/book.xls";
    }
    void fileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, ext);
        QFETCH(QString, written);
        QCOMPARE(ExportFileName(chosen, ext), written);
    }

    // Checks the dialog filter text, the extension and the WarnFirst flag. CSV sets WarnFirst and
    // the Mat kind does not.
    void exportFormats()
    {
        const TExportFormat csv = ExportFormat(TExportKind::Csv);
        QCOMPARE(csv.Filter, QStringLiteral("Comma-Separated Variables File (*.cvs)|*.csv"));
        QCOMPARE(csv.Extension, QStringLiteral("csv"));
        QVERIFY(csv.WarnFirst);
        QCOMPARE(ExportFormat(TExportKind::Tab).Extension, QStringLiteral("txt"));
        QVERIFY(!ExportFormat(TExportKind::Mat).WarnFirst);
    }

    // The .dat name is written as .csv. The expected bytes begin with a line break before the
    // header row, separate rows with CRLF, end with no break, and keep each value's leading blank.
    void csvBytes()
    {
        const TTestGrid g = grid2x2();
        const TExportStatus s = ExportGridToCsv(g, path("m.dat"));
        QVERIFY(s.Ok);
        QCOMPARE(s.FileName, path("m.csv"));
        QCOMPARE(ReadWholeFile(s.FileName), QByteArray("\r\n,1,2\r\n1, 1.0000, 2.0000\r\n2, 3.0000, 4.0000"));
    }

    // A field holding a comma, a quote or a line break is quoted, and inner quotes are doubled. "
    // a,b" keeps its blank inside the quotes, the embedded "\n" is kept raw inside quotes, and
    // "plain" stays bare.
    void csvQuotesWhatWouldShiftColumns()
    {
        TTestGrid g;
        g.rows = {{"", "1", "2"}, {"1", " a,b", "say \"hi\""}, {"2", "two\nlines", "plain"}};
        const TExportStatus s = ExportGridToCsv(g, path("q.csv"));
        QVERIFY(s.Ok);
        QCOMPARE(ReadWholeFile(s.FileName),
                 QByteArray("\r\n,1,2\r\n1,\" a,b\",\"say \"\"hi\"\"\"\r\n2,\"two\nlines\",plain"));
    }

    // The text export writes only data cells, with no headers. Each value is trimmed and followed
    // by the separator, also after the last column, and every row ends with CRLF.
    void textAndTabBytes()
    {
        const TTestGrid g = grid2x2();
        QVERIFY(ExportGridToText(path("t.txt"), ' ', g).Ok);
        QCOMPARE(ReadWholeFile(path("t.txt")), QByteArray("1.0000 2.0000 \r\n3.0000 4.0000 \r\n"));
        QVERIFY(ExportGridToText(path("tab.txt"), '\t', g).Ok);
        QCOMPARE(ReadWholeFile(path("tab.txt")), QByteArray("1.0000\t2.0000\t\r\n3.0000\t4.0000\t\r\n"));
    }

    void modelsExportAsShown()
    {
        // The viewer's own models feed the writers, logical texts included.
        TDenseViewerModel m(vkLogical);
        QVERIFY(m.Load(QByteArray("1 2\n1 1 1\n1 2 0\n")).Ok);
        QVERIFY(ExportGridToCsv(m, path("l.csv")).Ok);
        // The logical model's 1 and 0 arrive in the file as True and False, the texts the grid
        // shows.
        QCOMPARE(ReadWholeFile(path("l.csv")), QByteArray("\r\n,1,2\r\n1,True,False"));
        TSparseViewerModel sp(vkNumeric);
        QVERIFY(sp.Load(QByteArray("2 2\n2 1 7\n")).Ok);
        QVERIFY(ExportGridToText(path("s.txt"), ' ', sp).Ok);
        // The sparse model's empty second row still gives one separator per column, here two
        // blanks, then CRLF.
        QCOMPARE(ReadWholeFile(path("s.txt")), QByteArray("1 7 \r\n  \r\n"));
    }

    void writeFailureIsReported()
    {
        // The target folder does not exist, so opening fails, and the message must name the file.
        const TExportStatus s = ExportGridToCsv(grid2x2(), path("missing/folder/x.csv"));
        QVERIFY(!s.Ok);
        QVERIFY(s.Message.contains(QLatin1String("x.csv")));
        QVERIFY(!ExportGridToXls(grid2x2(), path("missing/x.xls")).Ok);
        QVERIFY(!ExportGridToOds(grid2x2(), path("missing/x.ods")).Ok);
    }

    // A disk that fills up part-way: every format keeps the old file and
    // names the system's reason, which the viewer's box shows.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "x.csv";
        QTest::newRow("text") << "x.txt";
        QTest::newRow("xml") << "x.xml";
        QTest::newRow("xls") << "x.xls";
        QTest::newRow("ods") << "x.ods";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, name);
        const QString file = path(name);
        // "before" is the content that must survive a failed write.
        WriteWholeFile(file, "before");
        TExportStatus s;
        {
            // The DiskFull guard lives only in this block, so the read-back below runs without it.
            DiskFull disk(10);
            const TTestGrid g = grid2x2();
            if (name.endsWith(".csv"))
                s = ExportGridToCsv(g, file);
            else if (name.endsWith(".txt"))
                s = ExportGridToText(file, ' ', g);
            else if (name.endsWith(".xml"))
                s = ExportGridToXml(g, file);
            else if (name.endsWith(".xls"))
                s = ExportGridToXls(g, file);
            else
                s = ExportGridToOds(g, file);
        }
        QVERIFY(!s.Ok);
        QCOMPARE(s.ErrorClass, QStringLiteral("EWriteError"));
        // The expected message is the system's ENOSPC text, then ": ", then the full file name.
        QCOMPARE(s.Message, qt_error_string(ENOSPC) + QStringLiteral(": ") + file);
        QCOMPARE(ReadWholeFile(file), QByteArray("before"));
    }

    void xmlReadBack()
    {
        TTestGrid g;
        // The text mixes XML special characters with control character 0x01. The file must still
        // parse, and the expected text below has no 0x01.
        g.rows = {{"", "1"}, {"1", "<a & \"b\">\x01"}};
        QVERIFY(ExportGridToXml(g, path("g.xml")).Ok);
        QXmlStreamReader x(ReadWholeFile(path("g.xml")));
        QStringList seen;
        QString count;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("cells"))
                count = x.attributes().value("cellcount").toString();
            else if (x.name().startsWith(QLatin1String("cell")) && x.name() != QLatin1String("cells"))
                seen << x.name().toString() + QLatin1Char(':') + x.attributes().value("column").toString() + QLatin1Char(',')
                            + x.attributes().value("row").toString() + QLatin1Char('=')
                            + x.attributes().value("text").toString();
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(count, QStringLiteral("3"));
        // The empty corner is not written, so 3 of the 4 cells remain and cellcount agrees. cell1
        // is column header 1 at column 1, row 0, and cell2 is row header 1 at column 0, row 1.
        QCOMPARE(seen, QStringList({"cell1:1,0=1", "cell2:0,1=1", "cell3:1,1=<a & \"b\">"}));
    }

    void sheetCellKinds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        // Only plain decimal numbers, with an optional signed exponent, count as Number. Complex
        // values, NaN, Inf, decimal commas and words are Text, and an empty text is Empty.
        QTest::newRow("number") << QByteArray("3.5") << int(TSheetCellKind::Number);
        QTest::newRow("exponent") << QByteArray("-1.5e+03") << int(TSheetCellKind::Number);
        QTest::newRow("complex is text") << QByteArray("1+2j") << int(TSheetCellKind::Text);
        QTest::newRow("NaN is text") << QByteArray("NaN") << int(TSheetCellKind::Text);
        QTest::newRow("Inf is text") << QByteArray("-Inf") << int(TSheetCellKind::Text);
        QTest::newRow("comma decimal is text") << QByteArray("3,5") << int(TSheetCellKind::Text);
        QTest::newRow("word") << QByteArray("True") << int(TSheetCellKind::Text);
        QTest::newRow("empty") << QByteArray() << int(TSheetCellKind::Empty);
    }
    void sheetCellKinds()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        // A comma locale must not turn the numbers into text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        double v = 0;
        QCOMPARE(int(SheetCellKind(text, &v)), kind);
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
    }

    void xlsReadByFreexl()
    {
        TTestGrid g;
        // The last row holds 6000 copies of one non-ASCII letter, long enough to spread over more
        // than one record.
        g.rows = {{"", "1", "2"}, {"1", " 3.5", "1+2j"}, {"2", "NaN", ""}, {"3", QString(6000, QChar(0x00E9)), "x"}};
        // The name has no extension, so the writer appends .xls.
        const TExportStatus s = ExportGridToXls(g, path("b"));
        QVERIFY2(s.Ok, qPrintable(s.Message));
        QCOMPARE(s.FileName, path("b.xls"));
        TXls x(s.FileName);
        QVERIFY(x.h);
        unsigned count = 0;
        QCOMPARE(freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count), FREEXL_OK);
        QCOMPARE(count, 1u);
        const char *name = nullptr;
        QCOMPARE(freexl_get_worksheet_name(x.h, 0, &name), FREEXL_OK);
        QCOMPARE(QString::fromUtf8(name), QStringLiteral("My Worksheet"));
        QCOMPARE(freexl_select_active_worksheet(x.h, 0), FREEXL_OK);
        unsigned rows = 0;
        unsigned short cols = 0;
        QCOMPARE(freexl_worksheet_dimensions(x.h, &rows, &cols), FREEXL_OK);
        // The grid's 4 rows and 3 columns start at row index 2 and column index 1, so the sheet
        // spans 2+4=6 rows and 1+3=4 columns.
        QCOMPARE(rows, 6u);
        QCOMPARE(int(cols), 4);
        // A cell outside the written block reads as null.
        QCOMPARE(x.cell(0, 0), QStringLiteral("null"));
        QCOMPARE(x.cell(2, 1), QStringLiteral("null"));   // the corner: empty, skipped
        QCOMPARE(x.cell(2, 2), QStringLiteral("double:1"));  // B3 holds the corner, C3 the first header
        QCOMPARE(x.cell(3, 1), QStringLiteral("double:1"));
        // " 3.5" loses its blank and becomes the double 3.5, while "1+2j" and "NaN" stay text.
        QCOMPARE(x.cell(3, 2), QStringLiteral("double:3.5"));
        QCOMPARE(x.cell(3, 3), QStringLiteral("text:1+2j"));
        QCOMPARE(x.cell(4, 2), QStringLiteral("text:NaN"));
        // An empty grid cell is not written, so it reads as null.
        QCOMPARE(x.cell(4, 3), QStringLiteral("null"));
        // A text longer than one record crosses into CONTINUE records.
        QCOMPARE(x.cell(5, 2), QStringLiteral("text:") + QString(6000, QChar(0x00E9)));
        QCOMPARE(x.cell(5, 3), QStringLiteral("text:x"));
    }

    void xlsPastSevenMegabytes()
    {
        TTestGrid g;
        // 255 columns is one fewer than the width xlsRefusesWideGrids rejects, and 5001 rows of
        // numbers make the file large.
        const int rows = 5001, cols = 255;
        g.rows.resize(rows);
        for (int r = 0; r < rows; ++r) {
            QStringList &line = g.rows[r];
            line.reserve(cols);
            for (int c = 0; c < cols; ++c)
                line << (r == 0 ? QString::number(c) : QString::number(r * 1000 + c));
        }
        g.rows[0][0].clear();
        const TExportStatus s = ExportGridToXls(g, path("big.xls"));
        QVERIFY(s.Ok);
        QVERIFY(QFileInfo(s.FileName).size() > 7 * 1024 * 1024 + 512 * 1024); // the FAT needs DIFAT sectors
        TXls x(s.FileName);
        QVERIFY(x.h);
        QCOMPARE(freexl_select_active_worksheet(x.h, 0), FREEXL_OK);
        // The sheet row is the grid row + 2 and the sheet column is the grid column + 1, the same
        // offsets as in xlsReadByFreexl.
        QCOMPARE(x.cell(2 + 5000, 1 + 254), QStringLiteral("double:5000254"));
        QCOMPARE(x.cell(2 + 2500, 1 + 100), QStringLiteral("double:2500100"));
    }

    void xlsRefusesWideGrids()
    {
        TTestGrid g;
        // One row of 256 columns, one more than xlsPastSevenMegabytes writes.
        g.rows = {QStringList(256, QStringLiteral("1"))};
        const TExportStatus s = ExportGridToXls(g, path("wide.xls"));
        QVERIFY(!s.Ok);
        // The refusal points the user to the spreadsheet and comma-separated formats, and no file
        // is left behind.
        QVERIFY(s.Message.contains(QLatin1String("OpenOffice/StarOffice Spreadsheet")));
        QVERIFY(s.Message.contains(QLatin1String("Comma-Separated")));
        QVERIFY(!QFile::exists(path("wide.xls")));
    }

    void odsReadBack()
    {
        TTestGrid g;
        g.rows = {{"", "1", "2"}, {"1", " 3.5", "1+2j"}, {"2", "", "a  b<&>"}};
        const TExportStatus s = ExportGridToOds(g, path("s.dat"));
        QVERIFY2(s.Ok, qPrintable(s.Message));
        QCOMPARE(s.FileName, path("s.ods"));
        const QByteArray bytes = ReadWholeFile(s.FileName);
        // mimetype stored first, without extra fields, where readers look.
        QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(bytes.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
        QCOMPARE(QMimeDatabase().mimeTypeForData(bytes).name(), QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"));
        const QString fileTool = QStandardPaths::findExecutable(QStringLiteral("file"));
        // The file(1) check runs only where that tool is installed; the MIME database check above
        // always runs.
        if (!fileTool.isEmpty()) {
            QProcess p;
            p.start(fileTool, {QStringLiteral("-b"), s.FileName});
            QVERIFY(p.waitForFinished());
            QVERIFY2(p.readAll().contains("OpenDocument Spreadsheet"), "file(1) does not see an OpenDocument Spreadsheet");
        }
        const auto entries = zipEntries(s.FileName);
        // Three entries, with mimetype first and content.xml third; the middle entry is not
        // checked.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).first, QStringLiteral("mimetype"));
        QCOMPARE(entries.at(2).first, QStringLiteral("content.xml"));
        // As in the xls, the data starts at row 2, column 1. The corner and the empty cell at row
        // 4, column 2 are absent, " 3.5" becomes float 3.5, and "1+2j" stays a string. The text
        // keeps its double blank and its special characters.
        QCOMPARE(odsCells(entries.at(2).second),
                 QStringList({"2,2=float:1", "2,3=float:2", "3,1=float:1", "3,2=float:3.5", "3,3=string:1+2j",
                              "4,1=float:2", "4,3=string:a  b<&>"}));
    }
};

QTEST_GUILESS_MAIN(TestGridExport)
#include "test_gridexport.moc"
