// The main window: first show, the close sequence with a restart, dropped
// files, and the exception handler.
#include "core/globalvariables.h"
#include "core/octavesession.h"
#include "core/executeoctavecommands.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/helperscripts.h"
#include "core/messageserver.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/mainide.h"
#include "core/gui/consolepanel.h"
#include "core/octaveprocess.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "editor/octavefile.h"
#include "editor/replacebar.h"
#include "editor/scriptspanel.h"
#include "environment/pluginsform.h"
#include "environment/preferencesform.h"
#include "app/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <Qsci/qsciscintilla.h>

#include <QProcess>
#include <csignal>

#include <QDir>
#include <Qsci/qsciscintilla.h>
#include <QFile>
#include <QtTest>
#include <new>
#include <stdexcept>

#include "../common/octavepeers.h"
#include "../common/shownwindow.h"
#include "../common/tempsession.h"

// Each test gets a fresh TempSession and replaces the launcher start and the exception window with
// recorders, so a test checks `launches` and `temp->boxes` instead of real processes or windows.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // Each attempted launcher start as one list: the program path first, then its arguments. It is
    // cleared in `init`, so every test starts with no launches.
    QList<QStringList> launches;

    // Creates or truncates the file and writes `data`. A failed open ends only this helper; QtTest
    // still records the failure, and the calling test runs on.
    void touch(const QString &name, const QByteArray &data = "x")
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    // Runs before each test. `temp` must exist before the exception recorder fires, because that
    // lambda appends to `temp->boxes` through `this`.
    void init()
    {
        temp = std::make_unique<TempSession>();
        launches.clear();
        // The launcher always "starts" and is only recorded. A test that needs a failing start
        // replaces this after `init`, as `launcherThatCannotStartKeepsTheWindow` does.
        TMainIDE::StartLauncher = [this](const QString &p, const QStringList &a) {
            launches << (QStringList{p} + a);
            return true;
        };
        // Exception reports go to the same list the tests read for error boxes, so `boxes.first()`
        // may be either kind of text.
        TMainIDE::ShowExceptionWindow = [this](QWidget *, const QString &t) { temp->boxes << t; };
        // `RestartRequested` is global, so it is reset here to stop one test's pending restart
        // from reaching the next.
        RestartRequested = false;
    }
    void cleanup() { temp.reset(); }

    // With no ini file in the new session, the first show must pick layout 29 and mark the layout
    // as restored without any box.
    void firstShowBuildsLayout29WithoutIni()
    {
        TMainIDE w;
        QVERIFY(ShowMainWindow(w));
        QCOMPARE(w.Panels()->LayoutIndex(), 29);
        QVERIFY(w.LayoutRestored);
        QVERIFY(temp->boxes.isEmpty());
    }

    void switchingLayoutsInAShownWindow()
    {
        // Panels being torn down still send events: switching must survive them.
        TMainIDE w;
        QVERIFY(ShowMainWindow(w));
        // Goes through every layout from 1 to 29 in order. `processEvents` delivers the events of
        // the torn-down panels before the next switch and the index check.
        for (int n = 1; n <= 29; ++n) {
            w.Panels()->ApplyLayout(n);
            QApplication::processEvents();
            QCOMPARE(w.Panels()->LayoutIndex(), n);
        }
    }

    // The inner scope destroys the first window after `FormClose` has written the ini, so the
    // second window starts only from the saved file.
    void savedLayoutComesBack()
    {
        {
            TMainIDE w;
            QVERIFY(ShowMainWindow(w));
            w.Panels()->ApplyLayout(5);
            QVERIFY(w.FormClose());
        }
        QVERIFY(QFile::exists(AppSession->iniLoc()));
        TMainIDE again;
        QVERIFY(ShowMainWindow(again));
        QCOMPARE(again.Panels()->LayoutIndex(), 5);
    }

    // The launcher file exists, so the close succeeds and starts it once. The restart flag is
    // consumed, and the ini is still written.
    void restartStartsLauncherThatWaitsForUs()
    {
        touch(temp->path("prog/vexmiramultilang"));
        TMainIDE w;
        RestartRequested = true;
        QVERIFY(w.FormClose());
        QVERIFY(!RestartRequested);
        QCOMPARE(launches.size(), 1);
        // `mid(1)` drops the program path, which is element 0, leaving only the arguments. These
        // include this test process's own pid, which the launcher can wait on.
        QCOMPARE(launches.first().mid(1),
                 (QStringList{"--vexmira", "--pid", QString::number(QCoreApplication::applicationPid())}));
        QVERIFY(QFile::exists(AppSession->iniLoc())); // the settings were still saved
    }

    // No launcher file is touched, so it is missing. The error box takes the default answer No,
    // which refuses the close, so `FormClose` returns false.
    void missingLauncherAnsweredNoKeepsWindowAndNoRestart()
    {
        TMainIDE w;
        RestartRequested = true;
        temp->defaultAnswer = mrNo;
        QVERIFY(!w.FormClose());
        QVERIFY(!RestartRequested); // a refused close leaves no restart pending
        QVERIFY(launches.isEmpty());
        QVERIFY(temp->boxes.first().startsWith("Error : Vexmira can't find vexmiramultilang executable under"));
    }

    // A launcher that is there but does not start: told, and the window
    // stays open (closing would end the program, not restart it).
    void launcherThatCannotStartKeepsTheWindow()
    {
        touch(temp->path("prog/vexmiramultilang"));
        // This overrides the recorder from `init`, so `launches` stays empty and the start reports
        // failure.
        TMainIDE::StartLauncher = [](const QString &, const QStringList &) { return false; };
        TMainIDE w;
        RestartRequested = true;
        QVERIFY(!w.FormClose());
        QVERIFY(!RestartRequested);
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY2(temp->boxes.first().startsWith("Error : Vexmira can't start the vexmiramultilang executable\r\n" +
                                                temp->path("prog/vexmiramultilang") + "\r\nIt is not executable."),
                 qPrintable(temp->boxes.first()));
        // There is no ini file, which shows that the save step never ran after the failed start.
        QVERIFY(!QFile::exists(AppSession->iniLoc())); // nothing of the close sequence ran
    }

    // Yes to a restart question, then Cancel in the save dialog of a
    // modified script: the window stays, and a later plain exit does not
    // restart.
    void cancelledSaveEndsTheRestart_data()
    {
        // Three places that can ask for a restart, each answered Yes by `defaultAnswer`.
        QTest::addColumn<QString>("asker");
        QTest::newRow("I_restart") << "action";
        QTest::newRow("the plug-in dialog's question (restarted at the next exit)") << "plugins";
        QTest::newRow("the configuration file saved in Preferences") << "config";
    }
    void cancelledSaveEndsTheRestart()
    {
        QFETCH(QString, asker);
        touch(temp->path("prog/vexmiramultilang"));
        temp->defaultAnswer = mrYes;
        // A file dialog that returns no names acts as Cancel in the save dialog for the modified
        // script.
        SetFileDialogHandler([](FileDialogRequest &) { return QStringList(); });
        TMainIDE w;
        QVERIFY(ShowMainWindow(w));
        // A new script with text is modified, so the restart's close must ask to save it.
        TOctavefile *script = w.scriptsFrame->NewFile();
        script->TextEditor->setText("x = 1;");
        QVERIFY(script->Modified());
        if (asker == "plugins") {
            TpluginsForm form(&w);
            form.AskRestart("Please restart Vexmira in order to apply changes. Would you like to restart?");
        } else if (asker == "config") {
            Tpreferencesform form(&w);
            form.SaveConfigFileText();
        } else {
            FindAction("I_restart")->trigger();
        }
        QVERIFY(w.isVisible());
        QVERIFY(!RestartRequested);
        QVERIFY(!w.SkipSettingsSave); // what changes from now on is saved at exit
        // Clearing the modified flag lets the final close finish without a save question. An empty
        // `launches` then proves the cancelled restart was not kept.
        script->TextEditor->setModified(false);
        QVERIFY(w.FormClose());
        QVERIFY(launches.isEmpty());
    }

    // The console's find bar searches the console, read-only; its print
    // runs the print dialog on the console's text.
    void consoleFindAndPrint()
    {
        // The find and print actions are global (`FindAction`), yet here they must act on the
        // console and not on a script editor.
        TMainIDE w;
        QVERIFY(ShowMainWindow(w));
        QsciScintilla *console = w.consoleFrame->console();
        console->setText(">>disp(1)\n1\n>>");
        auto *bar = qobject_cast<TReplacerFrame *>(w.consoleFrame->TextFindFrame);
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), w.consoleFrame);
        QVERIFY(!bar->isVisible());
        QAction *find = FindAction("C_find");
        // The action is enabled by hand, because a disabled QAction ignores `trigger()`.
        find->setEnabled(true);
        find->trigger();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->TargetEditor, console);
        QVERIFY(bar->ReadOnlyTarget);
        QVERIFY(!bar->ReplaceEnabled()->isVisible());
        // Focus reaches the find field only after events are processed, so it is waited for with
        // QTRY.
        QTRY_VERIFY(bar->FindCombo()->lineEdit()->hasFocus());
        QTest::keyClicks(bar->FindCombo()->lineEdit(), "disp");
        QTest::keyClick(bar->FindCombo()->lineEdit(), Qt::Key_Return);
        // Return in the find field runs the search, which selects the first match in the console's
        // text.
        QCOMPARE(console->selectedText(), QString("disp"));

        QString docName;
        // The handler reads the document name from the print dialog and rejects it, so nothing is
        // printed.
        SetDialogHandler([&docName](QDialog &d) {
            if (auto *dialog = qobject_cast<QPrintDialog *>(&d))
                docName = dialog->printer()->docName();
            d.reject();
        });
        QAction *print = FindAction("C_print");
        print->setEnabled(true);
        print->trigger();
        QCOMPARE(docName, QString("Console"));
    }

    void droppedFilesAreRoutedByKind()
    {
        // Dropped scripts open in the editor; `.mat` files are loaded into Octave through its
        // input, which the test records.
        touch(temp->path("a.m"));
        touch(temp->path("d.mat"));
        touch(temp->path("D.MAT")); // extensions compare exactly: binary, ignored
        TMainIDE w;
        RecordingOctave octave;
        SetOctaveInput(&octave);
        w.ApplicationProperties1DropFiles({temp->path("a.m")});
        // `writes` is empty after the `.m` drop, so an editor file sends nothing to Octave.
        QVERIFY(octave.writes.isEmpty()); // only scripts: no snapshot request
        w.ApplicationProperties1DropFiles({temp->path("d.mat"), temp->path("D.MAT")});
        const QStringList sent = octave.texts();
        // Two texts: one `Vexmira_LoadVars` for `d.mat`, with `D.MAT` adding none, then one
        // `Vexmira_GetVars` request after the loads.
        QCOMPARE(sent.size(), 2);
        QVERIFY2(sent.first().startsWith("Vexmira_LoadVars(load("), qPrintable(sent.first()));
        QVERIFY(sent.last().contains("Vexmira_GetVars"));
        // The recorder is a local, so the input is reset before it is destroyed.
        SetOctaveInput(nullptr);
    }

    // clc reaches the console through its helper, and a reconnect removes
    // the helper folder of the Octave that ended.
    void clcClearsAndReconnectCleansUp()
    {
        // This is paired with `FinalizeIPCServers` after the inner scope, so the window and its
        // session are gone before the servers stop.
        InitializeIPCServers();
        temp->UseInstalledOctave();
        Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
        // The test reconnects by hand: the lost-connection question, answered
        // Yes by the box queue, would start a second Octave under it.
        Connectioncheck = false;
        {
            TMainIDE w;
            WireOctaveSession(w.Session, w.consoleFrame);
            QsciScintilla *console = w.consoleFrame->console();
            auto command = [&](const QString &c) {
                QTest::keyClicks(console, c);
                QTest::keyClick(console, Qt::Key_Return);
            };
            w.Session->ConnectToOctave();
            // The long timeouts allow for a real Octave start. The console is used only once the
            // session is no longer busy.
            QTRY_COMPARE_WITH_TIMEOUT(w.Session->StatusText(), QString("Connection established."), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!w.Session->Busy(), 30000);
            command("disp(987654)");
            QTRY_VERIFY_WITH_TIMEOUT(console->text().contains("987654\n"), 30000);
            command("clc");
            // The earlier output must disappear from the console text, which shows `clc` reached
            // the console.
            QTRY_VERIFY_WITH_TIMEOUT(!console->text().contains("987654"), 30000);

            const QString first = AppSession->TempScriptsFolder();
            QVERIFY(QFileInfo(first).isDir());
            ::kill(static_cast<pid_t>(w.Session->octave()->ProcessId()), SIGKILL);
            // After the kill, the session must notice the loss and stop polling before a new
            // connection is made.
            QTRY_VERIFY_WITH_TIMEOUT(!w.Session->IsPolling(), 10000);
            w.Session->ConnectToOctave();
            QTRY_COMPARE_WITH_TIMEOUT(w.Session->StatusText(), QString("Connection established."), 30000);
            // One session folder: the ended Octave's went before the new one.
            const QDir base = QFileInfo(first).dir();
            // Exactly one `scripts*` folder remains beside the first one's location: the killed
            // Octave's folder was removed and a new one made.
            QCOMPARE(base.entryList({"scripts*"}, QDir::Dirs).size(), 1);
            QVERIFY(QFileInfo(AppSession->TempScriptsFolder()).isDir());
            // Octave is shut down before the scripts folder is cleaned, then the scope ends and
            // destroys the window.
            w.Session->octave()->Shutdown();
            CleanTempScriptsFolder();
        }
        FinalizeIPCServers();
    }

    // Run in a child process: answering No ends it at once.
    void exceptionAnsweredNoChild()
    {
        // The parent sets this variable to the report file's path. In a normal run it is unset,
        // and the case is skipped.
        const QByteArray report = qgetenv("VEXMIRA_EXCEPTION_CHILD");
        if (report.isEmpty())
            QSKIP("runs only as the child of exceptionAnsweredNoEndsOctave");
        temp->UseInstalledOctave();
        Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
        TMainIDE w;
        WireOctaveSession(w.Session, w.consoleFrame);
        w.Session->ConnectToOctave();
        QVERIFY(w.consoleFrame->octave()->IsRunning());
        QFile out(QString::fromLocal8Bit(report));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Two lines for the parent: Octave's pid and the session's scripts folder, which the
        // parent checks after this process has ended.
        out.write(QByteArray::number(w.consoleFrame->octave()->ProcessId()) + "\n"
                  + AppSession->TempScriptsFolder().toUtf8() + "\n");
        out.close();
        temp->defaultAnswer = mrNo;
        const std::runtime_error e("boom");
        // With the answer No this call ends the process, so `QFAIL` runs only if it returns.
        w.ApplicationProperties1Exception(&e);
        QFAIL("the process should have ended");
    }

    // The parent runs this same test binary again with only the child's test name and the report
    // path in its environment. The child must exit with code 1.
    void exceptionAnsweredNoEndsOctave()
    {
        if (!qgetenv("VEXMIRA_EXCEPTION_CHILD").isEmpty())
            QSKIP("the child runs only its own case");
        const QString report = temp->path("child.txt");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VEXMIRA_EXCEPTION_CHILD", report);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"exceptionAnsweredNoChild"});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 1);
        QFile in(report);
        QVERIFY2(in.open(QIODevice::ReadOnly), child.readAll().constData());
        const QList<QByteArray> lines = in.readAll().split('\n');
        // `value` gives an empty entry for a missing line, so the pid becomes 0 and the check
        // below fails instead of crashing.
        const pid_t octave = lines.value(0).toInt();
        const QString folder = QString::fromUtf8(lines.value(1));
        QVERIFY(octave > 0);
        QVERIFY(!folder.isEmpty());
        // Octave and the per-session scripts folder went with the program.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(octave, 0) != 0, 10000);
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The report and the session log name the exception's type as the
    // source writes it, and show no stack heading with nothing under it.
    void exceptionNamedReadably_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("runtime error") << "runtime" << "std::runtime_error";
        QTest::newRow("out of range") << "range" << "std::out_of_range";
        QTest::newRow("bad allocation") << "alloc" << "std::bad_alloc";
    }
    void exceptionNamedReadably()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        TMainIDE w;
        const std::runtime_error runtime("boom");
        const std::out_of_range range("boom");
        const std::bad_alloc alloc;
        // Picks the exception by row, passing it as a plain `std::exception` pointer so the
        // handler has to find the dynamic type on its own.
        const std::exception *e = kind == "runtime" ? static_cast<const std::exception *>(&runtime)
                                  : kind == "range" ? static_cast<const std::exception *>(&range)
                                                    : static_cast<const std::exception *>(&alloc);
        w.ApplicationProperties1Exception(e);
        const QString report = temp->boxes.first();
        QVERIFY2(report.contains("Exception class: " + type + "\r\nMessage: "), qPrintable(report));
        QVERIFY2(!report.contains("Stacktrace"), qPrintable(report));
        QFile logFile(AppSession->GetLogfilename());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(logFile.readAll());
        // The log line carries the same readable type name, followed by `vexmira`.
        QVERIFY2(log.contains(" Error] " + type + ",vexmira,"), qPrintable(log));
        QVERIFY2(!log.contains("Stacktrace") && !log.contains("St13") && !log.contains("St12"), qPrintable(log));
    }

    // No answer is set here, so the handler goes on. It flags the error, shows the report first,
    // and last names the log file it wrote.
    void exceptionAnsweredYesGoesOn()
    {
        TMainIDE w;
        const std::runtime_error e("boom");
        w.ApplicationProperties1Exception(&e);
        QVERIFY(AppSession->ErrorOccured());
        QVERIFY(temp->boxes.first().contains("Message: boom"));
        QVERIFY(temp->boxes.last().startsWith("The exception was written to the following log file."));
        QVERIFY(temp->boxes.last().endsWith(AppSession->GetLogfilename()));
    }
};

// Builds `main` to run every private slot, or only the ones named on the command line, as the
// child process does.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
