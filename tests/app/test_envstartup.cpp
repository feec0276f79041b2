// The environment dialogs in the started program: the real forms in the
// start-up list, registered plug-ins on the ribbon and in the Plugins menu,
// and the helpers' replies reaching their dialogs.
#include "app/startup.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/executeoctavecommands.h"
#include "core/gui/consolepanel.h"
#include "core/helperscripts.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/messageserver.h"
#include "environment/configform.h"
#include "environment/envmodels.h"
#include "environment/octavefinderform.h"
#include "environment/pluginmanager.h"
#include "environment/pluginpages.h"
#include "environment/pluginsform.h"
#include "environment/preferencesform.h"
#include "widgets/startupforms.h"
#include "mainwindow/mainide.h"
#include "widgets/usertoolbar.h"
#include "../environment/envoctave.h"
#include "../common/testoctave.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <functional>

namespace {
// Home and temporary folder in tmp; a local.ini of this version that does
// not connect at start, with what more wants adds.
bool prepareIni(const QTemporaryDir &tmp, const std::function<void(TIniFile &)> &more = {})
{
    qputenv("HOME", tmp.path().toUtf8());
    qputenv("TMPDIR", tmp.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    const QString iniFile =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vexmira/local.ini";
    QDir().mkpath(QFileInfo(iniFile).path());
    TIniFile ini(iniFile);
    ini.WriteString("General", "Version", BuildVersionTag());
    ini.WriteString("Local", "Auto_connect_at_startup", "0");
    if (more)
        more(ini);
    return ini.UpdateFile();
}

// A helper's reply file with those bytes, handed to the message server as
// Octave's message would; its path, empty when it could not be written.
QString postReply(const QTemporaryDir &tmp, const QString &word, const QString &name, const QByteArray &bytes)
{
    const QString replies = tmp.filePath("replies");
    QDir().mkpath(replies);
    SetReplyFolder(replies);
    const QString file = replies + "/" + name;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    f.close();
    CommunicationServer->HandleMessage(word + "\t" + file);
    return file;
}
}

namespace {
// Ends a program that StartVexmira started, its Octave first.
void endStarted(TMainIDE *window)
{
    window->Session->octave()->Shutdown();
    CleanTempScriptsFolder();
    EndVexmira(window);
    SetOpenUrlHandler({});
    SetMessageHandler({});
    delete AppSession;
    AppSession = nullptr;
}

// Connects a started program to the installed Octave, starting in folder;
// true once the connection's commands are answered.
bool connectStarted(TMainIDE *window, const QString &folder)
{
    Octave_executible = TestOctaveCli();
    Startup_directory = folder;
    Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
    window->Session->ConnectToOctave();
    return QTest::qWaitFor([&] { return window->Session->StatusText() == QLatin1String("Connection established."); }, 30000)
           && QTest::qWaitFor([&] { return !window->Session->Busy(); }, 30000);
}

// Points pkg's prefix and both package lists into the test's folder.
QString pkgIntoFolder(const QTemporaryDir &tmp)
{
    return "pkg('prefix'," + OctaveStringExpr(tmp.filePath("pfx")) + "," + OctaveStringExpr(tmp.filePath("arch")) +
           ");pkg('local_list'," + OctaveStringExpr(tmp.filePath("local.lst")) + ");pkg('global_list'," +
           OctaveStringExpr(tmp.filePath("global.lst")) + ");";
}
} // namespace

class TestEnvStartup : public QObject
{
    Q_OBJECT

private slots:
    void formsPluginsAndReplies()
    {
        QTemporaryDir tmp;
        QVERIFY(prepareIni(tmp, [&](TIniFile &ini) {
            ini.WriteInteger("Plugins", "count", 1);
            T_plugin p;
            p.Name = "vxpage";
            p.Path = tmp.filePath("plug");
            p.Enabled = false; // disabled plug-ins still get their page
            p.Buttons = {{"Go", tmp.filePath("plug/images/none.png"), "disp(1)"}};
            p.SaveToIni(ini, "plugin_item0");
        }));
        SetMessageHandler([](const MessageRequest &) { return int(mrNo); });
        int shown = 0;
        SetDialogHandler([&](QDialog &) { ++shown; });
        TMainIDE *window = StartVexmira({});

        QVERIFY(qobject_cast<Tpreferencesform *>(StartupForm("preferencesform")));
        QVERIFY(qobject_cast<Toctavefinderform *>(StartupForm("octavefinderform")));
        QVERIFY(qobject_cast<TpluginsForm *>(StartupForm("pluginsForm")));
        QVERIFY(PluginManager && PluginManager->Plugins.size() == 1);

        auto *menu = window->findChild<QMenu *>("MenuPlugins");
        QVERIFY(menu && menu->menuAction()->isVisible());
        auto *page = window->findChild<TPluginPage *>("plugin_vxpage");
        QVERIFY(page);
        QCOMPARE(page->ToolBar()->findChildren<Tmytoolbutton *>().size(), 1);
        menu->actions().at(0)->trigger();
        QCOMPARE(window->findChild<QStackedWidget *>("PageControl1")->currentWidget(), page);

        // A configuration reply opens the configuration viewer.
        const QString file = postReply(tmp, "Vexmira_ocnf", "oc1", "name\nchar\nvalue\n");
        QVERIFY(!file.isEmpty());
        QCOMPARE(shown, 1);
        QVERIFY(!QFileInfo::exists(file));
        auto *config = qobject_cast<Tconfigform *>(StartupForm("configform"));
        QCOMPARE(config->Model()->Text(0, 1), QString("value"));

        EndVexmira(window);
        QVERIFY(!PluginManager);
        SetDialogHandler({});
        SetMessageHandler({});
        delete AppSession;
        AppSession = nullptr;
    }

