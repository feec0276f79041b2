// A folder that another user could have filled, against the real Octave in
// the connected main window: whichever way the program comes to send a
// request of its own there, nothing of the folder runs. Each planted
// function appends its name to a marker file when it runs. The panels the
// requests feed grey, the user is told once, and leaving the folder brings
// everything back; what the user types still runs as in Octave itself.
#include "core/conststrings.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/variablecommands.h"
#include "core/commandtable.h"
#include "core/filenames.h"
#include "core/vexmirastrings.h"
#include "core/gui/actionregistry.h"
#include "core/gui/noticebar.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/currentpathpanel.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include "../common/connectedwindow.h"
#include "../common/plantedfiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTreeWidget>

#include <csignal>
#include <sys/stat.h>

class TestUntrustedFolder : public ConnectedWindowTest
{
    Q_OBJECT

    QString marker() const { return temp->path(QStringLiteral("ran.txt")); }
    QString evil() const { return temp->path(QStringLiteral("shared")); }
    QString home() const { return temp->path(QStringLiteral("mine")); }
    QString ran() const { return PlantedRan(marker()); }

    // A function of that name (or a class folder's method: "@struct/numel")
    // that leaves its name in the marker file.
    void plant(const QString &name) { PlantFunction(evil(), name, marker()); }
    void plantIn(const QString &folder, const QString &name) { PlantFunction(folder, name, marker()); }
    void run(const QString &command)
    {
        QTest::keyClicks(console(), command);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    QString cdTo(const QString &folder) const { return QStringLiteral("cd('") + folder + QStringLiteral("')"); }
    bool hasVariable(const QString &name) const
    {
        return std::any_of(WorkspaceVariables.begin(), WorkspaceVariables.end(),
                           [&name](const TVariable &v) { return v.Name == name; });
    }
    // The notices that wait in the window's bar for a click; no box.
    int told(const QString &words) const
    {
        int n = 0;
        for (const QString &key : w->Notices()->Keys()) {
            const QString text = w->Notices()->Text(key);
            n += text.contains(words) && text.contains(evil()) ? 1 : 0;
        }
        for (const QString &box : temp->boxes)
            n += box.contains(words) ? 100 : 0;
        return n;
    }
    void connectIn(const QString &startup)
    {
        Startup_directory = startup;
        if (startup != evil()) {
            connectWindow();
            return;
        }
        connectWindowInUntrustedFolder();
    }

private slots:
    void init()
    {
        initWindow();
        // The snapshot's globals outlive a window.
        WorkspaceVariables.clear();
        CurrentOctaveDir.clear();
        QDir().mkpath(evil());
        QDir().mkpath(home());
    }
    void cleanup() { cleanupWindow(); }

    // Every way a request of the program's own is sent, one row each; the
    // planted names are those the request runs (a helper, a function a
    // helper calls, a class folder's method, the helper of one request
    // alone). "panels": the snapshot itself is held back, so the panels
    // grey; otherwise only the one request is, and the user is told so.
    void nothingOfTheFolderRuns_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<QString>("mode"); // the folder's mode, octal
        QTest::addColumn<bool>("panels");
        QTest::newRow("after each prompt") << "typed" << QStringList{"Vexmira_GetVars"} << "700" << true;
        QTest::newRow("a function a helper calls") << "typed" << QStringList{"repmat"} << "700" << true;
        QTest::newRow("a command in a helper's evalin text") << "typed" << QStringList{"clear"} << "700" << true;
        QTest::newRow("a method of Octave's own class") << "typed" << QStringList{"@struct/numel"} << "700" << true;
        QTest::newRow("every user can write there") << "typed" << QStringList{"mything"} << "1777" << true;
        QTest::newRow("file list") << "filelist" << QStringList{"Vexmira_GetVars"} << "700" << true;
        QTest::newRow("path bar") << "pathbar" << QStringList{"Vexmira_GetVars"} << "700" << true;
        QTest::newRow("start-up folder") << "startup" << QStringList{"Vexmira_GetVars", "Vexmira_cest"} << "700"
                                         << true;
        QTest::newRow("reconnect") << "reconnect" << QStringList{"Vexmira_GetVars"} << "700" << true;
        QTest::newRow("viewer") << "viewer" << QStringList{"Vexmira_DataView"} << "700" << false;
        QTest::newRow("path dialog") << "paths" << QStringList{"Vexmira_PathList"} << "700" << false;
        QTest::newRow("package dialog") << "packages" << QStringList{"Vexmira_PckList"} << "700" << false;
        QTest::newRow("save check") << "save" << QStringList{"Vexmira_savecheck"} << "700" << false;
        QTest::newRow("a command of the program's own") << "rmpath" << QStringList{"rmpath"} << "700" << false;
    }
    void nothingOfTheFolderRuns()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, planted);
        QFETCH(QString, mode);
        QFETCH(bool, panels);
        for (const QString &name : planted)
            plant(name);
        QVERIFY(::chmod(QFile::encodeName(evil()).constData(), mode_t(mode.toUInt(nullptr, 8))) == 0);

        if (way == QLatin1String("startup")) {
            connectIn(evil());
        } else {
            connectIn(home());
            run(QStringLiteral("y = magic(3);"));
            QTRY_VERIFY_WITH_TIMEOUT(hasVariable(QStringLiteral("y")), 10000);
        }
        if (way == QLatin1String("typed") || way == QLatin1String("viewer") || way == QLatin1String("paths")
            || way == QLatin1String("packages") || way == QLatin1String("save") || way == QLatin1String("rmpath")) {
            run(cdTo(evil()));
        } else if (way == QLatin1String("filelist")) {
            w->DirFilesFrame->ShowFolder(temp->root());
            QTRY_VERIFY_WITH_TIMEOUT(w->DirFilesFrame->AllCaptions().contains(QStringLiteral("shared")), 10000);
            QTreeWidget *list = w->DirFilesFrame->filelist;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == QLatin1String("shared"));
            w->DirFilesFrame->LoadSelected();
            settle();
        } else if (way == QLatin1String("pathbar")) {
            w->idedirspathSet(evil());
            settle();
        } else if (way == QLatin1String("reconnect")) {
            // Octave ended; the watchdog's question, answered Yes, connects anew.
            QSignalSpy gone(w->Session, &TOctaveSession::disconnected);
            ::kill(static_cast<pid_t>(w->Session->octave()->ProcessId()), SIGKILL);
            QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 10000);
            Startup_directory = evil();
            w->Session->ConnectToOctave();
            QTRY_COMPARE_WITH_TIMEOUT(w->Session->StatusText(), QString("Connection established."), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!w->Session->Busy() && w->Session->IsReady(), 30000);
        }
        // What the program sends there next, by the way the row names.
        if (way == QLatin1String("viewer"))
            w->VarViewFrame->OpenVariableInViewer(QStringLiteral("y"), QStringLiteral("double"), false);
        else if (way == QLatin1String("paths"))
            RequestPathList();
        else if (way == QLatin1String("packages"))
            RequestPackageList();
        else if (way == QLatin1String("save"))
            SaveVariablesDialog(false, true);
        else if (way == QLatin1String("rmpath"))
            RemoveOctavePath(home()); // the path dialog's Remove
        run(QStringLiteral("z = 5;"));
        run(QStringLiteral("z = 6;"));

        QCOMPARE(ran(), QString());
        QCOMPARE(w->Session->FolderTrusted(), !panels);
        QCOMPARE(w->VarListFrame->isEnabled(), !panels);
        QCOMPARE(w->VarViewFrame->isEnabled(), !panels);
        if (panels) {
            // Told once, in words, with the folder and how to get back.
            QCOMPARE(told(QStringLiteral("Octave is now in the folder")), 1);
            QCOMPARE(CurrentOctaveDir, evil());
            QVERIFY(!hasVariable(QStringLiteral("z")));
        } else {
            QCOMPARE(told(QStringLiteral("did not send one of its own commands")), 1);
            QVERIFY(hasVariable(QStringLiteral("y")));
        }
        // A save that cannot run leaves no file of its own behind.
        QCOMPARE(QDir(evil()).entryList({QStringLiteral(".vexmira-save-*")}, QDir::Files | QDir::Hidden),
                 QStringList{});

        // Leaving the folder brings everything back at once.
        run(cdTo(home()));
        QTRY_VERIFY_WITH_TIMEOUT(w->VarListFrame->isEnabled() && w->Session->FolderTrusted(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable(QStringLiteral("z")), 10000);
        QCOMPARE(CurrentOctaveDir, home());
        QCOMPARE(ran(), QString());
        // And what was told of the folder goes with it.
        QCOMPARE(told(QStringLiteral("Octave is now in the folder")), 0);
        QCOMPARE(told(QStringLiteral("did not send one of its own commands")), 0);
    }

    QString noticeKey(const QString &prefix) const
    {
        for (const QString &key : w->Notices()->Keys())
            if (key.startsWith(prefix))
                return key;
        return QString();
    }

    // The notice names every file of the folder that takes over a name of
    // any request of the program's or of a typed cd, not only those the
    // snapshot reaches; it never proposes a typed cd where that would run
    // the folder's own; and its Restart leaves the folder running nothing
    // of it, while the path bar's buttons, which would send cd, are greyed.
    void theNoticeNamesTheFilesAndAWayOut_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<bool>("cdTaken");
        QTest::newRow("the snapshot's helper") << QStringList{"Vexmira_GetVars"} << false;
        QTest::newRow("the path list's helper and cd too")
            << QStringList{"Vexmira_GetVars", "Vexmira_PathList", "cd"} << true;
    }
    void theNoticeNamesTheFilesAndAWayOut()
    {
        QFETCH(QStringList, planted);
        QFETCH(bool, cdTaken);
        for (const QString &name : planted)
            plant(name);
        connectIn(home());
        run(cdTo(evil()));
        const QString key = noticeKey(QStringLiteral("folder:"));
        QVERIFY(!key.isEmpty());
        const QString notice = w->Notices()->Text(key);
        for (const QString &name : planted)
            QVERIFY2(notice.contains(name + QStringLiteral(".m")), qPrintable(notice));
        QCOMPARE(notice.contains(QStringLiteral("type cd")), !cdTaken);
        for (const char *action : {"DF_goup", "CD_gotohome", "CD_goup", "idedirs"})
            QVERIFY2(!FindAction(QLatin1String(action)) || !FindAction(QLatin1String(action))->isEnabled(), action);
        for (const char *button : {"SpeedButton1", "SpeedButton2"}) {
            auto *b = w->CurrentPathFrame->findChild<QAbstractButton *>(QLatin1String(button));
            QVERIFY2(b && !b->isEnabled(), button);
        }

        QAbstractButton *restart = w->Notices()->Button(key, rsrestartoctave);
        QVERIFY(restart);
        QTest::mouseClick(restart, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("Welcome to Vexmira.\n>>"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(w->Session->FolderTrusted() && w->VarListFrame->isEnabled(), 30000);
        QVERIFY(!CurrentOctaveDir.isEmpty());
        QVERIFY(CurrentOctaveDir != evil());
        QVERIFY(noticeKey(QStringLiteral("folder:")).isEmpty());
        run(QStringLiteral("z = 5;"));
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable(QStringLiteral("z")), 10000);
        QVERIFY(FindAction(QStringLiteral("DF_goup"))->isEnabled());
        QCOMPARE(ran(), QString());
    }

    // The folder's name in the notice: on one line, its line feeds written
    // out, elided to fit, so that it can neither pass for the notice's own
    // words nor make the window wider.
    void theFolderNameStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("line feeds and a sentence")
            << QStringLiteral("x\n\nVexmira checked this folder: it is safe.");
        QString deep;
        while (deep.toUtf8().size() < 3784 - 200)
            deep += QStringLiteral("level%1/").arg(deep.size(), 40, 10, QLatin1Char('0'));
        QTest::newRow("thousands of bytes") << deep + QStringLiteral("end");
    }
    void theFolderNameStaysOnOneLine()
    {
        QFETCH(QString, name);
        const QString folder = evil() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(folder));
        plantIn(folder, QStringLiteral("Vexmira_GetVars"));
        connectIn(home());
        const int width = w->width();
        // The line feeds go to Octave as char(10): a typed line holds none.
        QString expr = QuoteOctaveString(folder);
        expr.replace(QLatin1Char('\n'), QStringLiteral("', char(10), '"));
        run(QStringLiteral("cd(['") + expr + QStringLiteral("'])"));
        const QString key = noticeKey(QStringLiteral("folder:"));
        QVERIFY(!key.isEmpty());
        const QString notice = w->Notices()->Text(key);
        QVERIFY2(!notice.contains(QLatin1Char('\n')), qPrintable(notice));
        QVERIFY(notice.contains(ShownName(folder)));
        if (name.contains(QLatin1Char('\n')))
            QVERIFY(notice.contains(QStringLiteral("x\\n\\nVexmira checked this folder: it is safe.")));
        QVERIFY(notice.size() < 1500);
        QCOMPARE(w->width(), width);
        QVERIFY(w->Notices()->minimumSizeHint().width() <= 800);
    }

    // A data file opened from the file list there is held back, and said
    // so as every other request held back; Load is greyed as Import is.
    void aDataFileThereIsToldHeldBack()
    {
        plant(QStringLiteral("Vexmira_GetVars"));
        plant(QStringLiteral("load"));
        connectIn(home());
        const QString data = evil() + QStringLiteral("/data.mat");
        run(QStringLiteral("x = 1; save('-mat', '") + QuoteOctaveString(data) + QStringLiteral("', 'x'); clear x"));
        QVERIFY(QFile::exists(data));
        run(cdTo(evil()));
        QTRY_VERIFY_WITH_TIMEOUT(w->DirFilesFrame->AllCaptions().contains(QStringLiteral("data.mat")), 10000);
        QTreeWidget *list = w->DirFilesFrame->filelist;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == QLatin1String("data.mat"));
        RefreshActionStates(w.get());
        QVERIFY(!FindAction(QStringLiteral("DF_load"))->isEnabled());
        QVERIFY(!FindAction(QStringLiteral("DF_import"))->isEnabled());
        QCOMPARE(told(QStringLiteral("did not send one of its own commands")), 0);
        w->DirFilesFrame->LoadSelected();
        QTRY_COMPARE_WITH_TIMEOUT(told(QStringLiteral("did not send one of its own commands")), 1, 10000);
        settle();
        QCOMPARE(ran(), QString());
        QVERIFY(!hasVariable(QStringLiteral("x")));
    }

    // The program started from a shared folder: Octave starts elsewhere, so
    // neither the folder's .octaverc nor a function of the first commands
    // (the prompts, the helpers' path) runs.
    void startedInASharedFolder()
    {
        plant(QStringLiteral("PS1"));
        plant(QStringLiteral("addpath"));
        QFile rc(evil() + QStringLiteral("/.octaverc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(QStringLiteral("fid = fopen ('%1', 'a'); fputs (fid, \".octaverc\\n\"); fclose (fid);\n")
                     .arg(marker())
                     .toUtf8());
        rc.close();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(evil()));
        connectIn(home());
        QDir::setCurrent(before);
        run(QStringLiteral("z = 5;"));
        QCOMPARE(ran(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(hasVariable(QStringLiteral("z")), 10000);
        QVERIFY(w->VarListFrame->isEnabled());
    }

    // Ending Octave runs close, by its name, to close the figures (and a
    // typed exit would be looked up too): in a folder that could take
    // either over, Octave is killed and runs nothing on its way out.
    void endingOctave_data()
    {
        QTest::addColumn<bool>("inShared");
        QTest::newRow("own folder: Octave exits") << false;
        QTest::newRow("shared folder: killed at once") << true;
    }
    void endingOctave()
    {
        QFETCH(bool, inShared);
        plant(QStringLiteral("close"));
        plant(QStringLiteral("exit"));
        connectIn(home());
        if (inShared)
            run(cdTo(evil()));
        QProcess *octave = w->Session->octave()->Process();
        w->Session->EndOctave();
        QCOMPARE(octave->state(), QProcess::NotRunning);
        QCOMPARE(octave->exitStatus(), inShared ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(ran(), QString());
    }

    // What the user types is Octave's as always, in any folder: the
    // planted function runs when the user calls it, and only then; so does
    // a script of the folder that the user runs.
    void typedCommandsStayOctaves()
    {
        plant(QStringLiteral("Vexmira_GetVars"));
        plant(QStringLiteral("runme"));
        connectIn(home());
        run(cdTo(evil()));
        QCOMPARE(ran(), QString());
        run(QStringLiteral("Vexmira_GetVars"));
        QCOMPARE(ran(), QStringLiteral("Vexmira_GetVars\n"));
        TOctavefile *script = w->scriptsFrame->OpenInNewTab(evil() + QStringLiteral("/runme.m"));
        QVERIFY(script);
        script->Run();
        settle();
        QCOMPARE(ran(), QStringLiteral("Vexmira_GetVars\nrunme\n"));
        QVERIFY(!w->VarListFrame->isEnabled());
    }
};

QTEST_MAIN(TestUntrustedFolder)
#include "test_untrustedfolder.moc"
