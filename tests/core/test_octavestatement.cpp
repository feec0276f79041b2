// Which lines Octave takes as one statement: the console hands them over
// together and waits for the one prompt that answers them.
#include "core/octavestatement.h"

#include <QtTest>

// Each case is a data-driven Qt test: the _data slot adds one row per case, and the test slot runs
// once per row, fetching the row's columns by name.
class TestOctaveStatement : public QObject
{
    Q_OBJECT

private slots:
    // After each line: "c" the statement is whole, "o" it is still open.
    void linesMakeOneStatement_data()
    {
        QTest::addColumn<QString>("lines");
        // The expected string has one letter per line of "lines" after splitting on newlines, so
        // the two must be kept the same length.
        QTest::addColumn<QString>("after");
        QTest::newRow("one line") << "x = 1;" << "c";
        // The leading newline makes an empty first line, so three lines (empty, % comment, #
        // comment) each leave the statement whole: "ccc".
        QTest::newRow("blank and comment lines") << "\n% note\n# note" << "ccc";
        QTest::newRow("a for block") << "for k=1:2\npause(1);\nend" << "ooc";
        QTest::newRow("a block on one line") << "if true, disp(1), end" << "c";
        QTest::newRow("nested blocks") << "while x\nif y\nend\nend" << "oooc";
        QTest::newRow("the long end words") << "switch x\ncase 1\nendswitch" << "ooc";
        QTest::newRow("do until") << "do\nx++;\nuntil x > 3" << "ooc";
        QTest::newRow("try catch") << "try\nerror('x');\ncatch\nend_try_catch" << "oooc";
        QTest::newRow("unwind_protect") << "unwind_protect\nx=1;\nunwind_protect_cleanup\nend_unwind_protect"
                                        << "oooc";
        QTest::newRow("a command-line function") << "function y = f(x)\ny = 2*x;\nend" << "ooc";
        // end used inside an index opens and closes no block, so both lines are whole on their
        // own.
        QTest::newRow("end as an index opens nothing") << "y = x(end);\nz = c{end}" << "cc";
        QTest::newRow("an open bracket") << "y = [1 2\n3 4]" << "oc";
        QTest::newRow("an open parenthesis") << "x = (1 +\n2)" << "oc";
        QTest::newRow("a continuation") << "z = 1 + ...\n2" << "oc";
        // Text after the continuation dots is comment, so "for" opens no block; only the
        // continuation keeps the first line open.
        QTest::newRow("a block word after the continuation is comment") << "z = 1 + ... for the sum\n2" << "oc";
        QTest::newRow("dots in a string continue nothing") << "s = '...';" << "c";
        QTest::newRow("block words in strings and comments") << "disp('for'); % while\nx = \"if\"" << "cc";
        QTest::newRow("a block comment") << "%{\ndisp(9)\n%}" << "ooc";
        QTest::newRow("a bracket in a comment") << "x = 1; % (" << "c";
        // A closer with no opener does not hold the statement open; both lines still read as
        // whole.
        QTest::newRow("a surplus closer") << "x = 1)\ny = 2" << "cc";
    }
    void linesMakeOneStatement()
    {
        QFETCH(QString, lines);
        QFETCH(QString, after);
        TOctaveStatement s;
        QVERIFY(s.IsEmpty());
        QString seen;
        // Lines are added one at a time and Complete is sampled after each, building the letter
        // string compared with the expected one.
        for (const QString &line : lines.split('\n')) {
            s.AddLine(line);
            seen += s.Complete() ? 'c' : 'o';
        }
        QCOMPARE(seen, after);
        // Clear must bring the statement back to the state a fresh one starts in: empty and whole.
        s.Clear();
        QVERIFY(s.IsEmpty() && s.Complete());
    }

    void callsKeyboard_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("calls");
        QTest::newRow("keyboard") << "keyboard" << true;
        QTest::newRow("in a block") << "if x, keyboard; end" << true;
        QTest::newRow("in a string") << "x = input('keyboard> ','s')" << false;
        QTest::newRow("in a comment") << "x = 1; % keyboard" << false;
        // keyboard counts only as a whole word, so a longer name that begins with it is not a
        // call.
        QTest::newRow("a longer name") << "keyboards = 1" << false;
    }
    void callsKeyboard()
    {
        QFETCH(QString, line);
        QFETCH(bool, calls);
        TOctaveStatement s;
        s.AddLine(line);
        QCOMPARE(s.CallsKeyboard(), calls);
    }
};

QTEST_GUILESS_MAIN(TestOctaveStatement)
#include "test_octavestatement.moc"
