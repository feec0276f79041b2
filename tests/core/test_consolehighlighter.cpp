/*
 * Tests the console's output scanner and its editor lexer. TSynDemoHl splits each line into tokens
 * with named attributes, keeps percent and hash block comments open across lines, and records
 * closed blocks in a list that lines painted alone consult; TConsoleLexer passes those tokens to a
 * QsciScintilla editor as styles. Token tests drive the scanner directly, with one SetLine and a
 * Next per token until GetEol, resetting the range before a run of lines. Editor tests set UTF-8
 * text, have Scintilla colourise it and read styles back at byte positions, also after edits that
 * restart styling mid-text. Colour tests pin the TColor layout, red in the low byte.
 */
#include "core/gui/consolelexer.h"
#include "core/gui/qtcolor.h"
#include "core/consolehighlighter.h"
#include "core/tcolor.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPalette>
#include <QtTest>

#include <cstdlib>

namespace {

using H = TSynDemoHl;

// The tokens of one line as attr[text], asking each token's attribute once,
// as an editor does. A token that does not start where the previous one
// ended shows up as "gap@pos".
QStringList Tokens(TSynDemoHl &hl, const QString &line, int index)
{
    QStringList out;
    int expectedPos = 0;
    // The index is the line's number in the text; a line painted alone uses it to look itself up
    // in the block list.
    hl.SetLine(line, index);
    while (!hl.GetEol()) {
        const QChar *p;
        int len;
        hl.GetTokenEx(p, len);
        // A token is marked as a gap when it does not start where the last one ended, when
        // GetToken and GetTokenEx disagree, or when it is empty. A scanner that skips or repeats
        // text thus shows up in the expected list.
        if (hl.GetTokenPos() != expectedPos || hl.GetToken() != QString(p, len) || len <= 0)
            out << QStringLiteral("gap@%1").arg(hl.GetTokenPos());
        out << QStringLiteral("%1[%2]").arg(hl.GetTokenAttribute()->Name, hl.GetToken());
        // Advance by the token's length, e.g. "ans" at 0 moves the expected start to 3.
        expectedPos = hl.GetTokenPos() + len;
        hl.Next();
    }
    // A scan that ends before the line's end adds "stopped@" and where it stopped; an empty line
    // ends at 0 and adds nothing.
    if (expectedPos != line.size())
        out << QStringLiteral("stopped@%1").arg(expectedPos);
    return out;
}

// Each line's tokens joined by blanks, lines scanned in order from index 0.
QStringList ScanLines(TSynDemoHl &hl, const QStringList &lines)
{
    QStringList out;
    // Empties the block list before the first line. An open-block flag from an earlier scan
    // survives this, as resetRangeKeepsOpenBlock shows, but a fresh scanner has none.
    hl.ResetRange();
    for (int i = 0; i < lines.size(); ++i)
        out << Tokens(hl, lines[i], i).join(u' ');
    return out;
}

int StyleAt(QsciScintilla &ed, int pos)
{
    // Positions are byte offsets in the editor's text, so with UTF-8 one character may span
    // several.
    return int(ed.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
}

void ColouriseAll(QsciScintilla &ed)
{
    // An end of -1 reaches the end of the text, so everything from the first byte is styled.
    ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

// The editor holds the text in UTF-8, styled by the console lexer.
void SetStyledText(QsciScintilla &ed, const QString &text)
{
    // UTF-8 makes the byte offsets that StyleOfProbe computes with toUtf8 match the editor's
    // positions.
    ed.setUtf8(true);
    // The editor is the lexer's parent, so the lexer goes with it.
    ed.setLexer(new TConsoleLexer(&ed));
    ed.setText(text);
    ColouriseAll(ed);
}

// The style at the first byte of the probe's first occurrence plus offset.
int StyleOfProbe(QsciScintilla &ed, const QString &probe, int offset = 0)
{
    // The probe is sought in the UTF-8 bytes for the same reason; -1 means it was not found, and
    // no style is read.
    const int pos = int(ed.text().toUtf8().indexOf(probe.toUtf8()));
    return pos < 0 ? -1 : StyleAt(ed, pos + offset);
}

// Styles what is not styled yet, as the editor does when it paints: from
// where styling stopped (an edit moves that back to the edited line).
void StyleRest(QsciScintilla &ed)
{
    const unsigned long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, length, -1L);
}

} // namespace

class TestConsoleHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void attributeTable();
    void scanLine_data();
    void scanLine();
    void keywords_data();
    void keywords();
    void tokenKinds_data();
    void tokenKinds();
    void blockComments_data();
    void blockComments();
    void blockListKeepsClosedBlockCommented();
    void resetRangeKeepsOpenBlock();
    void closedBlocksCoverTheirLines_data();
    void closedBlocksCoverTheirLines();
    void colourConversion_data();
    void colourConversion();

    void editorStyles_data();
    void editorStyles();
    void editAfterStylingUsesLineStates();
    void lastLineChangedBelowStyledLines_data();
    void lastLineChangedBelowStyledLines();
    void stylesOnlyWhatIsAsked();
    void longLineShownToItsLimit_data();
    void longLineShownToItsLimit();
    void attributesReachTheEditor();
};

