// The environment dialogs' Octave side, for real: the helpers' replies
// through the message server, and packages installed, listed, loaded,
// unloaded and removed in a package prefix of the test's own.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/helperscripts.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/messageserver.h"
#include "core/variablecommands.h"
#include "environment/envreplies.h"
#include "../common/octavepeers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "envoctave.h"
#include "envsession.h"


// The slots share one Octave child and one package prefix, and Qt Test runs private slots in
// declaration order. So each package slot uninstalls what it installed, which lets the next one
// start from an empty list.
class TestEnvOctave : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    // env owns the Octave child, and octave is a borrowed pointer into it. That pointer is valid
    // only until env.reset() in cleanupTestCase.
    std::unique_ptr<EnvOctave> env;
    OctaveChild *octave = nullptr;
    // Gets the text of each message box raised through the UI seam during the whole test case.
    QStringList boxes;
    // The replies, read as the dialogs read them.
    QStringList pathFolders;
    // Filled by ReadPackageListFile from each package-list reply; a new reply replaces what an
    // earlier one left.
    QVector<TPackageFields> packages;
    QVector<T_packagefunction_main> descriptions;
    QVector<QPair<QString, QString>> config;
    // Records, in arrival order, which reply words came back. init clears it, so each QTRY_COMPARE
    // sees only the replies of its own slot.
    QStringList words;

    // Octave code appended to a run so its output shows how many packages pkg('list') reports.
    // After a full removal the output holds "listed:0", and the slots check that token directly.
    QString pkgStatePrinter()
    {
        return "l=pkg('list');printf('listed:%d\\n',numel(l));";
    }

