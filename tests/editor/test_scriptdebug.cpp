// Running and debugging scripts from the Scripts panel against the real
// Octave: F5 from another folder with the path question, breakpoints set
// and cleared from F10, the stop position marked, and the debugger's keys.
#include "../common/octavepeers.h"
#include "../common/tempsession.h"

#include "app/startup.h"
#include "core/debugcommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/helperscripts.h"
#include "core/octavesession.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/workspacesnapshot.h"
#include "editor/scriptspanel.h"
#include "editor/octavefile.h"
#include "core/debuggerstate.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/mainide.h"
#include "mainwindow/mainwiring.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>


namespace {

QString marksText(const TOctavefile *s)
{
    QStringList out;
    for (const TDebugMark &m : s->DebugMarks())
        out << QStringLiteral("%1:%2").arg(m.Line).arg(m.Kind);
    return out.join(' ');
}

// Whether the action-state timer enables the action, Octave taken as
// running (it is the test's own child here, not the window's session).
bool timerEnables(TMainIDE &w, const char *action)
{
    TActionState state = GatherActionState(&w);
    state.OctaveRunning = true;
    return ComputeActionStates(state).value(QLatin1String(action));
}

// Runs the action as a user does, in the state the timer gives it.
bool trigger(TMainIDE &w, const char *action)
{
    QAction *a = FindAction(QLatin1String(action));
    a->setEnabled(timerEnables(w, action));
    return a->isEnabled() && ExecuteAction(QLatin1String(action));
}

} // namespace

