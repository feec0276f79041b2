// A configuration folder that cannot be written: the helper scripts still
// get a working per-session folder (checked with the real Octave), settings
// are not written, and the user is told once.
#include "../common/asuser.h"
#include "../common/octavepeers.h"
#include "../common/tempsession.h"

#include "core/appsession.h"
#include "core/helperscripts.h"
#include "core/safefile.h"
#include "core/vexmirastrings.h"
#include "mainwindow/mainide.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <cerrno>
#include <unistd.h>

namespace {
const QString kProgramDir = QStringLiteral(VEXMIRA_PROGRAM_DIR);
}

class TestReadOnlyConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;

    void newSession()
    {
        session = std::make_unique<TempSession>();
        session->defaultAnswer = mrOk;
    }
    void readOnlySession()
    {
        TvexmiraSession::SimulateReadOnlyConfig = true;
        newSession();
        TvexmiraSession::SimulateReadOnlyConfig = false;
    }
    QStringList boxes() const { return session->captioned(QStringLiteral("|")); }

private slots:
    void cleanup()
    {
        SetOctaveInput(nullptr); // the test's Octave has gone already
        CleanTempScriptsFolder();
        session.reset();
        TvexmiraSession::SimulateReadOnlyConfig = false;
    }

    void reallyReadOnlyFolderIsSeen()
    {
        if (::geteuid() == 0) {
            QString output;
            QVERIFY2(PassesAsUnprivilegedUser(&output), qPrintable(output));
            return;
        }
        TempSession writable;
        const QString cfg = writable.path("locked");
        QDir().mkpath(cfg);
        QFile::setPermissions(cfg, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const TvexmiraSession locked(writable.path("prog"), cfg);
        QVERIFY(!locked.ConfigWritable());
        QFile::setPermissions(cfg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(TvexmiraSession(writable.path("prog"), cfg).ConfigWritable());
    }

    void helpersRunFromTheTemporaryFolder()
    {
        readOnlySession();
        QVERIFY(!AppSession->ConfigWritable());
        RealOctave octave;
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        PrepareHelperScripts(kProgramDir + QStringLiteral("/scripts/"), 7);

        const QString folder = AppSession->TempScriptsFolder();
        QVERIFY2(folder.startsWith(QDir::tempPath() + QStringLiteral("/scripts")), qPrintable(folder));
        QVERIFY(!folder.startsWith(AppSession->AppTempFolder()));
        QVERIFY(QFileInfo(folder + QStringLiteral("/vexmiraserver.m")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Vexmira_tmpname.m")).isFile());
        QCOMPARE(int(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)), 0);

        // Octave finds the generated helpers and names its replies in the
        // session's own folder.
        const QString out = octave.runUntil(QStringLiteral("disp(exist('vexmiraserver')); disp(exist('Vexmira_tmpname')); "
                                                           "disp(Vexmira_tmpname('x'))"),
                                            QStringLiteral("--ro-done--"));
        QVERIFY2(out.contains(QStringLiteral("2\n2\n") + folder + QStringLiteral("/replies/x")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("undefined")), qPrintable(out));
    }

    // The configuration folder on a full disk: the helpers ran from the
    // program's folder without Vexmira_tmpname.m, and every command ended
    // in "'Vexmira_tmpname' undefined". The temporary folder takes the copy;
    // with no room there either, the user is told what cannot work.
    void fullConfigDiskPutsTheHelpersElsewhere_data()
    {
        QTest::addColumn<bool>("tempFull");
        QTest::newRow("the temporary folder has room") << false;
        QTest::newRow("no room anywhere: the user is told") << true;
    }
    void fullConfigDiskPutsTheHelpersElsewhere()
    {
        QFETCH(bool, tempFull);
        newSession();
        const QString config = AppSession->AppTempFolder();
        SetFileWriteSeam([config, tempFull](int fd, const QString &name, const char *data, size_t size) -> ssize_t {
            if (tempFull || name.startsWith(config)) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        });
        const THelperScriptsFailure failure = PrepareHelperScripts(kProgramDir + QStringLiteral("/scripts/"), 7);
        SetFileWriteSeam({});
        QVERIFY(QDir(config).entryList({QStringLiteral("scripts*")}, QDir::Dirs).isEmpty());
        if (tempFull) {
            QVERIFY(failure.Failed());
            QVERIFY2(failure.Message.contains(rshelpersnotgenerated), qPrintable(failure.Message));
            return;
        }
        QVERIFY2(!failure.Failed(), qPrintable(failure.Message));
        const QString folder = AppSession->TempScriptsFolder();
        QVERIFY2(folder.startsWith(QDir::tempPath() + QStringLiteral("/scripts")), qPrintable(folder));
        QVERIFY(!folder.startsWith(config));
        QVERIFY(QFileInfo(folder + QStringLiteral("/vexmiraserver.m")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Vexmira_tmpname.m")).isFile());
    }

    void settingsAreNotWrittenAndTheUserIsToldOnce()
    {
        readOnlySession();
        QVERIFY(!SaveSettings());
        QVERIFY(!QFileInfo::exists(AppSession->iniLoc()));

        TMainIDE w;
        w.WarnSettingsCannotBeSaved(); // what the start-up does
        QVERIFY(w.FormClose());
        QCOMPARE(boxes().size(), 1);
        QVERIFY(boxes().first().startsWith(QStringLiteral("Warning|")));
        QVERIFY(boxes().first().contains(QStringLiteral("Settings cannot be saved")));
        QVERIFY(boxes().first().contains(AppSession->AppTempFolder()));
        // Nor does the user toolbar write local.ini.
        QVERIFY(!QFileInfo::exists(AppSession->iniLoc()));
    }

    void saveThatFailsAtExitIsReported()
    {
        // A folder writable at start that is gone at exit: told at close,
        // once, with the file and the system's reason.
        newSession();
        TMainIDE w;
        QVERIFY(QDir(AppSession->AppTempFolder()).removeRecursively());
        QVERIFY(QFile(AppSession->AppTempFolder().chopped(1)).open(QIODevice::WriteOnly)); // a file in its place
        QVERIFY(w.FormClose());
        const QStringList told = boxes().filter(AppSession->iniLoc());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("Error|File I/O error.")), qPrintable(told.first()));
        QVERIFY2(told.first().contains(qt_error_string(ENOTDIR)), qPrintable(told.first()));
    }
};

QTEST_MAIN(TestReadOnlyConfig)
#include "test_readonlyconfig.moc"
