// The file clipboard: its bytes, foreign data, copy names and the paste
// rules (never overwrite, never into itself, line breaks refused).
#include "workspace/fileclipboard.h"
#include "workspace/fileclipboardui.h"

#include "filefixture.h"
#include "core/filenames.h"
#include "workspace/folderwalk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace filefixture;

class TestFileClipboard : public QObject
{
    Q_OBJECT

private slots:
    void exactBytes()
    {
        // The bytes are one marker, 'x' for a cut and 'c' for a copy, followed by each absolute
        // path ending in CRLF. Names are written as UTF-8.
        QCOMPARE(FileClipboardBytes({"/w/a.m", "/w/b.txt"}, false), QByteArray("x/w/a.m\r\n/w/b.txt\r\n"));
        QCOMPARE(FileClipboardBytes({"/w/ü.m"}, true), QByteArray("c/w/\xc3\xbc.m\r\n"));
        // A name that is not UTF-8 goes as its own bytes and comes back whole.
        const QString latin1 = DecodeFileName("/w/caf\xe9_r.m");
        QCOMPARE(FileClipboardBytes({latin1}, true), QByteArray("c/w/caf\xe9_r.m\r\n"));
        // A name that is not UTF-8, once parsed back, equals the QString it started as.
        QCOMPARE(ParseFileClipboardBytes(FileClipboardBytes({latin1}, false)).Paths, QStringList{latin1});
        QString error;
        QVERIFY(PutFilesOnClipboard({"/w/a.m", "/w/b.txt"}, true, error));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // The files are published only under the custom MIME format. No text format is offered, so
        // other programs see no plain text.
        QCOMPARE(data->formats(), QStringList{"Application/vexmira"});
        QCOMPARE(data->data("Application/vexmira"), QByteArray("c/w/a.m\r\n/w/b.txt\r\n"));
        const TFileClipboardContent back = ParseFileClipboard(data);
        QVERIFY(back.Valid);
        QVERIFY(back.Copy);
        QCOMPARE(back.Paths, (QStringList{"/w/a.m", "/w/b.txt"}));
    }

    void lineBreaksAndForeignDataRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row must be refused. A path must be absolute, which rules out "a.m" after the
        // marker. A name may not hold a lone line feed. Entries must end in CRLF. A marker needs
        // at least one path, and empty data has no marker at all.
        QTest::newRow("relative path") << QByteArray("xa.m\r\n");
        QTest::newRow("line feed inside a name") << QByteArray("xa\n/x/y\r\n");
        QTest::newRow("bare line feeds") << QByteArray("x/w/a.m\n/x/y\n");
        QTest::newRow("marker only") << QByteArray("x\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void lineBreaksAndForeignDataRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!ParseFileClipboardBytes(bytes).Valid);
    }