// Each attribute becomes "Name/StoredName foreground background" plus its font styles, with
// colours in hex and clNone as "none".
void TestConsoleHighlighter::attributeTable()
{
    TSynDemoHl hl;
    QStringList rows;
    for (int i = 0; i < hl.AttrCount(); ++i) {
        const TSynHighlighterAttributes *a = hl.Attribute(i);
        QString style;
        if (a->Bold) style += QLatin1String(" bold");
        if (a->Italic) style += QLatin1String(" italic");
        if (a->Underline) style += QLatin1String(" underline");
        if (a->StrikeOut) style += QLatin1String(" strikeout");
        rows << QStringLiteral("%1/%2 %3 %4%5")
                    .arg(a->Name, a->StoredName)
                    .arg(a->Foreground == clNone ? QStringLiteral("none")
                                                 : QString::number(a->Foreground, 16))
                    .arg(a->Background == clNone ? QStringLiteral("none")
                                                 : QString::number(a->Background, 16))
                    .arg(style);
    }
    // Eleven attributes in this order. Read through colourConversion, ff is red, 8000 dark green,
    // ff0000 blue and 277fff orange.
    const QStringList expected = {
        "block/block none none",
        "comment/comment 8000 none",
        "ident/ident none none",
        "space/space none none",
        "symbol/symbol none none",
        "keys/keys ff0000 none bold",
        "string/string ff none",
        "incompletestring/incompletestring ff00ff none",
        "error/error ff none bold",
        "warning/warning 277fff none bold",
        "links/links ff0000 none strikeout",
    };
    QCOMPARE(rows, expected);
    // Both ends of the range fail: -1 and AttrCount itself give nullptr.
    QCOMPARE(hl.Attribute(-1), nullptr);
    QCOMPARE(hl.Attribute(hl.AttrCount()), nullptr);
}

