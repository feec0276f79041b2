// The script editor's text functions without a widget: block edits with
// their selection shifts, change of case, the function menu and the save
// name.
#include "editor/scripttext.h"

#include <QtTest>

// Table-driven tests of the widget-free text helpers. Each _data slot fills rows, and the slot of
// the same name runs once per row with those values fetched.
class TestScriptText : public QObject
{
    Q_OBJECT
private slots:
    // The rows bear out that the start shift is what the first line gains or loses, and the end
    // shift what the later lines do together. In "comment keeps each line end", four lines each
    // get a '%', giving 1 and 3. In "unindent one blank only", a blank comes off each of the first
    // two lines, giving 0 and -1.
    void blockEdits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("startShift");
        QTest::addColumn<int>("endShift");

        QTest::newRow("comment one line") << "comment" << QByteArray("x = 1;") << QByteArray("%x = 1;") << 1 << 0;
        QTest::newRow("comment keeps each line end")
            << "comment" << QByteArray("a\r\nb\nc\rd") << QByteArray("%a\r\n%b\n%c\r%d") << 1 << 3;
        QTest::newRow("comment an empty line") << "comment" << QByteArray("a\n\nb") << QByteArray("%a\n%\n%b") << 1 << 2;
        // The explicit lengths 6 and 8 keep the embedded NUL in the arrays. Only one blank per
        // line is added; the high and zero bytes stay as they are.
        QTest::newRow("indent leaves other bytes")
            << "indent" << QByteArray("\xe9t\xe9\n\0x", 6) << QByteArray(" \xe9t\xe9\n \0x", 8) << 1 << 1;
        QTest::newRow("unindent one blank only")
            << "unindent" << QByteArray("  a\n b\nc") << QByteArray(" a\nb\nc") << 0 << -1;
        QTest::newRow("unindent a tab changes nothing")
            << "unindent" << QByteArray("\tx\n y") << QByteArray("\tx\ny") << 0 << -1;
        // Leading marks become blanks rather than being removed, so "  %% x" stays six bytes long
        // and the text keeps its column.
        QTest::newRow("uncomment leading marks become blanks")
            << "uncomment" << QByteArray("  %% x") << QByteArray("     x") << 0 << 0;
        QTest::newRow("uncomment stops at other text")
            << "uncomment" << QByteArray("x % y\n#%a # b") << QByteArray("x % y\n  a # b") << 0 << 0;
        QTest::newRow("uncomment stops at a tab")
            << "uncomment" << QByteArray("\t% x") << QByteArray("\t% x") << 0 << 0;
    }

    // Any kind other than the first three runs UncommentBlock. The edit list is applied to the
    // untouched block. Only uncomment asks for the selection not to be restored.
    void blockEdits()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, expected);
        QFETCH(int, startShift);
        QFETCH(int, endShift);
        const TBlockEdit e = kind == "comment" ? CommentBlock(block)
                             : kind == "indent" ? IndentBlock(block)
                             : kind == "unindent" ? UnindentBlock(block)
                                                  : UncommentBlock(block);
        QCOMPARE(ApplyEdits(block, e.Edits), expected);
        QCOMPARE(e.StartShift, startShift);
        QCOMPARE(e.EndShift, endShift);
        QCOMPARE(e.RestoreSelection, kind != "uncomment");
    }

    void changeCase_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("toLower");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("upper") << QByteArray("abc Xyz_1") << false << QByteArray("ABC XYZ_1");
        QTest::newRow("lower") << QByteArray("ABC Xyz") << true << QByteArray("abc xyz");
        // Only ASCII letters change case: the two-byte UTF-8 sequences and the lone byte above 127
        // come back unchanged.
        QTest::newRow("non-ASCII bytes stay")
            << QByteArray("\xc3\xa9t\xc3\xa9 \xe9") << false << QByteArray("\xc3\xa9T\xc3\xa9 \xe9");
    }

    void changeCase()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, toLower);
        QFETCH(QByteArray, expected);
        QCOMPARE(ChangeAsciiCase(text, toLower), expected);
    }

    // A caption is the 1-based line number, " : ", the name, and a trailing blank. The keyword is
    // matched case-sensitively, so "Function g" gives no entry.
    void functionMenu_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("names after = and before (")
            << QStringList{"% top", "function [a, b] = solve(x)", "  y = 1;", "  function r=f (x)"}
            << QStringList{"2 : solve ", "4 : f "};
        QTest::newRow("no blank needed after the keyword")
            << QStringList{"functionfoo", "function", "x = function_handle"} << QStringList{"1 : foo "};
        QTest::newRow("parenthesis first keeps one character")
            << QStringList{"function (x)"} << QStringList{"1 : ( "};
        QTest::newRow("case as written") << QStringList{"Function g"} << QStringList{};
    }

    // Every caption must parse back to its entry's line. A caption whose part before " : " is no
    // number gives -1.
    void functionMenu()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, captions);
        QStringList got;
        for (const TFunctionMenuEntry &e : FunctionMenuEntries(lines)) {
            got << e.Caption;
            QCOMPARE(FunctionMenuLine(e.Caption), e.Line);
        }
        QCOMPARE(got, captions);
        QCOMPARE(FunctionMenuLine(QStringLiteral("x : y")), -1);
    }

    // The name comes from the first function line that is not a comment, with ".m" added. When
    // there is no such line, the current name comes back, which is empty for a new script.
    void saveName_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("outputs and arguments") << QStringList{"function [a, b] = solve(x)"} << "" << "solve.m";
        QTest::newRow("no arguments") << QStringList{"function plot_all"} << "" << "plot_all.m";
        QTest::newRow("blanks around the name") << QStringList{"function r=f (x)"} << "" << "f.m";
        QTest::newRow("comment lines are skipped")
            << QStringList{"% function f", "# function g", "  function h(x)"} << "" << "h.m";
        QTest::newRow("no function line keeps the current name")
            << QStringList{"x = 1;", "functions"} << "/w/a.m" << "/w/a.m";
        QTest::newRow("new script without one suggests nothing") << QStringList{"disp(1)"} << "" << "";
    }

    void saveName()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        QCOMPARE(SaveNameFromFunctionLine(lines, current), expected);
    }
};

QTEST_GUILESS_MAIN(TestScriptText)
#include "test_scripttext.moc"
