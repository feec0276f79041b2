// The Plugins dialog and the plug-in pages on the main window, driven the
// way a user drives them, with zips the test builds.
#include "core/globalvariables.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "environment/pluginmanager.h"
#include "environment/pluginpages.h"
#include "environment/pluginsform.h"
#include "core/gui/dialogseam.h"
#include "widgets/usertoolbar.h"
#include "zipmaker.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "envsession.h"

// Replaces message boxes, file dialogs and dialogs with handlers, so the form can be driven
// without a user; `boxes` records every message text in order.
class TestPluginsForm : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    QStringList boxes;
    // Returned only for messages that offer Yes; all others are answered with mrOk.
    int answer = mrNo;
    QStringList chosen;

    // The first button's picture is in the zip and the second's is not, so the page must cope with
    // a missing image.
    QString makeZip(const QString &name)
    {
        ZipMaker z;
        z.file("info.ini", "[plugin]\nname=vxpage\nauthor=A\nversion=2.0\nweb=https://example.org\nlicense=GPL\n"
                           "description=Page\n[buttons]\ncount=2\ncaption_0=First\nimage_0=first.png\nfunction_0=disp(1)\n"
                           "caption_1=Second\nimage_1=missing.png\nfunction_1=disp(2)\n");
        z.folder("images");
        // A solid, opaque red picture, so every pixel shares the bottom-left colour.
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        z.file("images/first.png", png);
        const QString file = tmp->filePath(name);
        z.write(file);
        return file;
    }

private slots:
    void initTestCase()
    {
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
        StartTestSession(*tmp);
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            return (r.buttons & mbYes) ? answer : int(mrOk);
        });
        SetFileDialogHandler([this](const FileDialogRequest &) { return chosen; });
        SetDialogHandler([](QDialog &) {});
    }
    void cleanupTestCase()
    {
        SetMessageHandler({});
        SetFileDialogHandler({});
        SetDialogHandler({});
        // Freed before the session ends, since the form cases leave a global manager behind.
        FreePluginManager();
        EndTestSession();
        delete tmp;
    }

    void noPluginsSaysSoEachTime()
    {
        // With no global manager, constructing the form creates one.
        FreePluginManager();
        TpluginsForm form;
        QVERIFY(PluginManager);
        QVERIFY(boxes.isEmpty()); // created quietly
        form.show();
        QCOMPARE(boxes, QStringList{"No plugins installed."});
        // Refreshing shows the message again, so there are two by now.
        form.BitBtn_RefreshClick();
        QCOMPARE(boxes.size(), 2);
        form.hide();
        boxes.clear();
    }

    void installListDisableAndPagesAfterRestart()
    {
        FreePluginManager();
        TpluginsForm form;
        auto *list = form.findChild<QTreeWidget *>("plugins_list");
        QVERIFY(list);
        chosen = QStringList{makeZip("vxpage.zip")};
        answer = mrNo;
        // The file dialog handler returns `chosen`, so this installs that zip.
        form.BitBtn_addpluginClick();
        QCOMPARE(boxes, QStringList{"Plugin installation completed. Would you like to restart Vexmira to apply changes?"});
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QString("vxpage"));
        QCOMPARE(list->topLevelItem(0)->text(8), QString("Yes"));
        // The restart question was answered No.
        QVERIFY(!RestartRequested);

        // Disable: saved at once, restart offered; Yes closes the window.
        QMainWindow owner;
        // A form owned by a window: answering Yes to the restart closes that window.
        TpluginsForm inWindow(&owner);
        owner.show();
        auto *ownList = inWindow.findChild<QTreeWidget *>("plugins_list");
        ownList->setCurrentItem(ownList->topLevelItem(0));
        QVERIFY(inWindow.findChild<QPushButton *>("BitBtn_disable")->isEnabled());
        boxes.clear();
        answer = mrYes;
        inWindow.BitBtn_disableClick();
        QCOMPARE(boxes, QStringList{"Please restart Vexmira in order to apply changes. Would you like to restart?"});
        QVERIFY(RestartRequested);
        QVERIFY(!owner.isVisible());
        // Reset so that later cases start with no restart pending.
        RestartRequested = false;
        QCOMPARE(TIniFile(AppSession->iniLoc()).ReadString("plugin_item0", "enabled", ""), QString("0"));

        // The next start: a page with two buttons, a menu item that shows it.
        FreePluginManager();
        TpluginsForm again;
        QMainWindow window;
        // A page is added first, so the plug-in page lands at index 1.
        auto *pages = new QStackedWidget(&window);
        pages->setObjectName("PageControl1");
        pages->addWidget(new QWidget);
        window.setCentralWidget(pages);
        AttachPluginPages(&window, *PluginManager);
        auto *menu = window.findChild<QMenu *>("MenuPlugins");
        QVERIFY(menu && menu->menuAction()->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        auto *page = qobject_cast<TPluginPage *>(pages->widget(1));
        QVERIFY(page);
        const QList<Tmytoolbutton *> buttons = page->ToolBar()->findChildren<Tmytoolbutton *>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->Command, QString("disp(1)"));
        QCOMPARE(buttons.at(0)->ImageIndex, 0);
        QCOMPARE(buttons.at(1)->ImageIndex, -1); // its picture is missing
        // An opaque picture: its bottom-left colour becomes transparent.
        QCOMPARE(page->Images().at(0).toImage().pixelColor(5, 5).alpha(), 0);
        menu->actions().at(0)->trigger();
        QCOMPARE(pages->currentWidget(), page);
    }

    // Relies on the manager left by the previous case, so these cases must run in this order.
    void removeAsksAndKeepsTheRowUntilRestart()
    {
        QVERIFY(PluginManager && PluginManager->Plugins.size() == 1);
        TpluginsForm form;
        auto *list = form.findChild<QTreeWidget *>("plugins_list");
        list->setCurrentItem(list->topLevelItem(0));
        boxes.clear();
        answer = mrNo;
        form.BitBtn_remClick();
        QCOMPARE(boxes.first(), QString("Would you like to remove the following plugin?\r\nvxpage"));
        // With No, local.ini still counts one plug-in.
        QCOMPARE(TIniFile(AppSession->iniLoc()).ReadInteger("Plugins", "count", -1), 1);
        answer = mrYes;
        boxes.clear();
        // Yes to the removal, then No to the restart.
        int asked = 0;
        // Yes to the first question and No to every later one; this handler stays until
        // cleanupTestCase.
        SetMessageHandler([&](const MessageRequest &r) {
            boxes << r.text;
            return ++asked == 1 ? int(mrYes) : int(mrNo);
        });
        form.BitBtn_remClick();
        QCOMPARE(boxes.size(), 2);
        // local.ini drops the plug-in at once, but the manager keeps its entry, flagged as
        // removed, until the restart.
        QCOMPARE(TIniFile(AppSession->iniLoc()).ReadInteger("Plugins", "count", -1), 0);
        QVERIFY(PluginManager->Plugins.at(0).Removed);
        QVERIFY(QFileInfo::exists(PluginManager->Plugins.at(0).Path)); // its folder stays
    }
};

// Needs a GUI application, because the form and its windows are shown.
QTEST_MAIN(TestPluginsForm)
#include "test_pluginsform.moc"
