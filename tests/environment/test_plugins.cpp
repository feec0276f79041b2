// Plug-ins: their local.ini sections, installation from zips the test
// builds (good ones and hostile ones), and the companion programs.
#include "core/tinifile.h"
#include "environment/envstrings.h"
#include "environment/pluginmanager.h"
#include "zipmaker.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "envsession.h"
#include "../common/hostilefiles.h"

namespace {

// Builds the text of a complete info.ini for the plug-in `name`; `skip` is a comma-separated list
// of keys to leave out (for example "author,web" drops those two lines). The [buttons] section is
// always written with count=2, so every plug-in built from it has exactly two buttons.
QByteArray infoIni(const QByteArray &name, const QByteArray &skip = {})
{
    QByteArray t = "[plugin]\n";
    const QList<QPair<QByteArray, QByteArray>> keys{{"name", name},          {"author", "A. Author"},
                                                    {"version", "1.2"},      {"web", "https://example.org"},
                                                    {"license", "GPL"},      {"description", "Does things"},
                                                    {"depenson", "nothing"}};
    for (const auto &k : keys)
        if (!skip.split(',').contains(k.first))
            t += k.first + "=" + k.second + "\n";
    // The second command keeps "$path" literally; the install test checks that it reaches
    // local.ini unexpanded.
    t += "[buttons]\ncount=2\ncaption_0=One\nimage_0=one.png\nfunction_0=disp(1)\n"
         "caption_1=Two\nimage_1=two.png\nfunction_1=disp('$path')\n";
    return t;
}

// A plug-in whose program notes its arguments beside itself.
void goodPlugin(ZipMaker &z, const QByteArray &name, const QByteArray &info = {})
{
    // An empty `info` falls back to the standard info.ini for `name`, so callers pass text only
    // when they need to damage it.
    z.file("info.ini", info.isEmpty() ? infoIni(name) : info);
    z.folder("scripts");
    z.file("scripts/vxhello.m", "function vxhello ()\n  disp ('hello');\nend\n");
    z.folder("images");
    // The program sits at the zip's root under the plug-in's own name, with mode 0755, and writes
    // its arguments to "marker" beside itself; tests read that file to see whether it ran and with
    // what.
    z.file(name + "", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/marker\"\n", S_IFREG | 0755);
}

// Returns an empty array when the file cannot be opened, so polling a marker that has not appeared
// yet simply compares unequal.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat reports a link itself rather than its target; a failed call gives 0, so any mode check on
// a missing path fails instead of crashing.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

// All cases share one temporary folder and test session; each case gets its own configuration
// folder there, so local.ini and plugins/ start empty every time.
class TestPlugins : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    // Always ends in "/", so file names are appended directly.
    QString cfg;

    QString iniFile() const { return cfg + "local.ini"; }
    // Each zip goes into its own numbered folder, so two zips with the same file name, such as
    // "plugin.zip", never overwrite each other. The file name matters because the install folder
    // is named after it without ".zip".
    QString zip(const QString &name, const ZipMaker &z)
    {
        const QString dir = tmp->filePath("zips/" + QString::number(++zips));
        QDir().mkpath(dir);
        const QString file = dir + "/" + name;
        z.write(file);
        return file;
    }
    // Shared by zip() and init(), so zip folders and configuration folders never reuse a number
    // across cases.
    int zips = 0;

private slots:
    void initTestCase()
    {
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
        StartTestSession(*tmp);
    }
    void cleanupTestCase()
    {
        EndTestSession();
        delete tmp;
    }
    // Runs before each case.
    void init()
    {
        // A fresh configuration folder for every case.
        cfg = tmp->filePath("cfg" + QString::number(++zips) + "/");
        QDir().mkpath(cfg);
    }

