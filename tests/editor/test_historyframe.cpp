// The History panel with its file: loading at set-up, saving at exit with
// its dialog, box and log line, and the editor kept in step with the lines.
#include "core/globalvariables.h"
#include "core/historylines.h"
#include "core/uiseam.h"
#include "core/utilitiesunit.h"
#include "core/vexmirastrings.h"
#include "editor/frmhistory.h"

#include <QFile>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "../common/tempsession.h"
#include "../common/testfiles.h"

// Tests the History panel against a temporary session: the history file lives in its configuration
// folder, save dialogs are answered from m_dialogAnswer, and message boxes are collected in
// m_temp's requests.
class TestHistoryFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;
    // Every save dialog the panel asks for, in order.
    QList<FileDialogRequest> m_dialogs;
    // Returned to each dialog. An empty list is a cancelled dialog.
    QStringList m_dialogAnswer;

    // Ends with a separator: history.hst is appended to it directly.
    QString config() const { return AppSession->AppTempFolder(); }
    QString log() const { return QString::fromUtf8(ReadWholeFile(AppSession->Logfilename())); }

private slots:
    // A new session for each test; the history file is in use, with up to 5000 lines, at the
    // default path.
    void init()
    {
        m_temp = std::make_unique<TempSession>();
        m_temp->defaultAnswer = mrOk;
        usehistoryfile = true;
        Maxlinecount = 5000;
        HistoryFile = config() + "history.hst";
        m_dialogs.clear();
        m_dialogAnswer.clear();
        SetFileDialogHandler([this](const FileDialogRequest &r) {
            m_dialogs << r;
            return m_dialogAnswer;
        });
    }
    void cleanup() { m_temp.reset(); }

    void setupLoadsTheFile()
    {
        WriteWholeFile(HistoryFile, "x=1\r\ndisp('\xe9')\nplot(x)\r\n");
        THistoryFrame frame;
        frame.Setup();
        QCOMPARE(frame.Lines()->Lines, (QStringList{"x=1", "disp('\u00e9')", "plot(x)"}));
        QCOMPARE(frame.history()->text(), QString("x=1\ndisp('\u00e9')\nplot(x)"));
    }

    void setupWithoutTheFileInUseLoadsNothing()
    {
        WriteWholeFile(HistoryFile, "x=1\r\n");
        usehistoryfile = false;
        THistoryFrame frame;
        frame.Setup();
        QVERIFY(frame.Lines()->Lines.isEmpty());
    }

    void editorFollowsTheLines()
    {
        // With at most 4 lines, each addition, including the repeated b and the two-line "c\nd",
        // must leave the editor equal to the lines joined by LF.
        Maxlinecount = 4;
        THistoryFrame frame;
        frame.Setup();
        for (const char *c : {"a", "b", "b", "c\nd"}) {
            frame.AddLine(c);
            QCOMPARE(frame.history()->text(), frame.Lines()->Lines.join('\n'));
        }
        frame.AddLine("e"); // the roll-over empties the history
        QCOMPARE(frame.Lines()->Lines.size(), 1);
        QCOMPARE(frame.history()->text(), frame.Lines()->Lines.first());
        frame.AddLine("f");
        QCOMPARE(frame.history()->text(), frame.Lines()->Lines.join('\n'));
    }

    // The three-line command counts as three lines, so 5 in all.
    void multiLineCommandThenDeleteSelection()
    {
        THistoryFrame frame;
        frame.Setup();
        frame.AddLine("x=0");
        frame.AddLine("for i=1:2\n  x=x+i;\nend");
        frame.AddLine("disp(x)");
        QCOMPARE(frame.history()->lines(), 5);
        QCOMPARE(frame.Lines()->Lines.size(), 5);
        // The selection runs from inside line 2 to the start of line 4,
        // which deletes line 4 as well.
        frame.history()->setSelection(1, 2, 3, 0);
        frame.DeleteSelection();
        // Lines that are only partly selected go whole; x=0 and disp(x) remain.
        QCOMPARE(frame.Lines()->Lines, (QStringList{"x=0", "disp(x)"}));
        QCOMPARE(frame.history()->text(), QString("x=0\ndisp(x)"));
    }

    void save_data()
    {
        QTest::addColumn<QString>("file");     // the setting; $C the configuration folder
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("answer"); // the save dialog's answer
        QTest::addColumn<QString>("written");  // where the history lands; empty: nowhere
        QTest::addColumn<bool>("asked");
        QTest::newRow("existing file is written") << "$C/mine.hst" << true << QStringList{} << "$C/mine.hst" << false;
        // An empty setting falls back to history.hst in the configuration folder.
        QTest::newRow("empty File takes the default") << "" << false << QStringList{} << "$C/history.hst" << false;
        QTest::newRow("default not there yet") << "$C/history.hst" << false << QStringList{} << "$C/history.hst"
                                               << false;
        // A file in a folder that does not exist makes the panel ask for a name; the answer
        // becomes the file that is written.
        QTest::newRow("chosen file gone, a new name") << "$C/gone/mine.hst" << false << QStringList{"$C/new.hst"}
                                                      << "$C/new.hst" << true;
        // A cancelled dialog writes nothing and logs no save.
        QTest::newRow("chosen file gone, cancelled") << "$C/gone/mine.hst" << false << QStringList{} << "" << true;
    }
    void save()
    {
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QFETCH(QStringList, answer);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        // Replaces "$C/" with the configuration folder, which already ends with a separator.
        auto expand = [this](QString s) { return s.replace("$C/", config()); };
        HistoryFile = expand(file);
        if (exists)
            WriteWholeFile(HistoryFile, "old\r\n");
        for (const QString &a : answer)
            m_dialogAnswer << expand(a);
        THistoryFrame frame;
        frame.Setup();
        // The lines are set directly, so the file's old content plays no part in what is written.
        frame.Lines()->Lines = QStringList{"a=1", "b=2"};
        frame.SaveHistory();
        QCOMPARE(m_dialogs.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(m_dialogs.first().caption, rssavehistorytitle);
            QCOMPARE(m_dialogs.first().filter, rshistoryfilter);
            QCOMPARE(m_dialogs.first().initialDir, config());
        }
        // No message box in any row.
        QVERIFY(m_temp->requests.isEmpty());
        if (written.isEmpty()) {
            QVERIFY(!log().contains("History saved"));
            return;
        }
        // The lines are written with CRLF and replace the old content, and the setting now names
        // the file that was written.
        QCOMPARE(ReadWholeFile(expand(written)), QByteArray("a=1\r\nb=2\r\n"));
        QCOMPARE(HistoryFile, expand(written));
        QVERIFY2(log().contains("History saved to " + expand(written)), qPrintable(log()));
    }

    void notInUseSavesNothing()
    {
        usehistoryfile = false;
        THistoryFrame frame;
        frame.AddLine("a=1");
        frame.SaveHistory();
        QVERIFY(!QFile::exists(HistoryFile));
    }

    // A failed write: the box with the reason, the log line, and the
    // history of the last run still in its file.
    void writeFailureKeepsTheOldFile()
    {
        WriteWholeFile(HistoryFile, "old 1\r\nold 2\r\n");
        THistoryFrame frame;
        frame.Setup();
        // 3000 lines of about 14 bytes each, far more than the 4096-byte cap set just below.
        for (int i = 0; i < 3000; ++i)
            frame.Lines()->Lines << QStringLiteral("command %1").arg(i);
        {
            // The cap lasts only for this block, so the reads that follow are not limited.
            FileSizeLimit limit(4096);
            frame.SaveHistory();
        }
        // The failed write leaves the previous file byte for byte.
        QCOMPARE(ReadWholeFile(HistoryFile), QByteArray("old 1\r\nold 2\r\n"));
        QCOMPARE(m_temp->requests.size(), 1);
        QCOMPARE(m_temp->requests.first().caption, rserror);
        QCOMPARE(m_temp->requests.first().type, mtError);
        // The box holds the history error text, a line break, then a reason that must not be
        // empty.
        QVERIFY(m_temp->requests.first().text.startsWith(rshistoryerror + "\n"));
        QVERIFY(m_temp->requests.first().text.size() > rshistoryerror.size() + 1);
        QVERIFY2(log().contains("Error - History saving <"), qPrintable(log()));
        QVERIFY2(log().contains("> to" + HistoryFile), qPrintable(log()));
        QVERIFY(!log().contains("History saved to"));
    }
};

// QTEST_MAIN builds a full application, which the panel's widgets need.
QTEST_MAIN(TestHistoryFrame)
#include "test_historyframe.moc"
