// The Octave scanner without a widget: tokens, attributes, block comments
// and fold depths per line, and scanning again from any line.
#include "core/globalvariables.h"
#include "core/octavehighlighter.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const char kAttr[] = {'K', 'C', 'S', 'I'};

// A line as "token:A ..." (blank tokens left out) then " | start-min-end",
// with " H" when the line is a fold header.
QStringList Describe(const QStringList &lines)
{
    // A new scanner with range 0 on each call, so every data row starts outside any block, string
    // or bracket.
    TSynOctaveHlFold hl;
    QStringList out;
    QVector<TOctaveToken> tokens;
    int range = 0;
    for (const QString &line : lines) {
        // The state returned for one line is passed in for the next, so strings, brackets and
        // block comments that run past a line end carry on. tokens is refilled with this line's
        // tokens.
        range = ScanOctaveLine(hl, line, range, tokens);
        QStringList parts;
        for (const TOctaveToken &t : tokens) {
            const QString text = line.mid(t.Pos, t.Length);
            // Tokens that are only blanks are dropped and the others trimmed, so "  a = 1;" is
            // described as "a:I =:I 1:I ;:I".
            if (!text.trimmed().isEmpty())
                parts << text.trimmed() + QLatin1Char(':') + QLatin1Char(kAttr[t.Attr]);
        }
        // start-min-end are the fold depth at the line's start, the lowest depth reached on the
        // line and the depth at its end. For example, "end; if b" inside one if gives 1-0-1.
        QString d = parts.join(QLatin1Char(' ')) + QStringLiteral(" | %1-%2-%3")
                        .arg(hl.LineStartFoldDepth()).arg(hl.LineMinFoldDepth()).arg(hl.FoldDepth());
        // In the rows below, H marks exactly the lines whose end depth is above their minimum:
        // 1-0-1 and 1-1-2 are headers, while 2-1-1 is not.
        if (FoldLevelOfLine(hl.LineStartFoldDepth(), hl.LineMinFoldDepth(), hl.FoldDepth()) & kFoldLevelHeader)
            d += QStringLiteral(" H");
        out << d;
    }
    return out;
}

// The m folder of the Octave installed, or empty.
QString OctavesOwnFolder()
{
    // Tries each folder under /usr/share/octave until one has m/miscellaneous/dir.m. If several
    // qualify, QDirIterator's order decides which one is found.
    for (QDirIterator it(QStringLiteral("/usr/share/octave"), QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();) {
        const QString folder = it.next() + QStringLiteral("/m");
        if (QFileInfo(folder + QStringLiteral("/miscellaneous/dir.m")).isFile())
            return folder;
    }
    return QString();
}

} // namespace

