// The workspace snapshot: the reply parser, the refresh order, and the whole
// road through the real Octave with Vexmira_GetVars.
#include "core/debuggerstate.h"
#include "core/executeoctavecommands.h"
#include "core/octavesession.h"
#include "core/globalvariables.h"
#include "core/appsession.h"
#include "core/helperscripts.h"
#include "core/workspacesnapshot.h"

#include "../common/octavepeers.h"
#include "../common/tempsession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// The snapshot as one text, so a whole parse is compared at once.
QString describe(const TWorkspaceSnapshot &s)
{
    QStringList out;
    out << "folder=" + s.Folder;
    for (const TVariable &v : s.Variables)
        out << QString("var %1|%2|%3|%4|%5|%6").arg(v.Name).arg(v.IsGlobal).arg(v.Bytes).arg(v.Sparse).arg(v.Size, v.VarClass);
    for (const T_breakpoint &b : s.Breakpoints)
        out << QString("bp %1|%2|%3").arg(b.FileName, b.FunctionName).arg(b.Line);
    for (const T_debugStack &f : s.Stack)
        out << QString("frame %1|%2|%3").arg(f.FileName, f.FunctionName).arg(f.Line);
    return out.join('\n');
}

// Does nothing when the file cannot be opened.
void writeFile(const QString &name, const QByteArray &data)
{
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// The file's bytes; the file is gone afterwards.
QByteArray takeFile(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives an empty array and stays where it is.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray data = f.readAll();
    f.remove();
    return data;
}

// octave-cli in a folder of its own, with the snapshot helper and stand-ins
// for the transport on its path and a function to stop in.
struct TOctaveWithHelper {
    QTemporaryDir work;
    QString replies, posted;
    RealOctave octave;
    explicit TOctaveWithHelper(const QString &folderTemplate)
        : work(folderTemplate), replies(work.filePath("replies")), posted(work.filePath("posted.txt")),
          octave(work.path())
    {
        // Off the current folder, so that they stay reachable from any.
        const QString standIns = work.filePath("standins");
        QDir().mkpath(replies);
        QDir().mkpath(standIns);
        WriteHelperStandIns(standIns, replies, posted);
        writeFile(work.filePath("vxstop.m"), "function r = vxstop (x)\n  r = x + 1;\n  r = r * 2;\nend\n");
        // A call through two subfunctions, which fails at its end when told.
        writeFile(work.filePath("vxnest.m"), "function r = vxnest (x, fail)\n  r = vxmid (x, fail) + 1;\nend\n"
                                             "function r = vxmid (x, fail)\n  y = x;\n  r = vxin (y, fail);\nend\n"
                                             "function r = vxin (a, fail)\n  b = a;\n  r = b + 1;\n"
                                             "  if (fail), error ('vx:id', 'boom %d', a); end\nend\n");
        writeFile(QDir(standIns).filePath("vxtell.m"),
                  "function vxtell (file, text)\n  fid = fopen (file, 'w');\n  fputs (fid, text);\n  fclose (fid);\nend\n");
        writeFile(work.filePath("vxscript.m"), "sa = 1;\nerror ('vx:s', 'script fails');\n");
        // Sends every later SendOctaveCommand to this Octave.
        SetOctaveInput(&octave);
        SendOctaveCommand("addpath(" + OctaveStringExpr(standIns) + ");addpath("
                          + OctaveStringExpr(QStringLiteral(VEXMIRA_SOURCE_DIR) + "/octave") + ");");
    }
    // The three files the index of call's reply names; the index and the
    // message are gone afterwards.
    QStringList snapshot(const QString &call)
    {
        QFile::remove(posted);
        SendOctaveCommand(call);
        if (!octave.waitForFile(posted))
            return {};
        // The posted message is the request word, a tab, then the index path; section takes what
        // follows the first tab, and the index lists the reply files one per line.
        const QString index = QString::fromUtf8(takeFile(posted)).trimmed().section('\t', 1);
        return QString::fromUtf8(takeFile(index)).split('\n', Qt::SkipEmptyParts);
    }
    // An Octave expression's text value, written to a file by Octave.
    QByteArray value(const QString &expression)
    {
        const QString out = work.filePath("value.txt");
        QFile::remove(out);
        // Through a function of its own: nothing is left in the workspace, ans included.
        SendOctaveCommand("vxtell(" + OctaveStringExpr(out) + "," + expression + ");");
        // If the file never appears, takeFile gives an empty array.
        octave.waitForFile(out);
        return takeFile(out);
    }
};
} // namespace