void TestConsoleHighlighter::scanLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    // Each row scans one line at index 0 and lists its tokens; blanks and characters outside words
    // come one per token.
    QTest::newRow("empty line") << "" << QStringList{};
    // An error marker starts a single token that runs to the line's end.
    QTest::newRow("error at line start")
        << "error: 'x' undefined" << QStringList{"error[error: 'x' undefined]"};
    QTest::newRow("blanks before error")
        << "  error: x" << QStringList{"space[ ]", "space[ ]", "error[error: x]"};
    QTest::newRow("error in the middle")
        << "x; error: y" << QStringList{"ident[x]", "ident[;]", "space[ ]", "error[error: y]"};
    // The first letter must be lower-case, while the rest may be any case, as the next row shows,
    // and the colon must follow the word directly.
    QTest::newRow("capital Error is no error")
        << "Error: x" << QStringList{"ident[Error]", "ident[:]", "space[ ]", "ident[x]"};
    QTest::newRow("lower-case first letter, rest any case")
        << "eRROR: x" << QStringList{"error[eRROR: x]"};
    QTest::newRow("error needs the colon right after")
        << "error : x" << QStringList{"ident[error]", "space[ ]", "ident[:]", "space[ ]", "ident[x]"};
    // "errors" is a longer word, so its text stays plain.
    QTest::newRow("longer word is no error")
        << "errors: x" << QStringList{"ident[errors]", "ident[:]", "space[ ]", "ident[x]"};
    QTest::newRow("warning")
        << "warning: implicit conversion" << QStringList{"warning[warning: implicit conversion]"};
    QTest::newRow("Warning capital")
        << "Warning:" << QStringList{"ident[Warning]", "ident[:]"};
    // "parse error" counts only with exactly one blank and a lower-case second word; the token
    // then runs from "parse" to the line's end.
    QTest::newRow("parse error mid-line")
        << "a parse error:" << QStringList{"ident[a]", "space[ ]", "error[parse error:]"};
    QTest::newRow("parse with two blanks")
        << "parse  error" << QStringList{"ident[parse]", "space[ ]", "space[ ]", "ident[error]"};
    QTest::newRow("parse Error capital")
        << "parse Error" << QStringList{"ident[parse]", "space[ ]", "ident[Error]"};
    QTest::newRow("syntax error")
        << "  syntax error" << QStringList{"space[ ]", "space[ ]", "error[syntax error]"};
    // The match looks only at how the text starts, so a longer word after "syntax" still makes the
    // rest of the line an error.
    QTest::newRow("syntax errors still matches six characters")
        << "syntax errors" << QStringList{"error[syntax errors]"};
    // Three angles count only at column one; the two of a prompt come out as one-character tokens.
    QTest::newRow("triple angle is an error line")
        << ">>> x = 1" << QStringList{"error[>>> x = 1]"};
    QTest::newRow("prompt gives single angles")
        << ">> x" << QStringList{"ident[>]", "ident[>]", "space[ ]", "ident[x]"};
    QTest::newRow("triple angle not at line start")
        << " >>>" << QStringList{"space[ ]", "ident[>]", "ident[>]", "ident[>]"};
    // After "Octave was configured", "for" is no keyword. The check is case-sensitive, so with a
    // lower-case octave it is a keyword again.
    QTest::newRow("for in configure line")
        << "Octave was configured for x86_64"
        << QStringList{"ident[Octave]", "space[ ]", "ident[was]", "space[ ]", "ident[configured]",
                       "space[ ]", "ident[for]", "space[ ]", "ident[x86_64]"};
    QTest::newRow("for elsewhere")
        << "for k=1" << QStringList{"keys[for]", "space[ ]", "ident[k]", "ident[=]", "ident[1]"};
    QTest::newRow("configure line test is case-sensitive")
        << "octave was configured for"
        << QStringList{"ident[octave]", "space[ ]", "ident[was]", "space[ ]", "ident[configured]",
                       "space[ ]", "keys[for]"};
    // In the same way, "if" after "Please contribute" stays plain.
    QTest::newRow("if in contribute line")
        << "Please contribute if you" << QStringList{"ident[Please]", "space[ ]", "ident[contribute]",
                                                     "space[ ]", "ident[if]", "space[ ]", "ident[you]"};
    QTest::newRow("if elsewhere") << "if x" << QStringList{"keys[if]", "space[ ]", "ident[x]"};
    QTest::newRow("words with digits and underscores")
        << "_a1 b_2" << QStringList{"ident[_a1]", "space[ ]", "ident[b_2]"};
    // A quote right after a letter or digit is a transpose and stays a plain one-character token.
    QTest::newRow("transpose after letter")
        << "x'" << QStringList{"ident[x]", "ident[']"};
    QTest::newRow("transpose after digit")
        << "2'" << QStringList{"ident[2]", "ident[']"};
    // After an opening bracket, or after any of [ { = > as the next row lists, a quote opens a
    // string.
    QTest::newRow("string after bracket")
        << "disp('hi')" << QStringList{"ident[disp]", "ident[(]", "string['hi']", "ident[)]"};
    QTest::newRow("string at column one") << "'a b'" << QStringList{"string['a b']"};
    QTest::newRow("string after each opener")
        << "[',' {';' ='=' >'>'"
        << QStringList{"symbol[[]", "string[',']", "space[ ]", "ident[{]", "string[';']", "space[ ]",
                       "ident[=]", "string['=']", "space[ ]", "ident[>]", "string['>']"};
    // A single-quoted string that never closes is no string: its text to the line's end is one
    // plain token.
    QTest::newRow("unclosed single quote falls to ident")
        << "('abc" << QStringList{"ident[(]", "ident['abc]"};
    QTest::newRow("lone quote at column one") << "'" << QStringList{"ident[']"};
    QTest::newRow("quote after blank opens a string")
        << "disp 'hi'" << QStringList{"ident[disp]", "space[ ]", "string['hi']"};
    // The doubled quote ends one string and starts the next, giving 'it' and 's' as two string
    // tokens rather than one.
    QTest::newRow("doubled quote keeps both halves strings")
        << "('it''s')" << QStringList{"ident[(]", "string['it']", "string['s']", "ident[)]"};
    // After a closing bracket or a dot the quote transposes, as it does after a letter.
    QTest::newRow("quote after closing bracket or dot transposes")
        << "a(1)' x.'" << QStringList{"ident[a]", "ident[(]", "ident[1]", "ident[)]", "ident[']",
                                       "space[ ]", "ident[x]", "ident[.]", "ident[']"};
    QTest::newRow("double-quoted string")
        << "x = \"a'b\"" << QStringList{"ident[x]", "space[ ]", "ident[=]", "space[ ]", "string[\"a'b\"]"};
    // Backslash escapes keep the string open over the escaped quotes. The string closes at the
    // last unescaped quote, and the comment after it is found.
    QTest::newRow("backslash escapes in double quotes (the string ended at the escaped quote)")
        << "t = \"say \\\"hi\\\"\\n\"; % c"
        << QStringList{"ident[t]", "space[ ]", "ident[=]", "space[ ]", "string[\"say \\\"hi\\\"\\n\"]",
                       "ident[;]", "space[ ]", "comment[% c]"};
    // With its only closing quote escaped, the double-quoted text runs to the line's end as an
    // incomplete string.
    QTest::newRow("escaped quote leaves the string open")
        << "\"a\\\"b" << QStringList{"incompletestring[\"a\\\"b]"};
    // Both quotes after the word come out as one-character plain tokens, and the comment after
    // them is still found.
    QTest::newRow("transpose after a transpose (the second quote opened a string)")
        << "a'' % c" << QStringList{"ident[a]", "ident[']", "ident[']", "space[ ]", "comment[% c]"};
    // After a dot no keyword is recognised, so end and if stay plain.
    QTest::newRow("word after a dot is a field name, no keyword")
        << "q.end = s.if"
        << QStringList{"ident[q]", "ident[.]", "ident[end]", "space[ ]", "ident[=]", "space[ ]", "ident[s]",
                       "ident[.]", "ident[if]"};
    QTest::newRow("unclosed double quote")
        << "s = \"abc" << QStringList{"ident[s]", "space[ ]", "ident[=]", "space[ ]",
                                      "incompletestring[\"abc]"};
    // A double quote that is the line's last character is a string token of its own, not an
    // incomplete one.
    QTest::newRow("lone double quote at line end")
        << "x \"" << QStringList{"ident[x]", "space[ ]", "string[\"]"};
    // Digits come one per token, and a per cent sign right after them still starts a comment.
    QTest::newRow("per cent after digits")
        << "100% done" << QStringList{"ident[1]", "ident[0]", "ident[0]", "comment[% done]"};
    QTest::newRow("hash comment") << "# note 'x'" << QStringList{"comment[# note 'x']"};
    QTest::newRow("comment after code")
        << "x=1 % one" << QStringList{"ident[x]", "ident[=]", "ident[1]", "space[ ]", "comment[% one]"};
    QTest::newRow("brackets are symbols")
        << "[1 2]" << QStringList{"symbol[[]", "ident[1]", "space[ ]", "ident[2]", "symbol[]]"};
    QTest::newRow("tab is space") << "a\tb" << QStringList{"ident[a]", "space[\t]", "ident[b]"};
    // An opener and closer on one line make the rest of the line a comment and leave no block
    // open, which scanLine checks.
    QTest::newRow("one-line block comment")
        << "x %{ note %} y" << QStringList{"ident[x]", "space[ ]", "comment[%{ note %} y]"};
    // Characters beyond z, such as é, are each one token.
    QTest::newRow("characters above z are single tokens")
        << QString::fromUtf8("é|~") << QStringList{"ident[é]", "ident[|]", "ident[~]"};
}

