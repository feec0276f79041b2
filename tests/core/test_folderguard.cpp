// The check before every request of the program's own: every folder Octave
// searches before it reaches what a request names (the folder it is in and
// the folders of its load path, those the user's code names and those a
// request itself adds), with Octave's own and the helpers' left out.
#include "core/commandtable.h"
#include "core/folderguard.h"
#include "core/octavenames.h"
#include "platform/folderaccess.h"

#include "../common/testfiles.h"
#include "../common/testoctave.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFunction(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write("function r = f ()\n  r = 1;\nend\n");
}

// Octave is this very process, in a folder of its own that holds nothing.
struct TInClean {
    RawTemporaryDir dir;
    QString before = QDir::currentPath();
    TInClean() { QDir::setCurrent(dir.path()); }
    ~TInClean() { QDir::setCurrent(before); }
};

} // namespace

class TestFolderGuard : public QObject
{
    Q_OBJECT

    TFolderGuard guard;
    void resetGuard()
    {
        guard = TFolderGuard();
        guard.Reset(TestOctaveCli(), QString());
        guard.SetHelperFolders({QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")});
    }
    TFolderGuard::TJudgement judge(const QString &line, const TOctaveRequest &request = TOctaveRequest())
    {
        return guard.Judge(::getpid(), line, request);
    }

private slots:
    void init() { resetGuard(); }

    // The folders of the load path, one row each: what the folder holds
    // and how it came onto the path.
    void loadPathFolders_data()
    {
        QTest::addColumn<QString>("how");     // reported, typed, typed then removed
        QTest::addColumn<QString>("holds");   // a function file of the folder, or nothing
        QTest::addColumn<bool>("trusted");
        QTest::newRow("reported, holds a name the snapshot runs") << "reported" << "whos.m" << false;
        QTest::newRow("reported, holds the helper's name") << "reported" << "Vexmira_GetVars.m" << false;
        QTest::newRow("reported, holds the user's own function") << "reported" << "mything.m" << true;
        QTest::newRow("typed addpath") << "typed" << "dbstack.m" << false;
        QTest::newRow("typed addpath of a relative folder") << "relative" << "dbstack.m" << false;
        QTest::newRow("typed addpath, then rmpath") << "removed" << "dbstack.m" << true;
        // Gone, Octave finds nothing there: what counts is who could put it back.
        QTest::newRow("reported, gone since, in a folder of one's own") << "gone" << "" << true;
        QTest::newRow("reported, gone since, in a folder others can write") << "gone-shared" << "" << false;
    }
    void loadPathFolders()
    {
        QFETCH(QString, how);
        QFETCH(QString, holds);
        QFETCH(bool, trusted);
        TInClean octave;
        RawTemporaryDir lib;
        const QString folder = lib.path() + QStringLiteral("/lib");
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        if (!holds.isEmpty())
            writeFunction(folder + QLatin1Char('/') + holds);
        if (how == QLatin1String("reported"))
            guard.SetLoadPath({QStringLiteral("."), folder});
        else if (how.startsWith(QLatin1String("gone")))
            guard.SetLoadPath({folder + QStringLiteral("/gone")});
        if (how == QLatin1String("gone-shared"))
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        else if (how == QLatin1String("relative"))
            guard.NoteUserCode(QStringLiteral("addpath ('lib');"), [&] { return lib.path(); });
        else
            guard.NoteUserCode(QStringLiteral("addpath ('%1', '-end'); x = 1;").arg(folder),
                               [&] { return octave.dir.path(); });
        if (how == QLatin1String("removed"))
            guard.NoteUserCode(QStringLiteral("rmpath ('%1')").arg(folder), [&] { return octave.dir.path(); });
        const TFolderGuard::TJudgement j = judge(GetOctaveCommand(cmdGetVars), RequestFor(TRequestPurpose::Snapshot));
        QVERIFY2(j.Request.Trusted == trusted, qPrintable(j.Request.Reason));
        QCOMPARE(j.Panels.Trusted, trusted);
        if (!trusted)
            QVERIFY(j.Request.OnSearchPath);
        if (!trusted && !holds.isEmpty()) {
            QCOMPARE(j.Request.Folder, folder);
            QCOMPARE(j.Request.Entries, QStringList{holds});
            QCOMPARE(j.Request.NamesTaken.value(holds), QStringList{QFileInfo(holds).completeBaseName()});
        }
        QCOMPARE(guard.PanelsTrusted(), trusted);
    }

    // Octave's own folders and the helpers' are where the names are meant
    // to be found.
    void ownFoldersAreLeftOut()
    {
        TInClean octave;
        const QString prefix = TestOctavePrefix();
        QStringList path{QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")};
        for (const QString &f : TRequestNames::OctaveFunctionFolders(TestOctaveCli()))
            path << f << f + QStringLiteral("/miscellaneous");
        guard.SetLoadPath(path);
        const TFolderGuard::TJudgement j = judge(GetOctaveCommand(cmdGetVars));
        QVERIFY2(j.Request.Trusted, qPrintable(j.Request.Folder + ": " + j.Request.Reason));
    }

    // A folder a request puts on the path comes before Octave's own
    // functions for that very request and for every one after it; one
    // that is not this user's alone is not added at all.
    void foldersARequestAdds_data()
    {
        QTest::addColumn<QString>("holds");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("own, clean") << "" << "700" << true << "";
        QTest::newRow("own, holds a name the statement runs after addpath") << "exist.m" << "700" << false
                                                                              << "exist.m";
        QTest::newRow("every user can write into it") << "" << "777" << false << "every user can write";
    }
    void foldersARequestAdds()
    {
        QFETCH(QString, holds);
        QFETCH(QString, mode);
        QFETCH(bool, trusted);
        QFETCH(QString, reason);
        TInClean octave;
        RawTemporaryDir lib;
        if (!holds.isEmpty())
            writeFunction(lib.path() + QLatin1Char('/') + holds);
        ::chmod(QFile::encodeName(lib.path()).constData(), mode_t(mode.toUInt(nullptr, 8)));
        TOctaveRequest add;
        add.FolderAdded = lib.path();
        const TFolderGuard::TJudgement j = judge(QStringLiteral("addpath ('x'); if exist ('s', 'var'), end"), add);
        QVERIFY2(j.Request.Trusted == trusted, qPrintable(j.Request.Reason));
        QVERIFY2(j.Request.Reason.contains(reason), qPrintable(j.Request.Reason));
        QCOMPARE(guard.LoadPath().contains(lib.path()), trusted);
    }

    // The script the user runs is the user's; what the program puts around
    // it is judged.
    void theUsersScriptIsLeftToTheUser()
    {
        TInClean octave;
        writeFunction(octave.dir.path() + QStringLiteral("/vxscript.m"));
        TOctaveRequest run;
        run.Purpose = TRequestPurpose::RunScript;
        run.UserNames << QStringLiteral("vxscript");
        QVERIFY(judge(QStringLiteral("if ~exist('vxscript','var'), vxscript, end"), run).Request.Trusted);
        QVERIFY(!judge(QStringLiteral("if ~exist('vxscript','var'), vxscript, end")).Request.Trusted);
    }

    // What Octave calls while exiting counts for the way out.
    void exitingCountsFinish()
    {
        TInClean octave;
        QVERIFY(guard.MayExit(::getpid()));
        writeFunction(octave.dir.path() + QStringLiteral("/finish.m"));
        QVERIFY(!guard.MayExit(::getpid()));
    }

    // Where the folder Octave is in cannot be found, nothing goes.
    void unknownProcessFailsClosed()
    {
        const TFolderGuard::TJudgement j = guard.Judge(0, GetOctaveCommand(cmdGetVars), TOctaveRequest());
        QVERIFY(!j.Request.Trusted);
        QVERIFY(j.Request.Reason.contains(QLatin1String("cannot tell which folder")));
    }
};

QTEST_GUILESS_MAIN(TestFolderGuard)
#include "test_folderguard.moc"
