// The folder scan, the tree walk and the panel's disk operations: order,
// size texts, links, FIFOs, delete, rename, new folders and scripts.
#include "core/vexmirastrings.h"
#include "workspace/filescan.h"
#include "workspace/fileoperations.h"
#include "workspace/folderwalk.h"

#include "filefixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

using namespace filefixture;

// Each slot builds its entries in its own QTemporaryDir with the filefixture helpers, so no case
// sees another's files; QVERIFY around each helper stops the case if the fixture itself could not
// be made.
class TestFileScan : public QObject
{
    Q_OBJECT

    static QStringList names(const QVector<TFileItem> &items)
    {
        // Folders get a trailing "/" so one list checks both order and kind: a folder "sub" and a
        // file "a.m" become "sub/" and "a.m".
        QStringList out;
        for (const TFileItem &i : items)
            out << (i.IsFolder ? i.Name + "/" : i.Name);
        return out;
    }

private slots:
    // Rows: folders come before files, names compare without case ("A/" before "b/", "B.txt"
    // before "c.m"), "_x" sorts after the letters, a name that is a prefix of another comes first,
    // and names starting with a dot are listed.
    void scanOrder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("folders first, case ignored")
            << QStringList{"b", "A"} << QStringList{"c.m", "B.txt"} << QStringList{"A/", "b/", "B.txt", "c.m"};
        QTest::newRow("underscore after letters")
            << QStringList{} << QStringList{"_x", "a", "Z"} << QStringList{"a", "Z", "_x"};
        QTest::newRow("prefix first") << QStringList{} << QStringList{"abcd", "abc"} << QStringList{"abc", "abcd"};
        QTest::newRow("hidden kept") << QStringList{".hd"} << QStringList{".h", "v"}
                                     << QStringList{".hd/", ".h", "v"};
    }
    void scanOrder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        for (const QString &f : folders)
            QVERIFY(makeDir(dir.filePath(f)));
        for (const QString &f : files)
            QVERIFY(makeFile(dir.filePath(f)));
        // The scan with FoldersFirst and the panel's rows from ScanFileRows must give the same
        // sequence, so the two listings of one folder agree.
        QCOMPARE(names(ScanFolder(dir.path(), "*", TScanOrder::FoldersFirst, AllEntryKinds)), listed);
        QStringList rows;
        for (const TFileRow &r : ScanFileRows(dir.path()))
            rows << (r.IsFolder ? r.Name + "/" : r.Name);
        QCOMPARE(rows, listed);
    }

    // A link to a folder counts as a folder ("tosub/" sorts with "sub/"), while a link whose
    // target is gone counts as a non-folder and sorts among the files.
    void scanKindsMasksAndLinks()
    {
        QTemporaryDir dir;
        QVERIFY(makeDir(dir.filePath("sub")));
        QVERIFY(makeFile(dir.filePath("a.m")));
        QVERIFY(makeFile(dir.filePath(".hidden.m")));
        QVERIFY(makeLink(dir.filePath("sub"), dir.filePath("tosub")));
        QVERIFY(makeLink(dir.filePath("gone"), dir.filePath("dangling")));
        QCOMPARE(names(ScanFolder(dir.path(), "*", TScanOrder::FoldersFirst, AllEntryKinds)),
                 (QStringList{"sub/", "tosub/", ".hidden.m", "a.m", "dangling"}));
        // With the single mask "*.m" and only non-folders wanted, just "a.m" is expected: not the
        // folder, the links or ".hidden.m".
        QCOMPARE(names(ScanFolder(dir.path(), "*.m", TScanOrder::ByName, ekNonFolders)), QStringList{"a.m"});
        // Masks joined by ";" are each tried, and "a.m", which matches both "*.m" and "a*", still
        // appears once.
        QCOMPARE(names(ScanFolder(dir.path(), "*.m;*.M;a*", TScanOrder::ByName, AllEntryKinds)),
                 (QStringList{".hidden.m", "a.m"}));
        // An empty mask filters nothing, so with ekFolders it lists the folder and the folder
        // link.
        QCOMPARE(names(ScanFolder(dir.path(), "", TScanOrder::None, ekFolders)), (QStringList{"sub/", "tosub/"}));
        // A folder that does not exist yields an empty list, not an error.
        QVERIFY(ScanFolder(dir.filePath("missing"), "*", TScanOrder::ByName, AllEntryKinds).isEmpty());
    }

    // Sizes under 1024 show in bytes, then whole kB and MB rounded down: 1048575 / 1024 =
    // 1023.999, shown as "1023 kB". There is no GB step, so 5 GiB = 5 * 1024 MB shows as "5120
    // MB", a size that needs 64 bits.
    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        QTest::newRow("1024") << qint64(1024) << "1 kB";
        QTest::newRow("1048575") << qint64(1048575) << "1023 kB";
        QTest::newRow("3 MiB") << qint64(3 << 20) << "3 MB";
        QTest::newRow("5 GiB past 32 bits") << (qint64(5) << 30) << "5120 MB";
    }
    void sizeTexts()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(FileSizeText(size), text);
        // A sparse file of that size shows the same in its row.
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        QVERIFY(makeFile(path));
        QVERIFY(QFile::resize(path, size));
        const QVector<TFileRow> rows = ScanFileRows(dir.path());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].SizeText, text);
        // TypeText is the extension with its dot; ModifiedText must be filled and must not end in
        // "UTC".
        QCOMPARE(rows[0].TypeText, QString(".bin"));
        QVERIFY(!rows[0].ModifiedText.isEmpty());
        QVERIFY(!rows[0].ModifiedText.endsWith("UTC"));
    }

    // Rows are folders first, so row 0 is "lib.d" and row 1 the dangling link. The folder shows "0
    // bytes" and no date; the link with no target shows "-1 bytes" and no date.
    void folderRow()
    {
        QTemporaryDir dir;
        QVERIFY(makeDir(dir.filePath("lib.d")));
        QVERIFY(makeLink(dir.filePath("gone"), dir.filePath("dangling")));
        const QVector<TFileRow> rows = ScanFileRows(dir.path());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].SizeText, QString("0 bytes"));
        QVERIFY(rows[0].ModifiedText.isEmpty());
        QCOMPARE(rows[1].SizeText, QString("-1 bytes"));
        QVERIFY(rows[1].ModifiedText.isEmpty());
    }

    // SizeTextToBytes reads back the size texts: spaces around them are ignored, each unit step is
    // 1024, units run up to TB. "5120 MB" is 5120 * 1048576 = 5368709120 = 5 << 30, more than 32
    // bits hold. "-1 bytes" comes back as -1; text with no number or no unit gives 0.
    void sizeTextToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("bytes") << "900 bytes" << qint64(900);
        QTest::newRow("kB padded") << " 2 kB " << qint64(2048);
        QTest::newRow("MB") << "1 MB" << qint64(1048576);
        QTest::newRow("5120 MB overflows 32 bits") << "5120 MB" << (qint64(5) << 30);
        QTest::newRow("GB") << "3 GB" << (qint64(3) << 30);
        QTest::newRow("TB") << "2 TB" << (qint64(2) << 40);
        QTest::newRow("minus one") << "-1 bytes" << qint64(-1);
        QTest::newRow("no number") << "x kB" << qint64(0);
        QTest::newRow("no unit") << "12" << qint64(0);
    }
    void sizeTextToBytes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        QCOMPARE(SizeTextToBytes(text), bytes);
    }

    void walkNeverDescendsLinksOrOpensFifos()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("tree");
        QVERIFY(makeFile(root + "/x/y/deep.m"));
        QVERIFY(makeDir(root + "/z"));
        // Two links back into the tree: a walk that followed them never ends.
        QVERIFY(makeLink(root, root + "/x/up"));
        QVERIFY(makeLink(root + "/x", root + "/z/side"));
        QVERIFY(makeFifo(root + "/pipe"));
        QStringList seen;
        QVERIFY(WalkFolderTree(root, [&](const TWalkEntry &e) {
            const char *kind = e.Type == TEntryType::Folder ? "/" : e.Type == TEntryType::Link ? "@"
                               : e.Type == TEntryType::Special ? "|" : "";
            seen << e.Relative + kind;
            return true;
        }));
        // Order is level by level with names sorted in each folder: the root's "pipe", "x", "z",
        // then x's "up" and "y", then z's "side", then x/y's "deep.m". Links are reported as Link
        // ("@") and not entered, and the FIFO as Special ("|") without being opened.
        QCOMPARE(seen, (QStringList{"pipe|", "x/", "z/", "x/up@", "x/y/", "z/side@", "x/y/deep.m"}));
        QStringList sub;
        // CollectSubfolderTree gives full paths of real subfolders in the same level order and
        // skips both links; z holds only a link, so the call for it returns false.
        QVERIFY(CollectSubfolderTree(root, sub));
        QCOMPARE(sub, (QStringList{root + "/x", root + "/z", root + "/x/y"}));
        QStringList none;
        QVERIFY(!CollectSubfolderTree(root + "/z", none));
        QStringList files;
        // ListFolderFiles lists the non-folder entries of one folder: the link "up" is listed
        // although it points to a folder, and the real folder "y" is not.
        ListFolderFiles(root + "/x", files);
        QCOMPARE(files, QStringList{root + "/x/up"});
    }

    void deleteEntries()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        QVERIFY(makeFile(target + "/keep.m", "kept"));
        QVERIFY(makeFile(dir.filePath("folder/a/b.m")));
        QVERIFY(makeLink(target, dir.filePath("folder/a/intarget")));
        QVERIFY(makeLink(target, dir.filePath("linktofolder")));
        QVERIFY(makeLink(dir.filePath("nothing"), dir.filePath("dangling")));
        QVERIFY(makeFifo(dir.filePath("pipe")));
        const QStringList paths{dir.filePath("folder"), dir.filePath("linktofolder"), dir.filePath("dangling"),
                                dir.filePath("pipe")};
        // A tree, a link to a folder, a dangling link and a FIFO are all removed, and an empty
        // result means nothing failed.
        QVERIFY(DeletePaths(paths).isEmpty());
        for (const QString &p : paths)
            QVERIFY2(PathIsFree(p), qPrintable(p));
        // The link's target and what links inside the tree pointed to stay.
        QCOMPARE(readAll(target + "/keep.m"), QByteArray("kept"));
    }

    void deleteFailuresAreReported()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m")));
        QVERIFY(makeFile(dir.filePath("d/inner.m")));
        QVERIFY(makeFile(dir.filePath("b.m")));
        // The hook makes removal fail for any path it returns true for; it is cleared right after
        // the call so later slots delete normally.
        SetRemoveFaultForTesting([](const QString &p) { return p.endsWith("inner.m") || p.endsWith("a.m"); });
        const QStringList failed = DeletePaths({dir.filePath("a.m"), dir.filePath("d"), dir.filePath("b.m")});
        SetRemoveFaultForTesting({});
        // Failures are reported by the path given, so the folder "d" is listed rather than
        // "inner.m", which stays. A failure does not stop the rest: "b.m" after the failed "a.m"
        // is still removed. A path that does not exist also counts as failed.
        QCOMPARE(failed, (QStringList{dir.filePath("a.m"), dir.filePath("d")}));
        QVERIFY(QFile::exists(dir.filePath("d/inner.m")));
        QVERIFY(!QFile::exists(dir.filePath("b.m")));
        QCOMPARE(DeletePaths({dir.filePath("missing")}), QStringList{dir.filePath("missing")});
    }

    // The question lists every path, one per line, for up to 13 paths; from 14 on only the counted
    // question line is shown.
    void deleteQuestionListsUpToThirteen()
    {
        QStringList paths;
        for (int i = 0; i < 13; ++i)
            paths << QString("/w/f%1.m").arg(i);
        QString text = DeleteQuestionText(paths);
        QVERIFY(text.startsWith("Are you sure you want to delete all 13 file(s)?\n/w/f0.m\n"));
        QVERIFY(text.contains("/w/f12.m\n"));
        paths << "/w/f13.m";
        text = DeleteQuestionText(paths);
        QCOMPARE(text, QString("Are you sure you want to delete all 14 file(s)?\n"));
    }

    // A refused rename said only "Cannot rename file/folder": the reason
    // comes with it (the system's, or that a name cannot hold "/").
    void renameSaysWhy_data()
    {
        // Names that would leave the folder or hold a line break, and ".", get the app's reason
        // rsfoldernotonename; the last two rows must carry the system's message for ENAMETOOLONG
        // and EEXIST.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("out of the folder") << "../../escaped.m" << rsfoldernotonename;
        QTest::newRow("a line feed (a folder became x\\ny)") << "x\ny" << rsfoldernotonename;
        QTest::newRow("a carriage return") << "x\ry" << rsfoldernotonename;
        QTest::newRow("dot") << "." << rsfoldernotonename;
        QTest::newRow("a 300-byte name") << QString(300, 'n') << qt_error_string(ENAMETOOLONG);
        QTest::newRow("an existing name") << "b.m" << qt_error_string(EEXIST);
    }
    void renameSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m"), "A"));
        QVERIFY(makeFile(dir.filePath("b.m"), "B"));
        QString why;
        // The reason only has to be contained in the text, and "a.m" must be left as it was.
        QVERIFY(!RenameEntry(dir.filePath("a.m"), name, &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QCOMPARE(readAll(dir.filePath("a.m")), QByteArray("A"));
    }

    // RenameEntry refuses a name taken by a file or a folder, a path into a subfolder, ".." and an
    // empty name, and the why pointer may be left out. Both files keep their contents; then plain
    // renames of a file and of a folder succeed.
    void renameNeverReplaces()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m"), "A"));
        QVERIFY(makeFile(dir.filePath("b.m"), "B"));
        QVERIFY(makeDir(dir.filePath("d")));
        QVERIFY(!RenameEntry(dir.filePath("a.m"), "b.m"));
        QVERIFY(!RenameEntry(dir.filePath("a.m"), "d"));
        QVERIFY(!RenameEntry(dir.filePath("a.m"), "d/x.m"));
        QVERIFY(!RenameEntry(dir.filePath("a.m"), ".."));
        QVERIFY(!RenameEntry(dir.filePath("a.m"), ""));
        QCOMPARE(readAll(dir.filePath("a.m")), QByteArray("A"));
        QCOMPARE(readAll(dir.filePath("b.m")), QByteArray("B"));
        QVERIFY(RenameEntry(dir.filePath("a.m"), "c.m"));
        QCOMPARE(readAll(dir.filePath("c.m")), QByteArray("A"));
        QVERIFY(RenameEntry(dir.filePath("d"), "e"));
        QVERIFY(QFileInfo(dir.filePath("e")).isDir());
    }

    // A new name is Created; an existing folder gives Exists; an answer with a path part, a line
    // break or ".." gives BadName; a name already used by a file gives Failed.
    void newFolder_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("new") << "NewFolder" << int(TCreateResult::Created);
        QTest::newRow("exists") << "there" << int(TCreateResult::Exists);
        QTest::newRow("inside a missing folder") << "a/b" << int(TCreateResult::BadName);
        QTest::newRow("one level below an existing one was made there") << "there/b" << int(TCreateResult::BadName);
        QTest::newRow("climbing out was made two levels up") << "there/../../escape" << int(TCreateResult::BadName);
        QTest::newRow("a line feed was kept in the name") << "two\nlines" << int(TCreateResult::BadName);
        QTest::newRow("a carriage return") << "two\rlines" << int(TCreateResult::BadName);
        QTest::newRow("dot dot") << ".." << int(TCreateResult::BadName);
        QTest::newRow("name taken by a file") << "file" << int(TCreateResult::Failed);
    }
    void newFolder()
    {
        QFETCH(QString, answer);
        QFETCH(int, result);
        QTemporaryDir dir;
        QVERIFY(makeDir(dir.filePath("there")));
        QVERIFY(makeFile(dir.filePath("file"), "data"));
        QString made;
        QCOMPARE(int(CreateNewFolderIn(dir.path(), answer, &made)), result);
        // made is dir + "/" + answer joined as given, in every case, even when nothing was
        // created.
        QCOMPARE(made, dir.path() + "/" + answer);
        if (result == int(TCreateResult::Created))
            QVERIFY(QFileInfo(made).isDir());
        // After BadName nothing was made: the top level holds only "file" and "there", "there" is
        // still empty, and no "escape" appeared beside the temporary folder.
        if (result == int(TCreateResult::BadName)) {
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), (QStringList{"file", "there"}));
            QVERIFY(QDir(dir.filePath("there")).isEmpty());
            QVERIFY(!QFileInfo::exists(QFileInfo(dir.path() + "/../escape").absoluteFilePath()));
        }
        QCOMPARE(readAll(dir.filePath("file")), QByteArray("data"));
    }

    void newScript_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        // ".m" is added unless the answer already ends in lowercase ".m", so "test.M" becomes
        // "test.M.m". An existing file or a dangling link under the name gives Exists, and a
        // missing folder gives Failed with an error text.
        QTest::newRow("extension added") << "test" << "test.m" << int(TCreateResult::Created);
        QTest::newRow("kept") << "Untitled.m" << "Untitled.m" << int(TCreateResult::Created);
        QTest::newRow("case-sensitive ending") << "test.M" << "test.M.m" << int(TCreateResult::Created);
        QTest::newRow("existing never truncated") << "old" << "old.m" << int(TCreateResult::Exists);
        QTest::newRow("dangling link not written through") << "link" << "link.m" << int(TCreateResult::Exists);
        QTest::newRow("missing folder") << "no/x" << "no/x.m" << int(TCreateResult::Failed);
    }
    void newScript()
    {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(int, result);
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("old.m"), "keep me"));
        QVERIFY(makeLink(dir.filePath("elsewhere.m"), dir.filePath("link.m")));
        QString made, error;
        QCOMPARE(int(CreateNewScriptIn(dir.path(), answer, &made, &error)), result);
        QCOMPARE(made, dir.path() + "/" + name);
        if (result == int(TCreateResult::Created))
            QCOMPARE(QFileInfo(made).size(), qint64(0));
        if (result == int(TCreateResult::Failed))
            QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(dir.filePath("old.m")), QByteArray("keep me"));
        // The existing script keeps its text and the dangling link's target is never created.
        QVERIFY(!QFile::exists(dir.filePath("elsewhere.m")));
    }

    // A lowercase ".mat" file is a DataFile loaded with "-mat-binary", while for uppercase ".MAT"
    // the result here follows the contents: the binary one is Nothing, the text one Text. ".m" is
    // a Script, a text file without extension is Text, and the FIFO is Nothing whatever its name.
    void openKinds()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("data.mat"), QByteArray("\x00\x01", 2)));
        QVERIFY(makeFile(dir.filePath("data.MAT"), QByteArray("\x00\x01", 2)));
        QVERIFY(makeFile(dir.filePath("notes.MAT"), "1 2 3\n"));
        QVERIFY(makeFile(dir.filePath("s.m"), "x=1;\n"));
        QVERIFY(makeFile(dir.filePath("README"), "hello\n"));
        QVERIFY(makeFifo(dir.filePath("pipe.txt.x")));
        QCOMPARE(int(OpenKindOf(dir.path()).Kind), int(TOpenKind::Folder));
        const TOpenDecision mat = OpenKindOf(dir.filePath("data.mat"));
        QCOMPARE(int(mat.Kind), int(TOpenKind::DataFile));
        QCOMPARE(mat.LoadOption, QString("-mat-binary"));
        QCOMPARE(int(OpenKindOf(dir.filePath("data.MAT")).Kind), int(TOpenKind::Nothing));
        QCOMPARE(int(OpenKindOf(dir.filePath("notes.MAT")).Kind), int(TOpenKind::Text));
        QCOMPARE(int(OpenKindOf(dir.filePath("s.m")).Kind), int(TOpenKind::Script));
        QCOMPARE(int(OpenKindOf(dir.filePath("README")).Kind), int(TOpenKind::Text));
        QCOMPARE(int(OpenKindOf(dir.filePath("pipe.txt.x")).Kind), int(TOpenKind::Nothing));
    }

    // TakeUnavailablePaths removes unavailable paths from the list in place and returns them in
    // list order; "present" is copied first because the first call edits "paths". With Openable
    // the FIFO and the missing path go; with Present only the missing one.
    void availability()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m")));
        QVERIFY(makeFifo(dir.filePath("pipe")));
        QVERIFY(makeLink(dir.filePath("none"), dir.filePath("dangling")));
        QStringList paths{dir.filePath("a.m"), dir.filePath("pipe"), dir.filePath("gone"), dir.filePath("dangling"),
                          dir.path()};
        QStringList present = paths;
        QCOMPARE(TakeUnavailablePaths(paths, TAvailability::Openable),
                 (QStringList{dir.filePath("pipe"), dir.filePath("gone")}));
        QCOMPARE(paths, (QStringList{dir.filePath("a.m"), dir.filePath("dangling"), dir.path()}));
        QCOMPARE(TakeUnavailablePaths(present, TAvailability::Present), QStringList{dir.filePath("gone")});
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; none of these checks needs widgets.
QTEST_GUILESS_MAIN(TestFileScan)
#include "test_filescan.moc"