class TestSynOctaveHighlighterFold : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QStringList>("expected");

        // The body keeps depth 1 throughout (1-1-1), and the final end takes the depth from 1 to
        // 0.
        QTest::newRow("function header opens a block")
            << QStringList{"function [a, b] = solve(x)", "  a = 1;", "end"}
            << QStringList{"function:K [:I a:I ,:I b:I ]:I =:I solve:I (:I x:I ):I | 0-0-1 H",
                           "a:I =:I 1:I ;:I | 1-1-1", "end:K | 1-0-0"};
        QTest::newRow("end as index is an identifier")
            << QStringList{"x(end)", "c{ end }"}
            << QStringList{"x:I (:I end:I ):I | 0-0-0", "c:I {:I end:I }:I | 0-0-0"};
        // Each end here sits inside an unclosed (, { or [ on its own line. So it is an identifier,
        // and the depth stays 1 until the last line.
        QTest::newRow("end inside brackets of its line is an index (x(end+1) closed the function)")
            << QStringList{"function f", "x(end+1) = 2;", "y = c{end-1};", "z = a(1, [2 end]);", "end"}
            << QStringList{"function:K f:I | 0-0-1 H",
                           "x:I (:I end:I +:I 1:I ):I =:I 2:I ;:I | 1-1-1",
                           "y:I =:I c:I {:I end:I -:I 1:I }:I ;:I | 1-1-1",
                           "z:I =:I a:I (:I 1:I ,:I [:I 2:I end:I ]:I ):I ;:I | 1-1-1",
                           "end:K | 1-0-0"};
        // The ( on the if line closes on that same line. On the next line end is therefore a
        // keyword and closes the block: 1-0-0.
        QTest::newRow("end after a closed bracket closes")
            << QStringList{"if x(1)", "y; end"}
            << QStringList{"if:K x:I (:I 1:I ):I | 0-0-1 H", "y:I ;:I end:K | 1-0-0"};
        // Keywords are matched with their case, so End, IF and Function are all identifiers.
        QTest::newRow("other case is no keyword")
            << QStringList{"End IF Function"} << QStringList{"End:I IF:I Function:I | 0-0-0"};
        QTest::newRow("transpose and unterminated string are words")
            << QStringList{"a' \"abc"} << QStringList{"a':I \"abc:I | 0-0-0"};
        // After ) or } the quote is a transpose and opens no string, so the % that follows still
        // starts a comment.
        QTest::newRow("quote after ) or } transposes (it opened a string that hid the comment)")
            << QStringList{"b = x(1)' + 1; % c1", "c = x{2}' + 2; % c2"}
            << QStringList{"b:I =:I x:I (:I 1:I ):I ':I +:I 1:I ;:I % c1:C | 0-0-0",
                           "c:I =:I x:I {:I 2:I }:I ':I +:I 2:I ;:I % c2:C | 0-0-0"};
        // After ] the two quotes form one transpose token, and in .' the dot and the quote are
        // separate tokens. After = the quote opens the real string 'a'.
        QTest::newRow("quote after ], a dot or a transpose transposes")
            << QStringList{"y = [a b]'' * z.'; % t", "w = x(1)''; s = 'a'; % u"}
            << QStringList{"y:I =:I [:I a:I b:I ]:I '':I *:I z:I .:I ':I ;:I % t:C | 0-0-0",
                           "w:I =:I x:I (:I 1:I ):I '':I ;:I s:I =:I 'a':S ;:I % u:C | 0-0-0"};
        // A word after a dot is a field name. q.if and s.function neither open nor close a block,
        // so only the real function line changes the depth.
        QTest::newRow("word after a dot is a field name (q.if opened a fold that hid the rest)")
            << QStringList{"q.end = 5; q.if = 3;", "function foo", "s.function = q.end;", "end"}
            << QStringList{"q:I .:I end:I =:I 5:I ;:I q:I .:I if:I =:I 3:I ;:I | 0-0-0",
                           "function:K foo:I | 0-0-1 H",
                           "s:I .:I function:I =:I q:I .:I end:I ;:I | 1-1-1", "end:K | 1-0-0"};
        // Backslash escapes apply only inside double quotes. "say \"hi\"\n" is one string, while
        // 'a\' ends at its second quote.
        QTest::newRow("backslash escapes in double quotes (the string ended at the escaped quote)")
            << QStringList{"t = \"say \\\"hi\\\"\\n\"; % c", "u = \"a\\\\\" % d", "v = 'a\\'; % e"}
            << QStringList{"t:I =:I \"say \\\"hi\\\"\\n\":S ;:I % c:C | 0-0-0",
                           "u:I =:I \"a\\\\\":S % d:C | 0-0-0", "v:I =:I 'a\\':S ;:I % e:C | 0-0-0"};
        // The backslash escapes the last quote, so the string never closes on this line and is
        // styled as an identifier, like "abc above.
        QTest::newRow("escaped quote at line end leaves the string open")
            << QStringList{"x = \"ab\\\""} << QStringList{"x:I =:I \"ab\\\":I | 0-0-0"};
        QTest::newRow("doubled quote is two strings")
            << QStringList{"'a''b'"} << QStringList{"'a':S 'b':S | 0-0-0"};
        // Unlike an unclosed "abc, a single quote with nothing after it is styled as a string.
        QTest::newRow("lone quote at line end is a string")
            << QStringList{"x = '"} << QStringList{"x:I =:I ':S | 0-0-0"};
        // % starts a comment only where a token can begin. In 1%c it belongs to the number's
        // token, while after a blank it opens a comment.
        QTest::newRow("percent inside a word is no comment")
            << QStringList{"x=1%c", "x=1 %c"}
            << QStringList{"x:I =:I 1%c:I | 0-0-0", "x:I =:I 1:I %c:C | 0-0-0"};
        // Both % and # start a line comment. The if, for and end inside comments and strings
        // change no depth.
        QTest::newRow("keywords in comments and strings do not fold")
            << QStringList{"% if for", "s = 'if'; # end", "t = \"for\";"}
            << QStringList{"% if for:C | 0-0-0", "s:I =:I 'if':S ;:I # end:C | 0-0-0",
                           "t:I =:I \"for\":S ;:I | 0-0-0"};
        // Each closer lowers the depth by one without matching names: endwhile goes from 2 to 1
        // and endfor from 1 to 0.
        QTest::newRow("closers close whatever opened")
            << QStringList{"while 1", "for i=1:2", "endwhile", "endfor"}
            << QStringList{"while:K 1:I | 0-0-1 H", "for:K i:I =:I 1:I ::I 2:I | 1-1-2 H",
                           "endwhile:K | 2-1-1", "endfor:K | 1-0-0"};
        // case leaves the depth at 1 and otherwise is not even a keyword, so the whole switch
        // folds as a single block.
        QTest::newRow("else and case do not fold")
            << QStringList{"switch x", "case 1", "otherwise", "endswitch"}
            << QStringList{"switch:K x:I | 0-0-1 H", "case:K 1:I | 1-1-1", "otherwise:I | 1-1-1",
                           "endswitch:K | 1-0-0"};
        // The line dips to 0 and ends at 1, which makes it the header of the second if.
        QTest::newRow("end then a new block on one line heads the next block")
            << QStringList{"if a", "end; if b", "end"}
            << QStringList{"if:K a:I | 0-0-1 H", "end:K ;:I if:K b:I | 1-0-1 H", "end:K | 1-0-0"};
        // A closer at depth 0 leaves the depth at 0; it never goes negative.
        QTest::newRow("stray end stays at the outer level")
            << QStringList{"end", "x"} << QStringList{"end:K | 0-0-0", "x:I | 0-0-0"};
        // Marks count even with blanks around them, and the if inside the comment folds nothing.
        // The extra %} at depth 0 is just an ordinary line comment.
        QTest::newRow("block comment with blanks around the marks")
            << QStringList{"  %{", "if x", "#}", "  %}  ", "y"}
            << QStringList{"%{:C | 0-0-1 H", "if:C x:C | 1-1-1", "#}:C | 1-0-0", "%}:C | 0-0-0", "y:I | 0-0-0"};
        QTest::newRow("hash closes percent and percent closes hash")
            << QStringList{"#{", "a", "%}", "b"}
            << QStringList{"#{:C | 0-0-1 H", "a:C | 1-1-1", "%}:C | 1-0-0", "b:I | 0-0-0"};
        // Block comments stack. After the inner %} the text is still comment, until #} brings the
        // depth back to 0.
        QTest::newRow("block comments nest")
            << QStringList{"%{", "%{", "x", "%}", "still comment", "#}", "z"}
            << QStringList{"%{:C | 0-0-1 H", "%{:C | 1-1-2 H", "x:C | 2-2-2", "%}:C | 2-1-1",
                           "still:C comment:C | 1-1-1", "#}:C | 1-0-0", "z:I | 0-0-0"};
        // Text after %{ on the same line makes it a plain line comment: the depth does not change
        // and x is code again.
        QTest::newRow("mark followed by a word opens nothing")
            << QStringList{"%{ note", "x"} << QStringList{"%{ note:C | 0-0-0", "x:I | 0-0-0"};
        // The block comment adds a level on top of the function (1 to 2). The end inside it is
        // comment, so only the last end closes the function.
        QTest::newRow("block comment inside a function keeps its fold")
            << QStringList{"function g", "%{", "end", "%}", "end"}
            << QStringList{"function:K g:I | 0-0-1 H", "%{:C | 1-1-2 H", "end:C | 2-2-2", "%}:C | 2-1-1",
                           "end:K | 1-0-0"};
        // Octave reads the line after a continuation as more of the same
        // one, so its brackets go on there: an "end" inside them is an index.
        QTest::newRow("an index continued with ... holds its ends (they closed the function)")
            << QStringList{"function f", "d = v([[1:6:end]', ...", "       [4:6:end]']);", "y = 1;", "end"}
            << QStringList{"function:K f:I | 0-0-1 H",
                           "d:I =:I v:I (:I [:I [:I 1:I ::I 6:I ::I end:I ]:I ':I ,:I .:I .:I .:I | 1-1-1",
                           "[:I 4:I ::I 6:I ::I end:I ]:I ':I ]:I ):I ;:I | 1-1-1", "y:I =:I 1:I ;:I | 1-1-1",
                           "end:K | 1-0-0"};
        // The open { and ( carry over two continued lines, so both ends stay identifiers until }
        // closes the last bracket.
        QTest::newRow("nested {} and () carried over several continued lines")
            << QStringList{"function f", "y = c{a(1, ...", "  end-1), ...", "  end-2};", "end"}
            << QStringList{"function:K f:I | 0-0-1 H", "y:I =:I c:I {:I a:I (:I 1:I ,:I .:I .:I .:I | 1-1-1",
                           "end:I -:I 1:I ):I ,:I .:I .:I .:I | 1-1-1", "end:I -:I 2:I }:I ;:I | 1-1-1",
                           "end:K | 1-0-0"};
        // After ... the rest of the line is comment, so its ) and if count for nothing. The (
        // stays open into the next line.
        QTest::newRow("after ... the rest is a comment: its brackets and words count for nothing")
            << QStringList{"function f", "x = a(1, ... ) if", "  end-1);", "end"}
            << QStringList{"function:K f:I | 0-0-1 H", "x:I =:I a:I (:I 1:I ,:I .:I .:I .:I ) if:C | 1-1-1",
                           "end:I -:I 1:I ):I ;:I | 1-1-1", "end:K | 1-0-0"};
        // Brackets inside ')' and "}", and the ( after ..., are ignored. Only the real ( carries
        // on, and it closes on the next line, so end is a keyword again.
        QTest::newRow("brackets in strings and comments of a continued line count for nothing")
            << QStringList{"if x", "y = a(')', \"}\", ... (", "  1) + ...", "end"}
            << QStringList{"if:K x:I | 0-0-1 H", "y:I =:I a:I (:I ')':S ,:I \"}\":S ,:I .:I .:I .:I (:C | 1-1-1",
                           "1:I ):I +:I .:I .:I .:I | 1-1-1", "end:K | 1-0-0"};
        // Without ... the open ( is dropped at the line end, so the next end is the function's
        // closer.
        QTest::newRow("a bare line end inside brackets hands nothing on (a bracket being typed)")
            << QStringList{"function f", "x = a(1,", "end"}
            << QStringList{"function:K f:I | 0-0-1 H", "x:I =:I a:I (:I 1:I ,:I | 1-1-1", "end:K | 1-0-0"};
        QTest::newRow("a backslash before blanks or a comment continues, elsewhere it divides")
            << QStringList{"function f", "x = a([2 \\", "  end-1]);", "y = a([2 \\   % c (", "  end-1]);",
                           "z = a \\ b(", "end"}
            << QStringList{"function:K f:I | 0-0-1 H", "x:I =:I a:I (:I [:I 2:I \\:I | 1-1-1",
                           "end:I -:I 1:I ]:I ):I ;:I | 1-1-1", "y:I =:I a:I (:I [:I 2:I \\:I % c (:C | 1-1-1",
                           "end:I -:I 1:I ]:I ):I ;:I | 1-1-1", "z:I =:I a:I \\:I b:I (:I | 1-1-1",
                           "end:K | 1-0-0"};
        QTest::newRow("a double-quoted string goes on after a lone backslash, with the brackets")
            << QStringList{"function f", "s = a([\"x(\\", ") end\" ...", "  end-1]);", "t = \"a\\\\", "end"}
            << QStringList{"function:K f:I | 0-0-1 H", "s:I =:I a:I (:I [:I \"x(\\:S | 1-1-1",
                           ") end\":S .:I .:I .:I | 1-1-1", "end:I -:I 1:I ]:I ):I ;:I | 1-1-1",
                           "t:I =:I \"a\\\\:I | 1-1-1", "end:K | 1-0-0"};
        // The carried-over string takes in %{" on the next line, so no block comment opens and x =
        // 1 is code.
        QTest::newRow("a line going on with a string opens no block comment")
            << QStringList{"s = \"a\\", "%{\"", "x = 1;"}
            << QStringList{"s:I =:I \"a\\:S | 0-0-0", "%{\":S | 0-0-0", "x:I =:I 1:I ;:I | 0-0-0"};
        QTest::newRow("a block comment line hands no string on (its end stayed shut)")
            << QStringList{"if x", "%{", "s = a(\"b\\", "%}", "end"}
            << QStringList{"if:K x:I | 0-0-1 H", "%{:C | 1-1-2 H", "s:C =:C a:C (:C \"b\\:C | 2-2-2", "%}:C | 2-1-1",
                           "end:K | 1-0-0"};
    }

    void lines()
    {
        QFETCH(QStringList, text);
        QFETCH(QStringList, expected);
        // The whole description list is compared, so one wrong token, attribute, depth or header
        // mark on any line fails the row.
        QCOMPARE(Describe(text), expected);
    }

    // Octave's own function files: the function's fold block runs from its
    // header to its endfunction, and the ends of the listed lines are
    // indexes.
    void octavesOwnFiles_data()
    {
        // header and last are the 1-based lines of the file where the function's fold opens and
        // closes. On each line listed in indexLines, every end must be an identifier.
        QTest::addColumn<QString>("file"); // under Octave's m folder
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("indexLines");
        QTest::newRow("dir.m: an index continued with ...")
            << "miscellaneous/dir.m" << 82 << 196 << QList<int>{176, 178, 179};
    }
    // Every function file of Octave's own: each endfunction at the start
    // of a line closes the one block open there (continued strings and
    // indexes closed some too early and left others open).
    void everyOwnFunctionEndsAtItsEndfunction()
    {
        // Skips instead of failing when no installed Octave is found.
        const QString folder = OctavesOwnFolder();
        if (folder.isEmpty())
            QSKIP("Octave's own files are not installed");
        QStringList wrong;
        for (QDirIterator it(folder, {QStringLiteral("*.m")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Read as UTF-8 and split on "\n" only, so a "\r" stays at the end of its line.
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            TSynOctaveHlFold hl;
            QVector<TOctaveToken> tokens;
            int range = 0;
            for (int n = 0; n < lines.size(); ++n) {
                range = ScanOctaveLine(hl, lines.at(n), range, tokens);
                // Only an endfunction at the very start of a line is checked: that line must start
                // at depth 1 and leave depth 0. Only the first wrong line of each file is
                // recorded, as file:line, before moving on to the next file.
                if (lines.at(n).startsWith(QLatin1String("endfunction"))
                    && (hl.LineStartFoldDepth() != 1 || hl.FoldDepth() != 0)) {
                    wrong << QStringLiteral("%1:%2").arg(f.fileName()).arg(n + 1);
                    break;
                }
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
    }

    void octavesOwnFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, header);
        QFETCH(int, last);
        QFETCH(QList<int>, indexLines);
        const QString path = OctavesOwnFolder() + QLatin1Char('/') + file;
        if (!QFileInfo(path).isFile())
            QSKIP("Octave's own files are not installed");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        TSynOctaveHlFold hl;
        QVector<TOctaveToken> tokens;
        int range = 0;
        for (int n = 1; n <= lines.size(); ++n) {
            const QString &line = lines.at(n - 1);
            range = ScanOctaveLine(hl, line, range, tokens);
            const int depth = hl.FoldDepth();
            // The header line must go from 0 to 1, every line before last must keep at least depth
            // 1, and last must end at 0. Lines after last are not checked.
            if (n == header)
                QVERIFY2(hl.LineStartFoldDepth() == 0 && depth == 1, qPrintable(line));
            else if (n > header && n < last)
                QVERIFY2(depth >= 1, qPrintable(QStringLiteral("%1: %2").arg(n).arg(line)));
            else if (n == last)
                QVERIFY2(depth == 0, qPrintable(line));
            if (!indexLines.contains(n))
                continue;
            int ends = 0;
            // std::as_const stops the range-for from detaching tokens. On a listed line, each
            // token spelled end must be an identifier, and there must be at least one such token.
            for (const TOctaveToken &t : std::as_const(tokens))
                if (QStringView(line).mid(t.Pos, t.Length) == QLatin1String("end")) {
                    ++ends;
                    QVERIFY2(t.Attr == TSynOctaveHlFoldBase::aiIdentifier, qPrintable(line));
                }
            QVERIFY2(ends > 0, qPrintable(line));
        }
    }

    void attributesAndKinds()
    {
        TSynOctaveHlFold hl;
        QCOMPARE(hl.KeywordsAttri()->Name, QStringLiteral("keywords"));
        QCOMPARE(hl.IdentifierAttri()->Name, QStringLiteral("ident"));
        QCOMPARE(hl.CommentsAttri()->Name, QStringLiteral("comments"));
        QCOMPARE(hl.StringAttri()->Name, QStringLiteral("string"));
        QVERIFY(hl.KeywordsAttri()->Bold && hl.CommentsAttri()->Italic);
        QCOMPARE(hl.KeywordsAttri()->Foreground, 0xFF0000);
        // GetDefaultAttribute uses its own numbering, where 0 is comments and 2 is keywords, and 4
        // has no attribute.
        QCOMPARE(hl.GetDefaultAttribute(0), hl.CommentsAttri());
        QCOMPARE(hl.GetDefaultAttribute(2), hl.KeywordsAttri());
        QCOMPARE(hl.GetDefaultAttribute(4), nullptr);

        // ResetRange clears any carried-over state before SetLine, so the line is scanned as the
        // first of a document.
        hl.ResetRange();
        hl.SetLine(QStringLiteral("if 'a' %c"));
        QList<int> kinds;
        while (!hl.GetEol()) {
            kinds << hl.GetTokenKind();
            hl.Next();
        }
        // There is one kind for every token, blanks included: if, blank, 'a', blank, %c. Here each
        // kind is one more than the kAttr index of keyword, string or comment, and each blank is
        // 4.
        QCOMPARE(kinds, (QList<int>{1, 4, 3, 4, 2}));
        QVERIFY(TSynOctaveHlFoldBase::IsKeyword(QStringLiteral("end_unwind_protect")));

        // The settings replace the built-in looks.
        KeywordsColor = 0x123456;
        // These are globals that nothing here restores, so they keep the new values for the rest
        // of the run.
        KeywordsBold = false;
        CommentItal = false;
        StringBold = true;
        // ApplyHighlighterSettings copies the globals onto hl's attributes, replacing the defaults
        // checked above.
        ApplyHighlighterSettings(hl);
        QCOMPARE(hl.KeywordsAttri()->Foreground, 0x123456);
        QVERIFY(!hl.KeywordsAttri()->Bold && !hl.CommentsAttri()->Italic && hl.StringAttri()->Bold);
        QVERIFY(!TSynOctaveHlFoldBase::IsKeyword(QStringLiteral("otherwise")));
    }

    // Scanning a line again from the state its predecessor left gives what
    // the scan from the top gave, for every line.
    void restyleFromAnyLineEqualsFromTop()
    {
        // Mixes nested block comments in a function, end inside comments and strings, and a
        // continued index with a string carried past a backslash. Every kind of carried-over state
        // is crossed at some line.
        const QStringList doc{
            "function r = f(x)", "  %{", "  if", "  %{", "  x", "  #}", "  %}", "  for i = 1:3",
            "    r(end+1) = i; % end", "  end", "  s = 'end';", "  while true", "    break", "  endwhile",
            "#{", "end", "%}", "  y = x([1:end, ...", "    end-1], {\"(\\", "}\" ...", "    end});", "end",
            "x = c{end};"};
        TSynOctaveHlFold hl;
        QVector<TOctaveToken> tokens;
        QVector<int> ranges;
        QVector<QVector<TOctaveToken>> fromTop;
        int range = 0;
        for (const QString &line : doc) {
            range = ScanOctaveLine(hl, line, range, tokens);
            ranges << range;
            fromTop << tokens;
        }
        // For each start line, a fresh scanner gets only the range the top-down scan returned for
        // the line before. From there to the end, the returned ranges and each token's position
        // and attribute must match the scan from the top, so that range alone must hold all the
        // state.
        for (int start = 1; start < doc.size(); ++start) {
            TSynOctaveHlFold again;
            int r = ranges[start - 1];
            for (int line = start; line < doc.size(); ++line) {
                r = ScanOctaveLine(again, doc[line], r, tokens);
                QCOMPARE(r, ranges[line]);
                QCOMPARE(tokens.size(), fromTop[line].size());
                for (int i = 0; i < tokens.size(); ++i)
                    QVERIFY(tokens[i].Pos == fromTop[line][i].Pos && tokens[i].Attr == fromTop[line][i].Attr);
            }
        }
        // The last range is 0, so after the final line nothing is left open.
        QCOMPARE(ranges.last(), 0);
    }
};

// No GUI application is created; the scanner runs without any widget.
QTEST_GUILESS_MAIN(TestSynOctaveHighlighterFold)
#include "test_octavehighlighter.moc"
