// Running scripts and the debugger's commands and marks, as plain logic and
// against the real Octave.
#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/debugcommands.h"
#include "core/octavestatement.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/octavepeers.h"

namespace {

// A tree of script folders: a plain one, a link to it, and hostile names.
struct ScriptTree {
    // Owns the whole folder tree. QTemporaryDir removes it by default when the ScriptTree is
    // destroyed, so each test row that builds a tree starts from fresh folders.
    QTemporaryDir tmp;
    QString root;
    ScriptTree()
    {
        // The canonical path resolves any link in the temporary location. Paths built from root
        // can then equal the resolved paths that Octave and the path lookups report, for example
        // "$R/scripts" against the folder pwd prints.
        root = QFileInfo(tmp.path()).canonicalFilePath();
        // Besides the two plain folders, each name carries one hard case for quoting: a single
        // quote, a line feed, a colon, and a mix of quote, semicolon, blank and line feed. The
        // rows and the Octave runs refer to these folders by name.
        for (const char *d : {"scripts", "other", "q'x", "n\nl", "a:b", "it's ; x\ny"})
            QDir(root).mkpath(QString::fromUtf8(d));
        // On Unix this makes root/link a symbolic link to root/scripts. Rows that say "$R/link"
        // check that a script reached through it counts as being in its real folder.
        QFile::link(root + "/scripts", root + "/link");
    }
    // Replaces every "$R" with root. The argument is taken by value, so the caller's string stays
    // as written; "$R/scripts" becomes root + "/scripts".
    QString expand(QString s) const { return s.replace("$R", root); }
    // Expands each entry in order, so a row's load-path list keeps its order after expansion.
    QStringList expand(const QStringList &l) const
    {
        QStringList out;
        for (const QString &s : l)
            out << expand(s);
        return out;
    }
    // Truncates an existing file, because WriteOnly empties it on open. A file that can't be
    // opened is skipped without any error, so a test then meets a missing file rather than a
    // failure here.
    void write(const QString &file, const QByteArray &text) const
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
};

// Prints marks as "line:kind" joined by commas, in vector order. For example, {5,0} and {7,1} give
// "5:0,7:1", and no marks give "", which the rows use to mean nothing is shown.
QString marksText(const QVector<TDebugMark> &marks)
{
    QStringList parts;
    for (const TDebugMark &m : marks)
        parts << QStringLiteral("%1:%2").arg(m.Line).arg(m.Kind);
    return parts.join(',');
}

// "file@line;file@line" into breakpoints or frames.
template <typename T>
QVector<T> entries(const QString &text, const QString &root)
{
    // Parses "file@line;file@line". An empty text yields no entries because empty parts are
    // skipped, which is how rows say "no breakpoints" or "no frames".
    QVector<T> out;
    for (const QString &e : text.split(';', Qt::SkipEmptyParts)) {
        T t;
        // Takes the part before the first '@' and puts root in place of "$R". QString(...) makes a
        // copy, so replace works on that copy and not on a temporary section result.
        t.FileName = QString(e.section('@', 0, 0)).replace("$R", root);
        // The function name is the file name without folder and last suffix, so "/s/helper_.m"
        // gives "helper_", the caption that debugState expects.
        t.FunctionName = QFileInfo(t.FileName).completeBaseName();
        // Takes the text after the first '@'. A text that is not a number gives 0, the same value
        // the "frame without a line" row writes out as "@0".
        t.Line = e.section('@', 1, 1).toInt();
        out << t;
    }
    return out;
}

// The text Octave printed between "<" and ">" (prompts and echoes aside).
QString tagged(const QString &out)
{
    // Finds the first '<' and the first '>' after it. If either is missing the result is "(none)",
    // so a failed Octave command shows up as a mismatch in the comparison instead of as an empty
    // string.
    const int from = out.indexOf('<');
    const int to = out.indexOf('>', from + 1);
    // For output "ans <1 3> more", from is 4 and to is 8, so mid(5, 3) gives "1 3".
    return from < 0 || to < 0 ? QString("(none)") : out.mid(from + 1, to - from - 1);
}

// Every "<F file line>" or "<B file line>" Octave printed, as frames or
// breakpoints.
template <typename T>
QVector<T> reported(const QString &out, QChar kind)
{
    QVector<T> list;
    // The kind letter is filled in through arg, giving for example "<B (.*) (\d+)>". The greedy
    // (.*) runs to the last blank before the digits, so a file name that contains blanks is
    // captured whole.
    const QRegularExpression re(QStringLiteral("<%1 (.*) (\\d+)>").arg(kind));
    auto it = re.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        T t;
        // The file is taken exactly as Octave printed it, without canonicalisation, so the marks
        // code has to match Octave's resolved paths against the editor's own paths.
        t.FileName = m.captured(1);
        t.FunctionName = QFileInfo(t.FileName).completeBaseName();
        t.Line = m.captured(2).toInt();
        list << t;
    }
    return list;
}

