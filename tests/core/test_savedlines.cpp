// Where the lines of a file as saved are in the text edited since: the
// lines Octave reports breakpoints and stops by, placed in the editor.
#include "core/savedlines.h"

#include <QtTest>

namespace {

QByteArray Text(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// Each saved line as "saved>now", with "~" in place of ">" when the line
// is not there as saved.
QString Places(const QByteArray &saved, const QByteArray &now)
{
    const QVector<std::size_t> s = LineHashes(saved);
    const TSavedLineMap map(s, LineHashes(now));
    QStringList out;
    for (int line = 1; line <= s.size(); ++line) {
        const TLinePlace p = map.Now(line);
        out << QStringLiteral("%1%2%3").arg(line).arg(p.Exact ? '>' : '~').arg(p.Line);
    }
    return out.join(QLatin1Char(' '));
}

// Each line now as the saved line it is, 0 for a new or edited one.
QString Origins(const QByteArray &saved, const QByteArray &now)
{
    const QVector<std::size_t> n = LineHashes(now);
    const TSavedLineMap map(LineHashes(saved), n);
    QStringList out;
    for (int line = 1; line <= n.size(); ++line)
        out << QString::number(map.Saved(line));
    return out.join(QLatin1Char(' '));
}

const QStringList kSaved{"function r = f (x)", "  a = x;", "  r = a * 2;", "  r = r + 1;", "end"};

QStringList Edited(std::function<void(QStringList &)> edit)
{
    QStringList lines = kSaved;
    edit(lines);
    return lines;
}

} // namespace

class TestSavedLines : public QObject
{
    Q_OBJECT
private slots:
    void places_data()
    {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QString>("places");
        QTest::addColumn<QString>("origins");
        QTest::newRow("unchanged") << Text(kSaved) << "1>1 2>2 3>3 4>4 5>5" << "1 2 3 4 5";
        QTest::newRow("a line put in above")
            << Text(Edited([](QStringList &l) { l.insert(0, "% new"); })) << "1>2 2>3 3>4 4>5 5>6"
            << "0 1 2 3 4 5";
        QTest::newRow("a line taken out above")
            << Text(Edited([](QStringList &l) { l.removeAt(1); })) << "1>1 2~2 3>2 4>3 5>4" << "1 3 4 5";
        QTest::newRow("the line itself edited")
            << Text(Edited([](QStringList &l) { l[2] = "  r = a * 3;"; })) << "1>1 2>2 3~3 4>4 5>5"
            << "1 2 0 4 5";
        QTest::newRow("a line put in above and the line itself edited")
            << Text(Edited([](QStringList &l) { l[2] = "  r = a * 3;"; l.insert(1, "  z = 0;"); }))
            << "1>1 2>3 3~4 4>5 5>6" << "1 0 2 0 4 5";
        QTest::newRow("two lines edited into three")
            << Text(Edited([](QStringList &l) { l[1] = "  b = x;"; l[2] = "  c = b;"; l.insert(3, "  r = c;"); }))
            << "1>1 2~2 3~3 4>5 5>6" << "1 0 0 0 4 5";
        QTest::newRow("the line and those around it taken out")
            << Text(Edited([](QStringList &l) { l.remove(1, 3); })) << "1>1 2~2 3~2 4~2 5>2" << "1 5";
        QTest::newRow("edits below only")
            << Text(Edited([](QStringList &l) { l[3] = "  r = r - 1;"; l << "% tail"; }))
            << "1>1 2>2 3>3 4~4 5>5" << "1 2 3 0 5 0";
        QTest::newRow("everything after the first line gone")
            << Text(Edited([](QStringList &l) { l = l.mid(0, 1); })) << "1>1 2~1 3~1 4~1 5~1" << "1";
        QTest::newRow("other line ends only") << Text(kSaved).replace("\n", "\r\n") << "1>1 2>2 3>3 4>4 5>5"
                                              << "1 2 3 4 5";
        QTest::newRow("a line end put in the middle of a line")
            << Text(Edited([](QStringList &l) { l[2] = "  r = a ..."; l.insert(3, "      * 2;"); }))
            << "1>1 2>2 3~3 4>5 5>6" << "1 2 0 0 4 5";
    }
    void places()
    {
        QFETCH(QByteArray, now);
        QFETCH(QString, places);
        QFETCH(QString, origins);
        QCOMPARE(Places(Text(kSaved), now), places);
        QCOMPARE(Origins(Text(kSaved), now), origins);
    }

    // Lines that repeat (end, blank lines) keep their order: a new "end"
    // above takes none of the saved ones' places out of order.
    void repeatedLinesKeepTheirOrder()
    {
        const QStringList saved{"if a", "end", "", "if b", "end", "", "x = 1;"};
        QStringList now = saved;
        now.insert(3, "end");
        now.insert(3, "if c");
        QCOMPARE(Places(Text(saved), Text(now)), QString("1>1 2>2 3>3 4>6 5>7 6>8 7>9"));
    }

    // Beyond what can be followed, the lines between the kept start and
    // end keep their saved numbers and say they are not followed; the
    // start and the end are still placed.
    void tooManyEditsKeepTheSavedNumbers()
    {
        QStringList saved{"head"}, now{"head", "extra"};
        for (int i = 0; i < 1500; ++i) {
            saved << QStringLiteral("a%1").arg(i);
            now << QStringLiteral("b%1").arg(i);
        }
        saved << "tail";
        now << "tail";
        const TSavedLineMap map(LineHashes(Text(saved)), LineHashes(Text(now)));
        QCOMPARE(map.Now(1), (TLinePlace{1, true}));
        QCOMPARE(map.Now(2), (TLinePlace{2, false}));
        QCOMPARE(map.Now(700), (TLinePlace{700, false}));
        QCOMPARE(map.Now(int(saved.size())), (TLinePlace{int(now.size()), true}));
        QCOMPARE(map.Saved(int(now.size())), int(saved.size()));
        QCOMPARE(map.Saved(3), 0);
    }

    void emptyTexts()
    {
        QCOMPARE(Places(QByteArray(), "x"), QString("1~1"));
        QCOMPARE(Places("x\ny", QByteArray()), QString("1~1 2~1"));
    }
};

QTEST_GUILESS_MAIN(TestSavedLines)
#include "test_savedlines.moc"
