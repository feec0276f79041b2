// Writing files whole or not at all: a disk that fills up part-way keeps
// the old file and says why; private files are this user's alone.
#include "core/appsession.h"
#include "core/globalvariables.h"
#include "core/historyfile.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

#include "../common/diskfull.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"

namespace {
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct Umask {
    mode_t old;
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
};
} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;
    QString path(const QString &name) const { return m_temp->path(name); }
    // Whatever a failed write made beside the target is gone again.
    QStringList leftOvers() const
    {
        return QDir(m_temp->root()).entryList({".vexmira-save-*"}, QDir::Files | QDir::Hidden);
    }

private slots:
    void init() { m_temp = std::make_unique<TempSession>(); }
    void cleanup() { m_temp.reset(); }

    // Qt 6.4's QSaveFile reported success for a write that fitted in its
    // buffer and renamed an empty file over the old one.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("size");
        QTest::newRow("no room at all") << qint64(0) << 300;
        QTest::newRow("a small write that breaks off (QSaveFile said done)") << qint64(10) << 3000;
        QTest::newRow("a large write that breaks off") << qint64(100000) << 200000;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(qint64, room);
        QFETCH(int, size);
        const QString name = path("data.txt");
        WriteWholeFile(name, "old contents\n");
        TFileError error;
        {
            DiskFull full(room);
            QVERIFY(!WriteFileSafely(name, QByteArray(size, 'x'), TFileAccess::Shared, &error));
        }
        QCOMPARE(ReadWholeFile(name), QByteArray("old contents\n"));
        QCOMPARE(error.ClassName, QStringLiteral("EWriteError"));
        QCOMPARE(error.SystemError, ENOSPC);
        QCOMPARE(error.Message, qt_error_string(ENOSPC) + QStringLiteral(": ") + name);
        QVERIFY(leftOvers().isEmpty());
        // With room again the same write goes through.
        QVERIFY(WriteFileSafely(name, QByteArray(size, 'x')));
        QCOMPARE(ReadWholeFile(name), QByteArray(size, 'x'));
    }

    // The new inode gets the bits it should have, never what the umask
    // happens to allow for private files.
    void modes_data()
    {
        QTest::addColumn<bool>("isPrivate");
        QTest::addColumn<int>("oldMode"); // -1: no file yet
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("expected");
        QTest::newRow("private, new") << true << -1 << 022 << 0600;
        QTest::newRow("private over 0644 is tightened") << true << 0644 << 022 << 0600;
        QTest::newRow("private over 0666 is tightened") << true << 0666 << 0 << 0600;
        QTest::newRow("shared, new, umask 022") << false << -1 << 022 << 0644;
        QTest::newRow("shared, new, umask 077") << false << -1 << 077 << 0600;
        QTest::newRow("shared keeps 0640") << false << 0640 << 022 << 0640;
        QTest::newRow("shared keeps an executable's bits") << false << 0755 << 022 << 0755;
    }
    void modes()
    {
        QFETCH(bool, isPrivate);
        QFETCH(int, oldMode);
        QFETCH(int, umask);
        QFETCH(int, expected);
        const QString name = path("f");
        if (oldMode >= 0) {
            WriteWholeFile(name, "old");
            QVERIFY(::chmod(QFile::encodeName(name).constData(), mode_t(oldMode)) == 0);
        }
        {
            Umask mask{mode_t(umask)};
            QVERIFY(WriteFileSafely(name, "new", isPrivate ? TFileAccess::Private : TFileAccess::Shared));
        }
        QCOMPARE(modeOf(name), expected);
        QCOMPARE(ReadWholeFile(name), QByteArray("new"));
    }

    void linkStaysALink()
    {
        WriteWholeFile(path("target"), "old");
        QVERIFY(QFile::link(path("target"), path("link")));
        QVERIFY(WriteFileSafely(path("link"), "new"));
        QVERIFY(QFileInfo(path("link")).isSymLink());
        QCOMPARE(ReadWholeFile(path("target")), QByteArray("new"));
    }

    // An append that breaks off is cut back: no half line at the end.
    void appendIsWholeOrNothing_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::newRow("to an existing file") << true;
        QTest::newRow("to a new file") << false;
    }
    void appendIsWholeOrNothing()
    {
        QFETCH(bool, existed);
        const QString name = path("backup");
        if (existed)
            WriteWholeFile(name, "older\r\n");
        TFileError error;
        {
            DiskFull full(3);
            QVERIFY(!AppendFileSafely(name, "line one\r\nline two\r\n", TFileAccess::Private, &error));
        }
        QCOMPARE(error.SystemError, ENOSPC);
        QCOMPARE(QFileInfo::exists(name), existed);
        if (existed)
            QCOMPARE(ReadWholeFile(name), QByteArray("older\r\n"));
        QVERIFY(AppendFileSafely(name, "line one\r\n", TFileAccess::Private));
        QCOMPARE(ReadWholeFile(name), QByteArray(existed ? "older\r\nline one\r\n" : "line one\r\n"));
    }

    // Settings, history, its backup, the layout (a section of local.ini)
    // and the session log are this user's alone, also when an older file
    // let others read it.
    void privateFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("local.ini") << "local.ini";
        QTest::newRow("history.hst") << "history.hst";
        QTest::newRow("history_backup.hst") << "history_backup.hst";
        QTest::newRow("session log") << "";
    }
    void privateFiles()
    {
        QFETCH(QString, file);
        const QString config = AppSession->AppTempFolder();
        const QString name = file.isEmpty() ? AppSession->Logfilename() : config + file;
        if (!file.isEmpty()) {
            WriteWholeFile(name, "[old]\r\n");
            QVERIFY(::chmod(QFile::encodeName(name).constData(), 0644) == 0);
        }
        const THistoryLineList lines(QStringList{"secret_pw = 'hunter2'"});
        if (file == "local.ini")
            QVERIFY(SaveSettings());
        else if (file == "history.hst")
            QVERIFY(SaveHistoryFile(name, lines).Ok);
        else if (file == "history_backup.hst")
            QVERIFY(AppendHistoryBackup(name, lines).Ok);
        else
            AppSession->LogText("an entry");
        QCOMPARE(modeOf(name), 0600);
    }

    // A configuration folder the program makes is private, parents
    // included; one that was there keeps its bits.
    void configFolderIsPrivate()
    {
        const QString made = path("home/.config/vexmira");
        const TvexmiraSession session(path("prog"), made);
        QCOMPARE(modeOf(made), 0700);
        QCOMPARE(modeOf(path("home/.config")), 0700);

        QVERIFY(QDir().mkpath(path("open")));
        QVERIFY(::chmod(QFile::encodeName(path("open")).constData(), 0755) == 0);
        const TvexmiraSession other(path("prog"), path("open"));
        QCOMPARE(modeOf(path("open")), 0755);
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
