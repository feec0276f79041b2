// The console's store of what its long lines hold beyond what is drawn:
// how much of a text a line still draws, and hidden parts that stay with
// their lines as lines go and come.
#include "core/consolestore.h"

#include <QtTest>

class TestConsoleStore : public QObject
{
    Q_OBJECT

    static constexpr int Shown = TConsoleStore::ShownChars;

private slots:
    void drawnLength_data()
    {
        QTest::addColumn<int>("drawn");   // characters the line draws already
        QTest::addColumn<QString>("text"); // what continues it
        QTest::addColumn<int>("expected");
        const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
        QTest::newRow("a short text draws whole") << 0 << QString("abc") << 3;
        QTest::newRow("a text up to the limit draws whole") << Shown - 3 << QString("abc") << 3;
        QTest::newRow("a text past the limit draws up to it") << Shown - 2 << QString("abcd") << 2;
        QTest::newRow("a line at the limit draws nothing more") << Shown << QString("a") << 0;
        QTest::newRow("a pair of units across the limit draws whole")
            << Shown - 1 << pair + "x" << 2;
        QTest::newRow("a line one unit past the limit draws nothing more") << Shown + 1 << QString("a") << 0;
        QTest::newRow("a long text from nothing") << 0 << QString(3 * Shown, 'x') << Shown;
    }
    void drawnLength()
    {
        QFETCH(int, drawn);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(TConsoleStore::DrawnLength(drawn, text), qsizetype(expected));
    }

    // Hidden parts grow at the end, go with the lines the line limit takes
    // off the top, and the others keep theirs under their new numbers.
    void hiddenPartsStayWithTheirLines()
    {
        TConsoleStore store;
        QVERIFY(store.IsEmpty());
        store.Append(3, u"abc");
        store.Append(7, u"x");
        store.Append(7, u"yz");
        store.Append(9, u"");
        QCOMPARE(store.Hidden(3), QString("abc"));
        QCOMPARE(store.Hidden(7), QString("xyz"));
        QVERIFY(!store.HasHidden(9));
        QVERIFY(!store.HasHidden(4));
        QCOMPARE(store.LinesBetween(0, 100), (std::vector<long>{3, 7}));
        QCOMPARE(store.LinesBetween(4, 7), (std::vector<long>{7}));
        QCOMPARE(store.LinesBetween(4, 6), std::vector<long>{});

        store.LinesRemovedAtStart(4);
        QCOMPARE(store.LinesBetween(0, 100), (std::vector<long>{3}));
        QCOMPARE(store.Hidden(3), QString("xyz"));

        // A line written anew drops what it and the lines after it held.
        store.Append(5, u"q");
        store.RemoveFrom(4);
        QCOMPARE(store.LinesBetween(0, 100), (std::vector<long>{3}));
        store.Append(1, u"w"); // output rewrites from line 1: nothing after it stays
        QCOMPARE(store.LinesBetween(0, 100), (std::vector<long>{1}));
        QCOMPARE(store.Hidden(1), QString("w"));
        store.Clear();
        QVERIFY(store.IsEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConsoleStore)
#include "test_consolestore.moc"