void TestConsoleHighlighter::scanLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    TSynDemoHl hl;
    QCOMPARE(Tokens(hl, line, 0), expected);
    // After any single row, neither block stays open.
    QVERIFY(!hl.InsidePercentBlock());
    QVERIFY(!hl.InsideHashBlock());
}

void TestConsoleHighlighter::keywords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("attr");
    // Keywords match only whole and in lower case.
    for (const char *kw : {"for", "if", "end", "while", "endwhile", "endfor", "endif", "else",
                           "elseif", "unwind_protect", "unwind_protect_cleanup",
                           "end_unwind_protect", "try", "catch", "end_try_catch", "case", "do",
                           "endswitch", "global", "otherwise", "persistent", "switch", "until"})
        QTest::newRow(kw) << QString::fromLatin1(kw) << "keys";
    // function, return and the like are no keywords here, and neither are case variants or longer
    // words such as ends and do_.
    for (const char *w : {"function", "endfunction", "return", "break", "continue", "End",
                          "FOR", "If", "ends", "endfunctions", "do_"})
        QTest::newRow(qPrintable(QStringLiteral("not %1").arg(QLatin1String(w))))
            << QString::fromLatin1(w) << "ident";
}

void TestConsoleHighlighter::keywords()
{
    QFETCH(QString, word);
    QFETCH(QString, attr);
    TSynDemoHl hl;
    // The word comes after "x ", so it is the line's last token and never at column one.
    QCOMPARE(Tokens(hl, QStringLiteral("x ") + word, 0).last(),
             QStringLiteral("%1[%2]").arg(attr, word));
}

void TestConsoleHighlighter::tokenKinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("token");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("attr");

    // token is how many times Next is called before reading. kind is GetTokenKind's number, from 0
    // for a comment to 7 for a warning.
    QTest::newRow("comment") << "% c" << 0 << 0 << "comment";
    QTest::newRow("keys") << "end" << 0 << 1 << "keys";
    QTest::newRow("space") << " x" << 0 << 2 << "space";
    QTest::newRow("ident") << "x" << 0 << 3 << "ident";
    QTest::newRow("symbol") << "]" << 0 << 4 << "symbol";
    QTest::newRow("string") << "'s'" << 0 << 5 << "string";
    QTest::newRow("error") << "error: e" << 0 << 6 << "error";
    QTest::newRow("warning") << "warning: w" << 0 << 7 << "warning";
    // An incomplete string has no number of its own and reports 0, the comment's number.
    QTest::newRow("incompletestring reports 0") << "\"s" << 0 << 0 << "incompletestring";
}

void TestConsoleHighlighter::tokenKinds()
{
    QFETCH(QString, line);
    QFETCH(int, token);
    QFETCH(int, kind);
    QFETCH(QString, attr);
    TSynDemoHl hl;
    hl.SetLine(line, 0);
    for (int i = 0; i < token; ++i)
        hl.Next();
    TSynHighlighterAttributes *a = hl.GetTokenAttribute();
    QCOMPARE(a->Name, attr);
    QCOMPARE(hl.GetTokenKind(), kind);
    // The numbered query hands back the same attribute, except for the
    // attributes that have no number of their own.
    if (attr != QLatin1String("incompletestring"))
        QCOMPARE(hl.GetDefaultAttribute(kind), a);
    // Number 8 gives the links attribute, though no row scans a link; -1 and 9 fall outside and
    // give nullptr.
    QCOMPARE(hl.GetDefaultAttribute(8), hl.LinksAttri());
    QCOMPARE(hl.GetDefaultAttribute(-1), nullptr);
    QCOMPARE(hl.GetDefaultAttribute(9), nullptr);
}

