// The console's document without an editor: what is drawn, what long lines
// hold beyond it and where the output ends stay in step through every
// edit, and every reader gets the text as the user sees it selected.
#include "core/consoledocument.h"

#include <QtTest>

namespace {
// The drawn text as an editor holds it.
class TPlainText : public TConsoleDrawnText
{
public:
    QByteArray text;
    long Length() const override { return long(text.size()); }
    long LineCount() const override { return long(text.count('\n')) + 1; }
    long LineStart(long line) const override
    {
        qsizetype at = 0;
        for (long l = 0; l < line && at >= 0; ++l)
            at = text.indexOf('\n', at) + 1;
        return long(at);
    }
    long LineEnd(long line) const override
    {
        const qsizetype end = text.indexOf('\n', LineStart(line));
        return end < 0 ? Length() : long(end);
    }
    long LineOf(long position) const override { return long(text.left(position).count('\n')); }
    QByteArray Bytes(long from, long to) const override { return text.mid(from, to - from); }
    void Replace(long from, long to, const QByteArray &bytes) override { text.replace(from, to - from, bytes); }
};
}

class TestConsoleDocument : public QObject
{
    Q_OBJECT

    static constexpr int Shown = TConsoleStore::ShownChars;

    // Output as Octave writes it, through the document's own edit.
    static void write(TConsoleDocument &doc, const QString &text)
    {
        TPromptFilterResult shown;
        shown.text = text;
        doc.WriteOutput(doc.OutputEdit(shown, QStringLiteral(">>")));
    }

private slots:
    // A range takes a line's hidden part when it takes the line's end (its
    // line feed, or the end of the text), and only then.
    void rangesTakeHiddenPartsWithTheLineEnd_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: the end of the text
        QTest::addColumn<bool>("hidden");
        QTest::newRow("everything") << 0 << -1 << true;
        QTest::newRow("the line with its line feed") << 0 << Shown + 1 << true;
        QTest::newRow("up to the drawn end") << 0 << Shown << false;
        QTest::newRow("a word inside what is drawn") << 10 << 20 << false;
        QTest::newRow("from the drawn end over the line feed") << Shown << Shown + 1 << true;
    }
    void rangesTakeHiddenPartsWithTheLineEnd()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, hidden);
        TPlainText drawn;
        TConsoleDocument doc(drawn);
        const QString line = QString(Shown, 'a') + QString(Shown, 'b');
        write(doc, line + "\n>>");
        QCOMPARE(drawn.LineEnd(0), long(Shown));
        QVERIFY(doc.Text() == line + "\n>>");
        const long end = to < 0 ? drawn.Length() : to;
        const QString got = doc.Text(from, end);
        QCOMPARE(got.contains('b'), hidden);
        QCOMPARE(got.size(), (end - from) + (hidden ? Shown : 0));
        // Ranges that meet put the text together again.
        QVERIFY(doc.Text(0, from) + doc.Text(from, end) + doc.Text(end, drawn.Length()) == doc.Text());
    }

    // A match beyond what its line draws is drawn: the line draws a stretch
    // around it, the range shown is the match, and the text, the output's
    // end and the output after it stay as they were.
    void aMatchBeyondTheDrawnPartIsDrawn()
    {
        TPlainText drawn;
        TConsoleDocument doc(drawn);
        const QString line = "x" + QString(3 * Shown, 'a') + "FINDME" + QString(10, 'c');
        write(doc, line + "\nFINDME!\n>>");
        const QString before = doc.Text();
        const TTextMatch m = doc.Find("findme", 0, 0, 0);
        QCOMPARE(m.line, 0L);
        QCOMPARE(m.begin, qsizetype(3 * Shown + 1));
        const auto [start, end] = doc.Show(m);
        QCOMPARE(QString::fromUtf8(drawn.Bytes(start, end)), QString("FINDME"));
        QCOMPARE(doc.Text(start, end), QString("FINDME"));
        QVERIFY(drawn.LineEnd(0) - drawn.LineStart(0) <= Shown + 1);
        QVERIFY(doc.Text() == before);
        QCOMPARE(doc.OutputEnd(), drawn.Length());
        // From the match on, the next is the line below; then round again.
        QCOMPARE(doc.Find("findme", 0, start, end).line, 1L);
        QCOMPARE(doc.Find("findme", ssoBackwards, start, end).line, 1L);
        write(doc, "\nmore\n>>");
        QVERIFY(doc.Text() == before + "\nmore\n>>");
        QVERIFY(doc.Text().startsWith(line + "\n"));
    }

    // A line typed beyond the drawn length joins the output when Octave
    // takes it: the part beyond goes on in the store and the output ends
    // where the drawn text now ends, so the answer after it lands there.
    void aLongEnteredLineJoinsTheOutput()
    {
        TPlainText drawn;
        TConsoleDocument doc(drawn);
        write(doc, ">>");
        const QString typed = QString(Shown + 500, 'q');
        drawn.text += typed.toUtf8();
        doc.EnterInput();
        doc.LineSent();
        QCOMPARE(drawn.LineEnd(0), long(Shown));
        QCOMPARE(doc.OutputEnd(), drawn.Length());
        write(doc, "ans = 1\n>>");
        QVERIFY(doc.Text() == ">>" + typed + "\nans = 1\n>>");
    }

    // The line limit takes the oldest lines, their hidden parts with them.
    void theLineLimitTakesHiddenPartsWithTheirLines()
    {
        TPlainText drawn;
        TConsoleDocument doc(drawn);
        write(doc, QString(Shown + 5, 'o') + "\n" + QString(Shown + 5, 'k') + "\n>>");
        const TConsoleDocument::TTrim trim = doc.TrimToLines(2);
        QCOMPARE(trim.lines, 1L);
        QVERIFY(doc.Text() == QString(Shown + 5, 'k') + "\n>>");
        QCOMPARE(doc.OutputEnd(), drawn.Length());
    }
};

QTEST_GUILESS_MAIN(TestConsoleDocument)
#include "test_consoledocument.moc"
