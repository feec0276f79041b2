// Header clicks and closing tabs in the viewer, as plain rules.
#include "workspace/viewertabs.h"

#include <QtTest>

// Registers TViewerSelection with the meta-type system so it can be a QTest data column and come
// back through QFETCH.
Q_DECLARE_METATYPE(TViewerSelection)

namespace {
// Renders a selection as "Top,Left-Bottom,Right" so a row's expected result reads as one string,
// e.g. {1,3,5,3} gives "1,3-5,3".
QString text(const TViewerSelection &s)
{
    return QStringLiteral("%1,%2-%3,%4").arg(s.Top).arg(s.Left).arg(s.Bottom).arg(s.Right);
}
} // namespace

class TestViewerTabs : public QObject
{
    Q_OBJECT

private slots:
    void headerClicks_data()
    {
        QTest::addColumn<bool>("column");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<TViewerSelection>("before");
        QTest::addColumn<QString>("after");
        // A grid of 5 rows and 4 columns.
        QTest::newRow("column selects it") << true << 3 << false << TViewerSelection{2, 2, 2, 2} << "1,3-5,3";
        QTest::newRow("shift extends right") << true << 3 << true << TViewerSelection{1, 1, 5, 2} << "1,1-5,3";
        QTest::newRow("shift extends left") << true << 1 << true << TViewerSelection{1, 2, 5, 3} << "1,1-5,3";
        // Shift only extends a selection of whole columns that touches the clicked one: columns
        // 1-2 and a click on 4 leave a gap, so column 4 alone is selected.
        QTest::newRow("shift, not adjacent: just that column") << true << 4 << true << TViewerSelection{1, 1, 5, 2}
                                                               << "1,4-5,4";
        // Rows 2-5 of columns 1-2 are not whole columns, so Shift is ignored and column 3 is
        // selected from row 1 to 5.
        QTest::newRow("shift, not whole columns") << true << 3 << true << TViewerSelection{2, 1, 5, 2} << "1,3-5,3";
        QTest::newRow("row selects it") << false << 2 << false << TViewerSelection{1, 1, 1, 1} << "2,1-2,4";
        QTest::newRow("shift extends down") << false << 3 << true << TViewerSelection{2, 1, 2, 4} << "2,1-3,4";
    }
    void headerClicks()
    {
        QFETCH(bool, column);
        QFETCH(int, index);
        QFETCH(bool, shift);
        QFETCH(TViewerSelection, before);
        QFETCH(QString, after);
        QCOMPARE(text(HeaderClickSelection(column, index, shift, before, 5, 4)), after);
    }

    void currentCellOfANewSelection()
    {
        int row = 0, col = 0;
        // The last two arguments receive the current cell: after a fresh column-2 click it is row
        // 5, the grid's last, and after a row-3 click it is column 4, the last column.
        HeaderClickSelection(true, 2, false, {}, 5, 4, &row, &col);
        QCOMPARE(row, 5);
        QCOMPARE(col, 2);
        HeaderClickSelection(false, 3, false, {}, 5, 4, &row, &col);
        QCOMPARE(row, 3);
        QCOMPARE(col, 4);
    }

    void closing()
    {
        // TabAfterClose(index, count) gives the index to show once tab index of count tabs is
        // closed, counted among the tabs that remain.
        QCOMPARE(TabAfterClose(0, 3), 0);  // the former second tab
        QCOMPARE(TabAfterClose(2, 3), 1);
        QCOMPARE(TabAfterClose(1, 3), 0);
        QCOMPARE(TabAfterClose(0, 1), -1); // the only tab: nothing pending
    }
};

QTEST_GUILESS_MAIN(TestViewerTabs)
#include "test_viewertabs.moc"
