// Zip and tar archives read back: names, entries relative to the current
// folder, links, FIFOs, locales, never overwriting, no partial archive.
#include "workspace/filearchives.h"

#include "filefixture.h"
#include "../common/testfiles.h"
#include "core/filenames.h"

#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <clocale>
#include <sys/stat.h>

using namespace filefixture;

namespace {

// One entry as read back from an archive: Link is filled only for symbolic link entries, and Data
// holds the entry's whole content, which stays empty for entries that carry no data.
struct ReadEntry {
    QString Name;
    QString Link; // target of a link entry
    QByteArray Data;
};

// Both kinds are read through one path because every format and every filter is enabled. A file
// that cannot be opened gives an empty list, so the caller's name comparison fails instead of
// crashing. Reading stops at the first header that is not ARCHIVE_OK.
QVector<ReadEntry> readArchive(const QString &path)
{
    QVector<ReadEntry> out;
    struct archive *a = archive_read_new();
    archive_read_support_format_all(a);
    archive_read_support_filter_all(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK) {
        archive_read_free(a);
        return out;
    }
    struct archive_entry *e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        ReadEntry r;
        // The UTF-8 form of the name is preferred. When libarchive cannot give it, the raw stored
        // name is used instead, and it is still read as UTF-8.
        const char *n = archive_entry_pathname_utf8(e);
        r.Name = QString::fromUtf8(n ? n : archive_entry_pathname(e));
        if (archive_entry_filetype(e) == AE_IFLNK)
            r.Link = QString::fromUtf8(archive_entry_symlink(e));
        char buf[4096];
        la_ssize_t k;
        // The data is read in 4096-byte chunks until archive_read_data returns 0 at the end of the
        // entry or a negative value on error. An error keeps whatever was read so far.
        while ((k = archive_read_data(a, buf, sizeof buf)) > 0)
            r.Data.append(buf, int(k));
        out << r;
    }
    archive_read_free(a);
    return out;
}

// Names are returned in the order the archive stores them. Callers that need a fixed order compare
// against lists built in that same order.
QStringList entryNames(const QString &path)
{
    QStringList out;
    for (const ReadEntry &e : readArchive(path))
        out << e.Name;
    return out;
}

// A table of one column, "kind": a zip, then a tar.
void bothKinds()
{
    QTest::addColumn<int>("kind");
    // The kind is stored as an int to match the column type, and each test casts it back with
    // TArchiveKind(kind).
    QTest::newRow("zip") << int(TArchiveKind::Zip);
    QTest::newRow("tar") << int(TArchiveKind::Tar);
}

// The archive's name and its entries come only from CollectArchiveSelection, using the extension
// for the kind. The returned ArchiveName is therefore the one the selection chose.
TArchiveResult pack(TArchiveKind kind, const QStringList &selected)
{
    const TArchiveSelection s = CollectArchiveSelection(selected, kind == TArchiveKind::Zip ? ".zip" : ".tar");
    return WriteArchive(kind, s.ArchiveName, s.Entries);
}

} // namespace