    void goodPluginInstallsLoadsAndRuns()
    {
        ZipMaker z;
        goodPlugin(z, "vxplug");
        T_pluginManager m;
        // A successful install emits PluginsChanged once; the spy counts it.
        QSignalSpy changed(&m, &T_pluginManager::PluginsChanged);
        QString error;
        QVERIFY2(m.InstallFromZip(zip("vxplug.zip", z), cfg, &error), qPrintable(error));
        QCOMPARE(changed.count(), 1);
        // The folder takes the zip's base name, "vxplug.zip" giving plugins/vxplug.
        const QString folder = cfg + "plugins/vxplug";
        QCOMPARE(m.Plugins.size(), 1);
        QCOMPARE(m.Plugins.at(0).Path, folder);
        QCOMPARE(m.Plugins.at(0).Scriptspath, folder + "/scripts");
        // Picture names from info.ini are stored as full paths inside the plug-in's images folder.
        QCOMPARE(m.Plugins.at(0).Buttons.at(1).Image, folder + "/images/two.png");
        // Nothing else stays in the plug-ins folder: no staging leftovers.
        QCOMPARE(QDir(cfg + "plugins").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"vxplug"});
        // The plain script ends up 0644, while the program and the folders get 0755.
        QCOMPARE(modeOf(folder + "/scripts/vxhello.m") & 07777, mode_t(0644));
        QCOMPARE(modeOf(folder + "/vxplug") & 07777, mode_t(0755));
        QCOMPARE(modeOf(folder + "/scripts") & 07777, mode_t(0755));

        // The section, its keys in their order, and the buttons.
        {
            const TIniFile ini(iniFile());
            QCOMPARE(ini.ReadInteger("Plugins", "count", 0), 1);
            // The saved order differs from info.ini: path, scriptspath and enabled follow the
            // name, and description moves to the end, after depenson.
            QCOMPARE(ini.ReadSection("plugin_item0"),
                     (QStringList{"name", "path", "scriptspath", "enabled", "author", "version", "web", "license",
                                  "depenson", "description"}));
            QCOMPARE(ini.ReadString("plugin_item0", "enabled", ""), QString("1"));
            QCOMPARE(ini.ReadString("plugin_item0_buttons", "function_1", ""), QString("disp('$path')"));
        }