    // A package installed with "Automatically Load" is loaded by the
    // connect sequence: its name from local.ini, the package from the
    // test's own prefix and lists, where the test's ~/.octaverc points pkg.
    void autoloadPackageLoadedAtConnect()
    {
        // An earlier test's TMPDIR is gone with its folder; pkg install
        // unpacks into the temporary folder.
        qunsetenv("TMPDIR");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString pkgSetup = pkgIntoFolder(tmp);
        const QString tarball = makeTarball(tmp.filePath("pk"), "vxauto",
                                            "Name: vxauto\nVersion: 1.0.0\nDate: 2026-01-01\nAuthor: A\nMaintainer: A\n"
                                            "Title: T\nDescription: D\nCategories: Demo\nLicense: GPLv3+\n", {});
        QVERIFY(!tarball.isEmpty());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(TestOctaveCli(), {"--no-init-file", "-q", "--eval", pkgSetup + "pkg('install'," + OctaveStringExpr(tarball) + ");"});
        QVERIFY(install.waitForFinished(120000));
        const QByteArray installed = install.readAll();
        QVERIFY2(QFileInfo::exists(tmp.filePath("pfx/vxauto-1.0.0/vxtwo.m")), installed.constData());
        QVERIFY(writeFile(tmp.filePath(".octaverc"), pkgSetup.toUtf8() + "\n"));
        QVERIFY(prepareIni(tmp, [](TIniFile &ini) {
            ini.WriteInteger("AutoloadPackages", "count", 1);
            ini.WriteString("AutoloadPackages", "name_1", "vxauto");
        }));
        SetMessageHandler([](const MessageRequest &) { return int(mrNo); });
        TMainIDE *window = StartVexmira({});
        const auto end = qScopeGuard([&] { endStarted(window); });
        QCOMPARE(AutoloadPackages, QStringList{"vxauto"});
        QVERIFY(connectStarted(window, tmp.path()));
        SendOctaveCommandFlagged("printf('found:%d\\n', exist('vxtwo'))", true);
        QsciScintilla *console = window->consoleFrame->console();
        QTRY_VERIFY_WITH_TIMEOUT(console->text().contains("found:"), 30000);
        QVERIFY2(console->text().contains("found:2\n"), qPrintable(console->text()));
    }

    // Installed Packages and Package Details stay open while the user works:
    // no modal loop, the details in front with a working OK and link, and
    // the console, connected to the real Octave, takes commands meanwhile.
    void packagesStayOpenWhileTheUserWorks()
    {
        QTemporaryDir tmp;
        QVERIFY(prepareIni(tmp));
        SetMessageHandler([](const MessageRequest &) { return int(mrNo); });
        QStringList opened;
        SetOpenUrlHandler([&](const QString &url) { opened << url; });
        TMainIDE *window = StartVexmira({});
        const auto end = qScopeGuard([&] { endStarted(window); });
        QVERIFY(connectStarted(window, tmp.path()));
        // The package prefix and both lists are the test's own.
        SendOctaveCommandFlagged(pkgIntoFolder(tmp), true);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Session->Busy(), 30000);
        QsciScintilla *console = window->consoleFrame->console();

        // A modal loop would run this inside the action; it ends the loop.
        QPointer<QWidget> modal;
        QTimer::singleShot(0, window, [&] {
            modal = QApplication::activeModalWidget();
            if (modal)
                modal->close();
        });
        window->findChild<QAction *>("Action_ShowPackages")->trigger();
        QTest::qWait(0);
        QVERIFY2(!modal, "Installed Packages ran a modal loop");
        QDialog *packages = StartupForm("inspackages");
        QVERIFY(packages->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(console->text().contains("No packages installed"), 30000);
        QVERIFY(packages->isVisible());

        QVERIFY(!postReply(tmp, "Vexmira_PckList", "pk1",
                           "1\nvx\n1.0\nAu\nCat\n/nonexistent\nMa\n2026\nhttps://x/vx\nTi\nGPL\n\n\nDesc\n\n0\n0\n")
                     .isEmpty());
        auto *list = packages->findChild<QTreeWidget *>("packages");
        QCOMPARE(list->topLevelItemCount(), 1);
        // Clicked through the window system, which drops input to windows
        // that a modal dialog blocks.
        const auto at = [](QWidget *w, const QPoint &p) { return w->mapTo(w->window(), p); };
        const QRect name = list->visualRect(list->model()->index(0, 0));
        QTest::mouseDClick(packages->windowHandle(), Qt::LeftButton, {}, at(list->viewport(), name.center()));
        QDialog *details = StartupForm("packageinfoForm");
        QVERIFY(details->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), details);
        const auto click = [&](QWidget *w) {
            QTest::mouseClick(details->windowHandle(), Qt::LeftButton, {}, at(w, w->rect().center()));
        };
        click(details->findChild<QLabel *>("o7"));
        QCOMPARE(opened, QStringList{"https://x/vx"});
        click(details->findChild<QPushButton *>("okbtn"));
        QVERIFY(!details->isVisible());
        QVERIFY(packages->isVisible());

        // The console takes a command while the packages stay open.
        window->activateWindow();
        console->setFocus();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        for (const char c : QByteArray("disp(4242)"))
            QTest::keyClick(window->windowHandle(), c);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        // Octave's answer, whether or not a prompt came before it.
        QTRY_VERIFY_WITH_TIMEOUT(console->text().contains("4242\n"), 30000);
        QVERIFY(packages->isVisible());

        packages->close();
    }
};

QTEST_MAIN(TestEnvStartup)
#include "test_envstartup.moc"
