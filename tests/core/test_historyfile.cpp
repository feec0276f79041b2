// The history file: decoding, line ends, one entry per line, safe writing,
// and the roll-over's backup file.
#include "core/globalvariables.h"
#include "core/appsession.h"
#include "core/historyfile.h"
#include "core/historylines.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QFile>
#include <QUtf8StringView>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/hostilefiles.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"


// Tests the history file: decoding and line ends on load, refusing paths that are not regular
// files, saves that keep the old file when they fail, the backup path and its appending, merging
// with a second instance, and choosing where to save.
class TestHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Globals are shared between slots; HistoryFile is set by each test that needs it.
        usehistoryfile = true;
        Maxlinecount = 5000;
    }

    void load_data()
    {
        // A line ends at LF with an optional CR before it; any other CR stays in the line, and
        // each line is decoded as UTF-8 only when its bytes are valid UTF-8, otherwise as Latin-1.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CRLF") << QByteArray("a=1\r\nb=2\r\n") << QStringList{"a=1", "b=2"};
        QTest::newRow("LF") << QByteArray("a=1\nb=2\n") << QStringList{"a=1", "b=2"};
        QTest::newRow("no final line end") << QByteArray("a=1\r\nb=2") << QStringList{"a=1", "b=2"};
        QTest::newRow("empty line kept inside") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // Both a CRLF and a bare LF end an empty line, so two leading empty lines are kept.
        QTest::newRow("empty first line") << QByteArray("\r\n\nb\r\n") << QStringList{"", "", "b"};
        QTest::newRow("LF and CRLF mixed") << QByteArray("a\nb\r\nc\n") << QStringList{"a", "b", "c"};
        QTest::newRow("CR inside a line kept") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
        QTest::newRow("UTF-8") << QByteArray("disp('\xc3\xa9t\xc3\xa9')\r\n") << QStringList{"disp('\u00e9t\u00e9')"};
        QTest::newRow("Latin-1 bytes are not lost")
            << QByteArray("disp('\xe9t\xe9')\r\n") << QStringList{"disp('\u00e9t\u00e9')"};
        // Decoding is chosen per line: the first line is valid UTF-8, while the second's bytes are
        // not, so only that line is read as Latin-1.
        QTest::newRow("mixed UTF-8 and Latin-1") << QByteArray("\xc3\xa9\r\n\xe9\xff\r\n")
                                                 << QStringList{"\u00e9", "\u00e9\u00ff"};
        QTest::newRow("overlong form read as Latin-1") << QByteArray("\xc0\xaf\n") << QStringList{"\u00c0\u00af"};
        QTest::newRow("cut-off sequence at the end") << QByteArray("x\xe2\x82") << QStringList{"x\u00e2\u0082"};
        // The byte-order mark is dropped from the first line and is not part of "x=1".
        QTest::newRow("byte-order mark skipped") << QByteArray("\xef\xbb\xbfx=1\r\n") << QStringList{"x=1"};
        // An empty file gives no lines, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir tmp;
        const QString file = tmp.filePath("history.hst");
        WriteWholeFile(file, bytes);
        // The "stale" entry checks that loading replaces the list instead of appending to it.
        THistoryLineList got(QStringList{"stale"});
        QVERIFY(LoadHistoryFile(file, got).Ok);
        QCOMPARE(got.toStringList(), lines);
        // The editor's text, made from the file's bytes, is the lines
        // joined by LF.
        QCOMPARE(HistoryEditorText(got), lines.join('\n').toUtf8());
    }

    void missingFileLoadsEmpty()
    {
        THistoryLineList got(QStringList{"stale"});
        // A missing file is not an error: the load reports Ok and leaves the list empty.
        QVERIFY(LoadHistoryFile("/nonexistent/history.hst", got).Ok);
        QVERIFY(got.isEmpty());
    }

    // A history file that is no regular file, or far larger than the line
    // limit lets the program write, is left unread with its reason in words
    // and a line in the session log, instead of blocking or filling memory.
    void hostileHistoryFiles_data() { AddHostileFileRows(); }
    // Kinds and reasons come from AddHostileFileRows; TempSession provides the session whose log
    // file is checked at the end.
    void hostileHistoryFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempSession temp;
        Maxlinecount = 3;
        const QString file = temp.path("history.hst");
        // The planted size is one byte more than MaxHistoryFileBytes allows for a limit of 3, so
        // the size case is just past the bound.
        QVERIFY(PlantHostileFile(file, kind, "a=1\r\n", MaxHistoryFileBytes(Maxlinecount) + 1));
        // The lambda yields 0 only when the load reports failure and the stale entry is gone; run
        // through RunGuarded, a load that did anything else gives a result other than 0.
        const auto load = [&file] {
            THistoryLineList got(QStringList{"stale"});
            const THistoryFileStatus status = LoadHistoryFile(file, got);
            return !status.Ok && got.isEmpty() ? 0 : 1;
        };
        QCOMPARE(RunGuarded(load), 0);

        // The load is repeated outside the guard to read the status text and the log.
        THistoryLineList got;
        const THistoryFileStatus status = LoadHistoryFile(file, got);
        QVERIFY(!status.Ok);
        QVERIFY2(status.ErrorText.contains(reason), qPrintable(status.ErrorText));
        QVERIFY(got.isEmpty());
        // A refused file must also be recorded in the session log with this sentence.
        QVERIFY(ReadWholeFile(AppSession->Logfilename()).contains(("The file " + file + " was not read: ").toUtf8()));
    }

    // The history and its backup are never written where no regular file
    // is: a save through a link to a device would replace the device, and
    // appending to a FIFO blocked the roll-over for ever.
    void writesLeaveWhatIsNoRegularFile_data()
    {
        // False saves the history through a symbolic link to a FIFO; true appends the backup
        // straight to the FIFO.
        QTest::addColumn<bool>("backup");
        QTest::newRow("history saved through a link to a FIFO") << false;
        QTest::newRow("backup that is a FIFO blocked the roll-over") << true;
    }
    void writesLeaveWhatIsNoRegularFile()
    {
        QFETCH(bool, backup);
        QTemporaryDir tmp;
        const QString fifo = tmp.filePath("fifo");
        // mkfifo makes a named pipe readable and writable by the owner only; opening one for
        // writing with no reader can block, which is why the write below is guarded.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString target = backup ? fifo : tmp.filePath("history.hst");
        if (!backup)
            QVERIFY(QFile::link(fifo, target));
        const THistoryLineList lines(QStringList{"a=1"});
        const auto write = [&] {
            const THistoryFileStatus s = backup ? AppendHistoryBackup(target, lines) : SaveHistoryFile(target, lines);
            return s.Ok ? 1 : 0;
        };
        // Same split as above: the guarded run checks that the write fails, the direct run reads
        // its error text.
        QCOMPARE(RunGuarded(write), 0);
        const THistoryFileStatus status = backup ? AppendHistoryBackup(target, lines) : SaveHistoryFile(target, lines);
        QVERIFY(!status.Ok);
        QVERIFY2(status.ErrorText.contains("is a FIFO, not a regular file"), qPrintable(status.ErrorText));
        // The FIFO must still be a FIFO afterwards, so the save did not replace it with a regular
        // file.
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void saveWritesCrLfAndReadsBack()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("history.hst");
        const QStringList lines{"x = 1", "disp('\u00e9')", "% Session Started"};
        QVERIFY(SaveHistoryFile(file, lines).Ok);
        // Saving writes UTF-8 with CRLF after every line, the last included, and loading gives
        // back the same strings.
        QCOMPARE(ReadWholeFile(file), QByteArray("x = 1\r\ndisp('\xc3\xa9')\r\n% Session Started\r\n"));
        THistoryLineList back;
        QVERIFY(LoadHistoryFile(file, back).Ok);
        QCOMPARE(back.toStringList(), lines);
    }

    // A write that breaks off half way (a full disk) must leave the old
    // history as it was, and say so.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("history.hst");
        WriteWholeFile(file, "old 1\r\nold 2\r\n");
        QStringList big;
        // 2000 lines of about 18 bytes each, CRLF included, come to far more than the 4096-byte
        // limit, so the save breaks off part way.
        for (int i = 0; i < 2000; ++i)
            big << QStringLiteral("command number %1").arg(i);
        THistoryFileStatus status;
        {
            // The limit is scoped to this block, so it applies only to this save and ends at the
            // closing brace.
            FileSizeLimit limit(4096);
            status = SaveHistoryFile(file, big);
        }
        QVERIFY(!status.Ok);
        QVERIFY(!status.ErrorText.isEmpty());
        QCOMPARE(ReadWholeFile(file), QByteArray("old 1\r\nold 2\r\n"));
        // Only history.hst is left: a failed save leaves no temporary or partly written file in
        // the folder.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"history.hst"});
    }

    void unwritableFolderFails()
    {
        // A save into a folder that does not exist fails with error text instead of creating the
        // folder.
        const THistoryFileStatus s = SaveHistoryFile("/nonexistent/folder/history.hst", QStringList{"a"});
        QVERIFY(!s.Ok);
        QVERIFY(!s.ErrorText.isEmpty());
    }

    void entries_data()
    {
        // HistoryEntriesOf splits a command at LF, CRLF or a lone CR and drops empty pieces, so a
        // trailing line end adds no entry.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("one line") << "x=1" << QStringList{"x=1"};
        QTest::newRow("pasted lines") << "a=1\nb=2\nc=3" << QStringList{"a=1", "b=2", "c=3"};
        QTest::newRow("CRLF paste") << "a=1\r\nb=2\r\n" << QStringList{"a=1", "b=2"};
        QTest::newRow("lone CR") << "a=1\rb=2" << QStringList{"a=1", "b=2"};
        QTest::newRow("empty lines dropped") << "a\n\n\nb\n" << QStringList{"a", "b"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void entries()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, entries);
        QCOMPARE(HistoryEntriesOf(command), entries);
    }

    void multiLineCommandThenDelete()
    {
        THistoryLines h;
        h.AddLine("before");
        // A command of several lines is stored as one entry per line.
        h.AddLine("for i=1:3\n  disp(i)\nend");
        h.AddLine("after");
        QCOMPARE(h.Lines.toStringList(), (QStringList{"before", "for i=1:3", "  disp(i)", "end", "after"}));
        // The editor's second and third lines are the entries deleted.
        h.DeleteLines(1, 2);
        QCOMPARE(h.Lines.toStringList(), (QStringList{"before", "end", "after"}));
        // DeleteLines takes first and last indexes, both included; a last index past the end is
        // limited to the last entry, so 2 to 99 removes only "after".
        h.DeleteLines(2, 99);
        QCOMPARE(h.Lines.toStringList(), (QStringList{"before", "end"}));
        QString out;
        // Recall sees only the entries left after deleting.
        QVERIFY(h.Recall("", "up", out));
        QCOMPARE(out, QString("end"));
    }

    // Lines read from the file and lines added later, deleted and saved as one list.
    void fileLinesAndAddedLinesTogether()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath("history.hst");
        WriteWholeFile(file, "l1\r\nl\xc3\xa9" "2\r\nl3\r\n");
        THistoryLines h;
        QVERIFY(h.LoadFile(file).Ok);
        // The repeat check also compares an added line with the last line read from the file, so
        // this "l3" is dropped.
        h.AddLine("l3"); // a repeat of the file's last line
        h.AddLine("a1");
        h.AddLine("a2");
        QCOMPARE(h.Lines.toStringList(), (QStringList{"l1", "l\u00e92", "l3", "a1", "a2"}));
        // The second argument starts the text at index 1, leaving out "l1"; lines are joined by LF
        // with no final LF, and é is sent as UTF-8.
        QCOMPARE(HistoryEditorText(h.Lines, 1), QByteArray("l\xc3\xa9" "2\nl3\na1\na2"));
        // Indexes 1 to 3 remove "lé2", "l3" and "a1", one file line and one added line among them.
        h.DeleteLines(1, 3);
        QCOMPARE(h.Lines.toStringList(), (QStringList{"l1", "a2"}));
        QCOMPARE(HistoryEditorText(h.Lines), QByteArray("l1\na2"));
        QVERIFY(h.SaveFile(file).Ok);
        // The saved file has only the lines that are left, with CRLF.
        QCOMPARE(ReadWholeFile(file), QByteArray("l1\r\na2\r\n"));
        h.DeleteLines(0, 0);
        QCOMPARE(h.Lines.toStringList(), QStringList{"a2"});
        h.Lines.clear();
        QVERIFY(h.Lines.isEmpty());
        // An empty list gives empty editor text.
        QCOMPARE(HistoryEditorText(h.Lines), QByteArray());
    }

    void repeatedLineInsideAPasteKeptOnce()
    {
        THistoryLines h;
        h.AddLine("a");
        // The pasted "a" repeats the line before it, and the second "b" repeats the first, so both
        // are dropped.
        h.AddLine("a\nb\nb");
        QCOMPARE(h.Lines.toStringList(), (QStringList{"a", "b"}));
    }

    void backupName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backup");
        // The backup is always named history_backup.hst in the history file's folder, whatever the
        // history file is called.
        QTest::newRow("beside the file") << "/h/x/my.hst" << "/h/x/history_backup.hst";
        // An empty or blank File puts the backup in AppTempFolder, whose value ends in a slash, so
        // the path stays absolute.
        QTest::newRow("empty File: the default folder") << "" << "$C/history_backup.hst";
        QTest::newRow("blank File: the default folder") << "   " << "$C/history_backup.hst";
    }
    void backupName()
    {
        QFETCH(QString, file);
        QFETCH(QString, backup);
        const TempSession temp;
        const QString got = HistoryBackupFileName(file);
        QCOMPARE(got, backup.replace("$C/", AppSession->AppTempFolder()));
        QVERIFY(QFileInfo(got).isAbsolute());
    }

    // With an empty File the roll-over still writes its backup into the
    // configuration folder, not into whatever folder the program runs in.
    void rollOverWithEmptyFile()
    {
        const TempSession temp;
        const QString backup = AppSession->AppTempFolder() + "history_backup.hst";
        usehistoryfile = true;
        // An empty HistoryFile is the case checked here; the backup name then comes from the
        // session's folder.
        HistoryFile.clear();
        Maxlinecount = 2;
        THistoryLines h;
        // With a limit of 2, the third line starts the roll-over.
        for (const char *c : {"1", "2", "3"})
            h.AddLine(c);
        QCOMPARE(h.Lines.size(), 1);
        // LastBackupStatus records how the roll-over's backup write went.
        QVERIFY(h.LastBackupStatus.Ok);
        QCOMPARE(ReadWholeFile(backup), QByteArray("1\r\n2\r\n3\r\n"));
        QVERIFY(h.Lines.first().contains(backup));
    }

    void rollOverAppendsToBackup()
    {
        QTemporaryDir tmp;
        HistoryFile = tmp.filePath("history.hst");
        // An existing backup gets the rolled lines added after its own content; it is not
        // overwritten.
        WriteWholeFile(tmp.filePath("history_backup.hst"), "older\r\n");
        Maxlinecount = 3;
        THistoryLines h;
        h.AddLine("a\nb\nc\nd"); // a paste past the limit rolls over as well
        QCOMPARE(h.Lines.size(), 1);
        QVERIFY(h.Lines.first().startsWith("% Max number history lines achieved"));
        QCOMPARE(ReadWholeFile(tmp.filePath("history_backup.hst")), QByteArray("older\r\na\r\nb\r\nc\r\nd\r\n"));
    }

    void rollOverFailureKeepsTheLines()
    {
        // The backup's folder does not exist, so the roll-over cannot write it.
        HistoryFile = "/nonexistent/folder/history.hst";
        Maxlinecount = 1;
        THistoryLines h;
        h.AddLine("a");
        h.AddLine("b");
        // When the backup fails, the lines stay even though the limit of 1 is exceeded, so nothing
        // is lost; only LastBackupStatus shows the failure.
        QCOMPARE(h.Lines.toStringList(), (QStringList{"a", "b"}));
        QVERIFY(!h.LastBackupStatus.Ok);
    }

    // Bytes that are not UTF-8 are kept as read: a line not changed is
    // written back byte for byte, beside the lines added in this run.
    void bytesReadAreWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("FF FE (was rewritten as C3 BF C3 BE)") << QByteArray("\xff\xfe");
        QTest::newRow("Latin-1") << QByteArray("disp('caf\xe9')");
        QTest::newRow("lone continuation byte") << QByteArray("a\x80" "b");
        QTest::newRow("overlong form") << QByteArray("\xc0\xaf");
        QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80");
        QTest::newRow("cut-off sequence") << QByteArray("x\xe2\x82");
        QTest::newRow("UTF-8 beside Latin-1") << QByteArray("\xc3\xa9\xe9");
        QTest::newRow("NUL byte") << QByteArray("a\0b", 3);
        QTest::newRow("UTF-8 only") << QByteArray("disp('\xc3\xa9')");
    }
    void bytesReadAreWrittenBack()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir tmp;
        const QString file = tmp.filePath("history.hst");
        // The line under test sits between two plain lines, so it is saved as a middle line with a
        // CRLF on each side.
        const QByteArray old = "first\r\n" + line + "\r\nlast\r\n";
        WriteWholeFile(file, old);
        THistoryLines h;
        QVERIFY(h.LoadFile(file).Ok);
        // Still three lines in every row: not even a NUL byte ends a line.
        QCOMPARE(h.Lines.size(), 3);
        h.AddLine(QStringLiteral("disp('\u00e9')"));
        QVERIFY(h.SaveFile(file).Ok);
        // The old bytes come back unchanged and the new line follows in UTF-8 with CRLF, so lines
        // that were read are not converted again when saved.
        QCOMPARE(ReadWholeFile(file), old + "disp('\xc3\xa9')\r\n");
        // The editor gets text it can show: valid UTF-8 throughout.
        QVERIFY(QUtf8StringView(HistoryEditorText(h.Lines)).isValidUtf8());
    }

    // Two instances over one history file: the one that ends last adds its
    // new lines to what the file holds then, so neither drops the other's.
    // "% roll" stands for the roll-over's line.
    void twoInstances_data()
    {
        QTest::addColumn<QStringList>("file");     // at both starts; empty: no file
        QTest::addColumn<int>("firstDeletes");     // lines the first deletes from the top
        QTest::addColumn<QStringList>("first");    // its commands; it ends last
        QTest::addColumn<QStringList>("second");   // its commands; it ends first
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("expected"); // the file at the end
        QTest::addColumn<QStringList>("backup");
        // Both start from "old"; the second saves old, disp(222); the first then adds its new line
        // to that file instead of writing its own list.
        QTest::newRow("the second's lines survive the first's exit (were lost)")
            << QStringList{"old"} << 0 << QStringList{"disp(111)"} << QStringList{"disp(222)"} << 5000
            << QStringList{"old", "disp(222)", "disp(111)"} << QStringList{};
        QTest::newRow("nothing entered in the first keeps the second's")
            << QStringList{"old"} << 0 << QStringList{} << QStringList{"b"} << 5000 << QStringList{"old", "b"}
            << QStringList{};
        QTest::newRow("no file at either start") << QStringList{} << 0 << QStringList{"a"} << QStringList{"b"} << 5000
                                                 << QStringList{"b", "a"} << QStringList{};
        // The second saves o1, o2, b; the first removes its deleted o1 from that file and adds a,
        // giving o2, b, a.
        QTest::newRow("a line deleted in the first stays deleted")
            << QStringList{"o1", "o2"} << 1 << QStringList{"a"} << QStringList{"b"} << 5000
            << QStringList{"o2", "b", "a"} << QStringList{};
        QTest::newRow("alone, deleting is saved as it is") << QStringList{"o1", "o2"} << 1 << QStringList{"a"}
                                                           << QStringList{} << 5000 << QStringList{"o2", "a"}
                                                           << QStringList{};
        // Neither instance passes 4 lines alone, but the first's save merges to six: all six go to
        // the backup in file order, and the file keeps only the roll-over line.
        QTest::newRow("together past the limit: rolled over")
            << QStringList{"o1", "o2"} << 0 << QStringList{"a1", "a2"} << QStringList{"b1", "b2"} << 4
            << QStringList{"% roll"} << QStringList{"o1", "o2", "b1", "b2", "a1", "a2"};
        // The second passes 2 lines when adding b2 and rolls over o1, b1, b2 into the backup; the
        // first's save then adds its a1 after the file's roll-over line.
        QTest::newRow("the second rolled over: its file, then the first's lines")
            << QStringList{"o1"} << 0 << QStringList{"a1"} << QStringList{"b1", "b2"} << 2
            << QStringList{"% roll", "a1"} << QStringList{"o1", "b1", "b2"};
    }
    void twoInstances()
    {
        QFETCH(QStringList, file);
        QFETCH(int, firstDeletes);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, maxLines);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, backup);
        QTemporaryDir tmp;
        HistoryFile = tmp.filePath("history.hst");
        const QString backupFile = tmp.filePath("history_backup.hst");
        auto crlf = [](const QStringList &lines) {
            QByteArray out;
            for (const QString &l : lines)
                out += l.toUtf8() + "\r\n";
            return out;
        };
        if (!file.isEmpty())
            WriteWholeFile(HistoryFile, crlf(file));
        Maxlinecount = maxLines;
        THistoryLines a, b;
        // Both instances read the file at start; with no file, RememberFile just records the path
        // without reading it.
        for (THistoryLines *h : {&a, &b}) {
            if (file.isEmpty())
                h->RememberFile(HistoryFile);
            else
                QVERIFY(h->LoadFile(HistoryFile).Ok);
        }
        // With firstDeletes of 0 the range is 0 to -1, and the rows expect that to delete nothing.
        a.DeleteLines(0, firstDeletes - 1);
        for (const QString &c : first)
            a.AddLine(c);
        for (const QString &c : second)
            b.AddLine(c);
        // The second saves first and the first saves last, so the first's save is the one that
        // merges with the other's lines.
        QVERIFY(b.SaveFile(HistoryFile).Ok);
        QVERIFY(a.SaveFile(HistoryFile).Ok);

        // The roll-over line is "% " followed by rshistorymaxachieved filled in with the backup's
        // path.
        const QString rolled = QStringLiteral("% ") + FormatStr1(rshistorymaxachieved, backupFile);
        expected.replaceInStrings(QStringLiteral("% roll"), rolled);
        // Compared as decoded text so that a mismatch prints readable lines.
        QCOMPARE(QString::fromUtf8(ReadWholeFile(HistoryFile)), QString::fromUtf8(crlf(expected)));
        QCOMPARE(a.Lines.toStringList(), expected);
        // An empty backup column means no backup file was made, shown by ReadWholeFile's
        // "(unreadable)" result.
        QCOMPARE(ReadWholeFile(backupFile), backup.isEmpty() ? QByteArray("(unreadable)") : crlf(backup));
        // No lock file is left after the two saves.
        QVERIFY(!QFileInfo::exists(HistoryFile + ".lock"));
    }

    void plan_data()
    {
        // Each row gives the settings and whether the file exists, then the expected choice: skip,
        // write to FileName, or ask with the dialog opening in InitialDir.
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("file"); // $C: the configuration folder
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("configSub");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("initialDir");
        QTest::newRow("file not in use") << false << "$C/history.hst" << true << false << int(THistorySavePlan::Skip)
                                         << "" << "";
        QTest::newRow("existing file") << true << "$C/mine.hst" << true << false << int(THistorySavePlan::Write)
                                       << "$C/mine.hst" << "";
        // An empty File means the default history.hst in the configuration folder, which is
        // written even though it does not exist yet.
        QTest::newRow("empty File: the default") << true << "" << false << false << int(THistorySavePlan::Write)
                                                 << "$C/history.hst" << "";
        QTest::newRow("default not there yet") << true << "$C/history.hst" << false << false
                                               << int(THistorySavePlan::Write) << "$C/history.hst" << "";
        // A chosen file whose folder is gone is not written to: the user is asked, with the dialog
        // opening in the configuration folder, or in its "config" subfolder when that exists.
        QTest::newRow("chosen file gone: ask") << true << "$C/gone/mine.hst" << false << false
                                               << int(THistorySavePlan::Ask) << "" << "$C/";
        QTest::newRow("chosen file gone: ask in config") << true << "$C/gone/mine.hst" << false << true
                                                         << int(THistorySavePlan::Ask) << "" << "$C/config";
    }
    void plan()
    {
        QFETCH(bool, use);
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QFETCH(bool, configSub);
        QFETCH(int, action);
        QFETCH(QString, target);
        QFETCH(QString, initialDir);
        QTemporaryDir tmp;
        // The trailing slash lets "$C/" in the data be replaced with a full folder path.
        const QString config = tmp.path() + "/";
        auto expand = [&](QString s) { return s.replace("$C/", config); };
        if (exists)
            WriteWholeFile(expand(file), "x\r\n");
        if (configSub)
            QDir().mkpath(config + "config");
        const THistorySavePlan p = PlanHistorySave(use, expand(file), config);
        QCOMPARE(int(p.Action), action);
        QCOMPARE(p.FileName, expand(target));
        QCOMPARE(p.InitialDir, expand(initialDir));
    }
};

// Creates a core application without a GUI.
QTEST_GUILESS_MAIN(TestHistoryFile)
#include "test_historyfile.moc"