// One TempSession and one TOctaveSession serve all tests, built in initTestCase; init empties the
// globals a reply fills, and the helper Octave is started on first use and kept for every later
// row.
class TestSnapshot : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // Each handler connected in initTestCase appends its word here, so one compare checks which
    // panels were told and in what order.
    QStringList calls; // the session's announcements in the order they came
    TOctaveSession *session = nullptr;
    std::unique_ptr<TOctaveWithHelper> helperOctave;

    TOctaveWithHelper &octaveWithHelper()
    {
        // The folder name holds a blank, an apostrophe and a non-ASCII letter, so every path the
        // helper writes and Octave receives carries them.
        if (!helperOctave)
            helperOctave = std::make_unique<TOctaveWithHelper>(temp->path("helper it's ü XXXXXX"));
        // Set again on every use, since endToEndWithOctave sends to an Octave of its own and then
        // clears the input.
        SetOctaveInput(&helperOctave->octave);
        return *helperOctave;
    }
    QString path(const QString &name) const { return temp->path(name); }
    QString logText() const
    {
        QFile f(AppSession->Logfilename());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private slots:
    void initTestCase()
    {
        temp = std::make_unique<TempSession>("program", "config");
        QVERIFY(temp->dir.isValid());
        // Two listeners of one announcement are both reached, in the order
        // they connected: the file list before the path bar.
        session = new TOctaveSession;
        connect(session, &TOctaveSession::currentFolderChanged, this, [this](const QString &f) { calls << "files " + f; });
        connect(session, &TOctaveSession::currentFolderChanged, this, [this](const QString &f) { calls << "pathbar " + f; });
        connect(session, &TOctaveSession::variablesChanged, this, [this] { calls << "varlist"; });
        connect(session, &TOctaveSession::debugStateChanged, this, [this] { calls << "debugstate"; });
        connect(session, &TOctaveSession::debugMarksChanged, this, [this] { calls << "debugmarks"; });
        connect(session, &TOctaveSession::snapshotApplied, this, [this] { calls << "buttons"; });
    }
    void cleanupTestCase()
    {
        // The helper Octave runs inside a folder of temp, so it is stopped before the session and
        // the temp folder go.
        helperOctave.reset();
        delete session;
        session = nullptr;
        temp.reset();
    }
    void init()
    {
        // The globals a reply fills are emptied, so each test sees only what its own reply
        // applied.
        calls.clear();
        WorkspaceVariables.clear();
        BreakpointList.clear();
        DebugStackFrames.clear();
        CompletionNames.clear();
        OctavePathList.clear();
        CurrentOctaveDir.clear();
    }

    void parser_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("parsed");
        QTest::addColumn<bool>("headerRead");
        QTest::addColumn<bool>("malformed");

        // A variable block is six lines: name, global flag, bytes, sparse flag, size, class.
        const QByteArray a = "a\n0\n8\n0\n1x1\ndouble\n";
        const QByteArray b = "b\n1\n24\n1\n3x3\ndouble\n";
        // Header "2 0 1 0": two variables, no breakpoint groups, one frame, no error blocks; the
        // frame's three lines are trimmed.
        QTest::newRow("two variables and a stack frame")
            << "2 0 1 0\n/work\n" + a + b + " /w/f.m \n f \n 12 \n" << "folder=/work\nvar a|0|8|0|1x1|double\n"
               "var b|1|24|1|3x3|double\nframe /w/f.m|f|12" << true << false;
        QTest::newRow("empty workspace") << QByteArray("0 0 0 0\n/work\n") << "folder=/work" << true << false;
        // The four counts are read across line breaks and blanks; whatever follows the fourth on
        // its line is ignored.
        QTest::newRow("header over lines, rest of its last line ignored")
            << "1\n 0  0\n\t0 trailing words\n/w\n" + a << "folder=/w\nvar a|0|8|0|1x1|double" << true << false;
        // A whitespace-only name drops its variable, yet all six lines of its block are read, so b
        // still starts on the right line.
        QTest::newRow("blank name skipped but its block consumed")
            << "2 0 0 0\n/w\n  \n0\n1\n0\n1x1\ndouble\n" + b << "folder=/w\nvar b|1|24|1|3x3|double" << true << false;
        QTest::newRow("names are kept untrimmed, CR LF line ends")
            << QByteArray("1 0 0 0\r\n/w\r\n x \r\n0\r\n8\r\n0\r\n1x1\r\ndouble\r\n")
            << "folder=/w\nvar  x |0|8|0|1x1|double" << true << false;
        // Three groups, each a count followed by that many file, function, line triples: the first
        // holds none, the second two whose blank-file entry is dropped, the third one with the
        // name "g>h".
        QTest::newRow("breakpoint groups, count 0 and blank file")
            << QByteArray("0 3 0 0\n/w\n0\n2\n /w/f.m \n f \n 3 \n\n\n4\n1\n/w/g.m\ng>h\n9\n")
            << "folder=/w\nbp /w/f.m|f|3\nbp /w/g.m|g>h|9" << true << false;
        // The frame's three lines come first; the remaining lines make up the one error block,
        // which leaves nothing in the snapshot.
        QTest::newRow("error blocks are read and dropped")
            << QByteArray("0 0 1 1\n/w\n/w/f.m\nf\n2\nmsg\nid\n1\n2\n") << "folder=/w\nframe /w/f.m|f|2" << true << false;
        QTest::newRow("negative counts mean none") << QByteArray("-1 -5 0 0\n/w\n") << "folder=/w" << true << false;

        // Truncated rows keep every block read in full and flag the reply as malformed, the header
        // still counted as read.
        QTest::newRow("truncated after the second of three variables")
            << "3 1 1 0\n/w\n" + a + b << "folder=/w\nvar a|0|8|0|1x1|double\nvar b|1|24|1|3x3|double" << true << true;
        QTest::newRow("truncated inside a block drops the partial block")
            << "2 0 0 0\n/w\n" + a + "c\n0\n" << "folder=/w\nvar a|0|8|0|1x1|double" << true << true;
        QTest::newRow("truncated before the folder") << QByteArray("0 0 0 0") << "folder=" << true << true;
        QTest::newRow("not a number keeps what came before")
            << "2 0 0 0\n/w\n" + a + "c\nyes\n8\n0\n1x1\ndouble\n" << "folder=/w\nvar a|0|8|0|1x1|double" << true << true;
        // A flag value beyond 32 bits drops the whole variable and marks the reply as malformed.
        QTest::newRow("number beyond 32 bits in a flag")
            << QByteArray("1 0 0 0\n/w\nc\n4294967296\n8\n0\n1x1\ndouble\n") << "folder=/w" << true << true;
        // Counts far beyond the data end the reading at the data's end, keeping the one full
        // block.
        QTest::newRow("huge counts stop at the end of the data")
            << "9223372036854775807 2147483647 2147483647 2147483647\n/w\n" + a << "folder=/w\nvar a|0|8|0|1x1|double"
            << true << true;
        QTest::newRow("huge breakpoint count in a group")
            << QByteArray("0 1 0 0\n/w\n9223372036854775807\n/w/f.m\nf\n3\n") << "folder=/w\nbp /w/f.m|f|3" << true << true;
        // A count beyond 64 bits or a word in its place leaves the header unread, and then the
        // folder is not read either.
        QTest::newRow("count beyond 64 bits") << QByteArray("99999999999999999999 0 0 0\n/w\n") << "folder=" << false << true;
        QTest::newRow("header not a number") << QByteArray("two 0 0 0\n/w\n") << "folder=" << false << true;
        QTest::newRow("empty file") << QByteArray() << "folder=" << false << true;
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 37) % 256);
        QTest::newRow("binary") << binary << "folder=" << false << true;
        // The explicit length keeps the NUL inside the name line; that line ends the parse with no
        // variable kept, the folder already read.
        QTest::newRow("binary after a valid start")
            << QByteArray("1 0 0 0\n/w\nx\0y\n", 15) + "0\n8\n0\n1x1\ndouble\n" + a << "folder=/w" << true << true;
        QTest::newRow("overlong line without line end")
            << "1 0 0 0\n/w\n" + QByteArray(1 << 20, 'n') << "folder=/w" << true << true;
        // 64 KiB is the longest line a reply may hold, line end aside.
        const QByteArray longest(64 * 1024, 'n');
        QTest::newRow("longest line with CR LF, then more lines")
            << "1 0 0 0\r\n/w\r\n" + longest + "\r\n0\r\n8\r\n0\r\n1x1\r\ndouble\r\n"
            << "folder=/w\nvar " + QString::fromLatin1(longest) + "|0|8|0|1x1|double" << true << false;
        // Two bytes beyond the limit make the line too long, leaving the variable out and marking
        // the reply as malformed.
        QTest::newRow("beyond the longest line with CR LF")
            << "1 0 0 0\n/w\n" + longest + "nn\n0\n8\n0\n1x1\ndouble\n" << "folder=/w" << true << true;
    }
    void parser()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, parsed);
        QFETCH(bool, headerRead);
        QFETCH(bool, malformed);
        const TWorkspaceSnapshot s = ReadWorkspaceSnapshot(text);
        QCOMPARE(describe(s), parsed);
        QCOMPARE(s.HeaderRead, headerRead);
        QCOMPARE(s.Malformed, malformed);
        // Problem is empty exactly when the reply is not malformed.
        QCOMPARE(s.Problem.isEmpty(), !malformed);
    }

    // The helper's word after the four counts: whether the debugger is on
    // and which frame Octave shows; applied, it is what the debugger's
    // state says. A header of four counts alone (or with words that are
    // not that) is on exactly while it lists frames, the first one shown.
    void debuggerWord_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("shown");
        const QByteArray f = "/w/f.m\nf\n3\n", g = "/w/g.m\ng\n7\n", blank = "\ng\n7\n";
        // The fifth number turns the debugger on, the sixth picks the shown frame counting from
        // one; 0 there means the top level, shown as -1.
        QTest::newRow("four counts, one frame") << "0 0 1 0\n/w\n" + f << true << 0;
        QTest::newRow("four counts, no frame") << QByteArray("0 0 0 0\n/w\n") << false << -1;
        QTest::newRow("keyboard at the top level: on without frames") << QByteArray("0 0 0 0 1 0\n/w\n") << true << -1;
        QTest::newRow("after up: the second frame") << "0 0 2 0 1 2\n/w\n" + f + g << true << 1;
        QTest::newRow("up to the top level") << "0 0 2 0 1 0\n/w\n" + f + g << true << -1;
        QTest::newRow("off, frames passed by a caller") << "0 0 1 0 0 0\n/w\n" + f << false << -1;
        // Frame numbers count the frames as written, but the shown index counts only those kept:
        // the blank first frame is skipped, so frame 2 becomes index 0.
        QTest::newRow("a skipped frame before the shown one") << "0 0 2 0 1 2\n/w\n" + blank + f << true << 0;
        QTest::newRow("the shown frame skipped") << "0 0 2 0 1 1\n/w\n" + blank + f << true << -1;
        // Frame 5 of a one-frame stack is not taken as the helper's word, so the header falls back
        // to its four counts: on, first frame shown.
        QTest::newRow("a frame beyond the stack: not the helper's word") << "0 0 1 0 1 5\n/w\n" + f << true << 0;
        QTest::newRow("other words after the counts") << "0 0 1 0 yes no\n/w\n" + f << true << 0;
    }
    void debuggerWord()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        QFETCH(int, shown);
        const TWorkspaceSnapshot s = ReadWorkspaceSnapshot(text);
        QVERIFY2(!s.Malformed, qPrintable(s.Problem));
        ApplyWorkspaceSnapshot(s);
        QCOMPARE(DebugMode, on);
        QCOMPARE(DebugShownFrame, shown);
        // Debugger state is global, so it is reset before the next row.
        ResetDebuggerState();
    }

    void pathText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("folders");
        // Colons and line breaks both separate folders; a CR LF pair counts as one break, and a
        // trailing colon before a final line end adds one empty item.
        QTest::newRow("two") << QByteArray("/a:/b") << QStringList{"/a", "/b"};
        QTest::newRow("trailing separator adds an empty item") << QByteArray("/a:/b:\n") << QStringList{"/a", "/b", ""};
        QTest::newRow("line breaks separate too") << QByteArray("/a:/b\r\n/c\n") << QStringList{"/a", "/b", "/c"};
        QTest::newRow("empty segment") << QByteArray("/a::/b") << QStringList{"/a", "", "/b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Only the colon separates on this side; the semicolon stays part of the folder name.
        QTest::newRow("a semicolon belongs to the folder") << QByteArray("/x/a;b:/c") << QStringList{"/x/a;b", "/c"};
    }
    void pathText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, folders);
        QCOMPARE(SplitOctavePathText(text), folders);
    }

    // One message: every file read is gone, the lists are filled and the
    // panels are refreshed in order; a damaged file is logged, not fatal.
    void reply_data()
    {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<int>("variables");
        QTest::addColumn<bool>("logged");
        // The temp root exists, so a reply naming it announces the folder to both listeners; every
        // row uses the same three list files.
        const QString dir = temp->root();
        const QStringList all{"files " + dir, "pathbar " + dir, "varlist", "debugstate", "debugmarks", "buttons"};
        const QByteArray header = "2 0 1 0\n" + dir.toUtf8() + "\n";
        // Two variable blocks followed by the one frame the header counts.
        const QByteArray vars = "a\n0\n8\n0\n1x1\ndouble\nb\n0\n8\n0\n1x1\ndouble\n/w/f.m\nf\n1\n";
        QTest::newRow("well formed") << header + vars << all << 2 << false;
        QTest::newRow("missing folder leaves the folder alone")
            << "2 0 1 0\n/no/such/folder\n" + vars << all.mid(2) << 2 << false;
        // The first 20 bytes hold variable a in full and only the start of b, so one variable is
        // kept and the reply is logged.
        QTest::newRow("truncated") << header + vars.left(20) << all << 1 << true;
        // An unreadable header leaves the variable list as it was (the five set below) and only
        // the buttons are refreshed.
        QTest::newRow("binary keeps the previous lists") << QByteArray("\x7f" "ELF\0\0\0", 7) << QStringList{"buttons"} << 5
                                                         << true;
    }
    void reply()
    {
        QFETCH(QByteArray, snapshot);
        QFETCH(QStringList, expectedCalls);
        QFETCH(int, variables);
        QFETCH(bool, logged);
        // Five empty variables stand for an earlier list, so a reply that is not applied shows as
        // size 5.
        WorkspaceVariables.resize(5);
        CompletionNames = QStringList{"old"};
        CurrentOctaveDir = "/before";
        const QString snap = path("s.tmp"), names = path("n.tmp"), paths = path("p.tmp"), index = path("i.tmp");
        writeFile(snap, snapshot);
        writeFile(names, "alpha\nbeta\n");
        writeFile(paths, "/a:/b");
        // The index names the snapshot, the names file and the path file, in that order, one per
        // line.
        writeFile(index, (QStringList{snap, names, paths}.join('\n') + '\n').toUtf8());
        // The log is shared by the whole test case, so only growth in the count is checked.
        const int logBefore = logText().count("Malformed reply");

        // Files named by an index are taken only from this folder, as indexNamingForeignFiles
        // shows.
        SetReplyFolder(temp->root());
        GetVarsReply(index);

        QCOMPARE(calls, expectedCalls);
        QCOMPARE(WorkspaceVariables.size(), variables);
        QCOMPARE(CurrentOctaveDir, expectedCalls.first().startsWith("files") ? temp->root() : QString("/before"));
        // The names and path files are applied in every row, even when the snapshot itself was
        // damaged.
        QCOMPARE(CompletionNames, (QStringList{"alpha", "beta"}));
        QCOMPARE(OctavePathList, (QStringList{"/a", "/b"}));
        // All four files are gone, whether the snapshot was well formed or not.
        for (const QString &f : {snap, names, paths, index})
            QVERIFY2(!QFile::exists(f), qPrintable(f));
        QCOMPARE(logText().count("Malformed reply") > logBefore, logged);
    }

    void missingFiles()
    {
        // A missing snapshot only updates the buttons; a missing or binary
        // list file keeps its list.
        CompletionNames = QStringList{"keep"};
        OctavePathList = QStringList{"/keep"};
        const QString names = path("n2.tmp"), index = path("i2.tmp");
        writeFile(names, QByteArray("a\0b\n", 4));
        writeFile(index, (path("gone.tmp") + "\n" + names + "\n").toUtf8());
        SetReplyFolder(temp->root());
        GetVarsReply(index);
        QCOMPARE(calls, QStringList{"buttons"});
        QCOMPARE(CompletionNames, QStringList{"keep"});
        QCOMPARE(OctavePathList, QStringList{"/keep"});
        // The names file is deleted although its list was not applied.
        QVERIFY(!QFile::exists(names));
        QVERIFY(!QFile::exists(index));

        calls.clear();
        // A missing index leaves every panel alone: not even the buttons are told.
        GetVarsReply(path("no-index.tmp"));
        QVERIFY(calls.isEmpty());
    }

    void indexNamingForeignFiles()
    {
        // An index may name only reply files: a file elsewhere is neither
        // read nor deleted.
        QTemporaryDir other;
        const QString foreign = other.filePath("precious.txt"), index = path("i3.tmp");
        writeFile(foreign, "1 0 0 0\n/\n");
        // The foreign file sits outside the reply folder and is named for all three slots.
        writeFile(index, (foreign + "\n" + foreign + "\n" + foreign + "\n").toUtf8());
        SetReplyFolder(temp->root());
        CompletionNames = QStringList{"keep"};
        GetVarsReply(index);
        QVERIFY(QFile::exists(foreign));
        // The index itself, inside the reply folder, is still deleted.
        QVERIFY(!QFile::exists(index));
        QCOMPARE(CompletionNames, QStringList{"keep"});
    }

    // The real Octave: variables, a breakpoint and a stop, through
    // Vexmira_GetVars with stand-ins for the transport.
    void endToEndWithOctave()
    {
        QTemporaryDir work(temp->path("work it's ü XXXXXX"));
        QVERIFY(work.isValid());
        const QString replies = work.filePath("replies"), posted = work.filePath("posted.txt");
        QVERIFY(QDir().mkpath(replies));
        SetReplyFolder(replies);
        writeFile(work.filePath("Vexmira_tmpname.m"),
                  ("function f = Vexmira_tmpname (prefix)\n  f = tempname ('" + QString(replies).replace("'", "''")
                   + "', prefix);\nend\n").toUtf8());
        writeFile(work.filePath("vexmiraserver.m"),
                  ("function vexmiraserver (word, arg)\n  fid = fopen ('" + QString(posted).replace("'", "''")
                   + "', 'w'); fprintf (fid, '%s\\t%s\\n', word, arg); fclose (fid);\nend\n").toUtf8());
        writeFile(work.filePath("vxstop.m"), "function r = vxstop (x)\n  r = x + 1;\n  r = r * 2;\nend\n");
        const QString scripts = QStringLiteral(VEXMIRA_SOURCE_DIR) + "/octave";

        RealOctave octave;
        SetOctaveInput(&octave);
        SendOctaveCommand("addpath(" + OctaveStringExpr(work.path()) + ");addpath(" + OctaveStringExpr(scripts) + ");");
        ChangeOctaveDir(work.path());
        SendOctaveCommand("a=1; b={1,'x'}; s.q=2; global g; g=5; sp=sparse(eye(3)); m=zeros(2,3,4);");
        SendOctaveCommand("dbstop('vxstop','3'); vxstop(1)");
        // Asks the running Octave for a snapshot; the reply is known to be written once posted
        // appears.
        RequestVariables();
        QVERIFY2(octave.waitForFile(posted), octave.output.constData());

        QFile msg(posted);
        QVERIFY(msg.open(QIODevice::ReadOnly));
        const QStringList parts = QString::fromUtf8(msg.readAll()).trimmed().split('\t');
        msg.close();
        QCOMPARE(parts.value(0), QString("Vexmira_GetVars"));
        // The second field of the message is the index file's path.
        GetVarsReply(parts.value(1));

        // In the debugger the workspace is the stopped function's.
        QStringList vars;
        for (const TVariable &v : WorkspaceVariables)
            vars << v.Name + ":" + v.VarClass + ":" + v.Size;
        // Only the stopped function's r and x are listed, not the base workspace's variables.
        QCOMPARE(vars, (QStringList{"r:double:1x1", "x:double:1x1"}));
        QCOMPARE(DebugStackFrames.size(), 1);
        QCOMPARE(DebugStackFrames[0].FunctionName, QString("vxstop"));
        QCOMPARE(DebugStackFrames[0].Line, 3);
        QCOMPARE(QFileInfo(DebugStackFrames[0].FileName).fileName(), QString("vxstop.m"));
        QCOMPARE(BreakpointList.size(), 1);
        QCOMPARE(BreakpointList[0].Line, 3);
        QCOMPARE(CurrentOctaveDir, work.path());
        // Completion names cover the workspace, keywords, built-in functions and functions on the
        // path, the helper included.
        for (const char *n : {"r", "x", "sin", "strsplit", "for", "vxstop", "Vexmira_GetVars"})
            QVERIFY2(CompletionNames.contains(QString(n)), n);
        QVERIFY(OctavePathList.contains(work.path()));
        QVERIFY(OctavePathList.contains(scripts));
        // GetVarsReply removed every file it was given, leaving the reply folder empty.
        QCOMPARE(QDir(replies).entryList(QDir::Files), QStringList{});

        // Back at the top: the base workspace, and a folder whose name holds
        // a line feed is not reported, so nothing after it shifts; the folder
        // known before is no longer taken for Octave's.
        QFile::remove(posted);
        // A folder whose name holds a line feed.
        const QString odd = work.filePath("two\nlines");
        QVERIFY(QDir().mkpath(odd));
        // Leaves the debugger, back at the base workspace.
        SendOctaveCommand("dbquit");
        ChangeOctaveDir(odd);
        RequestVariables();
        QVERIFY2(octave.waitForFile(posted), octave.output.constData());
        QVERIFY(msg.open(QIODevice::ReadOnly));
        GetVarsReply(QString::fromUtf8(msg.readAll()).trimmed().split('\t').value(1));
        vars.clear();
        for (const TVariable &v : WorkspaceVariables)
            vars << v.Name + ":" + QString::number(v.IsGlobal) + ":" + QString::number(v.Sparse) + ":" + v.VarClass
                        + ":" + v.Size;
        // Names come sorted; g carries the global flag and sp the sparse flag.
        QCOMPARE(vars.join(' '), QString("a:0:0:double:1x1 ans:0:0:double:1x1 b:0:0:cell:1x2 g:1:0:double:1x1 m:0:0:double:2x3x4 "
                                         "s:0:0:struct:1x1 sp:0:1:double:3x3"));
        QVERIFY(DebugStackFrames.isEmpty());
        // The odd folder is not reported, and the work folder known before is dropped rather than
        // kept.
        QCOMPARE(CurrentOctaveDir, QString());
        // The local Octave is about to be destroyed, so nothing may send to it later.
        SetOctaveInput(nullptr);
    }

    // What Vexmira_GetVars writes, byte for byte, for what whos, dbstatus
    // and dbstack give (and for values they cannot give but a caller may
    // pass): the layout the reader takes, every value on its line.
    void helperWritesTheReadersLayout_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("teardown");
        QTest::addColumn<QString>("expected"); // %W: the folder Octave is in
        // The call that passes Octave's own whos, dbstatus and dbstack answers.
        const QString real = "Vexmira_GetVars(whos,dbstatus,dbstack)";
        const auto block = [](const QStringList &lines) { return lines.join('\n') + '\n'; };
        // Six zero numbers: no variables, breakpoint groups, frames or error blocks, debugger off,
        // no frame shown.
        QTest::newRow("empty workspace") << "clear all" << real << "" << "0 0 0 0 0 0\n%W\n";
        // Variables come sorted by byte value, so the capital L comes first; m is 2x3x4 doubles,
        // 24 times 8 gives 192 bytes; h is declared global but never set, so it is 0x0 with the
        // global flag.
        QTest::newRow("classes, sizes, globals, sparse")
            << "clear all; a=1; b={1,'x'}; s.q=2; c='hello'; i8=int8([1 2 3]); L=true(2); m=zeros(2,3,4); e=[];"
               " z=zeros(0,3); fh=@sin; cx=[1+2i 3]; st=\"x\"; big=zeros(1,0,2,5); u=uint16(7); sg=single(pi);"
               " global g; g=5; sp=sparse(eye(3)); global h"
            << real << ""
            << "18 0 0 0 0 0\n%W\n"
                   + block({"L", "0", "4", "0", "2x2", "logical", "a", "0", "8", "0", "1x1", "double",
                            "b", "0", "9", "0", "1x2", "cell", "big", "0", "0", "0", "1x0x2x5", "double",
                            "c", "0", "5", "0", "1x5", "char", "cx", "0", "32", "0", "1x2", "double",
                            "e", "0", "0", "0", "0x0", "double", "fh", "0", "0", "0", "1x1", "function_handle",
                            "g", "1", "8", "0", "1x1", "double", "h", "1", "0", "0", "0x0", "double",
                            "i8", "0", "3", "0", "1x3", "int8", "m", "0", "192", "0", "2x3x4", "double",
                            "s", "0", "8", "0", "1x1", "struct", "sg", "0", "4", "0", "1x1", "single",
                            "sp", "0", "80", "1", "3x3", "double", "st", "0", "1", "0", "1x1", "char",
                            "u", "0", "2", "0", "1x1", "uint16", "z", "0", "0", "0", "0x3", "double"});
        // A text with a line break would shift every line after it: it is
        // left empty, and the reader skips a variable without a name.
        QTest::newRow("odd names and classes, a large size")
            << "clear all; w = struct('name', {['odd' char(10) 'name'], 'ü %d \\n x', 'ok', 'cr'},"
               " 'size', {[1 1], [2 3], [], [4 5 6 7 8]}, 'bytes', {8, 5e9, 0, 1},"
               " 'class', {'double', 'char', ['a' char(13) 'b'], 'x.y'},"
               " 'global', {false, true, false, false}, 'sparse', {false, false, true, false});"
            << "Vexmira_GetVars(w,dbstatus,dbstack)" << ""
            << "4 0 0 0 0 0\n%W\n"
                   + block({"", "0", "8", "0", "1x1", "double", "ü %d \\n x", "1", "5000000000", "0", "2x3", "char",
                            "ok", "0", "0", "1", "", "", "cr", "0", "1", "0", "4x5x6x7x8", "x.y"});
        QTest::newRow("breakpoint groups and frames")
            << "clear all; b = struct('name', {'f', ['g' char(10) 'h'], 'k'}, 'file', {'/a b/f.m', '/x/g.m', '/k.m'},"
               " 'line', {[3 7], 5, []}); f = struct('file', {'/a b/f.m', ''}, 'name', {'f', 'top'}, 'line', {4, 0});"
            << "Vexmira_GetVars(struct('name', {}),b,f)" << ""
            << "0 3 2 0 0 0\n%W\n"
                   + block({"2", "/a b/f.m", "f", "3", "/a b/f.m", "f", "7", "1", "/x/g.m", "", "5", "0",
                            "/a b/f.m", "f", "4", "", "top", "0"});
        // Stopped in vxstop: two variables, one group, one frame, debugger on, frame 1 shown.
        QTest::newRow("stopped at a breakpoint")
            << "clear all; dbstop('vxstop','3'); vxstop(1)" << real << "dbquit; dbclear all"
            << "2 1 1 0 1 1\n%W\n"
                   + block({"r", "0", "8", "0", "1x1", "double", "x", "0", "8", "0", "1x1", "double",
                            "1", "%W/vxstop.m", "vxstop", "3", "%W/vxstop.m", "vxstop", "3"});
        // With a condition set, dbstatus answers a structure that holds the
        // breakpoints in a field of its own.
        const QString vxstopBreakpoint = block({"1", "%W/vxstop.m", "vxstop", "3"});
        // Seven conditions, each tried alone and with a line breakpoint, make fourteen rows.
        for (const char *condition : {"error", "error vx:id", "warning", "warning vx:w", "caught error",
                                      "caught error vx:id", "interrupt"}) {
            QTest::addRow("dbstop if %s alone", condition)
                << QString("clear all; dbstop if %1").arg(condition) << real << "dbclear all" << "0 0 0 0 0 0\n%W\n";
            QTest::addRow("dbstop if %s and a line breakpoint", condition)
                << QString("clear all; dbstop if %1; dbstop('vxstop','3'); clear ans").arg(condition) << real
                << "dbclear all"
                << "0 1 0 0 0 0\n%W\n" + vxstopBreakpoint;
        }
        // dbstack names a subfunction alone; dbstatus names it with its file's.
        const auto frame = [](const QString &name, int line) {
            return QStringList{"%W/vxnest.m", name, QString::number(line)};
        };
        QTest::newRow("stopped on an error in a subfunction, a breakpoint set")
            << "clear all; dbstop if error; dbstop('vxstop','3'); vxnest(2, true)" << real << "dbquit; dbclear all"
            << "4 1 3 0 1 1\n%W\n"
                   + block(QStringList{"a", "0", "8", "0", "1x1", "double", "b", "0", "8", "0", "1x1", "double",
                                       "fail", "0", "1", "0", "1x1", "logical", "r", "0", "8", "0", "1x1", "double"}
                           + QStringList{"1", "%W/vxstop.m", "vxstop", "3"} + frame("vxin", 11)
                           + frame("vxmid", 6) + frame("vxnest", 2));
        QTest::newRow("a stack of three after up: the middle frame is shown")
            << "clear all; dbstop('vxnest','9'); vxnest(2, false)\ndbup" << real << "dbquit; dbclear all"
            << "3 1 3 0 1 2\n%W\n"
                   + block(QStringList{"fail", "0", "1", "0", "1x1", "logical", "x", "0", "8", "0", "1x1", "double",
                                       "y", "0", "8", "0", "1x1", "double"}
                           + QStringList{"1", "%W/vxnest.m",
                                                                                          "vxnest>vxin", "9"}
                           + frame("vxin", 9) + frame("vxmid", 6) + frame("vxnest", 2));
        // Three dbup steps pass the outermost frame: the shown number is 0 and the workspace is
        // the top level's, holding only top.
        QTest::newRow("up past the outermost frame: the top level")
            << "clear all; top = 1; dbstop('vxnest','9'); clear ans; vxnest(2, false)\ndbup\ndbup\ndbup" << real
            << "dbquit; dbclear all"
            << "1 1 3 0 1 0\n%W\n"
                   + block(QStringList{"top", "0", "8", "0", "1x1", "double"} + QStringList{"1", "%W/vxnest.m",
                                                                                            "vxnest>vxin", "9"}
                           + frame("vxin", 9) + frame("vxmid", 6) + frame("vxnest", 2));
        // The debugger is on with no frame at all.
        QTest::newRow("keyboard at the top level: on, no frames")
            << "clear all; keyboard" << real << "dbquit" << "0 0 0 0 1 0\n%W\n";
        QTest::newRow("stopped on an error in a script")
            << "clear all; dbstop if error; vxscript" << real << "dbquit; dbclear all"
            << "1 0 1 0 1 1\n%W\n"
                   + block({"sa", "0", "8", "0", "1x1", "double", "%W/vxscript.m", "vxscript", "2"});
    }
    void helperWritesTheReadersLayout()
    {
        QFETCH(QString, setup);
        QFETCH(QString, call);
        QFETCH(QString, teardown);
        QFETCH(QString, expected);
        // The same Octave serves every row; each setup begins with clear all and the teardown
        // leaves the debugger, so rows do not see each other's state.
        TOctaveWithHelper &o = octaveWithHelper();
        SendOctaveCommand(setup);
        // The request leaves the workspace and the last error as they were.
        const QString untouched = "[strjoin(who()', ' ') '|' lasterr()]";
        const QByteArray before = o.value(untouched);
        const QStringList files = o.snapshot(call);
        QCOMPARE(files.size(), 3);
        QCOMPARE(o.value(untouched), before);
        const QByteArray text = takeFile(files[0]);
        // All three reply files are removed, not only the one compared.
        takeFile(files[1]);
        takeFile(files[2]);
        if (!teardown.isEmpty())
            SendOctaveCommand(teardown);
        // Line by line, so that a failure names the first line that differs.
        QCOMPARE(QString::fromUtf8(text).split('\n'), QString(expected).replace("%W", o.work.path()).split('\n'));
        const TWorkspaceSnapshot parsed = ReadWorkspaceSnapshot(text);
        // What the helper wrote must also parse without a problem.
        QVERIFY2(!parsed.Malformed, qPrintable(parsed.Problem));
    }

    // The names file: the workspace's names, then the keywords and the
    // functions Octave reaches, which follow the load path and the current
    // folder, a file just added to the folder included. The path file is
    // Octave's path.
    void helperNamesFollowThePathAndFolder()
    {
        TOctaveWithHelper &o = octaveWithHelper();
        const QString other = o.work.filePath("other"), third = o.work.filePath("third");
        QVERIFY(QDir().mkpath(other) && QDir().mkpath(third));
        writeFile(other + "/vxother.m", "function vxother\nend\n");
        writeFile(third + "/vxthird.m", "function vxthird\nend\n");
        // Runs setup, asks for a snapshot and gives the names file's lines; an empty list when the
        // reply did not name three files.
        const auto names = [&o](const QString &setup) {
            SendOctaveCommand(setup);
            const QStringList files = o.snapshot("Vexmira_GetVars(whos,dbstatus,dbstack)");
            if (files.size() != 3)
                return QStringList{};
            takeFile(files[0]);
            takeFile(files[2]);
            return QString::fromUtf8(takeFile(files[1])).split('\n');
        };
        QStringList n = names("clear all; zz1=1; aa2=2;");
        // The workspace's names come first, sorted.
        QCOMPARE(n.mid(0, 2), (QStringList{"aa2", "zz1"}));
        for (const char *f : {"for", "sin", "strsplit", "Vexmira_GetVars", "vxstop"})
            QVERIFY2(n.contains(f), f);
        // The other folder is not on the path yet, and vxfresh has not been written.
        QVERIFY(!n.contains("vxother") && !n.contains("vxfresh"));
        // The folder's time stamp, in whole seconds, set by hand.
        const auto stampFolder = [&o](qint64 seconds) {
            const struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(o.work.path()).constData(), times, 0) == 0;
        };
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Kept from here on: the folder's last change is seconds old.
        QVERIFY(stampFolder(now - 10));
        QVERIFY(!names("").contains("vxfresh"));
        writeFile(o.work.filePath("vxfresh.m"), "function vxfresh\nend\n");
        // A stamp that is still to come: every list is gathered within its
        // second, however late the machine answers.
        QVERIFY(stampFolder(now + 60));
        // With the stamp moved forward, the newly written file is found.
        QVERIFY(names("").contains("vxfresh"));
        // A file added within that second leaves the stamp as it was.
        writeFile(o.work.filePath("vxfresh2.m"), "function vxfresh2\nend\n");
        QVERIFY(stampFolder(now + 60));
        QVERIFY(names("").contains("vxfresh2"));
        // Adding a folder to the path brings its functions in; removing it takes them out again.
        QVERIFY(names("addpath(" + OctaveStringExpr(other) + ")").contains("vxother"));
        QVERIFY(!names("rmpath(" + OctaveStringExpr(other) + ")").contains("vxother"));
        // Changing into a folder brings its functions in; changing back drops them and shows the
        // work folder's again.
        QVERIFY(names("cd(" + OctaveStringExpr(third) + ")").contains("vxthird"));
        n = names("cd(" + OctaveStringExpr(o.work.path()) + ")");
        QVERIFY(!n.contains("vxthird") && n.contains("vxfresh"));

        const QStringList files = o.snapshot("Vexmira_GetVars(whos,dbstatus,dbstack)");
        QCOMPARE(files.size(), 3);
        takeFile(files[0]);
        takeFile(files[1]);
        // The path file equals Octave's path() followed by one line feed.
        QCOMPARE(takeFile(files[2]), o.value("[path() \"\\n\"]"));
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "test_snapshot.moc"
