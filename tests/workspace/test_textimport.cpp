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

private slots:
    void initTestCase() { QVERIFY(octave.Start()); }
    void cleanupTestCase() { octave.Stop(); }

    void guess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("index");
        QTest::newRow("comma") << "1,2,3\n4,5,6" << "," << 0;
        QTest::newRow("blank") << "1 2 3" << " " << 2;
        QTest::newRow("comma and blank tie: blank") << "1, 2, 3" << " " << 2;
        QTest::newRow("semicolon") << "1;2;3" << ";" << 1;
        QTest::newRow("tab") << "1\t2\t3" << "\t" << 3;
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
        QTest::newRow("trailing separator ends") << "4,5," << "," << QStringList{"4", "5"};
        QTest::newRow("leading separator") << ",7" << "," << QStringList{"", "7"};
        QTest::newRow("empty line") << "" << "," << QStringList{};
        QTest::newRow("two-character separator") << "1::2::3" << "::" << QStringList{"1", "2", "3"};
        QTest::newRow("blank runs are one gap") << "  1   2 3  " << " " << QStringList{"1", "2", "3"};
        QTest::newRow("no separator: one field") << "123" << " " << QStringList{"123"};
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QFETCH(QStringList, fields);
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

    void fileContents_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<int>("lastRows");
        QTest::addColumn<int>("firstCols");
        QTest::addColumn<int>("lastCols");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("all kept") << QByteArray("1,2\n3,4\n") << "," << 0 << 0 << 0 << 0
                                  << QByteArray("1 2 \r\n3 4 \r\n");
        QTest::newRow("first row and last column ignored")
            << QByteArray("a,b,c,d\r\n1,2,3,4\r\n5,6,7,8") << "," << 1 << 0 << 0 << 1
            << QByteArray("1 2 3 \r\n5 6 7 \r\n");
        QTest::newRow("last rows = all lines: empty") << QByteArray("1,2\n3,4\n") << "," << 0 << 2 << 0 << 0 << QByteArray();
        QTest::newRow("empty field is NaN") << QByteArray("1,,3\n4,5,\n") << "," << 0 << 0 << 0 << 0
                                            << QByteArray("1 NaN 3 \r\n4 5 NaN \r\n");
        QTest::newRow("blank runs") << QByteArray("1   2\n 3 4 \n") << " " << 0 << 0 << 0 << 0
                                    << QByteArray("1 2 \r\n3 4 \r\n");
        QTest::newRow("first columns") << QByteArray("x;1;2\ny;3;4\n") << ";" << 0 << 0 << 1 << 0
                                       << QByteArray("1 2 \r\n3 4 \r\n");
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

    void previewAndCount()
    {
        const QString in = octave.temp->path("p.txt");
        WriteWholeFile(in, "a\r\nb\nc");
        TImportStatus s;
        QCOMPARE(CountImportLines(in, &s), 3);
        QCOMPARE(ReadImportPreviewLines(in, 2, &s), QStringList({"a", "b"}));
        QVERIFY(s.Ok);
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
        const QString missing = DecodeFileName(QFile::encodeName(octave.temp->root()) + '/' + name);
        const QString expected = QStringLiteral("No such file or directory: ") + missing;
        TImportStatus s;
        QCOMPARE(CountImportLines(missing, &s), 0);
        QVERIFY(!s.Ok);
        QCOMPARE(s.Message, expected);
        s = TImportStatus();
        QCOMPARE(ReadImportPreviewLines(missing, 2, &s), QStringList());
        QCOMPARE(s.Message, expected);
        QCOMPARE(s.ErrorClass, QStringLiteral("QFileDevice::FileError(5)"));
    }

    void octaveLoadsTheImport()
    {
        const QString in = octave.temp->path("data it's.csv");
        WriteWholeFile(in, "h1,h2,h3\n1,,3\n4,5,6\n");
        QString temp;
        const TImportStatus s =
            WriteImportTempFile(in, AppSession->TempScriptsFolder(), QStringLiteral(","), {1, 0, 0, 0}, &temp);
        QVERIFY(s.Ok);
        QVERIFY(temp.startsWith(AppSession->TempScriptsFolder()));
        const QString out = octave.Run(ImportCommand(QStringLiteral("imp"), temp));
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        QCOMPARE(octave.Value("mat2str(imp)"), QStringLiteral("[1 NaN 3;4 5 6]"));
        QVERIFY(!QFile::exists(temp)); // the import's file goes after the load
    }

    void readErrorLeavesNothing()
    {
        // A folder in place of the source cannot be read: nothing is left
        // to load.
        QString temp;
        const TImportStatus s = WriteImportTempFile(octave.temp->root(), AppSession->TempScriptsFolder(),
                                                    QStringLiteral(","), {}, &temp);
        QVERIFY(!s.Ok);
        QVERIFY(temp.isEmpty());
        QCOMPARE(QDir(AppSession->TempScriptsFolder()).entryList({"import*"}, QDir::Files), QStringList());
        QCOMPARE(ImportCommand(QStringLiteral("my var"), QStringLiteral("/x")), QString());
    }
};

QTEST_GUILESS_MAIN(TestTextImport)
#include "test_textimport.moc"
