// One script tab through the seams: bytes kept through load and save, the
// save dialog's filter and name, cancelled and failed saves, files changed
// on disk, closing, block edits as one undo step, the function menu and the
// editor's keys.
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"
#include "editor/octavefile.h"
#include "editor/scriptfile.h"
#include "editor/scriptstatusbar.h"
#include "core/octavehighlighter.h"
#include "editor/gotoline.h"
#include "editor/replacebar.h"

#include "../common/asuser.h"
#include "../common/diskfull.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include "core/gui/actionregistry.h"
#include "core/debugcommands.h"
#include <QtTest>

#include "../common/octavepeers.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A failed open is recorded by QVERIFY, which returns only from this helper; Truncate makes a
// shorter rewrite drop the old tail instead of leaving stale bytes after it.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // The open's result is ignored on purpose: a missing file reads as an empty array, which the
    // failed-save checks compare against.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Sets the file's time one minute away, as an editor elsewhere would.
void touchLater(const QString &name)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The stamp is set a minute ahead, so it differs from the one taken at load even when both
    // writes fall within the same clock tick.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

// One replacement in an editor's bytes.
struct TEdit
{
    // Byte offset where the replacement starts; the edit's target runs from Pos to Pos + Removed.
    long Pos = 0;
    // Number of bytes taken out at Pos; 0 makes the edit a pure insertion.
    long Removed = 0;
    QByteArray Inserted;
};
using TEdits = QList<TEdit>;

// Defaults both parameters to zero and casts the result to long, so answers compare directly with
// literals such as 1L.
long send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}

} // namespace

// Registering the list type lets QTest::addColumn<TEdits> and QFETCH carry a whole sequence of
// edits in one data row.
Q_DECLARE_METATYPE(TEdits)

class TestOctavefile : public QObject
{
    Q_OBJECT

    // Message boxes are answered from the queue, or OK, or the question's
    // default No when it is empty.
    std::unique_ptr<TempSession> temp;
    // Owns the central widget, notebook, bar and status; cleanupTestCase resets it only after the
    // scripts are deleted.
    std::unique_ptr<QMainWindow> window;
    // Every script adds its tab here through shared.Notebook; tests find a script's page with
    // indexOf(TabSheet).
    QTabWidget *notebook = nullptr;
    // One highlighter for all scripts, handed over through shared.Highlighter.
    TSynOctaveHlFold highlighter;
    // The one replace bar all tabs share; closeAskedFirstAndSharedBarSurvives checks it outlives
    // the tab that held it.
    TReplacerFrame *bar = nullptr;
    TScriptStatusBar *status = nullptr;
    QMenu *functions = nullptr;
    // Wiring passed to each TOctavefile constructor; it is filled in initTestCase, so newScript
    // must not run before that.
    TScriptsShared shared;
    // Scripts still open; the closed signal removes an entry, which is what lets cleanup's loop
    // end.
    QList<TOctavefile *> scripts;

    // The save dialog: the requests seen and the answer (empty: cancel).
    QList<FileDialogRequest> requests;
    QString dialogAnswer;
    // One-based filter chosen in the dialog: 1 for .m, 2 for Scilab, 3 for all files, as the
    // saveDialogNames rows show.
    int dialogFilter = 1;

    TOctavefile *newScript()
    {
        auto *s = new TOctavefile(shared, this);
        // Removing from the list and deferring the delete keeps the pointer valid while Close is
        // still running; cleanup flushes the deferred deletes.
        connect(s, &TOctavefile::closed, this, [this](TOctavefile *c) { scripts.removeAll(c); c->deleteLater(); });
        scripts << s;
        return s;
    }

    TOctavefile *loaded(const QString &name, const QByteArray &bytes)
    {
        writeFile(name, bytes);
        TOctavefile *s = newScript();
        QString error;
        // A failed load only warns, so tests that check the loaded bytes or flags report the
        // failure themselves.
        if (!s->LoadFromFile(name, &error))
            qWarning() << error;
        return s;
    }

    void type(TOctavefile *s, const QByteArray &text, long pos = 0)
    {
        // Inserting by message bypasses key bindings and autoindent; only a pointer is passed, so
        // the text ends at its first NUL byte.
        s->TextEditor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, pos, text.constData());
    }