    void putRefusesLineBreaks()
    {
        QGuiApplication::clipboard()->setText("untouched");
        QString error;
        // A line feed would split the name into two paths on reading, one of them "/etc". The
        // whole list is refused, and the clipboard keeps its earlier text.
        QVERIFY(!PutFilesOnClipboard({"/w/a.m", "/w/b\n/etc"}, false, error));
        QCOMPARE(error, QString("/w/b\n/etc cannot be copied.\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));
        // An empty list is accepted and reported as success.
        QVERIFY(PutFilesOnClipboard({}, true, error));
    }

    void foreignTextIgnored()
    {
        QTemporaryDir dir;
        // Plain text that names an existing file is not a file list. The paste reads nothing,
        // still returns true, and leaves the folder unchanged.
        QGuiApplication::clipboard()->setText(dir.filePath("a.m"));
        QVERIFY(makeFile(dir.filePath("a.m")));
        QStringList read;
        QString error;
        QVERIFY(PasteFiles(read, dir.path(), error));
        QVERIFY(read.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"a.m"});
    }

    void uniqueCopyNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // An existing entry ending in '/' is made as a folder, and one ending in '@' as a dangling
        // link, the name without the '@'. A free path is kept as it is. Otherwise "_copy" goes
        // before the last extension, then " (1)", " (2)" and so on. Folders and names that start
        // with a dot take the suffix at the end. A folder or dangling link blocks a name just as a
        // file does.
        QTest::newRow("free") << QStringList{} << "a.m" << "a.m";
        QTest::newRow("file") << QStringList{"a.m"} << "a.m" << "a_copy.m";
        QTest::newRow("second") << QStringList{"a.m", "a_copy.m"} << "a.m" << "a_copy (1).m";
        QTest::newRow("third") << QStringList{"a.m", "a_copy.m", "a_copy (1).m"} << "a.m" << "a_copy (2).m";
        QTest::newRow("no extension") << QStringList{"x"} << "x" << "x_copy";
        QTest::newRow("leading dot") << QStringList{".bashrc"} << ".bashrc" << ".bashrc_copy";
        QTest::newRow("folder") << QStringList{"lib/"} << "lib" << "lib_copy";
        QTest::newRow("folder second") << QStringList{"lib/", "lib_copy/"} << "lib" << "lib_copy (1)";
        QTest::newRow("folder dot") << QStringList{"v.2/"} << "v.2" << "v.2_copy";
        QTest::newRow("held by a folder") << QStringList{"a.m", "a_copy.m/"} << "a.m" << "a_copy (1).m";
        QTest::newRow("held by a dangling link") << QStringList{"a.m", "a_copy.m@"} << "a.m" << "a_copy (1).m";
    }
    void uniqueCopyNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QTemporaryDir dir;
        for (const QString &e : existing) {
            if (e.endsWith('/'))
                QVERIFY(makeDir(dir.filePath(e)));
            else if (e.endsWith('@'))
                QVERIFY(makeLink(dir.filePath("nowhere"), dir.filePath(e.chopped(1))));
            else
                QVERIFY(makeFile(dir.filePath(e)));
        }
        QCOMPARE(UniqueCopyName(dir.filePath(path)), dir.filePath(name));
    }

    void copyTreeKeepsFoldersTimesAndLinks()
    {
        QTemporaryDir dir;
        const QString lib = dir.filePath("lib");
        QVERIFY(makeFile(lib + "/a.m", "A"));
        QVERIFY(makeFile(lib + "/sub/b.m", "B"));
        QVERIFY(makeDir(lib + "/sub/empty/emptier"));
        QVERIFY(makeLink("../a.m", lib + "/sub/link.m"));
        // The loop is an absolute link to lib itself. It must be copied as a link, since following
        // it would copy lib inside its own copy without end.
        QVERIFY(makeLink(lib, lib + "/sub/loop"));
        QFile f(lib + "/sub/b.m");
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The time is set three days back, so a copy that took the current time would fail the
        // comparison, which is made to the second.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(CopyFolderTree(lib, dir.filePath("copy")));
        QCOMPARE(readAll(dir.filePath("copy/sub/b.m")), QByteArray("B"));
        QCOMPARE(QFileInfo(dir.filePath("copy/sub/b.m")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QVERIFY(QFileInfo(dir.filePath("copy/sub/empty/emptier")).isDir());
        QVERIFY(isLink(dir.filePath("copy/sub/link.m")));
        // The relative target "../a.m" keeps its text, so inside the copy it resolves to copy/a.m
        // rather than to the original file.
        QCOMPARE(QFileInfo(dir.filePath("copy/sub/link.m")).symLinkTarget(), dir.filePath("copy/a.m"));
        QVERIFY(isLink(dir.filePath("copy/sub/loop")));
    }

    void paste_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QStringList>("sources"); // relative to the test folder
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("after");   // entries that must exist afterwards
        QTest::addColumn<QStringList>("gone");    // entries that must not
        QTest::addColumn<QString>("errors");      // error lines, {} for the folder
        // In the expected errors, "{}" stands for the test folder path and is replaced before
        // comparing. An empty errors value means the paste must succeed.
        QTest::newRow("copy into own folder") << true << QStringList{"A/a.m"} << "A"
                                              << QStringList{"A/a.m", "A/a_copy.m"} << QStringList{} << "";
        QTest::newRow("copy folder into own folder")
            << true << QStringList{"A/lib"} << "A" << QStringList{"A/lib/sub/s.m", "A/lib_copy/sub/s.m"}
            << QStringList{} << "";
        QTest::newRow("move A to B") << false << QStringList{"A/a.m"} << "B" << QStringList{"B/a.m"}
                                     << QStringList{"A/a.m"} << "";
        // A cut pasted into its own folder changes nothing: no a_copy.m appears.
        QTest::newRow("move into same folder changes nothing")
            << false << QStringList{"A/a.m"} << "A" << QStringList{"A/a.m"} << QStringList{"A/a_copy.m"} << "";
        // Moving or copying a folder into itself, or into a folder below it, is refused with one
        // line for the source.
        QTest::newRow("move lib into lib refused") << false << QStringList{"A/lib"} << "A/lib"
                                                   << QStringList{"A/lib/sub/s.m"} << QStringList{"A/lib/lib"}
                                                   << "{}/A/lib cannot be copied.\n";
        QTest::newRow("move lib into lib/sub refused")
            << false << QStringList{"A/lib"} << "A/lib/sub" << QStringList{"A/lib/sub/s.m"}
            << QStringList{"A/lib/sub/lib"} << "{}/A/lib cannot be copied.\n";
        QTest::newRow("copy lib into lib/sub refused")
            << true << QStringList{"A/lib"} << "A/lib/sub" << QStringList{"A/lib/sub/s.m"}
            << QStringList{"A/lib/sub/lib"} << "{}/A/lib cannot be copied.\n";
        // C/a.m already exists, so the moved file becomes C/a_copy.m, and C/a.m keeps its own
        // content, as checked at the end of paste.
        QTest::newRow("move never overwrites") << false << QStringList{"A/a.m"} << "C"
                                               << QStringList{"C/a.m", "C/a_copy.m"} << QStringList{"A/a.m"} << "";
        // The FIFO is refused, but a.m, listed after it, is still copied. One failure does not
        // stop the rest; it only makes the result false.
        QTest::newRow("fifo not copied") << true << QStringList{"A/pipe", "A/a.m"} << "B" << QStringList{"B/a.m"}
                                         << QStringList{"B/pipe"} << "{}/A/pipe cannot be copied.\n";
        QTest::newRow("missing source") << true << QStringList{"A/none.m"} << "B" << QStringList{}
                                        << QStringList{"B/none.m"} << "{}/A/none.m is not found on disk.\n";
        QTest::newRow("link copied as link") << true << QStringList{"A/link"} << "B" << QStringList{"B/link"}
                                             << QStringList{} << "";
    }
    void paste()
    {
        QFETCH(bool, copy);
        QFETCH(QStringList, sources);
        QFETCH(QString, target);
        QFETCH(QStringList, after);
        QFETCH(QStringList, gone);
        QFETCH(QString, errors);
        QTemporaryDir dir;
        // Every row starts from the same layout. The paths read from the clipboard must equal
        // those put on it, including in the refused rows.
        QVERIFY(makeFile(dir.filePath("A/a.m"), "A"));
        QVERIFY(makeFile(dir.filePath("A/lib/sub/s.m"), "S"));
        QVERIFY(makeDir(dir.filePath("B")));
        QVERIFY(makeFile(dir.filePath("C/a.m"), "C's own"));
        QVERIFY(makeFifo(dir.filePath("A/pipe")));
        QVERIFY(makeLink("a.m", dir.filePath("A/link")));
        QStringList paths;
        for (const QString &s : sources)
            paths << dir.filePath(s);
        QString error;
        QVERIFY(PutFilesOnClipboard(paths, copy, error));
        QStringList read;
        const bool ok = PasteFiles(read, dir.filePath(target), error);
        QCOMPARE(read, paths);
        QCOMPARE(error, QString(errors).replace("{}", dir.path()));
        // The paste succeeds exactly when no error line was produced.
        QCOMPARE(ok, errors.isEmpty());
        const QString entries = entriesFault(dir, after, gone);
        QVERIFY2(entries.isEmpty(), qPrintable(entries));
        QCOMPARE(readAll(dir.filePath("C/a.m")), QByteArray("C's own"));
        // The link row also checks that the pasted entry is itself a link, not a copy of its
        // target.
        if (target == "B" && sources == QStringList{"A/link"})
            QVERIFY(isLink(dir.filePath("B/link")));
    }

    // A move to another file system copies, then removes the source; a
    // source that could not be removed (its folder read-only) left two
    // copies and nothing was said.
    void moveToAnotherFileSystem_data()
    {
        // unremovable lists the sources whose removal the fault hook makes fail. In the last row
        // B/c.m already exists, so the copy lands at B/c_copy.m and the message names that path.
        QTest::addColumn<QStringList>("sources");     // in A, moved to B
        QTest::addColumn<QStringList>("unremovable"); // removals that fail
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("errors");
        QTest::newRow("a file moves") << QStringList{"a.m"} << QStringList{} << QStringList{"B/a.m"}
                                      << QStringList{"A/a.m"} << "";
        QTest::newRow("a folder moves") << QStringList{"lib"} << QStringList{} << QStringList{"B/lib/sub/s.m"}
                                        << QStringList{"A/lib"} << "";
        QTest::newRow("a file that cannot be removed is told")
            << QStringList{"a.m"} << QStringList{"A/a.m"} << QStringList{"A/a.m", "B/a.m"} << QStringList{}
            << "{}/A/a.m was copied to {}/B/a.m but cannot be removed.\n";
        QTest::newRow("a folder partly removed is told")
            << QStringList{"lib"} << QStringList{"A/lib/sub/s.m"} << QStringList{"A/lib/sub/s.m", "B/lib/sub/s.m"}
            << QStringList{} << "{}/A/lib was copied to {}/B/lib but cannot be removed.\n";
        QTest::newRow("of two, only the one that stayed is told")
            << QStringList{"a.m", "b.m"} << QStringList{"A/b.m"} << QStringList{"B/a.m", "A/b.m", "B/b.m"}
            << QStringList{"A/a.m"} << "{}/A/b.m was copied to {}/B/b.m but cannot be removed.\n";
        QTest::newRow("the copy takes a free name, and says which")
            << QStringList{"c.m"} << QStringList{"A/c.m"} << QStringList{"A/c.m", "B/c.m", "B/c_copy.m"}
            << QStringList{} << "{}/A/c.m was copied to {}/B/c_copy.m but cannot be removed.\n";
    }
    void moveToAnotherFileSystem()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, unremovable);
        QFETCH(QStringList, after);
        QFETCH(QStringList, gone);
        QFETCH(QString, errors);
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("A/a.m"), "A"));
        QVERIFY(makeFile(dir.filePath("A/b.m"), "b"));
        QVERIFY(makeFile(dir.filePath("A/c.m"), "c"));
        QVERIFY(makeFile(dir.filePath("A/lib/sub/s.m"), "S"));
        QVERIFY(makeFile(dir.filePath("B/c.m"), "B's own"));
        // Every rename out of A crosses a file system.
        SetRenameFaultForTesting([&dir](const QString &from) {
            return from.startsWith(dir.filePath("A/")) ? EXDEV : 0;
        });
        QStringList refused;
        for (const QString &u : unremovable)
            refused << dir.filePath(u);
        // The remove hook reports failure for exactly the refused paths. The list is captured by
        // value so the hook does not depend on a local that goes away.
        SetRemoveFaultForTesting([refused](const QString &path) { return refused.contains(path); });
        // The guard resets both hooks on every exit, including an early return from a failed
        // check, so later tests use real renames again. It is declared after dir, so it runs
        // before dir is destroyed.
        const auto restore = qScopeGuard([] {
            SetRenameFaultForTesting({});
            SetRemoveFaultForTesting({});
        });
        QStringList paths;
        for (const QString &s : sources)
            paths << dir.filePath("A/" + s);
        QString error;
        QVERIFY(PutFilesOnClipboard(paths, false, error));
        QStringList read;
        const bool ok = PasteFiles(read, dir.filePath("B"), error);
        QCOMPARE(error, QString(errors).replace("{}", dir.path()));
        QCOMPARE(ok, errors.isEmpty());
        const QString entries = entriesFault(dir, after, gone);
        QVERIFY2(entries.isEmpty(), qPrintable(entries));
        // The existing B/c.m must keep its own content, because a move never overwrites.
        QCOMPARE(readAll(dir.filePath("B/c.m")), QByteArray("B's own"));
    }

    void pastingAgain()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("A/a.m"), "A"));
        QVERIFY(makeDir(dir.filePath("B")));
        QString error;
        QVERIFY(PutFilesOnClipboard({dir.filePath("A/a.m")}, true, error));
        QStringList read;
        // A copy stays usable, and each paste takes the next free name. The names sort as listed
        // because a space comes before '.'.
        for (int i = 0; i < 3; ++i)
            QVERIFY(PasteFiles(read, dir.filePath("A"), error));
        QCOMPARE(QDir(dir.filePath("A")).entryList(QDir::Files),
                 (QStringList{"a.m", "a_copy (1).m", "a_copy (2).m", "a_copy.m"}));
        // A cut pasted twice: the second finds its source gone.
        QVERIFY(PutFilesOnClipboard({dir.filePath("A/a.m")}, false, error));
        QVERIFY(PasteFiles(read, dir.filePath("B"), error));
        // After the first paste moves the file, the second finds no source. It fails with the
        // not-found line, writes no a_copy.m into B and leaves B/a.m unchanged.
        QVERIFY(!PasteFiles(read, dir.filePath("B"), error));
        QCOMPARE(error, dir.filePath("A/a.m") + " is not found on disk.\n");
        QCOMPARE(readAll(dir.filePath("B/a.m")), QByteArray("A"));
        QVERIFY(!QFile::exists(dir.filePath("B/a_copy.m")));
    }

private:
    static bool PathIsFreeForTest(const QString &p)
    {
        // exists() follows links, so a dangling link reports false there. The isSymLink check then
        // keeps it from counting as free.
        return !QFileInfo(p).exists() && !QFileInfo(p).isSymLink();
    }
    // The first entry of after that is missing or of gone that is there.
    static QString entriesFault(const QTemporaryDir &dir, const QStringList &after, const QStringList &gone)
    {
        // The after list is checked before gone, and the message names the entry relative to the
        // test folder. An empty string means every expectation held.
        for (const QString &a : after)
            if (PathIsFreeForTest(dir.filePath(a)))
                return a + " is missing";
        for (const QString &g : gone)
            if (!PathIsFreeForTest(dir.filePath(g)))
                return g + " is still there";
        return QString();
    }
};

// A GUI application object is created, which QGuiApplication::clipboard needs.
QTEST_MAIN(TestFileClipboard)
#include "test_fileclipboard.moc"
