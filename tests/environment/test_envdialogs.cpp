// The load-path, package, package-functions and configuration dialogs fed
// with reply files, their buttons pressed and the commands they send
// recorded.
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "environment/configform.h"
#include "environment/envmodels.h"
#include "environment/inspackages.h"
#include "environment/packagefunctionsform.h"
#include "environment/packageinfoform.h"
#include "environment/pathsform.h"
#include "environment/pluginmanager.h"
#include "environment/pluginsform.h"
#include "environment/preferencesform.h"
#include "core/messageserver.h"
#include "core/variablecommands.h"
#include "environment/envreplies.h"
#include "../common/octavepeers.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "envoctave.h"
#include "envsession.h"

class TestEnvDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    // Set as Octave's input in initTestCase, so every command a dialog sends is recorded here
    // instead of being run. Its running flag decides whether Octave counts as running.
    RecordingOctave rec;
    // The text of each message box, in the order the boxes are raised.
    QStringList boxes;
    QList<int> answers; // taken in turn by the questions; Yes when none is left
    // The list the file dialog handler returns for every request; init leaves it as it is.
    QStringList chosen;
    // Counts the dialogs handed to the dialog handler instead of being shown.
    int shown = 0;

    // Writes the bytes to a new file under tmp and returns its path. The static counter gives r1,
    // r2 and so on across all tests, so a reply never overwrites an earlier one still in use.
    QString reply(const QByteArray &bytes)
    {
        static int n = 0;
        const QString name = tmp->filePath(QStringLiteral("r%1").arg(++n));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return name;
    }
    // Column-0 captions of the top-level rows, in display order.
    static QStringList rows(QTreeWidget *list)
    {
        QStringList r;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            r << list->topLevelItem(i)->text(0);
        return r;
    }
    void select(QTreeWidget *list, int row) { list->setCurrentItem(list->topLevelItem(row)); }

