// The senders, against a recorder and against the real Octave child.
#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "../common/octavepeers.h"


class TestSenders : public QObject
{
    Q_OBJECT

private slots:
    // The recorders are locals of each test function, so the input is cleared after every test;
    // otherwise a later send could reach a recorder that no longer exists.
    void cleanup() { SetOctaveInput(nullptr); }

    // The rows fix the line-feed rule: one "\n" is added only when the text does not already end
    // in one. An empty command still writes a bare "\n", a "\r\n" ending counts as ended and is
    // left alone, and text with inner line feeds gets a single feed at its very end.
    void lineFeedRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("appended") << "disp(1)" << QByteArray("disp(1)\n");
        QTest::newRow("already there") << "disp(1)\n" << QByteArray("disp(1)\n");
        QTest::newRow("empty") << "" << QByteArray("\n");
        QTest::newRow("CR LF kept") << "disp(1)\r\n" << QByteArray("disp(1)\r\n");
        QTest::newRow("several lines") << "a=1\nb=2" << QByteArray("a=1\nb=2\n");
    }
    void lineFeedRule()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        RecordingOctave r;
        SetOctaveInput(&r);
        SendOctaveCommand(text);
        // Each send is exactly one write, so the list must hold exactly one entry.
        QCOMPARE(r.writes, QList<QByteArray>{written});
    }

    void notRunningWritesNothingButFlags()
    {
        RecordingOctave r;
        r.running = false;
        SetOctaveInput(&r);
        // With the recorder marked not running, the flagged send writes nothing. The unflagged
        // send below, with no input set at all, only has to return without failing.
        SendOctaveCommandFlagged("x=1", true);
        QVERIFY(r.writes.isEmpty());
        SetOctaveInput(nullptr);
        SendOctaveCommand("x=1"); // no process at all: dropped quietly
    }

    void namedCommands()
    {
        QTemporaryDir tmp;
        const QString quoted = tmp.filePath("it's");
        QDir().mkpath(quoted);
        RecordingOctave r;
        SetOctaveInput(&r);
        SendFormatCommand(" long ");
        RequestOctaveInfo();
        ChangeOctaveDir(tmp.filePath("missing"));
        ChangeOctaveDir(quoted);
        // There are four calls but only three writes. The spaces around " long " are trimmed, the
        // info request writes its own line, and the missing folder writes nothing. The existing
        // folder goes to cd with its quote doubled, so "it's" becomes "it''s".
        QCOMPARE(r.writes, (QList<QByteArray>{"format long;\n", "  Vexmira_gov;\n",
                                              "cd('" + tmp.path().toUtf8() + "/it''s');\n"}));
    }

    void stringExpressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expr");
        // A plain text is wrapped in single quotes. A control character splits the literal into a
        // bracketed list with char(n), as in "a\nb" giving ['a' char(10) 'b']. A trailing control
        // character leaves no empty piece after it.
        QTest::newRow("plain") << "abc" << "'abc'";
        QTest::newRow("quote doubled") << "it's" << "'it''s'";
        QTest::newRow("line feed") << "a\nb" << "['a' char(10) 'b']";
        QTest::newRow("carriage return at the end") << "a'\r" << "['a''' char(13)]";
        // A file name's byte that is not UTF-8: Octave would replace it in a literal.
        QTest::newRow("latin-1 byte of a name") << DecodeFileName("caf\xe9's") << "['caf' char(233) '''s']";
        // Valid UTF-8 characters, including ones beyond the basic plane, stay inside the quotes
        // unchanged.
        QTest::newRow("utf-8 stays in the literal") << QStringLiteral("caf\u00e9 \U0001F600")
                                                   << QStringLiteral("'caf\u00e9 \U0001F600'");
    }
    void stringExpressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expr);
        QCOMPARE(OctaveStringExpr(text), expr);
    }

    void realOctaveTakesHostileFolderNames()
    {
        // A folder name with a quote and a line feed reaches Octave whole:
        // it neither breaks the quotes nor splits the command in two.
        QTemporaryDir tmp;
        // The name holds a quote, a line feed and then a command that would print INJECTED if the
        // name were split into two commands.
        const QString hostile = tmp.filePath("it's\ndisp('INJECTED')");
        QVERIFY(QDir().mkpath(hostile));
        RealOctave octave;
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        ChangeOctaveDir(hostile);
        const QString out = octave.runUntil("disp(strcmp(pwd, " + OctaveStringExpr(hostile) + "))", "END-OF-TEST");
        QVERIFY2(!out.contains("error"), qPrintable(out));
        // The test looks for INJECTED at the start of a line. The name itself contains
        // "\ndisp('INJECTED')", which never puts INJECTED right after a line feed, so only a real
        // run of that command would match.
        QVERIFY2(!out.contains("\nINJECTED"), qPrintable(out));
        QVERIFY2(out.contains("1\n"), qPrintable(out));
    }

    void realOctaveTakesLatin1FolderNames()
    {
        // Octave goes into the folder by its bytes and reports them back.
        QTemporaryDir tmp;
        // The name ends in the single byte 0xE9, which is not valid UTF-8. mkdir is given the raw
        // bytes so the folder's name is exactly those bytes.
        const QByteArray bytes = QFile::encodeName(tmp.path()) + "/caf\xe9";
        QCOMPARE(::mkdir(bytes.constData(), 0700), 0);
        const QString folder = DecodeFileName(bytes);
        RealOctave octave;
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        ChangeOctaveDir(folder);
        const QString out = octave.runUntil("p = pwd; disp(sprintf('<%d %d>', strcmp(p, " + OctaveStringExpr(folder)
                                                + "), double(p(end))))",
                                            "END-OF-TEST");
        QVERIFY2(!out.contains("error") && !out.contains("warning"), qPrintable(out));
        // "<1 233>" means strcmp matched pwd against the built expression and that pwd's last
        // character holds the code 233.
        QVERIFY2(out.contains("<1 233>"), qPrintable(out));
        ::rmdir(bytes.constData());
    }

    void realOctaveAcceptsFormatCommands()
    {
        RealOctave octave;
        SetOctaveInput(&octave);
        SendFormatCommand("long");
        const QString out = octave.runUntil("disp(pi)", "END-OF-TEST");
        // With format long, disp(pi) shows fifteen digits, "3.14159265358979", which the short
        // format would not print.
        QVERIFY2(out.contains("3.14159265358979"), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestSenders)
#include "test_senders.moc"
