// The session object: folders, the session log and its deletion rule.
#include "core/dialogfolder.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/appsession.h"

#include "../common/tempsession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp; // no session of its own: the tests make theirs

    // These names follow the log's numbering pattern, so a test can occupy one of them before a
    // session is made.
    QString logName(int n) const { return temp->path(QStringLiteral("~vexmirasessionlog%1.tmp").arg(n)); }
    // The log is read as UTF-8 and split on CR LF. A non-empty text that does not end in CR LF
    // returns a single marker line, so comparisons fail visibly. removeLast drops the empty piece
    // after the final CR LF, which leaves an empty file as an empty list.
    QStringList logLines(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(f.readAll());
        if (!text.isEmpty() && !text.endsWith("\r\n"))
            return {"<missing CR LF at end>"};
        QStringList lines = text.split("\r\n");
        lines.removeLast();
        return lines;
    }
    // The caller owns the returned session and must delete it.
    TvexmiraSession *newSession() { return new TvexmiraSession(temp->path("prog"), temp->path("cfg")); }

private slots:
    void init()
    {
        // Every test gets a fresh folder, and any message box is answered with mrOk. The global
        // deletion setting is reset to true here because logLineFormat turns it off.
        temp = std::make_unique<TempSession>(TempSession::NoAppSession);
        temp->defaultAnswer = mrOk;
        DeleteTempFileonExit = true;
    }
    void cleanup() { temp.reset(); }

    // Both folders come back with a trailing slash. The ini file and the help pages are built from
    // them, and the helper scripts folder stays empty until it is set.
    void foldersAreWorkedOut()
    {
        TvexmiraSession s(temp->path("prog"), temp->path("cfg"));
        QCOMPARE(s.AppTempFolder(), temp->path("cfg") + "/");
        QVERIFY(QFileInfo(s.AppTempFolder()).isDir()); // created when missing
        QCOMPARE(s.iniLoc(), temp->path("cfg") + "/local.ini");
        QCOMPARE(s.ExePath(), temp->path("prog") + "/");
        QCOMPARE(s.HelpFolder(), temp->path("prog") + "/help/html/");
        QVERIFY(s.TempScriptsFolder().isEmpty());
    }

    // A file dialog opens in a folder of the user's: Enter in one of the
    // program's own folders left the user's script among its settings.
    // Folders: "{}" is the test folder, "cfg" the configuration, "helpers"
    // the session's helper scripts, "docs" the documents folder.
    void dialogFolderIsTheUsers_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the first that exists") << QStringList{"{}/a", "{}/b"} << "{}/a";
        QTest::newRow("the first gone") << QStringList{"{}/gone", "{}/b"} << "{}/b";
        QTest::newRow("all gone: the nearest folder above the first")
            << QStringList{"{}/a/gone/deeper", "{}/gone"} << "{}/a";
        QTest::newRow("the configuration folder is passed over") << QStringList{"cfg", "{}/b"} << "{}/b";
        QTest::newRow("a folder in it too, and it above") << QStringList{"cfg/sub"} << "docs";
        QTest::newRow("the helper scripts' folder") << QStringList{"helpers", "{}/a"} << "{}/a";
        QTest::newRow("a folder the configuration's lies in") << QStringList{"{}"} << "{}";
        QTest::newRow("gone in it") << QStringList{"{}/gone"} << "{}";
        QTest::newRow("none at all") << QStringList{} << "docs";
        QTest::newRow("an empty name") << QStringList{""} << "docs";
    }
    void dialogFolderIsTheUsers()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, expected);
        // DialogFolder consults the global session for its configuration and helper folders, so
        // one is installed here and deleted and cleared at the end.
        AppSession = newSession();
        const QString docs = DocumentsFolder();
        for (const char *sub : {"a", "b", "cfg/sub", "helpers"})
            QVERIFY(QDir().mkpath(temp->path(sub)));
        AppSession->SetTempScriptsFolder(temp->path("helpers"));
        // This maps the shorthand: "docs" becomes the documents folder, "cfg" and "helpers" are
        // placed under the test folder, and "{}" becomes the test folder's root.
        const auto place = [&](QString f) {
            if (f == "docs")
                return docs;
            if (f.startsWith("cfg") || f == "helpers")
                f = "{}/" + f;
            return f.replace("{}", temp->root());
        };
        for (QString &f : preferred)
            f = place(f);
        QCOMPARE(DialogFolder(preferred), place(expected));
        delete AppSession;
        AppSession = nullptr;
    }

    void logTakesFirstFreeName_data()
    {
        QTest::addColumn<bool>("takenByFolder");
        QTest::newRow("file numbered 1 exists") << false;
        QTest::newRow("folder numbered 1 exists") << true;
    }
    void logTakesFirstFreeName()
    {
        QFETCH(bool, takenByFolder);
        // Whether a file or a folder holds number 1, the session takes number 2, so anything at
        // that name counts as taken.
        if (takenByFolder)
            QDir().mkpath(logName(1));
        else {
            QFile f(logName(1));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TvexmiraSession *s = newSession();
        QCOMPARE(s->Logfilename(), logName(2));
        delete s;
    }

    void logLineFormat()
    {
        DeleteTempFileonExit = false;
        TvexmiraSession *s = newSession();
        s->LogText("Connecting to Octave...");
        s->LogNumber(255);
        const QString file = s->Logfilename();
        s->EndSession(DeleteTempFileonExit);
        QVERIFY(QFile::exists(file)); // setting off: the log stays
        const QStringList lines = logLines(file);
        // There are four lines: the session's start, the two messages and the session's end. 255
        // is logged as ten zero-padded hex digits, "00000000FF". Each line starts with a space, a
        // timestamp to the millisecond and the level.
        QCOMPARE(lines.size(), 4);
        const QRegularExpression re(R"(^ \[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Info\] (.*)$)");
        QStringList messages;
        for (const QString &l : lines) {
            const auto m = re.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            messages << m.captured(1);
        }
        QCOMPARE(messages, (QStringList{"--- Session Start ---", "Connecting to Octave...", "00000000FF",
                                        "--- Session End ---"}));
        // The log was closed by EndSession, so this call must leave the file as it was.
        s->LogText("after the end");
        QCOMPARE(logLines(file).size(), 4); // nothing touches the closed log
        delete s;
    }

    void endSessionDeletesUnlessException_data()
    {
        QTest::addColumn<bool>("withException");
        QTest::addColumn<bool>("kept");
        QTest::newRow("clean session") << false << false;
        QTest::newRow("after an exception") << true << true;
    }
    void endSessionDeletesUnlessException()
    {
        QFETCH(bool, withException);
        QFETCH(bool, kept);
        TvexmiraSession *s = newSession();
        const QString file = s->Logfilename();
        if (withException) {
            TExceptionInfo e{"EAccessViolation", "consolepanel", "Access violation"};
            // Logging an exception sets ErrorOccured, and EndSession then keeps the log. A null
            // exception object is still logged, with empty text before " : ".
            s->LogException(&e, "console poll");
            s->LogException(static_cast<const TExceptionInfo *>(nullptr), "no object");
            QVERIFY(s->ErrorOccured());
        }
        s->EndSession(DeleteTempFileonExit);
        QCOMPARE(QFile::exists(file), kept);
        // No message box is shown in either case.
        QVERIFY(temp->boxes.isEmpty());
        if (kept) {
            const QStringList l = logLines(file);
            QVERIFY(l.at(1).contains(" Custom (0)] __________EXCEPTION__________"));
            QVERIFY(l.at(2).endsWith(" Error] EAccessViolation,consolepanel,Access violation : console poll"));
            QVERIFY(l.at(4).endsWith(" Error]  : no object"));
            QVERIFY(l.last().endsWith("--- Session End ---"));
        }
        delete s;
    }

    void helpPages()
    {
        QStringList opened;
        SetOpenUrlHandler([&opened](const QString &u) { opened << u; });
        TvexmiraSession s(temp->path("prog"), temp->path("cfg"));
        QDir().mkpath(s.HelpFolder());
        QFile page(s.HelpFolder() + "Console.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        // Of the three calls, two reach the handler: the existing page by its path and the
        // documentation's main page. The main page is opened even though no such file was made.
        s.ShowHelpPage("Console.html");
        s.ShowHelpPage("Missing.html");
        s.ShowHelpPage(QString());
        // The handler is removed before comparing, so the lambda holding a reference to the local
        // list does not stay installed.
        SetOpenUrlHandler({});
        QCOMPARE(opened, (QStringList{s.HelpFolder() + "Console.html", s.HelpFolder() + "Vexmira Documentation.html"}));
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
