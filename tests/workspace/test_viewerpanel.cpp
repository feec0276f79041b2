// The Variable Viewer panel against the real Octave: requests through the
// panel, replies loaded into tabs, drill-downs, edits applied to real
// variables and the tab reloaded, the refusals, a reply that arrives after
// its tab was closed, the exports' overwrite question and the action state.
#include "griddump.h"
#include "workspacefixture.h"

#include "core/appsession.h"
#include "core/actionstate.h"
#include "core/globalvariables.h"
#include "core/messageserver.h"
#include "core/octavesession.h"
#include "core/workspacesnapshot.h"
#include "core/uiseam.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "workspace/viewerpanel.h"
#include "workspace/viewermodels.h"

#include "../common/smalldisk.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

// Workspace snapshots of the fixture's Octave, announced by a session of
// their own to the frame.
struct Snapshots {
    TWorkspaceOctave &octave;
    TOctaveSession session; // only announces the snapshots: Octave is the fixture's
    int count = 0;
    Snapshots(TWorkspaceOctave &o, TVarViewFrame *frame) : octave(o)
    {
        SetOctaveInput(octave.octave.get());
        frame->Listen(&session);
        SetWordHandler(QStringLiteral("Vexmira_GetVars"), [](const QString &file) { GetVarsReply(file); });
        QObject::connect(&session, &TOctaveSession::snapshotApplied, &session, [this] { ++count; });
    }
    ~Snapshots() { SetWordHandler(QStringLiteral("Vexmira_GetVars"), {}); }
    // Asks for one and waits until it has been applied.
    bool Take()
    {
        const int before = count;
        RequestVariables();
        octave.Run(QString());
        return QTest::qWaitFor([&] { return count > before; }, 10000);
    }
};

class TestVarViewFrame : public QObject
{
    Q_OBJECT

    TWorkspaceOctave octave;
    std::unique_ptr<TVarViewFrame> frame;
    int loads = 0;
    QString lastReply;
    QStringList messages;
    int answer = mrYes;
    QString chosenFile;