void TestConsoleHighlighter::blockComments_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    // Each row scans its lines in order from index 0. Inside a percent block everything is
    // comment, strings and error text too. The closer's line is comment to its end, and only the
    // line after it is scanned as code.
    QTest::newRow("percent block over lines")
        << QStringList{"%{", "a = 'x'", "error: e", "x %} y", "z"}
        << QStringList{"comment[%{]", "comment[a = 'x']", "comment[error: e]", "comment[x %} y]",
                       "ident[z]"};
    QTest::newRow("hash block over lines")
        << QStringList{"#{", "for", "#} y", "for"}
        << QStringList{"comment[#{]", "comment[for]", "comment[#} y]", "keys[for]"};
    // Text before the opener keeps its tokens; the opener starts a comment to the line's end, and
    // the block stays open.
    QTest::newRow("code before the opener stays code")
        << QStringList{"x %{ a", "b", "%}"}
        << QStringList{"ident[x] space[ ] comment[%{ a]", "comment[b]", "comment[%}]"};
    // "%{}" counts as an opener and not as a closer, so the block runs on to the "%}" two lines
    // below.
    QTest::newRow("opener does not close itself")
        << QStringList{"%{}", "a", "%}", "b"}
        << QStringList{"comment[%{}]", "comment[a]", "comment[%}]", "ident[b]"};
    QTest::newRow("one-line block leaves nothing open")
        << QStringList{"%{ note %}", "x"}
        << QStringList{"comment[%{ note %}]", "ident[x]"};
    // Each block kind closes only with its own closer, so "#}" inside a percent block is just
    // text.
    QTest::newRow("hash closer does not end a percent block")
        << QStringList{"%{", "#}", "b", "%}", "c"}
        << QStringList{"comment[%{]", "comment[#}]", "comment[b]", "comment[%}]", "ident[c]"};
    // Likewise "%{" inside a hash block opens nothing.
    QTest::newRow("percent opener inside hash block is plain text")
        << QStringList{"#{", "%{", "#}", "k"}
        << QStringList{"comment[#{]", "comment[%{]", "comment[#}]", "ident[k]"};
    // The warning on the closing line is comment, and the same text on the next line is a warning
    // again.
    QTest::newRow("closing line is whole comment even after error text")
        << QStringList{"#{", "warning: w #}", "warning: w"}
        << QStringList{"comment[#{]", "comment[warning: w #}]", "warning[warning: w]"};
}

void TestConsoleHighlighter::blockComments()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    TSynDemoHl hl;
    QCOMPARE(ScanLines(hl, lines), expected);
}

void TestConsoleHighlighter::blockListKeepsClosedBlockCommented()
{
    TSynDemoHl hl;
    ScanLines(hl, {"%{", "a", "%}", "b"});
    QCOMPARE(hl.BlockList().size(), 1);
    QCOMPARE(hl.BlockList()[0].FirstLine, 0);
    QCOMPARE(hl.BlockList()[0].LastLine, 2);

    // Painting that starts below the opening line: the flags are off, the
    // block list still marks the inner line.
    QCOMPARE(Tokens(hl, "a", 1), QStringList{"comment[a]"});
    QCOMPARE(Tokens(hl, "b", 3), QStringList{"ident[b]"});

    // Scanning the opening line again adds an entry; its close completes it.
    Tokens(hl, "%{", 0);
    Tokens(hl, "%}", 2);
    QCOMPARE(hl.BlockList().size(), 2);
    QCOMPARE(hl.BlockList()[1].LastLine, 2);

    hl.ResetRange();
    QVERIFY(hl.BlockList().isEmpty());
    QCOMPARE(Tokens(hl, "a", 1), QStringList{"ident[a]"});
}

void TestConsoleHighlighter::resetRangeKeepsOpenBlock()
{
    TSynDemoHl hl;
    Tokens(hl, "%{", 0);
    hl.ResetRange();
    QVERIFY(hl.InsidePercentBlock());
    QCOMPARE(Tokens(hl, "a", 1), QStringList{"comment[a]"});
    // The close finds no entry to complete: still a comment, block ends.
    QCOMPARE(Tokens(hl, "x %}", 2), QStringList{"comment[x %}]"});
    QVERIFY(!hl.InsidePercentBlock());
    QVERIFY(hl.BlockList().isEmpty());
    QCOMPARE(Tokens(hl, "b", 3), QStringList{"ident[b]"});
}

void TestConsoleHighlighter::closedBlocksCoverTheirLines_data()
{
    // Scans in order, each "line index:text"; afterwards every line is
    // painted alone and must be a comment exactly when an entry of the
    // block list covers it.
    QTest::addColumn<QStringList>("scans");
    QTest::newRow("separate blocks")
        << QStringList{"0:%{", "2:%}", "5:#{", "6:#}", "9:%{ x %}"};
    QTest::newRow("adjacent blocks merge without gaps")
        << QStringList{"0:%{", "1:%}", "2:%{", "3:%}", "4:%{", "5:%}"};
    QTest::newRow("nested and overlapping rescans")
        << QStringList{"3:%{", "8:%}", "0:%{", "4:%}", "6:%{", "12:%}", "1:%{", "2:%}"};
    QTest::newRow("opening never closed covers nothing after it")
        << QStringList{"4:%{", "1:#{", "3:#}", "10:%{", "11:%}"};
    QTest::newRow("inner block inside an earlier outer one")
        << QStringList{"0:%{", "20:%}", "5:%{", "6:%}", "30:%{", "31:%}"};
    QTest::newRow("outer block around an earlier inner one")
        << QStringList{"5:%{", "6:%}", "0:%{", "20:%}", "30:%{", "31:%}"};
    QTest::newRow("painting scrolls up over earlier blocks")
        << QStringList{"20:%{", "22:%}", "10:%{", "12:%}", "0:%{", "2:%}", "21:%{", "30:%}"};
}

