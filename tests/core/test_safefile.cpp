// Writing files whole or not at all: a disk that fills up part-way keeps
// the old file and says why; private files are this user's alone.
#include "core/appsession.h"
#include "core/globalvariables.h"
#include "core/filenames.h"
#include "core/historyfile.h"
#include "core/regularfile.h"
#include "core/safefile.h"
#include "core/savejournal.h"
#include "core/siblingfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <dlfcn.h>
#include <grp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "../common/diskfull.h"
#include "../common/hostilefiles.h"
#include "../common/nameswap.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"

// Calls the writer makes that a test watches or makes fail: the
// program's own calls reach these before the C library's.
int zeroUmaskCalls = 0;
bool fchmodFails = false;
extern "C" mode_t umask(mode_t mask)
{
    static const auto real = reinterpret_cast<mode_t (*)(mode_t)>(::dlsym(RTLD_NEXT, "umask"));
    if (mask == 0)
        ++zeroUmaskCalls;
    return real(mask);
}
extern "C" int fchmod(int fd, mode_t mode)
{
    static const auto real = reinterpret_cast<int (*)(int, mode_t)>(::dlsym(RTLD_NEXT, "fchmod"));
    if (fchmodFails) {
        errno = EPERM;
        return -1;
    }
    return real(fd, mode);
}

namespace {
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct stat statOf(const QString &path)
{
    struct stat st{};
    ::lstat(EncodeFileName(path).constData(), &st);
    return st;
}

bool isLink(const QString &path)
{
    return S_ISLNK(statOf(path).st_mode);
}

// A test user and group other than root's.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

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
        return QDir(m_temp->root()).entryList({".vexmira-save-*", ".vexmira-backup-*"}, QDir::Files | QDir::Hidden);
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

