// A disk that fills up part-way through a write, for each kind of file the
// program writes: the old file stays byte for byte, and the user is told
// what could not be written and why. Exit loses nothing of the settings or
// the history.
#include "core/appsession.h"
#include "core/globalvariables.h"
#include "core/gui/editorutils.h"
#include "core/helperscripts.h"
#include "core/historylines.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "editor/historypanel.h"
#include "environment/preferencesform.h"
#include "mainwindow/mainide.h"

#include <QDir>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "../common/diskfull.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"

namespace {
// The write paths under test. The rows store them as int, because no metatype is declared for
// Writer.
enum Writer { Exit, RollOver, ConfigText, HtmlExport, TextExport, HelperScripts };

// Known contents seeded before each test, so kept files can be compared byte for byte afterwards.
const QByteArray kIni = "[General]\nVersion=old\n[usertoolbar]\ncount=1\ncaption1=mine\n";
const QByteArray kHistory = "old 1\r\nold 2\r\n";
const QByteArray kBackup = "archived\r\n";
const QByteArray kExport = "the export before\n";
// Qt's text for a full disk, which every expected message contains.
const QString kNoSpace = qt_error_string(ENOSPC);
} // namespace

class TestDiskFull : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;
    // The name is appended directly, so AppTempFolder() ends in a separator, as the "$C/"
    // replacement below also assumes.
    QString config(const QString &name) const { return AppSession->AppTempFolder() + name; }