// An Octave snippet that prints each stack frame as "<F file line>" on its own line, the format
// that reported<T_debugStack> parses with 'F'. Its variables end in "_" so they stay clear of the
// walk scripts' names.
const char *kShowStack = "s_=dbstack;for k_=1:numel(s_),printf('<F %s %d>\\n',s_(k_).file,s_(k_).line);end";
// The same for dbstatus: each breakpoint is printed as "<B file line>" for reported<T_breakpoint>
// with 'B'.
const char *kShowBreakpoints = "s_=dbstatus;for k_=1:numel(s_),printf('<B %s %d>\\n',s_(k_).file,s_(k_).line);end";

} // namespace

class TestDebugCommands : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a script, the current folder and the load path, plus the answer the folder
    // question would return. It then gives the expected status, the command text, and whether the
    // question was asked at all.
    void runCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("currentDir");
        QTest::addColumn<QStringList>("pathList");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asked");

        const QStringList none;
        // The script's folder is already current, so it runs unasked; "{run}" is later replaced by
        // RunScriptText of the file.
        QTest::newRow("current folder") << "$R/scripts/test.m" << "$R/scripts" << none << int(paCancel)
                                        << int(rpGo) << "{run}" << false;
        QTest::newRow("current folder with slash") << "$R/scripts/test.m" << "$R/scripts/" << none
                                                   << int(paCancel) << int(rpGo) << "{run}" << false;
        QTest::newRow("load path without slash") << "$R/scripts/test.m" << "$R/other" << QStringList{"$R/scripts"}
                                                 << int(paCancel) << int(rpGo) << "{run}" << false;
        QTest::newRow("load path with slash") << "$R/scripts/test.m" << "$R/other" << QStringList{"$R/scripts/"}
                                              << int(paCancel) << int(rpGo) << "{run}" << false;
        // paChange puts a cd to the folder, with a trailing slash, before the run line. Its own
        // "\n" makes it a separate statement.
        QTest::newRow("change") << "$R/scripts/test.m" << "$R/other" << none << int(paChange) << int(rpGo)
                                << "cd('$R/scripts/');\n{run}" << true;
        // paAdd puts addpath in front of the run line on the same line, with no line break.
        QTest::newRow("add") << "$R/scripts/test.m" << "$R/other" << none << int(paAdd) << int(rpGo)
                             << "addpath('$R/scripts/');{run}" << true;
        // A cancelled question gives rpCancelled and an empty text, so nothing is left to send.
        QTest::newRow("cancel") << "$R/scripts/test.m" << "$R/other" << none << int(paCancel) << int(rpCancelled)
                                << "" << true;
        // The quote in the folder is doubled inside the Octave string, so q'x is written q''x.
        QTest::newRow("quote in the folder") << "$R/q'x/test.m" << "$R/other" << none << int(paChange) << int(rpGo)
                                             << "cd('$R/q''x/');\n{run}" << true;
        // A line feed in the folder is written as a concatenation with char(10). The command
        // therefore stays on one line while still naming the folder exactly.
        QTest::newRow("line feed in the folder stays one line")
            << "$R/n\nl/test.m" << "$R/other" << none << int(paAdd) << int(rpGo)
            << "addpath(['$R/n' char(10) 'l/']);{run}" << true;
        // The folder holds the path separator, so adding it is refused with rpFolderNotAddable
        // even though the user chose paAdd. The cd in the next row is still accepted.
        QTest::newRow("path separator in the folder is not added")
            << "$R/a:b/test.m" << "$R/other" << none << int(paAdd) << int(rpFolderNotAddable) << "" << true;
        QTest::newRow("path separator in the folder, change") << "$R/a:b/test.m" << "$R/other" << none
                                                              << int(paChange) << int(rpGo) << "cd('$R/a:b/');\n{run}"
                                                              << true;
        // A file name that reads as code runs through source() with the full quoted path. No
        // question is asked, and the name never becomes a statement of its own.
        QTest::newRow("code as a name runs as source") << "$R/other/disp(7);y.m" << "$R/other" << none
                                                       << int(paCancel) << int(rpGo)
                                                       << "source('$R/other/disp(7);y.m');" << false;
        QTest::newRow("hyphen") << "$R/scripts/my-script.m" << "$R/other" << none << int(paCancel) << int(rpGo)
                                << "source('$R/scripts/my-script.m');" << false;
        QTest::newRow("digit first") << "$R/scripts/2nd.m" << "$R/scripts" << none << int(paCancel) << int(rpGo)
                                     << "source('$R/scripts/2nd.m');" << false;
        QTest::newRow("blank") << "$R/scripts/a b.m" << "$R/scripts" << none << int(paCancel) << int(rpGo)
                               << "source('$R/scripts/a b.m');" << false;
        QTest::newRow("keyword") << "$R/scripts/end.m" << "$R/scripts" << none << int(paCancel) << int(rpGo)
                                 << "source('$R/scripts/end.m');" << false;
        QTest::newRow("quote in a source path") << "$R/q'x/a-b.m" << "$R/other" << none << int(paCancel)
                                                << int(rpGo) << "source('$R/q''x/a-b.m');" << false;
        // The script is opened through the link while its real folder is current; the folder still
        // counts as current, so no question is asked.
        QTest::newRow("symlinked script, real folder current") << "$R/link/test.m" << "$R/scripts" << none
                                                               << int(paCancel) << int(rpGo) << "{run}" << false;
        QTest::newRow("symlinked script, real folder on the path") << "$R/link/test.m" << "$R/other"
                                                                   << QStringList{"$R/scripts"} << int(paCancel)
                                                                   << int(rpGo) << "{run}" << false;
        QTest::newRow("folder current through a link") << "$R/scripts/test.m" << "$R/link" << none
                                                       << int(paCancel) << int(rpGo) << "{run}" << false;
        // A folder name that is only a prefix does not count: "$R/script" on the path and
        // "$R/scripts2" as current leave "$R/scripts" neither current nor on the path, so the
        // question is asked.
        QTest::newRow("a folder name is not a prefix") << "$R/scripts/test.m" << "$R/scripts2" << QStringList{"$R/script"}
                                                       << int(paChange) << int(rpGo) << "cd('$R/scripts/');\n{run}"
                                                       << true;
    }
    void runCommand()
    {
        QFETCH(QString, file);
        QFETCH(QString, currentDir);
        QFETCH(QStringList, pathList);
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, asked);
        ScriptTree tree;
        bool wasAsked = false;
        // The callback records that the question was asked and returns the row's answer. Rows
        // whose "asked" is false prove that BuildRunCommand did not call it.
        const TRunCommand c = BuildRunCommand(tree.expand(file), tree.expand(currentDir), tree.expand(pathList), [&] {
            wasAsked = true;
            return answer;
        });
        QCOMPARE(int(c.Status), status);
        // {run} stands for the file's run line, pinned by runScriptText.
        QCOMPARE(c.Text, tree.expand(text).replace("{run}", RunScriptText(tree.expand(file))));
        QCOMPARE(wasAsked, asked);
        // A change of folder is a statement of its own; nothing else, not a
        // folder's line feed, ends a line.
        QCOMPARE(c.Text.count('\n'), c.Text.startsWith("cd(") ? 1 : 0);
    }

    // The one line: Octave picks the bare name or source() as it runs it,
    // and every spelling of the file stays inside its string.
    void runScriptText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        // The bare name is used only if no variable shadows it and which() resolves the name to
        // this same file. Otherwise the else branch runs source() on the full path.
        QTest::newRow("identifier: bare name when Octave resolves it to the file")
            << "/s/test.m"
            << "if ~exist('test','var')&&is_same_file((@()which('test'))(),'/s/test.m'),test,else,source('/s/test.m');end";
        QTest::newRow("quote in the folder")
            << "/q'x/t.m" << "if ~exist('t','var')&&is_same_file((@()which('t'))(),'/q''x/t.m'),t,else,source('/q''x/t.m');end";
        // A carriage return is spelled char(13) in the same way as a line feed is spelled
        // char(10), in both the which comparison and the source call.
        QTest::newRow("line feed and carriage return in the folder")
            << "/n\nl\r/f.m"
            << "if ~exist('f','var')&&is_same_file((@()which('f'))(),['/n' char(10) 'l' char(13) '/f.m']),f,else,"
               "source(['/n' char(10) 'l' char(13) '/f.m']);end";
        // Dots, "%" and "#" sit inside quotes and are passed through unchanged. Inside an Octave
        // string they start neither a continuation nor a comment.
        QTest::newRow("continuation dots and comment signs in the folder")
            << "/a...b%c#d/t.m"
            << "if ~exist('t','var')&&is_same_file((@()which('t'))(),'/a...b%c#d/t.m'),t,else,"
               "source('/a...b%c#d/t.m');end";
        // A name that is not an identifier, or a keyword such as "end", cannot be called bare, so
        // only source() is written.
        QTest::newRow("not an identifier: source alone") << "/s/my-script.m" << "source('/s/my-script.m');";
        QTest::newRow("keyword: source alone") << "/s/end.m" << "source('/s/end.m');";
    }
    // Besides matching the text exactly, the text has to form a single complete statement after
    // one AddLine. Any line break or open bracket would leave the statement incomplete.
    void runScriptText()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QCOMPARE(RunScriptText(file), text);
        // One statement, which Octave answers with one prompt.
        TOctaveStatement statement;
        statement.AddLine(text);
        QVERIFY(statement.Complete());
    }

    // Rows map (has file, debugging, debugger quit by saving) to a run step. A quit caused by
    // saving counts as not debugging, so it starts the script again instead of sending dbcont.
    void runStep_data()
    {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("debugMode");
        QTest::addColumn<bool>("quitBySave");
        QTest::addColumn<int>("step");
        QTest::newRow("no file") << false << true << false << int(rsNothing);
        QTest::newRow("not debugging") << true << false << false << int(rsStart);
        QTest::newRow("debugging") << true << true << false << int(rsContinue);
        QTest::newRow("save quit the debugger: no dbcont") << true << true << true << int(rsStart);
    }
    void runStep()
    {
        QFETCH(bool, hasFile);
        QFETCH(bool, debugMode);
        QFETCH(bool, quitBySave);
        QFETCH(int, step);
        QCOMPARE(int(ChooseRunStep(hasFile, debugMode, quitBySave)), step);
    }

    // The set command wraps dbstop in Vexmira_bp with the full path. Clear uses only the function
    // name and the line, both as strings. "where" is the command sent before the set.
    void breakpointCommands_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("where"); // sent before the set command
        QTest::newRow("plain") << "/s/test.m" << 12 << "Vexmira_bp('/s/test.m',dbstop('test','12'));"
                               << "dbclear('test','12');" << "Vexmira_bp('/s/test.m','test');";
        // Quotes are doubled in both the path and the function name, so it's.m becomes 'it''s'.
        QTest::newRow("quote in folder and name") << "/q'x/it's.m" << 3 << "Vexmira_bp('/q''x/it''s.m',dbstop('it''s','3'));"
                                                  << "dbclear('it''s','3');" << "Vexmira_bp('/q''x/it''s.m','it''s');";
        // The path is concatenated around char(10), while the function name "f" needs no escaping.
        QTest::newRow("line feed in the folder") << "/n\nl/f.m" << 1
                                                 << "Vexmira_bp(['/n' char(10) 'l/f.m'],dbstop('f','1'));"
                                                 << "dbclear('f','1');" << "Vexmira_bp(['/n' char(10) 'l/f.m'],'f');";
    }
    void breakpointCommands()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, set);
        QFETCH(QString, clear);
        QCOMPARE(BreakpointSetCommand(file, line), set);
        QCOMPARE(BreakpointClearCommand(file, line), clear);
        QFETCH(QString, where);
        QCOMPARE(BreakpointWhereCommand(file), where);
    }

    // Kinds as the rows show them: 0 is a breakpoint, 1 a stop, 2 both on one line, 3 a stop past
    // the end moved to the last line, and 4 that moved stop on a breakpoint. For example, a stop
    // at 120 in a 100-line script gives "100:3".
    void marks_data()
    {
        QTest::addColumn<QString>("breakpoints");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("marks");
        QTest::newRow("breakpoint") << "$R/scripts/f.m@5" << "" << "$R/scripts/f.m" << 10 << "5:0";
        QTest::newRow("stop") << "" << "$R/scripts/f.m@7" << "$R/scripts/f.m" << 10 << "7:1";
        QTest::newRow("both") << "$R/scripts/f.m@7" << "$R/scripts/f.m@7" << "$R/scripts/f.m" << 10 << "7:2";
        QTest::newRow("breakpoint and a stop elsewhere") << "$R/scripts/f.m@2" << "$R/scripts/f.m@7"
                                                         << "$R/scripts/f.m" << 10 << "2:0,7:1";
        QTest::newRow("stop past the end") << "" << "$R/scripts/f.m@120" << "$R/scripts/f.m" << 100 << "100:3";
        QTest::newRow("stop past the end on a breakpoint") << "$R/scripts/f.m@100" << "$R/scripts/f.m@120"
                                                           << "$R/scripts/f.m" << 100 << "100:4";
        QTest::newRow("stop after the last statement on the empty last line")
            << "" << "$R/scripts/f.m@11" << "$R/scripts/f.m" << 11 << "11:1";
        QTest::newRow("script not open") << "$R/scripts/g.m@5" << "$R/scripts/g.m@7" << "$R/scripts/f.m" << 10 << "";
        QTest::newRow("new script without a file") << "$R/scripts/g.m@5" << "$R/scripts/g.m@7" << "" << 10 << "";
        // Two identical breakpoints produce a single mark; duplicates are not drawn twice.
        QTest::newRow("same breakpoint twice, one mark") << "$R/scripts/f.m@5;$R/scripts/f.m@5" << ""
                                                         << "$R/scripts/f.m" << 10 << "5:0";
        // In a recursive call both frames give a stop mark, in frame order, so the result is
        // "7:1,3:1" and not a sorted list.
        QTest::newRow("recursion: two frames") << "" << "$R/scripts/f.m@7;$R/scripts/f.m@3" << "$R/scripts/f.m"
                                               << 10 << "7:1,3:1";
        // A breakpoint beyond the last line is left out, unlike a stop, which moves to the last
        // line.
        QTest::newRow("breakpoint past the end is not shown") << "$R/scripts/f.m@40" << "" << "$R/scripts/f.m"
                                                              << 10 << "";
        QTest::newRow("script opened through a link") << "$R/scripts/f.m@5" << "$R/scripts/f.m@5"
                                                      << "$R/link/f.m" << 10 << "5:2";
        QTest::newRow("frame without a line") << "" << "$R/scripts/f.m@0" << "$R/scripts/f.m" << 10 << "";
    }
    void marks()
    {
        QFETCH(QString, breakpoints);
        QFETCH(QString, frames);
        QFETCH(QString, script);
        QFETCH(int, lineCount);
        QFETCH(QString, marks);
        ScriptTree tree;
        // f.m exists on disk, both at its real path and through the link; g.m is never written.
        // The path lookups in the rows therefore run against a real file.
        tree.write(tree.root + "/scripts/f.m", "x=1;\n");
        const auto b = entries<T_breakpoint>(breakpoints, tree.root);
        const auto f = entries<T_debugStack>(frames, tree.root);
        QCOMPARE(marksText(DebugMarksForScript(b, f, TScriptPaths::Of(tree.expand(script)), lineCount)), marks);
    }

    // "before" is a list of line:kind pairs, "line" the line whose breakpoint is removed, "after"
    // the marks left, and "changed" whether anything was altered.
    void removeBreakpointMark_data()
    {
        QTest::addColumn<QString>("before"); // line:kind,...
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("changed");
        QTest::newRow("0 is deleted") << "5:0,7:1" << 5 << "7:1" << true;
        // Removing the breakpoint from a combined mark leaves the stop: 2 becomes 1 and 4 becomes
        // 3. Kinds 1 and 3 hold no breakpoint and stay as they are.
        QTest::newRow("2 becomes 1") << "7:2" << 7 << "7:1" << true;
        QTest::newRow("4 becomes 3") << "100:4" << 100 << "100:3" << true;
        QTest::newRow("1 untouched") << "7:1" << 7 << "7:1" << false;
        QTest::newRow("3 untouched") << "100:3" << 100 << "100:3" << false;
        // The plain stop at 7:1 is skipped; the 7:2 after it still loses its breakpoint and
        // becomes 7:1.
        QTest::newRow("a stop is passed over") << "7:1,7:2" << 7 << "7:1,7:1" << true;
        QTest::newRow("other line untouched") << "5:0" << 6 << "5:0" << false;
    }
    void removeBreakpointMark()
    {
        QFETCH(QString, before);
        QFETCH(int, line);
        QFETCH(QString, after);
        QFETCH(bool, changed);
        QVector<TDebugMark> marks;
        unsigned bits = 0;
        for (const QString &m : before.split(',')) {
            marks << TDebugMark{m.section(':', 0, 0).toInt(), m.section(':', 1, 1).toInt()};
            if (marks.last().Line == line)
                bits |= 1u << marks.last().Kind;
        }
        // The vector is changed in place and the return value reports whether any mark was
        // altered.
        QCOMPARE(RemoveBreakpointMark(marks, line), changed);
        QCOMPARE(marksText(marks), after);
        // The editor's view of one line: a set of kinds.
        unsigned expectedBits = 0;
        for (const TDebugMark &m : std::as_const(marks))
            if (m.Line == line)
                expectedBits |= 1u << m.Kind;
        QCOMPARE(RemoveBreakpointMarkBits(bits), expectedBits);
    }


    void debuggerCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("sent");
        // continue, step and quit are sent with a closing ";\n", up and down with "\n" alone. Both
        // step entries send the same dbstep.
        QTest::newRow("continue") << "continue" << "dbcont;\n";
        QTest::newRow("step") << "step" << "dbstep;\n";
        QTest::newRow("step key") << "stepkey" << "dbstep;\n";
        QTest::newRow("quit") << "quit" << "dbquit;\n";
        QTest::newRow("up") << "up" << "dbup\n";
        QTest::newRow("down") << "down" << "dbdown\n";
    }
    void debuggerCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, sent);
        // Maps each row's name to the command function it tests, so one test body covers all six.
        const QHash<QString, bool (*)()> commands{{"continue", DebugContinue}, {"step", DebugStep},
                                                   {"stepkey", DebugStepKey}, {"quit", DebugQuit},
                                                   {"up", DebugUp},           {"down", DebugDown}};
        RecordingOctave r;
        // Commands sent from here on go to the recording instead of a real Octave process.
        SetOctaveInput(&r);
        // Outside the debugger Octave rejects them: nothing is sent.
        DebugMode = false;
        // With DebugMode false the function returns false and writes nothing, which r.writes
        // confirms.
        QVERIFY(!commands.value(command)());
        QVERIFY(r.writes.isEmpty());
        DebugMode = true;
        QVERIFY(commands.value(command)());
        // In debug mode exactly one write is made, holding the row's text.
        QCOMPARE(r.texts(), QStringList{sent});
        QVERIFY(r.lastAwaits());
        // Resets the global debug flag and detaches r before it goes out of scope. Otherwise later
        // tests would start in debug mode with a pointer to a destroyed object.
        DebugMode = false;
        SetOctaveInput(nullptr);
    }

    // The captions are the frames' function names in frame order, innermost first. An empty root
    // is enough because these paths hold no "$R".
    void debugState_data()
    {
        QTest::addColumn<QString>("frames");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("no frames") << "" << QStringList{};
        QTest::newRow("one frame") << "/s/walk_.m@2" << QStringList{"walk_"};
        QTest::newRow("two frames") << "/s/helper_.m@2;/s/walk_.m@3" << QStringList{"helper_", "walk_"};
    }
    void debugState()
    {
        QFETCH(QString, frames);
        QFETCH(QStringList, captions);
        QCOMPARE(DebugStateOf(entries<T_debugStack>(frames, QString())).StackCaptions, captions);
    }

    // scripts holds a.m at index 0 and link/f.m at index 1. "activate" is an index into that list
    // or -1, "open" a path to open or "", and "shown" the index of the frame Octave shows, with -1
    // meaning the top level.
    void autoOpen_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("stoppedIn"); // frames, innermost first
        QTest::addColumn<int>("shown");         // the frame Octave shows
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("activate");
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("line");
        QTest::newRow("off opens nothing") << false << "$R/scripts/g.m@1" << 0 << false << -1 << "" << 0;
        // f.m is reported by its real path but is open through the link, and it is still found as
        // index 1.
        QTest::newRow("script opened through a link, reported resolved")
            << true << "$R/scripts/f.m@1" << 0 << true << 1 << "" << 1;
        QTest::newRow("script reported as it was opened") << true << "$R/link/f.m@1" << 0 << true << 1 << "" << 1;
        QTest::newRow("a file not open is opened") << true << "$R/scripts/g.m@1" << 0 << true << -1 << "$R/scripts/g.m"
                                                   << 1;
        QTest::newRow("a deleted file is not opened") << true << "$R/scripts/gone.m@1" << 0 << true << -1 << "" << 1;
        // pipe.m is a named pipe, not a regular file, so it is not opened either.
        QTest::newRow("a pipe is not opened") << true << "$R/scripts/pipe.m@1" << 0 << true << -1 << "" << 1;
        QTest::newRow("after up: the caller's file and line")
            << true << "$R/scripts/g.m@3;$R/scripts/f.m@7" << 1 << true << 1 << "" << 7;
        QTest::newRow("up to the top level: nothing to show")
            << true << "$R/scripts/g.m@3;$R/scripts/f.m@7" << -1 << false << -1 << "" << 0;
    }
    void autoOpen()
    {
        QFETCH(bool, on);
        QFETCH(QString, stoppedIn);
        QFETCH(int, shown);
        QFETCH(bool, show);
        QFETCH(int, activate);
        QFETCH(QString, open);
        QFETCH(int, line);
        ScriptTree tree;
        tree.write(tree.root + "/scripts/f.m", "x=1;\n");
        tree.write(tree.root + "/scripts/g.m", "y=1;\n");
        // Makes pipe.m a named pipe by running the external mkfifo program.
        QProcess::execute("mkfifo", {tree.root + "/scripts/pipe.m"});
        const QVector<TScriptPaths> scripts{TScriptPaths::Of(tree.root + "/other/a.m"),
                                            TScriptPaths::Of(tree.root + "/link/f.m")};
        const auto frames = entries<T_debugStack>(tree.expand(stoppedIn), tree.root);
        const TAutoOpenStep step = AutoOpenStepOf(frames, shown, on, scripts);
        QCOMPARE(step.ShowScripts, show);
        QCOMPARE(step.Activate, activate);
        QCOMPARE(step.Open, tree.expand(open));
        QCOMPARE(step.Line, line);
        // With no frames at all nothing is shown, even when auto-open is on.
        QVERIFY(!AutoOpenStepOf({}, 0, true, scripts).ShowScripts);
    }

    void stackMenu()
    {
        const auto frames = entries<T_debugStack>("/s/helper_.m@2;/s/walk_.m@3", QString());
        // Returns the index of the frame whose caption matches: "walk_" is the second frame, so 1.
        QCOMPARE(StackMenuTarget(frames, "walk_", {"*helper_", "walk_"}), 1);
        // A modified script's caption carries a "*" and is not found: a new
        // snapshot is asked for instead.
        QCOMPARE(StackMenuTarget(frames, "helper_", {"*helper_", "walk_"}), -1);
        // A name found in no frame also gives -1.
        QCOMPARE(StackMenuTarget(frames, "other", {"other"}), -1);
    }

    void findBreakpoint()
    {
        ScriptTree tree;
        // Indices: g.m@5 is 0, f.m@5 is 1, f.m@9 is 2. Both the file and the line must match.
        const auto b = entries<T_breakpoint>(tree.expand("$R/scripts/g.m@5;$R/scripts/f.m@5;$R/scripts/f.m@9"),
                                             tree.root);
        QCOMPARE(FindBreakpoint(b, TScriptPaths::Of(tree.root + "/scripts/f.m"), 5), 1);
        // Looking up through the link finds the breakpoint stored under the real path.
        QCOMPARE(FindBreakpoint(b, TScriptPaths::Of(tree.root + "/link/f.m"), 9), 2);
        QCOMPARE(FindBreakpoint(b, TScriptPaths::Of(tree.root + "/scripts/f.m"), 6), -1);
    }

    // The commands as built are what Octave 7.3 accepts, also for a folder
    // whose name holds a quote, a semicolon, a blank and a line feed.
    void octaveAcceptsTheCommands()
    {
        ScriptTree tree;
        // A folder name with a quote, a semicolon, a blank and a line feed. Each one would break a
        // command that was not escaped.
        const QString hostile = tree.root + "/it's ; x\ny";
        const QString script = hostile + "/runme.m";
        // The script prints "ran 3" (1 + 2) only if every line ran. The comment line checks that
        // running through the built command keeps the script's lines apart.
        tree.write(script, "a_ = 1;\n% a comment\nb_ = 2;\ndisp(['ran ' num2str(a_ + b_)])\n");
        tree.write(hostile + "/odd-name.m", "disp('odd ran')\n");
        // Starts a real Octave process and sends all commands from SendOctaveCommand to it until
        // the input is reset at the end.
        RealOctave octave;
        SetOctaveInput(&octave);
        // Puts the source tree's octave folder on Octave's path before any built command is sent.
        SendOctaveCommand("addpath(" + OctaveStringExpr(QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")) + ");");

        // Change: cd into the folder, then the bare name.
        const TRunCommand change = BuildRunCommand(script, tree.root + "/other", {}, [] { return int(paChange); });
        QVERIFY(change.Send());
        // Sends the cd prefix and the run line, then collects Octave's output up to marker "m1".
        QString out = octave.runUntil(change.Text, "m1");
        QVERIFY2(out.contains("ran 3") && !out.contains("error"), qPrintable(out));
        out = octave.runUntil("disp(['<' pwd '>'])", "m2");
        // pwd has to print the hostile folder exactly, which shows the cd went into it whole.
        QCOMPARE(tagged(out), hostile);

        // Breakpoints: set at line 3, listed by dbstatus, cleared again.
        out = octave.runUntil(BreakpointSetCommand(script, 3)
                                  + "s_=dbstatus;disp(sprintf('<%d %d>',numel(s_),s_(1).line))", "m3");
        QVERIFY2(tagged(out) == "1 3" && !out.contains("error"), qPrintable(out));
        // After the clear, dbstatus must be empty, so "0" is printed.
        out = octave.runUntil(BreakpointClearCommand(script, 3) + "disp(sprintf('<%d>',numel(dbstatus)))", "m4");
        QVERIFY2(tagged(out) == "0" && !out.contains("error"), qPrintable(out));

        // Add from elsewhere: the folder is on the path and the name runs.
        SendOctaveCommand("cd(" + OctaveStringExpr(tree.root + "/other") + ");");
        const TRunCommand add = BuildRunCommand(script, tree.root + "/other", {}, [] { return int(paAdd); });
        out = octave.runUntil(add.Text, "m5");
        QVERIFY2(out.contains("ran 3") && !out.contains("error"), qPrintable(out));
        // Splits the path at pathsep and checks that the hostile folder is one whole entry. "1"
        // means addpath kept it in one piece.
        out = octave.runUntil("disp(sprintf('<%d>',any(strcmp(strsplit(path(),pathsep)," + OctaveStringExpr(hostile)
                                  + "))))", "m6");
        QCOMPARE(tagged(out), QString("1"));

        // A name that is not an identifier runs through source.
        const TRunCommand odd = BuildRunCommand(hostile + "/odd-name.m", tree.root + "/other", {}, {});
        QVERIFY(odd.BySource);
        out = octave.runUntil(odd.Text, "m7");
        QVERIFY2(out.contains("odd ran") && !out.contains("error"), qPrintable(out));
        SetOctaveInput(nullptr);
    }

    // Octave reports the folder of a linked script with the link resolved;
    // the run command still sees the script's folder as current.
    void octaveReportsCanonicalFolders()
    {
        ScriptTree tree;
        tree.write(tree.root + "/scripts/t3.m", "a=1;\nb=2;\n");
        RealOctave octave;
        SetOctaveInput(&octave);
        // Enters the folder through the link; pwd reports the real folder.
        QString out = octave.runUntil("cd(" + OctaveStringExpr(tree.root + "/link") + ");disp(['<' pwd '>'])", "m1");
        const QString reported = tagged(out);
        QCOMPARE(reported, tree.root + "/scripts");
        // With the reported real folder as current, the script opened through the link needs
        // neither a question nor a cd.
        const TRunCommand c = BuildRunCommand(tree.root + "/link/t3.m", reported, {}, {});
        QCOMPARE(c.Text, RunScriptText(tree.root + "/link/t3.m")); // no folder question, no cd
        // dbstop by function name, then the file dbstatus records. Octave lists it under the real
        // folder, not the link.
        out = octave.runUntil("dbstop('t3','2');s_=dbstatus;disp(['<' s_(1).file '>'])", "m2");
        const QString bpFile = tagged(out);
        QCOMPARE(bpFile, tree.root + "/scripts/t3.m");
        T_breakpoint b;
        b.FileName = bpFile;
        b.Line = 2;
        QCOMPARE(marksText(DebugMarksForScript({b}, {}, TScriptPaths::Of(tree.root + "/link/t3.m"), 3)),
                 QString("2:0"));
        SetOctaveInput(nullptr);
    }

    // One debugging walk with the real Octave, the marks worked out from
    // what it reports at each stop.
    void octaveWalk()
    {
        ScriptTree tree;
        const QString walk = tree.root + "/scripts/walk_.m";
        const QString helper = tree.root + "/scripts/helper_.m";
        tree.write(walk, "% comment\na = 1;\nb = helper_(a);\ndisp(b)\n");
        tree.write(helper, "function r = helper_(x)\n  r = x + 1;\nend\n");
        const int walkLines = 5, helperLines = 4; // the editor counts the empty last line
        const TScriptPaths walkPaths = TScriptPaths::Of(walk), helperPaths = TScriptPaths::Of(helper);
        RealOctave octave;
        SetOctaveInput(&octave);
        SendOctaveCommand("addpath(" + OctaveStringExpr(QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")) + ");");
        SendOctaveCommand("cd(" + OctaveStringExpr(tree.root + "/other") + ");");
        const QStringList octavePath; // the scripts folder is neither current nor on the path
        // Asks Octave for its breakpoints and then its stack, both printed up to the marker, and
        // parses them into b and f. The raw output is returned for error checks.
        auto state = [&](const QString &marker, QVector<T_breakpoint> &b, QVector<T_debugStack> &f) {
            const QString out = octave.runUntil(QString(kShowBreakpoints) + ";" + kShowStack, marker);
            b = reported<T_breakpoint>(out, 'B');
            f = reported<T_debugStack>(out, 'F');
            return out;
        };
        QVector<T_breakpoint> b;
        QVector<T_debugStack> f;

        // A breakpoint asked for on the comment line lands on the next code line.
        const TRunPrefix prefix = GetRunPrefix(walk, tree.root + "/other", octavePath, [] { return int(paChange); });
        QVERIFY(prefix.Go());
        // The prefix goes out with the first breakpoint, so the cd into the scripts folder happens
        // before dbstop looks up walk_ by name.
        SendOctaveCommand(prefix.Prefix + BreakpointSetCommand(walk, 1));
        SendOctaveCommand(BreakpointSetCommand(helper, 2));
        QString out = state("m1", b, f);
        QVERIFY2(!out.contains("error"), qPrintable(out));
        QCOMPARE(marksText(DebugMarksForScript(b, f, walkPaths, walkLines)), QString("2:0"));
        QVERIFY(f.isEmpty());

        // Run: the stop on the breakpoint is kind 2.
        const TRunCommand run = BuildRunCommand(walk, tree.root + "/scripts", {}, {});
        SendOctaveCommand(run.Text);
        out = state("m2", b, f);
        QCOMPARE(f.size(), 1);
        QCOMPARE(marksText(DebugMarksForScript(b, f, walkPaths, walkLines)), QString("2:2"));

        // Continue into the function: two frames, a mark in each script.
        SendOctaveCommand(GetOctaveCommand(cmdDbCont));
        out = state("m3", b, f);
        QCOMPARE(f.size(), 2);
        QCOMPARE(marksText(DebugMarksForScript(b, f, helperPaths, helperLines)), QString("2:2"));
        QCOMPARE(marksText(DebugMarksForScript(b, f, walkPaths, walkLines)), QString("2:0,3:1"));

        // Clearing the breakpoint under the stop leaves the stop mark.
        SendOctaveCommand(BreakpointClearCommand(helper, 2));
        out = state("m4", b, f);
        QVERIFY2(!out.contains("error"), qPrintable(out));
        // Once helper_'s breakpoint is cleared only the stop remains, so kind 2 turns into 1.
        QCOMPARE(marksText(DebugMarksForScript(b, f, helperPaths, helperLines)), QString("2:1"));

        // Step out and past the last statement: the stop after it is the
        // editor's empty last line.
        for (int i = 0; i < 3; ++i)
            SendOctaveCommand(GetOctaveCommand(cmdDbStep));
        out = octave.upTo("m5");
        QVERIFY2(out.contains("line 5"), qPrintable(out));

        // Quit: no frames, only the breakpoint mark.
        SendOctaveCommand("dbquit all");
        out = state("m6", b, f);
        QVERIFY(f.isEmpty());
        QCOMPARE(marksText(DebugMarksForScript(b, f, walkPaths, walkLines)), QString("2:0"));
        // Detaches the real Octave before it is destroyed, so later tests do not send to it.
        SetOctaveInput(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDebugCommands)
#include "test_debugcommands.moc"