    // Another user swapped the file opened for a link to a file only root
    // may read: the save wrote the script into it. A writer told which file
    // it replaces refuses any other, and says why.
    void replacesOnlyTheFileOpened_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        QTest::newRow("turned into a link to a root-only file") << "link" << false;
        QTest::newRow("replaced by another file") << "other" << false;
        QTest::newRow("the same inode rewritten since: size and change time differ") << "edit" << false;
        QTest::newRow("opened through the user's own link: its target") << "ownlink" << true;
    }
    void replacesOnlyTheFileOpened()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        const QString secret = path("secret"), name = path("mal4.m"), real = path("real.m");
        WriteWholeFile(secret, "root only\n");
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        WriteWholeFile(change == "ownlink" ? real : name, "x = 1;\n");
        if (change == "ownlink")
            QVERIFY(QFile::link(real, name));
        const TFileIdentity opened = FileIdentityOf(name);
        if (change == "link") {
            QVERIFY(QFile::remove(name));
            QVERIFY(QFile::link(secret, name));
        } else if (change == "other") {
            WriteWholeFile(path("new"), "y = 2;\n");
            QVERIFY(::rename(QFile::encodeName(path("new")).constData(), QFile::encodeName(name).constData()) == 0);
        } else if (change == "edit") {
            WriteWholeFile(name, "x = 3;\n");
        }
        TSafeFile f(name);
        f.SetExpectedFile(opened);
        const bool ok = f.Open() && f.Write("script\n") && f.Commit();
        QCOMPARE(ok, written);
        QCOMPARE(ReadWholeFile(secret), QByteArray("root only\n"));
        if (!written) {
            QVERIFY(f.Error().Refused);
            QVERIFY2(f.Error().Message.contains(name), qPrintable(f.Error().Message));
        } else {
            QCOMPARE(ReadWholeFile(name), QByteArray("script\n"));
            QCOMPARE(isLink(name), change == "ownlink");
        }
        QVERIFY(leftOvers().isEmpty());
    }

    // Another user swaps the name at every moment of a save: for a link to
    // a file only root may read, for a file of theirs, or rewrites the same
    // inode with its old time stamp put back (a file deleted and made again
    // that got the inode back). The save went through the link's target
    // (a temporary file renamed over it) or over their new file. Whatever
    // the moment, the other file stays whole and the save says why.
    void swapAtEveryStep_data()
    {
        QTest::addColumn<bool>("inPlace");  // a second hard link: written in place
        QTest::addColumn<bool>("expected"); // a script's save, told the file it read
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("attack");
        const QList<QPair<TSaveStep, const char *>> replaceSteps{{TSaveStep::Looked, "after the look"},
                                                                {TSaveStep::MakeTemporary, "before the temporary file"},
                                                                {TSaveStep::Written, "once written"},
                                                                {TSaveStep::Replacing, "right before the rename"}};
        const QList<QPair<TSaveStep, const char *>> inPlaceSteps{{TSaveStep::Looked, "after the look"},
                                                                {TSaveStep::InPlaceOpened, "once opened"},
                                                                {TSaveStep::Written, "once written"}};
        for (const bool inPlace : {false, true})
            for (const bool expected : {true, false})
                for (const auto &step : inPlace ? inPlaceSteps : replaceSteps)
                    for (const char *attack : {"link", "file", "reused"}) {
                        // An inode held open cannot be handed out again.
                        if (inPlace && step.first != TSaveStep::Looked && QByteArray(attack) == "reused")
                            continue;
                        const QString row = QStringLiteral("%1, %2, %3: %4")
                                                .arg(inPlace ? "in place" : "replaced", expected ? "script" : "plain",
                                                     step.second, attack);
                        QTest::newRow(qPrintable(row)) << inPlace << expected << int(step.first) << QString(attack);
                    }
    }
    void swapAtEveryStep()
    {
        QFETCH(bool, inPlace);
        QFETCH(bool, expected);
        QFETCH(int, step);
        QFETCH(QString, attack);
        const QString secret = path("root-only"), name = path("shared.m"), second = path("second.m");
        const QByteArray theirs = "their new text\n";
        WriteWholeFile(secret, "root's secret\n");
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        WriteWholeFile(name, "x = 1;\n");
        if (inPlace)
            QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(second).constData()) == 0);
        const struct stat opened = statOf(name);
        const TFileIdentity read = FileIdentityOf(name);
        int swaps = 0;
        SetSaveStepSeam([&](TSaveStep at, const QString &) {
            return int(at) != step || swaps++ ? 0 : SwapName(attack, name, secret, theirs, opened);
        });
        TSafeFile f(name);
        if (expected)
            f.SetExpectedFile(read);
        f.SetWriteInPlaceFallback(true);
        const bool ok = f.Open() && f.Write("the script\n") && f.Commit();
        SetSaveStepSeam({});
        QCOMPARE(swaps, 1);
        QVERIFY2(!ok, "a save whose file was swapped went through");
        QVERIFY2(!f.Error().Message.isEmpty() && f.Error().Message.contains(name), qPrintable(f.Error().Message));
        QCOMPARE(ReadWholeFile(secret), QByteArray("root's secret\n"));
        if (attack == "link")
            QVERIFY(isLink(name));
        else
            QCOMPARE(ReadWholeFile(name), theirs);
        if (inPlace && attack != "reused") // the file written in place got its old text back
            QCOMPARE(ReadWholeFile(second), QByteArray("x = 1;\n"));
        QVERIFY(leftOvers().isEmpty());
    }

    // The user's own link, opened as a link: the save goes to the file it
    // led to then, also once the link points elsewhere.
    void ownLinkKeepsItsTargetOfTheOpen()
    {
        WriteWholeFile(path("first.m"), "first\n");
        WriteWholeFile(path("other.m"), "other\n");
        QVERIFY(QFile::link(path("first.m"), path("link.m")));
        const TFileIdentity read = FileIdentityOf(path("link.m"));
        QVERIFY(QFile::remove(path("link.m")));
        QVERIFY(QFile::link(path("other.m"), path("link.m")));
        TSafeFile f(path("link.m"));
        f.SetExpectedFile(read);
        QVERIFY(f.Open() && f.Write("saved\n") && f.Commit());
        QCOMPARE(ReadWholeFile(path("first.m")), QByteArray("saved\n"));
        QCOMPARE(ReadWholeFile(path("other.m")), QByteArray("other\n"));
        QVERIFY(isLink(path("link.m")));
        QVERIFY(SameFile(f.Written(), FileIdentityNow(path("link.m"), f.Written(), nullptr)));
    }

    // The folder of the script swapped for a link to another folder (its
    // parent is the other user's): the save never lands in that folder.
    void folderSwappedIsRefused()
    {
        QVERIFY(QDir().mkpath(path("theirs")));
        QVERIFY(QDir().mkpath(path("roots")));
        WriteWholeFile(path("theirs/a.m"), "x = 1;\n");
        WriteWholeFile(path("roots/a.m"), "root's own\n");
        const TFileIdentity read = FileIdentityOf(path("theirs/a.m"));
        QVERIFY(QDir().rename(path("theirs"), path("moved")));
        QVERIFY(QFile::link(path("roots"), path("theirs")));
        QString turned;
        FileIdentityNow(path("theirs/a.m"), read, &turned);
        QVERIFY2(turned.contains("folder"), qPrintable(turned));
        TSafeFile f(path("theirs/a.m"));
        f.SetExpectedFile(read);
        QVERIFY(!f.Open());
        QVERIFY(f.Error().Refused);
        QCOMPARE(ReadWholeFile(path("roots/a.m")), QByteArray("root's own\n"));
    }

    // A folder that takes no new file (no write permission, a read-only
    // mount with the file mounted writable over it): "Read-only file
    // system" was the end of it. The file is written in place, after a
    // copy of its old content elsewhere, and a failed write is undone.
    void folderTakingNoNewFileWritesInPlace_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("read-only file system") << EROFS << false;
        QTest::newRow("no write permission on the folder") << EACCES << false;
        QTest::newRow("read-only file system, the disk fills up: undone") << EROFS << true;
    }
    void folderTakingNoNewFileWritesInPlace()
    {
        QFETCH(int, refusal);
        QFETCH(bool, diskFull);
        const QString name = path("locked.m");
        WriteWholeFile(name, "old text that must survive\n");
        const ino_t inode = statOf(name).st_ino;
        // The folder refuses every new file, the backup beside it too.
        SetSaveStepSeam([&](TSaveStep at, const QString &) { return at == TSaveStep::MakeTemporary ? refusal : 0; });
        QVERIFY(::chmod(QFile::encodeName(m_temp->root()).constData(), 0555) == 0);
        TFileError error;
        bool ok;
        {
            std::unique_ptr<DiskFull> full(diskFull ? new DiskFull(4, "locked.m") : nullptr);
            TSafeFile f(name);
            f.SetWriteInPlaceFallback(true);
            ok = f.Open() && f.Write(QByteArray(3000, 'n')) && f.Commit();
            error = f.Error();
        }
        SetSaveStepSeam({});
        QVERIFY(::chmod(QFile::encodeName(m_temp->root()).constData(), 0700) == 0);
        QCOMPARE(ok, !diskFull);
        QCOMPARE(statOf(name).st_ino, inode);
        QCOMPARE(ReadWholeFile(name), diskFull ? QByteArray("old text that must survive\n") : QByteArray(3000, 'n'));
        if (diskFull)
            QCOMPARE(error.SystemError, ENOSPC);
        QVERIFY(leftOvers().isEmpty());
        QVERIFY(QDir(QDir::tempPath()).entryList({".vexmira-backup-*"}, QDir::Files | QDir::Hidden).isEmpty());
        // Without the fallback (settings, exports) the folder's refusal is told.
        SetSaveStepSeam([&](TSaveStep at, const QString &) { return at == TSaveStep::MakeTemporary ? refusal : 0; });
        QVERIFY(!WriteFileSafely(name, "x", TFileAccess::Shared, &error));
        SetSaveStepSeam({});
        QCOMPARE(error.SystemError, refusal);
    }

    // The file another program writes: the paths it is given lead to the
    // file and the folder opened here, whatever is done to the names: the
    // temporary file's name and the target's swapped for links to a file
    // only root may read, the folder's for a link to another folder.
    void siblingPathsLeadToWhatWasOpened()
    {
        const QString secret = path("root-only"), target = path("sub/data.mat");
        QVERIFY(QDir().mkpath(path("sub")));
        QVERIFY(QDir().mkpath(path("other")));
        WriteWholeFile(secret, "root's secret\n");
        WriteWholeFile(target, "old data\n");
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        TSiblingFile s;
        TFileError error;
        QVERIFY(SiblingFiles().Create(target, &s, &error));
        QVERIFY2(s.WritePath.startsWith("/proc/"), qPrintable(s.WritePath));
        const QString name = QFileInfo(s.TempPath).fileName(), temp = path("sub/" + name);
        QVERIFY(SiblingFiles().IsInWork(path("sub"), name));
        QVERIFY(!SiblingFiles().IsInWork(path("other"), name));
        // The old file's bits already: the writer's rename keeps them.
        QCOMPARE(modeOf(temp), 0640);

        QVERIFY(QFile::rename(temp, path("sub/aside")));
        QVERIFY(QFile::link(secret, temp));
        const QByteArray written = "new data\n";
        {
            QFile w(s.WritePath);
            QVERIFY(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(w.write(written), written.size());
        }
        QCOMPARE(ReadWholeFile(path("sub/aside")), written);
        QCOMPARE(ReadWholeFile(secret), QByteArray("root's secret\n"));

        QVERIFY(QFile::remove(temp));
        QVERIFY(QFile::rename(path("sub/aside"), temp));
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::link(secret, target));
        QVERIFY(QDir().rename(path("sub"), path("moved")));
        QVERIFY(QFile::link(path("other"), path("sub")));
        QCOMPARE(::rename(QFile::encodeName(s.TempPath).constData(), QFile::encodeName(s.TargetPath).constData()), 0);
        QCOMPARE(ReadWholeFile(secret), QByteArray("root's secret\n"));
        QCOMPARE(ReadWholeFile(path("moved/data.mat")), written);
        QVERIFY(QDir(path("other")).isEmpty());

        QStringList placed;
        SetFileInPlaceHook([&](const QString &f) { placed << f; });
        SiblingFiles().Settle();
        SetFileInPlaceHook({});
        QCOMPARE(placed, QStringList{target});
        QVERIFY(SiblingFiles().InWork().isEmpty());
    }

    // A save its writer can no longer finish (Octave ended, the command
    // interrupted before the check) leaves nothing behind; one the writer
    // removed itself is forgotten, and nothing is told as in place.
    void unfinishedSiblingFilesGo()
    {
        const QString target = path("big.mat");
        TSiblingFile a, b, c;
        QVERIFY(SiblingFiles().Create(target, &a, nullptr));
        QVERIFY(SiblingFiles().Create(target, &b, nullptr));
        QCOMPARE(leftOvers().size(), 2);
        // The writer removed b's itself.
        QVERIFY(QFile::remove(b.TempPath));
        // a's name taken by a file of someone else's, which stays.
        const QString aName = path(QFileInfo(a.TempPath).fileName());
        QVERIFY(QFile::rename(aName, path("moved")));
        WriteWholeFile(aName, "not ours\n");
        QStringList placed;
        SetFileInPlaceHook([&](const QString &f) { placed << f; });
        SiblingFiles().Settle();
        QVERIFY(SiblingFiles().InWork().isEmpty());
        // c's writer ended before it wrote a byte.
        QVERIFY(SiblingFiles().Create(target, &c, nullptr));
        QCOMPARE(SiblingFiles().InWork().size(), 1);
        SiblingFiles().DropAll();
        SetFileInPlaceHook({});
        QVERIFY(placed.isEmpty());
        QCOMPARE(leftOvers(), QStringList{QFileInfo(aName).fileName()});
        QCOMPARE(ReadWholeFile(aName), QByteArray("not ours\n"));
        QVERIFY(!PathExists(target));
    }

    // Every way a save ends gives back every descriptor it opened: a
    // program saving all day must not run out of them.
    void savesLeaveNoDescriptorOpen_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("a file replaced") << "replace";
        QTest::newRow("a new file") << "new";
        QTest::newRow("a file with another hard link, written in place") << "in place";
        QTest::newRow("a full disk") << "full";
        QTest::newRow("a file for Octave's save, renamed by it") << "sibling renamed";
        QTest::newRow("a file for Octave's save, dropped") << "sibling dropped";
    }
    void savesLeaveNoDescriptorOpen()
    {
        QFETCH(QString, save);
        const QString target = path("data.m");
        WriteWholeFile(target, "old text\n");
        if (save == "in place")
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path("second")).constData()), 0);
        const auto openDescriptors = [] {
            return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList before = openDescriptors();
        for (int i = 0; i < 3; ++i) {
            if (save.startsWith("sibling")) {
                TSiblingFile s;
                QVERIFY(SiblingFiles().Create(target, &s, nullptr));
                if (save == "sibling renamed")
                    QCOMPARE(::rename(QFile::encodeName(s.TempPath).constData(),
                                      QFile::encodeName(s.TargetPath).constData()),
                             0);
                SiblingFiles().DropAll();
            } else if (save == "full") {
                DiskFull full(3);
                QVERIFY(!WriteFileSafely(target, "new text\n"));
            } else {
                if (save == "new")
                    QVERIFY(QFile::remove(target));
                QVERIFY(WriteFileSafely(target, "new text\n"));
            }
        }
        QCOMPARE(openDescriptors(), before);
        QVERIFY(leftOvers().isEmpty());
    }

    // kill -9 during a save left the temporary file holding the new text
    // beside the target, and nothing removed it at the next start. The next
    // start removes what the killed instance's record names while that name
    // still holds that very file, and nothing else: not what a running
    // instance writes, not a file that took the name since, not another
    // user's file of such a name, not the backup of a file written in place.
    void leftoversOfAKilledSaveGoAtTheNextStart_data()
    {
        QTest::addColumn<QString>("save");  // "replace", "sibling", "in place"
        QTest::addColumn<QString>("after"); // what happens between the kill and the start
        QTest::addColumn<bool>("removed");
        QTest::newRow("a save killed: its file goes") << "replace" << "" << true;
        QTest::newRow("a file for Octave's save, the program killed: it goes") << "sibling" << "" << true;
        QTest::newRow("an instance still saving: its file stays") << "replace" << "running" << false;
        QTest::newRow("another file took the name: it stays") << "replace" << "renamed" << false;
        QTest::newRow("another user's file took the name: it stays") << "replace" << "other user" << false;
        QTest::newRow("the folder replaced by one holding that file: it stays") << "replace" << "folder" << false;
        QTest::newRow("written in place: the backup of the old content stays") << "in place" << "" << false;
    }
    void leftoversOfAKilledSaveGoAtTheNextStart()
    {
        QFETCH(QString, save);
        QFETCH(QString, after);
        QFETCH(bool, removed);
        const QString journal = path("cfg/saves"), target = path("sub/data.m");
        QVERIFY(QDir().mkpath(path("sub")));
        WriteWholeFile(target, "old text\n");
        if (save == "in place")
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path("sub/second-link")).constData()),
                     0);
        // A file of the same kind of name that no record names.
        const QString planted = path("sub/.vexmira-save-planted");
        WriteWholeFile(planted, "someone's\n");
        const auto inFolder = [&] {
            return QDir(path("sub")).entryList({".vexmira-*"}, QDir::Files | QDir::Hidden);
        };
        // The session's own record goes: the killed instance is a child.
        EndSaveJournal();
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            StartSaveJournal(journal);
            bool made = false;
            if (save == "sibling") {
                TSiblingFile sibling;
                made = SiblingFiles().Create(target, &sibling, nullptr);
            } else {
                auto *f = new TSafeFile(target); // killed with it
                made = f->Open() && f->Write(QByteArray("new text\n"));
            }
            const char told = made ? '1' : '0';
            (void)!::write(ready[1], &told, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char told = 0;
        QCOMPARE(::read(ready[0], &told, 1), ssize_t(1));
        ::close(ready[0]);
        const auto killChild = [child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        };
        if (told != '1') {
            killChild();
            QFAIL("the child could not start its save");
        }
        if (after != "running")
            killChild();
        QStringList left = inFolder();
        QCOMPARE(left.size(), 2);
        left.removeAll(".vexmira-save-planted");
        const QString leftover = path("sub/" + left.value(0));
        if (after == "renamed" || after == "other user") {
            QVERIFY(QFile::rename(leftover, path("sub/moved")));
            WriteWholeFile(leftover, "took the name\n");
            if (after == "other user" && ::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(leftover).constData(), kOtherUser, kOtherGroup), 0);
        } else if (after == "folder") {
            // The very file, by the same name, in another folder now at the
            // path: not the entry the record names.
            QVERIFY(QDir().rename(path("sub"), path("sub-old")));
            QVERIFY(QDir().mkpath(path("sub")));
            QCOMPARE(::link(QFile::encodeName(path("sub-old/" + left.value(0))).constData(),
                            QFile::encodeName(leftover).constData()),
                     0);
        }
        const QStringList before = inFolder();
        m_temp->StartAppSession(); // the next start
        if (after == "running")
            killChild();
        if (removed)
            QCOMPARE(inFolder(), QStringList{".vexmira-save-planted"});
        else
            QCOMPARE(inFolder(), before);
        if (after == "folder") {
            QVERIFY(QFileInfo::exists(path("sub-old/" + left.value(0))));
            QCOMPARE(ReadWholeFile(path("sub-old/.vexmira-save-planted")), QByteArray("someone's\n"));
            return;
        }
        QCOMPARE(ReadWholeFile(planted), QByteArray("someone's\n"));
        if (save != "in place")
            QCOMPARE(ReadWholeFile(target), QByteArray("old text\n"));
        // Once its instance has ended, a running one's file goes too.
        if (after == "running") {
            m_temp->StartAppSession();
            QCOMPARE(inFolder(), QStringList{".vexmira-save-planted"});
        }
    }

    // Root's save gave another user's script to root (its owner could no
    // longer write it) and parted it from its other hard link.
    void ownerGroupModeAndLinksKept_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("another user's file stays theirs") << true << false;
        QTest::newRow("a second hard link shares the new text") << false << true;
        QTest::newRow("both") << true << true;
    }
    void ownerGroupModeAndLinksKept()
    {
        QFETCH(bool, otherOwner);
        QFETCH(bool, hardLink);
        const QString name = path("mal.m"), second = path("second.m");
        WriteWholeFile(name, "old text\n");
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0664) == 0);
        if (otherOwner)
            QVERIFY(::chown(QFile::encodeName(name).constData(), kOtherUser, kOtherGroup) == 0);
        if (hardLink)
            QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(second).constData()) == 0);
        const struct stat before = statOf(name);
        QVERIFY(WriteFileSafely(name, "new text\n"));
        const struct stat after = statOf(name);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(int(after.st_mode & 07777), 0664);
        QCOMPARE(ReadWholeFile(name), QByteArray("new text\n"));
        if (hardLink) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(ReadWholeFile(second), QByteArray("new text\n"));
        }
        QVERIFY(leftOvers().isEmpty());
    }

    // Saved by a user other than root: a group-shared file of the user's
    // own took the user's primary group; a file of root's that the user may
    // write cannot be given to root, so it is written in place.
    void savedByAnotherUserKeepsOwnerAndGroup_data()
    {
        QTest::addColumn<bool>("ownFile");
        QTest::newRow("own file shared with a group the user is in") << true;
        QTest::newRow("root's file the user may write: written in place") << false;
    }
    void savedByAnotherUserKeepsOwnerAndGroup()
    {
        QFETCH(bool, ownFile);
        constexpr gid_t sharedGroup = 100;
        const QString name = path("shared.m");
        WriteWholeFile(name, "old text\n");
        const QByteArray bytes = QFile::encodeName(name);
        QVERIFY(::chmod(bytes.constData(), ownFile ? 0664 : 0666) == 0);
        if (ownFile)
            QVERIFY(::chown(bytes.constData(), kOtherUser, sharedGroup) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_temp->root()).constData(), 0777) == 0);
        const struct stat before = statOf(name);
        const auto asOtherUser = [&] {
            const gid_t groups[] = {sharedGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
                return 2;
            return WriteFileSafely(name, "new text\n") ? 0 : 1;
        };
        QCOMPARE(RunGuarded(asOtherUser), 0);
        const struct stat after = statOf(name);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(int(after.st_mode & 07777), int(before.st_mode & 07777));
        QCOMPARE(after.st_ino == before.st_ino, !ownFile);
        QCOMPARE(ReadWholeFile(name), QByteArray("new text\n"));
        QVERIFY(leftOvers().isEmpty());
    }

    // Writing in place after a backup: a disk that fills up puts the old
    // text back, in both links, and the backup goes.
    void failedWriteInPlaceIsUndone()
    {
        const QString name = path("linked.m"), second = path("second.m");
        WriteWholeFile(name, "old text that must survive\n");
        QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(second).constData()) == 0);
        TFileError error;
        {
            DiskFull full(4, "linked.m");
            QVERIFY(!WriteFileSafely(name, QByteArray(5000, 'x'), TFileAccess::Shared, &error));
        }
        QCOMPARE(error.SystemError, ENOSPC);
        QCOMPARE(ReadWholeFile(name), QByteArray("old text that must survive\n"));
        QCOMPARE(ReadWholeFile(second), QByteArray("old text that must survive\n"));
        QVERIFY(leftOvers().isEmpty());
    }

    // kill -9 during a long save left a copy of the script that anyone
    // could read: the temporary file is 0600 until it is whole.
    void temporaryFileIsPrivateWhileWritten()
    {
        const QString name = path("big.m");
        WriteWholeFile(name, "old");
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0644) == 0);
        int seen = -1;
        SetFileWriteSeam([&seen](int fd, const QString &, const char *data, size_t size) {
            struct stat st;
            if (::fstat(fd, &st) == 0)
                seen = int(st.st_mode & 07777);
            return ::write(fd, data, size);
        });
        QVERIFY(WriteFileSafely(name, "new"));
        SetFileWriteSeam({});
        QCOMPARE(seen, 0600);
        QCOMPARE(modeOf(name), 0644);
    }

    // The mode of a new file came from setting the process's umask to 0
    // and back, for every thread at once.
    void umaskIsReadWithoutChangingIt()
    {
        const Umask mask{027};
        zeroUmaskCalls = 0;
        QVERIFY(WriteFileSafely(path("new.txt"), "text"));
        QCOMPARE(zeroUmaskCalls, 0);
        QCOMPARE(modeOf(path("new.txt")), 0640);
    }

    // A refused chmod left a shared file 0600 (or a private one readable)
    // and was reported as success.
    void refusedModeChangeFailsTheWrite_data()
    {
        QTest::addColumn<bool>("append");
        QTest::newRow("a save would leave a shared file 0600") << false;
        QTest::newRow("an append would write into a file others read") << true;
    }
    void refusedModeChangeFailsTheWrite()
    {
        QFETCH(bool, append);
        const QString name = path("f");
        WriteWholeFile(name, "old\n");
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0644) == 0);
        TFileError error;
        fchmodFails = true;
        const bool ok = append ? AppendFileSafely(name, "secret\n", TFileAccess::Private, &error)
                               : WriteFileSafely(name, "new\n", TFileAccess::Shared, &error);
        fchmodFails = false;
        QVERIFY(!ok);
        QCOMPARE(error.SystemError, EPERM);
        QCOMPARE(ReadWholeFile(name), QByteArray("old\n"));
        QCOMPARE(modeOf(name), 0644);
        QVERIFY(leftOvers().isEmpty());
    }

    // A link that leads nowhere was replaced by a file (or, appended to,
    // made one wherever it pointed).
    void danglingLinkIsNeitherReplacedNorFollowed_data()
    {
        QTest::addColumn<bool>("append");
        QTest::newRow("save") << false;
        QTest::newRow("append") << true;
    }
    void danglingLinkIsNeitherReplacedNorFollowed()
    {
        QFETCH(bool, append);
        const QString name = path("link"), nowhere = path("gone/nowhere");
        QVERIFY(QFile::link(nowhere, name));
        TFileError error;
        const bool ok = append ? AppendFileSafely(name, "x\n", TFileAccess::Private, &error)
                               : WriteFileSafely(name, "x\n", TFileAccess::Shared, &error);
        QVERIFY(!ok);
        QVERIFY(error.Refused);
        QVERIFY2(error.Message.contains("which does not exist"), qPrintable(error.Message));
        QVERIFY(isLink(name));
        QVERIFY(!PathExists(nowhere));
    }

    // A failed append cut the file back to its length at the open, taking
    // with it what another instance had appended meanwhile.
    void failedAppendKeepsWhatOthersAppended()
    {
        const QString name = path("backup");
        WriteWholeFile(name, "older\r\n");
        bool first = true;
        SetFileWriteSeam([&](int fd, const QString &, const char *data, size_t) -> ssize_t {
            if (!first) {
                errno = ENOSPC;
                return -1;
            }
            first = false;
            // The other instance's line, then part of ours: the disk fills.
            const int other = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_APPEND);
            const bool wrote = ::write(other, "other\r\n", 7) == 7;
            ::close(other);
            return wrote ? ::write(fd, data, 3) : -1;
        });
        TFileError error;
        QVERIFY(!AppendFileSafely(name, "line one\r\n", TFileAccess::Private, &error));
        SetFileWriteSeam({});
        QCOMPARE(error.SystemError, ENOSPC);
        QCOMPARE(ReadWholeFile(name), QByteArray("older\r\nother\r\n"));
    }

    // The reader and the guard encoded a name that is not UTF-8 otherwise
    // than the writer: `fifo-\xff` was replaced by a file, `ini-\xff` read as
    // missing. One encoding of names everywhere.
    void namesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1") << QByteArray("-\xff");
        QTest::newRow("UTF-8") << QByteArray("-\xc3\xa9");
    }
    void namesThatAreNotUtf8()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray root = EncodeFileName(m_temp->root()) + '/';
        const QByteArray fifo = root + "fifo" + bytes, ini = root + "ini" + bytes;
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const auto save = [&] { return WriteFileSafely(DecodeFileName(fifo), "x") ? 1 : 0; };
        QCOMPARE(RunGuarded(save), 0);
        struct stat st;
        QCOMPARE(::lstat(fifo.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QVERIFY(WriteRawFile(ini, "[General]\n"));
        QByteArray data;
        QCOMPARE(ReadRegularFile(DecodeFileName(ini), 100, data).Result, TRegularFileRead::Read);
        QCOMPARE(data, QByteArray("[General]\n"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
