// The Current Folder panel as the user drives it: open by kind, run and
// help, new folders and scripts, delete, rename, the path, the clipboard
// and the archives, with boxes and input answered through the seams.
#include "workspace/dirfilespanel.h"
#include "workspace/folderwalk.h"
#include "workspace/filelistview.h"

#include "../common/octavepeers.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"
#include "core/actionstate.h"
#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/octavesession.h"
#include "filefixture.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/mainide.h"
#include "mainwindow/pathbar.h"
#include "widgets/usertoolbar.h"
#include "workspace/contentsviewer.h"
#include "workspace/findinfilesform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>
#include <cerrno>
#include <Qsci/qsciscintilla.h>

using namespace filefixture;

namespace {

// Answers the system's small dialogs: the input box gets a text and OK (or
// Cancel for a null text), the question box OK with its check box as asked.
struct DialogAnswers {
    // Goes into the line edit named "Edit1" whatever the answer, so callers pair a null text with
    // ok set to false to mean Cancel.
    QString text;
    // Copied into the "dontshowanymore" check box before the dialog is closed.
    bool tick = false;
    bool ok = true;
    QStringList asked; // the question box's text, one per question
    // Counts every dialog the handler sees, whether or not it has any of the children looked up
    // below.
    int shown = 0;
    DialogAnswers()
    {
        // Each child is looked up by object name, and a missing one is skipped. This lets one set
        // of answers serve input boxes and question boxes alike, and asked only grows for dialogs
        // that have a "qmemo".
        SetDialogHandler([this](QDialog &d) {
            ++shown;
            if (auto *memo = d.findChild<QPlainTextEdit *>("qmemo"))
                asked << memo->toPlainText();
            if (auto *box = d.findChild<QCheckBox *>("dontshowanymore"))
                box->setChecked(tick);
            if (auto *edit = d.findChild<QLineEdit *>("Edit1"))
                edit->setText(text);
            if (ok)
                d.accept();
            else
                d.reject();
        });
    }
    // Clears the seam so the handler, which captures this, never outlives the object.
    ~DialogAnswers() { SetDialogHandler({}); }
};

} // namespace

class TestDirFilesPanel : public QObject
{
    Q_OBJECT

    struct Box {
        QString caption, text;
    };
    // Filled by the session's default rule with every message request, in the order the requests
    // arrive.
    QList<Box> m_boxes;
    QList<int> m_answers; // given in turn; Yes once they run out
    std::unique_ptr<TempSession> m_session;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDirFilesFrame> m_frame;
    // Collects every text the panel sends to Octave; sent() reads them back.
    RecordingOctave m_octave;

    // Canonical form resolves any links in the temp path. This matters because CurrentOctaveDir is
    // set from here(), so the paths the panel builds match the expected strings exactly.
    QString here() const { return QFileInfo(m_dir->path()).canonicalFilePath(); }
    QString at(const QString &name) const { return here() + "/" + name; }

    QStringList rows() const { return m_frame->AllCaptions(); }
    // Refreshes first so files made after init appear. Each name must match exactly one row. A
    // failed check returns from this helper only, but the failure is still recorded.
    void select(const QStringList &names)
    {
        m_frame->RefreshFiles();
        TmyFilelist *list = m_frame->filelist;
        list->clearSelection();
        for (const QString &n : names) {
            const QList<QTreeWidgetItem *> found = list->findItems(n, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(n));
            found.first()->setSelected(true);
        }
    }
    QStringList sent() const { return m_octave.texts(); }

private slots:
    // Runs before every test function with fresh globals, a new temp folder and a new frame.
    void init()
    {
        m_boxes.clear();
        m_answers.clear();
        m_session = std::make_unique<TempSession>();
        m_session->defaultRule = [this](const MessageRequest &r) {
            m_boxes << Box{r.caption, r.text};
            // Answers are taken in order, and Yes is the fallback. For example, m_answers = {mrNo}
            // gives No to the first box and Yes to every later one.
            return m_answers.isEmpty() ? int(mrYes) : m_answers.takeFirst();
        };
        m_dir = std::make_unique<QTemporaryDir>();
        // Points the global current folder at the temp folder before the frame is built.
        CurrentOctaveDir = here();
        // A test that ticks the box sets this global, so it is reset here for every test to start
        // out asking again.
        DeleteQuestionDontShow = false;
        m_octave.clear();
        // Routes the panel's Octave input to the recorder so sent() sees each command.
        SetOctaveInput(&m_octave);
        m_frame = std::make_unique<TDirFilesFrame>();
        m_frame->CreateFileList();
    }
    // The frame goes first, while the input and hooks are still set. Then every global a test may
    // have changed is cleared, because several hooks capture a test's locals by reference. The
    // temp folder is removed before the session.
    void cleanup()
    {
        m_frame.reset();
        SetOctaveInput(nullptr);
        SetRemoveFaultForTesting({});
        VariableCommandHooks.OpenImportFile = nullptr;
        CurrentOctaveDir.clear();
        m_dir.reset();
        m_session.reset();
    }

