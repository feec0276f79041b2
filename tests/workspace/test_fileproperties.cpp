// The properties texts and the contents viewer's choices.
#include "workspace/fileproperties.h"

#include "filefixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace filefixture;

class TestFileProperties : public QObject
{
    Q_OBJECT

private slots:
    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        // Numbers are given two decimals in a field at least five characters wide. " 0.00" and "
        // 1.50" get a leading blank, while "512.00" is wider than the field.
        QTest::newRow("bytes") << qint64(512) << "512.00 bytes";
        QTest::newRow("zero") << qint64(0) << " 0.00 bytes";
        // Units go up in steps of 1024: 1536 / 1024 = 1.50 kb, and 12 × 1048576 bytes = 12.00 Mb.
        QTest::newRow("kb with a leading blank") << qint64(1536) << " 1.50 kb";
        QTest::newRow("Mb") << qint64(12) * 1048576 << "12.00 Mb";
        // 5 << 30 is past 32 bits, so the size is built as qint64.
        QTest::newRow("Gb past 32 bits") << (qint64(5) << 30) << " 5.00 Gb";
        QTest::newRow("Tb") << (qint64(3) << 40) << " 3.00 Tb";
    }
    void sizeTexts()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(PropertySizeText(size), text);
    }

    void propertiesOfAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.txt");
        QByteArray lines;
        // The lines are 16 bytes each. 96 of them make exactly 1536 bytes, and the extra "x" makes
        // 1537.
        while (lines.size() < 1536)
            lines += "0123456789abcde\n";
        QVERIFY(makeFile(path, lines + "x"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QDateTime changed(QDate(2031, 2, 3), QTime(4, 5));
        // The modification time is set on the open file. The expected text below puts the day
        // before the month, on a 24-hour clock.
        QVERIFY(f.setFileTime(changed, QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(makeLink(path, dir.filePath("link.txt")));
        const TFileProperties p = FilePropertiesOf(path);
        QCOMPARE(p.FullName, path);
        QCOMPARE(p.ShortName, path);
        QCOMPARE(p.SizeText, PropertySizeText(1537));
        QCOMPARE(p.Modified, QString("03/02/2031 04:05"));
        // Created today, changed in 2031: two different dates, or "?" where
        // the file system keeps no birth time.
        QVERIFY(p.Created == "?" || !p.Created.contains("2031"));
        QVERIFY(p.TextFile);
        QVERIFY(p.Writable);
        QVERIFY(!p.ReadOnly);
        QVERIFY(!p.Executable);
        QVERIFY(!p.SymLink);
        QCOMPARE(p.Description, QString("plain text document"));
        QVERIFY(FilePropertiesOf(dir.filePath("link.txt")).SymLink);
        // Owner read and execute only, with no write bit, and the file counts as executable.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(FilePropertiesOf(path).Executable);
    }

    void highlighters_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        QTest::newRow("py") << ".py" << "SynPythonSyn1";
        QTest::newRow("upper case") << ".PY" << "SynPythonSyn1";
        QTest::newRow("cmd") << ".cmd" << "SynBatSyn1";
        QTest::newRow("hh") << ".hh" << "SynCppSyn1";
        QTest::newRow("xslt") << ".xslt" << "SynXMLSyn1";
        QTest::newRow("phtml") << ".phtml" << "SynPHPSyn1";
        QTest::newRow("sh") << ".sh" << "SynUNIXShellScriptSyn1";
        // Octave scripts get no highlighter. ".p" matches nothing even though ".py" and ".phtml"
        // begin with it.
        QTest::newRow("octave script") << ".m" << "";
        QTest::newRow("none") << "" << "";
        QTest::newRow("partial name") << ".p" << "";
    }
    void highlighters()
    {
        QFETCH(QString, ext);
        QFETCH(QString, name);
        QCOMPARE(HighlighterForExtension(ext), name);
    }

    void contentKinds()
    {
        QTemporaryDir dir;
        // The same ten bytes go into every file below, so each kind follows from the extension
        // alone.
        const QByteArray binary("\x89PNG\r\n\x1a\n\x00\x00", 10);
        QVERIFY(makeFile(dir.filePath("a.py"), "print(1)\n"));
        QVERIFY(makeFile(dir.filePath("b.PNG"), binary));
        QVERIFY(makeFile(dir.filePath("c.pdf"), binary));
        QVERIFY(makeFile(dir.filePath("d.gif"), binary));
        QVERIFY(makeFile(dir.filePath("e.jpeg"), binary));
        QCOMPARE(ContentKindOf(dir.filePath("a.py")), TContentKind::Text);
        QCOMPARE(ContentKindOf(dir.filePath("b.PNG")), TContentKind::Picture);
        // The pdf and gif names give Other, while the upper-case ".PNG" and ".jpeg" give Picture.
        QCOMPARE(ContentKindOf(dir.filePath("c.pdf")), TContentKind::Other);
        QCOMPARE(ContentKindOf(dir.filePath("d.gif")), TContentKind::Other);
        QCOMPARE(ContentKindOf(dir.filePath("e.jpeg")), TContentKind::Picture);
        // The caption is the bare file name, with its case kept.
        QCOMPARE(FileCaption(dir.filePath("b.PNG")), QString("b.PNG"));
    }
};

QTEST_GUILESS_MAIN(TestFileProperties)
#include "test_fileproperties.moc"
