// local.ini: the INI class, and loading and saving the settings.
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/tinifile.h"
#include "core/regularfile.h"
#include "core/uiseam.h"
#include "core/appsession.h"

#include "../common/hostilefiles.h"
#include "../common/tempsession.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// Each test function, and each data row, runs against its own TempSession built by init, with the
// stored lists and providers emptied and the defaults set again, so a global written by one test
// is not seen by the next. cleanup then prints any message box other than a question as a warning,
// without failing the test.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;
    // Path of the settings file the running session uses, as AppSession gives it; it is taken
    // again after every session start.
    QString ini;

    QString path(const QString &name) const { return session->path(name); }
    // Counts every message request the session recorded, whatever its caption, so a zero also
    // shows that no warning or error box appeared.
    int questionsAsked() const { return session->requests.size(); }
    // Creates or truncates the file. A failed open fails the test and leaves this helper before
    // anything is written.
    void writeFile(const QString &name, const QByteArray &data)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Decodes the whole file as UTF-8; a file that cannot be opened reads as an empty string,
    // which the callers' compare and contains checks then reject.
    QString readFile(const QString &name)
    {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Starts the session again under the same names and drops what the earlier run held in memory,
    // so a following LoadSettings can only bring back what the last SaveSettings put on disk.
    void freshSession()
    {
        session->StartAppSession("program", "config");
        forgetStoredSettings();
    }
    // What an earlier session left in memory goes; the defaults come back.
    void forgetStoredSettings()
    {
        ini = AppSession->iniLoc();
        UserDirs.clear();
        StoredOpenScripts.clear();
        StoredRecentScripts.clear();
        // The navigation list is held through a pointer: null means no navigation section was
        // read, which is how noFileKeepsDefaults and roundTripKeepsEveryValue tell a missing
        // section from an empty one.
        delete StoredNavigationDirs;
        StoredNavigationDirs = nullptr;
        // Empty providers, so no callback from an earlier test, with captured paths that may be
        // gone, feeds the next SaveSettings.
        SettingsProviders = TSettingsProviders();
        // The defaults come last, once the lists are empty, so every setting starts from the same
        // values whatever the earlier session held.
        SetDefaultSettings();
    }

private slots:
    void init()
    {
        // The settings file inside the new session does not exist until a test writes or saves it.
        session = std::make_unique<TempSession>("program", "config");
        forgetStoredSettings();
    }
    void cleanup()
    {
        for (const MessageRequest &r : session->requests)
            if (r.caption != QLatin1String("Question"))
                qWarning() << "unexpected box" << r.caption << r.text;
        // Dropped only after the check above, since the recorded requests belong to the session.
        session.reset();
    }

    // Section and key names are looked up without regard to case ("general" and "VERSION" find
    // "[General]" and "Version"); a write to an existing key keeps its stored spelling and place,
    // lines the program does not know stay, and a value with commas and quotes reads back as the
    // raw text after the equals sign.
    void iniKeepsUnknownsAndMatchesWithoutCase()
    {
        const QString f = path("a.ini");
        writeFile(f, "; comment\n[General]\nVersion=x\nMine=keep me\n\n[Other]\nA=1, 2, \"3\"\n");
        {
            TIniFile i(f);
            QCOMPARE(i.ReadString("general", "VERSION", "?"), QString("x"));
            QCOMPARE(i.ReadString("OTHER", "a", "?"), QString("1, 2, \"3\""));
            i.WriteString("GENERAL", "version", "y");
            // A section that does not exist yet is added; the large negative number shows that an
            // integer keeps its sign through a write and a read.
            i.WriteInteger("New", "n", -2147483633);
            QVERIFY(i.UpdateFile());
        }
        const QString text = readFile(f);
        // The changed value stays on its own line in place: "Version=x" becomes "Version=y" and
        // "Mine" still follows it.
        QVERIFY(text.startsWith("; comment\n[General]\nVersion=y\nMine=keep me\n"));
        QVERIFY(text.contains("[Other]\nA=1, 2, \"3\"\n"));
        TIniFile j(f);
        QCOMPARE(j.ReadInteger("new", "N", 0), -2147483633);
    }

    // ReadBool looks at the first character left after leading blanks and tabs: "1" and "1abc"
    // give true, "0" and "true" give false, and a value that is empty once the blanks go gives the
    // caller's default.
    void iniBooleans_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("one") << "1" << false << true;
        QTest::newRow("starts with one") << "1abc" << false << true;
        QTest::newRow("zero") << "0" << true << false;
        // "true" starts with a letter, not a one, so it reads false even with a default of true.
        QTest::newRow("true is not one") << "true" << true << false;
        QTest::newRow("empty gives default") << "" << true << true;
        // As people write by hand: "Silent_connection = 1".
        QTest::newRow("blank before one") << " 1" << false << true;
        QTest::newRow("tab before one, blank after") << "\t1 " << false << true;
        QTest::newRow("blank before zero") << " 0" << true << false;
        // Two blanks count as empty, so the default true comes back.
        QTest::newRow("only blanks give default") << "  " << true << true;
    }
    void iniBooleans()
    {
        QFETCH(QString, value);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        writeFile(path("b.ini"), ("[S]\nK=" + value + "\n").toUtf8());
        TIniFile i(path("b.ini"));
        QCOMPARE(i.ReadBool("S", "K", def), expected);
        // A key missing from an existing section gives the default, whatever the key beside it
        // holds.
        QCOMPARE(i.ReadBool("S", "missing", def), def);
    }

    // With no settings file in the new session, LoadSettings keeps every default and asks nothing;
    // the values below are those SetDefaultSettings leaves.
    void noFileKeepsDefaults()
    {
        LoadSettings();
        QCOMPARE(questionsAsked(), 0);
        QCOMPARE(Octave_prompt, QString(">>"));
        QCOMPARE(Debugstring, QString("debug>"));
        QCOMPARE(Octave_output_reading_interval_msec, 10);
        QCOMPARE(GutterColor, -2147483633);
        QCOMPARE(WarningColor, 33023);
        // Both file defaults follow the session's own folders: the history file in the temp
        // folder, the scripts folder beside the executable with a slash at its end.
        QCOMPARE(HistoryFile, AppSession->AppTempFolder() + "history.hst");
        QCOMPARE(Scriptsfolder, AppSession->ExePath() + "scripts/");
        // No navigation section was read, so the list stays unset rather than empty.
        QVERIFY(StoredNavigationDirs == nullptr);
        QVERIFY(!Startup_directory.isEmpty());
    }

    // Settings of several kinds (text, number, flag, colour, margin, font) are changed, saved,
    // reset and loaded again; each must come back exactly.
    void roundTripKeepsEveryValue()
    {
        Octave_prompt = "octave>";
        Maximum_console_lines = 1234;
        NoinitialFile = true;
        GutterColor = 42;
        PageMargins.Left = 7;
        Custom_StartUp_Option = "--traditional -q";
        Octave_executible = "/usr/bin/octave-cli";
        EditorFont.Name = "DejaVu Sans Mono";
        EditorFont.Size = 13;
        EditorFont.Bold = true;
        SaveSettings();
        const QString text = readFile(ini);
        // The key on disk is spelled with "(msec)" in brackets, unlike the global, and an
        // unchanged default, 10, is written too.
        QVERIFY(text.contains("Octave_output_reading_interval_(msec)=10"));
        QVERIFY(text.contains("GutterColor=42"));
        QVERIFY(!text.contains("Modificationcolor"));

        SetDefaultSettings();
        // The margin is put to 0 by hand so that the 7 checked below can only come from the file.
        PageMargins.Left = 0;
        LoadSettings();
        QCOMPARE(questionsAsked(), 0); // same version: no question
        QCOMPARE(Octave_prompt, QString("octave>"));
        QCOMPARE(Maximum_console_lines, 1234);
        QVERIFY(NoinitialFile);
        QCOMPARE(GutterColor, 42);
        QCOMPARE(PageMargins.Left, 7);
        QCOMPARE(Custom_StartUp_Option, QString("--traditional -q"));
        QCOMPARE(EditorFont.Name, QString("DejaVu Sans Mono"));
        QCOMPARE(EditorFont.Size, 13);
        QVERIFY(EditorFont.Bold);
        // The save wrote a navigation section even with nothing supplying folders, so after
        // loading it the pointer is set.
        QVERIFY(StoredNavigationDirs != nullptr);
    }

    void otherVersionAsks_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("expectedLines");
        // 5000 is the console line default; 77 is the file's value, reached only when the caller
        // accepts.
        QTest::newRow("not accepted keeps defaults") << false << 5000;
        QTest::newRow("accepted reads the file") << true << 77;
    }
    void otherVersionAsks()
    {
        // The settings code only reports the other version; the caller asks.
        QFETCH(bool, accept);
        QFETCH(int, expectedLines);
        writeFile(ini, "[General]\nVersion=old\n[Connection]\nMaximum_console_lines=77\n");
        // The first load only reports a file from another version and applies nothing; the second
        // call, with true, reads it anyway.
        QCOMPARE(LoadSettings(), TSettingsLoad::OtherVersion);
        if (accept)
            QCOMPARE(LoadSettings(true), TSettingsLoad::Loaded);
        QCOMPARE(questionsAsked(), 0);
        QCOMPARE(Maximum_console_lines, expectedLines);
        // Loading, accepted or not, leaves the file byte for byte as written, old version tag
        // included.
        QCOMPARE(readFile(ini), QString("[General]\nVersion=old\n[Connection]\nMaximum_console_lines=77\n"));
    }

    void loadRules()
    {
        QDir().mkpath(path("scriptsdir"));
        // The current build's version tag keeps LoadSettings from stopping at OtherVersion.
        writeFile(ini, ("[General]\nVersion=" + BuildVersionTag() + "\n"
                        "[History]\nMaxlinecount=9\n"
                        "[Connection]\nLine_separator=40\nStartup_directory=" + path("gone") + "\n"
                        "[Settings]\nScriptsfolder=" + path("scriptsdir") + "\n"
                        "[Editor]\nBackground_color=123\n"
                        "[Editor_font]\nQuality=9\nPitch=-1\nName=Mono\n").toUtf8());
        LoadSettings();
        // A History section without a File key yields an empty name, not the temp-folder default
        // used when no file exists.
        QCOMPARE(HistoryFile, QString()); // History section without File
        QCOMPARE(Maxlinecount, 9);
        // The stored separator 40 is not kept; the getter returns 10 in its place.
        QCOMPARE(GetLineSeparator(), 10);
        // The stored start folder does not exist, so the documents folder replaces it.
        QCOMPARE(Startup_directory, DocumentsFolder());
        QCOMPARE(Scriptsfolder, path("scriptsdir") + "/");
        QCOMPARE(AlternateRowColor, 123);
        // Quality 9 and Pitch -1 are both reset to 0, and the size, absent from the font section,
        // takes 10.
        QCOMPARE(EditorFont.Quality, 0);
        QCOMPARE(EditorFont.Pitch, 0);
        QCOMPARE(EditorFont.Size, 10);
    }

    // Folder lists are filtered on save and on load: a folder that no longer exists is dropped,
    // each kept path ends in a slash, and two spellings of one folder collapse to the first.
    void folderListsDropVanishedAndDuplicates()
    {
        QDir().mkpath(path("d1"));
        QDir().mkpath(path("d3"));
        UserDirs = QStringList{path("d1"), path("d2-missing"), path("d3") + "/"};
        // Of the three folders only d1 and d3 exist, so the save writes count=2 with dir_1 and
        // dir_2, numbered from one.
        SaveSettings();
        {
            TIniFile i(ini);
            QCOMPARE(i.ReadInteger("UserDirs", "count", -1), 2);
            QCOMPARE(i.ReadString("UserDirs", "dir_1", ""), path("d1") + "/");
            QCOMPARE(i.ReadString("UserDirs", "dir_2", ""), path("d3") + "/");
        }
        // count says 3 but dir_1 and dir_2 name the same folder; loading keeps the first and d3,
        // in file order.
        writeFile(ini, ("[General]\nVersion=" + BuildVersionTag() + "\n[UserDirs]\ncount=3\ndir_1=" + path("d1")
                        + "\ndir_2=" + path("d1") + "/\ndir_3=" + path("d3") + "\n").toUtf8());
        UserDirs.clear();
        LoadSettings();
        QCOMPARE(UserDirs, (QStringList{path("d1") + "/", path("d3") + "/"}));
    }

    void latin1UserPathKeepsItsBytes()
    {
        // A folder whose name is not UTF-8 is read, found and written back as
        // the bytes the file system holds, not dropped at the next exit.
        const QByteArray folder = QFile::encodeName(path("caf")) + "\xe9";
        // Made from the raw bytes, since a QString name would be converted on the way.
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        writeFile(ini, "[General]\nVersion=" + BuildVersionTag().toUtf8() + "\n[UserDirs]\ncount=2\ndir_1=" + folder
                           + "\ndir_2=" + folder + "/\n");
        // dir_1 and dir_2 name the same folder, the second with a slash, so one entry is loaded.
        LoadSettings();
        QCOMPARE(UserDirs.size(), 1);
        QCOMPARE(EncodeFileName(UserDirs.first()), folder + "/");
        SaveSettings();
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        // After the save the list holds that one folder as dir_1, still in its original bytes; on
        // failure the whole file is printed.
        QVERIFY2(after.contains("[UserDirs]\ncount=1\ndir_1=" + folder + "/\n"), after.constData());
        ::rmdir(folder.constData());
    }

    // Open scripts are saved by position: an empty name, as given here for a script without a
    // file, leaves its number out while the count still covers it.
    void openScriptsLeaveGapsForUnsaved()
    {
        writeFile(path("a.m"), "x=1\n");
        writeFile(path("c.m"), "y=2\n");
        SettingsProviders.openScripts = [this] { return QStringList{path("a.m"), QString(), path("c.m")}; };
        SettingsProviders.activeScript = [this] { return path("c.m"); };
        SaveSettings();
        {
            TIniFile i(ini);
            QCOMPARE(i.ReadInteger("ScriptOpen", "count", 0), 3);
            QVERIFY(i.ValueExists("ScriptOpen", "1"));
            QVERIFY(!i.ValueExists("ScriptOpen", "2"));
            QVERIFY(i.ValueExists("ScriptOpen", "3"));
        }
        freshSession();
        LoadSettings();
        // Loading closes the gap: the two named scripts, in order, and the active one by its full
        // path.
        QCOMPARE(StoredOpenScripts, (QStringList{path("a.m"), path("c.m")}));
        QCOMPARE(StoredActiveScript, path("c.m"));
    }

    // A name with a line break would be written with a blank in its place
    // and come back as another folder or file (here one that exists): the
    // lists leave it out, as they leave out one that is gone.
    void lineBreakNamesLeftOut_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("breakChar");
        // Five lists times two break characters give ten rows.
        for (const char *list : {"user paths", "navigation", "open scripts", "active script", "recent scripts"})
            for (const char *b : {"\n", "\r"})
                QTest::addRow("%s, %s", list, *b == '\n' ? "line feed" : "carriage return") << list << b;
    }
    void lineBreakNamesLeftOut()
    {
        QFETCH(QString, list);
        QFETCH(QString, breakChar);
        const bool folders = list == "user paths" || list == "navigation";
        const QString odd = path("x" + breakChar + "y" + (folders ? "" : ".m"));
        // This name exists on disk too, so a save that turned the break into a blank would come
        // back as a real, different entry instead of being dropped as missing.
        const QString other = path(folders ? "x y" : "x y.m"); // what the blank would name
        const QString plain = path(folders ? "plain" : "plain.m");
        for (const QString &name : {odd, other, plain}) {
            if (folders)
                QVERIFY(QDir().mkpath(name));
            else
                writeFile(name, "x=1\n");
        }
        const QStringList both{odd, plain};
        if (list == "user paths")
            UserDirs = both;
        else if (list == "navigation")
            SettingsProviders.navigationHistory = [both] { return both; };
        else if (list == "open scripts")
            SettingsProviders.openScripts = [both] { return both; };
        else if (list == "active script") {
            // Both scripts are also listed as open, so the odd active name is tested on its own.
            SettingsProviders.openScripts = [both] { return both; };
            SettingsProviders.activeScript = [odd] { return odd; };
        } else
            SettingsProviders.recentScripts = [both] { return both; };
        SaveSettings();
        QVERIFY2(!readFile(ini).contains("x y"), qPrintable(readFile(ini)));

        freshSession();
        LoadSettings();
        // Folder lists store names with a trailing slash, script lists as given.
        const QString plainStored = folders ? plain + "/" : plain;
        // The open-scripts and active-script rows both check the open list; the navigation pointer
        // is dereferenced only on its own row, where the save has just written that section.
        const QStringList loaded = list == "user paths"     ? UserDirs
                                   : list == "navigation"   ? *StoredNavigationDirs
                                   : list == "recent scripts" ? StoredRecentScripts
                                                              : StoredOpenScripts;
        QCOMPARE(loaded, QStringList{plainStored});
        if (list == "active script")
            QCOMPARE(StoredActiveScript, QString());
    }

    // Layout and open scripts loaded from the file must be written back unchanged by a save made
    // while no provider is set.
    void saveWithoutPanelsKeepsTheirSections()
    {
        // Nothing owns the layout or the open scripts yet: a save must not drop them.
        writeFile(path("a.m"), "x=1\n");
        writeFile(ini, ("[General]\nVersion=" + BuildVersionTag() + "\n[Layout]\nIndex=3\n[ScriptOpen]\ncount=1\n1="
                        + path("a.m") + "\n").toUtf8());
        LoadSettings();
        SaveSettings();
        TIniFile i(ini);
        QCOMPARE(i.ReadString("Layout", "Index", ""), QString("3"));
        QCOMPARE(i.ReadString("ScriptOpen", "1", ""), path("a.m"));
    }

    // The custom temp folder is read and written straight in the settings file, outside
    // LoadSettings, and must survive SaveSettings.
    void customTempFolderBypassesSave()
    {
        QDir().mkpath(path("custom"));
        QString folder = "unchanged";
        // Without a file the read fails and the out-parameter keeps its text.
        QVERIFY(!ReadCustomTempFolder(ini, folder)); // no file yet
        SaveSettings();
        WriteCustomTempFolder(ini, path("custom"), true);
        SaveSettings(); // a second save keeps both keys
        QVERIFY(ReadCustomTempFolder(ini, folder));
        QCOMPARE(folder, path("custom"));
        // Written with false, the read fails again and leaves the out-parameter alone, so the
        // flag, not only the folder, decides the result.
        WriteCustomTempFolder(ini, path("custom"), false);
        folder = "unchanged";
        QVERIFY(!ReadCustomTempFolder(ini, folder));
        QCOMPARE(folder, QString("unchanged"));
    }

    void nonUtf8ValuesKeepTheirBytes()
    {
        // Latin-1 bytes in values the program does not change, in an unknown
        // key, a comment and a section name must come back byte for byte.
        const QByteArray latin1 = "Custom_StartUp_Option=--eval \xe9t\xe9\n";
        // A known key with Latin-1 bytes, an unknown key in a known section, a comment and an
        // unknown section, each holding bytes that are not UTF-8.
        const QByteArray before = "[General]\nVersion=" + BuildVersionTag().toUtf8() + "\n"
                                  "[Connection]\n" + latin1 + "Octave_prompt2=caf\xe9>\n"
                                  "; r\xe9sum\xe9\n"
                                  "[Mine\xff]\nmy_key=\xfc\xfc\n";
        writeFile(ini, before);
        LoadSettings();
        SaveSettings();
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        // Each kept line is searched for whole, so a change to any single byte fails the check.
        for (const QByteArray &kept : {latin1, QByteArray("Octave_prompt2=caf\xe9>\n"), QByteArray("; r\xe9sum\xe9\n"),
                                      QByteArray("[Mine\xff]\nmy_key=\xfc\xfc\n")})
            QVERIFY2(after.contains(kept), kept.constData());
        QVERIFY(!after.contains("\xef\xbf\xbd")); // no replacement characters written

        // A value the program does change is written anew, as UTF-8.
        Octave_prompt2 = QStringLiteral("é>");
        SaveSettings();
        f.close(); // the save replaced the file
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray changed = f.readAll();
        // The changed value is now the letter's two-byte UTF-8 form, while the untouched Latin-1
        // line beside it keeps its original bytes.
        QVERIFY(changed.contains("Octave_prompt2=\xc3\xa9>\n"));
        QVERIFY(changed.contains(latin1));
    }

    void damagedCountsReadOnlyPresentEntries_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("hundred thousand") << "100000";
        QTest::newRow("largest integer") << "2147483647";
        QTest::newRow("negative") << "-5";
    }
    // Each list section holds fewer entries than its count, some at numbers other than one: only
    // entries present are read, any positive count finds them, and a negative count reads none.
    void damagedCountsReadOnlyPresentEntries()
    {
        QFETCH(QString, count);
        QDir().mkpath(path("d1"));
        writeFile(path("a.m"), "x=1\n");
        const QString c = "count=" + count + "\n";
        writeFile(ini, ("[General]\nVersion=" + BuildVersionTag() + "\n"
                        "[UserDirs]\n" + c + "dir_1=" + path("d1") + "\n"
                        "[PreviousNavigationDirs]\n" + c + "dir_7=" + path("d1") + "\ndir_07=" + path("d1") + "\n"
                        "[ScriptOpen]\n" + c + "1=" + path("a.m") + "\n"
                        "[PreviousFiles]\n" + c + "3=" + path("a.m") + "\n").toUtf8());
        LoadSettings();
        const bool positive = count.toInt() > 0;
        QCOMPARE(UserDirs, positive ? QStringList{path("d1") + "/"} : QStringList());
        // The navigation pointer is set even for the negative count, since the section is present.
        QVERIFY(StoredNavigationDirs);
        QCOMPARE(*StoredNavigationDirs, positive ? QStringList{path("d1") + "/"} : QStringList());
        QCOMPARE(StoredOpenScripts, positive ? QStringList{path("a.m")} : QStringList());
        QCOMPARE(StoredRecentScripts, positive ? QStringList{path("a.m")} : QStringList());
    }

    // A stored number outside the range its setting works in: value read,
    // value used; the save writes what is used, valid values stay as stored.
    void numbersOutsideTheirRange_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("used");
        const QString c = "Connection";
        const QString poll = "Octave_output_reading_interval_(msec)";
        // Above the poll range 2000000000 becomes 1000; at or below zero the value becomes 1; text
        // that is no number gives the default 10.
        QTest::newRow("poll every 2e9 ms froze the console") << c << poll << "2000000000" << 1000;
        QTest::newRow("poll every 0 ms spins") << c << poll << "0" << 1;
        QTest::newRow("poll negative") << c << poll << "-5" << 1;
        QTest::newRow("poll in range kept") << c << poll << "250" << 250;
        QTest::newRow("poll not a number") << c << poll << "fast" << 10;
        const QString hider = "Octave_executible_hider_interval_(msec)";
        // The hider interval and the connection check share the range 1 to 60000.
        QTest::newRow("hider huge") << c << hider << "2147483647" << 60000;
        QTest::newRow("hider negative") << c << hider << "-1" << 1;
        QTest::newRow("watchdog huge") << "Console" << "Connectioncheckfreq" << "2000000000" << 60000;
        QTest::newRow("watchdog zero") << "Console" << "Connectioncheckfreq" << "0" << 1;
        QTest::newRow("watchdog in range kept") << "Console" << "Connectioncheckfreq" << "4500" << 4500;
        // Console and history lines below one fall back to the default 5000, not to 1, while
        // values above 1000000 are cut to it.
        QTest::newRow("console lines zero") << c << "Maximum_console_lines" << "0" << 5000;
        QTest::newRow("console lines negative") << c << "Maximum_console_lines" << "-10" << 5000;
        QTest::newRow("console lines one kept") << c << "Maximum_console_lines" << "1" << 1;
        QTest::newRow("console lines huge") << c << "Maximum_console_lines" << "2000000000" << 1000000;
        QTest::newRow("console lines garbage") << c << "Maximum_console_lines" << "many" << 5000;
        QTest::newRow("history lines huge") << "History" << "Maxlinecount" << "2000000000" << 1000000;
        QTest::newRow("history lines negative") << "History" << "Maxlinecount" << "-3" << 5000;
        QTest::newRow("history lines three kept") << "History" << "Maxlinecount" << "3" << 3;
        // Recent files: a negative count gives the default 10, above 100 it is cut to 100, and 0
        // is a valid count kept as is.
        QTest::newRow("recent files negative") << "Editor" << "Previousfilecount" << "-1" << 10;
        QTest::newRow("recent files huge") << "Editor" << "Previousfilecount" << "100000" << 100;
        QTest::newRow("recent files none kept") << "Editor" << "Previousfilecount" << "0" << 0;
        QTest::newRow("priority unknown is normal") << c << "Octave_priority" << "7" << 1;
        QTest::newRow("priority idle kept") << c << "Octave_priority" << "0" << 0;
        QTest::newRow("interruption key no key code") << c << "Interruption_key" << "70000" << 66;
        QTest::newRow("margin negative") << "Pagesetup" << "Left" << "-20" << 0;
        QTest::newRow("margin huge") << "Pagesetup" << "Bottom" << "2000000000" << 1000;
        QTest::newRow("margin kept") << "Pagesetup" << "Top" << "15" << 15;
        // 300 gives 50; this key is only read, so the save check below skips it.
        QTest::newRow("modification alpha") << "Scripts" << "Modificationalpha" << "300" << 50;
    }
    void numbersOutsideTheirRange()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, used);
        // Maps each key to its global so one body checks all rows; no key appears under two
        // sections.
        const QMap<QString, int *> globals{
            {"Octave_output_reading_interval_(msec)", &Octave_output_reading_interval_msec},
            {"Octave_executible_hider_interval_(msec)", &Octave_executible_hider_interval_msec},
            {"Connectioncheckfreq", &Connectioncheckfreq},
            {"Maximum_console_lines", &Maximum_console_lines},
            {"Maxlinecount", &Maxlinecount},
            {"Previousfilecount", &Previousfilecount},
            {"Octave_priority", &Octave_priority},
            {"Interruption_key", &Interruption_key},
            {"Left", &PageMargins.Left},
            {"Top", &PageMargins.Top},
            {"Bottom", &PageMargins.Bottom},
            {"Modificationalpha", &Modificationalpha},
        };
        // The same raw text is also stored under an unknown section, which the save must leave
        // alone even when out of range or not a number.
        writeFile(ini, ("[General]\nVersion=" + BuildVersionTag() + "\n[" + section + "]\n" + key + "=" + stored
                        + "\n[Mine]\nkeep=" + stored + "\n").toUtf8());
        LoadSettings();
        QCOMPARE(*globals.value(key), used);
        SaveSettings();
        TIniFile saved(ini);
        if (key != "Modificationalpha") // read, never written
            QCOMPARE(saved.ReadString(section, key, "?"), QString::number(used));
        QCOMPARE(saved.ReadString("Mine", "keep", "?"), stored); // not ours: untouched
    }

    // local.ini that is no regular file, or too large for any settings: the
    // start-up neither blocks nor fills the memory, keeps the defaults, asks
    // nothing and says so in the session log. Every reader of the file
    // (settings, layout, toolbar, plug-ins, custom folder) goes through the
    // same INI class.
    void hostileIniFiles_data() { AddHostileFileRows(); }
    // Each row, from AddHostileFileRows, gives a kind of file and the reason text the log must
    // show.
    void hostileIniFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Settings that would be read, then a tail no settings file needs.
        const QByteArray settings = "[General]\nVersion=" + BuildVersionTag().toUtf8() + "\n[Connection]\nMaximum_console_lines=77\n";
        // Planted one byte beyond MaxIniFileBytes, starting with settings that would change the
        // console lines if read.
        QVERIFY(PlantHostileFile(ini, kind, settings, MaxIniFileBytes + 1));
        // 0 only when the settings load reports Unread and a plain reader sees no section; the
        // custom-folder read is made so that its reader takes part in the run too.
        const auto readAll = [this] {
            const TSettingsLoad result = LoadSettings();
            const TIniFile other(ini); // the layout's, the toolbar's, the plug-ins' reader
            QString folder;
            ReadCustomTempFolder(ini, folder);
            return result == TSettingsLoad::Unread && other.ReadSections().isEmpty() ? 0 : 1;
        };
        // The readers run first under RunGuarded, then directly below; both runs must give 0.
        QCOMPARE(RunGuarded(readAll), 0);

        QCOMPARE(readAll(), 0);
        QCOMPARE(Maximum_console_lines, 5000);
        QCOMPARE(questionsAsked(), 0);
        const TIniFile again(ini);
        // A reader made after both runs still reports the file as refused.
        QCOMPARE(again.ReadResult().Result, TRegularFileRead::Refused);
        const QString log = readFile(AppSession->Logfilename());
        // One line from the guarded copy, one from this run: one per run
        // however many readers.
        QVERIFY2(log.count("The file " + ini + " was not read: ") == 2, qPrintable(log));
        QVERIFY2(log.contains(reason), qPrintable(log));
        QFile::remove(ini);
    }

    // A local.ini too large to read (the user's settings, then junk) was
    // replaced at exit by the defaults. What was not read is never written
    // over; a regular file is moved aside, under a free name, for a new one.
    void unreadFileIsNeverReplaced_data() { AddHostileFileRows(); }
    void unreadFileIsNeverReplaced()
    {
        QFETCH(QString, kind);
        const QByteArray settings = "[General]\nVersion=" + BuildVersionTag().toUtf8() + "\n";
        QVERIFY(PlantHostileFile(ini, kind, settings, MaxIniFileBytes + 1));
        // Of the planted kinds only "huge" is a regular file, and only then are its bytes compared
        // and a move expected.
        const bool regular = kind == "huge";
        const QByteArray before = regular ? ReadWholeFile(ini) : QByteArray();
        QCOMPARE(LoadSettings(), TSettingsLoad::Unread);
        TFileError error;
        // The save refuses, marks the error as refused and names the file, instead of writing
        // defaults over what was not read.
        QVERIFY(!SaveSettings(&error));
        QVERIFY(error.Refused);
        QVERIFY2(error.Message.contains(ini), qPrintable(error.Message));
        if (regular) {
            QVERIFY(ReadWholeFile(ini) == before);
            // A file already holding the first set-aside name forces the next free one.
            WriteWholeFile(ini + ".unread", "set aside before");
        }
        const TSetAside aside = SetAsideUnreadFile(ini);
        QCOMPARE(aside.Moved, regular);
        QVERIFY(!aside.Reason.isEmpty());
        if (regular) {
            // .unread is taken, so the move picks .unread-2, and the earlier file keeps its own
            // content.
            QCOMPARE(aside.NewName, ini + ".unread-2");
            QVERIFY(ReadWholeFile(aside.NewName) == before);
            QCOMPARE(ReadWholeFile(ini + ".unread"), QByteArray("set aside before"));
            // With the old file out of the way, a save writes a new one that the next load reads.
            QVERIFY(SaveSettings());
            QCOMPARE(LoadSettings(), TSettingsLoad::Loaded);
            QFile::remove(ini + ".unread");
            QFile::remove(aside.NewName);
        } else {
            QVERIFY(PathExists(ini));
        }
        QFile::remove(ini);
    }

    // A save never replaces what is not a regular file: through a link to
    // a device (as root, /dev/zero) it would put a file in the device's
    // place. A FIFO of the test's own stands in for the device.
    void saveLeavesWhatIsNoRegularFile()
    {
        const QString fifo = path("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The settings path becomes a symbolic link to the FIFO.
        QVERIFY(QFile::link(fifo, ini));
        // The save refuses; afterwards the FIFO is still a FIFO and the settings path still the
        // link.
        QVERIFY(!SaveSettings());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QVERIFY(QFileInfo(ini).isSymLink());
        QFile::remove(ini);
    }

    // Both lookups match with case: "abc" but not "ABC", "/tmp/f.m" but not "/tmp/F.m". The lists
    // are cleared at the end because init does not reset them.
    void snapshotQueries()
    {
        WorkspaceVariables = {TVariable{"abc", "double", "1x1", 0, 0, 8, false}};
        DebugStackFrames = {T_debugStack{"/tmp/f.m", "f", 3}};
        QVERIFY(VariableExists("abc"));
        QVERIFY(!VariableExists("ABC"));
        QVERIFY(IsInDebugStack("/tmp/f.m"));
        QVERIFY(!IsInDebugStack("/tmp/F.m"));
        WorkspaceVariables.clear();
        DebugStackFrames.clear();
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
