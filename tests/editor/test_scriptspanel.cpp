// The Scripts panel: scripts reopened from local.ini at start-up, the open
// dialog, the recent-file menu, list files from Octave's edit and open (the
// real Octave), dropped scripts, the close question at exit and the panel's
// action handlers.
#include "../common/octavepeers.h"
#include "../common/testfiles.h"

#include "app/startup.h"
#include "core/actionstate.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/helperscripts.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/vexmirastrings.h"
#include "editor/scriptspanel.h"
#include "editor/octavefile.h"
#include "core/octavehighlighter.h"
#include "mainwindow/mainide.h"
#include "widgets/usertoolbar.h"
#include "workspace/dirfilespanel.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Walks the notebook's tabs in their shown order and, for each page, adds the name of every script
// whose TabSheet is that page, so the result follows tab order rather than ScriptFiles order; a
// script with no file name adds an empty string, as in droppedScripts' {"a.m", "", "A.m"}.
QStringList fileNames(const TscriptsFrame &frame)
{
    QStringList names;
    for (int i = 0; i < frame.scriptsnotebook->count(); ++i)
        for (const TOctavefile *s : frame.ScriptFiles)
            if (s->TabSheet == frame.scriptsnotebook->widget(i))
                names << QFileInfo(s->FileName).fileName();
    return names;
}

// Gives an empty string when no script is active, so comparisons never dereference a null
// ActiveScript.
QString activeName(const TscriptsFrame &frame)
{
    return frame.ActiveScript ? QFileInfo(frame.ActiveScript->FileName).fileName() : QString();
}

// Rebuilds the recent-file popup first, since the menu is only filled when it pops up, then reads
// each action's data (the full path) rather than its caption, so an escaped "&&" in a caption does
// not change the names returned.
QStringList recentItems(TscriptsFrame &frame)
{
    frame.PopupPreviousFilesPopup();
    QStringList shown;
    for (const QAction *a : frame.PopupPreviousFiles->actions())
        shown << QFileInfo(a->data().toString()).fileName();
    return shown;
}

} // namespace

// Each test gets a fresh temporary folder, session and settings from init; message boxes and file
// dialogs never show, because the handlers installed there answer them from the queues below and
// record what was asked.
class TestScriptsFrame : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    // Canonical path of the temporary folder, so paths the code resolves itself compare equal to
    // the ones the tests build even when the temporary location sits behind a symbolic link.
    QString dir;
    // The text of every message box shown, in the order shown.
    QStringList boxes;
    // Queued answers for message boxes, taken from the front; once empty the handler answers mrOk
    // when the box offers OK and mrNo otherwise.
    QList<int> answers;
    // Every file dialog request exactly as the code made it, so tests can check kind, caption,
    // folder and proposed name.
    QList<FileDialogRequest> requests;
    QList<QStringList> dialogAnswers; // one a dialog; empty: cancel
    // Filter index written back into a dialog request, but only when that dialog returns files;
    // init resets it to 1.
    int dialogFilter = 1;

    QString file(const QString &name, const QByteArray &text = "x = 1;\n")
    {
        const QString path = dir + QLatin1Char('/') + name;
        // The path returned is the full one, built on the canonical dir, which is what the panel
        // stores in FileName.
        WriteWholeFile(path, text);
        return path;
    }

    // Runs a main-window action whatever the action-state timer made of it.
    static void runAction(const char *name)
    {
        // Without this check a mistyped action name would dereference null below.
        QAction *a = FindAction(QLatin1String(name));
        QVERIFY2(a, name);
        // QAction::trigger does nothing on a disabled action, and no action-state timer runs in
        // these tests, so the action is enabled by hand first.
        a->setEnabled(true);
        a->trigger();
    }