private slots:
    void initTestCase()
    {
        temp = std::make_unique<TempSession>(QStringLiteral("prog"), QStringLiteral("config"));
        QVERIFY(temp->dir.isValid());
        // With an empty answers queue, a box that has an OK button gets OK and any other gets No.
        temp->defaultRule = [](const MessageRequest &r) { return int((r.buttons & mbOK) ? mrOk : mrNo); };
        window = std::make_unique<QMainWindow>();
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        notebook = new QTabWidget;
        notebook->setObjectName(QStringLiteral("scriptsnotebook"));
        bar = new TReplacerFrame(central);
        bar->SetRecordsLastSearch(true);
        status = new TScriptStatusBar;
        layout->addWidget(notebook);
        layout->addWidget(status);
        window->setCentralWidget(central);
        functions = new QMenu(window.get());
        // All five shared members are set before any script is made, because each script reads
        // them when it is built.
        shared.Notebook = notebook;
        shared.Highlighter = &highlighter;
        shared.FindReplaceFrame = bar;
        shared.Status = status;
        shared.FunctionPopup = functions;
        window->resize(600, 400);
        // The window must be exposed before tests click margins or send keys, so widths and
        // positions come from a laid-out widget.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        SetFileDialogHandler([this](FileDialogRequest &r) {
            // The request is recorded before filterIndex is overwritten, so requests hold the
            // filter the code offered, e.g. 2 in saveAsStartsInTheScriptsFolder.
            requests << r;
            if (dialogAnswer.isEmpty())
                return QStringList();
            // r is a reference, so the chosen filter flows back to the caller along with the
            // returned name.
            r.filterIndex = dialogFilter;
            return QStringList{dialogAnswer};
        });
    }

    void cleanupTestCase()
    {
        // Clears any write seam a test left set, before scripts are destroyed.
        SetFileWriteSeam({});
        // Scripts are deleted while the window and its notebook still exist; the session goes
        // last.
        qDeleteAll(scripts);
        window.reset();
        temp.reset();
    }

    void init()
    {
        // Each test starts with no recorded boxes, no queued answers, no dialog requests and a
        // cancelling save dialog.
        temp->clearBoxes();
        temp->answers.clear();
        requests.clear();
        dialogAnswer.clear();
        dialogFilter = 1;
        // Globals from a previous test are reset: debug mode off and the working folder back at
        // the session root.
        DebugMode = false;
        CurrentOctaveDir = temp->root();
    }

    void cleanup()
    {
        SetFileWriteSeam({});
        // Marking every editor unmodified lets Close(false) go through without a save question.
        for (TOctavefile *s : std::as_const(scripts))
            s->TextEditor->setModified(false);
        // Each Close emits closed, whose slot removes the script from the list, so the loop ends
        // once all are closed.
        while (!scripts.isEmpty())
            scripts.first()->Close(false);
        // Runs the deleteLater calls now, so no script from this test is still alive in the next
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Latin-1, a NUL byte, CR LF, LF and no final line end: one edited line
    // is the only difference after a save.
    void bytesSurviveLoadEditSave()
    {
        // é is written as the single Latin-1 byte 0xE9 and the quote holds a real NUL byte.
        static const char raw[] = "caf\xe9 = 1;\r\nnul = '\0';\nthird\nlast";
        // sizeof raw - 1 drops only the terminator; building from a plain char pointer would stop
        // at the embedded NUL.
        const QByteArray original(raw, sizeof raw - 1);
        const QString name = temp->path(QStringLiteral("bytes.m"));
        TOctavefile *s = loaded(name, original);
        QCOMPARE(s->Bytes(), original);
        QVERIFY(!s->Modified());
        QCOMPARE(s->TabCaption, QStringLiteral("bytes"));

        const long third = send(s->TextEditor, QsciScintillaBase::SCI_POSITIONFROMLINE, 2);
        type(s, "x", third);
        QVERIFY(s->Modified());
        QVERIFY(s->Save(false));
        QByteArray expected = original;
        // The expected file is the original with one byte inserted at that same offset 22, so
        // everything else must be byte-identical.
        expected.insert(int(third), 'x');
        QCOMPARE(readFile(name), expected);
        QVERIFY(!s->Modified());
        // The stored stamp must match the new file, or the next save would see it as changed on
        // disk.
        QCOMPARE(s->FileTime, ScriptFileTime(name));

        // New lines take the file's own line end.
        QCOMPARE(s->TextEditor->eolMode(), QsciScintilla::EolWindows);
    }

    // The write replaces the file's content, not a link to it, and keeps
    // its permissions.
    void saveKeepsLinkAndMode()
    {
        const QString target = temp->path(QStringLiteral("target.m"));
        const QString link = temp->path(QStringLiteral("link.m"));
        writeFile(target, "a");
        // The owner execute bit is set so a save that made a fresh file with default permissions
        // would show up as a lost bit.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::link(target, link));
        TOctavefile *s = newScript();
        QVERIFY(s->LoadFromFile(link));
        // Inserted at offset 0, so the target must end up as "ba".
        type(s, "b");
        QVERIFY(s->Save(false));
        // The link itself must still be a link afterwards, with only the target's content
        // replaced.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(target), QByteArray("ba"));
        QVERIFY(QFileInfo(target).permissions() & QFile::ExeOwner);
    }

    // A script whose file name is not UTF-8 opens and is saved over the
    // same file, keeping its mode; nothing else appears in the folder.
    void latin1NamedScriptLoadsAndSaves()
    {
        // The folder is made with raw calls so its name stays as bytes, outside QString's
        // decoding.
        const QByteArray folder = QFile::encodeName(temp->path(QStringLiteral("latin1")));
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // The appended byte 0xE9 is not valid UTF-8, so the name cannot round-trip through an
        // ordinary UTF-8 conversion.
        const QByteArray file = folder + "/caf\xe9.m";
        QVERIFY(WriteRawFile(file, "a\n"));
        // 0750 is an uncommon mode, so a save that replaced the file with a new one would show up
        // in the stat check below.
        QCOMPARE(::chmod(file.constData(), 0750), 0);
        // The script is then opened by the QString DecodeFileName gives for those bytes, as the
        // editor would get it.
        const QString name = DecodeFileName(file);
        TOctavefile *s = newScript();
        QString error;
        QVERIFY2(s->LoadFromFile(name, &error), qPrintable(error));
        QCOMPARE(s->Bytes(), QByteArray("a\n"));
        QCOMPARE(s->TabCaption, DecodeFileName("caf\xe9"));
        QCOMPARE(s->FileTime, ScriptFileTime(name));
        QVERIFY(s->FileTime > 0);
        type(s, "b");
        QVERIFY(s->Save(false));
        // No message box may appear during the save; the join shows any that did.
        QVERIFY2(temp->boxes.isEmpty(), qPrintable(temp->boxes.join("|")));
        QFile back;
        // The file is read back through OpenFileByName under the decoded name, so the check uses
        // the same name mapping as the editor.
        QVERIFY(OpenFileByName(back, name, QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("ba\n"));
        struct stat st;
        QCOMPARE(::stat(file.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0750);
        int entries = 0;
        if (DIR *d = ::opendir(folder.constData())) {
            // Names starting with a dot are not counted, which skips the . and .. entries.
            while (const dirent *e = ::readdir(d))
                entries += e->d_name[0] != '.';
            ::closedir(d);
        }
        QCOMPARE(entries, 1); // no temporary file left beside it
        ::unlink(file.constData());
        ::rmdir(folder.constData());
    }

    // Where no file can be made beside a script whose name is not UTF-8, it
    // is written in place; a write that fails there names the system's reason.
    void latin1NamedScriptInALockedFolder()
    {
        // Root ignores the folder's write permission, so the check is handed to
        // PassesAsUnprivilegedUser and its output is reported on failure.
        if (::geteuid() == 0) {
            QString output;
            QVERIFY2(PassesAsUnprivilegedUser(&output), qPrintable(output));
            return;
        }
        const QByteArray folder = QFile::encodeName(temp->path(QStringLiteral("locked-latin1")));
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QByteArray file = folder + "/caf\xe9.m";
        QVERIFY(WriteRawFile(file, "a\n"));
        // Mode 0500 lets no new entry be made in the folder, while the script file itself stays
        // writable.
        QCOMPARE(::chmod(folder.constData(), 0500), 0);
        const QString name = DecodeFileName(file);
        TOctavefile *s = newScript();
        QString error;
        QVERIFY2(s->LoadFromFile(name, &error), qPrintable(error));
        type(s, "b");
        // This first save must succeed with no box, showing the write went into the existing file.
        QVERIFY(s->Save(false));
        QVERIFY2(temp->boxes.isEmpty(), qPrintable(temp->boxes.join("|")));
        // 5000 bytes is more than the 1000-byte limit below, so the in-place write is cut off with
        // EFBIG.
        type(s, QByteArray(5000, 'x'));
        bool saved = true;
        {
            // The limit lasts only for this block and is lifted before any check runs.
            FileSizeLimit limit(1000);
            saved = s->Save(false);
        }
        ::chmod(folder.constData(), 0700);
        QVERIFY(!saved);
        QCOMPARE(temp->boxes.size(), 1);
        const QStringList box = temp->boxes[0].split(QStringLiteral("\r\n"));
        QCOMPARE(box.value(1), QStringLiteral("EWriteError"));
        QCOMPARE(box.value(2), qt_error_string(EFBIG) + QStringLiteral(": ") + name);
        QVERIFY(s->Modified());
        ::unlink(file.constData());
        ::rmdir(folder.constData());
    }

    void blockedSaveWhileDebuggingAsks()
    {
        const QString name = temp->path(QStringLiteral("debugged.m"));
        TOctavefile *s = loaded(name, "a");
        type(s, "b");
        DebugMode = true;
        // A stack frame in this file makes the save a blocked one that needs the question
        // answered.
        DebugStackFrames = {T_debugStack{name, QStringLiteral("debugged"), 1}};
        temp->answers << mrNo;
        QVERIFY(!s->Save(false));
        // The question joins two strings with a newline; No leaves the disk at "a".
        QCOMPARE(temp->boxes.value(0), rsdebugfilecannotsaved + QStringLiteral("\n") + rsexisandsave);
        QCOMPARE(readFile(name), QByteArray("a"));
        // Yes leaves the debugger through its action first, then writes.
        QAction quit;
        // The test registers this action under the object name se_dbquit, and its triggered
        // handler stands in for the debugger's quit command.
        quit.setObjectName(QStringLiteral("se_dbquit"));
        RegisterAction(&quit);
        RecordingOctave octave;
        SetOctaveInput(&octave);
        QStringList order;
        connect(&quit, &QAction::triggered, this, [&] {
            // Records what was on disk when quit fired; finding "a" proves the debugger is left
            // before the write.
            order << QString::fromLatin1(readFile(name));
            DebugQuit();
        });
        temp->answers << mrYes;
        QVERIFY(s->Save(false));
        QCOMPARE(order, QStringList{"a"});
        // DebugQuit sends exactly one line to the recording Octave input.
        QCOMPARE(octave.lines(), QStringList{"dbquit;"});
        QCOMPARE(readFile(name), QByteArray("ba"));
        QVERIFY(!s->Modified());
        // Global debug state and the registered action are undone so later tests do not start in
        // debug mode.
        SetOctaveInput(nullptr);
        UnregisterAction(&quit);
        DebugStackFrames.clear();
        DebugMode = false;
    }

    void loadingAMissingFileChangesNothing()
    {
        TOctavefile *s = newScript();
        QString error;
        QVERIFY(!s->LoadFromFile(temp->path(QStringLiteral("nope.m")), &error));
        // The error names the full path, and the script keeps its untitled state.
        QCOMPARE(error, QStringLiteral("File \"%1\" does not exist.").arg(temp->path(QStringLiteral("nope.m"))));
        QVERIFY(!s->HasFile);
        QCOMPARE(s->TabCaption, Newscriptfilename);
        // With nothing loaded, the line end stays the Unix default.
        QCOMPARE(s->TextEditor->eolMode(), QsciScintilla::EolUnix);
    }

    void saveDialogNames_data()
    {
        // Columns: the filter picked, the name typed, whether a.m already exists, the queued
        // answer to the overwrite question (0: none asked) and the file expected, or empty for no
        // write.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("first filter adds .m") << 1 << "a" << false << 0 << "a.m";
        // Filter 1 forces .m, so a typed a.txt is written as a.m.
        QTest::newRow("first filter replaces .txt") << 1 << "a.txt" << false << 0 << "a.m";
        QTest::newRow("Scilab filter turns a.m into a.sci") << 2 << "a.m" << false << 0 << "a.sci";
        QTest::newRow("all files keeps a.txt") << 3 << "a.txt" << false << 0 << "a.txt";
        // The forced name a.m already exists, so the code itself must ask; No leaves the old file
        // and the script unsaved.
        QTest::newRow("forced name exists: No writes nothing (was overwritten unasked)")
            << 1 << "a.txt" << true << int(mrNo) << "";
        QTest::newRow("forced name exists: Yes overwrites") << 1 << "a.txt" << true << int(mrYes) << "a.m";
        // A typed a.m already exists, but the dialog handled that name itself, so no second
        // question is expected.
        QTest::newRow("typed name exists: the dialog asked already") << 1 << "a.m" << true << 0 << "a.m";
    }

    void saveDialogNames()
    {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        QFETCH(QString, written);
        // A fresh folder per row, so one row's a.m never makes the next row's target exist.
        QTemporaryDir dir;
        CurrentOctaveDir = dir.path();
        if (existing)
            writeFile(dir.filePath(QStringLiteral("a.m")), "old");
        TOctavefile *s = newScript();
        // The suggested name solve.m is expected to come from this first function line.
        type(s, "function r = solve(x)\n");
        QSignalSpy recent(s, &TOctavefile::recentFile);
        dialogAnswer = dir.filePath(typed);
        dialogFilter = filter;
        if (answer)
            temp->answers << answer;

        const bool saved = s->Save(false);
        // Exactly one dialog, offering solve.m in the working folder under an untitled caption.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].fileName, QStringLiteral("solve.m"));
        QCOMPARE(requests[0].initialDir, dir.path());
        QCOMPARE(requests[0].caption, QStringLiteral("Save script file as - Untitled"));
        // A box appears only in rows where an overwrite answer was queued.
        QCOMPARE(temp->boxes.size(), answer ? 1 : 0);
        QCOMPARE(saved, !written.isEmpty());
        if (written.isEmpty()) {
            QCOMPARE(readFile(dir.filePath(QStringLiteral("a.m"))), QByteArray("old"));
            QVERIFY(s->Modified());
            QVERIFY(!s->HasFile);
            return;
        }
        const QString file = dir.filePath(written);
        QCOMPARE(readFile(file), QByteArray("function r = solve(x)\n"));
        QCOMPARE(s->FileName, file);
        QVERIFY(s->HasFile && !s->Modified());
        QCOMPARE(s->TabCaption, QFileInfo(file).completeBaseName());
        // The tab's text must follow the new caption, which is the written file's base name.
        QCOMPARE(notebook->tabText(notebook->indexOf(s->TabSheet)), s->TabCaption);
        // A successful first save reports the file once through recentFile.
        QCOMPARE(recent.size(), 1);
    }

    void saveAsStartsInTheScriptsFolder()
    {
        QTemporaryDir other;
        // The working folder is pointed elsewhere to show Save As starts from the script's own
        // folder instead.
        CurrentOctaveDir = other.path();
        TOctavefile *s = loaded(temp->path(QStringLiteral("own.sci")), "x");
        // Save(true) asks for a new name; the empty dialogAnswer cancels, so it returns false.
        QVERIFY(!s->Save(true));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].initialDir, temp->root());
        QCOMPARE(requests[0].fileName, QStringLiteral("own"));
        // The offered filter is 2 because the script ends in .sci; the name is offered without an
        // extension.
        QCOMPARE(requests[0].filterIndex, 2);
    }

    void unmodifiedScriptIsNotRewritten()
    {
        const QString name = temp->path(QStringLiteral("keep.m"));
        TOctavefile *s = loaded(name, "mine");
        writeFile(name, "changed elsewhere");
        // Saving an unmodified script returns true and neither writes nor asks, even though the
        // disk changed.
        QVERIFY(s->Save(false));
        QCOMPARE(readFile(name), QByteArray("changed elsewhere"));
        QVERIFY(temp->boxes.isEmpty());
    }

    void fileChangedOnDiskAsksBeforeOverwriting()
    {
        const QString name = temp->path(QStringLiteral("disk.m"));
        TOctavefile *s = loaded(name, "a");
        type(s, "b");
        writeFile(name, "other");
        // Without the later stamp the rewritten content could keep a time equal to FileTime and go
        // unnoticed.
        touchLater(name);
        temp->answers << mrNo;
        QVERIFY(!s->Save(false));
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY(temp->boxes[0].contains(QStringLiteral("has been changed on the disk")));
        QCOMPARE(readFile(name), QByteArray("other"));
        QVERIFY(s->Modified());

        // Yes overwrites the other content and takes the new stamp.
        temp->answers << mrYes;
        QVERIFY(s->Save(false));
        QCOMPARE(readFile(name), QByteArray("ba"));
        QCOMPARE(s->FileTime, ScriptFileTime(name));
    }

    // In a shared folder another user swaps the script for a link to a file
    // only root may read, time stamp copied: Ctrl+S asked nothing and wrote
    // the script into that file. A file swapped for another asks first.
    void saveReplacesOnlyTheFileOpened_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::addColumn<QString>("box");
        QTest::newRow("turned into a link, same time: refused") << "link" << "replaced by a link";
        QTest::newRow("replaced by another file, same time: asked") << "file" << "has been changed on the disk";
    }
    void saveReplacesOnlyTheFileOpened()
    {
        QFETCH(QString, swap);
        QFETCH(QString, box);
        const QString secret = temp->path(QStringLiteral("root-only"));
        const QString name = temp->path(QStringLiteral("mal4.m"));
        QFile::remove(name); // the last row's link
        writeFile(secret, "root's secret\n");
        // 0600 stands for a file only its owner may read.
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        writeFile(name, "x = 1;\n");
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(secret).constData(), &st), 0);
        // The script gets the secret file's access and modification times, so a time check alone
        // cannot tell the swap.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0), 0);
        TOctavefile *s = newScript();
        QVERIFY(s->LoadFromFile(name));
        type(s, "y = 2;\n");
        // Made beside it first, so that the new file cannot take the old
        // one's inode number.
        const QString swapped = temp->path(QStringLiteral("swapped"));
        if (swap == "link") {
            QVERIFY(QFile::link(secret, swapped));
        } else {
            writeFile(swapped, "someone else's\n");
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(swapped).constData(), times, 0), 0);
        }
        // rename swaps the entry in one step; the name now points at something other than the file
        // that was loaded.
        QCOMPARE(::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(name).constData()), 0);
        // No is queued for the changed-file question; the link row must refuse without relying on
        // that answer.
        temp->answers << mrNo;
        QVERIFY(!s->Save(false));
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY2(temp->boxes[0].contains(box), qPrintable(temp->boxes[0]));
        // Whatever the row, the secret file must be left untouched.
        QCOMPARE(readFile(secret), QByteArray("root's secret\n"));
        QVERIFY(s->Modified());
        if (swap == "file")
            QCOMPARE(readFile(name), QByteArray("someone else's\n"));
        else
            QVERIFY(QFileInfo(name).isSymLink());
    }

    void writeFailureKeepsTextAndTab()
    {
        const QString name = temp->path(QStringLiteral("fail.m"));
        TOctavefile *s = loaded(name, "a");
        type(s, "b");
        // One byte fits, then the disk is full.
        DiskFull full(1);
        QVERIFY(!s->Save(false));
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY(temp->boxes[0].startsWith(QStringLiteral("File I/O error.")));
        QVERIFY(s->Modified());

        // Close, answered Yes, whose write fails keeps the tab.
        QSignalSpy closed(s, &TOctavefile::closed);
        temp->answers << mrYes;
        // Yes asks for a save, the save fails, so Close returns false and emits nothing.
        QVERIFY(!s->Close(false));
        QCOMPARE(closed.size(), 0);
        QVERIFY(notebook->indexOf(s->TabSheet) >= 0);
        // The edited text stays in the editor and the file still holds "a".
        QCOMPARE(s->Bytes(), QByteArray("ba"));
        QCOMPARE(readFile(name), QByteArray("a"));
    }

    // A save that the system refuses names the system's reason, never Qt's
    // internal error code, and leaves the old file whole.
    void writeFailureNamesTheSystemsReason_data()
    {
        // Empty means the script's own folder, where a file with "old" is written first.
        QTest::addColumn<QString>("where"); // the folder the script is saved into
        QTest::addColumn<int>("fileSizeLimit"); // 0: none
        QTest::addColumn<int>("reason");
        // "plain" is a file, so plain/a.m cannot be created: ENOTDIR.
        QTest::newRow("folder is a file") << "plain" << 0 << ENOTDIR;
        QTest::newRow("missing folder") << "gone/deeper" << 0 << ENOENT;
        // A full disk, as the file-size limit makes it: the first write
        // goes through in part and the next is refused.
        QTest::newRow("disk full") << "" << 1000 << EFBIG;
        // The locked row is left out for root, which can write there anyway.
        if (geteuid() != 0)
            QTest::newRow("read-only folder") << "locked" << 0 << EACCES;
    }
    void writeFailureNamesTheSystemsReason()
    {
        QFETCH(QString, where);
        QFETCH(int, fileSizeLimit);
        QFETCH(int, reason);
        QTemporaryDir dir;
        // Each row builds all three fixtures; only the row's where column decides which one the
        // save meets.
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
        QDir(dir.path()).mkdir(QStringLiteral("locked"));
        // The locked folder is read and search only, so no file can be made in it.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString name = QDir(dir.filePath(where)).filePath(QStringLiteral("a.m"));
        // Where a file can be, the old one is there to be kept.
        TOctavefile *s = where.isEmpty() ? loaded(name, "old") : newScript();
        type(s, QByteArray(5000, 'x'));
        // Scripts with no file go through the save dialog, which answers with this name.
        dialogAnswer = name;

        bool saved = true;
        {
            std::optional<FileSizeLimit> limit;
            // Only the disk-full row sets a limit, and it is lifted when the block ends, before
            // the checks.
            if (fileSizeLimit)
                limit.emplace(rlim_t(fileSizeLimit));
            saved = s->Save(false);
        }

        QVERIFY(!saved);
        QCOMPARE(temp->boxes.size(), 1);
        const QStringList box = temp->boxes[0].split(QStringLiteral("\r\n"));
        QCOMPARE(box.value(0), QStringLiteral("File I/O error."));
        // The reason line must not carry a Qt error enum name.
        QVERIFY2(!box.value(1).contains(QStringLiteral("QFileDevice")), qPrintable(box.value(1)));
        QCOMPARE(box.value(2), qt_error_string(reason) + QStringLiteral(": ") + name);
        // Where no file could exist, reading gives an empty array; in the own folder "old" must
        // survive.
        QCOMPARE(readFile(name), where.isEmpty() ? QByteArray("old") : QByteArray());
        QVERIFY(s->Modified());
        // Write access is given back so the temporary folder can be removed.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void closeQuestions_data()
    {
        // Columns: whether the script has a file, the queued replies, whether Close succeeds and
        // the file content expected afterwards.
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("No drops the changes") << true << QList<int>{mrNo} << true << QByteArray("a");
        QTest::newRow("Ignore keeps the tab") << true << QList<int>{mrIgnore} << false << QByteArray("a");
        QTest::newRow("Yes writes the file") << true << QList<int>{mrYes} << true << QByteArray("ba");
        // Yes starts a save; init leaves the dialog cancelling, so the untitled script cannot be
        // saved and must stay open.
        QTest::newRow("Yes on a new script whose save is cancelled keeps the tab (was closed)")
            << false << QList<int>{mrYes} << false << QByteArray();
    }

    void closeQuestions()
    {
        QFETCH(bool, withFile);
        QFETCH(QList<int>, replies);
        QFETCH(bool, closes);
        QFETCH(QByteArray, onDisk);
        const QString name = temp->path(QStringLiteral("close.m"));
        TOctavefile *s = withFile ? loaded(name, "a") : newScript();
        if (withFile)
            QVERIFY(s->HasFile);
        type(s, "b");
        // The page count before closing is the baseline for the notebook check.
        const int pages = notebook->count();
        QSignalSpy closed(s, &TOctavefile::closed);
        // The row's replies replace the whole queue.
        temp->answers = replies;
        QCOMPARE(s->Close(false), closes);
        QCOMPARE(closed.size(), closes ? 1 : 0);
        QCOMPARE(notebook->count(), closes ? pages - 1 : pages);
        // Every row first sees the save-changes question, whatever it answers.
        QVERIFY(temp->boxes.value(0).startsWith(rssavechanged + QLatin1Char('\n')));
        if (withFile)
            QCOMPARE(readFile(name), onDisk);
    }

    void closeAskedFirstAndSharedBarSurvives()
    {
        TOctavefile *s = newScript();
        // Showing the find bar moves the shared bar into this tab's sheet.
        s->ShowFindBar();
        QCOMPARE(bar->parentWidget(), s->TabSheet);
        temp->answers << mrNo;
        // Close(true) asks to close first, naming the untitled script; No keeps it open.
        QVERIFY(!s->Close(true));
        QCOMPARE(temp->boxes.value(0), rsclosefile + QStringLiteral("\n") + Newscriptfilename);
        temp->answers << mrYes;
        QVERIFY(s->Close(true));
        // Flushes the deferred delete so the tab sheet is really destroyed before the bar is
        // looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(bar->isHidden());
        // The bar still has a parent and can be queried, so it was moved out instead of being
        // destroyed with the sheet.
        QVERIFY(bar->parentWidget() != nullptr);
    }

    void clickAsksWhileTheDiskIsNewer()
    {
        const QString name = temp->path(QStringLiteral("click.m"));
        TOctavefile *s = loaded(name, "old");
        // false while the disk matches what was loaded: nothing is asked.
        QVERIFY(!s->EditorMouseDown());
        writeFile(name, "new");
        touchLater(name);
        temp->answers << mrNo;
        // A newer file on disk makes the click ask; No keeps the old text.
        QVERIFY(s->EditorMouseDown());
        temp->answers << mrYes;
        // A refused reload is asked again at the next click; Yes loads "new".
        QVERIFY(s->EditorMouseDown()); // refused before: asked again
        QCOMPARE(temp->boxes.size(), 2);
        // The second box is the path, a newline and the date-changed text.
        QCOMPARE(temp->boxes[1], name + QLatin1Char('\n') + rsfiledatechange);
        QCOMPARE(s->Bytes(), QByteArray("new"));
        // After the reload the stamps agree, so the click asks nothing.
        QVERIFY(!s->EditorMouseDown());

        QFile::remove(name);
        // A deleted file is asked about too, with its own message.
        QVERIFY(s->EditorMouseDown());
        QCOMPARE(temp->boxes.last(), name + QLatin1Char('\n') + rsfileisdeletedafterload);
    }

    // A click anywhere in the gutter toggles that line's breakpoint: the
    // line numbers, the mark column and the fold column beside no fold
    // box; a fold box folds and toggles nothing.
    void gutterClickTogglesTheBreakpoint_data()
    {
        // Margins: 0 line numbers, 1 marks, 2 folds.
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("line"); // 1-based
        QTest::addColumn<bool>("toggles");
        QTest::newRow("line number") << 0 << 2 << true;
        QTest::newRow("mark column") << 1 << 3 << true;
        QTest::newRow("fold column beside no box") << 2 << 2 << true;
        QTest::newRow("fold box folds") << 2 << 1 << false;
    }
    void gutterClickTogglesTheBreakpoint()
    {
        QFETCH(int, margin);
        QFETCH(int, line);
        QFETCH(bool, toggles);
        const QString name = temp->path(QStringLiteral("gutter.m"));
        TOctavefile *s = loaded(name, "function f\n  a = 1;\n  b = 2;\nend\n");
        QsciScintilla *ed = s->TextEditor;
        send(ed, QsciScintillaBase::SCI_COLOURISE, 0, -1);
        RecordingOctave octave;
        SetOctaveInput(&octave);
        int x = 0;
        // x is the sum of the widths of the margins left of the target plus half of its own, e.g.
        // the middle of margin 2.
        for (int m = 0; m < margin; ++m)
            x += int(send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, m));
        x += int(send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, margin)) / 2;
        const long pos = send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
        // y is the line's top plus half its height, the middle of that line.
        const int y = int(send(ed, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos))
                      + int(send(ed, QsciScintillaBase::SCI_TEXTHEIGHT, line - 1)) / 2;
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        SetOctaveInput(nullptr);
        // A toggle sends a where query and a set for that 1-based line; a fold click sends
        // nothing.
        QCOMPARE(octave.lines(), toggles ? QStringList{BreakpointWhereCommand(name) + BreakpointSetCommand(name, line)} : QStringList());
        QCOMPARE(bool(send(ed, QsciScintillaBase::SCI_GETFOLDEXPANDED, 0)), toggles);
        QVERIFY(!ed->hasSelectedText());
    }

    // A gutter click in a script never saved asks to save it, naming it as
    // the other questions do: by its tab's name.
    void gutterClickWithoutAFileNamesTheScript_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("never saved") << "new";
        QTest::newRow("never saved, modified") << "modified";
    }
    void gutterClickWithoutAFileNamesTheScript()
    {
        QFETCH(QString, kind);
        TOctavefile *s = newScript();
        if (kind == "modified")
            type(s, "b = 2;\n");
        QVERIFY(!s->HasFile);
        QsciScintilla *ed = s->TextEditor;
        // Boxes raised while setting up are dropped, so only the click's question is compared.
        temp->clearBoxes();
        temp->answers << mrNo;
        // The click lands in the middle of the line-number margin on the first line.
        const int x = int(send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)) / 2;
        const int y = int(send(ed, QsciScintillaBase::SCI_TEXTHEIGHT, 0)) / 2;
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        QCOMPARE(temp->boxes,
                 QStringList{QStringLiteral("Script \"%1\" not found on disk. Would you like to save it?").arg(Newscriptfilename)});
    }

    // The line numbers are never cut: the gutter grows with the largest one.
    void lineNumbersFitTheLargestLine()
    {
        TOctavefile *s = newScript();
        QsciScintilla *ed = s->TextEditor;
        // The margin must be at least as wide as the given digits drawn in the line-number style.
        const auto fits = [ed](const char *number) {
            return send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)
                   >= long(ed->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, number));
        };
        QVERIFY(fits("99999"));
        // Width for a one-line script, compared again after the undo.
        const long narrow = send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0);
        // 100000 line ends make 100001 lines, so six digits must fit.
        type(s, QByteArray(100000, '\n'));
        QCOMPARE(ed->lines(), 100001);
        QVERIFY(fits("100001"));
        // The undo removes the insertion as one step, and the margin must shrink back to exactly
        // the earlier width.
        s->Undo(); // a quiet edit
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), narrow);
        // At a larger font the digits are wider, and the margin must grow to match.
        s->SetFontSize(20);
        type(s, QByteArray(100000, '\n'));
        QVERIFY(fits("100001"));
    }

    void statusAndCaption()
    {
        const QString name = temp->path(QStringLiteral("stat.m"));
        TOctavefile *s = loaded(name, "ab\ncd");
        send(s->TextEditor, QsciScintillaBase::SCI_GOTOPOS, 4);
        s->UpdateStatus();
        // Panels: 0 line and column, 1 modified flag, 2 insert mode, 3 full path.
        QCOMPARE(status->PanelText(0), QStringLiteral("2 : 2"));
        QCOMPARE(status->PanelText(1), QString());
        QCOMPARE(status->PanelText(2), QStringLiteral("INS"));
        QCOMPARE(status->PanelText(3), name);
        type(s, "z");
        s->UpdateStatus();
        QCOMPARE(status->PanelText(1), QStringLiteral("Modified"));
        // A modified script's caption gets a leading *, and the tab text follows it.
        QCOMPARE(s->TabCaption, QStringLiteral("*stat"));
        QCOMPARE(notebook->tabText(notebook->indexOf(s->TabSheet)), QStringLiteral("*stat"));
    }

    // The caret's column counts a tab to the next stop of four and a
    // character of several bytes once.
    void statusColumn_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QByteArray("ab") << QStringLiteral("1 : 3");
        // Tab reaches column 4, x 5, tab 8, y 9; the caret after y shows 1-based column 10.
        QTest::newRow("tabs") << QByteArray("\tx\ty") << QStringLiteral("1 : 10");
        // The two-byte é counts as one column, then the tab goes to 4 and x to 5: column 6.
        QTest::newRow("utf-8") << QByteArray("\xc3\xa9\tx") << QStringLiteral("1 : 6");
        QTest::newRow("second line") << QByteArray("a\r\n\tb") << QStringLiteral("2 : 6");
    }

    void statusColumn()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        TOctavefile *s = loaded(temp->path(QStringLiteral("col.m")), text);
        // The caret goes to the end of the loaded text before the status is read.
        send(s->TextEditor, QsciScintillaBase::SCI_GOTOPOS, text.size());
        s->UpdateStatus();
        QCOMPARE(status->PanelText(0), expected);
    }

    // Each edit restyles its line at once when the lines above it are
    // styled: the styles and fold levels that follow equal those of the same
    // text styled from scratch.
    void stylesAfterEdits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TEdits>("edits"); // made one after the other, nothing styled between them
        // Edits are given as byte offsets into the loaded text, applied in order.
        QTest::newRow("block opened above unchanged lines")
            << QByteArray("x = 1;\ny = 2;\nz = 3;\n") << TEdits{{7, 0, "if a, "}};
        QTest::newRow("block comment opened") << QByteArray("a\nb = 'c';\nend\n") << TEdits{{2, 0, "%{\n"}};
        // Offset 9 in "f\ns = 'it'; % c" is the closing quote; removing 1 byte leaves the string
        // open.
        QTest::newRow("closing quote deleted") << QByteArray("f\ns = 'it'; % c\nt\n") << TEdits{{9, 1, ""}};
        // Offset 9 falls right after ")" in "x(1)", so the quote becomes a transpose.
        QTest::newRow("transpose typed after a bracket")
            << QByteArray("if b\nx(1) + 1; % c\nend") << TEdits{{9, 0, "'"}};
        QTest::newRow("last line without a line end") << QByteArray("for k\ny") << TEdits{{7, 0, "; end"}};
        // After "%{\n" goes in at 0, offset 9 falls just before "d", four lines below the opened
        // comment.
        QTest::newRow("edit below lines whose state the edit above changed")
            << QByteArray("a\nb\nc\nd\ne\n") << TEdits{{0, 0, "%{\n"}, {9, 0, "x"}};
    }

    void stylesAfterEdits()
    {
        QFETCH(QByteArray, text);
        QFETCH(TEdits, edits);
        // From where styling stopped, as a paint does.
        const auto colourise = [](QsciScintilla *ed) {
            // Styling resumes at GETENDSTYLED and runs to the end (-1), like a repaint after
            // edits.
            send(ed, QsciScintillaBase::SCI_COLOURISE, send(ed, QsciScintillaBase::SCI_GETENDSTYLED), -1);
        };
        const auto describe = [](QsciScintilla *ed) {
            QStringList lines;
            for (long line = 0; line < send(ed, QsciScintillaBase::SCI_GETLINECOUNT); ++line) {
                // Each line is described by its fold level and header flag, then the style of
                // every byte on it.
                QString d = QString::number(send(ed, QsciScintillaBase::SCI_GETFOLDLEVEL, line)
                                            & (QsciScintillaBase::SC_FOLDLEVELNUMBERMASK
                                               | QsciScintillaBase::SC_FOLDLEVELHEADERFLAG))
                            + QLatin1Char(':');
                const long end = send(ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
                for (long p = send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line); p < end; ++p)
                    d += QString::number(send(ed, QsciScintillaBase::SCI_GETSTYLEAT, p));
                lines << d;
            }
            return lines;
        };
        TOctavefile *s = loaded(temp->path(QStringLiteral("edit.m")), text);
        QsciScintilla *ed = s->TextEditor;
        colourise(ed);
        for (const TEdit &e : edits) {
            // The target is set to Pos..Pos+Removed and replaced with an explicit length, so no
            // styling happens between the edits.
            send(ed, QsciScintillaBase::SCI_SETTARGETSTART, e.Pos);
            send(ed, QsciScintillaBase::SCI_SETTARGETEND, e.Pos + e.Removed);
            ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(e.Inserted.size()),
                              e.Inserted.constData());
        }
        colourise(ed);

        // The same bytes loaded into a second script give the from-scratch styling to compare
        // with.
        TOctavefile *fresh = loaded(temp->path(QStringLiteral("fresh.m")), s->Bytes());
        colourise(fresh->TextEditor);
        QCOMPARE(describe(ed), describe(fresh->TextEditor));
    }

    void blockEditsAreOneUndoStep()
    {
        TOctavefile *s = newScript();
        type(s, "a\nb\nc");
        s->TextEditor->setSelection(0, 0, 1, 1);
        s->CommentSelection();
        QCOMPARE(s->Bytes(), QByteArray("%a\n%b\nc"));
        long from = 0, to = 0;
        from = send(s->TextEditor, QsciScintillaBase::SCI_GETSELECTIONSTART);
        to = send(s->TextEditor, QsciScintillaBase::SCI_GETSELECTIONEND);
        // After commenting, the selection is expected to span offsets 1 to 4.
        QCOMPARE(from, 1L);
        QCOMPARE(to, 4L);
        // One undo reverts both inserted % signs, proving the block is one undo step.
        QVERIFY(s->Undo());
        QCOMPARE(s->Bytes(), QByteArray("a\nb\nc"));

        s->TextEditor->setSelection(0, 0, 0, 1);
        // With false, the selected "a" becomes "A", and the script counts as modified.
        s->ChangeCase(false);
        QCOMPARE(s->Bytes(), QByteArray("A\nb\nc"));
        QVERIFY(s->Modified());
    }

    void functionMenuMovesTheCaret()
    {
        TOctavefile *s = newScript();
        type(s, "x\n  function y = g(a)\nz\nfunction h\n");
        s->FillFunctionMenu();
        const QList<QAction *> items = functions->actions();
        QCOMPARE(items.size(), 2);
        // Items show the 1-based line, " : ", the name and a trailing space; the second item is
        // named menu_it_1.
        QCOMPARE(items[1]->text(), QStringLiteral("4 : h "));
        QCOMPARE(items[1]->objectName(), QStringLiteral("menu_it_1"));
        items[1]->trigger();
        QCOMPARE(send(s->TextEditor, QsciScintillaBase::SCI_LINEFROMPOSITION,
                      send(s->TextEditor, QsciScintillaBase::SCI_GETCURRENTPOS)), 3L);
        // Filling again replaces the items instead of appending, so the count stays 2.
        s->FillFunctionMenu();
        QCOMPARE(functions->actions().size(), 2);
    }

    // Keys of the table beat QScintilla's own bindings and window shortcuts.
    // Printing a script to a file: the dialog offers the script's name
    // with .pdf beside the script, the document is titled by the name, and
    // accepting writes it there; a new script suggests no folder.
    void printGoesBesideTheScript()
    {
        // Printing goes beside the script, so the folder must exist.
        QDir().mkpath(temp->path("deep/er"));
        const QString name = temp->path("deep/er/calc.m");
        TOctavefile *s = loaded(name, "x = 1;\r\n");
        TOctavefile *fresh = newScript();
        QStringList seen;
        SetDialogHandler([&](QDialog &d) {
            auto *dialog = qobject_cast<QPrintDialog *>(&d);
            QVERIFY(dialog);
            // Records the document name and output file as one "name|path" string, then accepts so
            // the PDF is written.
            seen << dialog->printer()->docName() + "|" + dialog->printer()->outputFileName();
            d.accept();
        });
        s->Print();
        SetDialogHandler([&](QDialog &d) {
            // The untitled script suggests only its name; rejecting writes nothing.
            seen << qobject_cast<QPrintDialog *>(&d)->printer()->docName();
            d.reject();
        });
        fresh->Print();
        SetDialogHandler({});
        QCOMPARE(seen, (QStringList{"calc.m|" + temp->path("deep/er/calc.pdf"), Newscriptfilename}));
        // The accepted print must leave a real PDF beside the script.
        QVERIFY(readFile(temp->path("deep/er/calc.pdf")).startsWith("%PDF"));
    }

    void keys()
    {
        // A window action on Ctrl+T checks that the editor's binding wins over window shortcuts.
        QAction windowAction(window.get());
        windowAction.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        window->addAction(&windowAction);
        QSignalSpy fired(&windowAction, &QAction::triggered);

        TOctavefile *first = newScript();
        TOctavefile *s = newScript();
        // The window must be active with the editor focused for keys and shortcuts to be
        // delivered.
        window->activateWindow();
        s->TextEditor->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        type(s, "%a\n b");
        // Ctrl+T with the caret on the commented first line must uncomment it and leave the window
        // action unfired.
        send(s->TextEditor, QsciScintillaBase::SCI_GOTOPOS, 0);
        QTest::keyClick(s->TextEditor, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(s->Bytes(), QByteArray(" a\n b")); // uncommented, not transposed
        QCOMPARE(fired.size(), 0);
        // Offset 4 in " a\n b" is on the second line, which Ctrl+U then unindents.
        send(s->TextEditor, QsciScintillaBase::SCI_GOTOPOS, 4);
        QTest::keyClick(s->TextEditor, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(s->Bytes(), QByteArray(" a\nb")); // unindented, not lower-cased

        // Ctrl+Tab on the last tab stays there, otherwise moves on.
        QCOMPARE(notebook->currentWidget(), s->TabSheet);
        // s is the last tab, so Ctrl+Tab keeps it; from first it moves on to s.
        QTest::keyClick(s->TextEditor, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(notebook->currentWidget(), s->TabSheet);
        notebook->setCurrentWidget(first->TabSheet);
        QTest::keyClick(first->TextEditor, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(notebook->currentWidget(), s->TabSheet);

        // Numeric-pad plus and minus: the font size within 6 and 24.
        s->SetFontSize(24);
        // The size stays at 24 and Scintilla's zoom stays 0, so the key changes the font size, not
        // the zoom.
        QTest::keyClick(s->TextEditor, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(s->FontSize(), 24);
        QCOMPARE(send(s->TextEditor, QsciScintillaBase::SCI_GETZOOM), 0L);
        QTest::keyClick(s->TextEditor, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(s->FontSize(), 23);
        s->SetFontSize(6);
        // 6 is the floor; minus leaves it there.
        QTest::keyClick(s->TextEditor, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(s->FontSize(), 6);

        // Ctrl+Z undoes; Ctrl+R comments.
        QTest::keyClick(s->TextEditor, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(s->Bytes(), QByteArray(" a\n%b"));
        QTest::keyClick(s->TextEditor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s->Bytes(), QByteArray(" a\nb"));
        // The window action is removed before it goes out of scope.
        window->removeAction(&windowAction);
    }

    void gotoLine_data()
    {
        // Columns: text typed, whether OK is pressed, and the 0-based line the caret should end
        // on.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<long>("line");
        QTest::newRow("whole number") << "3" << true << 2L;
        QTest::newRow("negative counts as the first") << "-5" << true << 0L;
        QTest::newRow("past the end goes to the last") << "99" << true << 3L;
        QTest::newRow("12abc leaves the caret") << "12abc" << true << 1L;
        QTest::newRow("cancel leaves the caret") << "3" << false << 1L;
    }

    void gotoLine()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(long, line);
        TOctavefile *s = newScript();
        type(s, "a\nbb\nccc\ndddd");
        send(s->TextEditor, QsciScintillaBase::SCI_GOTOPOS, 4); // line 1, column 2 (0-based)
        QString title;
        // The handler records the dialog's name and title, types into Edit1 and presses OK or
        // Cancel.
        SetDialogHandler([&](QDialog &d) {
            title = d.objectName() + QLatin1Char('|') + d.windowTitle();
            d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(typed);
            auto *buttons = d.findChild<QDialogButtonBox *>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        QTest::keyClick(s->TextEditor, Qt::Key_G, Qt::ControlModifier);
        SetDialogHandler({});
        QCOMPARE(title, QStringLiteral("gotoForm|Goto line"));
        const long pos = send(s->TextEditor, QsciScintillaBase::SCI_GETCURRENTPOS);
        QCOMPARE(send(s->TextEditor, QsciScintillaBase::SCI_LINEFROMPOSITION, pos), line);
        if (line == 2)
            QCOMPARE(send(s->TextEditor, QsciScintillaBase::SCI_GETCOLUMN, pos), 2L); // same column
    }

    void lexerStylesBytesAndFoldLevels()
    {
        TOctavefile *s = newScript();
        type(s, "function f\n  s = '\xc3\xa9';\n  x(end+1) = 1;\nend\n");
        s->FoldAll();
        QsciScintilla *ed = s->TextEditor;
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETFOLDLEVEL, 0),
                 long(QsciScintillaBase::SC_FOLDLEVELBASE | QsciScintillaBase::SC_FOLDLEVELHEADERFLAG));
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETFOLDLEVEL, 2) & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK,
                 long(QsciScintillaBase::SC_FOLDLEVELBASE + 1));
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETFOLDLEVEL, 3) & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK,
                 long(QsciScintillaBase::SC_FOLDLEVELBASE + 1));
        QVERIFY(!send(ed, QsciScintillaBase::SCI_GETFOLDEXPANDED, 0));
        // Both bytes of the two-byte character carry the string style.
        const long quote = send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, 1) + 6;
        for (long p = quote; p < quote + 4; ++p)
            QCOMPARE(send(ed, QsciScintillaBase::SCI_GETSTYLEAT, p), long(TSynOctaveHlFoldBase::aiString));
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETSTYLEAT, 0), long(TSynOctaveHlFoldBase::aiKeywords));
        s->UnfoldAll();
        QVERIFY(send(ed, QsciScintillaBase::SCI_GETFOLDEXPANDED, 0));
        // The fold margin is expected to be 15 pixels wide.
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 2), 15L);

        // An edit above restyles the lines below from the states it changed.
        const auto styleOfLine = [&](int line) {
            // Restyles all text, then reads the style at the line's first non-blank character.
            send(ed, QsciScintillaBase::SCI_COLOURISE, 0, -1);
            return send(ed, QsciScintillaBase::SCI_GETSTYLEAT,
                        send(ed, QsciScintillaBase::SCI_GETLINEINDENTPOSITION, line));
        };
        QCOMPARE(styleOfLine(3), long(TSynOctaveHlFoldBase::aiKeywords));
        type(s, "%{\n", send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, 1));
        QCOMPARE(styleOfLine(4), long(TSynOctaveHlFoldBase::aiComments));
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETFOLDLEVEL, 1),
                 long((QsciScintillaBase::SC_FOLDLEVELBASE + 1) | QsciScintillaBase::SC_FOLDLEVELHEADERFLAG));
        s->Undo();
        QCOMPARE(styleOfLine(3), long(TSynOctaveHlFoldBase::aiKeywords));
    }
};

// QTEST_MAIN makes the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class lives in this file.
QTEST_MAIN(TestOctavefile)
#include "test_octavefile.moc"
