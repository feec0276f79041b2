// The environment dialogs in the started program: the real forms in the
// start-up list, registered plug-ins on the ribbon and in the Plugins menu,
// and the helpers' replies reaching their dialogs.
#include "app/startup.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/helperscripts.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/utilities.h"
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

#include <QDir>
#include <QMenu>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

class TestEnvStartup : public QObject
{
    Q_OBJECT

private slots:
    void formsPluginsAndReplies()
    {
        QTemporaryDir tmp;
        qputenv("HOME", tmp.path().toUtf8());
        qputenv("TMPDIR", tmp.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        const QString iniFile =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vexmira/local.ini";
        QDir().mkpath(QFileInfo(iniFile).path());
        {
            TIniFile ini(iniFile);
            ini.WriteString("General", "Version", BuildVersionTag());
            ini.WriteString("Local", "Auto_connect_at_startup", "0");
            ini.WriteInteger("Plugins", "count", 1);
            T_plugin p;
            p.Name = "vxpage";
            p.Path = tmp.filePath("plug");
            p.Enabled = false; // disabled plug-ins still get their page
            p.Buttons = {{"Go", tmp.filePath("plug/images/none.png"), "disp(1)"}};
            p.SaveToIni(ini, "plugin_item0");
            QVERIFY(ini.UpdateFile());
        }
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
        const QString replies = tmp.filePath("replies");
        QDir().mkpath(replies);
        SetReplyFolder(replies);
        const QString file = replies + "/oc1";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("name\nchar\nvalue\n");
        }
        CommunicationServer->HandleMessage("Vexmira_ocnf\t" + file);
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
};

QTEST_MAIN(TestEnvStartup)
#include "test_envstartup.moc"
