// Files named on the command line, opened as the program starts: connected
// to the real Octave before the window is shown, the window then shown
// maximized or as it was left. What a file opens stands over the window.
#include "app/startup.h"
#include "core/appsession.h"
#include "core/globalvariables.h"
#include "core/helperscripts.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "mainwindow/mainide.h"
#include "widgets/startupforms.h"
#include "workspace/importform.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// Records, at the Import dialog's first show, whether the window it
// belongs to was on the screen already. It watches the whole application:
// the dialog is made inside the start-up.
struct ImportShowWatch : QObject {
    bool shown = false;
    bool windowShownFirst = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && !shown && o->objectName() == QLatin1String("importForm")) {
            const auto *dialog = static_cast<QWidget *>(o);
            shown = true;
            windowShownFirst = dialog->parentWidget() && dialog->parentWidget()->window()->isVisible();
        }
        return false;
    }
};

} // namespace

class TestCommandLineFiles : public QObject
{
    Q_OBJECT

private slots:
    // vexmira /abs/data.txt opened the Import dialog behind the maximized
    // main window.
    void importDialogStandsOverTheWindow_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("withScript");
        QTest::newRow("maximized, a text file") << true << false;
        QTest::newRow("as left, a text file") << false << false;
        QTest::newRow("maximized, a script and a text file") << true << true;
    }
    void importDialogStandsOverTheWindow()
    {
        QFETCH(bool, maximized);
        QFETCH(bool, withScript);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        qputenv("HOME", tmp.path().toUtf8());
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        const QString iniFile =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vexmira/local.ini";
        QDir().mkpath(QFileInfo(iniFile).path());
        QDir().mkpath(tmp.filePath("work"));
        {
            TIniFile ini(iniFile);
            ini.WriteString("General", "Version", BuildVersionTag());
            ini.WriteBool("General", "showsplashscreen", false);
            ini.WriteString("Connection", "Octave_executible", "/usr/bin/octave-cli");
            ini.WriteString("Connection", "Startup_directory", tmp.filePath("work"));
            ini.WriteString("Settings", "Scriptsfolder", VEXMIRA_PROGRAM_DIR "/scripts/");
            ini.WriteInteger("Layout", "Index", 29);
            ini.WriteBool("Layout", "Maximized", maximized);
            ini.WriteInteger("Layout", "IDELeft", 120);
            ini.WriteInteger("Layout", "IDETop", 90);
            ini.WriteInteger("Layout", "IDEWidth", 1000);
            ini.WriteInteger("Layout", "IDEHeight", 640);
            QVERIFY(ini.UpdateFile());
        }
        const QString data = tmp.filePath("data.txt");
        const QString script = tmp.filePath("first.m");
        for (const QString &f : {data, script}) {
            QFile out(f);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(f == data ? "1 2 3\n4 5 6\n" : "disp(1)\n");
        }
        QStringList boxes;
        SetMessageHandler([&boxes](const MessageRequest &r) {
            boxes << r.text;
            return int(mrNo);
        });
        const QStringList arguments = withScript ? QStringList{script, data} : QStringList{data};

        ImportShowWatch watch;
        qApp->installEventFilter(&watch);
        TMainIDE *window = StartVexmira(arguments);
        const auto end = qScopeGuard([&] {
            qApp->removeEventFilter(&watch);
            window->Session->octave()->Shutdown();
            CleanTempScriptsFolder();
            EndVexmira(window);
            SetMessageHandler({});
            delete AppSession;
            AppSession = nullptr;
            if (tmpdir.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpdir);
        });
        QVERIFY(window);
        auto *import = qobject_cast<TimportForm *>(StartupForm("importForm"));
        QVERIFY(import);
        QTRY_VERIFY_WITH_TIMEOUT(import->isVisible(), 30000);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (maximized)
            QTRY_VERIFY_WITH_TIMEOUT(window->isMaximized(), 10000);
        QVERIFY(watch.shown);
        QVERIFY2(watch.windowShownFirst, "the dialog was shown before its window");
        QVERIFY(import->windowTitle().endsWith(data));
        // A dialog of the window: the window system keeps it above it.
        QVERIFY(import->windowHandle());
        QCOMPARE(import->windowHandle()->transientParent(), window->windowHandle());
        if (withScript) {
            QVERIFY(window->scriptsFrame->ActiveScript);
            QCOMPARE(window->scriptsFrame->ActiveScript->FileName, script);
        }
        // On a real screen: what is seen at the dialog's middle is the dialog.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QVERIFY(QTest::qWaitForWindowExposed(import));
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::topLevelAt(import->frameGeometry().center()),
                                      static_cast<QWidget *>(import), 5000);
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('|')));
    }
};

QTEST_MAIN(TestCommandLineFiles)
#include "test_commandlinefiles.moc"