        // After a restart: loaded from local.ini, its program started with
        // the server's name.
        T_pluginManager again;
        // A second manager read from the saved local.ini stands for the next start of the program.
        again.LoadFromIni(TIniFile(iniFile()));
        QCOMPARE(again.Plugins.size(), 1);
        QCOMPARE(again.Plugins.at(0).Buttons.size(), 2);
        QCOMPARE(again.Plugins.at(0).Buttons.at(0).Caption, QString("One"));
        QCOMPARE(again.EnabledScriptFolders(), QStringList{folder + "/scripts"});
        // Returns the number of programs started. The program receives "-" followed by the server
        // name, and it runs in its own process, so the marker is polled with QTRY_COMPARE.
        QCOMPARE(again.RunPluginExecutables("vexmira4242"), 1);
        QTRY_COMPARE(readAll(folder + "/marker"), QByteArray("-vexmira4242\n"));
    }

    // `kind` selects how refused() builds the zip. `message` is the exact error expected, with
    // %cfg% and %tmp% replaced by that case's folders. `zipName` fixes the zip's file name and so
    // the install folder.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("zipName");
        const QString badName = "Plugin name \"%1\" cannot be used: it must not be empty, \".\", \"..\" or hold \"/\" or a line break.";
        const QString lineBreak = "The plugin cannot be installed: the value of \"%1\" in info.ini holds a line break, which local.ini cannot keep.";
        // The message names plugins/vx/info.ini, so the zip is looked into under its target
        // folder, yet refused() still finds nothing left there.
        QTest::newRow("no info.ini") << QByteArray("noinfo") << "File \"%cfg%plugins/vx/info.ini\" does not exist." << QString("vx.zip");
        QTest::newRow("no plugin section") << QByteArray("nosection") << "plugin does not exist" << QString("vx.zip");
        QTest::newRow("no author, no web: only the author named") << QByteArray("noauthor") << "Author does not exist" << QString("vx.zip");
        QTest::newRow("no description") << QByteArray("nodesc") << "Description does not exist" << QString("vx.zip");
        QTest::newRow("name ../x would start a program elsewhere")
            << QByteArray("dotdotname") << badName.arg("../x") << QString("vx.zip");
        QTest::newRow("name .") << QByteArray("dotname") << badName.arg(".") << QString("vx.zip");
        QTest::newRow("entry with ..") << QByteArray("dotdot")
                                       << "The zip file cannot be installed: its entry \"scripts/../../evil.m\" leads out of the plugin folder." << QString("vx.zip");
        QTest::newRow("absolute entry") << QByteArray("absolute")
                                        << "The zip file cannot be installed: its entry \"%tmp%/evil.m\" has an absolute name." << QString("vx.zip");
        QTest::newRow("link entry") << QByteArray("link") << "The zip file cannot be installed: its entry \"scripts/passwd\" is a link." << QString("vx.zip");
        QTest::newRow("device entry") << QByteArray("device")
                                      << "The zip file cannot be installed: its entry \"dev\" is not a regular file or folder." << QString("vx.zip");
        QTest::newRow("entry larger than it declares")
            << QByteArray("oversized")
            << "The zip file cannot be installed: its entry \"scripts/zeros.m\" holds more data than its declared size." << QString("vx.zip");
        // local.ini keeps no line break: names that would come back as
        // others are refused before anything is unpacked.
        QTest::newRow("zip name with line breaks would install where local.ini never points")
            << QByteArray("good") << badName.arg("lf\n[General]\nInjected=1") << QString("lf\n[General]\nInjected=1.zip");
        QTest::newRow("name with a carriage return would name a program never found")
            << QByteArray("crname") << badName.arg("cr\rname") << QString("vx.zip");
        // info.ini holds "vx\r\r", but the expected message names "vx\r": one carriage return is
        // read as part of the line ending, and the other stays in the name.
        QTest::newRow("name ending in a carriage return") << QByteArray("crlast") << badName.arg("vx\r") << QString("vx.zip");
        QTest::newRow("button picture with a carriage return")
            << QByteArray("crimage") << lineBreak.arg("image_0") << QString("vx.zip");
        QTest::newRow("button command with a carriage return")
            << QByteArray("crfunction") << lineBreak.arg("function_1") << QString("vx.zip");
        QTest::newRow("description with a carriage return")
            << QByteArray("crdescription") << lineBreak.arg("description") << QString("vx.zip");
    }
    void refused()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, message);
        QFETCH(QString, zipName);
        ZipMaker z;
        if (kind == "noinfo")
            z.file("readme.txt", "x");
        else if (kind == "nosection")
            z.file("info.ini", "[other]\nname=vx\n");
        else if (kind == "noauthor")
            z.file("info.ini", infoIni("vx", "author,web"));
        else if (kind == "nodesc")
            z.file("info.ini", infoIni("vx", "description"));
        else if (kind == "dotdotname")
            z.file("info.ini", infoIni("../x"));
        else if (kind == "dotname")
            z.file("info.ini", infoIni("."));
        else if (kind == "crname")
            z.file("info.ini", infoIni("cr\rname"));
        else if (kind == "crlast")
            z.file("info.ini", infoIni("vx\r\r"));
        else if (kind == "crimage")
            z.file("info.ini", infoIni("vx").replace("image_0=one.png", "image_0=one\r.png"));
        else if (kind == "crfunction")
            z.file("info.ini", infoIni("vx").replace("function_1=disp('$path')", "function_1=disp(1)\rdisp(2)"));
        else if (kind == "crdescription")
            z.file("info.ini", infoIni("vx").replace("description=Does things", "description=Does\rthings"));
        else {
            // Every remaining kind has a valid info.ini plus one hostile entry, so the refusal
            // comes from the entry alone.
            z.file("info.ini", infoIni("vx"));
            if (kind == "dotdot")
                z.file("scripts/../../evil.m", "evil");
            else if (kind == "absolute")
                z.file(tmp->filePath("evil.m").toUtf8(), "evil");
            else if (kind == "link")
                z.symlink("scripts/passwd", "/etc/passwd");
            else if (kind == "device")
                z.file("dev", "", S_IFCHR | 0644);
            else if (kind == "oversized")
                z.deflated("scripts/zeros.m", QByteArray(1 << 20, '\0'), 1000);
        }
        T_pluginManager m;
        QString error;
        QVERIFY(!m.InstallFromZip(zip(zipName, z), cfg, &error));
        // The expected text is copied before the placeholders are replaced, because
        // QString::replace changes the string it is called on.
        QCOMPARE(error, QString(message).replace("%cfg%", cfg).replace("%tmp%", tmp->path()));
        QVERIFY(m.Plugins.isEmpty());
        // Nothing left behind, local.ini untouched.
        QCOMPARE(QDir(cfg + "plugins").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        QVERIFY(!QFileInfo::exists(iniFile()));
        QVERIFY(!QFileInfo::exists(tmp->filePath("evil.m")));
    }

    // Counted before a byte is written: a plug-in that would not fit in the
    // free space is refused; the same data declaring its true size installs.
    void sizesCountedBeforeUnpacking()
    {
        // 64 KiB of zeros compresses to a few bytes, so the zip itself stays small.
        const QByteArray zeros(1 << 16, '\0');
        // A declared size of 2^60 bytes, about one exbibyte, larger than any disk the test runs
        // on.
        const qint64 huge = qint64(1) << 60;
        ZipMaker z;
        z.file("info.ini", infoIni("vxzeros"));
        z.deflated("images/zeros.bin", zeros, huge);
        T_pluginManager m;
        QString error;
        QVERIFY(!m.InstallFromZip(zip("vxzeros.zip", z), cfg, &error));
        const QStorageInfo disk(cfg);
        // The declared size is formatted with the current locale; the free amount varies from
        // machine to machine, so only the start and the end of the message are checked.
        const QString start = "The plugin cannot be installed: it unpacks to " + QLocale().formattedDataSize(huge) +
                              ", but only ";
        QVERIFY2(error.startsWith(start) && error.endsWith(" are free on " + disk.rootPath() + "."), qPrintable(error));
        QVERIFY(m.Plugins.isEmpty());
        QCOMPARE(QDir(cfg + "plugins").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        QVERIFY(!QFileInfo::exists(iniFile()));

        ZipMaker honest;
        honest.file("info.ini", infoIni("vxzeros"));
        // Without a declared size the true one is recorded. The same manager and zip name are
        // reused, which shows the failed attempt left nothing that blocks a retry.
        honest.deflated("images/zeros.bin", zeros);
        QVERIFY2(m.InstallFromZip(zip("vxzeros.zip", honest), cfg, &error), qPrintable(error));
        QCOMPARE(readAll(cfg + "plugins/vxzeros/images/zeros.bin"), zeros);
    }

    void setuidEntryLosesItsBits()
    {
        ZipMaker z;
        z.file("info.ini", infoIni("vxsuid"));
        // 06777 comes out as 0755 and 0666 as 0644: the setuid and setgid bits and the group and
        // other write bits are dropped, while execute bits are kept.
        z.file("vxsuid", "#!/bin/sh\n", S_IFREG | 06777);
        z.file("data", "x", S_IFREG | 0666);
        T_pluginManager m;
        QString error;
        QVERIFY2(m.InstallFromZip(zip("vxsuid.zip", z), cfg, &error), qPrintable(error));
        QCOMPARE(modeOf(cfg + "plugins/vxsuid/vxsuid") & 07777, mode_t(0755));
        QCOMPARE(modeOf(cfg + "plugins/vxsuid/data") & 07777, mode_t(0644));
    }

    void nameTakenEvenAfterRemove()
    {
        ZipMaker a, b;
        goodPlugin(a, "vxone");
        goodPlugin(b, "vxone");
        T_pluginManager m;
        QString error;
        QVERIFY(m.InstallFromZip(zip("first.zip", a), cfg, &error));
        // Flagging the plug-in as removed and saving still leaves its name taken: the second zip,
        // with another file name but the same plug-in name, is refused.
        m.FindByName("vxone")->Removed = true;
        QVERIFY(m.Save(iniFile()));
        QVERIFY(!m.InstallFromZip(zip("second.zip", b), cfg, &error));
        QCOMPARE(error, serrpluginexists);
        // The second zip would have unpacked into plugins/second, and that folder is never
        // created.
        QVERIFY(!QFileInfo::exists(cfg + "plugins/second"));
    }

    void sameZipNameNeverOverwritesAnInstalledPlugin()
    {
        // Both zips will be called plugin.zip, so both target plugins/plugin; the second names
        // another plug-in but carries a file that would replace the first one's program.
        ZipMaker a, b;
        goodPlugin(a, "vxa");
        b.file("info.ini", infoIni("vxb"));
        b.file("vxa", "#!/bin/sh\necho overwritten\n", S_IFREG | 0755);
        T_pluginManager m;
        QString error;
        QVERIFY(m.InstallFromZip(zip("plugin.zip", a), cfg, &error));
        const QByteArray program = readAll(cfg + "plugins/plugin/vxa");
        QVERIFY(!m.InstallFromZip(zip("plugin.zip", b), cfg, &error));
        // The error names the plug-in that owns the folder.
        QVERIFY2(error.contains("belongs to the installed plugin vxa"), qPrintable(error));
        QCOMPARE(readAll(cfg + "plugins/plugin/vxa"), program);
        // The first plug-in's info.ini is unchanged, byte for byte.
        QCOMPARE(readAll(cfg + "plugins/plugin/info.ini"), infoIni("vxa"));
    }

    void leftoverFolderOfAnUnregisteredPluginGivesWay()
    {
        // A folder holding a stale file, with no entry for it in local.ini.
        QDir().mkpath(cfg + "plugins/vxnew/scripts");
        QFile stale(cfg + "plugins/vxnew/stale.txt");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        ZipMaker z;
        goodPlugin(z, "vxnew");
        T_pluginManager m;
        QString error;
        QVERIFY2(m.InstallFromZip(zip("vxnew.zip", z), cfg, &error), qPrintable(error));
        // The old folder is replaced as a whole, not merged: the stale file is gone.
        QVERIFY(!QFileInfo::exists(cfg + "plugins/vxnew/stale.txt"));
        QVERIFY(QFileInfo::exists(cfg + "plugins/vxnew/info.ini"));
        QCOMPARE(QDir(cfg + "plugins").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"vxnew"});
    }

    // Counts in local.ini and in a zip's info.ini say anything: loading,
    // saving and installing walk only the entries that are there (a count
    // of two billion froze the Plugins dialog), and keep an empty button
    // between two that are.
    void damagedCountsCostNothing()
    {
        {
            TIniFile ini(iniFile());
            ini.WriteInteger("Plugins", "count", 2000000000);
            T_plugin p;
            p.Name = "p0";
            // The empty middle button is saved too, so its slot stays between the other two.
            p.Buttons = {{"c0", "i0", "f0"}, {"", "", ""}, {"c2", "i2", "f2"}};
            p.SaveToIni(ini, "plugin_item0");
            // Written after SaveToIni so that it overrides the real button count of 3.
            ini.WriteInteger("plugin_item0_buttons", "count", 2000000000);
        }
        ZipMaker z;
        // The only "count=2" in the standard info.ini is the button count, so this replace touches
        // nothing else.
        goodPlugin(z, "vxbig", infoIni("vxbig").replace("count=2", "count=2000000000"));
        const QString zipFile = zip("vxbig.zip", z);
        const QString ini = iniFile();
        const QString cfgFolder = cfg;
        // The lambda reports which stage failed (1 loading, 2 saving, 3 installing) and 0 when all
        // pass; the test only compares that number.
        const int verdict = RunGuarded(
            [&] {
                T_pluginManager m;
                m.LoadFromIni(TIniFile(ini));
                // Three buttons come back, the stored c0, the empty one and c2, despite the count
                // of two billion.
                if (m.Plugins.size() != 1 || m.Plugins.at(0).Buttons.size() != 3
                    || m.Plugins.at(0).Buttons.at(2).Caption != "c2")
                    return 1;
                if (!m.Save(ini))
                    return 2;
                QString error;
                if (!m.InstallFromZip(zipFile, cfgFolder, &error) || m.Plugins.size() != 2
                    || m.Plugins.at(1).Buttons.size() != 2)
                    return 3;
                return 0;
            },
            20000);
        QCOMPARE(verdict, 0);
        const TIniFile after(iniFile());
        // Saving rewrote both counts to the entries that exist: two plug-ins, and three buttons
        // for the first.
        QCOMPARE(after.ReadInteger("Plugins", "count", 0), 2);
        QCOMPARE(after.ReadInteger("plugin_item0_buttons", "count", 0), 3);
        QCOMPARE(after.ReadString("plugin_item1", "name", ""), QString("vxbig"));
    }

    void sectionsRenumberedOnSave()
    {
        {
            TIniFile ini(iniFile());
            // The count claims three plug-ins, but only sections 0 and 2 are written, leaving a
            // gap at 1.
            ini.WriteInteger("Plugins", "count", 3);
            for (int k : {0, 2}) {
                T_plugin p;
                p.Name = "p" + QString::number(k);
                p.Buttons = {{"c", "i", "f"}};
                p.SaveToIni(ini, "plugin_item" + QString::number(k));
            }
            // A section unrelated to plug-ins, which must survive the save.
            ini.WriteString("keep", "me", "1");
        }
        T_pluginManager m;
        m.LoadFromIni(TIniFile(iniFile()));
        QCOMPARE(m.Plugins.size(), 2);
        // Loading skips the gap, so p2 becomes the second entry.
        QCOMPARE(m.Plugins.at(1).Name, QString("p2"));
        QVERIFY(m.Save(iniFile()));
        {
            const TIniFile ini(iniFile());
            QCOMPARE(ini.ReadInteger("Plugins", "count", 0), 2);
            QCOMPARE(ini.ReadString("plugin_item1", "name", ""), QString("p2"));
            QCOMPARE(ini.ReadInteger("plugin_item1_buttons", "count", 0), 1);
            QVERIFY(!ini.SectionExists("plugin_item2"));
            QVERIFY(!ini.SectionExists("plugin_item2_buttons"));
            QCOMPARE(ini.ReadString("keep", "me", ""), QString("1"));
        }
        // Removing one of two leaves one section, numbered 0.
        m.FindByName("p0")->Removed = true;
        QVERIFY(m.Save(iniFile()));
        const TIniFile ini(iniFile());
        QCOMPARE(ini.ReadInteger("Plugins", "count", 0), 1);
        QCOMPARE(ini.ReadString("plugin_item0", "name", ""), QString("p2"));
        QVERIFY(!ini.SectionExists("plugin_item1"));
    }

    void programsStartedOnlyWhenSafe()
    {
        // Four enabled plug-ins, each with a reason not to start but one.
        const QString base = cfg + "plugins/";
        // Each plug-in gets a folder but no local.ini section; the manager's list is filled
        // directly.
        const auto make = [&](const QString &name, bool enabled) {
            QDir().mkpath(base + name);
            T_plugin p;
            p.Name = name;
            p.Path = base + name;
            p.Scriptspath = base + name + "/scripts";
            p.Enabled = enabled;
            return p;
        };
        const auto script = [&](const QString &path, QFile::Permissions perms) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/marker\"\n");
            f.close();
            QVERIFY(f.setPermissions(perms));
        };
        // Owner read, write and execute only.
        const QFile::Permissions exec = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        T_pluginManager m;
        // vxoff is disabled, vxplain's program lacks the execute bit, vxlink's program is a link
        // to a file outside its folder, vxrun is correct, and vxnone has no program at all.
        m.Plugins << make("vxoff", false) << make("vxplain", true) << make("vxlink", true) << make("vxrun", true)
                  << make("vxnone", true);
        script(base + "vxoff/vxoff", exec);
        script(base + "vxplain/vxplain", QFile::ReadOwner | QFile::WriteOwner);
        script(base + "outside", exec);
        QVERIFY(QFile::link(base + "outside", base + "vxlink/vxlink"));
        script(base + "vxrun/vxrun", exec);
        QStringList skipped;
        // Only vxrun starts. The two reasons given are for vxplain and vxlink; the disabled
        // plug-in and the one with no program are not reported.
        QCOMPARE(m.RunPluginExecutables("vexmira7", &skipped), 1);
        QTRY_COMPARE(readAll(base + "vxrun/marker"), QByteArray("-vexmira7\n"));
        QCOMPARE(skipped.size(), 2);
        QVERIFY2(skipped.at(0).contains("not executable") && skipped.at(1).contains("not a program inside"),
                 qPrintable(skipped.join('\n')));
        QVERIFY(!QFileInfo::exists(base + "vxoff/marker"));
        // Had the link been followed, "outside" would have written its marker in the plugins
        // folder itself.
        QVERIFY(!QFileInfo::exists(base + "marker"));
        // Script folders are listed for every enabled plug-in, whether or not its program could
        // start.
        QCOMPARE(m.EnabledScriptFolders().size(), 4);
        QVERIFY(!m.EnabledScriptFolders().contains(base + "vxoff/scripts"));
        // A name edited in local.ini to reach elsewhere is never started.
        T_plugin evil = make("vxevil", true);
        evil.Name = "../outside";
        // A name containing ".." yields no program path at all.
        QCOMPARE(evil.ExecutablePath(), QString());
    }
};

// Runs without a GUI.
QTEST_GUILESS_MAIN(TestPlugins)
#include "test_plugins.moc"
