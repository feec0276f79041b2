// Find in files: masks, text search, scopes, captions, cancel, link loops.
#include "workspace/findinfiles.h"

#include "filefixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace filefixture;

// Each slot makes its own files in a QTemporaryDir; the search-object slots hook Status, Yield and
// Cancelled with lambdas to record what TFileSearch reports.
class TestFindInFiles : public QObject
{
    Q_OBJECT

private slots:
    // The search is case-sensitive and does not match across a CR LF line end; a last line without
    // a line end is still searched, and UTF-8 text matches. In the last row "needle" starts at
    // 1048574, two bytes before the 1 MiB mark, so it spans that border.
    void fileContainsText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain") << QByteArray("x = 1;\nAbc here\n") << "Abc" << true;
        QTest::newRow("case-sensitive") << QByteArray("only abc\n") << "Abc" << false;
        QTest::newRow("not across CR LF") << QByteArray("ab\r\ncd\r\n") << "b\r\nc" << false;
        QTest::newRow("last line without end") << QByteArray("a\nlast") << "last" << true;
        QTest::newRow("empty file") << QByteArray() << "x" << false;
        QTest::newRow("utf-8") << QByteArray("größe = 3\n") << QString::fromUtf8("öß") << true;
        QByteArray border(1 << 20, 'a');
        border.chop(2);
        border += "needle";
        QTest::newRow("across a block border") << border << "needle" << true;
    }
    void fileContainsText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("f.txt"), content));
        QCOMPARE(FileContainsText(dir.filePath("f.txt"), text) == TTextSearch::Found, found);
    }

    // A FIFO, a missing path and a folder each give NotFound without being read.
    void fileContainsTextNeverOpensOthers()
    {
        QTemporaryDir dir;
        QVERIFY(makeFifo(dir.filePath("pipe")));
        QCOMPARE(FileContainsText(dir.filePath("pipe"), "x"), TTextSearch::NotFound);
        QCOMPARE(FileContainsText(dir.filePath("missing"), "x"), TTextSearch::NotFound);
        QCOMPARE(FileContainsText(dir.path(), "x"), TTextSearch::NotFound);
    }

    // With "*.m" only the regular files "a.m" and "ab.m" are listed: matching is case-sensitive so
    // "b.M" is left out, as are the folder "x.m" and the link to it, and binary content does not
    // matter. A mask list joined by ";" makes the call return false and leaves the list empty.
    void masks()
    {
        QTemporaryDir dir;
        QVERIFY(makeDir(dir.filePath("x.m")));
        QVERIFY(makeFile(dir.filePath("a.m")));
        QVERIFY(makeFile(dir.filePath("b.M")));
        QVERIFY(makeFile(dir.filePath("c.txt")));
        QVERIFY(makeFile(dir.filePath("ab.m"), QByteArray("\x00\x01\x02", 3)));
        QVERIFY(makeLink(dir.filePath("x.m"), dir.filePath("tofolder.m")));
        QStringList list;
        QVERIFY(ListFilesByMask(dir.path(), "*.m", false, list));
        QCOMPARE(list, (QStringList{dir.filePath("a.m"), dir.filePath("ab.m")}));
        list.clear();
        QVERIFY(ListFilesByMask(dir.path(), "?.m", true, list));
        QCOMPARE(list, QStringList{dir.filePath("a.m")});
        list.clear();
        QVERIFY(!ListFilesByMask(dir.path(), "*.m;*.txt", false, list));
        QVERIFY(list.isEmpty());
    }

    // Files come folder by folder: w, then sub, then sub/deep, and the link "loop" back to w is
    // not followed, so FoldersSearched is 3. The status counts the 2 folders below the root and "0
    // / 3" located files; in the text pass it shows "checked / total : path". With "Abc",
    // "other.m" (only "abc") drops out while "low.m" matches on its second line.
    void scopeWithSubfolders()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("w");
        QVERIFY(makeFile(root + "/top.m", "Abc\n"));
        QVERIFY(makeFile(root + "/sub/deep/low.m", "abc\nAbc\n"));
        QVERIFY(makeFile(root + "/sub/other.m", "abc\n"));
        QVERIFY(makeFile(root + "/sub/note.txt", "Abc\n"));
        QVERIFY(makeLink(root, root + "/sub/loop"));
        TFileSearch search;
        QStringList statuses;
        int yields = 0;
        search.Status = [&](const QString &s) { statuses << s; };
        search.Yield = [&] { ++yields; };
        TFindRequest r;
        r.Folders = {root + "/"};
        r.Subfolders = true;
        r.Pattern = "*.m";
        TFindOutcome out = search.Run(r);
        QCOMPARE(out.Files, (QStringList{root + "/top.m", root + "/sub/other.m", root + "/sub/deep/low.m"}));
        QCOMPARE(out.FoldersSearched, 3);
        QCOMPARE(out.FilesListed, 3);
        QVERIFY(statuses.contains("2 directories found."));
        QVERIFY(statuses.contains("0 / 3 : files located."));
        QVERIFY(yields > 0);
        r.FindText = true;
        r.Text = "Abc";
        out = search.Run(r);
        QCOMPARE(out.Files, (QStringList{root + "/top.m", root + "/sub/deep/low.m"}));
        QVERIFY(statuses.contains(QString("3 / 3 : %1/sub/deep/low.m").arg(root)));
        // The summary counts found files, searched folders and listed files.
        QCOMPARE(FindResultText(out.Files.size(), out.FoldersSearched, out.FilesListed),
                 QString("2 files found. 3 folders and 3 files are searched."));

        // ResultCaption replaces the root, with or without its trailing "/", by "..."; ResultPath
        // undoes that, and a path outside the root passes through both unchanged.
        QCOMPARE(ResultCaption(root + "/top.m", root), QString(".../top.m"));
        QCOMPARE(ResultCaption(root + "/sub/deep/low.m", root + "/"), QString(".../sub/deep/low.m"));
        QCOMPARE(ResultCaption("/elsewhere/x.m", root), QString("/elsewhere/x.m"));
        QCOMPARE(ResultPath(".../sub/deep/low.m", root), root + "/sub/deep/low.m");
        QCOMPARE(ResultPath("/elsewhere/x.m", root), QString("/elsewhere/x.m"));
    }

    // SingleFolder searches only the top folder, so "sub/b.m" is not found, and it sends no status
    // messages.
    void singleFolder()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m"), "Abc\n"));
        QVERIFY(makeFile(dir.filePath("sub/b.m"), "Abc\n"));
        TFileSearch search;
        QStringList statuses;
        search.Status = [&](const QString &t) { statuses << t; };
        TFindRequest r;
        r.Folders = {dir.path() + "/"};
        r.SingleFolder = true;
        r.Pattern = "*.m";
        r.FindText = true;
        r.Text = "Abc";
        const TFindOutcome out = search.Run(r);
        QCOMPARE(out.Files, QStringList{dir.filePath("a.m")});
        QCOMPARE(out.FoldersSearched, 1);
        QVERIFY(statuses.isEmpty());
    }

    // Cancel is pressed while the window's events run: after each entry
    // listed and each text check, in every scope. The current folder alone
    // processed no events, so Cancel was never seen there.
    void cancelIsSeenEverywhere_data()
    {
        QTest::addColumn<bool>("subfolders"); // else the current folder alone
        QTest::addColumn<bool>("findText");
        QTest::addColumn<int>("pressedAt");   // the event round Cancel comes in
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("foldersSearched");
        const QStringList all{"f0.m", "f1.m", "f2.m", "f3.m", "f4.m"};
        // Entries: f0.m to f4.m, then the empty folders s0, s1, s2.
        QTest::newRow("current folder, names, while listing") << false << false << 2 << true
                                                              << QStringList{"f0.m", "f1.m"} << 1;
        // Cancel in round 2 stops the listing after f1.m, before any text is checked, so nothing
        // is found.
        QTest::newRow("current folder, text, while listing") << false << true << 2 << true << QStringList{} << 1;
        // Trace: the eight entries take rounds 1 to 8 while listing, the check of f0.m ends round
        // 9 and that of f1.m round 10, where Cancel is seen, so f0.m and f1.m are found.
        QTest::newRow("current folder, text, after two text checks")
            << false << true << 10 << true << QStringList{"f0.m", "f1.m"} << 1;
        QTest::newRow("current folder, never pressed") << false << true << 1000 << false << all << 1;
        // Three rounds while the subfolders are collected, one per folder.
        QTest::newRow("subfolders, while collecting the folders") << true << true << 2 << true << QStringList{} << 3;
        QTest::newRow("subfolders, names, while listing") << true << false << 5 << true
                                                          << QStringList{"f0.m", "f1.m"} << 4;
        QTest::newRow("subfolders, text, before the second check")
            << true << true << 13 << true << QStringList{"f0.m"} << 4;
        QTest::newRow("subfolders, never pressed") << true << true << 1000 << false << all << 4;
    }
    void cancelIsSeenEverywhere()
    {
        QFETCH(bool, subfolders);
        QFETCH(bool, findText);
        QFETCH(int, pressedAt);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, found);
        QFETCH(int, foldersSearched);
        QTemporaryDir dir;
        for (int i = 0; i < 5; ++i)
            QVERIFY(makeFile(dir.filePath(QString("f%1.m").arg(i)), "Abc\n"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(makeDir(dir.filePath(QString("s%1").arg(i))));
        TFileSearch search;
        int rounds = 0;
        bool pressed = false;
        // Each call to Yield is one event round; "pressed" stays true once round pressedAt is
        // reached, and Cancelled reports it.
        search.Yield = [&] { pressed = pressed || ++rounds == pressedAt; };
        search.Cancelled = [&] { return pressed; };
        TFindRequest r;
        r.Folders = {dir.path() + "/"};
        r.SingleFolder = !subfolders;
        r.Subfolders = subfolders;
        r.Pattern = "*.m";
        r.FindText = findText;
        r.Text = "Abc";
        const TFindOutcome out = search.Run(r);
        QCOMPARE(out.Cancelled, cancelled);
        QStringList expected;
        for (const QString &f : found)
            expected << dir.filePath(f);
        QCOMPARE(out.Files, expected);
        QCOMPARE(out.FoldersSearched, foldersSearched);
    }

    // Relative entries are resolved against the given folder and every result ends in "/"; "rel"
    // and its absolute form both appear, so duplicates are kept. Entries that do not exist, the
    // empty one included, go to missing unchanged.
    void searchPathFolders()
    {
        QTemporaryDir dir;
        QVERIFY(makeDir(dir.filePath("rel")));
        QStringList missing;
        const QStringList folders =
            SearchPathFolders({".", "rel", dir.filePath("rel"), "/no/such/folder", ""}, dir.path(), missing);
        QCOMPARE(folders, (QStringList{dir.path() + "/", dir.filePath("rel") + "/", dir.filePath("rel") + "/"}));
        QCOMPARE(missing, (QStringList{"/no/such/folder", ""}));
    }
};

// QTEST_GUILESS_MAIN suffices: TFileSearch is driven without any widgets.
QTEST_GUILESS_MAIN(TestFindInFiles)
#include "test_findinfiles.moc"