void TestConsoleHighlighter::closedBlocksCoverTheirLines()
{
    QFETCH(QStringList, scans);
    // Between scans, a lone line is painted to consult the list. At the end, every line up to two
    // past the highest scanned index is checked against it.
    TSynDemoHl hl;
    hl.ResetRange();
    int maxLine = 0;
    for (const QString &scan : scans) {
        // "5:#{" gives index 5 and text "#{".
        const int line = scan.section(u':', 0, 0).toInt();
        maxLine = std::max(maxLine, line);
        Tokens(hl, scan.section(u':', 1), line);
        // A line painted alone in between asks the list, as the editor does;
        // the scan then goes on in the state it was in.
        const bool percent = hl.InsidePercentBlock(), hash = hl.InsideHashBlock();
        // Clearing both flags makes the lone line depend on the list alone; restoring them lets
        // the row's next scan continue an open block.
        hl.SetInsidePercentBlock(false);
        hl.SetInsideHashBlock(false);
        Tokens(hl, QStringLiteral("q"), line + 1);
        hl.SetInsidePercentBlock(percent);
        hl.SetInsideHashBlock(hash);
    }
    QVERIFY(!hl.BlockList().isEmpty());
    for (int line = 0; line <= maxLine + 2; ++line) {
        bool covered = false;
        for (const TSynDemoHlBlock &b : hl.BlockList())
            covered = covered || (b.FirstLine <= line && line <= b.LastLine);
        hl.SetInsidePercentBlock(false);
        hl.SetInsideHashBlock(false);
        // The closed flags are cleared too, so nothing from the last scan carries into the checked
        // line.
        hl.SetPercentBlockClosed(false);
        hl.SetHashBlockClosed(false);
        const QStringList expected{covered ? QStringLiteral("comment[a]") : QStringLiteral("ident[a]")};
        // The failure message names the line.
        QVERIFY2(Tokens(hl, QStringLiteral("a"), line) == expected, qPrintable(QString::number(line)));
    }
}

void TestConsoleHighlighter::colourConversion_data()
{
    QTest::addColumn<int>("tcolor");
    QTest::addColumn<QColor>("expected");
    // TColor keeps red in the low byte and blue in the high one, so 0x277FFF is red 255, green
    // 127, blue 39.
    QTest::newRow("red in the low byte") << 255 << QColor(255, 0, 0);
    QTest::newRow("blue in the high byte") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("dark green") << 32768 << QColor(0, 128, 0);
    QTest::newRow("orange") << 0x277FFF << QColor(255, 127, 39);
    // clBtnFace is a system colour and is read from the application's palette; clNone becomes an
    // invalid QColor.
    QTest::newRow("button face follows the palette")
        << clBtnFace << QGuiApplication::palette().color(QPalette::Button);
    QTest::newRow("none is invalid") << clNone << QColor();
}

void TestConsoleHighlighter::colourConversion()
{
    QFETCH(int, tcolor);
    QFETCH(QColor, expected);
    QCOMPARE(TColorToQColor(tcolor), expected);
    // The way back is checked only for valid colours without the system bit.
    if (expected.isValid() && !(tcolor & clSystemColor))
        QCOMPARE(QColorToTColor(expected), tcolor);
}

void TestConsoleHighlighter::editorStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("style");

    // Each row styles the text in an editor and reads the style at the probe's first UTF-8 byte
    // plus offset.
    QTest::newRow("error line") << "ans = 1\nerror: x" << "x" << 0 << int(H::aiError);
    QTest::newRow("warning line") << "warning: w" << "w" << 0 << int(H::aiWarning);
    // Offset 3 is the closing quote, which belongs to the string.
    QTest::newRow("string in echo") << ">> disp('hi')" << "'hi'" << 3 << int(H::aiString);
    QTest::newRow("word before string") << ">> disp('hi')" << "disp" << 0 << int(H::aiIdent);
    // Offset 2 is the keyword's last letter.
    QTest::newRow("keyword") << ">> for k" << "for" << 2 << int(H::aiKeys);
    QTest::newRow("space") << ">> for k" << " " << 0 << int(H::aiSpace);
    QTest::newRow("symbol") << "[1]" << "[" << 0 << int(H::aiSymbol);
    // Offset 1 reads the b after the quote, inside the incomplete string.
    QTest::newRow("incomplete string") << "a \"b" << "\"b" << 1 << int(H::aiIncompleteString);
    // The second o of foo lies inside the block and is comment, while bar after the closer is
    // plain.
    QTest::newRow("inner line of a block") << "%{\nfoo\n%}\nbar" << "foo" << 2 << int(H::aiComment);
    QTest::newRow("line after a block") << "%{\nfoo\n%}\nbar" << "bar" << 0 << int(H::aiIdent);
    // A CR before the line feed still ends the line, so the error on the next line is found.
    QTest::newRow("crlf lines") << "x\r\nerror: y" << "y" << 0 << int(H::aiError);
    QTest::newRow("after a two-byte character")
        << QString::fromUtf8("é = 'x'") << "'x'" << 2 << int(H::aiString);
    // é takes two bytes in UTF-8. Offset 1 is its second byte, which carries the same style as the
    // first.
    QTest::newRow("second byte of a two-byte character")
        << QString::fromUtf8("é = 'x'") << QString::fromUtf8("é") << 1 << int(H::aiIdent);
    // After a four-byte character, styles still line up with the bytes, so the c is styled as
    // comment.
    QTest::newRow("after a four-byte character")
        << QString::fromUtf8("\xF0\x9F\x98\x80 % c") << "c" << 0 << int(H::aiComment);
}