private slots:
    void initTestCase()
    {
        // Held by raw pointer and deleted last in cleanupTestCase, after Octave and the session
        // have ended, so the folder outlives everything that uses it.
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
        StartTestSession(*tmp);
        // Every box is recorded and answered with Ok, so nothing waits on a user.
        SetMessageHandler([this](const MessageRequest &r) { boxes << r.text; return int(mrOk); });
        env = std::make_unique<EnvOctave>();
        QVERIFY(env->Start(*tmp));
        octave = env->octave.get();
        // Root and user alike: the prefix and both lists are the test's own.
        const QString setup = "pkg('prefix'," + OctaveStringExpr(tmp->filePath("pfx")) + "," +
                              OctaveStringExpr(tmp->filePath("arch")) + ");pkg('local_list'," +
                              OctaveStringExpr(tmp->filePath("local.lst")) + ");pkg('global_list'," +
                              OctaveStringExpr(tmp->filePath("global.lst")) + ");";
        // Any Octave error here fails at once, because every later package slot assumes the prefix
        // and both list files point inside tmp.
        const QString out = octave->run(setup);
        QVERIFY2(!out.contains("error"), qPrintable(out));

        // Each handler records its word before reading, so words shows that a reply came even when
        // the reader finds nothing. Path entries under Scriptsfolder or the temporary scripts
        // folder are dropped by the reader.
        SetWordHandler("Vexmira_PathList", [this](const QString &f) {
            words << "Vexmira_PathList";
            ReadPathListFile(f, {Scriptsfolder, AppSession->TempScriptsFolder()}, pathFolders);
        });
        SetWordHandler("Vexmira_PckList", [this](const QString &f) {
            words << "Vexmira_PckList";
            // AppTempFolder is where the reader looks for lstpck.lst to rewrite when zero packages
            // are reported.
            ReadPackageListFile(f, AppSession->AppTempFolder(), packages);
        });
        SetWordHandler("Vexmira_gpd", [this](const QString &f) {
            words << "Vexmira_gpd";
            ReadPackageDescriptionFile(f, descriptions);
        });
        SetWordHandler("Vexmira_ocnf", [this](const QString &f) {
            words << "Vexmira_ocnf";
            OcnfReply(f, config);
        });
    }

    void cleanupTestCase()
    {
        env.reset();
        ClearWordHandlers();
        SetMessageHandler({});
        EndTestSession();
        delete tmp;
    }

    void init() { words.clear(); }

    void pathListWithOddFolders()
    {
        // The names hold a ';', a blank and a quote, characters that would split a path string or
        // end an Octave string if passed as written.
        const QStringList odd{tmp->filePath("semi;colon"), tmp->filePath("with blank"), tmp->filePath("it's")};
        for (const QString &f : odd) {
            QVERIFY(QDir().mkpath(f));
            QVERIFY(AddOctavePath(f));
        }
        RequestPathList();
        // Running with no command of its own lets Octave work through the queued request.
        // QTRY_COMPARE then polls the event loop until the reply word arrives.
        octave->run(QString());
        QTRY_COMPARE(words, QStringList{"Vexmira_PathList"});
        for (const QString &f : odd)
            QVERIFY2(pathFolders.contains(f), qPrintable(f));
        // The helpers' own folder is never offered for removal.
        QVERIFY(!AppSession->TempScriptsFolder().isEmpty());
        // Nothing under the helpers' temporary scripts folder, and no ".", may come back.
        for (const QString &f : pathFolders)
            QVERIFY2(!f.startsWith(AppSession->TempScriptsFolder()) && f != ".", qPrintable(f));
        // Expects a system Octave 7.3.0 under /usr/share: system folders stay in the list.
        QVERIFY(pathFolders.contains("/usr/share/octave/7.3.0/m/general"));
    }

    void configuration()
    {
        RequestOctaveConfig();
        octave->run(QString());
        QTRY_COMPARE(words, QStringList{"Vexmira_ocnf"});
        // Over 500 rows means the whole configuration came through, not a few lines.
        QVERIFY2(config.size() > 500, qPrintable(QString::number(config.size())));
        bool cc = false;
        for (const auto &r : config)
            cc |= r.first == "build_environment.CC" && !r.second.isEmpty();
        QVERIFY(cc);
    }

    void descriptionsWithNoPackage()
    {
        // A stale record is loaded first: the reader must replace the vector, so an empty reply
        // empties it.
        descriptions = {T_packagefunction_main{"stale", {}, {}, {}}};
        RequestPackageDescriptions();
        const QString out = octave->run(QString());
        QTRY_COMPARE(words, QStringList{"Vexmira_gpd"});
        QVERIFY(descriptions.isEmpty());
        QVERIFY2(!out.contains("error"), qPrintable(out));
    }

    void packageLifeCycle()
    {
        // The DESCRIPTION text runs over two lines to check continuation joining. The INDEX text
        // gives two categories, the second listing two functions on one line.
        const QString tarball = makeTarball(tmp->filePath("pk"), "vxdemo",
                                            "Name: vxdemo\nVersion: 1.0.0\nDate: 2026-01-01\nAuthor: A. Tester\n"
                                            "Maintainer: A. Tester\nTitle: Demo\n"
                                            "Description: A demo package whose description\n runs over two lines.\n"
                                            "License: GPLv3+\nUrl: https://example.org\n",
                                            "vxdemo >> Demo\nCategory One\n vxone\nCategory Two\n vxtwo vxthree\n");
        QVERIFY(!tarball.isEmpty());
        InstallPackage(tarball, true, false, false, false);
        // Installation gets a two-minute wait, the longest of any run here.
        QString out = octave->run(QString(), 120000);
        QVERIFY2(out.contains("Package installation finished."), qPrintable(out));
        QTRY_COMPARE(words, QStringList{"Vexmira_PckList"});
        QCOMPARE(packages.size(), 1);
        const TPackageFields p = packages.at(0);
        // Field 4 is the install folder under the test prefix, 12 the joined description, 14 the
        // autoload flag and 15 the loaded flag.
        QCOMPARE(p.size(), PackageFieldCount);
        QCOMPARE(p.at(0), QString("vxdemo"));
        QCOMPARE(p.at(1), QString("1.0.0"));
        QCOMPARE(p.at(4), tmp->filePath("pfx") + "/vxdemo-1.0.0");
        // Two blanks appear because the line break becomes a blank and the continuation line's own
        // leading blank is kept: "description" + " " + " runs".
        QCOMPARE(p.at(12), QString("A demo package whose description  runs over two lines."));
        QCOMPARE(p.at(14), QString("-1")); // no Autoload line
        QCOMPARE(p.at(15), QString("0"));

        // Asks for a fresh package list and returns field 15 of its single package. If no reply
        // comes within 10 s or the count is not one, it returns "no reply", so a failure shows up
        // as a mismatch instead of a hang.
        const auto loadedField = [&] {
            words.clear();
            RequestPackageList();
            octave->run(QString());
            return QTest::qWaitFor([&] { return words.contains("Vexmira_PckList"); }, 10000) && packages.size() == 1
                       ? packages.at(0).at(15)
                       : QString("no reply");
        };
        LoadPackage("vxdemo", true);
        // exist returns 2 for a file on the load path, so vxtwo from the package's index is
        // reachable once loaded.
        out = octave->run("printf('found:%d\\n', exist('vxtwo'))");
        QVERIFY2(out.contains("found:2"), qPrintable(out));
        QCOMPARE(loadedField(), QString("1"));
        LoadPackage("vxdemo", false);
        QCOMPARE(loadedField(), QString("0"));

        words.clear();
        RequestPackageDescriptions();
        octave->run(QString());
        QTRY_COMPARE(words, QStringList{"Vexmira_gpd"});
        QCOMPARE(descriptions.size(), 1);
        QCOMPARE(descriptions.at(0).Categories.size(), 2);
        QCOMPARE(descriptions.at(0).Categories.at(1).Category, QString("Category Two"));
        // The second INDEX category line " vxtwo vxthree" is split on blanks into two function
        // names.
        QCOMPARE(descriptions.at(0).Categories.at(1).Functions, (QStringList{"vxtwo", "vxthree"}));

        UninstallPackage("vxdemo");
        out = octave->run(pkgStatePrinter(), 60000);
        QVERIFY2(out.contains("Package removal finished.") && out.contains("listed:0"), qPrintable(out));
        // The install folder read before removal must be gone from disk, not just from the list.
        QVERIFY(!QFileInfo::exists(p.at(4)));

        // Removing it again fails, and says so.
        UninstallPackage("vxdemo");
        out = octave->run(QString());
        // A second removal must report "not installed" and must not print the finished message
        // that would read as success.
        QVERIFY2(out.contains("not installed") && !out.contains("finished"), qPrintable(out));
    }

    void brokenPackageReportsNoSuccess()
    {
        // No Version: Octave refuses the package.
        const QString tarball = makeTarball(tmp->filePath("bad"), "vxbroken", "Name: vxbroken\nDescription: x\n", {});
        QVERIFY(!tarball.isEmpty());
        InstallPackage(tarball, true, false, false, false);
        const QString out = octave->run(pkgStatePrinter(), 60000);
        // The run must fail and leave nothing listed, so no half-installed package remains in the
        // prefix.
        QVERIFY2(out.contains("error") && !out.contains("finished") && out.contains("listed:0"), qPrintable(out));
    }

    // pkg install hands the archive's name to a shell and to glob: the
    // user picked a file, and that file is what gets installed, nothing runs.
    void archiveNameReachesNoShell_data()
    {
        QTest::addColumn<QString>("name");
        // linked says the file is expected to reach Octave as a symbolic link with a plain name
        // rather than under its own name.
        QTest::addColumn<bool>("linked"); // handed over as a link of plain name
        QTest::newRow("command substitution") << "h $(cd ..;touch PWN_pkgH).tar.gz" << true;
        QTest::newRow("backquotes") << "h `cd ..;touch PWN_pkgH`.tar.gz" << true;
        QTest::newRow("double quote ends the shell's quoting") << "h\";cd ..;touch PWN_pkgH;\".tar.gz" << true;
        // Brackets would make glob match a file named vx1.tar.gz instead of this one.
        QTest::newRow("glob brackets would name another file") << "vx[1].tar.gz" << true;
        QTest::newRow("variable, other ending") << "v $HOME.tgz" << true;
        // A blank and a quote alone, or non-ASCII letters, do not call for a link: the path goes
        // through unchanged.
        QTest::newRow("plain name given as it is") << "plain-1.0 it's.tar.gz" << false;
        QTest::newRow("letters of any script given as they are") << QString::fromUtf8("caf\xc3\xa9-1.0.tar.gz") << false;
    }
    void archiveNameReachesNoShell()
    {
        QFETCH(QString, name);
        QFETCH(bool, linked);
        const QString folder = tmp->filePath("hostile");
        // Cleared for each row so an archive left by an earlier row cannot be the one installed.
        QDir(folder).removeRecursively();
        const QString made = makeTarball(folder, "vxodd", "Name: vxodd\nVersion: 1.0.0\nDate: 2026-01-01\nAuthor: A\n"
                                   "Maintainer: A\nTitle: Odd\nDescription: Odd name.\nLicense: GPLv3+\nCategories: Odd\n", {});
        QVERIFY(!made.isEmpty());
        const QString file = folder + "/" + name;
        // Renamed only after makeTarball is done, so building the archive never handles the odd
        // name.
        QVERIFY(QFile::rename(made, file));

        // For plain names the path comes back unchanged. For the others it is a symbolic link
        // whose path starts with the temporary scripts folder followed by "package".
        const QString link = PackageFileForOctave(file);
        if (!linked)
            QCOMPARE(link, file);
        else
            QVERIFY2(link.startsWith(AppSession->TempScriptsFolder() + "/package") && QFileInfo(link).isSymLink(),
                     qPrintable(link));

        InstallPackage(file, true, false, false, false);
        QString out = octave->run(pkgStatePrinter(), 120000);
        QVERIFY2(out.contains("Package installation finished.") && out.contains("listed:1"), qPrintable(out));
        // Each name's commands would cd up one folder and create PWN_pkgH there. Both the test
        // folder and its work subfolder must stay free of that marker.
        QVERIFY(!QFileInfo::exists(tmp->filePath("PWN_pkgH")));
        QVERIFY(!QFileInfo::exists(tmp->filePath("work/PWN_pkgH")));
        // Removed again so the next data row starts from listed:0.
        UninstallPackage("vxodd");
        out = octave->run(pkgStatePrinter(), 60000);
        QVERIFY2(out.contains("listed:0"), qPrintable(out));
    }

    void loadRunsNothingButLoad()
    {
        // The name carries extra Octave code after a ';'. Expecting an error and no output line of
        // exactly 666 shows the name reaches pkg load as one argument, not as code.
        LoadPackage("vxdemo;disp(666)", true);
        const QString out = octave->run(QString());
        QVERIFY2(out.contains("error") && !out.split('\n').contains("666"), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestEnvOctave)
#include "test_envoctave.moc"
