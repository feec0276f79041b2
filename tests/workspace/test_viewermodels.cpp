// The viewer's reply files read into their models: a fixture per kind,
// turned back into the grid as displayed and compared as text.
#include "workspace/viewermodels.h"
#include "griddump.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The grid as displayed, headers included: cells joined by "|", one line
// per grid row.
QByteArray denseFile(int rows, int cols)
{
    // The format is a "rows cols" line, then one "row col value" line per element, written column
    // by column with value row*10000+col. For example, row 5000, column 10 gives 50000010.
    QByteArray t = QByteArray::number(rows) + ' ' + QByteArray::number(cols) + "\n";
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            t += QByteArray::number(r) + ' ' + QByteArray::number(c) + ' ' + QByteArray::number(r * 10000 + c) + '\n';
    return t;
}

} // namespace

// Loads each viewer model kind from reply bytes and reply files. Checks the displayed grid, the
// load status, the size limits, reloading, failures and the expressions used to open nested
// values.
class TestViewerModels : public QObject
{
    Q_OBJECT

private slots:
    // Class names must match exactly, case included. Any class not listed, such as "Double" or
    // "complex", maps to vkNone.
    void kindsFromClass_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("kind");
        QTest::newRow("double") << "double" << int(vkNumeric);
        QTest::newRow("single") << "single" << int(vkNumeric);
        QTest::newRow("uint64") << "uint64" << int(vkInteger);
        QTest::newRow("int") << "int" << int(vkInteger);
        QTest::newRow("char") << "char" << int(vkChar);
        QTest::newRow("cell") << "cell" << int(vkCell);
        QTest::newRow("struct") << "struct" << int(vkStruct);
        QTest::newRow("logical") << "logical" << int(vkLogical);
        QTest::newRow("case matters") << "Double" << int(vkNone);
        QTest::newRow("function handle") << "function_handle" << int(vkNone);
        QTest::newRow("complex") << "complex" << int(vkNone);
        QTest::newRow("bool") << "bool" << int(vkNone);
    }
    void kindsFromClass()
    {
        QFETCH(QString, cls);
        QFETCH(int, kind);
        QCOMPARE(ViewerKindOf(cls), kind);
    }

    // Each row has a model kind, whether it is sparse, the reply bytes, the expected grid dump,
    // and whether the load reached the end of the data.
    void fixtures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("complete");

        // CR LF line ends are accepted. The element (2,2) that is missing from the file shows as
        // an empty cell. Numeric cells keep their leading blank.
        QTest::newRow("dense 3x2, blanks kept, CR LF")
            << int(vkNumeric) << false
            << QByteArray("3 2\r\n1 1 1.0000\r\n2 1 2.0000\r\n3 1 -3.0000\r\n1 2 4.5000\r\n3 2 NaN\r\n")
            << QString("|1|2\n1| 1.0000| 4.5000\n2| 2.0000|\n3| -3.0000| NaN") << true;
        // 1 shows as True and 0 as False. Any other value, here " 7 ", shows as the trimmed text
        // "7".
        QTest::newRow("logical True False")
            << int(vkLogical) << false << QByteArray("1 3\n1 1 1\n1 2 0\n1 3  7 \n")
            << QString("|1|2|3\n1|True|False|7") << true;
        // The largest uint64 value comes through digit for digit, so integer cells are kept as
        // text rather than converted.
        QTest::newRow("integer keeps digits") << int(vkInteger) << false
                                              << QByteArray("1 1\n1 1 18446744073709551615\n")
                                              << QString("|1\n1| 18446744073709551615") << true;
        QTest::newRow("cell texts") << int(vkCell) << false
                                    << QByteArray("1 2\n1 1 [1x3 char]\n1 2 1.0000 (double)\n")
                                    << QString("|1|2\n1| [1x3 char]| 1.0000 (double)") << true;
        // The sparse view lists entries in file order under Row|Column|Value and is not expanded
        // to the 4x4 size. The dump ends with an empty row.
        QTest::newRow("sparse list keeps R rows")
            << int(vkNumeric) << true << QByteArray("4 4\n1 1 5\n4 2 6\n2 3 7\n")
            << QString("Row|Column|Value\n1|1| 5\n4|2| 6\n2|3| 7\n||") << true;
        QTest::newRow("sparse logical") << int(vkLogical) << true << QByteArray("2 2\n2 2 1\n")
                                        << QString("Row|Column|Value\n2|2|True\n||") << true;
        // Char data has one line per row, "row text". The text after the single separator is kept
        // as it is, trailing blank and colon included, under a "String" header.
        QTest::newRow("char rows") << int(vkChar) << false << QByteArray("2 3\n1 ab \n2 c:d\n")
                                   << QString("|String\n1| ab \n2| c:d") << true;
        // The second line holds the element count. Each following line is "index name: class". A
        // single element gives one column with an empty header.
        QTest::newRow("struct single") << int(vkStruct) << false
                                       << QByteArray("2 1\n1\n1 a: double\n2 b: char\n")
                                       << QString("|\n a|double\n b|char") << true;
        // With 3 elements, the header numbers the elements 1 to 3, and each field's class is
        // repeated in every element column.
        QTest::newRow("struct array") << int(vkStruct) << false
                                      << QByteArray("2 1\n3\n1 a: double (sparse)\n2 b: cell\n")
                                      << QString("|1|2|3\n a|double (sparse)|double (sparse)|double (sparse)\n"
                                                 " b|cell|cell|cell")
                                      << true;
        // Only the last ": " separates name from class, so "k:l" stays the name. A line with no
        // class at all shows as struct.
        QTest::newRow("struct field with a colon") << int(vkStruct) << false
                                                   << QByteArray("2 1\n1\n1 k:l: cell\n2 plain\n")
                                                   << QString("|\n k:l|cell\n plain|struct") << true;
        // A line that cannot be read ends the load. Ok stays true and Complete becomes false; the
        // cells read before it are kept, and the grid keeps its declared 2x1 size.
        QTest::newRow("bad line keeps what came before")
            << int(vkNumeric) << false << QByteArray("2 1\n1 1 1\nerror: boom\n2 1 2\n")
            << QString("|1\n1| 1\n2|") << false;
        // Indices beyond the declared size, or zero, are skipped without ending the load.
        QTest::newRow("lines outside the size are skipped")
            << int(vkNumeric) << false << QByteArray("1 1\n1 1 1\n9 9 2\n0 1 3\n")
            << QString("|1\n1| 1") << true;
        // A 0x3 matrix shows only the header row with its three column numbers.
        QTest::newRow("empty matrix") << int(vkNumeric) << false << QByteArray("0 3\n") << QString("|1|2|3") << true;
        // Leading zeros still parse, so the first line sets row 2. Indices too large for the 2x1
        // size, including 99999999999999999999, are skipped, leaving Complete true.
        QTest::newRow("numbers of many digits")
            << int(vkNumeric) << false
            << QByteArray("2 1\n0000000000000000000002 1 b\n1 000000000000001 a\n99999999999999999999 1 c\n"
                          "1234567890123456 1 d\n")
            << QString("|1\n1| a\n2| b") << true;
    }
    // Each fixture is loaded twice, from bytes and from a file written with those bytes, and both
    // must give the same status and grid.
    void fixtures()
    {
        QFETCH(int, kind);
        QFETCH(bool, sparse);
        QFETCH(QByteArray, file);
        QFETCH(QString, grid);
        QFETCH(bool, complete);
        auto m = CreateViewerModel(kind, sparse);
        QVERIFY(m);
        // The tester is attached before Load, so it can check the model's signals and its
        // structure during the reset.
        QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const TViewerLoadResult r = m->Load(file);
        QVERIFY(r.Ok);
        QCOMPARE(r.Complete, complete);
        QCOMPARE(GridDump(*m), grid);
        // Read from a reply file, the same.
        QTemporaryDir tmp;
        const QString name = tmp.filePath("reply.txt");
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        auto fromFile = CreateViewerModel(kind, sparse);
        const TViewerLoadResult rf = fromFile->LoadFile(name);
        QVERIFY(rf.Ok);
        QCOMPARE(rf.Complete, complete);
        QCOMPARE(GridDump(*fromFile), grid);
    }

    // Both rows and columns are capped at 5000, while FileRows still reports the size the file
    // declares.
    void limits()
    {
        // 6000 x 10 shows 5000 rows.
        TDenseViewerModel tall(vkNumeric);
        QAbstractItemModelTester t1(&tall, QAbstractItemModelTester::FailureReportingMode::QtTest);
        TViewerLoadResult r = tall.Load(denseFile(6000, 10));
        QVERIFY(r.Ok && r.Complete);
        QCOMPARE(r.FileRows, 6000);
        QCOMPARE(tall.rowCount(), 5000);
        QCOMPARE(tall.columnCount(), 10);
        QCOMPARE(tall.CellText(4999, 9), QStringLiteral(" 50000010"));

        // 6000 x 6000 stops at the first element past both limits: the
        // file is written column by column, so column 5001 is never read.
        QByteArray big = "6000 6000\n";
        // Each of columns 1, 5000 and 5001 has rows 4999 to 6000. The cell at row 4999, column 1
        // and the cell at row 5000, column 5000 both fall inside the cap.
        for (int c : {1, 5000, 5001})
            for (int r = 4999; r <= 6000; ++r)
                big += QByteArray::number(r) + ' ' + QByteArray::number(c) + " x\n";
        big += "garbage that would end the load as bad\n";
        TDenseViewerModel square(vkNumeric);
        r = square.Load(big);
        QVERIFY(r.Complete); // stopped before the garbage
        QCOMPARE(square.rowCount(), 5000);
        QCOMPARE(square.columnCount(), 5000);
        QCOMPARE(square.CellText(4999, 4999), QStringLiteral(" x"));
        QCOMPARE(square.CellText(4998, 0), QStringLiteral(" x"));
    }

    // A second load must replace every cell and the size. Any cell the new data does not fill
    // shows as empty, never as an old value.
    void reloadClearsOldCells()
    {
        TSparseViewerModel m(vkNumeric);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(m.Load(QByteArray("3 3\n1 1 1\n2 2 2\n3 3 3\n")).Ok);
        QCOMPARE(m.rowCount(), 3);
        QVERIFY(m.Load(QByteArray("1 1\n1 1 9\n")).Ok);
        QCOMPARE(GridDump(m), QStringLiteral("Row|Column|Value\n1|1| 9"));

        TDenseViewerModel d(vkNumeric);
        QVERIFY(d.Load(denseFile(3, 3)).Ok);
        QVERIFY(d.Load(QByteArray("2 2\n1 1 a\n")).Ok);
        QCOMPARE(GridDump(d), QStringLiteral("|1|2\n1| a|\n2||"));
    }

    // Empty bytes, a size line that is not numeric, a missing file and an empty file must all
    // fail, and after a failure the model has no rows.
    void unreadable()
    {
        TDenseViewerModel m(vkNumeric);
        QVERIFY(!m.Load(QByteArray()).Ok);
        QVERIFY(!m.Load(QByteArray("not a size\n1 1 1\n")).Ok);
        QVERIFY(!m.LoadFile(QStringLiteral("/nonexistent/file")).Ok);
        QTemporaryDir tmp;
        QFile empty(tmp.filePath("empty.txt"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(!m.LoadFile(empty.fileName()).Ok);
        QCOMPARE(m.rowCount(), 0);
    }

    // Only the one blank after the index is a separator, so a second blank becomes part of the
    // name. Blanks inside a name are kept as well.
    void structFieldNames()
    {
        TStructViewerModel m;
        QVERIFY(m.Load(QByteArray("2 1\n1\n1  lead: double\n2 a b: char\n")).Ok);
        QCOMPARE(m.FieldName(0), QStringLiteral(" lead"));
        QCOMPARE(m.FieldName(1), QStringLiteral("a b"));
        QCOMPARE(m.Elements(), 1);
    }

    // Row and col are passed as they stand; row 0 is the header, where nothing opens. The class
    // and the sparse flag come from the cell text; an integer such as int8 gives no class, so
    // nothing opens.
    void drill_data()
    {
        QTest::addColumn<bool>("structure");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("array");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("sparse");
        QTest::newRow("cell element") << false << 2 << 1 << "" << " [1x1 struct]" << false << "c{2,1}" << "struct"
                                      << false;
        QTest::newRow("cell sparse") << false << 1 << 2 << "" << " [2x2 double sparse]" << false << "c{1,2}"
                                     << "double" << true;
        QTest::newRow("cell integer opens nothing") << false << 1 << 1 << "" << " 3 (int8)" << false << "c{1,1}"
                                                    << "" << false;
        QTest::newRow("cell header") << false << 0 << 1 << "" << "1" << false << "" << "" << false;
        QTest::newRow("struct field") << true << 1 << 1 << "a" << "double" << false << "c.a" << "double" << false;
        // For a struct array the column is the element index, giving c(2).a rather than c.a.
        QTest::newRow("struct array") << true << 1 << 2 << "a" << "logical" << true << "c(2).a" << "logical" << false;
        QTest::newRow("field with blank") << true << 1 << 1 << "a b" << "char" << false << "c.('a b')" << "char"
                                          << false;
        // Quotes inside a field name are doubled, so the whole name stays one quoted literal
        // inside c.('...').
        QTest::newRow("injecting field quoted") << true << 1 << 1 << "x');disp('INJ" << "double" << false
                                                << "c.('x'');disp(''INJ')" << "double" << false;
    }
    void drill()
    {
        QFETCH(bool, structure);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, array);
        QFETCH(QString, expression);
        QFETCH(QString, cls);
        QFETCH(bool, sparse);
        // The same variable name "c" is used in every row, so the expected expressions differ only
        // by indices and field.
        const TViewerDrill d = structure ? StructDrill("c", row, col, field, text, array) : CellDrill("c", row, col, text);
        QCOMPARE(d.Expression, expression);
        QCOMPARE(d.ClassText, cls);
        QCOMPARE(d.Sparse, sparse);
    }
};

QTEST_GUILESS_MAIN(TestViewerModels)
#include "test_viewermodels.moc"
