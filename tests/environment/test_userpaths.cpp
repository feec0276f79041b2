// The user's own folders across a restart, against the real Octave: stored
// in local.ini with a trailing separator, listed by Octave without one, and
// named by bytes that need not be UTF-8.
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "environment/envstrings.h"
#include "environment/pathsform.h"
#include "environment/preferencesform.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "envoctave.h"
#include "envsession.h"

class TestUserPaths : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    std::unique_ptr<EnvOctave> env;
    OctaveChild *octave = nullptr;
    TPathsform *paths = nullptr;
    QStringList boxes;
    QStringList chosen;
    int replies = 0;
    int snapshots = 0;

    QTreeWidget *pathRows() const { return paths->findChild<QTreeWidget *>("directorylist"); }
    static QStringList texts(QTreeWidget *list)
    {
        QStringList r;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            r << list->topLevelItem(i)->text(0);
        return r;
    }
    // Octave's path as the Paths dialog lists it.
    QStringList octavePath()
    {
        const int before = replies;
        RequestPathList();
        octave->run(QString());
        if (!QTest::qWaitFor([&] { return replies > before; }, 20000))
            return {"no reply"};
        return texts(pathRows());
    }
    // A new folder as the last run left it in local.ini: with a trailing "/".
    void restartWith(const QByteArray &folder)
    {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QFile f(AppSession->iniLoc());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nVersion=" + BuildVersionTag().toUtf8() + "\n[UserDirs]\ncount=1\ndir_1=" + folder + "/\n");
        f.close();
        UserDirs.clear();
        LoadSettings();
    }
    QByteArray iniBytes() const
    {
        QFile f(AppSession->iniLoc());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void folderNames()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain name") << QByteArray("mine");
        QTest::newRow("latin-1 name") << QByteArray("caf\xe9");
    }

