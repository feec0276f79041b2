// Shared helpers: error texts, file names, fields, sorting, grids, fonts.
#include "core/utilities.h"
#include "core/uiseam.h"
#include "core/gui/editorutils.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>

class TestUtilities : public QObject
{
    Q_OBJECT

    static QStringList column0(QTreeWidget &t)
    {
        // Collects the column 0 text of each top-level row in display order, so the sort tests can
        // compare the whole order at once.
        QStringList out;
        for (int i = 0; i < t.topLevelItemCount(); ++i)
            out << t.topLevelItem(i)->text(0);
        return out;
    }
    // Replaces the tree's rows with the given ones in two columns. A row with a single string
    // leaves column 1 empty, which the numeric sort test uses as a missing value.
    static void fill(QTreeWidget &t, const QList<QStringList> &rows)
    {
        // Clearing first lets one tree be filled again without the old rows staying behind.
        t.clear();
        t.setColumnCount(2);
        for (const QStringList &r : rows)
            t.addTopLevelItem(new QTreeWidgetItem(r));
    }

private slots:
    // Each row pairs an error code with its exact text. Leading blanks are part of the expected
    // text, so the comparison checks them character for character.
    void ioErrorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << 2 << "File not found.";
        QTest::newRow("access denied keeps its blank") << 5 << " Access denied.";
        QTest::newRow("read error keeps two blanks") << 100 << "  Error when reading from disk.";
        QTest::newRow("hardware") << 162 << "Hardware failure.";
        QTest::newRow("unknown") << 999 << "Unknown Error";
    }
    void ioErrorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        // The sentinel shows whether the helper writes the out parameter. For code 0 the helper
        // returns false and the sentinel must survive unchanged.
        QString out = "untouched";
        QVERIFY(IOErrorText(code, out));
        QCOMPARE(out, text);
        out = "untouched";
        QVERIFY(!IOErrorText(0, out));
        QCOMPARE(out, QString("untouched"));
    }

    // Each filter is a "name|pattern" list. It becomes a Qt filter with the entries joined by
    // ";;". A "*" pattern is shown as "(*)" in place of "(*.*)". A bare name gets its patterns in
    // parentheses, with ";" turned into blanks.
    void dialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("pattern shown already") << "HTML File (*.html)|*.html" << "HTML File (*.html)";
        QTest::newRow("all files lists names without a dot")
            << "Matlab Script File (*.m)|*.m|Scilab Script File (*.sci)|*.sci|All Files (*.*)|*"
            << "Matlab Script File (*.m);;Scilab Script File (*.sci);;All Files (*)";
        QTest::newRow("name without parentheses gets them") << "Text|*.txt;*.csv" << "Text (*.txt *.csv)";
    }

    void dialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(ConvertDialogFilter(filter), qt);
    }

    // Only a dot in the last path part counts as an extension. "/home/u.v/data" gains ".csv",
    // "a.b.txt" swaps only "txt", and a bare name stays relative.
    void forceFileExtension_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("replaces") << "/home/u/data.txt" << "/home/u/data.csv";
        QTest::newRow("adds") << "/home/u/data" << "/home/u/data.csv";
        QTest::newRow("two dots") << "/home/u/a.b.txt" << "/home/u/a.b.csv";
        QTest::newRow("dotted folder") << "/home/u.v/data" << "/home/u.v/data.csv";
        QTest::newRow("no folder stays relative") << "data.txt" << "data.csv";
    }
    void forceFileExtension()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QString result;
        ForceFileExtension(in, "csv", result);
        QCOMPARE(result, out);
    }

    // With true the result ends in exactly one "/". With false a trailing "/" is removed. An empty
    // path stays empty even when true is passed.
    void stripTrailingDelimiter()
    {
        QCOMPARE(StripTrailingDelimiter("", true), QString());
        QCOMPARE(StripTrailingDelimiter("/a/b/", false), QString("/a/b"));
        QCOMPARE(StripTrailingDelimiter("/a/b", true), QString("/a/b/"));
        QCOMPARE(StripTrailingDelimiter("/a/b/", true), QString("/a/b/"));
    }

    // Fields are counted from 1. Field 0, a field past the last one, an empty middle field and
    // empty text all give an empty string. A trailing separator does not shift the counting.
    void getField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::newRow("class") << "x|1x1|8|double" << 4 << "double";
        QTest::newRow("beyond the last") << "x|1x1|8|double" << 5 << "";
        QTest::newRow("first") << "x|1x1|8|double" << 1 << "x";
        QTest::newRow("zero") << "x|1x1" << 0 << "";
        QTest::newRow("trailing separator") << "a|b|" << 2 << "b";
        QTest::newRow("empty field") << "a||c" << 2 << "";
        QTest::newRow("empty text") << "" << 1 << "";
    }
    void getField()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(GetField("|", text, n), field);
    }

    // The second argument is the last index to sort, inclusive. The 101 keys (i*37)%101-50 cover
    // each value from -50 to 50 exactly once, because 101 is prime; for example i=1 gives -13. For
    // partial, last index 1 sorts only {3,2} into {2,3}, and the 1 at index 2 stays where it is.
    void shellSortPairs()
    {
        QVector<TSortPair> two{{5, 0}, {1, 1}};
        ShellSortPairs(two, 1);
        QCOMPARE(two[0].Key, 1);
        QCOMPARE(two[0].Index, 1);
        QVector<TSortPair> many;
        for (int i = 0; i < 101; ++i)
            many << TSortPair{(i * 37) % 101 - 50, i};
        ShellSortPairs(many, many.size() - 1);
        for (int i = 1; i < many.size(); ++i)
            QVERIFY(many[i - 1].Key <= many[i].Key);
        QVector<TSortPair> partial{{3, 0}, {2, 1}, {1, 2}};
        ShellSortPairs(partial, 1); // only up to the given last index
        QCOMPARE(partial[0].Key, 2);
        QCOMPARE(partial[2].Key, 1);
    }

    void sortDirectionIsSharedAcrossLists()
    {
        // ListSortDescending is a global that flips on every sort, whichever list is sorted. It is
        // reset here so the first sort below runs ascending.
        ListSortDescending = false;
        QTreeWidget a, b;
        fill(a, {{"b"}, {"C"}, {"a"}});
        fill(b, {{"y"}, {"x"}});
        SortListViewByColumn(&a, 0, false);
        QCOMPARE(column0(a), (QStringList{"a", "b", "C"})); // first sort ascending, case ignored
        SortListViewByColumn(&a, 0, false);
        QCOMPARE(column0(a), (QStringList{"C", "b", "a"}));
        SortListViewByColumn(&b, 0, false); // the next list's first sort goes the other way
        QCOMPARE(column0(b), (QStringList{"x", "y"}));
    }

    // Column 1 is sorted as numbers, so "10" lands after "9" although it sorts before it as text.
    // The non-numeric "n/a" and the missing cell both sort ahead of all the numbers.
    void numericSortOfBytes()
    {
        ListSortDescending = false;
        QTreeWidget t;
        fill(t, {{"nine", "9"}, {"ten", "10"}, {"text", "n/a"}, {"zero", "0"}, {"missing"}});
        SortListViewByColumn(&t, 1, true);
        const QStringList order = column0(t);
        QCOMPARE(order.mid(2), (QStringList{"zero", "nine", "ten"}));
        QVERIFY(order.indexOf("text") < 2 && order.indexOf("missing") < 2);
    }

    // The selection is the top-left 2x2 block. It is copied as tab-separated cells with rows
    // joined by "\r\n" and no line end at the end. Passing true also empties the selected cells,
    // while cells outside the selection keep their text.
    void gridSelectionToClipboard()
    {
        QStandardItemModel model(3, 3);
        const char *cells[3][3] = {{"a", "b", "x"}, {"c", "d", "y"}, {"z", "z", "z"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(cells[r][c]));
        QTableView view;
        view.setModel(&model);
        view.selectionModel()->select(QItemSelection(model.index(0, 0), model.index(1, 1)), QItemSelectionModel::Select);
        CopyGridSelection(&view, false);
        QCOMPARE(QApplication::clipboard()->text(), QString("a\tb\r\nc\td"));
        CopyGridSelection(&view, true);
        QCOMPARE(model.item(1, 1)->text(), QString());
        QCOMPARE(model.item(0, 2)->text(), QString("x"));
    }

    void fontSizeIsClamped_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        // The rows show that the size stays between 6 and 24: 23+3=26 becomes 24, 10-10=0 becomes
        // 6, and 10+1=11 is kept as it is.
        QTest::newRow("up to the top") << 23 << 3 << 24;
        QTest::newRow("down to the bottom") << 10 << -10 << 6;
        QTest::newRow("inside") << 10 << 1 << 11;
    }
    void fontSizeIsClamped()
    {
        QFETCH(int, size);
        QFETCH(int, step);
        QFETCH(int, expected);
        QsciScintilla editor;
        QFont f = editor.font();
        f.setPointSize(size);
        editor.setFont(f);
        ChangeFontSize(&editor, step);
        QCOMPARE(editor.font().pointSize(), expected);
    }

    // RelabelStandardButtons is called without arguments, yet it reaches these buttons. It matches
    // object names exactly, case included, and puts "&" before the label.
    void relabelStandardButtons()
    {
        QDialog dialog;
        auto *help = new QPushButton("Help", &dialog);
        help->setObjectName("helpbtn");
        auto *ok = new QPushButton("OK", &dialog);
        ok->setObjectName("okbtn");
        auto *other = new QPushButton("x", &dialog);
        other->setObjectName("HelpBtn"); // names compare with case
        RelabelStandardButtons();
        QCOMPARE(help->text(), QString("&Help"));
        QCOMPARE(ok->text(), QString("&OK"));
        QCOMPARE(other->text(), QString("x"));
    }

    // Only an existing regular file counts as openable. A FIFO, a folder and a missing path are
    // all refused. A scripts folder is valid only once it holds Vexmira_GetVars.m.
    void fileOpenability()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("a.txt"), fifo = tmp.filePath("pipe");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // mkfifo returns 0 on success. Mode 0600 gives the owner read and write only.
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(FileExistsAndOpenable(file));
        QVERIFY(!FileExistsAndOpenable(fifo)); // never a FIFO: opening it could block
        QVERIFY(!FileExistsAndOpenable(tmp.path()));
        QVERIFY(!FileExistsAndOpenable(tmp.filePath("none")));
        QVERIFY(!IsScriptsFolderValid(tmp.path()));
        QFile g(tmp.filePath("Vexmira_GetVars.m"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.close();
        QVERIFY(IsScriptsFolderValid(tmp.path()));
    }

    // Bytes at or above 0x80, tab, 0x1a, form feed, CR and LF are accepted. A NUL or 0x01 makes
    // the sample binary, unless it begins with the "\xff\xfe" mark. A 1024-byte sample with no
    // line end is refused, but a 100-byte one passes.
    void textFileTest_data()
    {
        QTest::addColumn<QByteArray>("sample");
        QTest::addColumn<bool>("text");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("plain lines") << QByteArray("a=1;\r\nb=2;\n") << true;
        QTest::newRow("latin-1 and tabs") << QByteArray("caf\xe9\t\x1a\x0c\n") << true;
        // The explicit length keeps the bytes after the NUL, which the char* constructor would
        // drop.
        QTest::newRow("NUL byte") << QByteArray("ab\0cd\n", 6) << false;
        QTest::newRow("control byte") << QByteArray("ab\x01\n") << false;
        // The literal is split in two because "\xfea" would be read as a single hex escape that
        // swallows the 'a'.
        QTest::newRow("utf-16 allows zeros") << QByteArray("\xff\xfe" "a\0\n\0", 6) << true;
        QTest::newRow("utf-8 mark skipped") << QByteArray("\xef\xbb\xbfx\n") << true;
        QTest::newRow("full sample without line ends") << QByteArray(1024, 'x') << false;
        QTest::newRow("short sample without line ends") << QByteArray(100, 'x') << true;
    }
    void textFileTest()
    {
        QFETCH(QByteArray, sample);
        QFETCH(bool, text);
        QCOMPARE(IsTextSample(sample), text);
    }

    // A missing file returns false. A file with "\r\n" endings loads as two lines, and each line's
    // text comes back without its line end.
    void loadFileToStrings()
    {
        QTemporaryDir tmp;
        QsciScintilla editor;
        QVERIFY(!LoadFileToStrings(tmp.filePath("none"), &editor));
        QFile f(tmp.filePath("s.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a=1;\r\nb=2;\r\n");
        f.close();
        QVERIFY(LoadFileToStrings(tmp.filePath("s.m"), &editor));
        QCOMPARE(editor.lines(), 2);
        QCOMPARE(editor.text(1), QString("b=2;"));
    }

    // Each %s takes the next argument in order and %% becomes a single %. A %s left without an
    // argument becomes empty, as "one and " shows.
    void formatStr()
    {
        QCOMPARE(FormatStr2("%s saved to %s", "x", "f.mat"), QString("x saved to f.mat"));
        QCOMPARE(FormatStr1("%d%% done", "50"), QString("50% done"));
        QCOMPARE(FormatStr5("%s%s%s%s%s", "1", "2", "3", "4", "5"), QString("12345"));
        QCOMPARE(FormatStr1("%s and %s", "one"), QString("one and "));
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets, the editor and the clipboard used
// above need.
QTEST_MAIN(TestUtilities)
#include "test_utilities.moc"
