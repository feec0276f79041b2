// The command history's lines: adding, the roll-over and the recall.
#include "core/globalvariables.h"
#include "core/historylines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests THistoryLines on its own: adding lines, the roll-over into a backup file, and prefix
// recall, with the global settings reset by init before each slot.
class TestHistory : public QObject
{
    Q_OBJECT

    static THistoryLines make(const QStringList &lines)
    {
        // Sets Lines directly instead of calling AddLine, so no repeat is dropped and no roll-over
        // happens; recall can then be checked on exactly the given list.
        THistoryLines h;
        h.Lines = lines;
        return h;
    }

private slots:
    void init()
    {
        // These globals are shared by every slot, so init restores use of the file and a high
        // limit; HistoryFile is not reset here, so each test that relies on it sets it itself.
        usehistoryfile = true;
        Maxlinecount = 5000;
    }

    void repeatsAreKeptOnce()
    {
        THistoryLines h;
        // Only a line equal to the one just before it is dropped: the second "a" goes, the "a"
        // after "b" stays, and the empty command adds nothing.
        for (const char *c : {"a", "a", "b", "a", ""})
            h.AddLine(c);
        QCOMPARE(h.Lines.toStringList(), (QStringList{"a", "b", "a"}));
    }

    void rollOverToBackup()
    {
        QTemporaryDir tmp;
        HistoryFile = tmp.filePath("history.hst");
        // With a limit of 3, the fourth line goes past it: all four lines move to
        // history_backup.hst beside HistoryFile, and Lines keeps one notice line that names the
        // backup.
        Maxlinecount = 3;
        THistoryLines h;
        for (const char *c : {"1", "2", "3", "4"})
            h.AddLine(c);
        QCOMPARE(h.Lines.size(), 1);
        QVERIFY(h.Lines.first().startsWith("% Max number history lines achieved"));
        QVERIFY(h.Lines.first().contains(tmp.filePath("history_backup.hst")));
        QFile f(tmp.filePath("history_backup.hst"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("1\r\n2\r\n3\r\n4\r\n"));
    }

    void noFileNoLimit()
    {
        // With the file not in use, the limit of 2 is not applied and all four lines stay.
        usehistoryfile = false;
        Maxlinecount = 2;
        THistoryLines h;
        for (const char *c : {"1", "2", "3", "4"})
            h.AddLine(c);
        QCOMPARE(h.Lines.size(), 4);
    }

    void recall_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("directions");
        QTest::addColumn<QStringList>("results"); // "-" when nothing is recalled
        // Each direction is one Recall call on the same history, so the position carries from call
        // to call; with empty input "up" goes from the newest line to the oldest and then wraps to
        // the newest again.
        QTest::newRow("empty input walks up and wraps")
            << QStringList{"a", "b", "c"} << "" << QStringList{"up", "up", "up", "up"} << QStringList{"c", "b", "a", "c"};
        // A "down" from the newest line succeeds and gives an empty string rather than wrapping.
        QTest::newRow("down right after up is empty")
            << QStringList{"a", "b", "c"} << "" << QStringList{"up", "down"} << QStringList{"c", ""};
        // Only lines that start with the typed prefix are visited, and out holds the rest of the
        // line: "plot(y)" gives "ot(y)", and "disp(1)" is skipped.
        QTest::newRow("prefix up and down")
            << QStringList{"plot(x)", "disp(1)", "plot(y)"} << "pl" << QStringList{"up", "up", "down"}
            << QStringList{"ot(y)", "ot(x)", "ot(y)"};
        QTest::newRow("prefix without a match")
            << QStringList{"disp(1)"} << "pl" << QStringList{"up"} << QStringList{"-"};
        // Unlike empty input, a prefix search does not wrap: an "up" past the oldest match returns
        // false.
        QTest::newRow("prefix past the oldest")
            << QStringList{"plot(x)"} << "pl" << QStringList{"up", "up"} << QStringList{"ot(x)", "-"};
        // Trace: the newest match "disp('é')" gives "')", then "disp('été')" gives "té')", the
        // third up finds nothing, and "down" returns to the newest match.
        QTest::newRow("prefix with accents")
            << QStringList{"disp('\u00e9t\u00e9')", "disp('e')", "disp('\u00e9')"} << "disp('\u00e9"
            << QStringList{"up", "up", "up", "down"} << QStringList{"')", "t\u00e9')", "-", "')"};
        // It has no UTF-8 form: converted, it would become a stand-in character.
        QTest::newRow("prefix with a lone surrogate")
            << QStringList{"\ufffdx", "?x", "y"} << QString(QChar(0xD800)) << QStringList{"up"} << QStringList{"-"};
    }
    void recall()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, typed);
        QFETCH(QStringList, directions);
        QFETCH(QStringList, results);
        // The same lines as strings, and read from a file with the newest
        // one added after it: a file's lines are searched as its bytes.
        QTemporaryDir tmp;
        const QString file = tmp.filePath("history.hst");
        // The file holds all but the last line and the last one is added with AddLine, so recall
        // runs over both loaded and added lines; every row has at least one line.
        QVERIFY(SaveHistoryFile(file, lines.mid(0, lines.size() - 1)).Ok);
        THistoryLines loaded;
        QVERIFY(loaded.LoadFile(file).Ok);
        loaded.AddLine(lines.last());
        // Both ways must give the same list first, so any later difference in results comes from
        // how recall searches each kind of line.
        QCOMPARE(loaded.Lines.toStringList(), lines);
        // h is a copy of each history, so both start with no recall position.
        for (THistoryLines h : {make(lines), loaded}) {
            QStringList got;
            for (const QString &d : directions) {
                QString out = "?";
                // A false return is recorded as "-", the data's marker for nothing recalled.
                got << (h.Recall(typed, d, out) ? out : QString("-"));
            }
            QCOMPARE(got, results);
        }
    }

    void emptyHistoryRecallsNothing()
    {
        THistoryLines h;
        QString out;
        // With no lines at all, Recall returns false even for empty input.
        QVERIFY(!h.Recall("", "up", out));
    }
};

// No application object is created, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestHistory)
#include "test_history.moc"