class TestFileArchives : public QObject
{
    Q_OBJECT

private slots:
    void archiveNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        // Only the last extension is replaced, so "data.tar.gz" becomes "data.tar.zip". A folder
        // keeps its whole name, and a name that starts with a dot gets the extension added after
        // it.
        QTest::newRow("file") << "a.m" << ".zip" << "a.zip";
        QTest::newRow("no extension") << "data" << ".zip" << "data.zip";
        QTest::newRow("last extension only") << "data.tar.gz" << ".zip" << "data.tar.zip";
        QTest::newRow("folder keeps its dot") << "proj.d" << ".tar" << "proj.d.tar";
        QTest::newRow("leading dot is no extension") << ".bashrc" << ".zip" << ".bashrc.zip";
    }
    void archiveNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, ext);
        QFETCH(QString, name);
        QTemporaryDir dir;
        // "proj.d" always exists as a folder, so the "folder keeps its dot" row names a real
        // folder. Every other row creates a file named by first.
        QVERIFY(makeDir(dir.filePath("proj.d")));
        if (first != "proj.d")
            QVERIFY(makeFile(dir.filePath(first)));
        QCOMPARE(ArchiveNameFor(dir.filePath(first), ext), dir.filePath(name));
    }

    // The first selected file names the archive. Each repeated pack finds the earlier names taken
    // and counts up: a.zip, then a_1.zip, then a_2.zip. Every archive still holds both names
    // relative to their folder.
    void freeNamesCountUp()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m"), "A"));
        QVERIFY(makeFile(dir.filePath("b.m"), "B"));
        const QStringList sel{dir.filePath("a.m"), dir.filePath("b.m")};
        for (const QString &expected : {QString("a.zip"), QString("a_1.zip"), QString("a_2.zip")}) {
            const TArchiveResult r = pack(TArchiveKind::Zip, sel);
            QVERIFY2(r.Ok, qPrintable(r.ErrorText));
            QCOMPARE(r.ArchiveName, dir.filePath(expected));
            QCOMPARE(entryNames(r.ArchiveName), (QStringList{"a.m", "b.m"}));
        }
        // UniqueTarName swaps in the .tar extension. a.tar is free even though a.zip and its
        // numbered versions exist.
        QCOMPARE(UniqueTarName(dir.filePath("a.zip")), dir.filePath("a.tar"));
        // A folder or a dangling link holds a name as well as a file does.
        QVERIFY(makeDir(dir.filePath("c.tar")));
        QCOMPARE(UniqueTarName(dir.filePath("c.m")), dir.filePath("c_1.tar"));
    }

    void danglingLinkIsNotFollowed()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m"), "A"));
        // a.zip is created as a link to elsewhere/victim.zip before that folder exists. After the
        // folder is made, the link still points at no file. The writer must count a.zip as taken
        // and pick a_1.zip, and it must not create victim.zip through the link.
        QVERIFY(makeLink(dir.filePath("elsewhere/victim.zip"), dir.filePath("a.zip")));
        QVERIFY(makeDir(dir.filePath("elsewhere")));
        const TArchiveResult r = pack(TArchiveKind::Zip, {dir.filePath("a.m")});
        QVERIFY(r.Ok);
        QCOMPARE(r.ArchiveName, dir.filePath("a_1.zip"));
        QVERIFY(!QFile::exists(dir.filePath("elsewhere/victim.zip")));
    }

    // The test runs once for zip and once for tar.
    void foldersKeepRelativeNames_data() { bothKinds(); }
    void foldersKeepRelativeNames()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("proj/x.m"), "top"));
        QVERIFY(makeFile(dir.filePath("proj/sub/x.m"), "below"));
        QVERIFY(makeFile(dir.filePath("proj/.hidden"), "h"));
        QVERIFY(makeDir(dir.filePath("proj/empty/deeper")));
        QVERIFY(makeFile(dir.filePath("top.m"), "t"));
        // The FIFO is selected with its folder but is missing from the expected names below, so it
        // must not be stored.
        QVERIFY(makeFifo(dir.filePath("proj/pipe")));
        QVERIFY(makeLink("x.m", dir.filePath("proj/sub/link.m")));
        // A link back to the top: stored as a link, never walked into.
        QVERIFY(makeLink("..", dir.filePath("proj/sub/loop")));
        const TArchiveSelection s = CollectArchiveSelection({dir.filePath("proj"), dir.filePath("top.m")}, ".zip");
        QCOMPARE(s.ArchiveName, dir.filePath("proj.zip"));
        // The four folders are proj, proj/sub, proj/empty and proj/empty/deeper. The loop link is
        // not counted, which shows it is never walked. The archive is named after the first
        // selection, proj.
        QCOMPARE(s.Folders.size(), 4);
        const TArchiveResult r = WriteArchive(TArchiveKind(kind), s.ArchiveName, s.Entries);
        QVERIFY2(r.Ok, qPrintable(r.ErrorText));
        QMap<QString, ReadEntry> got;
        for (const ReadEntry &e : readArchive(r.ArchiveName)) {
            // Every stored name must be relative and hold no ".." part, so that unpacking stays
            // inside the target folder.
            QVERIFY2(!e.Name.startsWith('/') && !e.Name.split('/').contains(".."), qPrintable(e.Name));
            got.insert(e.Name, e);
        }
        // QMap sorts its keys. No folder has an entry of its own and the FIFO is absent, while the
        // hidden file is kept.
        QCOMPARE(got.keys(), (QStringList{"proj/.hidden", "proj/sub/link.m", "proj/sub/loop", "proj/sub/x.m",
                                          "proj/x.m", "top.m"}));
        QCOMPARE(got["proj/x.m"].Data, QByteArray("top"));
        QCOMPARE(got["proj/sub/x.m"].Data, QByteArray("below"));
        // Each link is stored with its target text exactly as it was, relative ".." included.
        QCOMPARE(got["proj/sub/link.m"].Link, QString("x.m"));
        QCOMPARE(got["proj/sub/loop"].Link, QString(".."));
    }

    void nonAsciiTarInCLocale()
    {
        // The process locale is C: the writer must still store UTF-8 names.
        const QByteArray before = setlocale(LC_ALL, nullptr);
        setlocale(LC_ALL, "C");
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("daten/übung ß.m"), "x"));
        const TArchiveResult r = pack(TArchiveKind::Tar, {dir.filePath("daten")});
        // The locale is restored before any check, because a failing QVERIFY returns at once and
        // would otherwise leave the process in the C locale.
        setlocale(LC_ALL, before.constData());
        QVERIFY2(r.Ok, qPrintable(r.ErrorText));
        QCOMPARE(entryNames(r.ArchiveName), QStringList{QString::fromUtf8("daten/übung ß.m")});
    }

    // Names that are not UTF-8 are stored as their bytes, never as "?",
    // and a zip marks only the names that are UTF-8 as such: readers then
    // unpack the same names.
    void nonUtf8NamesKeepTheirBytes_data() { bothKinds(); }
    void nonUtf8NamesKeepTheirBytes()
    {
        QFETCH(int, kind);
        RawTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.path()) + '/';
        // The literal is split as "caf\xe9" "dir" so that the 'd', a hex digit, is not read as
        // part of the \xe9 escape. The "\xc3\xbc" "bung" literal is split for the same reason,
        // since 'b' is a hex digit.
        QCOMPARE(::mkdir((base + "caf\xe9" "dir").constData(), 0700), 0);
        QVERIFY(WriteRawFile(base + "caf\xe9" "dir/inner\xe9.m", "raw"));
        QVERIFY(WriteRawFile(base + "caf\xe9" "dir/\xc3\xbc" "bung.m", "utf"));
        const QString ext = kind == int(TArchiveKind::Zip) ? ".zip" : ".tar";
        // DecodeFileName turns the raw bytes into a QString that EncodeFileName maps back to the
        // same bytes. The next check relies on this round trip for the archive's own name.
        const TArchiveSelection s = CollectArchiveSelection({DecodeFileName(base + "caf\xe9" "dir")}, ext);
        const TArchiveResult r = WriteArchive(TArchiveKind(kind), s.ArchiveName, s.Entries);
        QVERIFY2(r.Ok, qPrintable(r.ErrorText));
        QCOMPARE(EncodeFileName(r.ArchiveName), base + "caf\xe9" "dir" + ext.toLatin1());
        struct archive *a = archive_read_new();
        archive_read_support_format_all(a);
        QCOMPARE(archive_read_open_filename(a, EncodeFileName(r.ArchiveName).constData(), 65536), ARCHIVE_OK);
        QList<QByteArray> names;
        struct archive_entry *e;
        // archive_entry_pathname returns the stored bytes unconverted, so the comparison is byte
        // for byte. The names are sorted because the stored order is not fixed. No folder entry
        // appears.
        while (archive_read_next_header(a, &e) == ARCHIVE_OK)
            names << archive_entry_pathname(e);
        archive_read_free(a);
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QList<QByteArray>{"caf\xe9" "dir/inner\xe9.m", "caf\xe9" "dir/\xc3\xbc" "bung.m"}));
    }

    void failedWriterLeavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m"), "A"));
        // The second entry's source does not exist, so writing fails partway through the archive.
        QVector<TArchiveEntry> entries{{dir.filePath("a.m"), "a.m"}, {dir.filePath("vanished.m"), "vanished.m"}};
        for (TArchiveKind kind : {TArchiveKind::Zip, TArchiveKind::Tar}) {
            // Both kinds write to the same a.zip name. The error must begin with the missing path,
            // and the partly written archive must be gone.
            const TArchiveResult r = WriteArchive(kind, dir.filePath("a.zip"), entries);
            QVERIFY(!r.Ok);
            QVERIFY(r.ErrorText.startsWith(dir.filePath("vanished.m")));
            QVERIFY(!QFile::exists(r.ArchiveName));
        }
        // The folder lists only a.m afterwards, so neither writer leaves any other file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.m"});
    }

    void progressFromBytesWritten()
    {
        QTemporaryDir dir;
        // The large file is 3 << 20 bytes, that is 3 MiB. This makes the writer report progress
        // more than twice; the reports must never go down and must end at exactly 100.
        QVERIFY(makeFile(dir.filePath("big.bin"), QByteArray(3 << 20, 'x')));
        QVERIFY(makeFile(dir.filePath("small.m"), "y"));
        QVector<double> seen;
        const TArchiveResult r = WriteArchive(TArchiveKind::Zip, dir.filePath("big.zip"),
                                              {{dir.filePath("big.bin"), "big.bin"}, {dir.filePath("small.m"), "small.m"}},
                                              [&](double p) { seen << p; });
        QVERIFY(r.Ok);
        QVERIFY(seen.size() > 2);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(seen.last(), 100.0);
        // A path inside the working folder is shown as "./big.zip". Per the second case, a path
        // outside it, "/other/big.zip", becomes "./other/big.zip".
        QCOMPARE(ZipDisplayName(dir.filePath("big.zip"), dir.path()), QString("./big.zip"));
        QCOMPARE(ZipDisplayName("/other/big.zip", dir.path()), QString("./other/big.zip"));
        // The percentage is always printed with one decimal place: 4.0 gives "4.0" and 100 gives
        // "100.0".
        QCOMPARE(ZipProgressText("./big.zip", 4.0), QString("Compressing to ./big.zip 4.0 completed."));
        QCOMPARE(ZipProgressText("./big.zip", 100), QString("Compressing to ./big.zip 100.0 completed."));
        QCOMPARE(ArchiveCountText(2, 5), QString("2 folders and 5 files found."));
    }
};

// No GUI application object is created, because nothing in these tests touches the clipboard.
QTEST_GUILESS_MAIN(TestFileArchives)
#include "test_filearchives.moc"
