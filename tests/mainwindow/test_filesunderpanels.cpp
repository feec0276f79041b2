// Files renamed, written, moved or deleted under the panels of a main window
// connected to the real Octave: a script whose folder was renamed from
// outside is saved by its name in a folder that exists, the selections of
// the file list and the Variables list survive the refills that follow
// every command, a move whose source stayed is told, and each save
// question at exit shows its script.
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/noticebar.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "mainwindow/panelhost.h"
#include "widgets/usertoolbar.h"
#include "workspace/dirfilespanel.h"
#include "workspace/fileclipboardui.h"
#include "workspace/filelistview.h"
#include "workspace/folderwalk.h"
#include "workspace/importform.h"
#include "workspace/varlistpanel.h"

#include "../common/connectedwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <cerrno>
#include <csignal>

namespace {

void selectRows(QTreeWidget *list, const QStringList &captions)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (captions.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setSelected(true);
}

QStringList selectedCaptions(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            out << list->topLevelItem(i)->text(0);
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFilesUnderPanels : public ConnectedWindowTest
{
    Q_OBJECT

    QList<FileDialogRequest> dialogs;
    // What the window showed at each save dialog: the script in front, and
    // whether the Scripts panel could be seen.
    QList<TOctavefile *> inFront;
    QList<bool> scriptsShown;

    static void typeLine(QWidget *editor, const QString &line)
    {
        QTest::keyClicks(editor, line);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    void run(const QString &command)
    {
        QTest::keyClicks(console(), command);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    QString folder(const QString &name) const
    {
        QDir().mkpath(temp->path(name));
        return QFileInfo(temp->path(name)).canonicalFilePath();
    }
    QString file(const QString &path, const QByteArray &text) const
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }
    // The save dialog answered as Enter does: the name proposed, in the
    // folder the dialog opened in; an empty answer cancels.
    void answerDialogs(const QStringList &answers = {})
    {
        SetFileDialogHandler([this, answers](FileDialogRequest &r) {
            dialogs << r;
            inFront << w->scriptsFrame->ActiveScript;
            scriptsShown << w->scriptsFrame->isVisible();
            const QString name = answers.value(int(dialogs.size()) - 1, r.fileName);
            if (name.isEmpty())
                return QStringList();
            return QStringList{QDir(r.initialDir).filePath(name)};
        });
    }

private slots:
    void init()
    {
        initWindow();
        dialogs.clear();
        inFront.clear();
        scriptsShown.clear();
    }
    void cleanup() { cleanupWindow(); }

    // mv sigstudy sigstudy_v2 in a shell, then a save: the dialog proposed
    // "home/me/sigstudy/rundriver.m" in sigstudy_v2 and Enter failed with
    // "No such file or directory".
    //
    // Without a command after the rename, Octave's last reported folder is
    // gone too: the dialog opened in the program's configuration folder,
    // where Enter left the script (and offered to overwrite the stray copy
    // of another tab's). It opens where Octave is now, under the new name;
    // with Octave elsewhere, gone as well, in the nearest folder of the
    // script's old path.
    void saveAfterTheFolderWasRenamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("octaveAfter"); // "command": a command ran after the rename
        QTest::addColumn<QString>("opensIn");     // "renamed", or "above": the folder above the old one
        const char *hows[] = {"ctrl+s", "click", "close", "S_saveas"};
        const char *names[] = {"Ctrl+S", "a click, Yes to save it", "closing the tab, Yes to save it", "Save As"};
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("%s, a command since", names[i]) << hows[i] << "command" << "renamed";
            QTest::addRow("%s, no command since", names[i]) << hows[i] << "" << "renamed";
            QTest::addRow("%s, Octave in a folder deleted", names[i]) << hows[i] << "deleted" << "above";
        }
    }
    void saveAfterTheFolderWasRenamed()
    {
        QFETCH(QString, how);
        QFETCH(QString, octaveAfter);
        QFETCH(QString, opensIn);
        const QString study = folder("docs/sigstudy");
        const QString script = file(study + "/rundriver.m", "disp(1)\n");
        const QString elsewhere = folder("elsewhere");
        Startup_directory = octaveAfter == "deleted" ? elsewhere : study;
        connectWindow();
        QCOMPARE(CurrentOctaveDir, Startup_directory);
        TOctavefile *s = w->scriptsFrame->OpenInNewTab(script);
        QVERIFY(s);
        QVERIFY(QDir().rename(study, study + "_v2"));
        const QString renamed = study + "_v2";
        if (octaveAfter == "command")
            run("x = 1;");
        else if (octaveAfter == "deleted")
            QVERIFY(QDir(elsewhere).removeRecursively());
        typeLine(s->TextEditor, "y = 2;");
        answerDialogs();
        temp->answers << mrYes; // the question of the click or the close, when it comes

        if (how == "ctrl+s") {
            QTest::keyClick(s->TextEditor, Qt::Key_S, Qt::ControlModifier);
        } else if (how == "click") {
            QTest::mouseClick(s->TextEditor->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
            // The question waits in the window's bar for a click of its own.
            const QString key = QStringLiteral("disk:") + script;
            QVERIFY2(w->Notices()->Text(key).contains("File on the disk is not found"), qPrintable(key));
            QAbstractButton *yes = w->Notices()->Button(key, QStringLiteral("Yes"));
            QVERIFY(yes);
            QTest::mouseClick(yes, Qt::LeftButton);
        } else if (how == "close") {
            QVERIFY(s->Close(false));
            QVERIFY2(temp->boxes.value(0).contains("modified script"), qPrintable(temp->boxes.join('|')));
        } else {
            QAction *saveAs = FindAction(how);
            QVERIFY(saveAs);
            saveAs->setEnabled(true);
            saveAs->trigger();
        }
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].fileName, QStringLiteral("rundriver.m"));
        QVERIFY2(QFileInfo(dialogs[0].initialDir).isDir(), qPrintable(dialogs[0].initialDir));
        QVERIFY2(dialogs[0].caption.contains("rundriver"), qPrintable(dialogs[0].caption));
        const QString saved = QDir(dialogs[0].initialDir).filePath("rundriver.m");
        QVERIFY2(readAll(saved).startsWith("y = 2;\n"), qPrintable(saved));
        QVERIFY2(temp->boxes.size() <= 1, qPrintable(temp->boxes.join('|')));
        QCOMPARE(dialogs[0].initialDir, opensIn == "renamed" ? renamed : folder("docs"));
    }

