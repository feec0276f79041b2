// Saves in a folder another user can act in, through the connected main
// window against the real Octave. While Ctrl+S saves a script, at whatever
// moment, the other user swaps its name for a link to a file only root may
// read or for a file of theirs, or rewrites the same inode with its old
// time stamp: their file and root's stay whole and a box says why. A folder
// that takes no new file still gets the script. The temporary files of the
// saves Octave writes never stay behind (an interrupt, Octave's death) and
// never show in the file list, and every file written shows there once it
// is in place.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/editorutils.h"
#include "core/gui/noticebar.h"
#include "core/messageserver.h"
#include "core/safefile.h"
#include "core/siblingfiles.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"
#include "workspace/viewerpanel.h"

#include "../common/connectedwindow.h"
#include "../common/nameswap.h"
#include "../common/testfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestSafeSaves : public ConnectedWindowTest
{
    Q_OBJECT

    QString m_folder;           // Octave's folder, which the other user writes in too for the script saves
    QStringList m_tempsListed;  // every temporary file a refill of the list showed
    QString m_chosen;           // the save dialog's answer
    int m_filter = 1;

    QString at(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    QStringList rows() const { return w->DirFilesFrame->AllCaptions(); }
    QStringList leftOvers() const
    {
        return QDir(m_folder).entryList({".vexmira-save-*", ".vexmira-backup-*"}, QDir::Files | QDir::Hidden);
    }
    void type(const QString &line)
    {
        QTest::keyClicks(console(), line);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    TOctavefile *edited(const QString &name)
    {
        TOctavefile *s = w->scriptsFrame->OpenInNewTab(name);
        if (!s)
            return nullptr;
        s->TextEditor->setFocus();
        QTest::keyClick(s->TextEditor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(s->TextEditor, QStringLiteral("y = 2;"));
        return s;
    }
    // Octave has the file open: it is inside its save.
    bool octaveWrites(const QString &file) const
    {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(session()->octave()->ProcessId());
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFileInfo(fds + QLatin1Char('/') + fd).symLinkTarget() == file)
                return true;
        return false;
    }
    void pressCtrlS(TOctavefile *s)
    {
        temp->clearBoxes();
        QTest::keyClick(s->TextEditor, Qt::Key_S, Qt::ControlModifier);
    }

private slots:
    void init()
    {
        initWindow();
        // Octave's own saves are made from a folder of the user's alone: in
        // one others write in, the program sends Octave no request at all.
        const QByteArray test = QTest::currentTestFunction();
        const bool shared = test != "unfinishedSaveLeavesNothing" && test != "writtenFileShowsOnceInPlace";
        m_folder = QFileInfo(temp->path(QStringLiteral("shared"))).absoluteFilePath();
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), shared ? 01777 : 0700) == 0);
        m_folder = QFileInfo(m_folder).canonicalFilePath();
        Startup_directory = m_folder;
        m_tempsListed.clear();
        m_chosen.clear();
        m_filter = 1;
        SetFileDialogHandler([this](FileDialogRequest &r) {
            if (m_chosen.isEmpty())
                return QStringList();
            r.filterIndex = m_filter;
            return QStringList{m_chosen};
        });
        if (shared)
            connectWindowInUntrustedFolder();
        else
            connectWindow();
        QTRY_COMPARE_WITH_TIMEOUT(CurrentOctaveDir, m_folder, 30000);
        // Every refill of the list is looked at.
        QTreeWidget *list = w->DirFilesFrame->filelist;
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this, list](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                if (QTreeWidgetItem *row = list->topLevelItem(i); row && row->text(0).startsWith(".vexmira-"))
                    m_tempsListed << row->text(0);
        });
        temp->defaultAnswer = mrYes;
    }
    void cleanup()
    {
        SetSaveStepSeam({});
        SetViewerLoader({});
        if (w)
            for (TOctavefile *s : std::as_const(w->scriptsFrame->ScriptFiles))
                s->TextEditor->setModified(false);
        cleanupWindow();
    }

    // Root typed a character and pressed Ctrl+S again and again while the
    // other user swapped the name: the file only root may read ended up
    // holding the script (a temporary file renamed over the link's target),
    // also after a Yes to the question, once with no question at all.
    void scriptSavedWhileTheNameIsSwapped_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("attack");
        const QList<QPair<TSaveStep, const char *>> steps{{TSaveStep::Looked, "after the last look"},
                                                          {TSaveStep::MakeTemporary, "before the temporary file"},
                                                          {TSaveStep::Written, "once written"},
                                                          {TSaveStep::Replacing, "right before the rename"}};
        for (const auto &step : steps)
            for (const char *attack : {"link", "file", "reused"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(step.second, attack)))
                    << int(step.first) << QString(attack);
    }
    void scriptSavedWhileTheNameIsSwapped()
    {
        QFETCH(int, step);
        QFETCH(QString, attack);
        const QString secret = at("root-only"), name = at("mal4.m");
        const QByteArray theirs = "their new text;\n";
        WriteWholeFile(secret, "root's secret\n");
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        WriteWholeFile(name, "x = 1;\n");
        struct stat opened;
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &opened), 0);
        TOctavefile *s = edited(name);
        QVERIFY(s);
        int swaps = 0;
        SetSaveStepSeam([&](TSaveStep now, const QString &) {
            return int(now) != step || swaps++ ? 0 : SwapName(attack, name, secret, theirs, opened);
        });
        pressCtrlS(s);
        SetSaveStepSeam({});
        QCOMPARE(swaps, 1);
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY2(temp->boxes[0].startsWith("The script is not saved: ") && temp->boxes[0].contains(name),
                 qPrintable(temp->boxes[0]));
        QVERIFY(s->Modified());
        QCOMPARE(ReadWholeFile(secret), QByteArray("root's secret\n"));
        if (attack == "link")
            QVERIFY(QFileInfo(name).isSymLink());
        else
            QCOMPARE(ReadWholeFile(name), theirs);
        QVERIFY(leftOvers().isEmpty());
        QVERIFY(m_tempsListed.isEmpty());
    }

    // The other user deleted the script and wrote a new one, which got the
    // same inode, and copied the old time stamp (touch -d): Ctrl+S
    // overwrote it with no question. Size and change time tell.
    void fileMadeAgainWithTheSameInodeAsks()
    {
        const QString name = at("reused.m");
        WriteWholeFile(name, "x = 1;\n");
        struct stat opened;
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &opened), 0);
        TOctavefile *s = edited(name);
        QVERIFY(s);
        // Theirs is as long as the old text: only the change time differs.
        QCOMPARE(SwapName("reused", name, QString(), "z = 9;\n", opened), 0);
        temp->answers << mrNo;
        pressCtrlS(s);
        QCOMPARE(temp->boxes.size(), 1);
        QCOMPARE(temp->boxes[0], FormatStr1(rsfilechangedondisk, name));
        QCOMPARE(ReadWholeFile(name), QByteArray("z = 9;\n"));
        QVERIFY(s->Modified());
        // Yes replaces what is there now, as the user agreed.
        temp->answers << mrYes;
        pressCtrlS(s);
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY(!s->Modified());
        QVERIFY(ReadWholeFile(name).contains("y = 2;"));
    }

    // A link to the file only root may read put in the script's place, with
    // a newer time stamp: a click asked to load the file again, and Yes read
    // that file into the editor, whose next save wrote into it.
    void reloadNeverReadsThroughALinkThatTookItsPlace()
    {
        const QString secret = at("root-only"), name = at("mal4.m");
        WriteWholeFile(secret, "root's secret\n");
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        WriteWholeFile(name, "x = 1;\n");
        struct stat opened;
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &opened), 0);
        TOctavefile *s = w->scriptsFrame->OpenInNewTab(name);
        QVERIFY(s);
        // Newer than the script.
        const struct timespec later[2] = {{opened.st_mtim.tv_sec + 1, 0}, {opened.st_mtim.tv_sec + 1, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(secret).constData(), later, 0), 0);
        QCOMPARE(SwapName("link", name, secret, QByteArray(), opened), 0);
        temp->clearBoxes();
        QTest::mouseClick(s->TextEditor->viewport(), Qt::LeftButton);
        // The question waits in the window's bar for a click of its own.
        const QString key = QStringLiteral("disk:") + name;
        QVERIFY(w->Notices()->Text(key).endsWith(rsfiledatechange));
        QAbstractButton *yes = w->Notices()->Button(key, QStringLiteral("Yes"));
        QVERIFY(yes);
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY2(temp->boxes[0].startsWith("The script is not loaded again: ") && temp->boxes[0].contains("link"),
                 qPrintable(temp->boxes[0]));
        QCOMPARE(s->Bytes(), QByteArray("x = 1;\n"));
        QTest::keyClicks(s->TextEditor, QStringLiteral("y"));
        pressCtrlS(s);
        QCOMPARE(temp->boxes.size(), 1);
        QCOMPARE(ReadWholeFile(secret), QByteArray("root's secret\n"));
    }

    // A writable script in a folder that takes no new file (a read-only
    // bind mount with the file mounted writable over it): "Read-only file
    // system", and the in-place write was never tried. Where the test may
    // not mount, the folder's refusal is played through the save's seam.
    void folderTakingNoNewFileGetsTheScript()
    {
        const QString ro = at("ro"), source = at("rw/locked.m"), name = ro + "/locked.m";
        QVERIFY(QDir().mkpath(ro));
        QVERIFY(QDir().mkpath(at("rw")));
        WriteWholeFile(name, "placeholder\n");
        WriteWholeFile(source, "x = 1;\n");
        const auto mount = [](const QStringList &args) {
            return QProcess::execute(QStringLiteral("mount"), args) == 0;
        };
        const bool mounted = mount({"--bind", ro, ro}) && mount({"-o", "remount,bind,ro", ro, ro})
                             && mount({"--bind", source, name});
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {name});
            QProcess::execute(QStringLiteral("umount"), {ro});
        });
        if (mounted) {
            const int probe = ::open(QFile::encodeName(ro + "/probe").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY(probe < 0 && errno == EROFS);
        } else {
            qInfo("mounting was refused: the read-only folder is played through the save's seam");
            SetSaveStepSeam([](TSaveStep now, const QString &) { return now == TSaveStep::MakeTemporary ? EROFS : 0; });
            WriteWholeFile(name, "x = 1;\n");
        }
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &before), 0);
        TOctavefile *s = edited(name);
        QVERIFY(s);
        pressCtrlS(s);
        SetSaveStepSeam({});
        QVERIFY2(temp->boxes.isEmpty(), qPrintable(temp->boxes.join('|')));
        QVERIFY(!s->Modified());
        QCOMPARE(ReadWholeFile(name), QByteArray("x = 1;\ny = 2;"));
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        if (mounted)
            QCOMPARE(ReadWholeFile(source), QByteArray("x = 1;\ny = 2;"));
        QVERIFY(QDir(QDir::tempPath()).entryList({".vexmira-backup-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Ctrl+B or the death of Octave during a Save all of a large variable
    // left a 0-byte .vexmira-save file beside the target, and the list
    // showed it.
    void unfinishedSaveLeavesNothing_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("interrupted with Ctrl+B") << "interrupt";
        QTest::newRow("Ctrl+B before it ran: the save dropped") << "dropped";
        QTest::newRow("Octave died") << "dies";
    }
    void unfinishedSaveLeavesNothing()
    {
        QFETCH(QString, end);
        const bool dies = end == "dies";
        type(QStringLiteral("big = rand(4000);"));
        if (end == "dropped") {
            QTest::keyClicks(console(), QStringLiteral("pause(20)"));
            QTest::keyClick(console(), Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(session()->Queue()->Running(), 10000);
        }
        // Octave's binary format writes as it goes: the file is open for
        // the whole of the save.
        m_chosen = at("big.bin");
        m_filter = 7;
        FindAction(QStringLiteral("Action_SaveALLVariables"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(leftOvers().size(), 1, 10000);
        if (end != "dropped")
            QTRY_VERIFY_WITH_TIMEOUT(octaveWrites(at(leftOvers().value(0))), 30000);
        // A refresh while Octave writes it does not show it.
        w->DirFilesFrame->RefreshFiles();
        QVERIFY2(!rows().join(' ').contains(".vexmira-"), qPrintable(rows().join(' ')));
        if (dies) {
            QCOMPARE(::kill(pid_t(session()->octave()->ProcessId()), SIGKILL), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!session()->IsRunning() && !session()->IsPolling(), 30000);
        } else {
            QTest::keyClick(console(), Qt::Key_B, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(ready(), 30000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(leftOvers().isEmpty(), 10000);
        QVERIFY2(!QFileInfo::exists(at("big.bin")), "the save was not cut short: use a larger variable");
        QVERIFY(m_tempsListed.isEmpty());
        QVERIFY(SiblingFiles().InWork().isEmpty());
    }

    // After an export, the MAT export, Save Variables and the console's
    // HTML export the new file was missing from the list until Refresh,
    // while a 0-byte .vexmira-save entry showed. Each shows once it is in
    // place (for Octave's, after its answer), and never a temporary file.
    void writtenFileShowsOnceInPlace_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("byOctave");
        QTest::newRow("Save Variables") << "savevars" << "vars.mat" << true;
        QTest::newRow("Save Variables as text") << "savetext" << "vars.txt" << true;
        QTest::newRow("quick save") << "quicksave" << "VariableSnapshot1.mat" << true;
        QTest::newRow("MAT export") << "mat" << "b.mat" << true;
        QTest::newRow("CSV export") << "csv" << "b.csv" << false;
        QTest::newRow("console HTML export") << "html" << "console.html" << false;
        QTest::newRow("script Save As") << "script" << "saved.m" << false;
    }
    void writtenFileShowsOnceInPlace()
    {
        QFETCH(QString, writer);
        QFETCH(QString, file);
        QFETCH(bool, byOctave);
        type(QStringLiteral("b = [1 2; 3 4];"));
        QVERIFY(!rows().contains(file));
        m_chosen = at(file);
        if (writer == "savevars" || writer == "savetext") {
            m_filter = writer == "savetext" ? 6 : 1;
            FindAction(QStringLiteral("Action_SaveALLVariables"))->trigger();
        } else if (writer == "quicksave") {
            FindAction(QStringLiteral("Action_quickSAVEvariables"))->trigger();
        } else if (writer == "mat" || writer == "csv") {
            SetViewerLoader([this](int kind, const QString &f) { w->VarViewFrame->LoadVariableFile(kind, f); });
            w->VarViewFrame->OpenVariableInViewer(QStringLiteral("b"), QStringLiteral("double"), false);
            QTRY_COMPARE_WITH_TIMEOUT(w->VarViewFrame->ActiveTabCaption(), QStringLiteral("b"), 10000);
            settle();
            if (writer == "mat")
                w->VarViewFrame->ExportMAT();
            else
                w->VarViewFrame->ExportCSV();
        } else if (writer == "html") {
            SaveEditorAsHtml(console());
        } else {
            TOctavefile *s = w->scriptsFrame->NewFile();
            QTest::keyClicks(s->TextEditor, QStringLiteral("disp(1)"));
            QVERIFY(s->Save(true));
        }
        if (byOctave) {
            // Not yet written: nothing of it shows, its temporary file neither.
            QVERIFY2(!rows().contains(file), qPrintable(rows().join(' ')));
            QTRY_VERIFY_WITH_TIMEOUT(rows().contains(file), 30000);
            QVERIFY(SiblingFiles().InWork().isEmpty());
        } else {
            QVERIFY2(rows().contains(file), qPrintable(rows().join(' ')));
        }
        QVERIFY2(QFileInfo(at(file)).size() > 0, qPrintable(file));
        QVERIFY(leftOvers().isEmpty());
        QVERIFY2(m_tempsListed.isEmpty(), qPrintable(m_tempsListed.join(' ')));
        QVERIFY2(temp->boxes.isEmpty() || writer == "csv" || writer == "mat", qPrintable(temp->boxes.join('|')));
    }
};

QTEST_MAIN(TestSafeSaves)
#include "test_safesaves.moc"
