// The path bar's edit box confirmed with Enter while the combo box has the
// focus, and folders whose names are not plain text: one holding a line
// feed leaves no stale folder shown, one whose bytes are not UTF-8 is shown
// (both checked through the real Octave's snapshot), and a Latin-1-named
// folder is listed.
#include "../common/octavepeers.h"
#include "../common/tempsession.h"

#include "core/filenames.h"
#include "core/helperscripts.h"
#include "core/workspacesnapshot.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/mainide.h"
#include "mainwindow/pathbar.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kProgramDir = QStringLiteral(VEXMIRA_PROGRAM_DIR);

// A folder made from raw name bytes below parent, removed again at the end
// of the test (a name that is not UTF-8 cannot be removed through Qt).
struct RawFolder {
    QByteArray path;
    RawFolder(const QString &parent, const QByteArray &name) : path(QFile::encodeName(parent) + '/' + name)
    {
        if (::mkdir(path.constData(), 0700) != 0)
            path.clear();
    }
    ~RawFolder()
    {
        if (!path.isEmpty())
            ::rmdir(path.constData());
    }
    bool made() const { return !path.isEmpty(); }
};
}

class TestPathBarInput : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;

private slots:
    void init() { session = std::make_unique<TempSession>(); }
    void cleanup()
    {
        SetOctaveInput(nullptr);
        CleanTempScriptsFolder();
        session.reset();
    }

    void enterInTheFocusedBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reported");
        QTest::newRow("an existing folder") << "sub" << true;
        QTest::newRow("with blanks and a trailing slash") << " sub/ " << true;
        QTest::newRow("a folder that does not exist") << "missing" << false;
    }
    void enterInTheFocusedBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reported);
        QDir().mkpath(session->path("sub"));
        QWidget window;
        auto *bar = new Tmypathchange(&window);
        window.resize(500, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        bar->SetPath(session->dir.path());
        QSignalSpy changes(bar, &Tmypathchange::OnPathChange);

        bar->PathDblClick();
        QTRY_VERIFY(bar->EditCombo->hasFocus());
        const QString text = typed.startsWith(' ') ? QLatin1Char(' ') + session->path(typed.trimmed()) + QLatin1Char(' ')
                                                   : session->path(typed);
        bar->EditCombo->setEditText(text);
        // The key goes where the window system sends it: the focused widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        if (reported) {
            QCOMPARE(changes.size(), 1);
            QCOMPARE(changes.at(0).at(0).toString(), session->path("sub"));
            QVERIFY(bar->PathHistory.contains(session->path("sub")));
            QVERIFY(!bar->EditMode);
        } else {
            QCOMPARE(changes.size(), 0);
            QVERIFY(bar->EditMode);
            QVERIFY(bar->PathHistory.isEmpty());
        }
    }

    void latin1FolderIsListed()
    {
        const QString parent = session->path("parent");
        QDir().mkpath(parent);
        const RawFolder latin1(parent, "caf\xe9");
        QVERIFY(latin1.made());
        QVERIFY(HasSubFolders(parent));
        QDir().mkpath(parent + "/plain");
        QDir().mkpath(parent + "/.hidden");
        QFile(parent + "/file").open(QIODevice::WriteOnly);
        QStringList names;
        ListSubFolders(parent, names);
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains("plain"));
        QVERIFY(names.filter(QStringLiteral("caf")).size() == 1);
    }

    void oddFolderNamesInTheSnapshot_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("line feed: nothing stale shown") << QByteArray("a\nb") << false;
        QTest::newRow("invalid UTF-8: shown by its bytes") << QByteArray("caf\xe9") << true;
    }
    void oddFolderNamesInTheSnapshot()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, shown);
        const RawFolder folder(session->dir.path(), name);
        QVERIFY(folder.made());
        TMainIDE w;
        Tmypathchange *bar = w.CurrentPathFrame->idedirs;
        w.SetCurrentFolder(session->dir.path());
        QCOMPARE(bar->ShownPath, session->dir.path());

        RealOctave octave;
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        PrepareHelperScripts(kProgramDir + QStringLiteral("/scripts/"), 1);
        QVERIFY(!ReplyFolder().isEmpty());
        // Octave changes into the folder by its bytes and takes its snapshot.
        QStringList codes;
        for (const char c : QFile::encodeName(session->dir.path()) + '/' + name)
            codes << QString::number(static_cast<unsigned char>(c));
        const QString out = octave.runUntil(QStringLiteral("cd(char([%1])); Vexmira_GetVars(whos,dbstatus,dbstack);")
                                                .arg(codes.join(' ')),
                                            QStringLiteral("--snap-done--"));
        QVERIFY2(!out.contains("error"), qPrintable(out));
        const QStringList index = QDir(ReplyFolder()).entryList({"gvi*"}, QDir::Files);
        QCOMPARE(index.size(), 1);
        GetVarsReply(ReplyFolder() + '/' + index.first());

        if (shown) {
            QCOMPARE(EncodeFileName(bar->ShownPath), QFile::encodeName(session->dir.path()) + '/' + name);
            QCOMPARE(EncodeFileName(CurrentOctaveDir), EncodeFileName(bar->ShownPath));
            QCOMPARE(EncodeFileName(w.DirFilesFrame->filelist->Folder), EncodeFileName(bar->ShownPath));
        } else {
            // Not the folder Octave left: nothing is shown.
            QCOMPARE(bar->ShownPath, QString());
            QVERIFY(bar->Segments.isEmpty());
        }
    }
};

QTEST_MAIN(TestPathBarInput)
#include "test_pathbarinput.moc"