    // Waits for the next reply after what was sent.
    bool nextLoad(int before)
    {
        QElapsedTimer t;
        t.start();
        while (loads == before && t.elapsed() < 10000)
            QTest::qWait(5);
        return loads > before;
    }
    bool open(const QString &expression, const QString &cls, bool sparse = false)
    {
        const int before = loads;
        frame->OpenVariableInViewer(expression, cls, sparse);
        return nextLoad(before);
    }
    bool refreshAfter(const std::function<void()> &edit)
    {
        const int before = loads;
        edit();
        return nextLoad(before);
    }
    const TViewerTab *tab(const QString &name) const
    {
        for (const TViewerTab &t : frame->ViewerTabs())
            if (t.Name == name)
                return &t;
        return nullptr;
    }
    QString dump(const QString &name) const
    {
        const TViewerTab *t = tab(name);
        return t && t->Model ? GridDump(*t->Model) : QStringLiteral("<no tab>");
    }
    void select(const QString &name, int top, int left, int bottom, int right)
    {
        const TViewerTab *t = tab(name);
        frame->PageControl1()->setCurrentWidget(t->Page);
        t->Grid->selectionModel()->select(
            QItemSelection(t->Model->index(top - 1, left - 1), t->Model->index(bottom - 1, right - 1)),
            QItemSelectionModel::ClearAndSelect);
    }
    QStringList pasteFiles() const
    {
        return QDir(AppSession->TempScriptsFolder()).entryList({QStringLiteral("paste*")}, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(octave.Start());
        SetViewerLoader([this](int kind, const QString &file) {
            frame->LoadVariableFile(kind, file);
            lastReply = file;
            ++loads;
        });
        SetMessageHandler([this](const MessageRequest &r) {
            messages << r.text;
            return r.buttons & mbYes ? answer : int(mrOk);
        });
        SetFileDialogHandler([this](FileDialogRequest &) { return QStringList{chosenFile}; });
    }
    void cleanupTestCase()
    {
        SetViewerLoader({});
        SetMessageHandler({});
        SetFileDialogHandler({});
        VariableCommandHooks.AskText = nullptr;
        frame.reset();
        octave.Stop();
    }
    void init()
    {
        frame = std::make_unique<TVarViewFrame>();
        frame->resize(600, 400);
        frame->show();
        messages.clear();
        answer = mrYes;
        octave.octave->awaited = false;
    }

    void opensEachKindInItsTab_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<QString>("grid");
        QTest::newRow("double") << "a=[1 NaN];" << "a" << "double" << false << "|1|2\n1| 1.0000| NaN";
        QTest::newRow("uint64 max") << "u=intmax('uint64');" << "u" << "uint64" << false
                                    << "|1\n1| 18446744073709551615";
        QTest::newRow("logical") << "l=[true false];" << "l" << "logical" << false << "|1|2\n1|True|False";
        QTest::newRow("sparse") << "sp=sparse([0 5;7 0]);" << "sp" << "double" << true
                                << "Row|Column|Value\n2|1| 7.0000\n1|2| 5.0000";
        QTest::newRow("char") << "t='hi';" << "t" << "char" << false << "|String\n1| hi";
        QTest::newRow("struct array") << "s=struct('a',{1,'x'});" << "s" << "struct" << false
                                      << "|1|2\n a|double|double";
    }
    void opensEachKindInItsTab()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expression);
        QFETCH(QString, cls);
        QFETCH(bool, sparse);
        octave.Run(setup);
        QVERIFY(open(expression, cls, sparse));
        QCOMPARE(frame->PageControl1()->count(), 1);
        QCOMPARE(frame->PageControl1()->tabText(0), expression);
        QTEST(dump(expression), "grid");
        QVERIFY(!QFile::exists(lastReply));
        TActionState s;
        frame->FillActionState(s);
        QVERIFY(s.ViewerHasTabs);
    }

    // Reopening reuses the tab and shows only the new contents; a changed
    // size asks for a fresh variable list, the same size does not.
    void reopenShowsOnlyTheNewContents()
    {
        octave.Run(QStringLiteral("a=1:5;"));
        QVERIFY(open("a", "double"));
        QVERIFY(octave.octave->awaited); // a new tab
        octave.Run(QStringLiteral("a=[7 8];"));
        octave.octave->awaited = false;
        QVERIFY(open("a", "double"));
        QCOMPARE(frame->PageControl1()->count(), 1);
        QCOMPARE(dump("a"), QStringLiteral("|1|2\n1| 7.0000| 8.0000"));
        QVERIFY(octave.octave->awaited);
        octave.octave->awaited = false;
        octave.Run(QStringLiteral("a=[1 2];"));
        QVERIFY(open("a", "double"));
        QVERIFY(!octave.octave->awaited);
    }

    void drillsIntoCellsAndFields_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("grid");
        QTest::newRow("cell element") << "c={1,'abc';{2,'x'},3};" << "c" << "cell" << 2 << 1 << "c{2,1}"
                                      << "|1|2\n1| 2.0000 (double)| [1x1 char]";
        QTest::newRow("struct array field") << "s=struct('a',{1,[2 3]});" << "s" << "struct" << 1 << 2 << "s(2).a"
                                            << "|1|2\n1| 2.0000| 3.0000";
        QTest::newRow("field that is no identifier") << "q=struct();q.('a b')=5;" << "q" << "struct" << 1 << 1
                                                     << "q.('a b')" << "|1\n1| 5.0000";
        QTest::newRow("header opens nothing") << "c={1};" << "c" << "cell" << 0 << 1 << "" << "";
    }
    void drillsIntoCellsAndFields()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expression);
        QFETCH(QString, cls);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, opened);
        octave.Run(setup);
        QVERIFY(open(expression, cls));
        const int before = loads;
        frame->GridDblClick(tab(expression)->Grid, row, column);
        if (opened.isEmpty()) {
            QCOMPARE(frame->VariableName, expression);
            return;
        }
        QVERIFY(nextLoad(before));
        QCOMPARE(frame->PageControl1()->tabText(frame->PageControl1()->currentIndex()), opened);
        QTEST(dump(opened), "grid");
    }

    void editsReachTheVariable()
    {
        octave.Run(QStringLiteral("a=magic(3);"));
        QVERIFY(open("a", "double"));
        // Row 2 across every column goes.
        select("a", 2, 1, 2, 3);
        QVERIFY(refreshAfter([this] { frame->DeleteRows(); }));
        QCOMPARE(octave.Value("mat2str(a)"), QStringLiteral("[8 1 6;4 9 2]"));
        QCOMPARE(tab("a")->Model->rowCount(), 2);

        // Dragging column 1 onto column 3 swaps them; the sections are
        // back in their places for the reloaded grid.
        QHeaderView *h = tab("a")->Grid->horizontalHeader();
        QVERIFY(refreshAfter([h] { h->moveSection(0, 2); }));
        QCOMPARE(octave.Value("mat2str(a)"), QStringLiteral("[6 1 8;2 9 4]"));
        h = tab("a")->Grid->horizontalHeader();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(h->visualIndex(i), i);
        QCOMPARE(dump("a").section('\n', 1, 1), QStringLiteral("1| 6.0000| 1.0000| 8.0000"));

        // Cut copies the block, then zeroes it.
        select("a", 1, 2, 2, 3);
        QVERIFY(refreshAfter([this] { frame->CutSelection(); }));
        QVERIFY(octave.Run(QString()).contains(QLatin1String("a(1:2,2:3)=zeros(2,2);"))); // the echo
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" 1.0000\t 8.0000\r\n 9.0000\t 4.0000"));
        QCOMPARE(octave.Value("mat2str(a)"), QStringLiteral("[6 0 0;2 0 0]"));

        // Paste at (2, 2) grows the variable; its file is gone afterwards.
        QGuiApplication::clipboard()->setText(QStringLiteral(" 7\t 8\r\n 9\t 10"));
        select("a", 2, 2, 2, 2);
        QVERIFY(refreshAfter([this] { frame->PasteClipboard(); }));
        QCOMPARE(octave.Value("mat2str(a)"), QStringLiteral("[6 0 0;2 7 8;0 9 10]"));
        QCOMPARE(pasteFiles(), QStringList());
    }

    // Deleting a structure's field rows would remove its elements, a sparse
    // list's rows are no matrix rows, and a char grid takes no paste.
    void refusedEditsSendNothing()
    {
        octave.Run(QStringLiteral("s=struct('a',1,'b',2);sp=sparse([1 0;0 2]);t='ab';"));
        QVERIFY(open("s", "struct"));
        select("s", 1, 1, 2, 1);
        QTest::keyClick(tab("s")->Grid, Qt::Key_Delete);
        QCOMPARE(octave.Value("mat2str(size(s))"), QStringLiteral("[1 1]"));

        QVERIFY(open("sp", "double", true));
        select("sp", 1, 2, 2, 2);
        frame->DeleteColumns();
        QCOMPARE(octave.Value("mat2str(full(sp))"), QStringLiteral("[1 0;0 2]"));
        frame->PasteClipboard();
        QCOMPARE(messages, QStringList({rscannotpaste}));

        QVERIFY(open("t", "char"));
        QGuiApplication::clipboard()->setText(QStringLiteral("1 2"));
        frame->PasteClipboard();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(pasteFiles(), QStringList());
        QCOMPARE(octave.Value("t"), QStringLiteral("ab"));
    }

    // The reply of a refresh that arrives after its tab was closed fills no
    // other tab and is still removed.
    void lateReplyOfAClosedTabIsDropped()
    {
        octave.Run(QStringLiteral("a=[1 2];b=[3 4 5];"));
        QVERIFY(open("a", "double"));
        QVERIFY(open("b", "double"));
        const QString bBefore = dump("b");
        frame->PageControl1()->setCurrentWidget(tab("a")->Page);
        const int before = loads;
        frame->RefreshActiveTab();
        QVERIFY(frame->CloseTab(frame->PageControl1()->indexOf(tab("a")->Page)));
        QCOMPARE(frame->VariableName, QStringLiteral("b"));
        QVERIFY(nextLoad(before));
        QCOMPARE(frame->PageControl1()->count(), 1);
        QCOMPARE(dump("b"), bBefore);
        QVERIFY(!QFile::exists(lastReply));
        // The next request is served again.
        octave.Run(QStringLiteral("b=9;"));
        QVERIFY(refreshAfter([this] { frame->RefreshActiveTab(); }));
        QCOMPARE(dump("b"), QStringLiteral("|1\n1| 9.0000"));
    }

    // A damaged reply (a line that does not start with its numbers, a
    // missing size line) showed the rows read before it and told only the
    // session log: the user is told, in the box of a file I/O error.
    void damagedReplyIsTold_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("grid"); // "" when no tab is made
        QTest::addColumn<QString>("told"); // "" when nothing is wrong
        QTest::newRow("whole") << 0 << QByteArray("2 1\n1 1 4\n2 1 5\n") << "|1\n1| 4\n2| 5" << "";
        QTest::newRow("numbers cut off after the first row")
            << 0 << QByteArray("3 1\n1 1 4\nx\n3 1 6\n") << "|1\n1| 4\n2|\n3|"
            << "The contents of dv could not be read whole: line 3 does not start with numbers. "
               "Only what came before is shown.";
        QTest::newRow("text rows cut off") << 2 << QByteArray("2 3\n1 abc\n? def\n") << "|String\n1| abc\n2|"
                                           << "The contents of dv could not be read whole: line 3 does not "
                                              "start with numbers. Only what came before is shown.";
        QTest::newRow("no size line") << 0 << QByteArray("garbage\n") << ""
                                      << "The contents of dv could not be read: no size line.";
    }
    void damagedReplyIsTold()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QString, grid);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString file = dir.filePath("reply.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reply);
        f.close();
        frame->VariableName = QStringLiteral("dv");
        frame->IsSparse = false;
        frame->LoadVariableFile(kind, file);
        QCOMPARE(dump("dv"), grid.isEmpty() ? QStringLiteral("<no tab>") : grid);
        QCOMPARE(messages,
                 told.isEmpty() ? QStringList() : QStringList{"File I/O error.\r\nEInOutError\r\n" + told});
        QVERIFY(!QFile::exists(file));
    }

    // The question is about the file really written: data.dat becomes
    // data.csv, and an existing data.csv is replaced only on Yes.
    void exportAsksBeforeReplacing()
    {
        octave.Run(QStringLiteral("e=[1 2];"));
        QVERIFY(open("e", "double"));
        const QString target = octave.workDir + QStringLiteral("/data.csv");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        chosenFile = octave.workDir + QStringLiteral("/data.dat");
        answer = mrNo;
        frame->ExportCSV();
        QCOMPARE(messages.size(), 2); // the precision warning, the question
        QVERIFY(messages.last().contains(target));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
        f.close();
        QVERIFY(frame->varviewStatus()->currentMessage().isEmpty());

        answer = mrYes;
        frame->ExportCSV();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\r\n,1,2\r\n1, 1.0000, 2.0000"));
        QCOMPARE(frame->varviewStatus()->currentMessage(), QStringLiteral("e has been saved."));

        // Tab text forces ".txt": typed x.tab, the x.txt that would be
        // replaced is asked about, and No keeps it.
        const QString txt = octave.workDir + QStringLiteral("/x.txt");
        {
            QFile t(txt);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("other data");
        }
        chosenFile = octave.workDir + QStringLiteral("/x.tab");
        messages.clear();
        answer = mrNo;
        frame->ExportTab();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.last().contains(QStringLiteral("\"") + txt + QStringLiteral("\" already exists")),
                 qPrintable(messages.last()));
        QFile t(txt);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), QByteArray("other data"));

        // MAT: No sends nothing; Yes has Octave write the variable.
        chosenFile = octave.workDir + QStringLiteral("/it's.mat");
        QFile::remove(chosenFile);
        {
            QFile m(chosenFile);
            QVERIFY(m.open(QIODevice::WriteOnly));
        }
        answer = mrNo;
        frame->ExportMAT();
        QCOMPARE(QFileInfo(chosenFile).size(), 0);
        answer = mrYes;
        frame->ExportMAT();
        octave.Run(QString());
        QCOMPARE(octave.Value("mat2str(load('" + octave.workDir + "/it''s.mat').tmp_var_name1)"),
                 QStringLiteral("[1 2]"));
    }

    // Octave's save writes a short file on a full disk without a word: the
    // old file stays byte for byte, nothing is left beside it, and the
    // console tells why instead of "saved".
    void matExportOnFullDiskKeepsTheOldFile()
    {
        octave.Run(QStringLiteral("e=rand(30);"));
        QVERIFY(open("e", "double"));
        SmallDisk disk;
        const QString target = disk.path + QStringLiteral("/old.mat");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old data");
        }
        QVERIFY(disk.Fill());
        if (!disk.seamFolder.isEmpty())
            octave.Run("addpath(" + OctaveStringExpr(disk.seamFolder) + ");");
        chosenFile = target;
        answer = mrYes;
        frame->ExportMAT();
        const QString out = octave.Run(QString());
        if (!disk.seamFolder.isEmpty())
            octave.Run("rmpath(" + OctaveStringExpr(disk.seamFolder) + ");");
        QVERIFY2(out.contains("error: " + target + " could not be saved: "), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("saved to")), qPrintable(out));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("old.mat")});
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old data"));
    }

    void selectionIntoActionState()
    {
        octave.Run(QStringLiteral("m=magic(3);"));
        TActionState s;
        frame->FillActionState(s);
        QVERIFY(!s.ViewerHasTabs && !s.ViewerMultiCellSelection);
        QVERIFY(open("m", "double"));
        select("m", 2, 2, 2, 2);
        frame->FillActionState(s);
        QVERIFY(s.ViewerHasTabs && !s.ViewerMultiCellSelection);
        select("m", 2, 2, 3, 2);
        frame->FillActionState(s);
        QVERIFY(s.ViewerMultiCellSelection);
        // A header click selects the whole column; with Shift the next one joins.
        frame->GridHeaderClick(tab("m")->Grid, true, 2);
        QVERIFY(frame->HasMultiCellSelection());
        frame->ShiftHeld = true;
        frame->GridHeaderClick(tab("m")->Grid, true, 3);
        frame->ShiftHeld = false;
        TViewerSelection sel;
        QVERIFY(frame->ActiveSelection(&sel));
        QCOMPARE(QList<int>({sel.Top, sel.Left, sel.Bottom, sel.Right}), QList<int>({1, 2, 3, 3}));
    }

    // The grid and the rest of the panel open the viewer's own page: the
    // window's F1 is not theirs.
    void f1OpensTheViewersHelp()
    {
        QStringList opened;
        SetOpenUrlHandler([&opened](const QString &u) { opened << u; });
        octave.Run(QStringLiteral("h=1;"));
        QVERIFY(open("h", "double"));
        QTest::keyClick(tab("h")->Grid, Qt::Key_F1);
        QTest::keyClick(frame->findChild<QToolBar *>(QStringLiteral("ToolBar1")), Qt::Key_F1);
        SetOpenUrlHandler({});
        QCOMPARE(opened.size(), 2);
        for (const QString &u : opened)
            QVERIFY2(u.endsWith(QLatin1String("/help/html/VariableViewer.html")), qPrintable(u));
    }

    void userFormat()
    {
        octave.Run(QStringLiteral("f=0.5;"));
        QVERIFY(open("f", "double"));
        QString typed = QStringLiteral("   ");
        VariableCommandHooks.AskText = [&typed](QString &text, const QString &, const QString &, const QString &) {
            text = typed;
            return int(mrOk);
        };
        const int before = loads;
        frame->SetNumberFormat(QStringLiteral("user"));
        QCOMPARE(frame->NumberFormat, QStringLiteral("1.4f"));
        typed = QStringLiteral(" 1.2e ");
        frame->SetNumberFormat(QStringLiteral("user"));
        QCOMPARE(frame->NumberFormat, QStringLiteral("1.2e"));
        QVERIFY(nextLoad(before));
        QCOMPARE(loads, before + 1); // the blank answer refreshed nothing
        QCOMPARE(dump("f"), QStringLiteral("|1\n1| 5.00e-01"));
        frame->SetNumberFormat(QStringLiteral("long G"));
        QCOMPARE(frame->NumberFormat, QStringLiteral("1.15G"));
    }

    // Without a format chosen, a refresh shows what the first open showed,
    // whatever kinds were opened in between.
    void oneFormatForOpenAndRefresh()
    {
        octave.Run(QStringLiteral("qw=[1.5 9.5 2];lg=[true false];iv=int8([3 4]);"));
        QVERIFY(open("qw", "double"));
        const QString first = dump("qw");
        QCOMPARE(first, QStringLiteral("|1|2|3\n1| 1.5000| 9.5000| 2.0000"));
        QVERIFY(open("lg", "logical"));
        QVERIFY(open("iv", "int8"));
        QCOMPARE(dump("iv"), QStringLiteral("|1|2\n1| 3| 4"));
        frame->PageControl1()->setCurrentWidget(tab("qw")->Page);
        QVERIFY(refreshAfter([this] { frame->RefreshActiveTab(); }));
        QCOMPARE(dump("qw"), first);
        QVERIFY(open("qw", "double"));
        QCOMPARE(dump("qw"), first);
    }

    // A variable cleared in Octave: the snapshot greys its tab and says so,
    // and a refresh asks Octave nothing (which would answer with an error);
    // once the variable is back the tab shows it again.
    void goneVariableIsToldNotAsked()
    {
        Snapshots snapshots(octave, frame.get());
        const auto snapshot = [&snapshots] { return snapshots.Take(); };
        octave.Run(QStringLiteral("qw=[1.5 9.5 2];"));
        QVERIFY(open("qw", "double"));
        QVERIFY(snapshot());
        QVERIFY(tab("qw")->Grid->isEnabled());

        octave.Run(QStringLiteral("clear qw"));
        QVERIFY(snapshot());
        QVERIFY(tab("qw")->Gone);
        QVERIFY(!tab("qw")->Grid->isEnabled());
        const QString told = QStringLiteral("The variable qw is not in the workspace: the greyed grid shows its last contents.");
        QCOMPARE(frame->varviewStatus()->currentMessage(), told);
        frame->varviewStatus()->clearMessage();
        const int before = loads;
        frame->RefreshActiveTab();
        const QString out = octave.Run(QString());
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        QCOMPARE(loads, before);
        QCOMPARE(frame->varviewStatus()->currentMessage(), told);
        QCOMPARE(dump("qw"), QStringLiteral("|1|2|3\n1| 1.5000| 9.5000| 2.0000"));

        octave.Run(QStringLiteral("qw=7;"));
        QVERIFY(snapshot());
        QVERIFY(!tab("qw")->Gone);
        QVERIFY(refreshAfter([this] { frame->RefreshActiveTab(); }));
        QVERIFY(tab("qw")->Grid->isEnabled());
        QCOMPARE(dump("qw"), QStringLiteral("|1\n1| 7.0000"));
    }

    // An element tab whose element the variable no longer holds: greyed
    // and told as gone like a cleared variable, and its refresh asks Octave
    // nothing, which would answer "out of bound". The status line speaks of
    // the tab shown, as it is now.
    void goneElementIsToldNotAsked()
    {
        Snapshots snapshots(octave, frame.get());
        const auto snapshot = [&snapshots] { return snapshots.Take(); };
        const auto status = [this] { return frame->varviewStatus()->currentMessage(); };
        octave.Run(QStringLiteral("c={1,2,3,4,'five',6};"));
        QVERIFY(open("c", "cell"));
        const int before = loads;
        frame->GridDblClick(tab("c")->Grid, 1, 5);
        QVERIFY(nextLoad(before));
        QVERIFY(tab("c{1,5}"));
        const QString five = dump("c{1,5}");
        QVERIFY2(five.contains(QLatin1String("five")), qPrintable(five));
        QVERIFY(snapshot());
        QVERIFY(!tab("c{1,5}")->Gone);

        octave.Run(QStringLiteral("c={1,2};"));
        QVERIFY(snapshot());
        QVERIFY(tab("c{1,5}")->Gone);
        QVERIFY(!tab("c{1,5}")->Grid->isEnabled());
        QVERIFY(!tab("c")->Gone);
        const QString told =
            QStringLiteral("The element c{1,5} is not in the workspace: the greyed grid shows its last contents.");
        QCOMPARE(status(), told);
        const int loadsBefore = loads;
        frame->RefreshActiveTab();
        const QString out = octave.Run(QString());
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        QCOMPARE(loads, loadsBefore);
        QCOMPARE(status(), told);
        QCOMPARE(dump("c{1,5}"), five);

        // Another tab shown: the status no longer speaks of the gone one;
        // back on it, it does again.
        frame->PageControl1()->setCurrentWidget(tab("c")->Page);
        QCOMPARE(status(), QString());
        frame->PageControl1()->setCurrentWidget(tab("c{1,5}")->Page);
        QCOMPARE(status(), told);

        // The element back: the grid is live again and the status says nothing.
        octave.Run(QStringLiteral("c={1,2,3,4,'five',6};"));
        QVERIFY(snapshot());
        QVERIFY(!tab("c{1,5}")->Gone);
        QVERIFY(tab("c{1,5}")->Grid->isEnabled());
        QCOMPARE(status(), QString());
    }

    // A variable gone from the workspace while the debugger stood in a
    // function is listed again after the return: the status that told of
    // it goes at once, not only when something else is said.
    void statusFollowsAVariableComingBack()
    {
        Snapshots snapshots(octave, frame.get());
        const auto snapshot = [&snapshots] { return snapshots.Take(); };
        octave.Run(QStringLiteral("big=magic(4);"));
        QVERIFY(open("big", "double"));
        QVERIFY(snapshot());
        // The workspace a stop inside a function shows: big is not in it.
        octave.Run(QStringLiteral("big_kept=big;clear big;"));
        QVERIFY(snapshot());
        QVERIFY(tab("big")->Gone);
        QVERIFY(frame->varviewStatus()->currentMessage().contains(QLatin1String("big")));
        octave.Run(QStringLiteral("big=big_kept;clear big_kept;"));
        QVERIFY(snapshot());
        QVERIFY(!tab("big")->Gone);
        QCOMPARE(frame->varviewStatus()->currentMessage(), QString());
    }
};

QTEST_MAIN(TestVarViewFrame)
#include "test_viewerpanel.moc"
