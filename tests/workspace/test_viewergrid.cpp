// The viewer grid's column sizing: the same widths as the standard table
// view gives, also where it adds up the font's advances instead of asking
// the style about each cell.
#include "workspace/viewergrid.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QtTest>

// Builds one model, shows it in a TViewerGrid and in a plain QTableView set up the same way, and
// requires equal column size hints and equal widths after resizing to contents.
class TestViewerGrid : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the cell texts, the header's resize-contents precision (how many rows around
    // the visible ones Qt considers), a row to scroll to the top, and whether a row section is
    // moved.
    void widthsAsTheStandardView_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scrollTo");
        QTest::addColumn<bool>("rowMoved");
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral(" %1").arg(double(i) * (i % 37 == 0 ? 1000.5 : 1.25), 0, 'f', 4);
        QTest::newRow("numbers") << QStringList{" 0.1234", " -12.5000", " 1.0000e+03", " 7"} << 50 << 0 << false;
        QStringList mixed;
        // The fixed seed makes the random texts the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(19);
        const QString chars = QStringLiteral(" 0123456789.-+eEijNaInfATrueFlsVWYo");
        for (int i = 0; i < 400; ++i) {
            QString t;
            // bounded(5) yields 0 to 4, so each text is 3 to 7 characters long.
            for (int n = 3 + random.bounded(5); n > 0; --n)
                t += chars.at(random.bounded(int(chars.size())));
            mixed << t;
        }
        QTest::newRow("random texts of the matrix characters") << mixed << 0 << 0 << false;
        QTest::newRow("widest by its trailing blanks only")
            << QStringList{" 1.0", " 2.5      ", " 33.25"} << 50 << 0 << false;
        QTest::newRow("leading blanks") << QStringList{"      1", " 22", "333"} << 50 << 0 << false;
        QTest::newRow("logicals") << QStringList{"True", "False", "True"} << 50 << 0 << false;
        QTest::newRow("NaN, Inf and NA") << QStringList{"NaN", "-Inf", "NA", " 1"} << 50 << 0 << false;
        // Added up, the first is the wider; set, the second (T and e kern).
        QTest::newRow("kerned pair of the matrix characters") << QStringList{"TeTeTeTe", "0000000"} << 50 << 0 << false;
        QTest::newRow("kerned letters") << QStringList{"AVATAR", "To", " 1.0", "TTTT", "Te"} << 50 << 0 << false;
        QTest::newRow("not ASCII") << QStringList{"\u00e9\u00e9", "[2x3 double]", "\u65e5\u672c", "1"} << 50 << 0
                                   << false;
        // A tab's advance differs from a plain character's, so the two ways of measuring width can
        // disagree on it.
        QTest::newRow("tab") << QStringList{"\t1", "11"} << 50 << 0 << false;
        QTest::newRow("empty texts") << QStringList{"", "", ""} << 50 << 0 << false;
        // With no rows, both views must agree on the width of an empty column.
        QTest::newRow("no rows") << QStringList{} << 50 << 0 << false;
        QTest::newRow("rows around the shown ones") << many << 14 << 150 << false;
        QTest::newRow("rows around the shown ones, one moved") << many << 14 << 150 << true;
        QTest::newRow("every row") << many << 0 << 40 << false;
    }
    void widthsAsTheStandardView()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, precision);
        QFETCH(int, scrollTo);
        QFETCH(bool, rowMoved);
        QStandardItemModel model(int(texts.size()), 2);
        for (int r = 0; r < texts.size(); ++r) {
            model.setItem(r, 0, new QStandardItem(texts.at(r)));
            // The second column: the same texts in another order.
            model.setItem(r, 1, new QStandardItem(texts.at(texts.size() - 1 - r)));
        }
        TViewerGrid grid;
        QTableView plain;
        // Both views get identical setup, so any difference in width can only come from
        // TViewerGrid's sizing code.
        for (QTableView *v : {static_cast<QTableView *>(&grid), &plain}) {
            v->setModel(&model);
            v->setWordWrap(false);
            v->horizontalHeader()->setResizeContentsPrecision(precision);
            v->resize(300, 200);
            v->show();
            if (rowMoved && texts.size() > 160)
                v->verticalHeader()->moveSection(148, 3);
            if (scrollTo > 0)
                v->scrollTo(model.index(scrollTo, 0), QAbstractItemView::PositionAtTop);
        }
        // Size hints that depend on precision look at the visible rows, which are only known once
        // the windows are laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        // QTableView overrides sizeHintForColumn as protected. Calling it through the public
        // QAbstractItemView base still reaches each view's override.
        QAbstractItemView &ours = grid;
        QAbstractItemView &standard = plain;
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(ours.sizeHintForColumn(c), standard.sizeHintForColumn(c));
        // resizeColumnsToContents goes through the horizontal header's own sizing, a path separate
        // from the direct hint calls above.
        grid.resizeColumnsToContents();
        plain.resizeColumnsToContents();
        for (int c = 0; c < model.columnCount(); ++c)
            QCOMPARE(grid.columnWidth(c), plain.columnWidth(c));
    }
};

QTEST_MAIN(TestViewerGrid)
#include "test_viewergrid.moc"
