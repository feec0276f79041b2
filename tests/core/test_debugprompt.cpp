// Which console texts count as Octave's prompts, nested debug levels and
// keyboard() included; checked against what the real Octave prints.
#include "core/debugprompt.h"
#include "core/executeoctavecommands.h"

#include <QTemporaryDir>
#include <QtTest>

#include "../common/octavepeers.h"

class TestDebugPrompt : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a console text with the expected answers of the debug-prompt and any-prompt
    // checks. A debug prompt may carry a level of one or more digits in closed brackets and one
    // trailing blank; any other character after it makes the text input.
    void promptText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("debug>") << "debug>" << true << true;
        QTest::newRow("debug> with Octave's blank") << "debug> " << true << true;
        QTest::newRow("[1]debug>") << "[1]debug>" << true << true;
        QTest::newRow("keyboard>") << "keyboard>" << true << true;
        QTest::newRow("[12]keyboard>") << "[12]keyboard> " << true << true;
        QTest::newRow("debug>x is input, not a prompt") << "debug>x" << false << false;
        QTest::newRow("[a]debug> is no level") << "[a]debug>" << false << false;
        QTest::newRow("[]debug> is no level") << "[]debug>" << false << false;
        QTest::newRow("unclosed level") << "[1debug>" << false << false;
        // The normal prompt counts as a prompt but not as a debug prompt, so the second check
        // accepts it as well as every debug form.
        QTest::newRow("normal prompt") << ">>" << false << true;
        QTest::newRow("normal prompt with input") << ">> x" << false << false;
        QTest::newRow("output") << "ans = 1" << false << false;
        QTest::newRow("empty line") << "" << false << false;
    }
    void promptText()
    {
        QFETCH(QString, text);
        QFETCH(bool, debug);
        QFETCH(bool, prompt);
        // Only "debug>" is passed, yet the keyboard rows must also pass, so the keyboard form is
        // recognised by the functions themselves.
        QCOMPARE(IsDebugPromptText(text, "debug>"), debug);
        QCOMPARE(IsPromptText(text, ">>", "debug>"), prompt);
    }

    // The expected length covers the level and the prompt but not the blank after it: "[2]debug>
    // x" gives 3 + 6 = 9 and "keyboard> " gives 9. A line with no leading prompt, including a bare
    // level, gives -1.
    void leadingPrompt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("length");
        QTest::newRow("normal prompt and input") << ">> x=1" << 2;
        QTest::newRow("debug prompt and input") << "debug> dbstep" << 6;
        QTest::newRow("nested debug prompt") << "[2]debug> x" << 9;
        QTest::newRow("keyboard prompt") << "keyboard> " << 9;
        QTest::newRow("nested keyboard prompt") << "[12]keyboard>" << 13;
        QTest::newRow("output line") << "ans = 1" << -1;
        QTest::newRow("level without a prompt") << "[1] x" << -1;
    }
    void leadingPrompt()
    {
        QFETCH(QString, line);
        QFETCH(int, length);
        QCOMPARE(LeadingPromptLength(line, ">>", "debug>"), length);
    }

    // The prompts the rule accepts are the ones Octave 7.3 prints when a
    // script stops at a breakpoint, one level deeper, and in keyboard().
    // Output without a final line feed shares the prompt's line, as
    // octave-cli writes it ("againdebug> " after fprintf('again')).
    void trailingPrompt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prompt");
        // A prompt may end a line after output, with a level in between. Prompt text followed by
        // more words on the line does not count.
        QTest::newRow("again>>") << "again>>" << true;
        QTest::newRow("againdebug> as Octave writes it") << "againdebug> " << true;
        QTest::newRow("level before the prompt") << "again[2]debug>" << true;
        QTest::newRow("keyboard prompt after output") << "xkeyboard> " << true;
        QTest::newRow("prompt text inside the line") << "debug> said the man" << false;
        QTest::newRow("output") << "ans = 1" << false;
    }
    void trailingPrompt()
    {
        QFETCH(QString, text);
        QFETCH(bool, prompt);
        QCOMPARE(EndsWithPromptText(text, ">>", "debug>"), prompt);
    }

    // Writes a two-line script, sets a breakpoint on its second line, runs it until it stops,
    // enters keyboard() there, then leaves. The console output is collected after each step.
    void octavePrintsThesePrompts()
    {
        QTemporaryDir tmp;
        QFile f(tmp.filePath("kb_.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a_ = 1;\nb_ = 2;\n");
        f.close();
        RealOctave octave;
        // SendOctaveCommand goes to this process until the input is set back to nullptr at the
        // end.
        SetOctaveInput(&octave);
        SendOctaveCommand("cd(" + OctaveStringExpr(tmp.path()) + ");dbstop('kb_','2');");
        QString out = octave.runUntil("kb_", "m1");
        SendOctaveCommand("keyboard");
        out += octave.upTo("m2");
        // Leaves the keyboard level and then every debug level before the last output is read.
        SendOctaveCommand("dbquit");
        SendOctaveCommand("dbquit all");
        out += octave.upTo("m3");
        const QStringList seen = out.split('\n');
        // A line counts when it starts with p, and p itself must pass the debug-prompt rule. This
        // ties each expected prompt both to Octave's real output and to the rule.
        auto hasPrompt = [&](const QString &p) {
            for (const QString &l : seen)
                if (l.startsWith(p) && IsDebugPromptText(p, "debug>"))
                    return true;
            return false;
        };
        QVERIFY2(hasPrompt("debug> "), qPrintable(out));
        // keyboard() inside a debug stop may be shown with or without a level, so either form
        // passes.
        QVERIFY2(hasPrompt("[1]keyboard> ") || hasPrompt("keyboard> "), qPrintable(out));
        SetOctaveInput(nullptr);
    }
};

// The tests need no GUI, so the runner starts without one.
QTEST_GUILESS_MAIN(TestDebugPrompt)
#include "test_debugprompt.moc"
