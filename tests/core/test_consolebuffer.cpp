// How output chunks become console lines, and how bytes become text.
#include "core/consolebuffer.h"

#include <QtTest>

namespace {
// Applies chunks to a list of lines the way the console does.
struct Lines {
    // The console's lines, oldest first. A write can change only the last entry in place; every
    // other change adds lines after it.
    QStringList lines;
    // Whether the last write left its last line cut off (the result's endsOpen). The next write
    // reads it only when continuing is set, and a result that changes nothing leaves it as it was.
    bool open = false;
    bool continuing = false; // follow cut-off lines, as the console does
    // Hands ConsoleBufferWrite whether any line exists, the last line's text, the prompt, the
    // chunk and whether the last line is open to be continued. It then applies the result in a
    // fixed order: replace the last line, append to it, add new lines. Replacing before appending
    // puts appended text after the new last line, and added lines always come after both.
    void write(const QString &chunk, const QString &prompt = ">>")
    {
        // With no lines, a null QString stands for the last line and the first argument says there
        // is none.
        const TBufferWriteResult r = ConsoleBufferWrite(!lines.isEmpty(), lines.isEmpty() ? QString() : lines.last(),
                                                        prompt, chunk, continuing && open);
        // A chunk that changes nothing also leaves open untouched, so a cut-off line stays open
        // across it.
        if (!r.changed)
            return;
        open = r.endsOpen;
        if (r.replaceLast)
            lines.last() = r.newLastLine;
        if (!r.appendToLast.isEmpty())
            lines.last() += r.appendToLast;
        lines += r.addedLines;
    }
};
}