void TestConsoleHighlighter::editorStyles()
{
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, offset);
    QFETCH(int, style);

    QsciScintilla ed;
    SetStyledText(ed, text);
    QCOMPARE(StyleOfProbe(ed, probe, offset), style);
}

void TestConsoleHighlighter::editAfterStylingUsesLineStates()
{
    QsciScintilla ed;
    auto *lexer = new TConsoleLexer(&ed);
    ed.setLexer(lexer);
    // Five lines: the opener on 0, a and b inside, the closer on 3 and code on 4.
    ed.setText("%{\na\nb\n%}\nx = 1");
    ColouriseAll(ed);
    const auto lineStyle = [&ed](int line) {
        return StyleAt(ed, int(ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)));
    };
    QCOMPARE(lineStyle(4), int(H::aiIdent));

    // Restyling starts at the edited line, long after the scanner has left
    // the block: the line state above must put it back inside.
    ed.insertAt("c", 2, 0);
    QVERIFY(ed.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)
            >= ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2));
    StyleRest(ed);
    QCOMPARE(lineStyle(2), int(H::aiComment));
    QCOMPARE(lineStyle(4), int(H::aiIdent));

    // Removing the closer leaves the block open to the end.
    ed.setSelection(3, 0, 4, 0);
    ed.removeSelectedText();
    QCOMPARE(ed.text(3), QStringLiteral("x = 1"));
    StyleRest(ed);
    QCOMPARE(lineStyle(3), int(H::aiComment));

    // A new output line at the end of a cleared console starts outside.
    ed.clear();
    ed.append("bar");
    StyleRest(ed);
    QCOMPARE(lineStyle(0), int(H::aiIdent));
}

// The console's output replaces its last line, or continues the text after
// a styled last line: restyling then starts below the unchanged line above
// and takes its line state.
void TestConsoleHighlighter::lastLineChangedBelowStyledLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("replaceLastLine"); // else appended
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("style");

    // The error line above keeps its style, and the replaced line is scanned as code, so its
    // string is found.
    QTest::newRow("replaced below an error") << "error: x\n>>" << true << "disp('a')" << "'a'" << int(H::aiString);
    QTest::newRow("error above a replaced line") << "error: x\n>>" << true << "disp('a')" << "x" << int(H::aiError);
    // The opener's line state puts the replaced line below it inside the block.
    QTest::newRow("replaced inside a block") << "ans\n%{\n>>" << true << "abc" << "abc" << int(H::aiComment);
    // Lines appended below an unclosed opener are comment; below a closed block they are code.
    QTest::newRow("lines after a block opener") << "%{ open" << false << "\nabc" << "abc" << int(H::aiComment);
    QTest::newRow("lines after a closed block") << "%{\n%}" << false << "\nabc" << "abc" << int(H::aiIdent);
    // The appended text continues the last line, so "'ab" and "c'" together make the closed string
    // 'abc'.
    QTest::newRow("a last line continued") << "x = 'ab" << false << "c'" << "'abc'" << int(H::aiString);
}

void TestConsoleHighlighter::lastLineChangedBelowStyledLines()
{
    QFETCH(QString, text);
    QFETCH(bool, replaceLastLine);
    QFETCH(QString, added);
    QFETCH(QString, probe);
    QFETCH(int, style);

    QsciScintilla ed;
    SetStyledText(ed, text);

    const QByteArray bytes = added.toUtf8();
    const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The last line runs from its first position to the end of the text, and that target is
    // replaced by the new bytes.
    if (replaceLastLine) {
        const long lines = ed.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
        ed.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART,
                         ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lines - 1));
        ed.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, length);
        ed.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
    } else {
        ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
    }
    StyleRest(ed);

    QCOMPARE(StyleOfProbe(ed, probe), style);
    // StyleRest leaves nothing unstyled: styling ends at the text's length.
    QCOMPARE(ed.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED),
             ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

void TestConsoleHighlighter::stylesOnlyWhatIsAsked()
{
    QsciScintilla ed;
    auto *lexer = new TConsoleLexer(&ed);
    ed.setLexer(lexer);
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("ans = %1\n").arg(i);
    text += QStringLiteral("error: last");
    ed.setText(text);

    const long line10 = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 10);
    ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, line10 + 3);
    const long endStyled = ed.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    QVERIFY(endStyled > line10);
    QVERIFY(endStyled <= ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 12));

    ColouriseAll(ed);
    const long last = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 6000);
    QCOMPARE(StyleAt(ed, int(last)), int(H::aiError));
}

