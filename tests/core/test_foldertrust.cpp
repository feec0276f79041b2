// Which folders may take the program's own requests: the names a text of
// Octave code runs, every name a request reaches through the helper files,
// the generated ones and the installed Octave's own function files (against
// names written out by hand), and the verdict on folders that others can
// write into or that hold an entry taking over such a name.
#include "core/commandtable.h"
#include "core/foldertrust.h"
#include "core/helperscripts.h"
#include "core/octavenames.h"
#include "core/requestnames.h"
#include "platform/folderaccess.h"

#include "../common/testfiles.h"
#include "../common/testoctave.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

void writeText(const QString &path, const QByteArray &text = "function r = f()\n  r = 1;\nend\n")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(text);
}

QString octaveExecutable() { return TestOctaveCli(); }

// Runs code in a bare Octave started in an empty folder of its own, so that
// nothing there takes over a name.
QString runOctave(const QString &code)
{
    QTemporaryDir empty;
    QProcess p;
    p.setWorkingDirectory(empty.path());
    // The options start Octave without a GUI, startup files or history, and --eval runs the given
    // code. Only standard output is read back, decoded as UTF-8.
    p.start(octaveExecutable(), {QStringLiteral("--no-gui"), QStringLiteral("--norc"), QStringLiteral("--no-history"),
                                 QStringLiteral("-q"), QStringLiteral("--eval"), code});
    // The process gets up to two minutes. After that, whatever it printed so far is returned.
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The names the snapshot runs, as the session follows them.
QSet<QString> requestNames()
{
    // The set is built once and reused by every test. It combines the names reached by the
    // snapshot request through the source helper folder with the installed Octave's function
    // folders.
    static const QSet<QString> names = [] {
        TRequestNames n;
        n.SetFolders({QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")},
                     TRequestNames::OctaveFunctionFolders(octaveExecutable()));
        QSet<QString> all = n.NamesRunBy(GetOctaveCommand(cmdGetVars));
        // The two generated helpers' names are added by hand, because no generated files are
        // written here for the scan to follow.
        all << QStringLiteral("vexmiraserver") << QStringLiteral("Vexmira_tmpname");
        return all;
    }();
    return names;
}

// While a TPretend exists, folder access is judged as if by the given user. The destructor
// restores the default with uid_t(-1), even when a failed check leaves the test early.
struct TPretend {
    explicit TPretend(uid_t uid) { SetFolderAccessUser(uid); }
    ~TPretend() { SetFolderAccessUser(uid_t(-1)); }
};

} // namespace

class TestFolderTrust : public QObject
{
    Q_OBJECT

private slots:
    // Each row only tests the names it lists. A name in called must be in the scanned Called set,
    // a name in notCalled must be absent, and other names are not checked.
    void scannedNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("called");
        QTest::addColumn<QStringList>("notCalled");
        QTest::newRow("request line") << "  Vexmira_GetVars(whos,dbstatus,dbstack);"
                                      << QStringList{"Vexmira_GetVars", "whos", "dbstatus", "dbstack"} << QStringList{};
        QTest::newRow("strings and comments name nothing")
            << "disp('fopen(1)'); x = \"cd('..')\"; % rmdir(1)\n# unlink(2)\nprintf('it''s %d', numel(x))"
            << QStringList{"disp", "printf", "numel"} << QStringList{"fopen", "cd", "rmdir", "unlink", "x", "it", "s"};
        // A quote right after an identifier, a closing bracket or a closing parenthesis is read as
        // a transpose, not as the start of a string. So x, a, b and q still count as calls.
        QTest::newRow("transpose is no string") << "y = x'; z = [a' b']; w = size(q)';"
                                                << QStringList{"x", "a", "b", "size", "q"} << QStringList{"y", "z", "w"};
        QTest::newRow("a blank before a quote in brackets starts a string")
            << "c = [a 'b(1)']; disp 'hold(2)'" << QStringList{"a", "disp"} << QStringList{"b", "hold"};
        QTest::newRow("fields and numbers") << "s.whos = 1e5 + 2.5e-3i + 0x1F; t = s.fopen(3); u = x.(name);"
                                            << QStringList{"x", "name"} << QStringList{"whos", "fopen", "e5", "i", "x1F"};
        // Outputs, parameters (including one with a default), loop and catch variables, persistent
        // variables, handle parameters and the function's own name are all variables. Only deal,
        // fmt and numel remain as calls.
        QTest::newRow("variables of a function")
            << "function [out, n] = top (a, b = fmt)\n  [p, ~] = deal (a);\n  q(3) = b;\n  r.f = 2;\n  k = 0;\n  k += 1;\n"
               "  for i = 1:n, end\n  try, catch err\n  end\n  persistent cache = {};\n  out = @(v) v + p;\n"
               "  n = numel (varargin) + nargin;\nendfunction\n"
            << QStringList{"deal", "fmt", "numel"}
            << QStringList{"out", "n", "a", "b", "p", "q", "r", "k", "i", "err", "cache", "v", "top", "varargin", "nargin"};
        QTest::newRow("a variable of one function is called in another")
            << "function a ()\n  text = 1;\nend\nfunction b ()\n  text (1, 2, 'x');\nend\n" << QStringList{"text"}
            << QStringList{"a", "b"};
        QTest::newRow("sub-functions are found first") << "function f ()\n  g ();\nend\nfunction g ()\n  h ();\nend\n"
                                                       << QStringList{"h"} << QStringList{"f", "g"};
        QTest::newRow("handles and names given as text")
            << "cellfun (@one_line, c); cellfun (\"isempty\", c); arrayfun ('tidy', c); feval (\"go\"); str2func ('mk');"
            << QStringList{"cellfun", "one_line", "isempty", "arrayfun", "tidy", "feval", "go", "str2func", "mk"}
            << QStringList{};
        QTest::newRow("block comments and continuations")
            << "%{\nfopen (1)\n%}\nx = cd (1, ... unlink(2)\n  2);" << QStringList{"cd"}
            << QStringList{"fopen", "unlink", "x"};
        QTest::newRow("code given as text")
            << "eval ('whos (1)'); evalin (\"caller\", 'mfilename (\"fullpath\")'); evalc (\"dir\"); evalin ('base', v);"
            << QStringList{"eval", "whos", "evalin", "mfilename", "evalc", "dir", "v"} << QStringList{"caller", "base"};
        // A name read before its first assignment, or assigned only on one branch and read outside
        // it, may still reach a function, so it is counted as a call.
        QTest::newRow("used before its first assignment") << "r = mything (1); mything = 2;"
                                                          << QStringList{"mything"} << QStringList{"r"};
        QTest::newRow("assigned only on a branch")
            << "if c, mything = 3; end; r = mything (1);" << QStringList{"c", "mything"} << QStringList{"r"};
        QTest::newRow("assigned on a branch, used on it") << "if c\n  v = 3;\n  disp (v);\nend\n"
                                                          << QStringList{"c", "disp"} << QStringList{"v"};
        // An assignment that reads its own target counts that target as called, because the read
        // happens first.
        QTest::newRow("read by its own assignment") << "x = x + 1; n += 2;" << QStringList{"x", "n"}
                                                    << QStringList{};
        QTest::newRow("assigned in a loop, read before it in the body")
            << "for i = 1:3\n  if i > 1, disp (prev); end\n  prev = i;\nend\n" << QStringList{"prev", "disp"}
            << QStringList{"i"};
        QTest::newRow("command syntax") << "format long; pkg load statistics; cd .." << QStringList{"format", "pkg", "cd"}
                                        << QStringList{};
    }
    void scannedNames()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, called);
        QFETCH(QStringList, notCalled);
        const QSet<QString> found = ScanOctaveNames(code).Called;
        for (const QString &name : called)
            QVERIFY2(found.contains(name), qPrintable(name + " missing from " + QStringList(found.values()).join(' ')));
        for (const QString &name : notCalled)
            QVERIFY2(!found.contains(name), qPrintable(name + " taken for a call"));
    }

    // What a request runs reaches as far as its code does: through the
    // helpers, the generated ones, and the installed Octave's own function
    // files (a planted repmat.m runs when a helper calls strjoin). Rows
    // name what each request must reach, and what it must not, so that a
    // project's own test.m does not cost it the Variables panel.
    void namesRequestsRun_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QStringList>("reached");
        QTest::addColumn<QStringList>("notReached");
        // The snapshot row reaches past the helpers into Octave's own files: strjoin leads to
        // repmat and ostrsplit. The notReached list keeps names such as test and plot out, so a
        // project file with one of those names does not count against the request.
        QTest::newRow("snapshot") << GetOctaveCommand(cmdGetVars)
                                  << QStringList{"Vexmira_GetVars", "whos", "dbstatus", "dbstack", "Vexmira_tmpname",
                                                 "tempname", "isfolder", "vexmiraserver", "system", "strrep", "fopen",
                                                 "fputs", "strjoin", "repmat", "ostrsplit", "unique", "print_usage",
                                                 "display", "__unimplemented__"}
                                  << QStringList{"test", "plot", "pkg", "fid", "snapshot_text"};
        QTest::newRow("viewer") << "Vexmira_DataView(x,'');"
                                << QStringList{"Vexmira_viewpost", "Vexmira_viewformat", "Vexmira_viewtext", "regexp",
                                               "ndgrid", "rats", "strsplit", "vexmiraserver"}
                                << QStringList{"plot"};
        QTest::newRow("package list") << GetOctaveCommand(cmdPckList)
                                      << QStringList{"Vexmira_PckList", "pkg", "Vexmira_reply", "fullfile"}
                                      << QStringList{};
        QTest::newRow("save check") << "Vexmira_savecheck('/t/a','/t/b',{'x'},'-mat-binary',{});"
                                    << QStringList{"lasterr", "whos", "setdiff", "fileread", "canonicalize_file_name",
                                                   "rename", "unlink", "regexprep"}
                                    << QStringList{};
        QTest::newRow("a command of the program's") << "cd('/tmp');" << QStringList{"cd"} << QStringList{"whos"};
        QTest::newRow("clearing the console") << "clc;" << QStringList{"clc", "vexmiraserver", "system"}
                                              << QStringList{};
    }
    void namesRequestsRun()
    {
        QFETCH(QString, request);
        QFETCH(QStringList, reached);
        QFETCH(QStringList, notReached);
        // The two generated helpers are written into a temporary folder from the same script
        // builders, so the scan can follow the calls they make.
        RawTemporaryDir generated;
        writeText(generated.path() + "/vexmiraserver.m",
                  VexmiraServerScript(generated.path(), 42, QStringLiteral("/tmp")).toUtf8());
        writeText(generated.path() + "/Vexmira_tmpname.m", TmpNameScript(generated.path() + "/replies").toUtf8());
        const QStringList octave = TRequestNames::OctaveFunctionFolders(octaveExecutable());
        QVERIFY2(!octave.isEmpty(), "the installed Octave's function files");
        TRequestNames names;
        names.SetFolders({generated.path(), QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")}, octave);
        // KnowsOctave reports that Octave's own function folders were given, which is needed to
        // follow names such as strjoin into them.
        QVERIFY(names.KnowsOctave());
        const QSet<QString> run = names.NamesRunBy(request);
        for (const QString &n : reached)
            QVERIFY2(run.contains(n), qPrintable(n));
        for (const QString &n : notReached)
            QVERIFY2(!run.contains(n), qPrintable(n));
    }

    // The names reached through files, against names written out by hand:
    // a helper's calls, through the installed Octave's files and a private
    // function of theirs, and the scanner's rule for variables (a name used
    // before its first assignment, or assigned only on a branch, is a call).
    void namesThroughFiles()
    {
        // A hand-made tree stands in for the helpers and for an Octave installation. The expected
        // names are worked out by hand from these files.
        RawTemporaryDir root;
        const QString helpers = root.path() + "/helpers", octave = root.path() + "/octave/m";
        writeText(helpers + "/Vexmira_X.m", "function Vexmira_X (a)\n  r = mything (1);\n  mything = 2;\n"
                                            "  if a, other = 3; end\n  q = other (2);\n  lib_a (q);\nend\n");
        writeText(octave + "/general/lib_a.m", "function lib_a (x)\n  lib_b (x);\n  helper_p (x);\nend\n");
        writeText(octave + "/general/private/helper_p.m", "function helper_p (x)\n  deep_c (x);\nend\n");
        writeText(octave + "/general/lib_b.m", "function lib_b (x)\n  y = x;\n  disp (y);\nend\n");
        // A method of a class folder is not followed for a plain call to lib_b, so never_reached
        // must stay out of the result.
        writeText(octave + "/@double/lib_b.m", "function lib_b (x)\n  never_reached (x);\nend\n");
        TRequestNames names;
        names.SetFolders({helpers}, {octave});
        QStringList run = names.NamesRunBy("Vexmira_X (1);").values();
        run.sort();
        // mything is read before it is assigned, and other is assigned only on a branch, so both
        // count as calls. helper_p, a private function, is followed, which brings in deep_c.
        // print_usage, display and __unimplemented__ appear in every result, as the exit case
        // shows too.
        QCOMPARE(run, (QStringList{"Vexmira_X", "__unimplemented__", "deep_c", "disp", "display", "lib_a", "lib_b",
                                   "mything", "other", "print_usage"}));
        QStringList exiting = names.NamesRunBy("exit;").values();
        exiting.sort();
        // exit also adds finish, the name Octave calls while exiting.
        QCOMPARE(exiting, (QStringList{"__unimplemented__", "display", "exit", "finish", "print_usage"}));
    }

    // Octave's own function files are found from the program that runs,
    // whichever version the installation carries.
    void octaveFunctionFolders()
    {
        // Octave itself reports its version and its function file folder. The first folder found
        // must be that same folder, compared as canonical paths.
        const QString version = runOctave(QStringLiteral("disp(version())")).trimmed();
        const QString root = runOctave(QStringLiteral("disp(__octave_config_info__('fcnfiledir'))")).trimmed();
        const QStringList found = TRequestNames::OctaveFunctionFolders(octaveExecutable(), "GNU Octave, version " + version);
        QVERIFY2(!found.isEmpty() && QFileInfo(found.first()).canonicalFilePath() == QFileInfo(root).canonicalFilePath(),
                 qPrintable(found.join(' ') + " / " + root));
        QCOMPARE(TRequestNames::OctaveFunctionFolders(octaveExecutable()).first(), found.first());
        // A missing executable gives an empty list instead of an error.
        QVERIFY(TRequestNames::OctaveFunctionFolders(QStringLiteral("/no/such/octave-cli")).isEmpty());
    }

    void takenOverNames_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QStringList>("names");
        // Only .m, .oct and .mex entries whose base is an identifier take over a name. A name that
        // is not UTF-8 takes none.
        QTest::newRow("function file") << QByteArray("whos.m") << false << QStringList{} << QStringList{"whos"};
        QTest::newRow("compiled") << QByteArray("fopen.oct") << false << QStringList{} << QStringList{"fopen"};
        QTest::newRow("mex") << QByteArray("cd.mex") << false << QStringList{} << QStringList{"cd"};
        QTest::newRow("other files") << QByteArray("whos.txt") << false << QStringList{} << QStringList{};
        QTest::newRow("no identifier") << QByteArray("my-script.m") << false << QStringList{} << QStringList{};
        QTest::newRow("name not UTF-8") << QByteArray("\xff.m") << false << QStringList{} << QStringList{};
        // A class folder takes over the names of its method files and ignores other files. A
        // package folder takes over its own name without the plus sign.
        QTest::newRow("class folder and its methods")
            << QByteArray("@char") << true << QStringList{"fopen.m", "size.oct", "notes.txt"}
            << QStringList{"fopen", "size"};
        QTest::newRow("constructor") << QByteArray("@numel") << true << QStringList{"numel.m"}
                                     << QStringList{"numel"};
        QTest::newRow("empty class folder") << QByteArray("@char") << true << QStringList{} << QStringList{};
        QTest::newRow("package folder") << QByteArray("+numel") << true << QStringList{} << QStringList{"numel"};
        // When the entry is a plain file, the @ prefix means nothing and no name is taken.
        QTest::newRow("a file named like a class folder") << QByteArray("@char") << false << QStringList{}
                                                          << QStringList{};
        // Functions in a private folder serve only their parent folder, so they take over no name
        // here.
        QTest::newRow("private functions serve their folder only") << QByteArray("private") << true
                                                                   << QStringList{"whos.m"} << QStringList{};
    }
    void takenOverNames()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, folder);
        QFETCH(QStringList, children);
        QFETCH(QStringList, names);
        QList<QByteArray> c;
        for (const QString &child : children)
            c << child.toUtf8();
        QCOMPARE(NamesTakenOver(entry, folder, c), names);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("layout"); // what the folder holds
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("reason"); // a part of the reason given
        QTest::newRow("own folder") << "mine.m notes.txt" << true << "";
        QTest::newRow("function file") << "whos.m" << false << "it holds whos.m";
        QTest::newRow("helper's name") << "Vexmira_GetVars.m" << false << "it holds Vexmira_GetVars.m";
        QTest::newRow("dangling link") << "link:whos.m" << false << "whos.m";
        QTest::newRow("compiled function") << "fopen.oct" << false << "fopen.oct";
        QTest::newRow("method of Octave's own class") << "@char/fopen.m" << false << "@char/fopen.m";
        QTest::newRow("method of any class") << "@mine/fprintf.m" << false << "@mine/fprintf.m";
        QTest::newRow("own class") << "@mine/mine.m @mine/speak.m" << true << "";
        QTest::newRow("package folder") << "+numel/f.m" << false << "+numel";
        QTest::newRow("private folder") << "private/whos.m" << true << "";
        QTest::newRow("linked class folder") << "classlink:@char" << false << "@char/fopen.m";
        QTest::newRow("writable by every user") << "mode:0777" << false << "every user can write into it";
        QTest::newRow("sticky like /tmp") << "mode:1777" << false << "every user can write into it";
        QTest::newRow("class folder others can fill") << "@mine/mine.m classmode:0777" << false
                                                      << "its class folder @mine";
        QTest::newRow("another user's folder") << "owner:other" << false << "it belongs to";
        QTest::newRow("group with others may write") << "mode:0770 group:others" << false << "group";
        QTest::newRow("an access list lets another user write") << "acl:write" << false << "access list";
        QTest::newRow("an access list lets another user read") << "acl:read" << true << "";
    }
    void verdicts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, trusted);
        QFETCH(QString, reason);
        RawTemporaryDir dir;
        const QString f = dir.path() + QStringLiteral("/folder");
        // Each item in the layout is read in turn. The folder starts at mode 0700, so by default
        // only the owner can write, whatever the umask is.
        QDir().mkpath(f);
        ::chmod(QFile::encodeName(f).constData(), 0700);
        RawTemporaryDir elsewhere;
        // pretend stays alive until the end of the test, so the verdict below is judged as that
        // user.
        std::unique_ptr<TPretend> pretend;
        const uid_t me = ::geteuid();
        for (const QString &item : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (item.startsWith(QLatin1String("link:"))) {
                // The link points at gone.m, which is never created. The dangling link still
                // counts as an entry by its own name.
                QVERIFY(QFile::link(dir.path() + "/gone.m", f + "/" + item.mid(5)));
            } else if (item.startsWith(QLatin1String("classlink:"))) {
                writeText(elsewhere.path() + "/@char/fopen.m");
                QVERIFY(QFile::link(elsewhere.path() + "/@char", f + "/" + item.mid(10)));
            } else if (item.startsWith(QLatin1String("acl:"))) {
                // user::rwx, user:4242 (rwx or r-x), group::r-x, mask::rwx, other::---
                const quint16 other = item == QLatin1String("acl:write") ? 7 : 5;
                // Each entry becomes eight bytes: a two-byte tag, a two-byte permission and a
                // four-byte id.
                const struct { quint16 tag, perm; quint32 id; } entries[] = {
                    {0x01, 7, 0xffffffffu}, {0x02, other, 4242}, {0x04, 5, 0xffffffffu},
                    {0x10, 7, 0xffffffffu}, {0x20, 0, 0xffffffffu}};
                QByteArray acl;
                // Writes the lowest bytes of v first, as many as asked.
                auto put = [&acl](quint32 v, int bytes) {
                    for (int b = 0; b < bytes; ++b)
                        acl += char((v >> (8 * b)) & 0xff);
                };
                // A four-byte header comes before the five entries, giving 4 + 5 × 8 = 44 bytes in
                // all.
                put(2, 4);
                for (const auto &e : entries) {
                    put(e.tag, 2);
                    put(e.perm, 2);
                    put(e.id, 4);
                }
                // The list is written directly as the extended attribute. If the file system
                // refuses it, the row is skipped instead of failing.
                if (::setxattr(QFile::encodeName(f).constData(), "system.posix_acl_access", acl.constData(),
                               size_t(acl.size()), 0) != 0)
                    QSKIP("the temporary folder's file system keeps no access lists");
            } else if (item.startsWith(QLatin1String("mode:"))) {
                ::chmod(QFile::encodeName(f).constData(), mode_t(item.mid(5).toUInt(nullptr, 8)));
            } else if (item.startsWith(QLatin1String("classmode:"))) {
                ::chmod(QFile::encodeName(f + "/@mine").constData(), mode_t(item.mid(10).toUInt(nullptr, 8)));
            } else if (item == QLatin1String("owner:other")) {
                // Root hands the folder over; anyone else looks as another user would.
                if (me == 0)
                    QCOMPARE(::chown(QFile::encodeName(f).constData(), 4242, uid_t(-1)), 0);
                else
                    pretend = std::make_unique<TPretend>(me + 4242);
            } else if (item == QLatin1String("group:others")) {
                // Root's folder, of root's group, seen by another user: root
                // is a member that is not that user.
                if (me != 0)
                    QSKIP("only root's folder can be looked at as another member of its group");
                // The folder stays owned by root, and the verdict is judged as user 4242.
                pretend = std::make_unique<TPretend>(4242);
            } else {
                // Any other item is a file path inside the folder. Nested paths such as
                // @mine/mine.m create their class folder on the way.
                writeText(f + "/" + item);
            }
        }
        TFolderTrust trust;
        // The set of request names comes from the snapshot request, so whos and the helper names
        // count and mine does not.
        const TFolderVerdict v = trust.JudgeFolder(f, requestNames());
        QVERIFY2(v.Trusted == trusted, qPrintable(v.Reason));
        QVERIFY2(v.Reason.contains(reason), qPrintable(v.Reason));
        // The verdict reports the folder exactly as it was given.
        QCOMPARE(v.Folder, f);
    }

    // What counts is what the request runs; when that cannot be known in
    // full, any entry that takes over a name does.
    void namesOfOneRequest()
    {
        RawTemporaryDir dir;
        writeText(dir.path() + "/mything.m");
        TFolderTrust trust;
        // mything takes over no name the snapshot runs. Once the set holds mything, the same file
        // turns v.Trusted false and is listed in Entries.
        QVERIFY(trust.JudgeFolder(dir.path(), requestNames()).Trusted);
        const TFolderVerdict v = trust.JudgeFolder(dir.path(), {QStringLiteral("mything")});
        QVERIFY(!v.Trusted);
        QCOMPARE(v.Entries, QStringList{"mything.m"});
        // The third argument marks the names as not fully known. Then any entry that takes over a
        // name decides the verdict, while notes.txt takes none.
        QVERIFY(!trust.JudgeFolder(dir.path(), {}, true).Trusted);
        QFile::remove(dir.path() + "/mything.m");
        writeText(dir.path() + "/notes.txt");
        QVERIFY(trust.JudgeFolder(dir.path(), {}, true).Trusted);
    }

    // The verdict follows what the folder holds however it changes: a
    // file added or removed, a method put into a class folder that was
    // there before, the mode.
    void verdictFollowsTheFolder()
    {
        RawTemporaryDir dir;
        const QString f = dir.path();
        TFolderTrust trust;
        // The same TFolderTrust is asked again after every change, so each verdict must reflect
        // the folder as it is now and not an earlier answer.
        QVERIFY(trust.JudgeFolder(f, requestNames()).Trusted);
        writeText(f + "/whos.m");
        QVERIFY(!trust.JudgeFolder(f, requestNames()).Trusted);
        QFile::remove(f + "/whos.m");
        QVERIFY(trust.JudgeFolder(f, requestNames()).Trusted);
        QDir().mkpath(f + "/@char");
        // An empty class folder takes over nothing. Adding a method to it is what changes the
        // verdict.
        QVERIFY(trust.JudgeFolder(f, requestNames()).Trusted);
        writeText(f + "/@char/fopen.m");
        QCOMPARE(trust.JudgeFolder(f, requestNames()).Entries, QStringList{"@char/fopen.m"});
        QFile::remove(f + "/@char/fopen.m");
        QVERIFY(trust.JudgeFolder(f, requestNames()).Trusted);
        ::chmod(QFile::encodeName(f).constData(), 0777);
        // Opening the folder to every user changes the verdict. Restoring 0700 changes it back.
        QVERIFY(!trust.JudgeFolder(f, requestNames()).Trusted);
        ::chmod(QFile::encodeName(f).constData(), 0700);
        QVERIFY(trust.JudgeFolder(f, requestNames()).Trusted);
    }

    // The folder a process is in, read from the system, whatever its name.
    void processFolder()
    {
        RawTemporaryDir dir;
        const QString f = dir.path() + QStringLiteral("/it's a folder");
        QDir().mkpath(f);
        const QString before = QDir::currentPath();
        // Changing the folder of this very process lets JudgeProcessFolder read it back for the
        // process's own pid. The name contains a quote and blanks.
        QVERIFY(QDir::setCurrent(f));
        TFolderTrust trust;
        const TFolderVerdict v = trust.JudgeProcessFolder(::getpid(), requestNames());
        // The previous folder is restored before any check, so a failing check cannot leave later
        // tests in this folder.
        QDir::setCurrent(before);
        QVERIFY2(v.Trusted, qPrintable(v.Reason));
        // The expected folder is compared in canonical form, because the temporary path may pass
        // through a symbolic link.
        QCOMPARE(v.Folder, QFileInfo(f).canonicalFilePath());
        // For pid 0 no folder can be read, and the verdict comes out false.
        QVERIFY(!trust.JudgeProcessFolder(0, requestNames()).Trusted);
    }
};

QTEST_GUILESS_MAIN(TestFolderTrust)
#include "test_foldertrust.moc"