private slots:
    void initTestCase()
    {
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
        StartTestSession(*tmp);
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            return int((r.buttons & mbYes) ? mrYes : mrOk);
        });
        SetFileDialogHandler([this](const FileDialogRequest &) { return chosen; });
        SetDialogHandler([](QDialog &) {});
        env = std::make_unique<EnvOctave>();
        QVERIFY(env->Start(*tmp));
        octave = env->octave.get();
        paths = new TPathsform;
        SetWordHandler("Vexmira_PathList", [this](const QString &f) {
            paths->ReadPathListFile(f);
            ++replies;
        });
        SetWordHandler("Vexmira_GetVars", [this](const QString &f) {
            GetVarsReply(f);
            ++snapshots;
        });
    }
    void cleanupTestCase()
    {
        delete paths;
        env.reset();
        ClearWordHandlers();
        SetMessageHandler({});
        SetFileDialogHandler({});
        SetDialogHandler({});
        EndTestSession();
        delete tmp;
    }

    // Removed in the Paths dialog after a restart: the second question comes
    // and the folder is gone from the user paths and from local.ini.
    void removedAfterARestart_data() { folderNames(); }
    void removedAfterARestart()
    {
        QFETCH(QByteArray, name);
        const QByteArray bytes = QFile::encodeName(tmp->path()) + "/rm-" + name;
        const QString folder = DecodeFileName(bytes);
        restartWith(bytes);
        QCOMPARE(UserDirs, QStringList{folder + "/"});

        AddUserPaths(true); // as the connection does
        QStringList listed = octavePath();
        QVERIFY2(listed.contains(folder), qPrintable(listed.join('\n')));
        // The workspace snapshot still comes, with the folder on the path.
        const int before = snapshots;
        RequestVariables();
        octave->run(QString());
        QVERIFY(QTest::qWaitFor([&] { return snapshots > before; }, 20000));
        QVERIFY2(OctavePathList.contains(folder), qPrintable(OctavePathList.join('\n')));
        pathRows()->setCurrentItem(pathRows()->findItems(folder, Qt::MatchExactly).value(0));
        boxes.clear();
        paths->RemoveClick();
        // The question shows the name on one line, a raw byte written out.
        QCOMPARE(boxes, (QStringList{rsdelpath + "\r\n" + ShownName(folder), rsdelpathuserpath}));
        QCOMPARE(UserDirs, QStringList());
        listed = octavePath();
        QVERIFY2(!listed.isEmpty() && !listed.contains(folder) && !listed.contains("no reply"),
                 qPrintable(listed.join('\n')));
        SaveSettings();
        QVERIFY2(iniBytes().contains("[UserDirs]\ncount=0\n"), iniBytes().constData());
        ::rmdir(bytes.constData());
    }

    // Added again after a restart, where the dialogs give the folder
    // without its separator: no second entry, and an untouched dialog
    // counts as unchanged. The Latin-1 folder reaches Octave by its bytes
    // and local.ini keeps them.
    void addedAgainAfterARestart_data() { folderNames(); }
    void addedAgainAfterARestart()
    {
        QFETCH(QByteArray, name);
        const QByteArray bytes = QFile::encodeName(tmp->path()) + "/add-" + name;
        const QString folder = DecodeFileName(bytes);
        restartWith(bytes);
        chosen = QStringList{folder};

        Tpreferencesform prefs;
        prefs.Fill();
        prefs.AddUserPathFromDialog();
        QCOMPARE(texts(prefs.findChild<QTreeWidget *>("pref_userpaths")), QStringList{folder + "/"});
        QVERIFY(!prefs.Changed());
        prefs.Apply();
        QCOMPARE(UserDirs, QStringList{folder + "/"});

        boxes.clear();
        paths->AddClick(); // Yes: remember it as a user path
        QCOMPARE(boxes, QStringList{rsadduserpath});
        QCOMPARE(UserDirs, QStringList{folder + "/"});
        const QStringList listed = octavePath();
        QVERIFY2(listed.contains(folder), qPrintable(listed.join('\n')));

        SaveSettings();
        QVERIFY2(iniBytes().contains("[UserDirs]\ncount=1\ndir_1=" + bytes + "/\n"), iniBytes().constData());
        RemoveOctavePath(folder);
        ::rmdir(bytes.constData());
    }

    // A folder whose name holds a line break goes on Octave's path as it
    // is, but is never kept as a user path: local.ini would give it back
    // as another folder. Both dialogs say so.
    void lineBreakFolderIsNoUserPath_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("line feed") << QByteArray("lf\ndir");
        QTest::newRow("carriage return") << QByteArray("cr\rdir");
    }
    void lineBreakFolderIsNoUserPath()
    {
        QFETCH(QByteArray, name);
        const QByteArray bytes = QFile::encodeName(tmp->path()) + "/" + name;
        QCOMPARE(::mkdir(bytes.constData(), 0700), 0);
        const QString folder = DecodeFileName(bytes);
        UserDirs.clear();
        chosen = QStringList{folder};

        boxes.clear();
        paths->AddClick(); // Yes: remember it
        QCOMPARE(boxes, (QStringList{rsadduserpath, rsuserpathlinebreak + " " + rsuserpathsessiononly}));
        QCOMPARE(UserDirs, QStringList());
        const QString out = octave->run("printf('onpath:%d\\n', any(strcmp(strsplit(path(), pathsep()), "
                                        + OctaveStringExpr(folder) + ")))");
        QVERIFY2(out.contains("onpath:1"), qPrintable(out));

        Tpreferencesform prefs;
        prefs.Fill();
        boxes.clear();
        prefs.AddUserPathFromDialog();
        QCOMPARE(boxes, QStringList{rsuserpathlinebreak});
        QCOMPARE(prefs.findChild<QTreeWidget *>("pref_userpaths")->topLevelItemCount(), 0);
        QVERIFY(!prefs.Changed());

        SaveSettings();
        QVERIFY2(iniBytes().contains("[UserDirs]\ncount=0\n") && !iniBytes().contains(name.left(2) + " dir"), iniBytes().constData());
        RemoveOctavePath(folder);
        ::rmdir(bytes.constData());
    }
};

QTEST_MAIN(TestUserPaths)
#include "test_userpaths.moc"