class TestConsoleBuffer : public QObject
{
    Q_OBJECT

private slots:
    // Each row starts from the lines in before, writes each chunk with continuing off and expects
    // the lines in after. In "output then prompt", "ans = 5\n" fills the empty line and opens a
    // new empty one, giving {"ans = 5", ""}. ">>" then fills that empty line, giving {"ans = 5",
    // ">>"}.
    void chunksBecomeLines_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("output then prompt") << QStringList{""} << QStringList{"ans = 5\n", ">>"}
                                            << QStringList{"ans = 5", ">>"};
        // Without continuing, a line feed alone neither ends "x" nor adds an empty line after it.
        QTest::newRow("a lone line feed changes nothing") << QStringList{"x"} << QStringList{"\n"} << QStringList{"x"};
        // The new prompt does not merge with a last line that already holds one. It gets a line of
        // its own, and its line feed leaves an empty line below.
        QTest::newRow("prompt after prompt stays apart") << QStringList{">>"} << QStringList{">>\n"}
                                                         << QStringList{">>", ">>", ""};
        // Joined, the old last line and the chunk's first line read ">> >> >> x". The result is
        // what CollapsePrompts gives for that in the collapse rows: the repeated prompts shrink to
        // one.
        QTest::newRow("prompts collapse") << QStringList{">> "} << QStringList{">> >> x\n"}
                                          << QStringList{">> x", ""};
        // With no lines there is nothing to merge with, so "a\nb" becomes two lines. As the chunk
        // has no final line feed, no empty line follows.
        QTest::newRow("into an empty console") << QStringList{} << QStringList{"a\nb"} << QStringList{"a", "b"};
        // "a" has no line feed after it, yet without continuing the prompt does not join it but
        // starts a line of its own.
        QTest::newRow("text without line feed is its own line") << QStringList{"a"} << QStringList{">>"}
                                                                << QStringList{"a", ">>"};
        // Only an empty last line takes the chunk's first line. "y" fills it, "z" follows, and the
        // final line feed leaves a new empty line.
        QTest::newRow("merges with the empty last line") << QStringList{"x", ""} << QStringList{"y\nz\n"}
                                                         << QStringList{"x", "y", "z", ""};
    }
    // Continuing stays off here, so open is set by each write but never passed on.
    void chunksBecomeLines()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, after);
        Lines l;
        l.lines = before;
        for (const QString &c : chunks)
            l.write(c);
        QCOMPARE(l.lines, after);
    }

    // The same writes, but each row starts from one empty line with continuing on. A chunk without
    // a final line feed then leaves the last line open for the next chunk.
    void cutOffLinesGoOn_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QStringList>("after");
        // "yyy", "yyy" and "y" join into one line of seven characters, because each piece before
        // the line feed ended open. The prompt after the line feed then fills the empty line.
        QTest::newRow("a long line read in pieces") << QStringList{"yyy", "yyy", "y\n", ">>"}
                                                    << QStringList{"yyyyyyy", ">>"};
        // Unlike the row without continuing, the lone line feed matters here: it ends the open
        // "abc", so "def" starts a line of its own.
        QTest::newRow("a line feed alone ends it") << QStringList{"abc", "\n", "def\n"}
                                                   << QStringList{"abc", "def", ""};
        // An open line does not take a prompt; ">>" goes on a new line below "abc".
        QTest::newRow("the prompt keeps its own line") << QStringList{"abc", ">>"} << QStringList{"abc", ">>"};
        // Output written after a prompt lands on the prompt's line. ">>" fills the empty line, and
        // "x\n" then gives ">>x" and an empty line.
        QTest::newRow("after the prompt nothing continues") << QStringList{">>", "x\n"}
                                                            << QStringList{">>x", ""};
    }
    void cutOffLinesGoOn()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, after);
        Lines l;
        // The empty line the first chunk fills.
        l.lines = {""};
        l.continuing = true;
        for (const QString &c : chunks)
            l.write(c);
        QCOMPARE(l.lines, after);
    }

    // What the console shows of Octave's output once the prompts of lines
    // that gave nothing to show are gone. "<Enter>" is the user ending the
    // line.
    void ownPromptsLeaveNoTrace_data()
    {
        // Each row feeds its chunks to FilterPrompts and expects three things: the shown text, the
        // number of prompts counted over all chunks, and, where kinds is not empty, one letter per
        // prompt in the order they came.
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("kinds"); // n normal, d debug; empty: not checked
        // Five prompts are counted, yet the shown text holds only the one after the welcome line.
        QTest::newRow("start-up burst read apart")
            << QStringList{"GNU Octave\n\n", ">> ", ">>", ">>", ">>", "Welcome to Vexmira.\n", ">>"}
            << "GNU Octave\n\nWelcome to Vexmira.\n>>" << 5 << "" << "";
        // Read as one chunk, the burst gives the same text and count as the seven-chunk row above.
        QTest::newRow("start-up burst in one read")
            << QStringList{"GNU Octave\n\n>> >>>>>>Welcome to Vexmira.\n>>"}
            << "GNU Octave\n\nWelcome to Vexmira.\n>>" << 5 << "" << "";
        QTest::newRow("a request at the prompt") << QStringList{">>", ">>"} << ">>" << 2 << "" << "";
        // The error's text replaces the bare prompt before it, through clearLastLine, and a new
        // prompt follows.
        QTest::newRow("a request's error takes the prompt's line")
            << QStringList{">>", "error: boom\n", ">>"} << "error: boom\n>>" << 2 << "" << "";
        // After "<Enter>" the state is reset, so the prompt before it stays on the display. Of the
        // two prompts that follow the answer, only one is shown.
        QTest::newRow("a typed command keeps its prompt")
            << QStringList{">>", "<Enter>", "x = 5\n>>", ">>"} << ">>\nx = 5\n>>" << 3 << "" << "";
        QTest::newRow("an empty Enter gives a new prompt")
            << QStringList{">>", "<Enter>", ">>"} << ">>\n>>" << 2 << "" << "";
        // The next prompt joins the unfinished output on its line, giving "abc>>", and the second
        // prompt adds nothing.
        QTest::newRow("output without a line feed keeps the prompt on its line")
            << QStringList{"<Enter>", "abc", ">>", ">>"} << "\nabc>>" << 2 << "" << "";
        // Three debug prompts give one letter d each. The stop message replaces the first prompt,
        // and the third leaves no trace.
        QTest::newRow("debug prompts")
            << QStringList{"debug> ", "stopped in f at line 1\n1: x=1\ndebug> ", "debug> "}
            << "stopped in f at line 1\n1: x=1\ndebug> " << 3 << "" << "ddd";
        QTest::newRow("nested keyboard prompts") << QStringList{"[1]keyboard> ", "[1]keyboard> "} << "[1]keyboard> "
                                                 << 2 << "" << "";
        // The debugger left by a command the program sent, not typed.
        QTest::newRow("the prompt after the debugger's takes its place") << QStringList{"debug> ", ">>", ">>"}
                                                                       << ">>" << 3 << "" << "dnn";
        // Read together, the debug prompt and the normal one give two prompts, and only ">>" is
        // shown.
        QTest::newRow("the same in one read") << QStringList{"debug> >>"} << ">>" << 2 << "" << "dn";
        QTest::newRow("a nested level left") << QStringList{"[2]debug> ", "debug> "} << "debug> " << 2 << "" << "";
        // Here the debug prompt followed output on its line, so ">>" does not take its place but
        // starts a line of its own.
        QTest::newRow("after output on the prompt's line")
            << QStringList{"<Enter>", "abc", "debug> ", ">>"} << "\nabcdebug> \n>>" << 2 << "" << "";
        // "q? " is not counted; only the last ">>" is.
        QTest::newRow("a question of input() is no prompt")
            << QStringList{"<Enter>", "q? ", "<Enter>", "x = 3\n>>"} << "\nq? \nx = 3\n>>" << 1 << "" << "";
        // The ">>" inside "a >> b" is not counted; the two prompts counted are the ones ending
        // each chunk.
        QTest::newRow("prompt text inside output is output")
            << QStringList{"a >> b\n>>", ">>"} << "a >> b\n>>" << 2 << "" << "";
        // Octave's prompt carries a marker that output does not.
        const QString m = QString(QChar(1)) + "vx1" + QChar(2);
        QTest::newRow("marked: the marker is taken out") << QStringList{m + ">>"} << ">>" << 1 << m << "n";
        QTest::newRow("marked: a request at the prompt") << QStringList{m + ">>", m + ">>" + m + ">>"} << ">>" << 3
                                                         << m << "nnn";
        QTest::newRow("marked: the welcome line takes the request's line")
            << QStringList{"GNU Octave\n\n", m + ">>", m + ">>", "Welcome to Vexmira.\n" + m + ">>"}
            << "GNU Octave\n\nWelcome to Vexmira.\n>>" << 3 << m << "nnn";
        // Without the marker, ">> " is plain output, so only the marked prompt counts.
        QTest::newRow("marked: input()'s question that reads as the prompt is output")
            << QStringList{"<Enter>", ">> ", "<Enter>", "x = 3\n" + m + ">>"} << "\n>> \nx = 3\n>>" << 1 << m << "n";
        // Unlike the unmarked rows, runs of prompt text in output stay as they are.
        QTest::newRow("marked: prompts in output are not collapsed")
            << QStringList{"<Enter>", ">>>>x\n>> >> y\n" + m + ">>"} << "\n>>>>x\n>> >> y\n>>" << 1 << m << "n";
        // Compare the unmarked row where "abc>>" shared a line: here a marked prompt after
        // unfinished output moves to a new line.
        QTest::newRow("marked: the prompt after unfinished output gets its own line, read apart")
            << QStringList{"<Enter>", "again", m + ">>"} << "\nagain\n>>" << 1 << m << "n";
        QTest::newRow("marked: the prompt after unfinished output gets its own line, read together")
            << QStringList{"<Enter>", "again" + m + ">>"} << "\nagain\n>>" << 1 << m << "n";
        // The debug prompt carries no marker, yet it is still counted, as the d in "dnn".
        QTest::newRow("marked: the prompt after the debugger's takes its place")
            << QStringList{"debug> ", m + ">>", m + ">>"} << ">>" << 3 << m << "dnn";
        // Unmarked "debug> " and "[1]keyboard> " stay in the shown text after their lines, yet are
        // counted, as kinds "ddn" shows.
        QTest::newRow("marked: debug prompts are read as text")
            << QStringList{"<Enter>", "stopped in f at line 1\n1: x=1\ndebug> ", "<Enter>", "[1]keyboard> ",
                           "<Enter>", m + ">>"}
            << "\nstopped in f at line 1\n1: x=1\ndebug> \n[1]keyboard> \n>>" << 3 << m << "ddn";
    }
    void ownPromptsLeaveNoTrace()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QString, shown);
        QFETCH(int, prompts);
        QFETCH(QString, marker);
        QFETCH(QString, kinds);
        // One state is kept across all chunks of a row.
        TPromptState state;
        QString display;
        int seen = 0;
        QString seenKinds;
        for (const QString &c : chunks) {
            // "<Enter>" mirrors the user ending a line: a line feed on the display and a fresh
            // state.
            if (c == "<Enter>") {
                display += '\n';
                state = TPromptState();
                continue;
            }
            const TPromptFilterResult r = FilterPrompts(c, state, ">>", "debug>", marker);
            // clearLastLine drops everything after the display's last line feed. With no line
            // feed, lastIndexOf gives -1, so truncate(0) clears the whole display.
            if (r.clearLastLine)
                display.truncate(display.lastIndexOf('\n') + 1);
            display += r.text;
            seen += r.prompts;
            // Each counted prompt comes with exactly one kind.
            QCOMPARE(r.kinds.size(), r.prompts);
            for (const TPromptKind k : r.kinds)
                seenKinds += k == TPromptKind::Normal ? 'n' : 'd';
        }
        QCOMPARE(display, shown);
        QCOMPARE(seen, prompts);
        if (!kinds.isEmpty())
            QCOMPARE(seenKinds, kinds);
    }
    // With an empty prompt nothing is taken as one, across two calls that share a state.
    void anEmptyPromptDropsNothing()
    {
        TPromptState state;
        QCOMPARE(FilterPrompts("x\n", state, "", "debug>").text, QString("x\n"));
        QCOMPARE(FilterPrompts("y\n", state, "", "debug>").text, QString("y\n"));
    }

    // While no debugger or keyboard() prompt is awaited, text that reads like
    // one (a question of input()) is output, at the start of a line and
    // after unfinished output alike.
    void anEmptyDebugPromptAwaitsNone_data()
    {
        QTest::addColumn<QString>("chunk");
        QTest::newRow("the debugger's") << "debug> ";
        QTest::newRow("keyboard()'s") << "keyboard> ";
        QTest::newRow("a nested level's") << "[2]keyboard> ";
        QTest::newRow("after unfinished output") << "value keyboard> ";
    }
    // The marker is given but the debug prompt is an empty QString. No text of the chunk then
    // counts as a prompt, and the state stays off the prompt.
    void anEmptyDebugPromptAwaitsNone()
    {
        QFETCH(QString, chunk);
        const QString marker = QString(QChar(1)) + "vx1" + QChar(2);
        TPromptState state;
        const TPromptFilterResult r = FilterPrompts(chunk, state, ">>", QString(), marker);
        QCOMPARE(r.text, chunk);
        QCOMPARE(r.prompts, 0);
        QVERIFY(!state.atPrompt);
    }

    // Each row gives a line and a prompt. Repeated prompts, touching or blank-separated, shrink to
    // one, e.g. ">>>>>>x" to ">>x".
    void collapse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("out");
        QTest::newRow("doubled") << ">>>>>>x" << ">>" << ">>x";
        QTest::newRow("spaced") << ">> >> >> x" << ">>" << ">> x";
        QTest::newRow("empty prompt does nothing") << ">> >> x" << "" << ">> >> x";
        QTest::newRow("other text untouched") << "ans = 1" << ">>" << "ans = 1";
    }
    void collapse()
    {
        QFETCH(QString, line);
        QFETCH(QString, prompt);
        QFETCH(QString, out);
        QCOMPARE(CollapsePrompts(line, prompt), out);
    }

    // Each row decodes its reads with one decoder, flushes it and expects the joined text.
    void decoding_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QList<QByteArray>{"abc\n"} << "abc\n";
        QTest::newRow("utf-8") << QList<QByteArray>{"\xc3\xa9t\xc3\xa9"} << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
        // The first read ends inside a three-byte sequence. The decoder holds its two leading
        // bytes until the third arrives in the next read.
        QTest::newRow("utf-8 split between reads") << QList<QByteArray>{"a\xe2\x82", "\xac"} << QString::fromUtf8("a\xe2\x82\xac");
        // The lone high byte before "!" is no valid UTF-8, so it is read as Latin-1 and kept.
        QTest::newRow("latin-1 byte kept") << QList<QByteArray>{"caf\xe9!"} << QString::fromLatin1("caf\xe9!");
        QTest::newRow("NUL shown") << QList<QByteArray>{QByteArray("a\0b", 3)} << QString("a") + QChar(0x2400) + "b";
        QTest::newRow("CR and bell dropped") << QList<QByteArray>{"\aerror: x\r\n"} << "error: x\n";
        // An overlong two-byte form is rejected as UTF-8, and each byte is read as Latin-1.
        QTest::newRow("overlong form is not utf-8") << QList<QByteArray>{"\xc0\xaf"} << QString::fromLatin1("\xc0\xaf");
        // The line feed ends the wait for the rest of the sequence, so its two bytes fall back to
        // Latin-1.
        QTest::newRow("truncated sequence at a line end") << QList<QByteArray>{"\xe2\x82\n"} << QString::fromLatin1("\xe2\x82\n");
    }
    // Flush returns whatever the decoder still holds after the last read.
    void decoding()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QString, text);
        TOutputDecoder d;
        QString out;
        for (const QByteArray &r : reads)
            out += d.Decode(r);
        out += d.Flush();
        QCOMPARE(out, text);
    }

    void hugeLineIsLinear()
    {
        // One line of several megabytes passes through in one piece.
        const QByteArray big(8 * 1024 * 1024, 'x');
        TOutputDecoder d;
        const QString text = d.Decode(big + "\n");
        Lines l;
        l.lines = {""};
        l.write(text);
        // 8 * 1024 * 1024 = 8388608 bytes of "x" end with a line feed. The first line holds all
        // 8388608 characters, and the line feed adds an empty second line.
        QCOMPARE(l.lines.size(), 2);
        QCOMPARE(l.lines.first().size(), big.size());
    }

    // The console keeps its lines; what it knows of their end besides
    // (a line at all, one cut off by the read) writes each shown chunk,
    // and the last line's text, which may be millions of characters long,
    // is asked for only when a chunk merges with it.
    void outputEndAsksForTheLastLineOnlyToMergeWithIt_data()
    {
        QTest::addColumn<QStringList>("chunks"); // "clear:" first: a prompt that gives its line up
        QTest::addColumn<bool>("lineEnded");     // the user's line went to Octave after the first chunk
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("asked"); // times the last chunk asked for the last line
        // Three chunks with no line feed until the last join into "aaaabbbbcc", and the last chunk
        // never asks for the line.
        QTest::newRow("a long line in many reads") << QStringList{"aaaa", "bbbb", "cc\n"} << false
                                                   << QStringList{"aaaabbbbcc", ""} << 0;
        QTest::newRow("after a line feed") << QStringList{"a\n", "b\n"} << false << QStringList{"a", "b", ""} << 0;
        // The prompt sits on a line of its own, so ">> x\n" merges with it, at the cost of one
        // call for that line's text.
        QTest::newRow("a prompt on its own line merges with it")
            << QStringList{"out\n>>", ">> x\n"} << false << QStringList{"out", ">> x", ""} << 1;
        // After LineEnded and the empty line added for it, the answer goes below without asking
        // for any line.
        QTest::newRow("output after the user's line is a line of its own")
            << QStringList{">>", "ans = 1\n"} << true << QStringList{">>", "ans = 1", ""} << 0;
        // The "clear:" chunk gives the bare prompt's line to "err".
        QTest::newRow("a bare prompt gives its line up")
            << QStringList{">>", "clear:err\n"} << false << QStringList{"err", ""} << 0;
    }
    void outputEndAsksForTheLastLineOnlyToMergeWithIt()
    {
        QFETCH(QStringList, chunks);
        QFETCH(bool, lineEnded);
        QFETCH(QStringList, after);
        QFETCH(int, asked);
        TOutputEnd end;
        QStringList lines;
        int askedNow = 0;
        for (int i = 0; i < chunks.size(); ++i) {
            TPromptFilterResult shown;
            shown.text = chunks.at(i);
            if (shown.text.startsWith("clear:")) {
                shown.text = shown.text.mid(6);
                shown.clearLastLine = true;
            }
            askedNow = 0;
            // Write learns whether the last line is missing or empty. It also gets a callback that
            // counts its calls and returns the last line's text, so the test sees when that text
            // is read.
            const TBufferWriteResult r = end.Write(shown, ">>", lines.isEmpty() || lines.last().isEmpty(), [&] {
                ++askedNow;
                return lines.last();
            });
            QVERIFY(r.changed);
            // With no lines yet, only addedLines is used.
            if (!lines.isEmpty()) {
                if (r.replaceLast)
                    lines.last() = r.newLastLine;
                lines.last() += r.appendToLast;
            }
            lines += r.addedLines;
            // After the first chunk, when lineEnded is set, the end is told that the user's line
            // went out, and an empty line is added for it.
            if (i == 0 && lineEnded) {
                end.LineEnded();
                lines << QString();
            }
        }
        // Only the tail is compared, as many lines as after holds.
        QCOMPARE(lines.mid(lines.size() - after.size()), after);
        // askedNow is reset before each chunk, so it counts only the last chunk's calls.
        QCOMPARE(askedNow, asked);
        // A new Octave starts on a line of its own after one with text.
        QVERIFY(!end.NewConnection(true).changed);
        QCOMPARE(end.NewConnection(false).addedLines, QStringList{QString()});
        QVERIFY(!end.Open());
        // Cleared forgets the lines: HasLines turns false, and NewConnection(false), which added
        // an empty line just before, now changes nothing.
        end.Cleared();
        QVERIFY(!end.HasLines());
        QVERIFY(!end.NewConnection(false).changed);
    }
};

// No QApplication is built; these tests use no widgets or palette.
QTEST_APPLESS_MAIN(TestConsoleBuffer)
#include "test_consolebuffer.moc"
