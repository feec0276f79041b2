// Run in a connected main window against the real Octave: F5 and the file
// list's Run Script run the very file they name, also when a variable or
// a file of the same name elsewhere would take its bare name, and a run by
// the file's path stops on its breakpoints like a bare-name run.
#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"

#include "../common/connectedwindow.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMenu>

class TestScriptRun : public ConnectedWindowTest
{
    Q_OBJECT

    int questions = 0;

    void type(const QString &line)
    {
        QTest::keyClicks(console(), line);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    QString file(const QString &name, const QByteArray &text) const
    {
        const QString path = temp->path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return QFileInfo(path).canonicalFilePath();
    }
    QString folder(const QString &name) const { return QFileInfo(temp->path(name)).canonicalFilePath(); }

    // Octave starts in "cur"; "libA" is on its load path.
    void connectInCur()
    {
        Startup_directory = folder("cur");
        connectWindow();
        type("addpath(" + OctaveStringExpr(folder("libA")) + ");");
        QTRY_VERIFY_WITH_TIMEOUT(OctavePathList.contains(folder("libA")), 30000);
        QCOMPARE(CurrentOctaveDir, folder("cur"));
    }

    void pressF5(const QString &path)
    {
        TOctavefile *script = w->scriptsFrame->ActiveScript;
        if (!script || script->FileName != path)
            script = w->scriptsFrame->OpenInNewTab(path);
        QVERIFY(script);
        FindAction(QStringLiteral("SE_Run"))->setEnabled(true); // the state timer may not have ticked yet
        script->TextEditor->setFocus();
        QTest::keyClick(script->TextEditor, Qt::Key_F5);
    }
    void runFromList(const QString &path)
    {
        TmyFilelist *list = w->DirFilesFrame->filelist;
        w->DirFilesFrame->RefreshFiles();
        list->clearSelection();
        const QList<QTreeWidgetItem *> rows = list->findItems(QFileInfo(path).fileName(), Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        rows.first()->setSelected(true);
        QAction *run = FindAction(QStringLiteral("DF_RunScript"));
        run->setEnabled(true);
        run->trigger();
    }

private slots:
    void init()
    {
        initWindow();
        Silent_connection = true;
        questions = 0;
        SetDialogHandler([this](QDialog &d) {
            ++questions;
            d.reject();
        });
        QVERIFY(QDir().mkpath(temp->path("cur")) && QDir().mkpath(temp->path("libA")));
        file("cur/vxfoo.m", "disp('vx-cur-foo ran')\n");
        file("libA/vxfoo.m", "disp('vx-lib-foo ran')\n");
        file("cur/vxres.m", "vxres = 42;\ndisp('vx-res ran')\n");
        file("libA/vxlib.m", "disp('vx-lib ran')\n");
        file("cur/vxhere.m", "disp('vx-here ran')\n");
    }
    void cleanup() { cleanupWindow(); }

    void runsTheFileItNames_data()
    {
        QTest::addColumn<QString>("script");  // in the temporary folder
        QTest::addColumn<QString>("before");  // typed in the console first
        QTest::addColumn<bool>("fromList");   // Run Script in the file list, else F5
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("ran");     // printed by each run
        QTest::addColumn<int>("byPath");      // runs that had to name the file
        QTest::newRow("shadowed by a current-folder file") << "libA/vxfoo.m" << "" << false << 1
                                                           << "vx-lib-foo ran" << 1;
        QTest::newRow("hidden by the variable its first run made") << "cur/vxres.m" << "" << false << 2
                                                                   << "vx-res ran" << 1;
        QTest::newRow("on the path and resolved right: bare name") << "libA/vxlib.m" << "" << false << 1
                                                                   << "vx-lib ran" << 0;
        QTest::newRow("current folder and resolved right: bare name") << "cur/vxhere.m" << "" << false << 1
                                                                      << "vx-here ran" << 0;
        QTest::newRow("file list, hidden by a variable") << "cur/vxhere.m" << "vxhere = 1;" << true << 1
                                                         << "vx-here ran" << 1;
        QTest::newRow("file list, resolved right: bare name") << "cur/vxhere.m" << "" << true << 1 << "vx-here ran"
                                                              << 0;
    }
    void runsTheFileItNames()
    {
        QFETCH(QString, script);
        QFETCH(QString, before);
        QFETCH(bool, fromList);
        QFETCH(int, runs);
        QFETCH(QString, ran);
        QFETCH(int, byPath);
        connectInCur();
        // Tells the runs by the file's path from the bare-name ones: a
        // function of the user's typed at the prompt, which no folder holds
        // (a source.m on the path would hold the run back: it takes over a
        // name the program's own statement runs).
        type("function source (f), disp ('vx-by-path'); builtin ('source', f); end");
        if (!before.isEmpty())
            type(before);
        const QString path = folder(script);
        // Output takes the place of the prompt on the last line.
        const int start = text().lastIndexOf('\n');
        for (int i = 1; i <= runs; ++i) {
            if (fromList)
                runFromList(path);
            else
                pressF5(path);
            QTRY_COMPARE_WITH_TIMEOUT(text().mid(start).count(ran), i, 30000);
            settle();
        }
        const QString shown = text().mid(start);
        QCOMPARE(shown.count("vx-by-path"), byPath);
        QCOMPARE(shown.count(" ran\n"), runs); // no other file ran
        QVERIFY2(!shown.contains("error") && !shown.contains(" = "), qPrintable(shown));
        QVERIFY2(!shown.contains("is_same_file"), qPrintable(shown)); // the run line is not shown
        QVERIFY(!VariableExists("ans")); // nor does it leave a variable
        QCOMPARE(questions, 0);
        QVERIFY(temp->boxes.isEmpty());
        QCOMPARE(session()->StatusText(), QString("Ready"));
    }

    // A variable hides the script: the run by its path stops on the
    // breakpoint set with F10, with one frame and the marks on the right
    // lines, as a bare-name run does.
    void breakpointStopsARunByPath_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("F5") << false;
        QTest::newRow("Run Script in the file list") << true;
    }
    void breakpointStopsARunByPath()
    {
        QFETCH(bool, fromList);
        const QString path = file("cur/vxbp.m", "% vxbp\nq1 = 1;\nq2 = q1 + 1;\ndisp(['vxbp-done ' num2str(q2)])\n");
        connectInCur();
        type("vxbp = 7;");
        TOctavefile *s = w->scriptsFrame->OpenInNewTab(path);
        QVERIFY(s);
        const auto marks = [s] {
            QStringList out;
            for (const TDebugMark &m : s->DebugMarks())
                out << QStringLiteral("%1:%2").arg(m.Line).arg(m.Kind);
            return out.join(' ');
        };
        s->TextEditor->setFocus();
        s->TextEditor->setCursorPosition(1, 0);
        QTest::keyClick(s->TextEditor, Qt::Key_F10);
        QTRY_COMPARE_WITH_TIMEOUT(marks(), QString("2:0"), 30000);
        settle();

        if (fromList)
            runFromList(path);
        else
            pressF5(path);
        QTRY_VERIFY_WITH_TIMEOUT(DebugMode, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(marks(), QString("2:2"), 30000);
        QCOMPARE(DebugStackFrames.size(), 1);
        QCOMPARE(DebugStackFrames.first().FileName, path);
        QCOMPARE(w->scriptsFrame->DebugPopup->actions().size(), 1);
        QCOMPARE(w->scriptsFrame->DebugPopup->actions().first()->text(), QString("vxbp"));

        QTest::keyClick(s->TextEditor, Qt::Key_F6);
        QTRY_COMPARE_WITH_TIMEOUT(marks(), QString("2:0 3:1"), 30000);

        QTest::keyClick(s->TextEditor, Qt::Key_F8);
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vxbp-done 2"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!DebugMode, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(marks(), QString("2:0"), 30000);
        QVERIFY2(!text().contains("error"), qPrintable(text()));
        QCOMPARE(questions, 0);
    }
};

QTEST_MAIN(TestScriptRun)
#include "test_scriptrun.moc"