    // In the expected column, "{}" stands for here(); an empty value means nothing may be sent or
    // opened.
    void openByKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // command sent, "script:", "import:" or ""
        QTest::newRow("folder goes to Octave") << "sub" << "cd('{}/sub');";
        QTest::newRow("data file loads by the shared loader") << "data.mat" << "load('{}/data.mat')";
        // The extension is matched case-sensitively, and the content is binary, so neither the
        // loader nor the import is used.
        QTest::newRow("data.MAT is no data file (binary: nothing)") << "data.MAT" << "";
        QTest::newRow("script opens in the editor") << "c.m" << "script:{}/c.m";
        QTest::newRow("text goes to the import") << "notes.dat" << "import:{}/notes.dat";
    }
    void openByKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Turns the placeholder into the canonical temp path, e.g. "cd('{}/sub');" becomes
        // "cd('<here>/sub');".
        expected.replace("{}", here());
        QVERIFY(makeDir(at("sub")));
        // The size 14 is given explicitly because the literal holds NUL bytes, which would
        // otherwise end the data early.
        QVERIFY(makeFile(at("data.mat"), QByteArray("MATLAB 5.0\0\1\2", 14)));
        QVERIFY(makeFile(at("data.MAT"), QByteArray("\0\1\2\3", 4)));
        QVERIFY(makeFile(at("c.m"), "disp(1)\n"));
        QVERIFY(makeFile(at("notes.dat"), "1 2 3\n"));
        QStringList opened;
        // The import of a .dat file must ask for a single space as separator.
        VariableCommandHooks.OpenImportFile = [&](const QString &f, const QString &sep) {
            QCOMPARE(sep, QString(" "));
            opened << "import:" + f;
        };
        m_frame->OpenScriptInEditor = [&](const QString &f) { opened << "script:" + f; };
        select({name});
        // Pressing Return on the selected row is what opens it.
        QTest::keyClick(m_frame->filelist, Qt::Key_Return);
        // Both channels are joined into one string, so any single expected entry can be found by
        // contains(), whatever trailing text follows it.
        const QString all = sent().join('|') + opened.join('|');
        if (expected.isEmpty())
            QVERIFY2(all.isEmpty(), qPrintable(all));
        else
            QVERIFY2(all.contains(expected), qPrintable(all));
        // Loading goes through the one data-file loader, never an own load.
        if (name == "data.mat")
            QCOMPARE(LoadFileName, at("data.mat"));
        // Two rows selected: nothing at all.
        m_octave.clear();
        opened.clear();
        // With two rows selected, LoadSelected must neither send a command nor open anything.
        select({"c.m", "notes.dat"});
        m_frame->LoadSelected();
        QVERIFY(sent().isEmpty() && opened.isEmpty());
    }

    // Without OpenScriptInEditor set, a script row does nothing. A folder name holding an
    // apostrophe must be quoted well enough for a real Octave cd to succeed, which is checked
    // through pwd.
    void scriptWithoutEditorAndFolderInRealOctave()
    {
        QVERIFY(makeFile(at("c.m"), "disp(1)\n"));
        QVERIFY(makeDir(at("it's here")));
        select({"c.m"});
        m_frame->LoadSelected(); // no editor seam: ignored
        QVERIFY(sent().isEmpty());

        RealOctave octave;
        SetOctaveInput(&octave);
        select({"it's here"});
        m_frame->LoadSelected();
        const QString out = octave.runUntil("disp(pwd)", "M_PWD");
        // The recorder is restored before the check, because a failed QVERIFY2 returns at once and
        // the local octave is destroyed at scope end.
        SetOctaveInput(&m_octave);
        QVERIFY2(out.contains(at("it's here") + "\n"), qPrintable(out));
    }

    // Only .m files are run or given help. notes.txt adds nothing, so exactly three texts are
    // expected, in call order.
    void helpAndRun()
    {
        QVERIFY(makeFile(at("c.m"), "disp(1)\n"));
        QVERIFY(makeFile(at("1test.m"), "disp(1)\n"));
        QVERIFY(makeFile(at("notes.txt"), "x\n"));
        m_octave.clear();
        select({"c.m"});
        m_frame->ViewHelp();
        m_frame->RunSelectedScript();
        // The last sent command asks for a following snapshot, since a script can change
        // variables.
        QVERIFY(m_octave.lastAwaits()); // a script changes variables: a snapshot follows
        select({"1test.m"});
        m_frame->RunSelectedScript();
        select({"notes.txt"});
        m_frame->ViewHelp();
        m_frame->RunSelectedScript();
        QCOMPARE(sent(), (QStringList{"help('c')\n", RunScriptText(at("c.m")) + "\n", RunScriptText(at("1test.m")) + "\n"}));
    }

    // The box column holds the expected start of the single message text; empty means no message
    // at all.
    void newFolderAndScript_data()
    {
        QTest::addColumn<bool>("script");
        QTest::addColumn<QString>("answer"); // null: Cancel
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("box");
        QTest::newRow("folder") << false << "NewFolder" << "NewFolder" << "";
        QTest::newRow("folder exists") << false << "old" << "" << rsfolderexist;
        QTest::newRow("folder below a missing one") << false << "a/b" << "" << rscannotcreatefolder;
        QTest::newRow("folder below an existing one is refused, not made there")
            << false << "old/sub" << "" << rscannotcreatefolder + ": " + rsfoldernotonename;
        QTest::newRow("pasted line feed refused, not kept in the name")
            << false << "New\nFolder" << "" << rscannotcreatefolder + ": " + rsfoldernotonename;
        // A 300-character name is longer than the file name limit, so the system reports
        // ENAMETOOLONG. Its text is appended after a line break and ends with a full stop.
        QTest::newRow("a 300-byte name gives the system's reason, as rename does")
            << false << QString(300, 'n') << "" << rscannotcreatefolder + "\n" + qt_error_string(ENAMETOOLONG) + ".";
        QTest::newRow("folder cancelled") << false << QString() << "" << "";
        QTest::newRow("script gets .m") << true << "test" << "test.m" << "";
        // The ".m" check is case-sensitive, so "test.M" gets ".m" appended.
        QTest::newRow("script .M is no .m") << true << "test.M" << "test.M.m" << "";
        // keep.m already exists. It is refused with rsfileexist, and its content is checked
        // unchanged after every row.
        QTest::newRow("existing script never truncated") << true << "keep.m" << "" << rsfileexist;
        QTest::newRow("script in a missing folder") << true << "a/b" << "" << rsfileioerr;
    }
    void newFolderAndScript()
    {
        QFETCH(bool, script);
        QFETCH(QString, answer);
        QFETCH(QString, created);
        QFETCH(QString, box);
        QVERIFY(makeDir(at("old")));
        QVERIFY(makeFile(at("keep.m"), "kept\n"));
        m_frame->RefreshFiles();
        const QStringList before = rows();
        DialogAnswers answers;
        answers.text = answer;
        // A null answer makes the handler reject the box, which acts as Cancel.
        answers.ok = !answer.isNull();
        if (script)
            m_frame->CreateNewScript();
        else
            m_frame->CreateNewFolder();
        // Every row, cancelled or not, shows exactly one input box.
        QCOMPARE(answers.shown, 1);
        QCOMPARE(readAll(at("keep.m")), QByteArray("kept\n"));
        if (box.isEmpty())
            QVERIFY(m_boxes.isEmpty());
        else
            QVERIFY2(m_boxes.size() == 1 && m_boxes.first().text.startsWith(box), qPrintable(m_boxes.value(0).text));
        // When nothing was made, the list must equal the one taken before the box.
        if (created.isEmpty()) {
            QCOMPARE(rows(), before);
            return;
        }
        // Refilled at once, without waiting for a snapshot.
        QVERIFY2(rows().contains(created), qPrintable(rows().join(',')));
        // A new script is created empty. For a folder both sides are 0, so only the isDir check
        // below matters.
        QCOMPARE(script ? QFileInfo(at(created)).size() : 0, 0);
        QCOMPARE(QFileInfo(at(created)).isDir(), !script);
    }

    // Cancel deletes nothing. A ticked "don't show" box stops later questions. A link goes without
    // what it points to, and a failed removal is reported while the other rows still go.
    void deleteAsksUntilTicked()
    {
        for (const char *n : {"a.m", "b.m", "c.m"})
            QVERIFY(makeFile(at(n), "x"));
        QVERIFY(makeDir(at("target")));
        QVERIFY(makeFile(at("target/kept.m"), "x"));
        // The link points at a folder with a file in it, so a delete that followed the link would
        // lose target/kept.m.
        QVERIFY(makeLink(at("target"), at("link")));
        DialogAnswers answers;
        answers.ok = false;
        select({"a.m"});
        m_frame->DeleteSelected();
        QVERIFY(QFileInfo::exists(at("a.m"))); // Cancel deletes nothing
        answers.ok = true;
        answers.tick = true;
        select({"a.m", "link"});
        m_frame->DeleteSelected();
        QCOMPARE(answers.shown, 2);
        // The question lists full paths one per line; here the link comes before a.m.
        QVERIFY2(answers.asked.last().contains(at("link") + "\n" + at("a.m")), qPrintable(answers.asked.last()));
        QVERIFY(!QFileInfo::exists(at("a.m")));
        QVERIFY(!isLink(at("link")));
        QVERIFY(QFileInfo::exists(at("target/kept.m"))); // the link went, not what it pointed to
        QVERIFY(!rows().contains("a.m"));
        // Ticked once: the rest of the run asks nothing.
        select({"b.m"});
        m_frame->DeleteSelected();
        QCOMPARE(answers.shown, 2);
        QVERIFY(!QFileInfo::exists(at("b.m")));
        // A failure is listed and the others still go.
        SetRemoveFaultForTesting([this](const QString &p) { return p == at("target"); });
        select({"c.m", "target"});
        m_frame->DeleteSelected();
        QVERIFY(!QFileInfo::exists(at("c.m")));
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first().caption, rsinfo);
        QVERIFY(m_boxes.first().text.startsWith(rsfollowcannotdeletefile + "\n" + at("target")));
        QCOMPARE(rows(), QStringList{"target"});
    }

    // Thirteen selected names are each listed in the question; with fourteen, only the count line
    // remains.
    void deleteListsUpToThirteen()
    {
        for (int i = 0; i < 14; ++i)
            QVERIFY(makeFile(at(QString("f%1.m").arg(i, 2, 10, QChar('0')))));
        DialogAnswers answers;
        // Both questions are cancelled, so the same fourteen files exist for the second call.
        answers.ok = false;
        QStringList names;
        for (int i = 0; i < 14; ++i)
            names << QString("f%1.m").arg(i, 2, 10, QChar('0'));
        select(names.mid(0, 13));
        m_frame->DeleteSelected();
        select(names);
        m_frame->DeleteSelected();
        QCOMPARE(answers.asked.size(), 2);
        QVERIFY(answers.asked[0].startsWith("Are you sure you want to delete all 13 file(s)?"));
        QVERIFY(answers.asked[0].contains(at("f12.m")));
        // Trimmed because only the headline is left, with nothing after it but whitespace.
        QCOMPARE(answers.asked[1].trimmed(), QString("Are you sure you want to delete all 14 file(s)?"));
    }

    // Renaming onto an existing name is refused with the system's EEXIST reason and changes
    // neither file. The second rename reuses the still-selected a.m.
    void renameOntoExistingRefused()
    {
        QVERIFY(makeFile(at("a.m"), "A"));
        QVERIFY(makeFile(at("b.m"), "B"));
        DialogAnswers answers;
        answers.text = "b.m";
        select({"a.m"});
        m_frame->RenameSelected();
        QCOMPARE(m_boxes.size(), 1);
        // The system's reason comes with it.
        QCOMPARE(m_boxes.first().text, rserror120 + "\n" + qt_error_string(EEXIST) + ".");
        QCOMPARE(readAll(at("a.m")), QByteArray("A"));
        QCOMPARE(readAll(at("b.m")), QByteArray("B"));
        answers.text = "c.m";
        m_frame->RenameSelected();
        QCOMPARE(rows(), (QStringList{"b.m", "c.m"}));
        QCOMPARE(readAll(at("c.m")), QByteArray("A"));
    }

    // Rename took a name holding a line feed: a folder became "x\ny".
    // Refused as New folder refuses it, in its words.
    void renameRefusesWhatNewFolderRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a line feed") << "x\ny";
        QTest::newRow("a carriage return") << "x\ry";
        QTest::newRow("a slash") << "sub/x";
        QTest::newRow("dot dot") << "..";
    }
    // Each refused name gives one rserror120 box. The rows stay the same, and sub stays empty,
    // which shows "sub/x" did not move x into sub.
    void renameRefusesWhatNewFolderRefuses()
    {
        QFETCH(QString, name);
        QVERIFY(makeDir(at("x")));
        QVERIFY(makeDir(at("sub")));
        m_frame->RefreshFiles();
        DialogAnswers answers;
        answers.text = name;
        select({"x"});
        m_frame->RenameSelected();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first().text, rserror120 + "\n" + rsfoldernotonename);
        QCOMPARE(rows(), (QStringList{"sub", "x"}));
        QVERIFY(QDir(at("sub")).isEmpty());
    }

    // Recursive adding counts four folders: top, top/x, top/z and top/x/y.
    void addToPath()
    {
        QVERIFY(makeDir(at("top/x/y")));
        QVERIFY(makeDir(at("top/z")));
        QVERIFY(makeDir(at("p:q")));
        QVERIFY(makeFile(at("f.m")));
        select({"top"});
        m_frame->AddSelectedToPath(false);
        QCOMPARE(sent(), QStringList{"addpath(['" + at("top") + "']);\n"});
        m_octave.clear();
        // The first recursive add is answered No at its count question, so nothing is sent. The
        // second falls back to Yes.
        m_answers = {mrNo};
        m_frame->AddSelectedToPath(true);
        QCOMPARE(m_boxes.last().text, QString("4 folders will be added to search paths. Would you like to continue?"));
        QVERIFY(sent().isEmpty());
        m_frame->AddSelectedToPath(true);
        QCOMPARE(sent().size(), 2);
        // Children of top come before the grandchild, and every entry is followed by pathsep.
        QVERIFY(sent()[1].startsWith("addpath(['" + at("top/x") + "',pathsep,'" + at("top/z") + "',pathsep,'"
                                     + at("top/x/y") + "',pathsep]);"));
        // A file among the folders: warned; No stops, Yes adds the folders only.
        m_octave.clear();
        m_boxes.clear();
        select({"f.m", "top"});
        // The warning about a file among the folders gets No; the next call's warning gets the
        // fallback Yes.
        m_answers = {mrNo};
        m_frame->AddSelectedToPath(false);
        QCOMPARE(m_boxes.last().caption, rswarning);
        QVERIFY(sent().isEmpty());
        m_frame->AddSelectedToPath(false);
        QCOMPARE(sent(), QStringList{"addpath(['" + at("top") + "']);\n"});
        // Only files: nothing to add, and nothing sent (addpath([]) fails).
        m_octave.clear();
        select({"f.m"});
        m_frame->AddSelectedToPath(false);
        QVERIFY(sent().isEmpty());
        // A folder holding ":" would be split: left out with an error.
        m_boxes.clear();
        select({"p:q"});
        m_frame->AddSelectedToPath(false);
        QVERIFY(sent().isEmpty());
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first().caption, rserror);
        // The current folder through the helper request, quoted.
        CurrentOctaveDir = at("top");
        AddCurrentFolderToPath();
        QCOMPARE(sent(), QStringList{"Vexmira_ipup('" + at("top") + "');\n"});
    }

    // Pasting a copy into its own folder gives a name with "_copy" before the extension and the
    // same bytes. A name holding a line feed is refused for the clipboard.
    void clipboardThroughThePanel()
    {
        QVERIFY(makeFile(at("a.m"), "A"));
        QVERIFY(makeFile(at("a\nb.m"), "LF"));
        select({"a.m"});
        m_frame->CopySelected();
        m_frame->PasteIntoFolder();
        QVERIFY2(rows().contains("a_copy.m"), qPrintable(rows().join(',')));
        QCOMPARE(readAll(at("a_copy.m")), QByteArray("A"));
        // A name with a line break cannot go on the clipboard whole.
        select({"a\nb.m"});
        m_frame->CutSelected();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().text.contains(" cannot be copied."));
        // The refused Cut leaves the file in place.
        QVERIFY(QFileInfo::exists(at("a\nb.m")));
    }

    void archivesThroughThePanel()
    {
        QVERIFY(makeFile(at("a.m"), "A"));
        QVERIFY(makeFile(at("b.m"), "B"));
        QVERIFY(makeFifo(at("pipe")));
        QStringList status;
        // Every status message is kept, because the bar is cleared once the archive is done, as
        // checked below.
        connect(m_frame->variablelistStatus, &QStatusBar::messageChanged, this,
                [&status](const QString &m) { status << m; });
        select({"a.m", "b.m"});
        m_frame->ZipSelected();
        QVERIFY2(status.contains("0 folders and 2 files found."), qPrintable(status.join('|')));
        QVERIFY2(status.contains("Compressing to ./a.zip 100.0 completed."), qPrintable(status.join('|')));
        // The zip is named after the first selected file, relative to the current folder.
        QCOMPARE(m_frame->ZipName, QString("./a.zip"));
        QVERIFY(m_frame->variablelistStatus->currentMessage().isEmpty());
        QVERIFY(rows().contains("a.zip"));
        select({"a.m", "b.m"});
        m_frame->ZipSelected();
        select({"a.m", "b.m"});
        m_frame->TarSelected();
        // A second zip from the same names gets "_1" added instead of overwriting a.zip. The tar
        // is named separately.
        QVERIFY(rows().contains("a_1.zip"));
        QVERIFY(rows().contains("a.tar"));
        QVERIFY(m_boxes.isEmpty());
        // A FIFO never opens: asked about; No leaves no archive.
        select({"pipe"});
        // Two boxes are expected, and both get No, so no pipe.zip is made.
        m_answers = {mrNo, mrNo};
        m_frame->ZipSelected();
        QCOMPARE(m_boxes.size(), 2);
        // The text is compared word for word, so any change to its wording breaks this check.
        QCOMPARE(m_boxes[0].text, QString("1 files ares in-use or unavailable to compress. Would you like see them?"));
        QVERIFY(!QFileInfo::exists(at("pipe.zip")));
    }

    void findDialogSearchesHereAndOpensByKind()
    {
        QVERIFY(makeDir(at("sub")));
        QString searched;
        // The handler records the folder the search dialog was given and asks it to open sub,
        // which the panel must turn into a cd.
        SetDialogHandler([&](QDialog &d) {
            auto *form = qobject_cast<TsearcherForm *>(&d);
            QVERIFY(form);
            searched = form->SearchFolder;
            emit form->openPathRequested(at("sub"));
        });
        m_frame->SearchInFiles();
        // Cleared before the checks because a failed QCOMPARE returns early and the handler
        // captures locals.
        SetDialogHandler({});
        QCOMPARE(searched, here());
        QCOMPARE(sent().value(0), "cd('" + at("sub") + "');\n");
    }

    void mainWindowShowsTheReportedFolder()
    {
        for (const char *n : {"x.m", "y.m", "z.txt"})
            QVERIFY(makeFile(at(n)));
        // A whole main window is built, so the session's snapshot announcement, the path bar, the
        // placeholders and the action registry all reach this panel.
        TMainIDE w;
        QVERIFY(w.DirFilesFrame->filelist);
        // The panel owns the file actions: the window's refresh reaches it.
        CurrentOctaveDir = here();
        w.Session->AnnounceSnapshot(here());
        QCOMPARE(w.DirFilesFrame->filelist->Folder, here());
        QCOMPARE(w.DirFilesFrame->AllCaptions(), (QStringList{"x.m", "y.m", "z.txt"}));
        // A trailing slash is added on both sides so "dir" and "dir/" compare equal.
        QCOMPARE(WithTrailingSlash(w.CurrentPathFrame->idedirs->ShownPath), WithTrailingSlash(here()));
        // Row 1 of the sorted list is y.m, so the selected-files placeholder must give only "y.m".
        w.DirFilesFrame->filelist->topLevelItem(1)->setSelected(true);
        QCOMPARE(UserPlaceholderProvider()(TUserPlaceholder::Files), QString("x.m,y.m,z.txt"));
        QCOMPARE(UserPlaceholderProvider()(TUserPlaceholder::SelectedDirFiles), QString("y.m"));
        QVERIFY(makeFile(at("new.m")));
        // The registered refresh action must reach the panel, shown by new.m appearing.
        QVERIFY(ExecuteAction("DF_refresh"));
        QVERIFY(w.DirFilesFrame->AllCaptions().contains("new.m"));
    }

    void latin1NamesListOpenAndDelete()
    {
        // Names whose bytes are not UTF-8, made and checked by their bytes:
        // Qt would look for other files.
        const QByteArray dir = QFile::encodeName(here()) + '/';
        // Builds full byte paths so files are made and checked by their raw bytes, never through
        // QString decoding.
        const auto raw = [&dir](const char *name) { return dir + name; };
        for (const char *name : {"caf\xe9.m", "r\xe9sum\xe9.txt"})
            QVERIFY(WriteRawFile(raw(name), "x=1\n"));
        QCOMPARE(::mkdir(raw("d\xe9").constData(), 0700), 0);
        const QString script = DecodeFileName("caf\xe9.m"), text = DecodeFileName("r\xe9sum\xe9.txt"),
                      folder = DecodeFileName("d\xe9");
        m_frame->RefreshFiles();
        // The folder comes first, then the files.
        QCOMPARE(rows(), (QStringList{folder, script, text}));
        const QTreeWidgetItem *row = m_frame->filelist->findItems(script, Qt::MatchExactly).value(0);
        QVERIFY(row);
        // "x=1\n" is four bytes, which shows the size was read from the file itself.
        QCOMPARE(row->text(1), QString("4 bytes"));
        QVERIFY(!row->text(3).isEmpty()); // its date

        QStringList opened;
        VariableCommandHooks.OpenImportFile = [&](const QString &f, const QString &) { opened << "import:" + f; };
        m_frame->OpenScriptInEditor = [&](const QString &f) { opened << "script:" + f; };
        for (const QString &name : {script, text, folder}) {
            select({name});
            QTest::keyClick(m_frame->filelist, Qt::Key_Return);
        }
        QCOMPARE(opened, (QStringList{"script:" + at(script), "import:" + at(text)}));
        // The cd sends the folder name as an Octave expression: the decodable part as a string,
        // then char(233) for the byte 0xE9.
        QCOMPARE(sent().value(0), "cd([" + OctaveStringExpr(here() + "/d") + " char(233)]);\n");

        DialogAnswers answers;
        select({script, folder});
        m_frame->DeleteSelected();
        // No "in-use or unavailable" question, because both rows were reached by their own bytes.
        QCOMPARE(m_boxes.size(), 0); // no "in-use or unavailable" question
        QCOMPARE(answers.shown, 1);
        struct stat st;
        // lstat on the raw byte path failing shows the entry is gone.
        QVERIFY(::lstat(raw("caf\xe9.m").constData(), &st) != 0);
        QVERIFY(::lstat(raw("d\xe9").constData(), &st) != 0);
        QCOMPARE(rows(), QStringList{text});
        ::unlink(raw("r\xe9sum\xe9.txt").constData());
    }

    // Every file action on names that are not UTF-8 works on the names'
    // own bytes, as it does for a UTF-8 name.
    void nonUtf8NamesInEveryFileAction()
    {
        const QByteArray dir = QFile::encodeName(here()) + '/';
        QVERIFY(WriteRawFile(dir + "caf\xe9_r.m", "x=1\n"));
        QCOMPARE(::mkdir((dir + "caf\xe9" "dir").constData(), 0700), 0);
        QVERIFY(WriteRawFile(dir + "caf\xe9" "dir/inner\xe9.m", "y=2\n"));
        QVERIFY(makeDir(at("other")));
        const QString script = DecodeFileName("caf\xe9_r.m"), folder = DecodeFileName("caf\xe9" "dir");
        // lstat, not stat, so a link is seen as itself.
        const auto exists = [&dir](const QByteArray &name) {
            struct stat st;
            return ::lstat((dir + name).constData(), &st) == 0;
        };

        // Properties and adding to the path are offered as for any name.
        TActionState state;
        state.OctaveRunning = true;
        select({script});
        m_frame->FillActionState(state);
        QVERIFY(ComputeActionStates(state).value("DF_Showfilepropertes"));
        // Cleared so the second fill leaves only the folder's entry in the state.
        state.SelectedFiles.clear();
        select({folder});
        m_frame->FillActionState(state);
        QVERIFY(ComputeActionStates(state).value("DF_addtoPaths"));

        // Properties and contents show the file itself.
        QStringList shown;
        // Reads the size label and every editor tab, as "tab title:text", from each dialog shown.
        SetDialogHandler([&shown](QDialog &d) {
            if (auto *size = d.findChild<QLabel *>("Label10"))
                shown << size->text();
            if (auto *pages = d.findChild<QTabWidget *>("PageControl"))
                for (int i = 0; i < pages->count(); ++i)
                    if (auto *e = qobject_cast<QsciScintilla *>(pages->widget(i)))
                        shown << pages->tabText(i) + ":" + e->text();
        });
        select({script});
        m_frame->ShowProperties();
        m_frame->ShowContents();
        // Opens a file inside the non-UTF-8 folder by its decoded path.
        ShowFileContents({at(folder) + "/" + DecodeFileName("inner\xe9.m")});
        SetDialogHandler({});
        // The size text keeps its leading space and two decimals.
        QCOMPARE(shown, (QStringList{" 4.00 bytes", script + ":x=1", DecodeFileName("inner\xe9.m") + ":y=2"}));

        // Archives are named and hold their entries by the same bytes.
        select({folder});
        m_frame->ZipSelected();
        select({folder});
        m_frame->TarSelected();
        QVERIFY(exists("caf\xe9" "dir.zip"));
        QVERIFY(exists("caf\xe9" "dir.tar"));

        // The clipboard carries the bytes; Copy and Cut paste elsewhere.
        select({script});
        m_frame->CopySelected();
        // The clipboard entry is "c" for copy, then the raw path bytes, ending in CRLF.
        QCOMPARE(QApplication::clipboard()->mimeData()->data("Application/vexmira"), "c" + dir + "caf\xe9_r.m\r\n");
        // Paste targets CurrentOctaveDir, so it is pointed at "other" only for the paste and set
        // back for the next selection.
        CurrentOctaveDir = at("other");
        m_frame->PasteIntoFolder();
        CurrentOctaveDir = here();
        select({folder});
        m_frame->CutSelected();
        CurrentOctaveDir = at("other");
        m_frame->PasteIntoFolder();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
        // The copy keeps its source, while the cut moves the folder with its contents.
        QVERIFY(exists("other/caf\xe9_r.m") && exists("caf\xe9_r.m"));
        QVERIFY(exists("other/caf\xe9" "dir/inner\xe9.m") && !exists("caf\xe9" "dir"));
        QFile copy;
        // Read back through OpenFileByName so the decoded name reaches the right bytes on disk.
        QVERIFY(OpenFileByName(copy, at("other/") + script, QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("x=1\n"));
    }

    // Selected files come in list order with caption and full path, and AllCaptions gives every
    // row sorted.
    void actionStateAndCaptions()
    {
        for (const char *n : {"x.m", "y.m", "z.txt"})
            QVERIFY(makeFile(at(n)));
        select({"x.m", "z.txt"});
        TActionState s;
        m_frame->FillActionState(s);
        QCOMPARE(s.SelectedFiles.size(), 2);
        QCOMPARE(s.SelectedFiles[1].Caption, QString("z.txt"));
        QCOMPARE(s.SelectedFiles[1].FullPath, at("z.txt"));
        QCOMPARE(m_frame->SelectedCaptions(), (QStringList{"x.m", "z.txt"}));
        QCOMPARE(m_frame->AllCaptions(), (QStringList{"x.m", "y.m", "z.txt"}));
    }
};

// Defines main with a QApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestDirFilesPanel)
#include "test_dirfilespanel.moc"
