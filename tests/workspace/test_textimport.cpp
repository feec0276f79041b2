// The text import: separator guess, field split, name check, the file
// rewrite, and the real Octave loading what it wrote.
#include "core/appsession.h"
#include "workspace/textimport.h"
#include "core/filenames.h"
#include "workspacefixture.h"

#include "../common/testfiles.h"

#include <QFile>
#include <QtTest>

class TestTextImport : public QObject
{
    Q_OBJECT
    TWorkspaceOctave octave;

    // The comma-separated source rewritten for load into the session's folder.
    TImportStatus rewrite(const QByteArray &source, const TImportIgnore &ignore, QString *temp)
    {
        // The source name contains a blank and an apostrophe. The rewrite uses a comma separator,
        // goes into the session's temp scripts folder, and returns the written file's path through
        // temp.
        const QString in = octave.temp->path("data it's.csv");
        WriteWholeFile(in, source);
        return WriteImportTempFile(in, AppSession->TempScriptsFolder(), QStringLiteral(","), ignore, temp);
    }

private slots:
    void initTestCase() { QVERIFY(octave.Start()); }
    void cleanupTestCase() { octave.Stop(); }

    void guess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("index");
        // index is the separator's position in the guess's list: comma 0, semicolon 1, blank 2,
        // tab 3.
        QTest::newRow("comma") << "1,2,3\n4,5,6" << "," << 0;
        QTest::newRow("blank") << "1 2 3" << " " << 2;
        // When commas and blanks both appear, the blank wins.
        QTest::newRow("comma and blank tie: blank") << "1, 2, 3" << " " << 2;
        QTest::newRow("semicolon") << "1;2;3" << ";" << 1;
        QTest::newRow("tab") << "1\t2\t3" << "\t" << 3;
        // With no separator found, the guess returns false and leaves s empty; i starts at -1,
        // which is the index this row expects.
        QTest::newRow("none fails") << "123\n456" << "" << -1;
    }
    void guess()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(int, index);
        QString s;
        int i = -1;
        QCOMPARE(GuessSeparator(text, &s, &i), !separator.isEmpty());
        QCOMPARE(s, separator);
        QCOMPARE(i, index);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "1,2,3" << "," << QStringList{"1", "2", "3"};
        QTest::newRow("empty field kept") << "1,,3" << "," << QStringList{"1", "", "3"};
        // A trailing separator ends the line without an extra empty field, unlike a leading one,
        // which gives an empty first field.
        QTest::newRow("trailing separator ends") << "4,5," << "," << QStringList{"4", "5"};
        QTest::newRow("leading separator") << ",7" << "," << QStringList{"", "7"};
        QTest::newRow("empty line") << "" << "," << QStringList{};
        QTest::newRow("two-character separator") << "1::2::3" << "::" << QStringList{"1", "2", "3"};
        // With a blank separator, runs of blanks count as one gap, and leading or trailing blanks
        // make no fields.
        QTest::newRow("blank runs are one gap") << "  1   2 3  " << " " << QStringList{"1", "2", "3"};
        QTest::newRow("no separator: one field") << "123" << " " << QStringList{"123"};
        QTest::newRow("quoted separator is text") << "\"x,1\",2" << "," << QStringList{"x,1", "2"};
        QTest::newRow("quoted numbers lose their quotes") << "\"1\",\"2\"" << "," << QStringList{"1", "2"};
        QTest::newRow("doubled quote inside quotes") << "\"a \"\"b\"\"\";c" << ";" << QStringList{"a \"b\"", "c"};
        QTest::newRow("quoted blank with blank separator") << "\"a b\" 1" << " " << QStringList{"a b", "1"};
        // Blanks before an opening quote are skipped, so the quoted comma stays text.
        QTest::newRow("blanks before a quote") << "1, \"2,5\"" << "," << QStringList{"1", "2,5"};
        QTest::newRow("unclosed quote runs to the end") << "\"1,2" << "," << QStringList{"1,2"};
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QFETCH(QStringList, fields);
        // Fields are numbered from 1. Asking for the field after the last one returns an empty
        // text.
        QCOMPARE(CountFields(line, separator), int(fields.size()));
        for (int n = 1; n <= fields.size(); ++n)
            QCOMPARE(ExtractField(line, separator, n), fields.at(n - 1));
        QCOMPARE(ExtractField(line, separator, int(fields.size()) + 1), QString());
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("my_var2") << "my_var2" << true;
        // A leading digit passes this check. ImportNameFromFileName still adds an x in front, as
        // the leading digit row below shows.
        QTest::newRow("2x passes") << "2x" << true;
        QTest::newRow("blank") << "my var" << false;
        QTest::newRow("minus") << "x-1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("quote") << "a');x('" << false;
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("caf\xc3\xa9") << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QCOMPARE(ImportNameAcceptable(name), ok);
    }

    // The name the dialog proposes for a file is one it accepts and Octave
    // takes as a variable's.
    void proposedNames_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("plain") << "data_1" << "data_1";
        // The byte that does not decode as UTF-8 is dropped from the proposal.
        QTest::newRow("byte that is not UTF-8") << DecodeFileName("t\xe9") << "t";
        QTest::newRow("accented letter") << QString::fromUtf8("caf\xc3\xa9") << "caf";
        QTest::newRow("blank and minus") << "my data-2" << "mydata2";
        // A leading digit or a keyword gets an x in front, and when nothing usable is left the
        // name is just "x".
        QTest::newRow("leading digit") << "2020 results" << "x2020results";
        QTest::newRow("keyword") << "for" << "xfor";
        QTest::newRow("nothing valid") << QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac") << "x";
        QTest::newRow("leading underscore is a name") << "_tmp" << "_tmp";
        // An 80-character name is cut to 63 characters.
        QTest::newRow("longer than Octave takes") << QString(80, 'a') << QString(63, 'a');
    }
    void proposedNames()
    {
        QFETCH(QString, baseName);
        QFETCH(QString, proposed);
        QCOMPARE(ImportNameFromFileName(baseName), proposed);
        QVERIFY(ImportNameAcceptable(proposed));
        // Octave must accept an assignment to the name, and isvarname must print 1.
        const QString out = octave.Run(proposed + "=1;printf('valid:%d\\n', isvarname('" + proposed + "'))");
        QVERIFY2(out.contains("valid:1"), qPrintable(out));
    }

    void fileContents_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<int>("lastRows");
        QTest::addColumn<int>("firstCols");
        QTest::addColumn<int>("lastCols");
        QTest::addColumn<QByteArray>("written");
        // Each row gives the ignore counts in the order first rows, last rows, first columns, last
        // columns. The output puts a blank after every number and ends each row with CRLF.
        QTest::newRow("all kept") << QByteArray("1,2\n3,4\n") << "," << 0 << 0 << 0 << 0
                                  << QByteArray("1 2 \r\n3 4 \r\n");
        QTest::newRow("first row and last column ignored")
            << QByteArray("a,b,c,d\r\n1,2,3,4\r\n5,6,7,8") << "," << 1 << 0 << 0 << 1
            << QByteArray("1 2 3 \r\n5 6 7 \r\n");
        // Ignoring as many last rows as the file has lines leaves an empty file, and the rewrite
        // still succeeds.
        QTest::newRow("last rows = all lines: empty") << QByteArray("1,2\n3,4\n") << "," << 0 << 2 << 0 << 0 << QByteArray();
        // An empty field, in the middle or at a line's end before the trailing comma, is written
        // as NaN.
        QTest::newRow("empty field is NaN") << QByteArray("1,,3\n4,5,\n") << "," << 0 << 0 << 0 << 0
                                            << QByteArray("1 NaN 3 \r\n4 5 NaN \r\n");
        QTest::newRow("blank runs") << QByteArray("1   2\n 3 4 \n") << " " << 0 << 0 << 0 << 0
                                    << QByteArray("1 2 \r\n3 4 \r\n");
        QTest::newRow("first columns") << QByteArray("x;1;2\ny;3;4\n") << ";" << 0 << 0 << 1 << 0
                                       << QByteArray("1 2 \r\n3 4 \r\n");
        QTest::newRow("quoted header and numbers")
            << QByteArray("\"a\",\"b\"\n\"1\",\"2\"\n\"3\",\"4\"\n") << "," << 1 << 0 << 0 << 0
            << QByteArray("1 2 \r\n3 4 \r\n");
        QTest::newRow("blanks around fields dropped") << QByteArray("1, 2 ,\" 3 \"\n4, ,6\n") << "," << 0 << 0 << 0 << 0
                                                      << QByteArray("1 2 3 \r\n4 NaN 6 \r\n");
        // An ignored column may hold any text, even a quoted comma, because it is never parsed as
        // a number.
        QTest::newRow("quoted text in an ignored column") << QByteArray("\"x,1\",2\n\"y\",3\n") << "," << 0 << 0 << 1 << 0
                                                          << QByteArray("2 \r\n3 \r\n");
        // The byte order mark before the first number is dropped.
        QTest::newRow("byte order mark before the first number") << QByteArray("\xEF\xBB\xBF" "1,2\n3,4\n") << ","
                                                                  << 0 << 0 << 0 << 0 << QByteArray("1 2 \r\n3 4 \r\n");
    }
    void fileContents()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, separator);
        QFETCH(int, firstRows);
        QFETCH(int, lastRows);
        QFETCH(int, firstCols);
        QFETCH(int, lastCols);
        QFETCH(QByteArray, written);
        const QString in = octave.temp->path("in.txt"), out = octave.temp->path("out.txt");
        WriteWholeFile(in, source);
        const TImportStatus s = WriteImportFile(in, out, separator, {firstRows, lastRows, firstCols, lastCols});
        QVERIFY2(s.Ok, qPrintable(s.Message));
        QCOMPARE(ReadWholeFile(out), written);
    }

    // Every field the rewrite passes is read by Octave as the number it
    // shows; every other one stops the rewrite, naming its place.
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("loaded"); // empty: refused
        QTest::newRow("integer") << QByteArray("12") << "12";
        QTest::newRow("signs and fraction") << QByteArray("-2.5") << "-2.5";
        QTest::newRow("plus and leading point") << QByteArray("+.5") << "0.5";
        QTest::newRow("trailing point") << QByteArray("3.") << "3";
        QTest::newRow("exponent") << QByteArray("1E3") << "1000";
        QTest::newRow("signed exponent") << QByteArray("-5e-1") << "-0.5";
        // Inf is accepted in any letter case and written in Octave's spelling.
        QTest::newRow("Inf any case") << QByteArray("-iNf") << "-Inf";
        QTest::newRow("NaN") << QByteArray("nan") << "NaN";
        // NA passes through unchanged as a value Octave reads.
        QTest::newRow("NA") << QByteArray("NA") << "NA";
        QTest::newRow("quoted number") << QByteArray("\"7\"") << "7";
        QTest::newRow("text") << QByteArray("abc") << "";
        QTest::newRow("quoted text with separator") << QByteArray("\"x,1\"") << "";
        QTest::newRow("complex: Octave would read two numbers") << QByteArray("1+2i") << "";
        QTest::newRow("two points: Octave would read two numbers") << QByteArray("1.5.5") << "";
        QTest::newRow("decimal comma") << QByteArray("\"1,5\"") << "";
        QTest::newRow("hex") << QByteArray("0x10") << "";
        QTest::newRow("Fortran exponent") << QByteArray("1d3") << "";
        QTest::newRow("bare exponent") << QByteArray("1e") << "";
        QTest::newRow("lone point") << QByteArray(".") << "";
        QTest::newRow("lone sign") << QByteArray("-") << "";
        QTest::newRow("Infinity") << QByteArray("Infinity") << "";
        QTest::newRow("inner blank") << QByteArray("\"1 2\"") << "";
    }
    void numbers()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, loaded);
        QString temp;
        const TImportStatus s = rewrite("1,2\n3," + field + "\n", {}, &temp);
        if (loaded.isEmpty()) {
            QVERIFY(!s.Ok);
            QCOMPARE(s.BadLine, 2);
            QCOMPARE(s.BadColumn, 2);
            QVERIFY(temp.isEmpty());
            // A refused field leaves no import file in the scripts folder.
            QCOMPARE(QDir(AppSession->TempScriptsFolder()).entryList({"import*"}, QDir::Files), QStringList());
            return;
        }
        QVERIFY2(s.Ok, qPrintable(s.Message));
        const QString out = octave.Run(ImportCommand(QStringLiteral("num"), temp));
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        // The loaded matrix is [1 2;3 x], where x is the expected value for the field.
        QCOMPARE(octave.Value("mat2str(num)"), QStringLiteral("[1 2;3 %1]").arg(loaded));
    }

    void previewAndCount()
    {
        const QString in = octave.temp->path("p.txt");
        // Mixed CRLF and LF endings and a last line with no break still count as 3 lines. The
        // preview stops after 2 lines and drops the carriage return.
        WriteWholeFile(in, "a\r\nb\nc");
        TImportStatus s;
        QCOMPARE(CountImportLines(in, &s), 3);
        QCOMPARE(ReadImportPreviewLines(in, 2, &s), QStringList({"a", "b"}));
        QVERIFY(s.Ok);
        // A missing file counts 0 lines and sets the status to failed.
        QCOMPARE(CountImportLines(octave.temp->path("none"), &s), 0);
        QVERIFY(!s.Ok);
    }

    // A source that cannot be opened is named with the system's reason,
    // also when its name is not UTF-8 and is opened by its bytes.
    void unopenableSourceNamesTheReason_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("UTF-8 name") << QByteArray("gone.txt");
        QTest::newRow("Latin-1 name") << QByteArray("r\xe9sum\xe9.txt");
    }
    void unopenableSourceNamesTheReason()
    {
        QFETCH(QByteArray, name);
        // The name is built from raw bytes and then decoded, so the Latin-1 row yields a name that
        // is not valid UTF-8 and must be opened by its bytes.
        const QString missing = DecodeFileName(QFile::encodeName(octave.temp->root()) + '/' + name);
        const QString expected = QStringLiteral("No such file or directory: ") + missing;
        TImportStatus s;
        QCOMPARE(CountImportLines(missing, &s), 0);
        QVERIFY(!s.Ok);
        QCOMPARE(s.Message, expected);
        // The status is reset so the preview's own message and error class are checked, not the
        // ones left by the count.
        s = TImportStatus();
        QCOMPARE(ReadImportPreviewLines(missing, 2, &s), QStringList());
        QCOMPARE(s.Message, expected);
        QCOMPARE(s.ErrorClass, QStringLiteral("QFileDevice::FileError(5)"));
    }

    void octaveLoadsTheImport_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("value");
        QTest::newRow("header and an empty field") << QByteArray("h1,h2,h3\n1,,3\n4,5,6\n") << "[1 NaN 3;4 5 6]";
        // What a spreadsheet writes: the quoted numbers arrive as numbers.
        QTest::newRow("quoted fields") << QByteArray("\"a\",\"b\"\r\n\"1\",\"2\"\r\n\"3\",\"4\"\r\n") << "[1 2;3 4]";
    }
    void octaveLoadsTheImport()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, value);
        QString temp;
        // {1, 0, 0, 0} skips the header row only.
        const TImportStatus s = rewrite(source, {1, 0, 0, 0}, &temp);
        QVERIFY2(s.Ok, qPrintable(s.Message));
        QVERIFY(temp.startsWith(AppSession->TempScriptsFolder()));
        const QString out = octave.Run(ImportCommand(QStringLiteral("imp"), temp));
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        QCOMPARE(octave.Value("mat2str(imp)"), value);
        QVERIFY(!QFile::exists(temp)); // the import's file goes after the load
    }

    void readErrorLeavesNothing()
    {
        // A folder in place of the source cannot be read: nothing is left
        // to load.
        QString temp;
        // The source path is a folder, which cannot be read as text.
        const TImportStatus s = WriteImportTempFile(octave.temp->root(), AppSession->TempScriptsFolder(),
                                                    QStringLiteral(","), {}, &temp);
        QVERIFY(!s.Ok);
        QVERIFY(temp.isEmpty());
        QCOMPARE(QDir(AppSession->TempScriptsFolder()).entryList({"import*"}, QDir::Files), QStringList());
        // A name that fails ImportNameAcceptable gives no load command at all.
        QCOMPARE(ImportCommand(QStringLiteral("my var"), QStringLiteral("/x")), QString());
    }
};

QTEST_GUILESS_MAIN(TestTextImport)
#include "test_textimport.moc"
