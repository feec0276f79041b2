// The transport between Octave and the IDE: vcom, the per-session helper
// folder, the message servers and their dispatch, and the real Octave
// posting through all of them.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/helperscripts.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/messageserver.h"
#include "../common/octavepeers.h"

#include "../common/octavepeers.h"
#include "../common/tempsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// VEXMIRA_PROGRAM_DIR is a compile-time path, and vcom is expected as an executable under its
// scripts folder. initTestCase checks that it is executable.
const QString kProgramDir = QStringLiteral(VEXMIRA_PROGRAM_DIR);
const QString kVcom = kProgramDir + QStringLiteral("/scripts/vcom");

// Keeps every message it is given.
struct RecordingServer : TMessageServer {
    // Messages are appended in arrival order, so tests can compare the whole list at once.
    QStringList messages;
    void HandleMessage(const QString &text) override { messages << text; }
};

// The real communication server, which also notes each message and the
// reply file's content before the dispatch reads it.
struct SpyServer : Tvexmira_octave_communication {
    QStringList messages;
    // Reply file contents, keyed by the path given as the message's argument.
    QHash<QString, QByteArray> contents;
    void HandleMessage(const QString &text) override
    {
        messages << text;
        // The argument is everything after the first tab, trimmed. A message with no tab gives an
        // empty argument and nothing is read.
        const QString arg = TrimBlanks(text.section(QLatin1Char('\t'), 1));
        QFile f(arg);
        // Only an existing regular file is read, and the read must happen before the real
        // dispatch, which may delete the reply. This is how octavePostsThroughTheSessionFolder can
        // check a gov reply's content and its deletion.
        if (!arg.isEmpty() && QFileInfo(arg).isFile() && f.open(QIODevice::ReadOnly))
            contents.insert(arg, f.readAll());
        // The real dispatch then runs unchanged, so the spy records messages without changing how
        // they are handled.
        Tvexmira_octave_communication::HandleMessage(text);
    }
};

// Open and write results are ignored, so a failed write shows up only in the assertions that
// follow.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// TMPDIR set to a folder of the test's own while it lives.
struct OwnTmpdir {
    // TMPDIR's previous value is captured as a member initializer, before the constructor body
    // replaces it, and the destructor puts it back.
    QByteArray saved = qgetenv("TMPDIR");
    explicit OwnTmpdir(const QString &path)
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", path.toUtf8());
    }
    ~OwnTmpdir() { qputenv("TMPDIR", saved); }
};