private slots:
    void init()
    {
        m_temp = std::make_unique<TempSession>();
        // Every message box is answered with OK and its text recorded in boxes.
        m_temp->defaultAnswer = mrOk;
        usehistoryfile = true;
        Maxlinecount = 5000;
        HistoryFile = config("history.hst");
        WriteWholeFile(AppSession->iniLoc(), kIni);
        WriteWholeFile(HistoryFile, kHistory);
        WriteWholeFile(config("history_backup.hst"), kBackup);
        for (const char *name : {"export.html", "export.txt"})
            WriteWholeFile(config(QLatin1String(name)), kExport);
        // Exports go straight to the seeded export.html or export.txt, chosen by the default
        // extension, without showing a dialog.
        SetFileDialogHandler([this](const FileDialogRequest &r) {
            return QStringList{config(r.defaultExt == ".html" ? "export.html" : "export.txt")};
        });
    }
    void cleanup() { m_temp.reset(); }

    void writeBreaksOff_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("full");      // the file that fills up; empty: every file
        QTest::addColumn<QStringList>("kept");  // files that must be as they were
        QTest::addColumn<QStringList>("told");  // what the boxes must say, one box each
        // "$C/" stands for the configuration folder and is replaced before comparing. The
        // helper-script rows keep no files and check only the message up to ": ".
        QTest::newRow("settings at exit (local.ini was wiped)")
            << int(Exit) << "local.ini" << QStringList{"local.ini"}
            << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": $C/local.ini"};
        QTest::newRow("history at exit (was emptied)")
            << int(Exit) << "history.hst" << QStringList{"history.hst"}
            << QStringList{rshistoryerror + "\nError when writing to disk. (" + kNoSpace + ")"};
        QTest::newRow("everything at exit")
            << int(Exit) << "" << QStringList{"local.ini", "history.hst"}
            << QStringList{rshistoryerror + "\nError when writing to disk. (" + kNoSpace + ")",
                           "File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": $C/local.ini"};
        QTest::newRow("history backup at the roll-over")
            << int(RollOver) << "history_backup.hst" << QStringList{"history_backup.hst"}
            << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": $C/history_backup.hst"};
        QTest::newRow("configuration text saved in the preferences")
            << int(ConfigText) << "local.ini" << QStringList{"local.ini"}
            << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": $C/local.ini"};
        QTest::newRow("HTML export") << int(HtmlExport) << "export.html" << QStringList{"export.html"}
                                     << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": $C/export.html"};
        QTest::newRow("text export") << int(TextExport) << "export.txt" << QStringList{"export.txt"}
                                     << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": $C/export.txt"};
        QTest::newRow("generated vexmiraserver.m")
            << int(HelperScripts) << "vexmiraserver.m" << QStringList{}
            << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": "};
        QTest::newRow("copied helper script")
            << int(HelperScripts) << "Vexmira_GetVars.m" << QStringList{}
            << QStringList{"File I/O error.\r\nEWriteError\r\n" + kNoSpace + ": "};
    }
    void writeBreaksOff()
    {
        QFETCH(int, writer);
        QFETCH(QString, full);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, told);
        // Read before the disk is limited.
        QMap<QString, QByteArray> before;
        for (const QString &f : kept)
            before[f] = ReadWholeFile(config(f));

        {
            // Room for a few bytes: the write starts and breaks off.
            DiskFull disk(10, full);
            // The braces around the DiskFull end it before the files are read back and the boxes
            // checked.
            switch (writer) {
            case Exit: {
                TMainIDE w;
                w.HistoryFrame->AddLine("disp(1)");
                // Boxes from the window's start-up are dropped, so only those from closing are
                // counted.
                m_temp->clearBoxes();
                QVERIFY(w.FormClose());
                break;
            }
            case RollOver: {
                // The limit is 3 lines, with 2 old ones already there. Adding "b" makes 4, which
                // starts the roll-over to the backup. The backup fails, so all 5 lines stay, and
                // only one box is shown.
                Maxlinecount = 3;
                THistoryFrame frame;
                frame.Setup();
                frame.AddLine("a");
                frame.AddLine("b"); // past the limit: the backup fails, the lines stay
                frame.AddLine("c"); // tried again, not told again
                QCOMPARE(frame.Lines()->Lines.size(), 5);
                break;
            }
            case ConfigText: {
                Tpreferencesform form;
                form.Fill();
                form.configmemo()->setText("[General]\nVersion=edited\n");
                form.SaveConfigFileText();
                break;
            }
            case HtmlExport:
            case TextExport: {
                THistoryFrame frame;
                frame.Setup();
                if (writer == HtmlExport)
                    SaveEditorAsHtml(frame.history());
                else
                    SaveEditorAsText(frame.history());
                break;
            }
            case HelperScripts: {
                const THelperScriptsFailure failure =
                    PrepareHelperScripts(QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/"), 7);
                QVERIFY(failure.Failed());
                // What the connect sequence shows.
                ShowFileIOError(failure.ClassName, failure.Message);
                CleanTempScriptsFolder();
                break;
            }
            }
        }

        // The kept files must match their contents from before the write.
        for (const QString &f : kept)
            QCOMPARE(ReadWholeFile(config(f)), before[f]);
        // One box for each expected message, in order. Each box must start with its message and
        // may say more.
        QCOMPARE(m_temp->boxes.size(), told.size());
        for (int i = 0; i < told.size(); ++i) {
            const QString want = QString(told.at(i)).replace("$C/", AppSession->AppTempFolder());
            QVERIFY2(m_temp->boxes.at(i).startsWith(want), qPrintable(m_temp->boxes.at(i)));
        }
        // Nothing half-written is left beside them.
        QCOMPARE(QDir(AppSession->AppTempFolder()).entryList({".vexmira-save-*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // The same exit with room on the disk writes both: the rows above fail
    // because of the disk alone.
    void exitWithRoomWritesBoth()
    {
        {
            TMainIDE w;
            w.HistoryFrame->AddLine("disp(1)");
            QVERIFY(w.FormClose());
        }
        // The history gains the new line with CRLF after the old lines.
        QCOMPARE(ReadWholeFile(HistoryFile), kHistory + "disp(1)\r\n");
        QVERIFY(ReadWholeFile(AppSession->iniLoc()).contains("caption1=mine"));
        // Both the seeded user toolbar entry and the Maxlinecount set in init are written to the
        // settings file.
        QVERIFY(ReadWholeFile(AppSession->iniLoc()).contains("Maxlinecount=5000"));
        QVERIFY(m_temp->boxes.isEmpty());
    }
};

QTEST_MAIN(TestDiskFull)
#include "test_diskfull.moc"