class TestScriptDebug : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp; // its folder is the temporary folder too
    QString dir;
    QStringList boxes;

    QString file(const QString &name, const QByteArray &text)
    {
        const QString path = dir + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }

    // Asks for a workspace snapshot and applies it, as the message server
    // would; false when none came.
    static bool takeSnapshot(OctaveChild &octave, const QString &posted)
    {
        QFile::remove(posted);
        RequestVariables();
        octave.run(QStringLiteral("1;"));
        QFile message(posted);
        if (!message.open(QIODevice::ReadOnly))
            return false;
        for (const QString &line : QString::fromUtf8(message.readAll()).split('\n')) {
            const QStringList parts = line.split('\t');
            if (parts.value(0) == QLatin1String("Vexmira_GetVars")) {
                GetVarsReply(parts.value(1));
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        temp = std::make_unique<TempSession>(TempSession::NoAppSession);
        dir = QFileInfo(temp->root()).canonicalFilePath();
        QDir().mkpath(dir + QStringLiteral("/prog"));
        AppSession = new TvexmiraSession(dir + QStringLiteral("/prog"), dir + QStringLiteral("/cfg"));
        SetDefaultSettings();
        boxes.clear();
        BreakpointList.clear();
        DebugStackFrames.clear();
        OctavePathList.clear();
        DebugMode = false;
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            return int(mrOk);
        });
    }

    void cleanup()
    {
        SetMessageHandler({});
        SetDialogHandler({});
        SetOctaveInput(nullptr);
        delete AppSession;
        AppSession = nullptr;
        temp.reset();
        DebugMode = false;
        BreakpointList.clear();
        DebugStackFrames.clear();
    }

    // The editor shows exactly the marks it is given, and taking a
    // breakpoint out leaves the stop marks.
    void marksOnTheEditor_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("after");
        QTest::newRow("breakpoint goes") << int(dmBreakpoint) << QString();
        QTest::newRow("stop stays") << int(dmStop) << QString("3:1");
        QTest::newRow("breakpoint on stop becomes stop") << int(dmBreakpointOnStop) << QString("3:1");
        QTest::newRow("moved stop stays") << int(dmMovedStop) << QString("3:3");
        QTest::newRow("breakpoint on moved stop becomes moved stop") << int(dmBreakpointOnMovedStop)
                                                                    << QString("3:3");
    }
    void marksOnTheEditor()
    {
        QFETCH(int, kind);
        QFETCH(QString, after);
        TMainIDE w;
        TOctavefile *s = w.scriptsFrame->NewFile();
        s->TextEditor->setText(QStringLiteral("a\nb\nc\nd\n"));
        s->SetDebugMarks({{1, dmBreakpoint}, {3, kind}});
        QCOMPARE(marksText(s), QStringLiteral("1:0 3:%1").arg(kind));
        s->RemoveBreakpointMark(3);
        QCOMPARE(marksText(s), after.isEmpty() ? QString("1:0") : "1:0 " + after);
        s->ClearBreakpointMarks();
        QCOMPARE(marksText(s), after);
        s->SetDebugMarks({});
        QCOMPARE(marksText(s), QString());
    }

    // One walk through a debugging session with the real Octave.
    void runAndDebugWithOctave()
    {
        const QString replies = dir + QStringLiteral("/replies"), posted = dir + QStringLiteral("/posted.txt");
        QVERIFY(QDir().mkpath(replies));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/elsewhere")));
        SetReplyFolder(replies);
        WriteHelperStandIns(dir, replies, posted);
        // A folder name with a quote and a space: the commands must quote it.
        const QString script = file(QStringLiteral("it's here/vxrun.m"),
                                    "% a comment\nx = 1;\ny = x + 1;\ndisp(['vxrun-done ' num2str(y)])\n");

        TMainIDE w;
        WireOctaveSession(w.Session, w.consoleFrame);
        TscriptsFrame &frame = *w.scriptsFrame;
        OctaveChild octave(dir + QStringLiteral("/elsewhere"));
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        octave.run(QStringLiteral("addpath(") + OctaveStringExpr(dir) + QStringLiteral(");")
                   + HelperAddPathCommand(QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")));
        const auto snapshot = [&] { return takeSnapshot(octave, posted); };
        QVERIFY(snapshot());
        QCOMPARE(CurrentOctaveDir, dir + QStringLiteral("/elsewhere"));

        TOctavefile *s = frame.OpenInNewTab(script);
        QVERIFY(s && s->HasFile);
        QsciScintilla *ed = s->TextEditor;
        QAction *run = FindAction(QStringLiteral("SE_Run"));
        QVERIFY(run);
        const auto key = [&](Qt::Key k) {
            run->setEnabled(true); // the window's state update needs a running session
            QTest::keyClick(ed, k);
        };

        // F5 from another folder: the path question, answered "Add".
        int asked = 0;
        SetDialogHandler([&](QDialog &d) {
            ++asked;
            d.findChild<QPushButton *>(QStringLiteral("AddButton"))->click();
        });
        key(Qt::Key_F5);
        QCOMPARE(asked, 1);
        QVERIFY(octave.awaited);
        QString out = octave.run(QStringLiteral("1;"));
        QVERIFY2(out.contains(QStringLiteral("vxrun-done 2")), qPrintable(out));
        QVERIFY(snapshot());
        QVERIFY2(OctavePathList.contains(QFileInfo(script).absolutePath()), qPrintable(OctavePathList.join('|')));

        // F10 on the comment line: Octave sets the breakpoint on the next
        // code line, and the mark follows the snapshot.
        ed->setCursorPosition(0, 0);
        key(Qt::Key_F10);
        QCOMPARE(marksText(s), QString()); // no mark before Octave lists it
        QVERIFY(snapshot());
        QCOMPARE(BreakpointList.size(), 1);
        QCOMPARE(marksText(s), QString("2:0"));

        // F5 now stops there: the breakpoint on the stop position.
        key(Qt::Key_F5);
        QCOMPARE(asked, 1); // the folder is on the path now
        octave.run(QStringLiteral("1;"));
        QVERIFY(snapshot());
        QVERIFY(DebugMode);
        QCOMPARE(DebugStackFrames.size(), 1);
        QCOMPARE(marksText(s), QString("2:2"));
        QVERIFY(timerEnables(w, "SE_DBstep"));
        QVERIFY(timerEnables(w, "SE_dbup")); // up from the one frame reaches the top level
        QCOMPARE(frame.DebugPopup->actions().size(), 1);
        QCOMPARE(frame.DebugPopup->actions().first()->text(), QString("vxrun"));

        // F10 on the breakpoint clears it at once: the stop mark stays.
        ed->setCursorPosition(1, 0);
        key(Qt::Key_F10);
        QCOMPARE(marksText(s), QString("2:1"));
        QVERIFY(snapshot());
        QCOMPARE(BreakpointList.size(), 0);
        QCOMPARE(marksText(s), QString("2:1"));

        // F6 steps; the stop moves on.
        key(Qt::Key_F6);
        QVERIFY(snapshot());
        QCOMPARE(marksText(s), QString("3:1"));

        // F8 continues to the end: no stop marks, the debugger is left.
        key(Qt::Key_F8);
        out = octave.run(QStringLiteral("1;"));
        QVERIFY(snapshot());
        QVERIFY(!DebugMode);
        QCOMPARE(marksText(s), QString());
        QVERIFY(!timerEnables(w, "SE_DBstep"));
        QCOMPARE(frame.DebugPopup->actions().size(), 0);

        // Outside debugging the steps send nothing.
        key(Qt::Key_F6);
        out = octave.run(QStringLiteral("1;"));
        QVERIFY2(!out.contains(QStringLiteral("error")), qPrintable(out));
        QVERIFY(boxes.isEmpty());
    }

    // A stop inside a function called by the script: two frames, the stack
    // menu, and the stopped file opened only when the setting says so.
    void stackOfTwoFramesWithOctave_data()
    {
        QTest::addColumn<bool>("autoOpen");
        QTest::newRow("auto-open on") << true;
        QTest::newRow("auto-open off") << false;
    }
    void stackOfTwoFramesWithOctave()
    {
        QFETCH(bool, autoOpen);
        const QString replies = dir + QStringLiteral("/replies"), posted = dir + QStringLiteral("/posted.txt");
        QVERIFY(QDir().mkpath(replies));
        SetReplyFolder(replies);
        WriteHelperStandIns(dir, replies, posted);
        const QString main = file(QStringLiteral("vxmain.m"), "a = 3;\nb = vxfun(a);\ndisp(b)\n");
        const QString fun = file(QStringLiteral("vxfun.m"), "function r = vxfun(x)\n  r = x * 2;\nend\n");
        AutoOpenDebugScript = autoOpen;

        TMainIDE w;
        WireOctaveSession(w.Session, w.consoleFrame);
        TscriptsFrame &frame = *w.scriptsFrame;
        OctaveChild octave(dir);
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        octave.run(HelperAddPathCommand(QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")));
        const auto snapshot = [&] { return takeSnapshot(octave, posted); };
        QVERIFY(snapshot());
        QCOMPARE(CurrentOctaveDir, dir);

        // The breakpoint goes into the function while its file is open.
        TOctavefile *f = frame.OpenInNewTab(fun);
        f->ToggleBreakpoint(2);
        QVERIFY(snapshot());
        QCOMPARE(marksText(f), QString("2:0"));
        QVERIFY(f->Close(false));
        QCOMPARE(frame.ScriptFiles.size(), 0);

        TOctavefile *m = frame.OpenInNewTab(main);
        m->Run();
        octave.run(QStringLiteral("1;"));
        QVERIFY(snapshot());
        QCOMPARE(DebugStackFrames.size(), 2);
        QVERIFY(timerEnables(w, "SE_dbup"));
        QVERIFY(timerEnables(w, "SE_dbdown"));
        QStringList captions;
        for (const QAction *a : frame.DebugPopup->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"vxfun", "vxmain"}));
        // The caller's line is marked as a stop in the open script.
        QCOMPARE(marksText(m), QString("2:1"));
        QStringList open;
        for (const TOctavefile *s : frame.ScriptFiles)
            open << QFileInfo(s->FileName).fileName();
        if (autoOpen) {
            QCOMPARE(open, (QStringList{"vxmain.m", "vxfun.m"}));
            QCOMPARE(frame.ActiveScript->FileName, fun);
            QCOMPARE(marksText(frame.ActiveScript), QString("2:2"));
            // The stack menu brings the caller's tab forward.
            TOctavefile *stopped = frame.ActiveScript;
            frame.StackMenuClick(frame.DebugPopup->actions().at(1));
            QCOMPARE(frame.ActiveScript, m);
            frame.Activate(stopped);
        } else {
            QCOMPARE(open, QStringList{"vxmain.m"});
        }

        // Up moves Octave's frame: the caller's script is the one shown;
        // the stop marks stay where the stack is.
        QVERIFY(trigger(w, "SE_dbup"));
        QVERIFY(snapshot());
        QCOMPARE(DebugShownFrame, 1);
        QCOMPARE(marksText(m), QString("2:1"));
        if (autoOpen)
            QCOMPARE(frame.ActiveScript, m);

        QVERIFY(trigger(w, "SE_DBContinue"));
        const QString out = octave.run(QStringLiteral("1;"));
        QVERIFY2(out.contains(QStringLiteral("6")), qPrintable(out));
        QVERIFY(snapshot());
        QVERIFY(!DebugMode);
        QVERIFY(!timerEnables(w, "SE_dbup"));
        QCOMPARE(marksText(m), QString());
        AutoOpenDebugScript = true;
    }

    // F5 on a modified script that is being debugged: the save quits the
    // debugger, so the script starts again instead of continuing (Octave
    // rejects dbcont at the top level).
    void runAfterBlockedSaveStarts()
    {
        const QString script = file(QStringLiteral("vxd.m"), "x = 1;\n");
        TMainIDE w;
        RecordingOctave rec;
        SetOctaveInput(&rec);
        CurrentOctaveDir = dir;
        TOctavefile *s = w.scriptsFrame->OpenInNewTab(script);
        DebugStackFrames = {T_debugStack{script, QStringLiteral("vxd"), 1}};
        NoteDebuggerSnapshot(true, 0);
        w.scriptsFrame->UpdateDebugState();
        s->TextEditor->append(QStringLiteral("y = 2;\n"));
        SetMessageHandler([](const MessageRequest &) { return int(mrYes); });
        s->Run();
        QCOMPARE(rec.lines(), (QStringList{"dbquit;", RunScriptText(script)}));
        QVERIFY(!s->Modified());
    }

    // Cancelling the path question sends nothing.
    void cancelledQuestionSendsNothing()
    {
        const QString script = file(QStringLiteral("away/vxc.m"), "disp(1)\n");
        TMainIDE w;
        RecordingOctave rec;
        SetOctaveInput(&rec);
        CurrentOctaveDir = dir;
        TOctavefile *s = w.scriptsFrame->OpenInNewTab(script);
        SetDialogHandler([](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click(); });
        s->Run();
        s->ToggleBreakpoint(1);
        QCOMPARE(rec.lines(), QStringList());
        SetDialogHandler([](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("ChangeButton"))->click(); });
        s->Run();
        QCOMPARE(rec.lines(), QStringList{"cd(" + OctaveStringExpr(dir + "/away/") + ");\n" + RunScriptText(script)});
    }
};

QTEST_MAIN(TestScriptDebug)
#include "test_scriptdebug.moc"