// Returns an empty array when the file cannot be opened.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Slots share one TempSession, a working folder and, once startOctave has run, one real Octave
// with its spy server. These live until cleanupTestCase.
class TestTransport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    QString workDir;
    // Filled by the word handlers and the viewer loader in dispatch, and cleared before every test
    // by init().
    QStringList calls;
    RealOctave *octave = nullptr;
    SpyServer *spy = nullptr;

    // A fresh per-session folder from the program's scripts (its reply
    // folder becomes ReplyFolder()); the commands sent are returned.
    QStringList prepareSession(qint64 id = 1)
    {
        // A RecordingOctave captures the commands instead of a process. It is installed only
        // around the call and then removed, so later code cannot write into this local.
        RecordingOctave r;
        SetOctaveInput(&r);
        PrepareHelperScripts(kProgramDir + QStringLiteral("/scripts/"), id);
        SetOctaveInput(nullptr);
        return r.lines();
    }

    // The real Octave with the helper folder on its path and the
    // communication server listening under its process id.
    void startOctave()
    {
        // Octave starts once per run, and every real-Octave slot reuses it along with the session
        // folder it was given.
        if (octave)
            return;
        octave = new RealOctave(workDir);
        QVERIFY(octave->IsRunning());
        SetOctaveInput(octave);
        spy = new SpyServer;
        // The server listens under Octave's process id, and the helper scripts tell vcom that same
        // id.
        QVERIFY(spy->StartOctaveServer(octave->p.processId()));
        // Runs after SetOctaveInput(octave), so the helper folder's addpath command goes to the
        // real Octave.
        PrepareHelperScripts(kProgramDir + QStringLiteral("/scripts/"));
        octave->run(QString());
    }

    QString sessionLog() const { return QString::fromUtf8(readFile(AppSession->Logfilename())); }

    int runVcom(const QStringList &args, QString *err = nullptr, qint64 *ms = nullptr)
    {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(kVcom, args);
        p.waitForStarted();
        // The event loop must run: the server reads while vcom waits for it.
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        if (ms)
            *ms = t.elapsed();
        // -1 stands for a crash, so callers can tell it from vcom's own exit codes of 0, 1 and 2.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        // The sockets and the session log stay in the temporary folder; the
        // configuration folder's name holds every character the shell or
        // Octave could take for syntax.
        temp = std::make_unique<TempSession>(kProgramDir, QStringLiteral("cfg it's \"$(touch PWNED4)\" ; `touch PWNED5`"));
        QVERIFY(temp->dir.isValid());
        // Message boxes raised during the tests are answered with mrOk and recorded in
        // temp->boxes, which later checks expect to be empty.
        temp->defaultAnswer = mrOk;
        workDir = temp->path(QStringLiteral("work"));
        QDir().mkpath(workDir);
        // Stops at once if vcom was not built or is not executable, instead of failing each vcom
        // test separately.
        QVERIFY2(QFileInfo(kVcom).isExecutable(), qPrintable(kVcom));
    }

    void cleanupTestCase()
    {
        // Octave input is detached before the process object is deleted, so nothing can send to a
        // freed object. Word handlers are cleared while their captured state is still alive.
        SetOctaveInput(nullptr);
        delete octave;
        delete spy;
        ClearWordHandlers();
        temp.reset();
    }

    void init()
    {
        temp->clearBoxes();
        calls.clear();
    }

    // ---- vcom -------------------------------------------------------------

    void vcomDelivers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("word and argument") << QStringList{"Vexmira_GetVars", "/a/b c.txt"}
                                           << "Vexmira_GetVars\t/a/b c.txt";
        // Arguments after the word are joined by one blank, and blanks inside an argument are
        // kept. "a" and "b  c" become "a b  c".
        QTest::newRow("arguments joined by one blank") << QStringList{"w", "a", "b  c"} << "w\ta b  c";
        // The tab separator is sent even with no argument, so the dispatch always finds the word
        // before the first tab.
        QTest::newRow("no argument still has the tab") << QStringList{"Vexmira_cest"} << "Vexmira_cest\t";
        QTest::newRow("shell syntax stays text") << QStringList{"w", "a'b \"c\" $(id); `id` \\"}
                                                 << "w\ta'b \"c\" $(id); `id` \\";
        QTest::newRow("non-ASCII") << QStringList{"w", "/tmp/ä ö/ü.txt"} << "w\t/tmp/ä ö/ü.txt";
    }
    void vcomDelivers()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        RecordingServer server;
        // The id is 700000 plus the process id modulo 100000, always 700000..799999. This keeps
        // the socket name of one test process from clashing with another's.
        const QString id = QString::number(700000 + getpid() % 100000);
        QVERIFY(server.listen(MessageSocketPath(QStringLiteral("vexmira") + id)));
        qint64 ms = 0;
        QCOMPARE(runVcom(QStringList{id} + args, nullptr, &ms), 0);
        QTRY_COMPARE(server.messages, QStringList{message});
        // Under 1500 ms shows that vcom returns as soon as the server closes the connection rather
        // than after some wait of its own.
        QVERIFY2(ms < 1500, qPrintable(QString::number(ms))); // the server's close ends the wait
    }

    void vcomRefuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Exit code 1 means no server answered. Exit code 2 means bad arguments: no word, or an id
        // that is not a number.
        QTest::newRow("no server") << QStringList{"999999", "w", "x"} << 1;
        QTest::newRow("no word") << QStringList{"999999"} << 2;
        QTest::newRow("id that is not a number") << QStringList{"../x", "w"} << 2;
    }
    void vcomRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QString err;
        QCOMPARE(runVcom(args, &err), exitCode);
        // Every refusal must also explain itself on standard error.
        QVERIFY(!err.isEmpty());
    }

    void vcomFindsTheSocket_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the per-user folder, TMPDIR through a link") << "default" << 0;
        QTest::newRow("the folder it is told") << "told" << 0;
        QTest::newRow("no longer the temporary folder itself") << "old" << 1;
    }
    void vcomFindsTheSocket()
    {
        QFETCH(QString, where);
        QFETCH(int, exitCode);
        // TMPDIR reached through a link and with a trailing slash: both
        // sides must end at the same canonical folder.
        const QString real = temp->path(QStringLiteral("realtmp-") + where);
        const QString link = temp->path(QStringLiteral("linktmp-") + where);
        QDir().mkpath(real);
        QVERIFY(QFile::link(real, link));
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", (link + QLatin1Char('/')).toUtf8());
        const QString told = temp->path(QStringLiteral("told"));
        QDir().mkpath(told);
        // The socket lies in the folder given by -s, or directly in the real TMPDIR (where vcom
        // must no longer look), or in the place MessageSocketPath picks.
        const QString socket = where == "told" ? told + QStringLiteral("/vexmira424242")
                               : where == "old" ? real + QStringLiteral("/vexmira424242")
                                                : MessageSocketPath(QStringLiteral("vexmira424242"));
        RecordingServer server;
        QVERIFY(server.listen(socket));
        // The default place must be vexmira-<effective uid> under the real folder, not under the
        // link. This proves that the link and the trailing slash are resolved.
        if (where == "default")
            QVERIFY(QFileInfo::exists(real + QStringLiteral("/vexmira-%1/vexmira424242").arg(::geteuid())));
        // -s names the socket folder for vcom. Without it, vcom finds the folder from TMPDIR
        // itself.
        const QStringList folder = where == "told" ? QStringList{"-s", told} : QStringList();
        QCOMPARE(runVcom(folder + QStringList{"424242", "w", "x"}), exitCode);
        if (exitCode == 0)
            QTRY_COMPARE(server.messages, QStringList{"w\tx"});
        server.close();
        qputenv("TMPDIR", saved);
    }

    // ---- Helper-script set-up ---------------------------------------------

    void generatedServerScript()
    {
        // Both folders are quoted for the shell and then for Octave. At run time, strrep turns
        // each quote in m and t into the shell form '\'' inside single quotes, so the shell passes
        // both to vcom as plain words.
        QCOMPARE(VexmiraServerScript(QStringLiteral("/tmp/scripts0"), 4242, QStringLiteral("/tmp/vexmira-7")),
                 QStringLiteral("function vexmiraserver(m,t)\r\n"
                                "system(['exec ''/tmp/scripts0/vcom'' -s ''/tmp/vexmira-7'' ''4242'' ','''',"
                                "strrep(m,'''','''\\'''''),''' ''',strrep(t,'''','''\\'''''),'''']);\r\n"
                                "endfunction\r\n"));
        // A quote in a folder is quoted for the shell, then for Octave.
        const QString quoted = VexmiraServerScript(QStringLiteral("/t/it's"), 1, QStringLiteral("/s/it's"));
        // /t/it's becomes the shell word '/t/it'\''s', and each of its quotes is then doubled
        // inside the Octave literal.
        QVERIFY(quoted.contains(QStringLiteral("'exec ''/t/it''\\''''s/vcom''")));
        QVERIFY(quoted.contains(QStringLiteral(" -s ''/s/it''\\''''s'' ")));
    }

    void prepareCopiesIntoTheNextFreeFolder()
    {
        // The custom temporary folder is the base; scripts0 and scripts1 are taken.
        const QString base = temp->path(QStringLiteral("custom"));
        // scripts0 and scripts1 already exist, so the first free folder must be scripts2.
        QDir().mkpath(base + QStringLiteral("/scripts0"));
        QDir().mkpath(base + QStringLiteral("/scripts1"));
        writeFile(AppSession->AppTempFolder() + QStringLiteral("local.ini"), QByteArray());
        WriteCustomTempFolder(AppSession->AppTempFolder() + QStringLiteral("local.ini"), base, true);

        const QString source = temp->path(QStringLiteral("source"));
        QDir().mkpath(source + QStringLiteral("/sub"));
        // The source holds a sub-folder, a helper, a stale vexmiraserver.m and a copy of vcom.
        // This shows what is copied, what is skipped and what is regenerated.
        writeFile(source + QStringLiteral("/sub/inner.m"), "x");
        writeFile(source + QStringLiteral("/Vexmira_GetVars.m"), "function Vexmira_GetVars()\nend\n");
        writeFile(source + QStringLiteral("/vexmiraserver.m"), "stale copy");
        QVERIFY(QFile::copy(kVcom, source + QStringLiteral("/vcom")));

        RecordingOctave r;
        SetOctaveInput(&r);
        PrepareHelperScripts(source, 4242);
        SetOctaveInput(nullptr);
        // The ini file is removed straight away, so later tests use the default temporary folder
        // again.
        QFile::remove(AppSession->AppTempFolder() + QStringLiteral("local.ini"));

        const QString folder = base + QStringLiteral("/scripts2");
        QCOMPARE(AppSession->TempScriptsFolder(), folder);
        // Exactly one command is sent: the addpath of the new folder.
        QCOMPARE(r.lines(), QStringList{HelperAddPathCommand(folder)});
        QVERIFY(r.lines()[0].contains(QStringLiteral("addpath('%1');").arg(folder)));
        QVERIFY(QFileInfo(folder + QStringLiteral("/Vexmira_GetVars.m")).isFile());
        // Only files are copied, so the sub-folder does not reach the session folder.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/sub")));
        // The stale server script is replaced by one generated for this folder, id 4242 and the
        // socket folder.
        QCOMPARE(QString::fromUtf8(readFile(folder + QStringLiteral("/vexmiraserver.m"))),
                 VexmiraServerScript(folder, 4242, MessageSocketFolder()));
        QVERIFY(QFileInfo(folder + QStringLiteral("/vcom")).isExecutable());
        // The save check that every save command calls, from the program's
        // folder when the user's own lacks it.
        QVERIFY(QFileInfo(folder + QStringLiteral("/Vexmira_savecheck.m")).isFile());
        QCOMPARE(ReplyFolder(), folder + QStringLiteral("/replies"));
        // The reply folder must exist and be open to its owner only, with mode 0700.
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(ReplyFolder()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QVERIFY(readFile(folder + QStringLiteral("/Vexmira_tmpname.m")).contains("tempname("));
    }

    void prepareFallsBackWhenTheCopyFails()
    {
        // A file named like the reply folder cannot be copied over it.
        const QString source = temp->path(QStringLiteral("badsource"));
        QDir().mkpath(source);
        // A file named replies stops the reply folder from being made, so the copy fails.
        writeFile(source + QStringLiteral("/replies"), "x");
        const QString before = AppSession->TempScriptsFolder();
        const QStringList folders = QDir(AppSession->AppTempFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        RecordingOctave r;
        SetOctaveInput(&r);
        PrepareHelperScripts(source, 1);
        SetOctaveInput(nullptr);

        // When the copy fails, Octave is pointed at the source folder itself. The scripts folder
        // stays as it was, no reply folder is set, and no new folder is left behind.
        QCOMPARE(r.lines(), QStringList{HelperAddPathCommand(source)});
        QCOMPARE(AppSession->TempScriptsFolder(), before);
        QVERIFY(ReplyFolder().isEmpty());
        QCOMPARE(QDir(AppSession->AppTempFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    }

    void cleanTempScriptsFolder_data()
    {
        QTest::addColumn<bool>("foreignSubfolder");
        QTest::newRow("files, a read-only one, the replies") << false;
        QTest::newRow("a sub-folder of someone else's") << true;
    }
    void cleanTempScriptsFolder()
    {
        QFETCH(bool, foreignSubfolder);
        prepareSession();
        const QString folder = AppSession->TempScriptsFolder();
        writeFile(ReplyFolder() + QStringLiteral("/left"), "x");
        writeFile(folder + QStringLiteral("/ro.m"), "x");
        // A read-only file shows that cleaning is not stopped by file permissions.
        QFile::setPermissions(folder + QStringLiteral("/ro.m"), QFileDevice::ReadOwner);
        if (foreignSubfolder)
            QDir().mkpath(folder + QStringLiteral("/zz"));

        // Cleaning reports false only when the foreign sub-folder is left behind. The folder is
        // then kept, and the reply folder is cleared in both cases.
        QCOMPARE(CleanTempScriptsFolder(), !foreignSubfolder);

        QCOMPARE(QFileInfo::exists(folder), foreignSubfolder);
        QVERIFY(temp->boxes.isEmpty()); // the caller warns
        QVERIFY(ReplyFolder().isEmpty());
    }

    // ---- Dispatch -----------------------------------------------------------

    void dispatch_data()
    {
        QTest::addColumn<QString>("message"); // %F: the reply file
        QTest::addColumn<QString>("file");    // where %F lies
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("sent");
        // Whether the file at %F still exists after dispatch.
        QTest::addColumn<bool>("fileKept");
        const QStringList none;
        // Dispatch needs a tab after the word. Without one, even a registered word such as clc is
        // ignored.
        QTest::newRow("clc with a tab") << "clc\t" << "" << QStringList{"clc:"} << none << true;
        QTest::newRow("clc without a tab") << "clc" << "" << none << none << true;
        // A word-only handler gets its argument as text, with no check that it names a reply file.
        QTest::newRow("word-only word ignores the file rule") << "Vexmira_cest\tanything" << ""
                                                              << QStringList{"Vexmira_cest:anything"} << none << true;
        // Blanks around the word and the argument are trimmed before matching.
        QTest::newRow("blanks around both parts") << " Vexmira_GetVars \t %F " << "reply"
                                                  << QStringList{"Vexmira_GetVars:%F"} << none << true;
        // Words match case-sensitively, and an unknown word runs nothing.
        QTest::newRow("lower-case word") << "vexmira_getvars\t%F" << "reply" << none << none << true;
        QTest::newRow("unknown word") << "Vexmira_nope\t%F" << "reply" << none << none << true;
        QTest::newRow("no tab") << "Vexmira_GetVars %F" << "reply" << none << none << true;
        // A file argument must be an absolute, existing file inside the reply folder and not a
        // link out of it. Every other case is ignored, and the file is kept.
        QTest::newRow("missing file") << "Vexmira_GetVars\t%F" << "missing" << none << none << true;
        QTest::newRow("file outside the reply folder") << "Vexmira_GetVars\t%F" << "outside" << none << none << true;
        QTest::newRow("link out of the reply folder") << "Vexmira_GetVars\t%F" << "link" << none << none << true;
        QTest::newRow("relative name") << "Vexmira_GetVars\treplies/x" << "" << none << none << true;
        QTest::newRow("ignored word") << "Vexmira_GetVars2\t%F" << "reply" << none << none << true;
        QTest::newRow("open list") << "open\t%F" << "reply" << QStringList{"open:%F"} << none << true;
        // A known reply word that has no handler still deletes its reply file.
        QTest::newRow("reply nobody handles yet is deleted") << "Vexmira_ocnf\t%F" << "reply" << none << none << false;
        // Each view word reaches the viewer loader with its own kind number: DataView -1, ChView
        // 2, CellView 3, StView 4.
        QTest::newRow("data view keeps the kind") << "Vexmira_DataView\t%F" << "reply"
                                                  << QStringList{"view:-1:%F"} << none << true;
        QTest::newRow("cell view") << "Vexmira_CellView\t%F" << "reply" << QStringList{"view:3:%F"} << none << true;
        QTest::newRow("char view") << "Vexmira_ChView\t%F" << "reply" << QStringList{"view:2:%F"} << none << true;
        QTest::newRow("struct view") << "Vexmira_StView\t%F" << "reply" << QStringList{"view:4:%F"} << none << true;
        // A FIFO is not a readable regular file, so instead of opening a viewer an error line is
        // sent to Octave. Each view word carries its own error code.
        QTest::newRow("unreadable data view") << "Vexmira_DataView\t%F" << "fifo" << none
                                              << QStringList{"disp(\"Errorcode : #22 , File not exist\");"} << true;
        QTest::newRow("unreadable struct view") << "Vexmira_StView\t%F" << "fifo" << none
                                                << QStringList{"disp(\"Errorcode : #6 , File not exist\");"} << true;
        // The gov word accepts no handler (see below), yet its reply is still deleted.
        QTest::newRow("gov reply is deleted") << "Vexmira_gov\t%F" << "reply" << none << none << false;
    }
    void dispatch()
    {
        QFETCH(QString, message);
        QFETCH(QString, file);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, sent);
        QFETCH(bool, fileKept);

        prepareSession();
        ClearWordHandlers();
        // Each registered word records "word:argument" in calls, so the expected list shows
        // exactly which handler ran and with what.
        for (const char *w : {"clc", "history", "Vexmira_cest", "Vexmira_GetVars", "Vexmira_m2", "Vexmira_PathList",
                              "Vexmira_PckList", "Vexmira_gpd", "open", "edit"}) {
            const QString word = QString::fromLatin1(w);
            QVERIFY(SetWordHandler(word, [this, word](const QString &a) { this->calls << word + ":" + a; }));
        }
        // Registering a handler for Vexmira_gov is refused, and SetWordHandler returns false.
        QVERIFY(!SetWordHandler(QStringLiteral("Vexmira_gov"), [](const QString &) {}));
        SetViewerLoader([this](int kind, const QString &f) { this->calls << QStringLiteral("view:%1:%2").arg(kind).arg(f); });

        QString path;
        const QString outside = temp->path(QStringLiteral("outside.txt"));
        writeFile(outside, "x");
        // %F becomes a reply in the reply folder, a name with no file, a file outside the folder,
        // a link from inside the folder to that outside file, or a FIFO.
        if (file == "reply") {
            path = ReplyFolder() + QStringLiteral("/r1");
            writeFile(path, "x");
        } else if (file == "missing") {
            path = ReplyFolder() + QStringLiteral("/none");
        } else if (file == "outside") {
            path = outside;
        } else if (file == "link") {
            path = ReplyFolder() + QStringLiteral("/ln");
            QVERIFY(QFile::link(outside, path));
        } else if (file == "fifo") {
            path = ReplyFolder() + QStringLiteral("/fifo");
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        // The expected calls get the same path substituted, so rows can be written before the path
        // is known.
        for (QString &c : calls)
            c.replace(QStringLiteral("%F"), path);

        RecordingOctave r;
        SetOctaveInput(&r);
        Tvexmira_octave_communication server;
        // The message is handed straight to HandleMessage, with no socket, so only the dispatch
        // rules are tested.
        server.HandleMessage(QString(message).replace(QStringLiteral("%F"), path));
        SetOctaveInput(nullptr);
        // The loader is cleared here because it captures this. It is not the right loader for
        // other tests.
        SetViewerLoader({});

        QCOMPARE(this->calls, calls);
        QCOMPARE(r.lines(), sent);
        // isSymLink covers a link whose existence check follows it. Deleting the link itself must
        // count as not kept.
        if (!path.isEmpty() && file != "missing")
            QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), fileKept);
        // Whatever the message names, the file outside the reply folder survives.
        QVERIFY(QFileInfo::exists(outside)); // never deleted through a message
    }

    void loadVarsReply_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("malformed");
        QTest::newRow("four fields") << QByteArray("a|1x1|8|double\n") << QStringList{"a,1x1,8,double"} << false;
        // Missing fields stay empty: "b" gives the entry b,,,.
        QTest::newRow("name only") << QByteArray("b\n") << QStringList{"b,,,"} << false;
        QTest::newRow("blank lines, CR LF") << QByteArray("\r\n  \r\na|2x3|48|double\r\nc|1x5|5|char\r\n")
                                            << QStringList{"a,2x3,48,double", "c,1x5,5,char"} << false;
        // A last line with no newline still gives an entry and is not reported as malformed.
        QTest::newRow("cut off in the last line") << QByteArray("a|1x1|8|double\nb|1x1|8|dou")
                                                  << QStringList{"a,1x1,8,double", "b,1x1,8,dou"} << false;
        // The length argument keeps the NUL bytes. Lines with non-text bytes are dropped and
        // reported, while the lines around them are kept.
        QTest::newRow("binary lines dropped") << (QByteArray("a|1x1|8|double\n") + QByteArray("\x00\x01|x\n", 5)
                                                  + "\xff\xfe|y\nc|1x1|1|logical\n")
                                              << QStringList{"a,1x1,8,double", "c,1x1,1,logical"} << true;
        QTest::newRow("no name") << QByteArray("|1x1|8|double\n") << QStringList{} << true;
        // "a|1x1|8|double\n" is 15 bytes, repeated MaxReplyBytes/15 + 10 times. The file therefore
        // exceeds the limit by about 150 bytes.
        QByteArray huge = QByteArray("a|1x1|8|double\n").repeated(int(MaxReplyBytes / 15) + 10);
        QTest::newRow("larger than the limit") << huge << QStringList{} << true;
    }
    void loadVarsReply()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QFETCH(bool, malformed);
        prepareSession();
        const QString file = ReplyFolder() + QStringLiteral("/lv");
        writeFile(file, content);
        QStringList got;
        int shown = 0;
        // shown counts handler calls; got flattens each entry into Name,Size,Bytes,Class.
        SetLoadVarsHandler([&](const QVector<TLoadVarsEntry> &list) {
            ++shown;
            for (const TLoadVarsEntry &e : list)
                got << QStringList{e.Name, e.Size, e.Bytes, e.Class}.join(',');
        });
        // Counting before and after means only a warning logged for this message counts.
        const int logBefore = sessionLog().count(QStringLiteral("Malformed reply file"));
        Tvexmira_octave_communication server;
        server.HandleMessage(QStringLiteral("Vexmira_LoadVars\t") + file);
        SetLoadVarsHandler({});

        if (QTest::currentDataTag() == QByteArray("larger than the limit")) {
            // An oversized reply is cut short but not thrown away. Some entries arrive, at most
            // MaxLoadVarsEntries, and fewer than the file's lines.
            QVERIFY(got.size() < MaxLoadVarsEntries + 1 && !got.isEmpty());
            QVERIFY(got.size() < int(MaxReplyBytes / 15) + 1);
        } else {
            QCOMPARE(got, entries);
            // The handler is called once when there are entries and not at all when there are
            // none.
            QCOMPARE(shown, entries.isEmpty() ? 0 : 1);
        }
        // The global list LoadVarsEntries holds the same number of entries the handler received.
        QCOMPARE(LoadVarsEntries.size(), got.size());
        // The reply file is deleted whether it was good, malformed or too large.
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(sessionLog().count(QStringLiteral("Malformed reply file")) > logBefore, malformed);
    }

    // ---- Server names -----------------------------------------------------

    void serverNames()
    {
        // The file server takes the first name nobody answers under.
        Tvexmira_FileServer first;
        Tvexmira_FileServer second;
        // The first server takes vexmira0, so the second moves on to vexmira1.
        QCOMPARE(first.serverName(), MessageSocketPath(QStringLiteral("vexmira0")));
        QCOMPARE(second.serverName(), MessageSocketPath(QStringLiteral("vexmira1")));
        QStringList opened;
        SetFileServerHandler([&](const QString &f) { opened << f; });
        const QString file = temp->path(QStringLiteral("open me.m"));
        writeFile(file, "x");
        QLocalSocket s;
        s.connectToServer(MessageSocketPath(QStringLiteral("vexmira1")));
        QVERIFY(s.waitForConnected(2000));
        // The file name is sent as raw UTF-8, and the disconnect ends the message.
        s.write(file.toUtf8());
        s.disconnectFromServer();
        QTRY_COMPARE(opened, QStringList{file});
        SetFileServerHandler({});

        // A restart under a new id leaves the old name.
        Tvexmira_octave_communication comm;
        QVERIFY(comm.StartOctaveServer(5551));
        QVERIFY(TMessageServer::ServerIsRunning(QStringLiteral("vexmira5551")));
        // A restart under id 5552 gives up the name for 5551 and records the new id.
        QVERIFY(comm.StartOctaveServer(5552));
        QVERIFY(!TMessageServer::ServerIsRunning(QStringLiteral("vexmira5551")));
        QVERIFY(TMessageServer::ServerIsRunning(QStringLiteral("vexmira5552")));
        QCOMPARE(OctaveServerId(), qint64(5552));
    }

    // ---- The socket folder ----------------------------------------------

    // Names planted where the sockets lay before, in the shared temporary
    // folder, block neither server: the sockets lie in a folder of our own.
    void plantedOldNamesDoNotBlock()
    {
        const QString tmp = temp->path(QStringLiteral("planted"));
        const OwnTmpdir own(tmp);
        QDir().mkpath(tmp + QStringLiteral("/vexmira0/x")); // not even root can put a socket there
        // A plain file named vexmira1. When run as root it is handed to uid and gid 65534, so it
        // looks like another user's leftover.
        writeFile(tmp + QStringLiteral("/vexmira1"), "x");
        if (::geteuid() == 0) // as another user would have left it
            QCOMPARE(::chown(QFile::encodeName(tmp + QStringLiteral("/vexmira1")).constData(), 65534, 65534), 0);
        RecordingServer squatter;
        // A live server already listening under vexmira2 in the shared folder.
        QVERIFY(squatter.listen(tmp + QStringLiteral("/vexmira2")));
        QDir().mkpath(tmp + QStringLiteral("/vexmira4711/x"));

        Tvexmira_FileServer files;
        // The servers still get vexmira0 and vexmira4711, because their sockets lie in a per-user
        // sub-folder that none of these names touch.
        QCOMPARE(files.serverName(), MessageSocketPath(QStringLiteral("vexmira0")));
        Tvexmira_octave_communication comm;
        QVERIFY(comm.StartOctaveServer(4711));
        QCOMPARE(comm.serverName(), MessageSocketPath(QStringLiteral("vexmira4711")));
        QVERIFY(temp->boxes.isEmpty());
    }

    void privateFolderProblems_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("this user's, closed") << "own" << "";
        QTest::newRow("another user's") << "foreign" << "it belongs to another user";
        QTest::newRow("open to others") << "open" << "other users may enter it";
        QTest::newRow("a link") << "link" << "it is a link";
        QTest::newRow("a file") << "file" << "it is not a folder";
    }
    void privateFolderProblems()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        const QString folder = temp->path(QStringLiteral("private-") + kind);
        if (kind == "link") {
            QVERIFY(QFile::link(temp->root(), folder));
        } else if (kind == "file") {
            writeFile(folder, "x");
        } else {
            // A real folder with mode 0700. For the open case it is then chmod'ed, because the
            // process umask may clear bits of the mode given to mkdir.
            QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
            if (kind == "open")
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        }
        // Another user's folder is this user's folder judged for another user.
        const uid_t owner = kind == "foreign" ? ::geteuid() + 1 : ::geteuid();
        // An empty problem text means the folder is accepted.
        QCOMPARE(PrivateFolderProblem(folder, owner), problem);
    }

    // The socket folder is the per-user one when it is private; when it is
    // not (planted by someone else), a fresh private folder serves this run
    // and the session log says so. Either way the servers listen there and
    // vcom, told the folder as the helper scripts tell it, reaches them.
    void socketFolder_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("made for this user") << "";
        QTest::newRow("open to other users") << "open";
        QTest::newRow("a link to another folder") << "link";
        QTest::newRow("a file in its place") << "file";
    }
    void socketFolder()
    {
        QFETCH(QString, planted);
        const QString tmp = temp->path(QStringLiteral("sockets-") + planted);
        const OwnTmpdir own(tmp);
        // The expected per-user folder is the canonical TMPDIR plus vexmira-<effective uid>.
        const QString fixed = QDir(tmp).canonicalPath() + QStringLiteral("/vexmira-%1").arg(::geteuid());
        const QByteArray fixedName = QFile::encodeName(fixed);
        // Each planted case puts something unusable at the fixed path: a folder open to all, a
        // link, or a file.
        if (planted == "open") {
            QCOMPARE(::mkdir(fixedName.constData(), 0777), 0);
            QCOMPARE(::chmod(fixedName.constData(), 0777), 0);
        } else if (planted == "link") {
            QDir().mkpath(tmp + QStringLiteral("/elsewhere"));
            QVERIFY(QFile::link(tmp + QStringLiteral("/elsewhere"), fixed));
        } else if (planted == "file") {
            writeFile(fixed, "x");
        }

        const QString folder = MessageSocketFolder();
        if (planted.isEmpty()) {
            QCOMPARE(folder, fixed);
        } else {
            // The fallback folder is named after the fixed one plus a dash and a suffix, and the
            // log gives the reason.
            QVERIFY2(folder.startsWith(fixed + QLatin1Char('-')), qPrintable(folder));
            QVERIFY(sessionLog().contains(QStringLiteral("The socket folder %1 cannot be used: ").arg(fixed)));
        }
        // A second call returns the same folder, so every server and script in the run agrees on
        // it.
        QCOMPARE(MessageSocketFolder(), folder); // the same for the whole run
        struct stat st{};
        // lstat does not follow links, so a link in the folder's place would fail S_ISDIR.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // Mode bits including setuid, setgid and sticky must be exactly 0700, owned by this user.
        QCOMPARE(int(st.st_mode & 07777), 0700);
        QCOMPARE(st.st_uid, ::geteuid());

        Tvexmira_octave_communication comm;
        QVERIFY(comm.StartOctaveServer(4712));
        QCOMPARE(comm.fullServerName(), folder + QStringLiteral("/vexmira4712"));
        ClearWordHandlers();
        int probes = 0;
        SetWordHandler(QStringLiteral("Vexmira_cest"), [&probes](const QString &) { ++probes; });
        // vcom, given the folder with -s as the helper scripts give it, must reach the server. The
        // probe handler must then run exactly once.
        QCOMPARE(runVcom({"-s", folder, "4712", "Vexmira_cest"}), 0);
        QTRY_COMPARE(probes, 1);
        ClearWordHandlers();
        QVERIFY(temp->boxes.isEmpty());
    }

    // When no socket can be had, the user is told once, in words, what no
    // longer works; not Qt's "Unknown error".
    void listenFailureIsTold_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("words");
        QTest::newRow("a folder where the socket goes") << "folder" << "Vexmira cannot listen at %S: ";
        QTest::newRow("no socket folder can be made") << "nofolder" << "Vexmira cannot listen for messages: ";
    }
    void listenFailureIsTold()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, words);
        // A temporary folder that is a file cannot hold a folder of sockets.
        const QString tmp = temp->path(QStringLiteral("blocked-") + blocker);
        // A file sits where TMPDIR points, so OwnTmpdir's mkpath fails and no socket folder can be
        // made.
        if (blocker == "nofolder")
            writeFile(tmp, "x");
        const OwnTmpdir own(tmp);
        if (blocker == "folder")
            QVERIFY(QDir().mkpath(MessageSocketPath(QStringLiteral("vexmira4713")) + QStringLiteral("/x")));
        // %S is filled with the canonical socket path the message is expected to name.
        words.replace(QStringLiteral("%S"),
                      QDir(tmp).canonicalPath() + QStringLiteral("/vexmira-%1/vexmira4713").arg(::geteuid()));
        temp->clearBoxes();
        Tvexmira_octave_communication comm;
        QVERIFY(!comm.StartOctaveServer(4713));
        // The second failure, as on a reconnect, must not raise a second box.
        QVERIFY(!comm.StartOctaveServer(4713)); // a reconnect: told once
        QCOMPARE(temp->boxes.size(), 1);
        const QString box = temp->boxes.first();
        QVERIFY2(box.startsWith(words), qPrintable(box));
        QVERIFY2(!box.contains(QStringLiteral("Unknown error")), qPrintable(box));
        // The box must say in words what stops working, here the variable list.
        QVERIFY2(box.contains(QStringLiteral("the variable list")), qPrintable(box));
        QCOMPARE(temp->requests.first().caption, QStringLiteral("Warning"));
        // The box's first line is also written to the session log.
        QVERIFY(sessionLog().contains(box.section(QLatin1Char('\n'), 0, 0)));
        temp->clearBoxes();
    }

    // ---- The real Octave ------------------------------------------------------

    void octavePostsThroughTheSessionFolder()
    {
        startOctave();
        ClearWordHandlers();
        QStringList cest;
        SetWordHandler(QStringLiteral("Vexmira_cest"), [&](const QString &a) { cest << a; });

        // The probe carries no argument, so the handler gets an empty string.
        octave->run(QStringLiteral("Vexmira_cest;"));
        QTRY_COMPARE(cest, QStringList{QString()});

        // A hostile argument arrives verbatim and runs nothing.
        const QString hostile = QStringLiteral("a'b \"c\" $(touch PWNED1) ; touch PWNED2 `touch PWNED3` \\ 'end");
        // OctaveStringExpr builds an Octave expression for the hostile text. It must arrive
        // through vcom exactly as written.
        octave->run(QStringLiteral("vexmiraserver('Vexmira_cest', ") + OctaveStringExpr(hostile) + QStringLiteral(");"));
        QTRY_COMPARE(cest.size(), 2);
        QCOMPARE(cest.at(1), hostile);

        // Reply names come from the private reply folder.
        const QString out = octave->run(QStringLiteral("disp(Vexmira_tmpname('x'))"));
        // Reply names from the helper lie in this session's reply folder.
        QVERIFY2(out.contains(ReplyFolder() + QStringLiteral("/x")), qPrintable(out));

        // The Octave information reply is read and deleted.
        spy->messages.clear();
        // Sent with leading blanks, as the command table holds it.
        octave->run(QStringLiteral("  Vexmira_gov;"));
        QTRY_COMPARE(spy->messages.size(), 1);
        const QString gov = spy->messages.at(0).section(QLatin1Char('\t'), 1);
        QVERIFY(spy->messages.at(0).startsWith(QStringLiteral("Vexmira_gov\t")));
        QVERIFY(gov.startsWith(ReplyFolder() + QLatin1Char('/')));
        // The spy read the content before dispatch deleted the file.
        QVERIFY(spy->contents.value(gov).contains("version=7"));
        QVERIFY(!QFileInfo::exists(gov));

        // A data file's variables come back as the list.
        QVector<TLoadVarsEntry> listed;
        SetLoadVarsHandler([&](const QVector<TLoadVarsEntry> &e) { listed = e; });
        const QString mat = workDir + QStringLiteral("/d.mat");
        // Two variables are saved and then cleared, so the list can only come from the loaded
        // file.
        octave->run(QStringLiteral("a=magic(3); s='hi'; save('-mat-binary', ") + OctaveStringExpr(mat)
                    + QStringLiteral(", 'a', 's'); clear a s"));
        octave->run(QStringLiteral("Vexmira_LoadVars(load('-mat-binary',") + OctaveStringExpr(mat) + QStringLiteral("));"));
        QTRY_COMPARE(listed.size(), 2);
        SetLoadVarsHandler({});
        QCOMPARE(QStringList({listed[0].Name, listed[0].Size, listed[0].Bytes, listed[0].Class}),
                 QStringList({"a", "3x3", "72", "double"}));
        // The byte count of the char array is not compared.
        QCOMPARE(QStringList({listed[1].Name, listed[1].Size, listed[1].Class}), QStringList({"s", "1x2", "char"}));
        // Every reply has been deleted, leaving the reply folder empty.
        QCOMPARE(QDir(ReplyFolder()).entryList(QDir::Files), QStringList{});

        // No PWNED file may appear anywhere the hostile strings could have been run, including the
        // folder names from initTestCase.
        for (const QString &dir : {workDir, AppSession->TempScriptsFolder(), AppSession->AppTempFolder(), temp->root()})
            QCOMPARE(QDir(dir).entryList({"PWNED*"}), QStringList{});
        // The working folder is still the one Octave was started in.
        QVERIFY(octave->run(QStringLiteral("disp(pwd)")).contains(workDir + QLatin1Char('\n')));
    }

    void octaveHelpersWithoutReply()
    {
        startOctave();
        // Breakpoints: silent when set, a warning when dbstop set none.
        writeFile(workDir + QStringLiteral("/bpf.m"), "function r = bpf(x)\n  r = x + 1;\nend\n");
        QString out = octave->run(QStringLiteral("Vexmira_bp('bpf.m',dbstop('bpf','2'));"));
        QVERIFY2(!out.contains(QStringLiteral("warning")), qPrintable(out));
        out = octave->run(QStringLiteral("Vexmira_bp('bpf.m',dbstop('bpf','40'));"));
        QVERIFY2(out.contains(QStringLiteral("warning: no breakpoint could be set there in bpf.m")), qPrintable(out));
        // Breakpoints are cleared so later runs in the shared Octave do not stop in bpf.
        octave->run(QStringLiteral("dbclear all"));

        // Empty text reports an install, and 'un' reports a removal.
        out = octave->run(QStringLiteral("Vexmira_pkgend('');Vexmira_pkgend('un');"));
        QVERIFY2(out.contains(QStringLiteral("Package installation finished.\nPackage removal finished.")), qPrintable(out));

        const QString folder = temp->path(QStringLiteral("on path"));
        QDir().mkpath(folder);
        // Prints onpath=1 only when the folder is an exact entry of Octave's path.
        const QString onPath = QStringLiteral("printf('onpath=%d\\n',any(strcmp(strsplit(path,pathsep),")
                               + OctaveStringExpr(folder) + QStringLiteral(")))");
        QVERIFY(octave->run(onPath).contains(QStringLiteral("onpath=0")));
        octave->run(QStringLiteral("Vexmira_ipup(") + OctaveStringExpr(folder) + QStringLiteral(");"));
        out = octave->run(onPath);
        QVERIFY2(out.contains(QStringLiteral("onpath=1")), qPrintable(out));
        // A folder that does not exist gets a warning, and Octave keeps running.
        out = octave->run(QStringLiteral("Vexmira_ipup('/no/such/folder');"));
        QVERIFY2(out.contains(QStringLiteral("warning: /no/such/folder is not a folder")), qPrintable(out));
        QVERIFY(octave->IsRunning());
    }

    // Octave reads a helper's file when a request first calls it, before
    // any of the request's code can turn warnings off: with every warning
    // on, or made an error, reading any helper says nothing.
    void everyHelperReadsQuietly_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("every warning on") << "warning ('on', 'all');";
        QTest::newRow("what reading warns of made errors")
            << "warning ('error', 'Octave:language-extension'); warning ('error', 'Octave:missing-semicolon');";
    }
    void everyHelperReadsQuietly()
    {
        QFETCH(QString, state);
        startOctave();
        QStringList names;
        // Every .m helper in the session folder, passed to Octave as a quoted name.
        for (const QString &f : QDir(AppSession->TempScriptsFolder()).entryList({QStringLiteral("*.m")}, QDir::Files))
            names << OctaveStringExpr(QFileInfo(f).completeBaseName());
        // More than 20 helpers must be present, so an empty or wrong folder cannot pass by reading
        // nothing.
        QVERIFY(names.size() > 20);
        // nargin reads the file as a call would, and runs none of it.
        const QString out = octave->run(QStringLiteral("clear functions; s = warning (); ") + state
                                        + QStringLiteral(" for f = {") + names.join(QLatin1Char(','))
                                        + QStringLiteral("}, nargin (f{1}); end; warning (s); clear s f"));
        // The helpers are re-read after clear functions. Any "warning" or "error" text in the
        // output fails the test, and the saved warning state is restored afterwards.
        QVERIFY2(!out.contains(QLatin1String("warning")) && !out.contains(QLatin1String("error")), qPrintable(out));
    }
};

// GUI-less main, because the local servers and QProcess need only QCoreApplication's event loop.
QTEST_GUILESS_MAIN(TestTransport)
#include "test_transport.moc"
