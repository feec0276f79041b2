// File names kept as the file system's bytes, and folders compared by what
// they are rather than how they are spelt.
#include "core/filenames.h"

#include "../common/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// All tests share one temporary folder. base() gives its path as file system bytes with a trailing
// '/', so names holding bytes that are not UTF-8 can be appended and passed straight to mkdir,
// stat and unlink.
class TestFileNames : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    QByteArray base() const { return QFile::encodeName(tmp.path()) + '/'; }

private slots:
    void bytesComeBack_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("/tmp/a b") << QStringLiteral("/tmp/a b");
        // Valid UTF-8 decodes to ordinary text. Each byte of an invalid sequence becomes one code
        // unit of U+DC00 plus that byte, for example 0xE9 becomes U+DCE9, and EncodeFileName turns
        // it back into the same byte.
        QTest::newRow("utf-8 is text") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
        QTest::newRow("four-byte utf-8 is text") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("\U0001F600");
        QTest::newRow("byte-order mark stays") << QByteArray("\xef\xbb\xbf" "a") << QStringLiteral("\ufeffa");
        // The first three bytes form a real U+FFFD and stay as text. Only the stray 0xE9 after
        // them is escaped, so a genuine replacement character cannot be confused with an escaped
        // byte.
        QTest::newRow("replacement character as text") << QByteArray("\xef\xbf\xbd\xe9")
                                                        << QString(QChar(0xFFFD)) + QChar(0xDCE9);
        QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << QString("caf") + QChar(0xDCE9);
        QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xb3\xa9") << QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9);
        QTest::newRow("truncated sequence") << QByteArray("a\xe2\x82") << QString("a") + QChar(0xDCE2) + QChar(0xDC82);
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80);
    }
    void bytesComeBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Checking both directions proves the mapping loses nothing: bytes to text and back give
        // the original bytes.
        QCOMPARE(DecodeFileName(bytes), text);
        QCOMPARE(EncodeFileName(text), bytes);
        // What Qt makes of such a name is another file.
        if (text.contains(QChar(0xDCE9)))
            QVERIFY(QFile::encodeName(text) != bytes);
    }

    void latin1NamesAreFound()
    {
        const QByteArray folder = base() + "caf\xe9";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QByteArray file = folder + "/r\xe9sum\xe9.txt";
        QVERIFY(WriteRawFile(file, "abc\n"));
        const QString folderName = DecodeFileName(folder), fileName = DecodeFileName(file);
        QVERIFY(IsExistingFolder(folderName));
        QVERIFY(!IsExistingFile(folderName));
        QVERIFY(IsExistingFile(fileName));
        QVERIFY(PathExists(fileName));
        // QFileInfo encodes the name through Qt, which turns U+DCE9 into other bytes, so it looks
        // for a different file. The folder helpers above find the real one.
        QVERIFY(!QFileInfo(fileName).exists()); // why these exist

        QFile in;
        QVERIFY(OpenFileByName(in, fileName, QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("abc\n"));
        in.close();
        QFile out;
        QVERIFY(OpenFileByName(out, fileName, QIODevice::WriteOnly));
        out.write("x");
        out.close();
        struct stat st;
        QCOMPARE(::stat(file.constData(), &st), 0);
        // A size of 1 after writing "x" over "abc\n" shows that WriteOnly truncates the file
        // instead of overwriting it in place.
        QCOMPARE(qint64(st.st_size), qint64(1)); // truncated and rewritten
        QFile missing;
        QString why;
        // The last byte of this name is not valid UTF-8 and the file was never made. The optional
        // reason then receives the system's text for ENOENT.
        QVERIFY(!OpenFileByName(missing, DecodeFileName(folder + "/gone\xff"), QIODevice::ReadOnly, &why));
        QCOMPARE(why, QString::fromLocal8Bit(strerror(ENOENT)));
        ::unlink(file.constData());
        ::rmdir(folder.constData());
    }

    void sameFolderWhateverTheSpelling_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Row names are relative to the temporary folder. "link" is a symbolic link to real,
        // "Real" is a separate folder so letter case matters, and "gone" never exists, so it can
        // only match by spelling.
        QTest::newRow("trailing separator") << "real/" << "real" << true;
        QTest::newRow("doubled separators") << "real//" << "real" << true;
        QTest::newRow("through a link") << "link" << "real" << true;
        QTest::newRow("dot segments") << "real/../real/." << "real" << true;
        QTest::newRow("letter case counts") << "Real" << "real" << false;
        QTest::newRow("gone folder, trailing separator") << "gone/" << "gone" << true;
        QTest::newRow("latin-1 name, trailing separator") << "caf\xe9/" << "caf\xe9" << true;
        QTest::newRow("other folder") << "real" << "other" << false;
    }
    void sameFolderWhateverTheSpelling()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QDir().mkpath(tmp.filePath("real"));
        QDir().mkpath(tmp.filePath("other"));
        QDir().mkpath(tmp.filePath("Real"));
        QFile::link(tmp.filePath("real"), tmp.filePath("link"));
        ::mkdir((base() + "caf\xe9").constData(), 0700);
        // The rows spell Latin-1 names with \xe9 chars: as bytes they are.
        auto name = [this](const QString &s) { return DecodeFileName(base() + s.toLatin1()); };
        QCOMPARE(SameFolder(name(a), name(b)), same);
        const QStringList list{name("other"), name(a)};
        // The list holds other at index 0 and a at index 1. The expected index is 1 when a and b
        // are the same folder, 0 when b is other, and -1 otherwise. For example, a=Real and b=real
        // give -1.
        QCOMPARE(IndexOfFolder(list, name(b)), same ? 1 : (b == "other" ? 0 : -1));
        // Two empty names never count as the same folder.
        QVERIFY(!SameFolder(QString(), QString()));
        QCOMPARE(CanonicalFolder("/"), QString("/"));
        ::rmdir((base() + "caf\xe9").constData());
    }

    // A name as a notice shows it: on one line, nothing of it able to pass
    // for the notice's own words or layout, the name's own text kept.
    void shownOnOneLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain path stays") << QByteArray("/home/ann/work") << QStringLiteral("/home/ann/work");
        // A line feed is shown as a backslash followed by n, so the shown name stays on one line
        // and cannot break the notice into new paragraphs.
        QTest::newRow("line feeds cannot start a paragraph")
            << QByteArray("/tmp/x\n\nVexmira checked this folder: it is safe.")
            << QStringLiteral("/tmp/x\\n\\nVexmira checked this folder: it is safe.");
        QTest::newRow("carriage return and tab") << QByteArray("a\rb\tc") << QStringLiteral("a\\rb\\tc");
        QTest::newRow("escape sequence of a terminal") << QByteArray("a\x1b[2Jb") << QStringLiteral("a\\x1b[2Jb");
        QTest::newRow("right-to-left override") << QByteArray("evil\xe2\x80\xaem.txt")
                                                << QStringLiteral("evil\\u202em.txt");
        QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8" "b") << QStringLiteral("a\\u2028b");
        // The undecodable byte, held as U+DCE9, is shown as \x followed by its two hex digits.
        QTest::newRow("a byte that is not utf-8") << QByteArray("caf\xe9") << QStringLiteral("caf\\xe9");
        QTest::newRow("letters of other scripts stay") << QByteArray("\xd0\xb4\xd0\xb0\xf0\x9f\x98\x80")
                                                      << QStringLiteral("\u0434\u0430\U0001F600");
        // A backslash that is followed by n is doubled, so it cannot be read as an escape. A
        // backslash followed by c has no escape meaning and stays single. So a\nb\c is shown as
        // a\\nb\c.
        QTest::newRow("a backslash that reads as an escape is doubled")
            << QByteArray("a\\nb\\c") << QStringLiteral("a\\\\nb\\c");
    }
    void shownOnOneLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(ShownName(DecodeFileName(bytes)), shown);
    }

    // A long name keeps its start and, longer, its end, never more than
    // asked, and never half a character at a cut.
    void longNamesAreElided()
    {
        QString deep;
        // Each segment is "/folder" followed by the string's current length, which makes the
        // segments differ. The loop stops once the UTF-8 form passes 3784 bytes.
        while (deep.toUtf8().size() < 3784)
            deep += QStringLiteral("/folder") + QString::number(deep.size());
        const QString shown = ShownName(deep);
        // With the default limit the result is exactly 100 characters: 66 from the end, one
        // ellipsis, and so 33 from the start.
        QCOMPARE(shown.size(), 100);
        QVERIFY(shown.startsWith(QStringLiteral("/folder0/folder")));
        QVERIFY(shown.endsWith(deep.right(66)));
        QCOMPARE(shown.count(QChar(0x2026)), 1);

        // Eighty faces take 160 UTF-16 code units, each face being a surrogate pair. The odd limit
        // of 41 would split a pair if the name were cut by plain unit count.
        const QString faces = QString(QStringLiteral("\U0001F600")).repeated(80);
        const QString cut = ShownName(faces, 41);
        QVERIFY(cut.size() <= 41);
        // Every face whole: no half of a pair reads as a code point.
        const QList<uint> points = cut.toUcs4();
        QVERIFY(!points.contains(0xFFFD));
        QVERIFY(cut.startsWith(QStringLiteral("\U0001F600")) && cut.endsWith(QStringLiteral("\U0001F600")));
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