// A line longer than the console draws (typed, or the whole text of an
// export) is scanned up to ShownChars characters and the rest is plain
// text; text continuing it styles only what it adds.
void TestConsoleHighlighter::longLineShownToItsLimit_data()
{
    QTest::addColumn<QString>("character"); // the line's filler
    QTest::addColumn<QString>("added");     // output that continues it
    QTest::newRow("one byte a character") << "x" << "";
    QTest::newRow("cut between two-byte characters") << QString::fromUtf8("\xc3\xbc") << "";
    QTest::newRow("a four-byte character at the limit shown whole") << QString::fromUtf8("\xf0\x9f\x98\x80") << "";
    // The added output joins the long line beyond the limit, so its string 'q' stays plain like
    // the rest.
    QTest::newRow("continued by later output") << "x" << QString::fromUtf8("more \xc3\xbc 'q'");
}

void TestConsoleHighlighter::longLineShownToItsLimit()
{
    QFETCH(QString, character);
    QFETCH(QString, added);
    const int shown = TConsoleLexer::ShownChars;
    // The line starts with an error marker, so the shown part styles as error and the first hidden
    // byte shows where scanning stopped. It is filled until it holds at least ten UTF-16 units
    // more than the limit.
    QString line = QStringLiteral("error: ");
    while (line.size() < shown + 10)
        line += character;
    QsciScintilla ed;
    SetStyledText(ed, QStringLiteral("before\n") + line);
    if (!added.isEmpty()) {
        const QByteArray bytes = added.toUtf8();
        ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
        StyleRest(ed);
        line += added;
    }
    // A following line is added so the test can see scanning resume after the long one.
    ed.append(QStringLiteral("\nerror: next"));
    StyleRest(ed);

    const int start = 7; // after "before\n"
    // If the limit falls between the two halves of a surrogate pair, the whole character is shown
    // and the count grows by one.
    const int shownChars = line.at(shown - 1).isHighSurrogate() ? shown + 1 : shown;
    // The byte offset of the first hidden byte. With the two-byte filler this is the 7 bytes of
    // "error: " plus 2 for each of the shown - 7 filler characters.
    const int hiddenAt = start + int(line.left(shownChars).toUtf8().size());
    // lineEnd is the line feed's position, so lineEnd + 1 below is the next line's first byte.
    const int lineEnd = start + int(line.toUtf8().size());
    QCOMPARE(StyleAt(ed, start), int(H::aiError));
    QCOMPARE(StyleAt(ed, hiddenAt - 1), int(H::aiError));
    QCOMPARE(StyleAt(ed, hiddenAt), int(H::aiIdent));
    QCOMPARE(StyleAt(ed, lineEnd - 1), int(H::aiIdent));
    // Nothing is styled out of sight.
    for (int style = 0; style <= H::aiCount; ++style)
        QVERIFY(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETVISIBLE, style));
    // The next line is scanned as any other.
    QCOMPARE(StyleAt(ed, lineEnd + 1), int(H::aiError));
    // Nothing of the text is lost.
    QCOMPARE(ed.text(1), line + QLatin1Char('\n'));
}

void TestConsoleHighlighter::attributesReachTheEditor()
{
    QsciScintilla ed;
    auto *lexer = new TConsoleLexer(&ed);
    // The default colour and paper are set before the lexer reaches the editor, so the styles take
    // them from the start.
    lexer->setDefaultColor(QColor(1, 2, 3));
    lexer->setDefaultPaper(QColor(250, 251, 252));
    ed.setLexer(lexer);

    const auto fore = [&ed](int style) {
        return int(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style));
    };
    const auto back = [&ed](int style) {
        return int(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style));
    };
    // Scintilla colours also keep red in the low byte, so 0x0000FF is red.
    QCOMPARE(fore(H::aiError), 0x0000FF);
    QCOMPARE(fore(H::aiWarning), RGBToColor(255, 127, 39));
    // QScintilla hands Scintilla the Qt weight, negated.
    const auto weight = [&ed](int style) {
        return std::abs(int(ed.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)));
    };
    QCOMPARE(weight(H::aiKeys), int(QFont::Bold));
    QCOMPARE(weight(H::aiString), int(QFont::Normal));
    // Unset colours are the editor's font colour and paper.
    QCOMPARE(fore(H::aiIdent), RGBToColor(1, 2, 3));
    QCOMPARE(back(H::aiError), RGBToColor(250, 251, 252));

    // The changed highlighter attributes and default colour show in the editor after
    // ApplyAttributes.
    lexer->Highlighter().ErrorAttri()->Foreground = RGBToColor(10, 20, 30);
    lexer->Highlighter().ErrorAttri()->Background = RGBToColor(40, 50, 60);
    lexer->setDefaultColor(QColor(7, 8, 9));
    lexer->ApplyAttributes();
    QCOMPARE(fore(H::aiError), RGBToColor(10, 20, 30));
    QCOMPARE(back(H::aiError), RGBToColor(40, 50, 60));
    QCOMPARE(fore(H::aiIdent), RGBToColor(7, 8, 9));
}

// QTEST_MAIN builds a QApplication, which the QsciScintilla widgets and the palette colour in
// colourConversion need.
QTEST_MAIN(TestConsoleHighlighter)
#include "test_consolehighlighter.moc"