    // The other file dialogs that start in Octave's folder: renamed since
    // Octave last reported it, each opens there under the new name and
    // never in the program's configuration folder.
    void fileDialogsFollowOctavesRenamedFolder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Open") << "S_openfile";
        QTest::newRow("a new script's Save") << "S_save";
        QTest::newRow("Load variables") << "Action_loadvariables";
        QTest::newRow("Save all variables") << "Action_SaveALLVariables";
    }
    void fileDialogsFollowOctavesRenamedFolder()
    {
        QFETCH(QString, action);
        const QString study = folder("docs/sigstudy");
        Startup_directory = study;
        connectWindow();
        run("x = 1;");
        if (action == "S_save")
            typeLine(w->scriptsFrame->NewFile()->TextEditor, "y = 2;");
        QVERIFY(QDir().rename(study, study + "_v2"));
        answerDialogs({""});
        QAction *a = FindAction(action);
        QVERIFY(a);
        a->setEnabled(true);
        a->trigger();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].initialDir, study + "_v2");
        if (action == "S_save")
            w->scriptsFrame->ActiveScript->TextEditor->setModified(false);
    }

    // Import's OK when Octave is gone: said as it is when Octave died before
    // the dialog opened, and the dialog stays for when it runs again. After
    // a death while the dialog was open, OK closed it with nothing imported
    // and no word.
    void importWithoutOctaveIsTold_data()
    {
        QTest::addColumn<bool>("diesWhileOpen");
        QTest::newRow("Octave died before the dialog opened") << false;
        QTest::newRow("Octave died while the dialog was open") << true;
    }
    void importWithoutOctaveIsTold()
    {
        QFETCH(bool, diesWhileOpen);
        const QString here = folder("here");
        const QString data = file(here + "/data.txt", "1 2\n3 4\n");
        Startup_directory = here;
        connectWindow();
        TimportForm dialog(w.get());
        QSignalSpy gone(session(), &TOctaveSession::disconnected);
        const auto kill = [&] {
            QCOMPARE(::kill(static_cast<pid_t>(session()->octave()->ProcessId()), SIGKILL), 0);
            QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 10000);
        };
        if (!diesWhileOpen)
            kill();
        dialog.OpenImportFile(data, false, " ");
        QTRY_VERIFY(dialog.isVisible());
        if (diesWhileOpen)
            kill();
        temp->boxes.clear();
        dialog.findChild<QPushButton *>("okbtn")->click();
        QCOMPARE(temp->boxes, QStringList{"Octave is not running, so nothing can be imported. Please connect to "
                                          "Octave and press OK again."});
        QVERIFY(dialog.isVisible());
    }

    // Every command is followed by a snapshot that refills the file list:
    // it cleared the user's selection, so $selecteddirfiles was empty.
    void fileListSelectionSurvivesRefreshes_data()
    {
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QStringList>("selectedAfter");
        const QStringList both{"a.m", "b.txt"};
        QTest::newRow("a console command") << "command" << both;
        QTest::newRow("F5 in the list") << "F5" << both;
        QTest::newRow("a script saved into the folder") << "save" << both;
        QTest::newRow("a selected file deleted from outside") << "delete" << QStringList{"b.txt"};
    }
    void fileListSelectionSurvivesRefreshes()
    {
        QFETCH(QString, refresh);
        QFETCH(QStringList, selectedAfter);
        const QString here = folder("here");
        for (const char *name : {"a.m", "b.txt", "c.m", "d.txt"})
            file(here + "/" + name, "disp(1)\n");
        QDir().mkpath(here + "/sub");
        Startup_directory = here;
        connectWindow();
        TmyFilelist *list = w->DirFilesFrame->filelist;
        QTRY_VERIFY_WITH_TIMEOUT(w->DirFilesFrame->AllCaptions().contains("d.txt"), 10000);
        selectRows(list, {"a.m", "b.txt"});
        list->setCurrentItem(list->findItems("b.txt", Qt::MatchExactly).value(0), 0, QItemSelectionModel::NoUpdate);

        if (refresh == "command") {
            run("x = 1;");
        } else if (refresh == "F5") {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_F5);
        } else if (refresh == "save") {
            answerDialogs({"new.m"});
            TOctavefile *s = w->scriptsFrame->NewFile();
            typeLine(s->TextEditor, "z = 3;");
            QVERIFY(s->Save(false));
            QCOMPARE(dialogs.size(), 1);
            QVERIFY(w->DirFilesFrame->AllCaptions().contains("new.m"));
        } else {
            QVERIFY(QFile::remove(here + "/a.m"));
            run("x = 1;");
        }
        QVERIFY(!w->DirFilesFrame->AllCaptions().contains(refresh == "delete" ? "a.m" : "-"));
        QCOMPARE(selectedCaptions(list), selectedAfter);
        QCOMPARE(list->currentItem() ? list->currentItem()->text(0) : QString(), QStringLiteral("b.txt"));
        QCOMPARE(ExpandUserCommand("[$selecteddirfiles]", UserPlaceholderProvider()),
                 "[" + selectedAfter.join(',') + "]");
    }

    // Cut in one folder, Paste in the file list of a folder on another file
    // system whose source cannot be removed (its folder read-only): two
    // copies and not a word.
    void moveThatLeavesTheSourceIsTold()
    {
        const QString from = folder("from"), to = folder("to");
        const QString a = file(from + "/a.m", "a\n"), b = file(from + "/b.m", "b\n");
        Startup_directory = to;
        connectWindow();
        SetRenameFaultForTesting([&from](const QString &path) { return path.startsWith(from) ? EXDEV : 0; });
        SetRemoveFaultForTesting([&b](const QString &path) { return path == b; });
        const auto restore = qScopeGuard([] {
            SetRenameFaultForTesting({});
            SetRemoveFaultForTesting({});
        });
        QString why;
        QVERIFY(PutFilesOnClipboard({a, b}, false, why));
        QAction *paste = FindAction("df_paste");
        QVERIFY(paste);
        paste->setEnabled(true);
        paste->trigger();
        QCOMPARE(temp->boxes, QStringList{b + " was copied to " + to + "/b.m but cannot be removed.\n"});
        QVERIFY(!QFile::exists(a) && QFile::exists(b));
        QCOMPARE(w->DirFilesFrame->AllCaptions(), (QStringList{"a.m", "b.m"}));
    }

    // The Variables list is refilled by the same snapshots: the variables
    // the user selected stay selected, and what the variable commands act
    // on follows.
    void variableSelectionSurvivesSnapshots()
    {
        connectWindow();
        run("a = 1; b = [1 2]; c = 3;");
        QTreeWidget *vars = w->VarListFrame->varlist();
        QTRY_COMPARE_WITH_TIMEOUT(vars->topLevelItemCount(), 3, 10000);
        selectRows(vars, {"b", "c"});
        run("clear c; d = 4;");
        QTRY_COMPARE_WITH_TIMEOUT(vars->topLevelItemCount(), 3, 10000);
        QCOMPARE(selectedCaptions(vars), QStringList{"b"});
        QStringList flagged;
        for (const TVariable &v : std::as_const(WorkspaceVariables))
            if (v.Selected)
                flagged << v.Name;
        QCOMPARE(flagged, QStringList{"b"});
        QCOMPARE(ExpandUserCommand("[$SelectedVar]", UserPlaceholderProvider()), QStringLiteral("[b]"));
        // Another view starts without a selection.
        w->VarListFrame->vartypeshow()->setCurrentIndex(1);
        QVERIFY(selectedCaptions(vars).isEmpty());
    }

    // Exit with modified scripts: every save dialog had its script's tab in
    // front, in a Scripts panel that could be seen, and named it.
    void exitShowsEachScriptItAsksAbout_data()
    {
        QTest::addColumn<QStringList>("answers"); // names typed, "" cancels
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closes");
        QTest::newRow("two new scripts, both saved") << QStringList{"two.m", "one.m"} << 2 << true;
        QTest::newRow("the first cancelled: the window stays, the other is not asked")
            << QStringList{""} << 1 << false;
    }
    void exitShowsEachScriptItAsksAbout()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, asked);
        QFETCH(bool, closes);
        const QString here = folder("here");
        Startup_directory = here;
        connectWindow();
        // Scripts share a panel with the Variables and the Current Folder;
        // the Variables are in front when the user exits.
        w->Panels()->ApplyLayout(1);
        TOctavefile *first = w->scriptsFrame->NewFile();
        typeLine(first->TextEditor, "first = 1;");
        TOctavefile *second = w->scriptsFrame->NewFile();
        typeLine(second->TextEditor, "second = 2;");
        w->scriptsFrame->scriptsnotebook->setCurrentWidget(first->TabSheet);
        w->ShowFrame("Variables");
        QVERIFY(!w->scriptsFrame->isVisible());
        answerDialogs(answers);

        QCOMPARE(w->close(), closes);
        QCOMPARE(dialogs.size(), asked);
        // The most recently opened first.
        const QList<TOctavefile *> order{second, first};
        for (int i = 0; i < asked; ++i) {
            QCOMPARE(inFront.at(i), order.at(i));
            QVERIFY(scriptsShown.at(i));
            QVERIFY2(dialogs.at(i).caption.contains("Untitled"), qPrintable(dialogs.at(i).caption));
        }
        if (closes) {
            QCOMPARE(readAll(here + "/two.m"), QByteArray("second = 2;\n"));
            QCOMPARE(readAll(here + "/one.m"), QByteArray("first = 1;\n"));
        }
    }
};

QTEST_MAIN(TestFilesUnderPanels)
#include "test_filesunderpanels.moc"
