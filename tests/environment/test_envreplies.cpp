// The readers of the environment dialogs' reply files: the load path, the
// package list, the package descriptions and Octave's configuration.
#include "environment/envreplies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot writes a reply file with reply(), hands it to a reader and checks both what was parsed
// and whether the file is still there. A reader deletes the file once it has read it, but keeps it
// after an error.
class TestEnvReplies : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;

    QString reply(const QByteArray &bytes)
    {
        // The counter spans all slots and rows, so every reply gets a new name and a file a reader
        // failed to delete is never mistaken for a new one.
        static int n = 0;
        const QString name = tmp.filePath(QStringLiteral("reply%1").arg(++n));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return name;
    }

    // Builds one 16-line package group in the order the list reader takes it. Index 14 is the
    // autoload flag and 15 the loaded flag; each field is followed by a line end.
    static QByteArray package(const QString &name, const QString &autoload = QStringLiteral("-1"))
    {
        QStringList f{name, "1.0", "Au Thor", "Cat", "/pfx/" + name, "Main", "2026-01-01", "https://x",
                      "Title", "GPL", "dep", ">= 1", "Desc", "/arch", autoload, "0"};
        return f.join('\n').toUtf8() + '\n';
    }

private slots:
    void pathList_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("folders");
        // An entry counts only when a ':' follows it, so "/a:/b:/c" yields two folders, as the
        // next row shows.
        QTest::newRow("every entry followed by the separator") << QByteArray("/a:/b:/c:\n") << QStringList{"/a", "/b", "/c"};
        QTest::newRow("last entry without separator is no entry") << QByteArray("/a:/b:/c\n") << QStringList{"/a", "/b"};
        // Scripts folders are hidden with or without a trailing slash: "/s/scripts/" given to the
        // reader hides both "/s/scripts/" and "/s/scripts".
        QTest::newRow("dot and both scripts folders hidden")
            << QByteArray(".:/s/scripts/:/a:/tmp/vx/scripts1:/s/scripts:\n") << QStringList{"/a"};
        // Nothing is trimmed or unquoted: leading and trailing blanks stay in the folder name.
        QTest::newRow("blanks, quotes and ';' kept as written")
            << QByteArray(" /a b :/it's;x:\n") << QStringList{" /a b ", "/it's;x"};
        QTest::newRow("only the first line counts") << QByteArray("/a:\n/b:\n") << QStringList{"/a"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void pathList()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, folders);
        const QString file = reply(line);
        // Loaded with "stale" so the comparison proves the reader replaces the list rather than
        // appending to it.
        QStringList got{"stale"};
        QCOMPARE(ReadPathListFile(file, {"/s/scripts/", "/tmp/vx/scripts1"}, got), TReplyStatus::Read);
        QCOMPARE(got, folders);
        QVERIFY(!QFile::exists(file));
    }

    void missingFilesAreLeftAlone()
    {
        QStringList folders{"kept"};
        QVector<TPackageFields> packages;
        QVector<T_packagefunction_main> desc;
        QVector<QPair<QString, QString>> rows;
        const QString none = tmp.filePath("none");
        // A missing file yields Missing and leaves the output list as it was.
        QCOMPARE(ReadPathListFile(none, {}, folders), TReplyStatus::Missing);
        QCOMPARE(folders, QStringList{"kept"});
        QCOMPARE(ReadPackageListFile(none, tmp.path(), packages), TReplyStatus::Missing);
        QCOMPARE(ReadPackageDescriptionFile(none, desc), TReplyStatus::Missing);
        QCOMPARE(OcnfReply(none, rows), TReplyStatus::Missing);
        // A folder is no reply file.
        QCOMPARE(OcnfReply(tmp.path(), rows), TReplyStatus::Missing);
    }

    void packageList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("lastFields");
        // The count line is read but not obeyed: groups are taken until the data runs out, so 2
        // announced with 3 present gives 3.
        QTest::newRow("2 announced, 3 groups: all 3 listed")
            << ("2\n" + package("a") + package("b") + package("c")) << int(TReplyStatus::Read)
            << QStringList{"a", "b", "c"} << 16;
        // A group cut short keeps the fields it has: "b\n2.0\n" gives a record of 2.
        QTest::newRow("short last group fills what it has")
            << ("1\n" + package("a") + "b\n2.0\n") << int(TReplyStatus::Read) << QStringList{"a", "b"} << 2;
        QTest::newRow("CR LF line ends") << QByteArray("1\n" + package("a")).replace('\n', "\r\n")
                                         << int(TReplyStatus::Read) << QStringList{"a"} << 16;
        // 0 or a negative count gives Empty; a count that is not a number, or an empty file, gives
        // Error.
        QTest::newRow("0: no packages") << QByteArray("0\n") << int(TReplyStatus::Empty) << QStringList{} << 0;
        QTest::newRow("negative counts as none") << QByteArray("-3\n") << int(TReplyStatus::Empty) << QStringList{} << 0;
        QTest::newRow("bad first line is an error") << QByteArray("two\n") << int(TReplyStatus::Error) << QStringList{} << 0;
        QTest::newRow("empty file is an error") << QByteArray() << int(TReplyStatus::Error) << QStringList{} << 0;
    }
    void packageList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QStringList, names);
        QFETCH(int, lastFields);
        const QString file = reply(bytes);
        // The stale record must be gone after every row, Error rows included, since those expect
        // no names.
        QVector<TPackageFields> packages{{"stale"}};
        TReplyError error;
        QCOMPARE(int(ReadPackageListFile(file, QString(), packages, &error)), status);
        QStringList got;
        for (const TPackageFields &p : packages)
            got << p.value(0);
        QCOMPARE(got, names);
        if (!packages.isEmpty())
            QCOMPARE(packages.constLast().size(), lastFields);
        // After an error the file stays for a look; otherwise it is gone.
        QCOMPARE(QFile::exists(file), status == int(TReplyStatus::Error));
        if (status == int(TReplyStatus::Error))
            QVERIFY(!error.ClassName.isEmpty() && !error.Message.isEmpty());
    }

    // When 0 packages are reported, an existing lstpck.lst in the given folder is rewritten to
    // hold just "0\n". When no such file exists, none is made.
    void packageListZeroResetsTheListFile()
    {
        QTemporaryDir cfg;
        const QString lst = cfg.filePath("lstpck.lst");
        QFile f(lst);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("3\nold\nold\n");
        f.close();
        QVector<TPackageFields> packages;
        QCOMPARE(ReadPackageListFile(reply("0\n"), cfg.path(), packages), TReplyStatus::Empty);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("0\n"));
        f.close();
        // Without the list file none is made.
        QTemporaryDir other;
        QCOMPARE(ReadPackageListFile(reply("0\n"), other.path(), packages), TReplyStatus::Empty);
        QVERIFY(!QFile::exists(other.filePath("lstpck.lst")));
    }

    void packageFlags_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // -1, 1 and 0 map to words; any other value is shown as read.
        QTest::newRow("-1 undefined") << "-1" << "Undefined";
        QTest::newRow("1 yes") << "1" << "Yes";
        QTest::newRow("0 no") << "0" << "No";
        QTest::newRow("2 as read") << "2" << "2";
    }
    void packageFlags()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(PackageFlagText(value), shown);
    }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shape");
        // Layout: a package count, then for each package its name, version, description and
        // category count. Each category then gives its name, a function count and that many names.
        // Example: "a,1,da,2,c1,1,f1,c2,2,f2,f3" gives a 1 da[c1:f1][c2:f2,f3].
        QTest::newRow("P=0") << QByteArray("0\n") << int(TReplyStatus::Read) << QString();
        QTest::newRow("C=0 package is a leaf") << QByteArray("1\nvx\n1.0\nd\n0\n") << int(TReplyStatus::Read)
                                               << QString("vx 1.0 d;");
        QTest::newRow("two packages, two categories")
            << QByteArray("2\na\n1\nda\n2\nc1\n1\nf1\nc2\n2\nf2\nf3\nb\n2\ndb\n1\nc3\n0\n") << int(TReplyStatus::Read)
            << QString("a 1 da[c1:f1][c2:f2,f3];b 2 db[c3:];");
        // Records are not merged by name: a repeated name makes a second record.
        QTest::newRow("a name twice gives two records")
            << QByteArray("2\nvx\n1\nold\n0\nvx\n2\nnew\n0\n") << int(TReplyStatus::Read) << QString("vx 1 old;vx 2 new;");
        // "many" stands where b's category count should be: Error, with a kept whole and b kept
        // without categories.
        QTest::newRow("bad count keeps what was read")
            << QByteArray("2\na\n1\nda\n1\nc1\n1\nf1\nb\n2\ndb\nmany\n") << int(TReplyStatus::Error)
            << QString("a 1 da[c1:f1];b 2 db;");
        // A function count of 2000000000 is rejected as an Error before any function is read, so
        // category c stays empty.
        QTest::newRow("a forged huge count is refused, not looped over")
            << QByteArray("1\na\n1\nd\n1\nc\n2000000000\nf\n") << int(TReplyStatus::Error) << QString("a 1 d[c:];");
        QTest::newRow("empty file") << QByteArray() << int(TReplyStatus::Error) << QString();
    }
    void descriptions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, shape);
        const QString file = reply(bytes);
        QVector<T_packagefunction_main> packages;
        QCOMPARE(int(ReadPackageDescriptionFile(file, packages)), status);
        QString got;
        for (const T_packagefunction_main &p : packages) {
            got += p.Name + ' ' + p.Version + ' ' + p.Description;
            for (const T_packagefunctions &c : p.Categories)
                got += '[' + c.Category + ':' + c.Functions.join(',') + ']';
            got += ';';
        }
        QCOMPARE(got, shape);
        // After an error the file stays; after a read it is gone.
        QCOMPARE(QFile::exists(file), status == int(TReplyStatus::Error));
    }

    void ocnf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rows");
        // Rows come in triples of name, type and value. The type line is dropped, and name and
        // value are trimmed.
        QTest::newRow("two triples") << QByteArray("a\nchar\n1\nb.c\nchar\n2\n") << QString("a=1;b.c=2;");
        QTest::newRow("blanks trimmed") << QByteArray("  a \nx\n  v w  \n") << QString("a=v w;");
        QTest::newRow("empty file, no rows") << QByteArray() << QString();
        // An unfinished last triple still gives a row, with an empty value.
        QTest::newRow("incomplete last triple keeps its name") << QByteArray("a\nx\n1\nb\nx\n") << QString("a=1;b=;");
    }
    void ocnf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rows);
        const QString file = reply(bytes);
        // Loaded with a stale row so the comparison shows the reader replaces the list.
        QVector<QPair<QString, QString>> got{{"stale", "x"}};
        QCOMPARE(OcnfReply(file, got), TReplyStatus::Read);
        QString text;
        for (const auto &r : got)
            text += r.first + '=' + r.second + ';';
        QCOMPARE(text, rows);
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestEnvReplies)
#include "test_envreplies.moc"
