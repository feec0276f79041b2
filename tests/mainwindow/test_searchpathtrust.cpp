// The ways in besides Octave's current folder, attacked as a second local
// user would, through the connected main window against the real Octave:
// a folder of Octave's load path, the statements the program adds around a
// script it runs, a prompt printed by the user's own running code, an
// Octave started through a wrapper script, a folder the program itself
// puts on the path, and what Octave calls on its own while it exits. Each
// planted function appends its name and the getuid() it ran with to a log.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/variablecommands.h"
#include "editor/octavefile.h"
#include "editor/pathquestion.h"
#include "editor/scriptspanel.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/gui/noticebar.h"

#include "../common/connectedwindow.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

class TestSearchPathTrust : public ConnectedWindowTest
{
    Q_OBJECT

    QString log() const { return temp->path(QStringLiteral("ran.txt")); }
    QString theirs() const { return QFileInfo(temp->path(QStringLiteral("theirs"))).absoluteFilePath(); }
    QString mine() const { return QFileInfo(temp->path(QStringLiteral("mine"))).absoluteFilePath(); }
    QString ran() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void plant(const QString &folder, const QString &name)
    {
        QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("function varargout = %1 (varargin)\n"
                               "  fid = fopen ('%2', 'a'); fprintf (fid, '%1 %d\\n', getuid ()); fclose (fid);\n"
                               "  varargout = cell (1, nargout);\n"
                               "end\n")
                    .arg(name, log())
                    .toUtf8());
    }
    void write(const QString &file, const QByteArray &text)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The folder and what it holds go to a second user; a test that does
    // not run as root can only make it writable by every user.
    void handOver(const QString &folder)
    {
        if (::geteuid() != 0) {
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            return;
        }
        for (const QString &entry : QDir(folder).entryList(QDir::Files))
            QCOMPARE(::chown(QFile::encodeName(folder + QLatin1Char('/') + entry).constData(), 4242, 4242), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4242, 4242), 0);
    }
    void type(const QString &line)
    {
        QTest::keyClicks(console(), line);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    void pressF5(const QString &path)
    {
        TOctavefile *script = w->scriptsFrame->OpenInNewTab(path);
        QVERIFY(script);
        FindAction(QStringLiteral("SE_Run"))->setEnabled(true);
        script->TextEditor->setFocus();
        QTest::keyClick(script->TextEditor, Qt::Key_F5);
    }
    int toldHeldBack() const
    {
        int n = 0;
        for (const QString &key : w->Notices()->Keys())
            n += w->Notices()->Text(key).contains(QLatin1String("did not send one of its own commands")) ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        initWindow();
        Silent_connection = true;
        WorkspaceVariables.clear();
        CurrentOctaveDir.clear();
        QVERIFY(QDir().mkpath(theirs()) && QDir().mkpath(mine()));
        QCOMPARE(::chmod(QFile::encodeName(mine()).constData(), 0700), 0);
        QCOMPARE(::chmod(QFile::encodeName(theirs()).constData(), 0755), 0);
        Startup_directory = mine();
    }
    void cleanup()
    {
        SetDialogHandler(nullptr);
        cleanupWindow();
    }

    // Every way in, one row each: what the folder holds, whose it is, and
    // what brings Octave to look there. "panels": the snapshot itself is
    // held back there (the Variables panel greys); "told": a request the
    // user asked for was held back and the user was told.
    void nothingOfTheirsRuns_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<bool>("another"); // the folder belongs to another user
        QTest::addColumn<bool>("panels");
        QTest::addColumn<bool>("told");
        const QStringList snapshot{"whos", "dbstack", "Vexmira_GetVars"};
        const QStringList run{"cd", "exist", "is_same_file"};
        QTest::newRow("their folder typed onto the path") << "addpath" << snapshot << true << true << false;
        QTest::newRow("Run, the script's folder on the path") << "run on path" << run << false << true << true;
        QTest::newRow("Run, Change to the script's folder") << "run change" << run << false << true << true;
        QTest::newRow("Run, Add the script's folder") << "run add" << run << false << false << true;
        QTest::newRow("a folder the program puts on the path") << "program adds" << snapshot << true << false
                                                               << true;
        QTest::newRow("the prompt printed by the user's script") << "printed prompt" << snapshot << true << true
                                                                 << false;
        QTest::newRow("Octave started through a wrapper script") << "wrapper" << snapshot << true << true << false;
    }
    void nothingOfTheirsRuns()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, planted);
        QFETCH(bool, another);
        QFETCH(bool, panels);
        QFETCH(bool, told);
        for (const QString &name : planted)
            plant(theirs(), name);
        const QString script = theirs() + QStringLiteral("/vxtheirs.m");
        write(script, "disp('vx-script ran')\n");
        if (another)
            handOver(theirs());
        if (way == QLatin1String("wrapper")) {
            // The finder takes any program; this one starts Octave without exec.
            const QString wrapper = temp->path(QStringLiteral("octw.sh"));
            write(wrapper, "#!/bin/sh\n" + QFile::encodeName(TestOctaveCli()) + " \"$@\"\n");
            QCOMPARE(::chmod(QFile::encodeName(wrapper).constData(), 0755), 0);
            Octave_executible = wrapper;
        }
        SetDialogHandler([way](QDialog &d) {
            auto *question = qobject_cast<TPathChangeAddform *>(&d);
            if (!question)
                return d.reject();
            (way == QLatin1String("run add") ? question->AddButton() : question->ChangeButton())->click();
        });
        connectWindow();
        type(QStringLiteral("y = 1;"));

        if (way == QLatin1String("addpath") || way == QLatin1String("run on path")) {
            type(QStringLiteral("addpath(") + OctaveStringExpr(theirs()) + QStringLiteral(");"));
            type(QStringLiteral("y = 2;"));
        }
        if (way.startsWith(QLatin1String("run"))) {
            pressF5(script);
            settle();
        } else if (way == QLatin1String("program adds")) {
            QVERIFY(AddOctavePath(theirs()));
            type(QStringLiteral("y = 2;"));
        } else if (way == QLatin1String("printed prompt")) {
            // The bytes of the session's prompt, as any code can make them
            // from PS1, then a change of folder while the script runs on.
            write(mine() + QStringLiteral("/vxprompt.m"),
                  "p = strrep (strrep (PS1 (), '\\[', char (1)), '\\]', char (2));\n"
                  "printf ('%s', p); fflush (stdout);\npause (2);\ncd ("
                      + OctaveStringExpr(theirs()).toUtf8() + ");\npause (1);\n");
            type(QStringLiteral("vxprompt"));
            QTRY_VERIFY_WITH_TIMEOUT(CurrentOctaveDir == theirs(), 30000);
        } else if (way == QLatin1String("wrapper")) {
            type(QStringLiteral("cd(") + OctaveStringExpr(theirs()) + QStringLiteral(")"));
        }
        type(QStringLiteral("z = 3;"));

        QCOMPARE(ran(), QString());
        QCOMPARE(w->Session->FolderTrusted(), !panels);
        QStringList notices;
        for (const QString &key : w->Notices()->Keys())
            notices << w->Notices()->Text(key);
        QVERIFY2((toldHeldBack() > 0) == told, qPrintable(notices.join(QLatin1Char('\n'))));
        if (way.startsWith(QLatin1String("run")))
            QVERIFY(!text().contains(QLatin1String("vx-script ran")));
    }

    // The questions that put a folder on the path say when it is not the
    // user's alone.
    void questionsNameTheOwner()
    {
        TPathChangeAddform form;
        form.SetFolder(mine());
        QVERIFY(!form.Memo1()->toPlainText().contains(QLatin1String("Beware")));
        handOver(theirs());
        form.SetFolder(theirs());
        QVERIFY2(form.Memo1()->toPlainText().contains(QLatin1String("Beware: the folder is not yours alone")),
                 qPrintable(form.Memo1()->toPlainText()));
    }

    // Octave calls finish while it exits: where a file takes that name,
    // Octave is ended without being asked to exit.
    void exitingRunsNoFinish()
    {
        plant(mine(), QStringLiteral("finish"));
        connectWindow();
        type(QStringLiteral("y = 1;"));
        QVERIFY(w->Session->FolderTrusted());
        w->Session->EndOctave(3000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Session->IsRunning(), 10000);
        QCOMPARE(ran(), QString());
    }
};

QTEST_MAIN(TestSearchPathTrust)
#include "test_searchpathtrust.moc"