private slots:
    // All dialogs are replaced by handlers. Boxes with neither Yes nor Cancel get Ok. Otherwise
    // the next queued answer is used, or Yes when none is left. A box with Cancel but no Yes turns
    // Yes into Ok and any other answer into Cancel.
    void initTestCase()
    {
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
        StartTestSession(*tmp);
        SetOctaveInput(&rec);
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            if (!(r.buttons & (mbYes | mbCancel)))
                return int(mrOk);
            const int a = answers.isEmpty() ? int(mrYes) : answers.takeFirst();
            return (r.buttons & mbYes) ? a : (a == mrYes ? int(mrOk) : int(mrCancel));
        });
        SetFileDialogHandler([this](const FileDialogRequest &) { return chosen; });
        SetDialogHandler([this](QDialog &) { ++shown; });
    }
    // The handlers and Octave input are cleared before the session is deleted, and tmp is deleted
    // last, after the session that uses its folders.
    void cleanupTestCase()
    {
        SetOctaveInput(nullptr);
        SetMessageHandler({});
        SetFileDialogHandler({});
        SetDialogHandler({});
        EndTestSession();
        delete tmp;
    }
    void init()
    {
        rec.clear();
        boxes.clear();
        answers.clear();
        shown = 0;
    }

    void pathsFillHideAndRefreshInPlace()
    {
        Scriptsfolder = "/prog/scripts/";
        TPathsform form;
        auto *list = form.findChild<QTreeWidget *>("directorylist");
        // Of this reply, only /a comes out as a row. The dialog handler is called once, so the
        // form asked to be shown.
        form.ReadPathListFile(reply(".:/prog/scripts:/a:/b\n"));
        QCOMPARE(shown, 1);
        QCOMPARE(rows(list), (QStringList{"/a"}));
        // Refreshed while showing: refilled, not shown again.
        form.show();
        // Each entry of this reply ends with ':' and both come out as rows.
        form.ReadPathListFile(reply("/c:/d:\n"));
        QCOMPARE(shown, 1);
        QCOMPARE(rows(list), (QStringList{"/c", "/d"}));
        // A reply file that does not exist leaves the rows as they were.
        form.ReadPathListFile(tmp->filePath("gone"));
        QCOMPARE(rows(list), (QStringList{"/c", "/d"}));
        form.hide();
    }

    void pathsAddRemoveAndBroken()
    {
        QTemporaryDir dirs;
        const QString a = dirs.filePath("Lib");
        QDir().mkpath(a);
        TPathsform form;
        auto *list = form.findChild<QTreeWidget *>("directorylist");

        // Already a user path, stored with its separator: kept once, still added.
        UserDirs = QStringList{a + "/"};
        chosen = QStringList{a};
        // The stored entry has a trailing separator and the chosen one does not. UserDirs still
        // holds a single entry, and addpath is sent with the folder quoted.
        form.AddClick();
        QCOMPARE(UserDirs, QStringList{a + "/"});
        QCOMPARE(rec.texts(), QStringList{"addpath('" + a + "');\n"});

        // A folder with ':' would be split by addpath: refused, nothing sent.
        const QString colon = dirs.filePath("x:y");
        QDir().mkpath(colon);
        rec.clear();
        boxes.clear();
        chosen = QStringList{colon};
        form.AddClick();
        QVERIFY(rec.writes.isEmpty());
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(colon));

        // Listed twice among the user paths: asked once, the first removed.
        form.ReadPathListFile(reply((a + ":" + dirs.filePath("missing") + ":\n").toUtf8()));
        UserDirs = QStringList{"/other", a, a};
        rec.clear();
        boxes.clear();
        select(list, 0);
        form.RemoveClick();
        // Two boxes are raised, the first being the removal question. With UserDirs holding a
        // twice, only one copy is taken out.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0), "Do you want to delete the following directory from search paths?\r\n" + a);
        QCOMPARE(UserDirs, (QStringList{"/other", a}));
        // The removal is followed by a request for a fresh path list.
        QCOMPARE(rec.texts(), (QStringList{"rmpath('" + a + "');\n", "Vexmira_PathList;\n"}));

        rec.clear();
        boxes.clear();
        // Only the folder missing on disk is offered for removal and sent to rmpath.
        form.BrokenDirectoriesClick();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().endsWith("\r\n" + dirs.filePath("missing")));
        QCOMPARE(rec.texts(), QStringList{"rmpath('" + dirs.filePath("missing") + "');\n"});

        // With only an existing folder listed, the button just reports that none was found.
        form.ReadPathListFile(reply((a + ":\n").toUtf8()));
        boxes.clear();
        form.BrokenDirectoriesClick();
        QCOMPARE(boxes, QStringList{"No non-existing paths found."});
    }

    void configurationRows()
    {
        Tconfigform form;
        QAbstractItemModelTester tester(form.Model());
        // The reply comes in lines of three: name, type and value, with blanks trimmed, so " a "
        // and " 1 " become "a" and "1". Two groups give two rows.
        form.ShowReply(reply(" a \nchar\n 1 \nb.c\nchar\n2\n"));
        QCOMPARE(shown, 1);
        QCOMPARE(form.Model()->rowCount(), 2);
        QCOMPARE(form.Model()->Text(0, 0), QString("a"));
        QCOMPARE(form.Model()->Text(0, 1), QString("1"));
        form.Model()->sort(0, Qt::DescendingOrder);
        QCOMPARE(form.Model()->Text(0, 0), QString("b.c"));
        // An empty reply still shows the form, with no rows; a missing file does not show it.
        form.ShowReply(reply(""));
        QCOMPARE(shown, 2);
        QCOMPARE(form.Model()->rowCount(), 0);
        form.ShowReply(tmp->filePath("none"));
        QCOMPARE(shown, 2);
    }

    void packagesListLoadAndDetails()
    {
        // Builds one package record as the list reply lays it out, with the autoload value second
        // to last.
        const auto group = [](const QByteArray &name, const QByteArray &autoload) {
            return name + "\n1.0\nAu\nCat\n/nonexistent/" + name + "\nMa\n2026\nhttps://x/" + name +
                   "\nTi\nGPL\ndep\n>= 1\nDesc\n/arch\n" + autoload + "\n0\n";
        };
        Tinspackages form;
        auto *list = form.findChild<QTreeWidget *>("packages");
        // Autoload is the program's own: Octave 7 keeps none.
        AutoloadPackages = QStringList{"vxa"};
        // The rows come out sorted by name. Column 14 says Yes only for vxa, the name in
        // AutoloadPackages, whatever the reply's values -1, 0 and 1 say.
        form.ReadPackageListFile(reply("2\n" + group("vxb ", "-1") + group("vxa", "0") + group("vxc", "1")));
        AutoloadPackages.clear();
        QVERIFY(form.isVisible());
        QCOMPARE(rows(list), (QStringList{"vxa", "vxb ", "vxc"}));
        QCOMPARE(list->topLevelItem(1)->text(14), QString("No"));
        QCOMPARE(list->topLevelItem(0)->text(14), QString("Yes"));
        QCOMPARE(list->topLevelItem(2)->text(14), QString("No"));
        // Load stays disabled until a row is selected.
        QVERIFY(!form.findChild<QPushButton *>("BitBtn3")->isEnabled());

        // Load sends the caption as it is, trailing blank included, quoted.
        select(list, 1);
        QVERIFY(form.findChild<QPushButton *>("BitBtn3")->isEnabled());
        form.LoadClick(true);
        QCOMPARE(rec.texts(), QStringList{"pkg load 'vxb '\n"});
        // The recorder reports that the last command sent was marked to await Octave.
        QVERIFY(rec.lastAwaits());

        // The details: Web Url row shows the web address as a link; a
        // missing folder is no link.
        TpackageinfoForm info;
        info.ShowPackage(form.SelectedPackage());
        // The title label shows the name in upper case, trailing blank kept.
        QCOMPARE(info.findChild<QLabel *>("t1")->text(), QString("VXB "));
        QCOMPARE(info.findChild<QLabel *>("o7")->text(), QString("https://x/vxb "));
        QCOMPARE(info.findChild<QLabel *>("o8")->text(), QString("2026"));
        QCOMPARE(info.findChild<QLabel *>("o15")->text(), QString("No"));
        QCOMPARE(info.findChild<QLabel *>("o7")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(info.findChild<QLabel *>("o5")->cursor().shape(), Qt::ArrowCursor);

        // No packages: said in the console, the dialog not brought up.
        form.hide();
        rec.clear();
        form.ReadPackageListFile(reply("0\n"));
        QVERIFY(!form.isVisible());
        QCOMPARE(rec.texts(), QStringList{"disp('No packages installed');\n"});

        // A missing reply: the error lines for the console.
        QSignalSpy lines(&form, &Tinspackages::ConsoleLinesWanted);
        rec.clear();
        form.ReadPackageListFile(tmp->filePath("none"));
        QCOMPARE(lines.count(), 1);
        // One ConsoleLinesWanted signal carries the three error lines, an empty disp is sent, and
        // the list is emptied.
        QCOMPARE(lines.at(0).at(0).toStringList(), (QStringList{"", "Errorcode : #9 , cannot obtain installed packages", ""}));
        QCOMPARE(rec.texts(), QStringList{"disp('');\n"});
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    void packageInstallAndUninstall()
    {
        QTemporaryDir dir;
        // The apostrophe in the name checks quoting: the install command doubles it inside the
        // Octave string.
        const QString file = dir.filePath("it's.tar.gz");
        QFile(file).open(QIODevice::WriteOnly);
        Tinspackages form;
        // The defaults: dependencies checked, no choice made, not verbose.
        SetDialogHandler([&](QDialog &d) {
            if (auto *edit = d.findChild<QLineEdit *>("packageedit")) {
                edit->setText(file);
                d.accept();
            }
        });
        form.InstallClick();
        QCOMPARE(rec.texts(), (QStringList{"disp('Please be patient while loading the package...');\n",
                                           "pkg install  -local '" + QString(file).replace("'", "''") +
                                               "';Vexmira_pkgend('');\n",
                                           "Vexmira_PckList;\n"}));
        rec.clear();
        SetDialogHandler([&](QDialog &d) {
            d.findChild<QLineEdit *>("packageedit")->setText(dir.filePath("none.tar.gz"));
            d.accept();
        });
        // An archive that does not exist raises one box and sends nothing.
        form.InstallClick();
        QVERIFY(rec.writes.isEmpty());
        QCOMPARE(boxes.size(), 1);
        // Restores the default handler so later dialogs are counted again.
        SetDialogHandler([this](QDialog &) { ++shown; });

        // Removal is offered only while Octave runs, and asks first.
        const QByteArray fields = "vx;x\n1\n\n\n\n\n\n\n\n\n\n\n\n\n-1\n0\n";
        form.ReadPackageListFile(reply("1\n" + fields));
        auto *list = form.findChild<QTreeWidget *>("packages");
        select(list, 0);
        // While Octave is not running, uninstall neither asks nor sends anything.
        rec.running = false;
        boxes.clear();
        form.UninstallClick();
        QVERIFY(boxes.isEmpty());
        rec.running = true;
        answers = {mrYes};
        form.UninstallClick();
        QCOMPARE(boxes, QStringList{"Do you want to uninstall the following package?\r\nvx;x"});
        QCOMPARE(rec.texts(), (QStringList{"disp('Please be patient while removing the package...');\n",
                                           "Vexmira_pkgrm('vx;x');\n"}));
        QVERIFY(!form.isVisible());
    }

    // "Automatically Load" with Octave 7.3, whose pkg install only warns
    // about -auto: the program keeps the name, loads the package at every
    // connection, shows it in the list, and uninstalling ends it.
    void autoloadPackageLoadedAtEveryStart()
    {
        QTemporaryDir pk;
        // A real package archive for Octave to install; an empty path means tar failed.
        const QString tarball = makeTarball(pk.filePath("src"), "vxauto",
                                            "Name: VxAuto\nVersion: 1.0.0\nDate: 2026-01-01\nAuthor: A\nMaintainer: A\n"
                                            "Title: T\nDescription: D\nCategories: Demo\nLicense: GPLv3+\n", {});
        QVERIFY(!tarball.isEmpty());
        QCOMPARE(PackageNameOfArchive(tarball), QString("vxauto"));
        // Declared before env, so it runs after env's destructor has set the input to null,
        // putting the recorder back for later tests.
        const auto backToRecorder = qScopeGuard([this] { SetOctaveInput(&rec); });
        EnvOctave env;
        QVERIFY(env.Start(*tmp));
        OctaveChild *octave = env.octave.get();
        // Points pkg's install prefix and both package lists into pk, so the install stays inside
        // this test's folders.
        const QString setup = "pkg('prefix'," + OctaveStringExpr(pk.filePath("pfx")) + "," + OctaveStringExpr(pk.filePath("arch")) +
                              ");pkg('local_list'," + OctaveStringExpr(pk.filePath("local.lst")) + ");pkg('global_list'," +
                              OctaveStringExpr(pk.filePath("global.lst")) + ");";
        QVERIFY(!octave->run(setup).contains("error"));
        Tinspackages form;
        int lists = 0;
        // Each time Octave's output carries Vexmira_PckList, the list file it names is read into
        // the form and counted.
        SetWordHandler("Vexmira_PckList", [&](const QString &f) {
            form.ReadPackageListFile(f);
            ++lists;
        });
        // Runs on every exit, including a failed check, so the word handler, dialog handler and
        // autoload names do not leak into later tests.
        const auto restore = qScopeGuard([this] {
            SetWordHandler("Vexmira_PckList", {});
            SetDialogHandler([this](QDialog &) { ++shown; });
            AutoloadPackages.clear();
        });
        SetDialogHandler([&](QDialog &d) {
            d.findChild<QLineEdit *>("packageedit")->setText(tarball);
            // The package is installed with index 0 chosen for loading at startup.
            d.findChild<QComboBox *>("ComboBox_loadingatstartup")->setCurrentIndex(0);
            d.accept();
        });
        form.InstallClick();
        // Reads Octave's output for up to 120 seconds while the install runs.
        QString out = octave->run(QString(), 120000);
        QVERIFY2(out.contains("Package installation finished."), qPrintable(out));
        // The list reply arrives through the word handler, so this waits up to 10 seconds for it.
        QTRY_COMPARE_WITH_TIMEOUT(lists, 1, 10000);
        QCOMPARE(AutoloadPackages, QStringList{"vxauto"});
        auto *list = form.findChild<QTreeWidget *>("packages");
        QCOMPARE(rows(list), QStringList{"vxauto"});
        QCOMPARE(list->topLevelItem(0)->text(14), QString("Yes"));

        // The next start: the name comes back from local.ini and the
        // connection loads the package.
        const QString ini = tmp->filePath("autoload.ini");
        // A round trip through a settings file must bring the autoload name back.
        QVERIFY(SaveSettingsTo(ini));
        AutoloadPackages.clear();
        LoadSettingsFrom(ini, true);
        QCOMPARE(AutoloadPackages, QStringList{"vxauto"});
        // Octave's exist gives 0 before the package is loaded and 2 once the file vxtwo is on the
        // path.
        QVERIFY(octave->run("printf('found:%d\\n', exist('vxtwo'))").contains("found:0"));
        LoadAutoloadPackages();
        out = octave->run("printf('found:%d\\n', exist('vxtwo'))");
        QVERIFY2(out.contains("found:2"), qPrintable(out));

        // Uninstalling ends it.
        select(list, 0);
        answers = {mrYes};
        form.UninstallClick();
        out = octave->run(QString(), 60000);
        QVERIFY2(out.contains("Package removal finished."), qPrintable(out));
        QVERIFY(AutoloadPackages.isEmpty());
    }

    void packageFunctions()
    {
        Tpackagefunctionsform form;
        QAbstractItemModelTester tester(form.Functions());
        auto *tree = form.findChild<QTreeWidget *>("TW");
        // A count of zero still gives the form a root row with no children.
        form.ReadPackageDescriptionFile(reply("0\n"));
        QCOMPARE(shown, 1);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);

        SelectedPackageName = " vxb ";
        // The layout is: package count, then per package its name, version, description and
        // category count, then per category its name, function count and functions. The two
        // records both named vxa stay separate rows. SelectedPackageName " vxb " still finds vxb
        // and is cleared.
        form.ReadPackageDescriptionFile(
            reply("3\nvxa\n1\nda\n2\nc1\n1\nzeta\nc2\n2\nbeta\nalpha\nvxb\n2\ndb\n0\nvxa\n3\nlater\n1\nc3\n1\nmid\n"));
        QVERIFY(SelectedPackageName.isEmpty());
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(tree->currentItem(), root->child(1)); // the selected package
        QCOMPARE(root->child(1)->childCount(), 0);    // C=0: a leaf

        tree->setCurrentItem(root);
        // The root lists the functions of every package: zeta, beta and alpha from the first vxa
        // and mid from the second, four rows, with alpha first.
        form.TWDblClick();
        QCOMPARE(form.Functions()->rowCount(), 4);
        QCOMPARE(form.Functions()->Rows().first(), (QStringList{"alpha", "c2", "vxa"}));
        QVERIFY(form.findChild<QLabel *>("Label_name")->text().isEmpty());

        // Both packages named vxa give rows; the info shows the later one.
        tree->setCurrentItem(root->child(0));
        form.TWDblClick();
        QCOMPARE(form.Functions()->rowCount(), 4);
        QCOMPARE(form.findChild<QLabel *>("Label_version")->text(), QString("3"));

        // Category c2 of the first vxa gives just its two functions, sorted.
        tree->setCurrentItem(root->child(0)->child(1));
        form.TWDblClick();
        QCOMPARE(form.Functions()->Rows(), (QVector<QStringList>{{"alpha", "c2", "vxa"}, {"beta", "c2", "vxa"}}));
    }

    // The Preferences page buttons show their 48 pixel pictures; the rows
    // of the Paths, Packages, Plugins and Package Functions lists theirs.
    void picturesOnPageButtonsAndRows()
    {
        Tpreferencesform preferences;
        for (const char *name : {"tb_general", "tb_connection", "tb_console", "tb_history", "tb_settings",
                                 "tb_colors", "tb_advanced"}) {
            auto *button = preferences.findChild<QToolButton *>(name);
            QVERIFY2(button->icon().availableSizes().contains(QSize(48, 48)), name);
            QCOMPARE(button->iconSize(), QSize(48, 48));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }

        QStringList bare;
        // Walks every row at every level, collecting those without an icon, and returns the
        // top-level count.
        const auto pictured = [&](QTreeWidget *list) {
            for (QTreeWidgetItemIterator it(list); *it; ++it)
                if ((*it)->icon(0).isNull())
                    bare << list->objectName() + ":" + (*it)->text(0);
            return list->topLevelItemCount();
        };
        TPathsform paths;
        paths.ReadPathListFile(reply("/a:/b:\n"));
        QCOMPARE(pictured(paths.findChild<QTreeWidget *>("directorylist")), 2);
        // Sorting builds the rows again, so their icons are checked a second time.
        paths.directorylistColumnClick(); // the rows made again, sorted
        QCOMPARE(pictured(paths.findChild<QTreeWidget *>("directorylist")), 2);

        Tinspackages packages;
        packages.ReadPackageListFile(reply("1\nvx\n1\n\n\n\n\n\n\n\n\n\n\n\n\n0\n0\n"));
        QCOMPARE(pictured(packages.findChild<QTreeWidget *>("packages")), 1);

        Tpackagefunctionsform functions;
        functions.ReadPackageDescriptionFile(reply("1\nvx\n1\nd\n1\ncat\n1\nf\n"));
        QCOMPARE(pictured(functions.findChild<QTreeWidget *>("TW")), 1);

        // The plugin manager is freed on both sides of the check, and vxpic is the one plugin
        // added in between.
        FreePluginManager();
        TpluginsForm plugins;
        T_plugin plugin;
        plugin.Name = "vxpic";
        PluginManager->Plugins << plugin;
        plugins.BitBtn_RefreshClick();
        QCOMPARE(pictured(plugins.findChild<QTreeWidget *>("plugins_list")), 1);
        FreePluginManager();

        // All four lists are checked together, so a failure names each bare row.
        QCOMPARE(bare, QStringList{});
    }
};

QTEST_MAIN(TestEnvDialogs)
#include "test_envdialogs.moc"