private slots:
    void initTestCase()
    {
        // Qt's test mode points QStandardPaths at test locations, keeping the user's own
        // configuration out of reach.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        tmp = new QTemporaryDir;
        dir = QFileInfo(tmp->path()).canonicalFilePath();
        // On Unix QDir::tempPath reads TMPDIR, so temporary files the code creates land inside
        // this folder and go when it is deleted in cleanup.
        qputenv("TMPDIR", dir.toUtf8());
        QDir().mkpath(dir + QStringLiteral("/prog"));
        // Program and configuration folders both live under the temporary folder; the session is
        // global and deleted again in cleanup.
        AppSession = new TvexmiraSession(dir + QStringLiteral("/prog"), dir + QStringLiteral("/cfg"));
        SetDefaultSettings();
        // The open dialog starts in CurrentOctaveDir, which openDialogOpensEveryChosenFile
        // compares with dir.
        CurrentOctaveDir = dir;
        boxes.clear();
        answers.clear();
        requests.clear();
        dialogAnswers.clear();
        dialogFilter = 1;
        // Records each box and answers from the queue, so a test can both script replies and check
        // what was asked.
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            if (!answers.isEmpty())
                return answers.takeFirst();
            return int((r.buttons & mbOK) ? mrOk : mrNo);
        });
        // An empty answer list stands for Cancel; only an answered dialog gets dialogFilter set,
        // so a cancelled request keeps the code's own filter index.
        SetFileDialogHandler([this](FileDialogRequest &r) {
            requests << r;
            const QStringList answer = dialogAnswers.isEmpty() ? QStringList() : dialogAnswers.takeFirst();
            if (!answer.isEmpty())
                r.filterIndex = dialogFilter;
            return answer;
        });
    }

    void cleanup()
    {
        // Global handlers, Octave input and the session are reset so no test sees another's
        // callbacks or settings.
        SetMessageHandler({});
        SetFileDialogHandler({});
        SetOctaveInput(nullptr);
        delete AppSession;
        AppSession = nullptr;
        // Deleting the QTemporaryDir removes the folder and every file the test wrote.
        delete tmp;
    }

    // ---- start-up ---------------------------------------------------------------

    void reopensFromLocalIni_data()
    {
        QTest::addColumn<bool>("removeAfterLoad");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("errorBoxes");
        // missing.m never existed, so it is skipped silently: three tabs and no error box.
        QTest::newRow("second active, a missing one left out") << false << QStringList{"a.m", "b.m", "c.m"} << 0;
        // Reported, never thrown out of the set-up (that would end the program);
        // its empty tab keeps the place, so the second tab is still the active one.
        QTest::newRow("a file gone after reading the settings") << true << QStringList{"a.m", "", "c.m"} << 1;
    }

    // The ini is written by hand with CRLF line ends: four open scripts with the third missing and
    // b active, and a recent list of r, gone.m and a.
    void reopensFromLocalIni()
    {
        QFETCH(bool, removeAfterLoad);
        QFETCH(QStringList, tabs);
        QFETCH(int, errorBoxes);
        // r.m is only in the recent list; it is never opened.
        const QString a = file("a.m"), b = file("b.m"), c = file("c.m"), r = file("r.m");
        QDir().mkpath(AppSession->AppTempFolder());
        WriteWholeFile(AppSession->iniLoc(),
                  ("[General]\r\nVersion=" + BuildVersionTag().toUtf8() + "\r\n[ScriptOpen]\r\ncount=4\r\n1=" + a.toUtf8()
                   + "\r\n2=" + b.toUtf8() + "\r\n3=" + dir.toUtf8() + "/missing.m\r\n4=" + c.toUtf8() + "\r\nActive="
                   + b.toUtf8() + "\r\n[PreviousFiles]\r\ncount=3\r\n1=" + r.toUtf8() + "\r\n2=" + dir.toUtf8()
                   + "/gone.m\r\n3=" + a.toUtf8() + "\r\n"));
        // LoadSettings fills the Stored values before any panel exists; Setup then reads them.
        QCOMPARE(LoadSettings(), TSettingsLoad::Loaded);
        // b is removed between reading the settings and opening the scripts, which is the case the
        // second data row reports with one box.
        if (removeAfterLoad)
            QFile::remove(b);

        // Held by pointer so it can be destroyed before the settings are read back below.
        auto frame = std::make_unique<TscriptsFrame>();
        frame->Setup();
        QVERIFY(frame->ScriptsHighlighter);
        QCOMPARE(fileNames(*frame), tabs);
        // Index 1 in both rows: b itself, or the empty tab that kept b's place.
        QCOMPARE(frame->ActiveScript, frame->ScriptFiles.at(1));
        QCOMPARE(frame->scriptsnotebook->currentWidget(), frame->ScriptFiles.at(1)->TabSheet);
        QCOMPARE(boxes.size(), errorBoxes);
        if (errorBoxes)
            QCOMPARE(boxes.first(), FormatStr1(serrfiledoesnotexist, b));
        // The remembered recent list, not the loads above; newest first.
        QCOMPARE(recentItems(*frame), (QStringList{"a.m", "r.m"}));

        // What the next exit writes: the tabs with files, the active one,
        // the recent list; and still so once the panel has gone.
        frame->Activate(frame->ScriptFiles.first());
        // Saved while the panel exists, so its provider supplies the open scripts and active one.
        QVERIFY(SaveSettings());
        frame.reset();
        // Destroying the panel unhooks its provider, so later saves cannot reach a dead object.
        QVERIFY(!SettingsProviders.openScripts);
        QCOMPARE(StoredActiveScript, a);
        LoadSettings();
        QCOMPARE(StoredActiveScript, a);
        QStringList expected{a, b, c};
        // A tab whose file was gone holds no file, so it is not written back.
        if (removeAfterLoad)
            expected.removeAll(b);
        QCOMPARE(StoredOpenScripts, expected);
        // Stored order is oldest first (r, a) while the menu above lists a, r: the menu shows the
        // stored list reversed, and gone.m has been dropped from both.
        QCOMPARE(StoredRecentScripts, (QStringList{r, a}));
    }

    // Scripts whose names are not UTF-8 were left out of [ScriptOpen] and
    // [PreviousFiles]: the next start neither reopened nor listed them.
    void namesThatAreNotUtf8ComeBack()
    {
        // The folder and file names carry the lone byte 0xE9, which is not valid UTF-8 on its own,
        // so they exist only as raw bytes.
        const QByteArray folder = EncodeFileName(dir) + "/d\xe9";
        // POSIX mkdir takes the raw bytes directly, bypassing any name conversion in Qt.
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QByteArray rawA = EncodeFileName(dir) + "/caf\xe9_r2.m", rawB = folder + "/inner\xe9.m";
        QVERIFY(WriteRawFile(rawA, "a = 1;\n"));
        QVERIFY(WriteRawFile(rawB, "b = 2;\n"));
        // DecodeFileName gives the QString form the panel works with; it must map back to the same
        // bytes for the files to be found.
        const QString a = DecodeFileName(rawA), b = DecodeFileName(rawB), plain = file("plain.m");
        {
            auto frame = std::make_unique<TscriptsFrame>();
            frame->Setup();
            for (const QString &name : {a, plain, b})
                frame->ShowOrOpen(name);
            QCOMPARE(frame->ScriptFiles.size(), 3);
            QVERIFY(SaveSettings());
        }
        const QByteArray written = ReadWholeFile(AppSession->iniLoc());
        // Entries 1 and 3 are written with their raw bytes, not a lossy conversion, so they
        // round-trip.
        QVERIFY(written.contains("1=" + rawA) && written.contains("3=" + rawB));
        QCOMPARE(LoadSettings(), TSettingsLoad::Loaded);
        QCOMPARE(StoredOpenScripts, (QStringList{a, plain, b}));
        QCOMPARE(StoredRecentScripts, (QStringList{a, plain, b}));
        auto frame = std::make_unique<TscriptsFrame>();
        frame->Setup();
        QCOMPARE(frame->ScriptFiles.size(), 3);
        QCOMPARE(frame->ScriptFiles.first()->FileName, a);
        // Reading the content proves the file was reached by its raw name, not just listed.
        QCOMPARE(frame->ScriptFiles.first()->Bytes(), QByteArray("a = 1;\n"));
        QCOMPARE(frame->RecentScripts, (QStringList{a, plain, b}));
        // The panel goes first so no open script still refers to the files being removed.
        frame.reset();
        ::unlink(rawA.constData());
        ::unlink(rawB.constData());
        ::rmdir(folder.constData());
    }

    // ---- opening ---------------------------------------------------------------

    void openDialogOpensEveryChosenFile_data()
    {
        QTest::addColumn<int>("filter");
        QTest::newRow("first filter") << 1;
        // Index 2 selects another filter; the chosen files are still opened, including .sci.
        QTest::newRow("scilab filter opens too") << 2;
    }

    void openDialogOpensEveryChosenFile()
    {
        QFETCH(int, filter);
        TscriptsFrame frame;
        frame.Setup();
        const QString a = file("a.m"), b = file("b.sci"), c = file("c.m"), x = file("p.xfig");
        // Four chosen; p.xfig is not opened, and the rest keep the dialog's order: c, a, b.sci.
        dialogAnswers << QStringList{c, a, x, b};
        dialogFilter = filter;
        frame.OpenFiles();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().kind, FileDialogRequest::OpenMany);
        QCOMPARE(requests.first().caption, rsscriptdialogtitle);
        QCOMPARE(requests.first().initialDir, dir);
        QCOMPARE(fileNames(frame), (QStringList{"c.m", "a.m", "b.sci"}));
        // A file already open gets a second tab.
        dialogAnswers << QStringList{a};
        // Opening an already open file through the dialog adds a second tab, unlike the recent
        // menu and list files, which bring the existing tab forward.
        frame.OpenFiles();
        QCOMPARE(fileNames(frame), (QStringList{"c.m", "a.m", "b.sci", "a.m"}));
    }

    void recentMenu_data()
    {
        QTest::addColumn<int>("files");
        // Each character is a hex digit indexing the files, so "a" and "b" are f10 and f11.
        QTest::addColumn<QString>("order"); // opened, by index
        QTest::addColumn<QStringList>("shown");
        // Reopening f0 moves it to the top instead of listing it twice.
        QTest::newRow("a b a shows a b") << 2 << "010" << QStringList{"f0.m", "f1.m"};
        // With Previousfilecount at 10, the two oldest, f0 and f1, fall off the end.
        QTest::newRow("twelve files, ten shown")
            << 12 << "0123456789ab"
            << QStringList{"f11.m", "f10.m", "f9.m", "f8.m", "f7.m", "f6.m", "f5.m", "f4.m", "f3.m", "f2.m"};
    }

    void recentMenu()
    {
        QFETCH(int, files);
        QFETCH(QString, order);
        QFETCH(QStringList, shown);
        Previousfilecount = 10;
        TscriptsFrame frame;
        frame.Setup();
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << file(QStringLiteral("f%1.m").arg(i));
        for (const QChar c : order)
            frame.OpenInNewTab(paths.at(QString(c).toInt(nullptr, 16)));
        QCOMPARE(recentItems(frame), shown);
    }

    void recentItemOpensOrActivates()
    {
        TscriptsFrame frame;
        frame.Setup();
        // "&" would be a mnemonic in a caption: the item still opens the file.
        const QString amp = file("R&D.m"), other = file("other.m"), gone = file("gone.m");
        // The recent list gets R&D.m, then gone.m, then other.m from opening it; the popup shows
        // them newest first at indexes 0, 1 and 2.
        frame.AddfiletoPreviousFiles(amp);
        frame.AddfiletoPreviousFiles(gone);
        frame.OpenInNewTab(other);
        QFile::remove(gone);
        recentItems(frame);
        const QList<QAction *> items = frame.PopupPreviousFiles->actions();
        QCOMPARE(items.size(), 3);
        // The caption doubles "&" so Qt does not take it as a mnemonic, while data still holds the
        // real path.
        QCOMPARE(items.at(2)->text(), QString(amp).replace("&", "&&"));
        // gone.m was deleted, so the item neither opens a tab nor shows a box.
        items.at(1)->trigger(); // deleted: nothing happens
        QCOMPARE(fileNames(frame), QStringList{"other.m"});
        QVERIFY(boxes.isEmpty());
        items.at(2)->trigger();
        QCOMPARE(fileNames(frame), (QStringList{"other.m", "R&D.m"}));
        frame.Activate(frame.ScriptFiles.first());
        // Opening R&D.m moved it to the top, so after rebuilding it is at index 0.
        recentItems(frame);
        frame.PopupPreviousFiles->actions().at(0)->trigger(); // R&D.m, open already
        QCOMPARE(fileNames(frame).size(), 2);
        // An item for an open file activates its existing tab rather than adding one.
        QCOMPARE(activeName(frame), QStringLiteral("R&D.m"));
    }

    void listFileOpensAndActivates()
    {
        TscriptsFrame frame;
        frame.Setup();
        const QString open = file("open.m"), fresh = file("fresh.m"), later = file("later.m");
        frame.OpenInNewTab(open);
        frame.OpenInNewTab(later);
        const QString list = dir + QStringLiteral("/list.txt");
        // The list holds a blank line, a missing path and an open file: the first two are skipped
        // without a box and the third is brought forward.
        WriteWholeFile(list, ("\n" + dir.toUtf8() + "/missing.m\n" + open.toUtf8() + "\n"));
        frame.OpenFromListFile(list);
        QCOMPARE(fileNames(frame), (QStringList{"open.m", "later.m"}));
        QCOMPARE(activeName(frame), QStringLiteral("open.m"));
        // The panel deletes the list file once it has read it.
        QVERIFY(!QFile::exists(list));
        // CRLF line ends are accepted; the new file opens as a third tab.
        WriteWholeFile(list, (fresh.toUtf8() + "\r\n"));
        frame.OpenFromListFile(list);
        QCOMPARE(fileNames(frame), (QStringList{"open.m", "later.m", "fresh.m"}));
        QVERIFY(boxes.isEmpty());
        // The list has gone before it was read.
        frame.OpenFromListFile(list);
        // The list was deleted by the previous call, so this one reports rserror22 instead of
        // opening anything.
        QCOMPARE(boxes, QStringList{rserror22});
    }

    // ---- the real Octave ---------------------------------------------------------

    void octaveEditAndOpenReachThePanel()
    {
        const QString replies = dir + QStringLiteral("/replies"), posted = dir + QStringLiteral("/posted.txt");
        QVERIFY(QDir().mkpath(replies));
        SetReplyFolder(replies);
        WriteHelperStandIns(dir, replies, posted);
        const QString f = file("f.m", "function f\nend\n");

        TMainIDE w;
        WireOctaveSession(w.Session, w.consoleFrame);
        TscriptsFrame &frame = *w.scriptsFrame;
        RealOctave octave;
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        // runUntil waits for the marker, so the cd and helper path are in place before the first
        // command.
        octave.runUntil(QStringLiteral("cd(") + OctaveStringExpr(dir) + QStringLiteral(");")
                            + HelperAddPathCommand(QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")),
                        QStringLiteral("--ready--"));
        // Plays the message server: each message Octave posts is handed to HandleMessage by the
        // run lambda.
        Tvexmira_octave_communication server;
        int marker = 0;
        // Deletes any earlier message, runs the command until a marker unique to this call, then
        // passes on whatever Octave posted, so each check sees only the message from its own
        // command.
        const auto run = [&](const QString &command) {
            QFile::remove(posted);
            const QString out = octave.runUntil(command, QStringLiteral("--done-%1--").arg(++marker));
            QFile message(posted);
            if (message.open(QIODevice::ReadOnly))
                server.HandleMessage(QString::fromUtf8(message.readAll()));
            return out;
        };

        run(QStringLiteral("edit f"));
        QCOMPARE(fileNames(frame), QStringList{"f.m"});
        QCOMPARE(frame.ActiveScript->FileName, f);
        // No reply files are left behind in the replies folder after the edit.
        QCOMPARE(QDir(replies).entryList(QDir::Files), QStringList{});

        // Open again: the tab comes forward, no second one.
        frame.NewFile();
        run(QStringLiteral("open f.m"));
        QCOMPARE(frame.ScriptFiles.size(), 2);
        QCOMPARE(activeName(frame), QStringLiteral("f.m"));

        const QString out = run(QStringLiteral("edit missing_xyz"));
        // Octave's own warning reports the missing file; the panel opens nothing and shows no box.
        QVERIFY2(out.contains(QStringLiteral("warning: edit: file missing_xyz not found")), qPrintable(out));
        QCOMPARE(frame.ScriptFiles.size(), 2);
        QVERIFY(boxes.isEmpty());
        // No external editor is started or named in the output.
        QVERIFY(!out.contains(QStringLiteral("emacs")));

        // Clearing the modified flags keeps any script from counting as changed when the window is
        // destroyed.
        for (TOctavefile *s : frame.ScriptFiles)
            s->TextEditor->setModified(false);
    }

    // ---- the main window -------------------------------------------------------

    void droppedScripts()
    {
        const QString a = file("a.m"), upper = file("A.m");
        TMainIDE w;
        TscriptsFrame &frame = *w.scriptsFrame;
        w.ApplicationProperties1DropFiles({a});
        frame.NewFile();
        // The second drop of a.m comes after a new file became active; it activates the existing
        // tab, so there are still two scripts.
        w.ApplicationProperties1DropFiles({a});
        QCOMPARE(frame.ScriptFiles.size(), 2);
        QCOMPARE(activeName(frame), QStringLiteral("a.m"));
        // Names differing in case are other files.
        w.ApplicationProperties1DropFiles({upper});
        // A.m differs only in case and gets its own tab; the empty name is the new file from
        // above.
        QCOMPARE(fileNames(frame), (QStringList{"a.m", "", "A.m"}));
    }

    void currentFolderListJoinsTheEditor()
    {
        TMainIDE w;
        TscriptsFrame &frame = *w.scriptsFrame;
        w.DirFilesFrame->ShowFolder(dir);
        TOctavefile *s = frame.NewFile();
        s->TextEditor->setText(QStringLiteral("function saved_one\nend\n"));
        dialogAnswers << QStringList{dir + QStringLiteral("/saved_one.m")};
        runAction("S_save");
        // The folder list updates later, so QTRY_VERIFY keeps the event loop running until the
        // saved file shows up.
        QTRY_VERIFY(w.DirFilesFrame->AllCaptions().contains(QStringLiteral("saved_one.m")));
        // A script opened from the list comes forward when it is open already.
        w.DirFilesFrame->OpenScriptInEditor(dir + QStringLiteral("/saved_one.m"));
        // saved_one.m is already open, so the list brings its tab forward instead of opening a
        // second.
        QCOMPARE(frame.ScriptFiles.size(), 1);
        w.DirFilesFrame->OpenScriptInEditor(file("other.m"));
        QCOMPARE(fileNames(frame), (QStringList{"saved_one.m", "other.m"}));
    }

    void closeQuestionAtExit_data()
    {
        QTest::addColumn<QList<QStringList>>("dialogs");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("asked");
        QTest::newRow("cancel the first: stays open, second not asked") << QList<QStringList>{{}} << false << 1;
        // Two saves, answered with the paths of two.m and then one.m, so the question goes from
        // the most recent script back.
        QTest::newRow("both saved") << QList<QStringList>{{"%D/two.m"}, {"%D/one.m"}} << true << 2;
    }

    void closeQuestionAtExit()
    {
        QFETCH(QList<QStringList>, dialogs);
        QFETCH(bool, closes);
        QFETCH(int, asked);
        for (QStringList &d : dialogs)
            d.replaceInStrings("%D", dir);
        dialogAnswers = dialogs;
        const QString one = file("one.m"), two = file("two.m"), clean = file("clean.m");
        TMainIDE w;
        TscriptsFrame &frame = *w.scriptsFrame;
        // With nothing open there is no box and no dialog.
        QVERIFY(w.FormCloseQuery()); // nothing modified: no question at all
        QVERIFY(boxes.isEmpty());
        for (const QString &f : {one, two, clean})
            frame.OpenInNewTab(f);
        frame.ScriptFiles.at(0)->TextEditor->insert(QStringLiteral("% one\n"));
        frame.ScriptFiles.at(1)->TextEditor->insert(QStringLiteral("% two\n"));
        // mrOk answers the "found modified files" box, then one mrYes per script asked to be
        // saved.
        answers << mrOk << mrYes << mrYes;
        QCOMPARE(w.FormCloseQuery(), closes);
        QCOMPARE(boxes.value(0), rsfoundmodifiedfiles);
        // Cancelling the first save-as dialog stops the closing, so the second script is never
        // asked about.
        QCOMPARE(requests.size(), asked);
        // The most recently opened first, each with a save-as dialog.
        QCOMPARE(requests.first().fileName, QStringLiteral("two"));
        if (closes)
            QCOMPARE(requests.at(1).fileName, QStringLiteral("one"));
        // Cleared so that destroying the window raises no further question.
        for (TOctavefile *s : frame.ScriptFiles)
            s->TextEditor->setModified(false);
    }

    void placeholdersNameTheActiveScript()
    {
        const QString a = file("a b.m");
        TMainIDE w;
        w.scriptsFrame->OpenInNewTab(a);
        w.scriptsFrame->ActiveScript->TextEditor->setText(QStringLiteral("sel"));
        w.scriptsFrame->ActiveScript->TextEditor->selectAll(true);
        // Upper-case $ACTIVESCRIPTFULL gives the full path, lower-case $activescript gives "*a b"
        // (no .m, with a leading asterisk, here on a script just changed by setText), and
        // $selectedscripttext gives the selection.
        QCOMPARE(ExpandUserCommand(QStringLiteral("f('$ACTIVESCRIPTFULL', '$activescript', '$selectedscripttext')"),
                                   UserPlaceholderProvider()),
                 QStringLiteral("f('%1', '*a b', 'sel')").arg(a));
        w.scriptsFrame->ActiveScript->TextEditor->setModified(false);
    }

    // ---- actions ---------------------------------------------------------------
    void changedSettingsReachOpenScripts()
    {
        TscriptsFrame frame;
        frame.Setup();
        TOctavefile *s = frame.NewFile();
        EditorFont.Size = 17;
        KeywordsColor = 0x0000FF; // red, in the stored byte order
        KeywordsBold = false;
        // NoticeSettings pushes the changed globals to every open script and to the shared
        // highlighter.
        frame.NoticeSettings();
        QCOMPARE(s->FontSize(), 17);
        QCOMPARE(frame.ScriptsHighlighter->KeywordsAttri()->Foreground, 0x0000FF);
        QVERIFY(!frame.ScriptsHighlighter->KeywordsAttri()->Bold);
    }

    void actionStateReadsTheActiveScript()
    {
        TscriptsFrame frame;
        frame.Setup();
        TActionState none;
        frame.FillActionState(none);
        // With no script open, both flags stay false.
        QVERIFY(!none.ScriptActive);
        QVERIFY(!none.AnyScriptModified);

        frame.OpenInNewTab(file("a.m", "x = 1;\n  \ny = 2;\n"));
        TOctavefile *clean = frame.NewFile();
        clean->TextEditor->insert(QStringLiteral("first\nsecond"));
        clean->TextEditor->setSelection(1, 0, 1, 3);
        frame.Activate(frame.ScriptFiles.first());
        TActionState s;
        frame.FillActionState(s);
        QVERIFY(s.ScriptActive);
        // a.m is unchanged while the new script is modified, so only AnyScriptModified is true.
        QVERIFY(!s.ScriptModified); // the active one is not; another is
        QVERIFY(s.AnyScriptModified);
        QVERIFY(!s.ScriptHasSelection);
        // The caret is on the first line of the file just opened; the line is returned with its
        // newline.
        QCOMPARE(s.ScriptCaretLine, QStringLiteral("x = 1;\n"));
        frame.Activate(clean);
        s = TActionState();
        frame.FillActionState(s);
        QVERIFY(s.ScriptModified);
        QVERIFY(s.ScriptHasSelection);
        QVERIFY(s.ScriptCanUndo);
        // The last line has no newline; CanUndo comes from the insert.
        QCOMPARE(s.ScriptCaretLine, QStringLiteral("second"));
        clean->TextEditor->setModified(false);
    }


    void closeAllStopsAtTheKeptScript()
    {
        TMainIDE w;
        TscriptsFrame &frame = *w.scriptsFrame;
        for (const char *n : {"1.m", "2.m", "3.m"})
            frame.OpenInNewTab(file(QString::fromLatin1(n)));
        for (TOctavefile *s : frame.ScriptFiles)
            s->TextEditor->insert(QStringLiteral("% changed\n"));
        // Third: close yes, save no. Second: close no (kept).
        answers << mrYes << mrNo << mrNo;
        // Closing works from the last tab back: 3.m is closed without saving, 2.m is kept and
        // closing stops there, so 1.m is never asked about.
        runAction("S_closeAll");
        QCOMPARE(fileNames(frame), (QStringList{"1.m", "2.m"}));
        for (TOctavefile *s : frame.ScriptFiles)
            s->TextEditor->setModified(false);
        // Save all leaves unmodified scripts alone: a change made on disk stays.
        file("1.m", "changed elsewhere\n");
        runAction("S_saveall");
        QFile one(dir + "/1.m");
        QVERIFY(one.open(QIODevice::ReadOnly));
        // Save all wrote nothing for the unmodified script, so the disk change is still there and
        // no dialog was asked.
        QCOMPARE(one.readAll(), QByteArray("changed elsewhere\n"));
        QVERIFY(requests.isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with init before and
// cleanup after each test.
QTEST_MAIN(TestScriptsFrame)
#include "test_scriptspanel.moc"
