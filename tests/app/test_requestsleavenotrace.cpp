// The program's own requests against the real Octave, in the connected
// main window: whatever the user has set (a stop condition of the
// debugger, a warning state, a number format, a last error with a deep
// stack, a stop in a function), each request prints nothing of its own in
// the console and leaves what the user can read of Octave's state as it
// was. One row per request and state; the state is read in Octave, by a
// line typed as the user would, before and after the request.
#include "core/executeoctavecommands.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "workspace/viewerpanel.h"

#include "../common/connectedwindow.h"
#include "../common/testoctave.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct TUserState {
    const char *name;
    const char *setup; // typed after the state of the last row was undone
    bool withAns;      // the user's ans exists
};

// Lines typed; vx_outer calls vx_stop, which stops at keyboard.
const TUserState kStates[] = {
    {"nothing set", "", true},
    {"dbstop if error", "dbstop if error", true},
    {"dbstop if caught error", "dbstop if caught error", true},
    {"dbstop if warning", "dbstop if warning", true},
    {"dbstop if naninf", "dbstop if naninf", true},
    {"debug_on_error", "debug_on_error (true);", true},
    {"debug_on_warning", "debug_on_warning (true);", true},
    {"debug_on_interrupt", "debug_on_interrupt (true);", true},
    {"every warning on", "warning ('on', 'all');", true},
    {"what reading a file warns of made errors",
     "warning ('error', 'Octave:language-extension'); warning ('error', 'Octave:missing-semicolon');", true},
    {"one warning an error", "warning ('error', 'Octave:mixed-string-concat');", true},
    {"more on", "more on", true},
    {"page_screen_output off", "page_screen_output (false);", true},
    {"format long", "format long", true},
    {"output_precision", "output_precision (3);", true},
    {"a last error with a deep stack", "try, cellfun (@(x) strsplit (x), {1}); catch, end", true},
    {"a last warning", "warning ('vx:user', 'the user''s warning');", true},
    {"no ans", "clear ans", false},
    // Octave warns of it as it reads every line.
    {"a folder on the path removed from outside", "mkdir (GONE); addpath (GONE); rmdir (GONE);", true},
    {"stopped in a function", "vx_outer", true},
    {"stopped, one frame up", "vx_outer\ndbup", true},
    {"stopped, stops at caught errors and warnings, a deep last error",
     "try, cellfun (@(x) strsplit (x), {1}); catch, end; dbstop if caught error; dbstop if warning; vx_outer", true},
};

enum TRequest {
    rqSnapshot,
    rqView, // the viewer, of the element the row names
    rqBreakpoint,
    rqBreakpointNoCode,
    rqPathList,
    rqPackageList,
    rqPackageDescriptions,
    rqConfiguration,
    rqOctaveInfo,
    rqSaveVariables,
};

struct TRequestKind {
    TRequest request;
    const char *name;
    // What the request itself tells the user in the console, as a regular
    // expression over its lines joined by "|"; empty: nothing.
    const char *told = "";
    const char *element = nullptr; // rqView: the expression and its class
    const char *cls = nullptr;
};

const TRequestKind kRequests[] = {
    {rqSnapshot, "snapshot"},
    {rqView, "viewer, a matrix", "", "vx_m", "double"},
    {rqView, "viewer, a cell array", "", "vx_c", "cell"},
    {rqView, "viewer, a structure", "", "vx_s", "struct"},
    {rqView, "viewer, a text", "", "vx_t", "char"},
    {rqView, "viewer, an element not there", "", "vx_s.nofield", "double"},
    {rqBreakpoint, "breakpoint set and cleared"},
    {rqBreakpointNoCode, "breakpoint where no code is", "^warning: no breakpoint could be set there in .*/vx_bp\\.m$"},
    {rqPathList, "load path"},
    {rqPackageList, "installed packages", "^(No packages installed)?$"},
    {rqPackageDescriptions, "package functions"},
    {rqConfiguration, "Octave's configuration"},
    {rqOctaveInfo, "Octave's version"},
    {rqSaveVariables, "quick save", "^Saved variable\\(s\\) to\\|.*/VariableSnapshot[0-9]+\\.mat$"},
};

} // namespace

class TestRequestsLeaveNoTrace : public ConnectedWindowTest
{
    Q_OBJECT

    TOctavefile *script = nullptr;

    QString folder() const { return temp->path(QStringLiteral("work")); }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(folder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    bool idle() const { return session()->QueuedLineCount() == 0 && !session()->Queue()->Running() && ready(); }
    // Waits until nothing of the program's is left to run, the follow-ups
    // that a reply brings (a viewer's snapshot) included.
    void drain()
    {
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && snapshotsIn(), 30000);
    }
    void type(const QString &lines)
    {
        for (const QString &line : lines.split(QLatin1Char('\n'))) {
            QTest::keyClicks(console(), line);
            QTest::keyClick(console(), Qt::Key_Return);
            drain();
        }
    }
    // Everything of Octave's state that the user can read and a request
    // could change, as one line typed at the prompt (which itself changes
    // none of it).
    QString readState(bool withAns)
    {
        const QString expression =
            QStringLiteral("{lasterror(), lasterr(), lastwarn(), nthargout(2, @lastwarn), dbstatus(), warning(), "
                           "debug_on_error(), debug_on_warning(), debug_on_interrupt(), page_screen_output(), "
                           "output_precision(), format(), exist('ans', 'var')%1}")
                .arg(withAns ? QStringLiteral(", ans") : QString());
        const int from = text().size();
        type(QStringLiteral("disp (['VXSTATE ' jsonencode(") + expression + QStringLiteral(")])"));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^VXSTATE (.*)$"), QRegularExpression::MultilineOption)
                .match(text().mid(from));
        return m.hasMatch() ? m.captured(1) : QStringLiteral("(not read) ") + text().mid(from);
    }
    // The console redraws the prompt line when output comes after it.
    int lastLineStart() const { return int(text().lastIndexOf(QLatin1Char('\n'))) + 1; }
    // What came into the console since from, prompts and blank lines left
    // out, its lines joined by "|".
    QString toldSince(int from) const
    {
        static const QRegularExpression prompts(QStringLiteral("^\\s*((\\[\\d+\\])?(debug|keyboard)>|>>)"));
        QStringList lines;
        for (QString line : text().mid(from).split(QLatin1Char('\n'))) {
            while (prompts.match(line).hasMatch())
                line.remove(0, prompts.match(line).capturedLength());
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
        return lines.join(QLatin1Char('|'));
    }
    // Octave's own defaults again, out of any stop, then the state of the
    // row: its first line typed with the undoing, and the user's ans set
    // in the frame the row ends in.
    void enterState(const QString &setup, bool withAns)
    {
        if (DebugMode)
            type(QStringLiteral("dbquit all"));
        const QString ans = QStringLiteral("'the user''s ans';");
        const QString gone = OctaveStringExpr(folder() + QStringLiteral("/vx_gone"));
        QStringList lines = QString(setup).replace(QStringLiteral("GONE"), gone).split(QLatin1Char('\n'));
        lines.first().prepend(QStringLiteral("if (any (strcmp (ostrsplit (path (), pathsep ()), %1))) rmpath (%1); end; ")
                                  .arg(gone)
                              + QStringLiteral("dbclear all; dbclear if error; dbclear if caught error; "
                                             "dbclear if warning; dbclear if interrupt; warning (vx_warnings); "
                                             "more off; format short; output_precision (5); "
                                             "page_screen_output (vx_paged); lasterror ('reset'); lastwarn ('', ''); ")
                              + (withAns ? ans + QLatin1Char(' ') : QString()));
        for (const QString &line : lines)
            type(line);
        if (withAns && DebugMode)
            type(ans);
    }

    void ask(const TRequestKind &r)
    {
        switch (r.request) {
        case rqSnapshot:
            RequestVariables();
            break;
        case rqView:
            w->VarViewFrame->OpenVariableInViewer(QString::fromLatin1(r.element), QString::fromLatin1(r.cls), false);
            break;
        case rqBreakpoint:
            script->ToggleBreakpoint(2);
            drain();
            QTRY_VERIFY_WITH_TIMEOUT(!BreakpointList.isEmpty(), 10000);
            script->ToggleBreakpoint(2);
            break;
        case rqBreakpointNoCode:
            script->ToggleBreakpoint(6);
            break;
        case rqPathList:
            RequestPathList();
            break;
        case rqPackageList:
            RequestPackageList();
            break;
        case rqPackageDescriptions:
            RequestPackageDescriptions();
            break;
        case rqConfiguration:
            RequestOctaveConfig();
            break;
        case rqOctaveInfo:
            RequestOctaveInfo();
            break;
        case rqSaveVariables:
            SaveVariablesDialog(false, true);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        initWindow();
        WorkspaceVariables.clear();
        CurrentOctaveDir.clear();
        QVERIFY(QDir().mkpath(folder()));
        write(QStringLiteral("vx_stop.m"), "function vx_stop ()\n  vx_local = 1;\n  keyboard;\nend\n");
        write(QStringLiteral("vx_outer.m"), "function vx_outer ()\n  vx_stop ();\nend\n");
        // Line 2 takes a breakpoint; line 6, past the function's end, none.
        write(QStringLiteral("vx_bp.m"), "function vx_bp ()\n  x = 1;\n\n  y = 2;\nend\n% the end\n");
        Startup_directory = folder();
        connectWindow();
        const QString pkg = temp->path(QStringLiteral("pkg"));
        // The user's workspace the viewer looks at, Octave's own defaults
        // to go back to after each row, the package lists in a folder of
        // the test's, and the functions the state is read with read once.
        type(QStringLiteral("addpath ('%1'); vx_m = magic (3); vx_c = {1, 'two', [1 2 3]}; vx_s.a = 1; "
                            "vx_s.b = 'x'; vx_t = ['ab'; 'cd'];")
                 .arg(folder()));
        type(QStringLiteral("vx_warnings = warning (); vx_paged = page_screen_output ();"));
        type(QStringLiteral("pkg prefix '%1' '%1'; pkg local_list '%1/local'; pkg global_list '%1/global';").arg(pkg));
        readState(false);
        script = w->scriptsFrame->NewFile(false);
        QVERIFY(script->LoadFromFile(folder() + QStringLiteral("/vx_bp.m")));
        // Every request once, so that the first row of each finds what any
        // later one finds (a helper read, a dialog made).
        for (const TRequestKind &r : kRequests)
            ask(r);
        drain();
        enterState(QString(), true);
    }
    void cleanupTestCase() { cleanupWindow(); }

    void requestLeavesNoTrace_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("request");
        for (int s = 0; s < int(std::size(kStates)); ++s)
            for (int r = 0; r < int(std::size(kRequests)); ++r)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kStates[s].name, kRequests[r].name))) << s << r;
    }
    void requestLeavesNoTrace()
    {
        QFETCH(int, state);
        QFETCH(int, request);
        const TUserState &s = kStates[state];
        const TRequestKind &r = kRequests[request];
        enterState(QString::fromLatin1(s.setup), s.withAns);
        const bool debugging = DebugMode;
        const QString before = readState(s.withAns);
        QVERIFY2(!before.startsWith(QLatin1String("(not read)")), qPrintable(before));

        const int from = lastLineStart();
        ask(r);
        drain();
        const QString told = toldSince(from);
        if (*r.told)
            QVERIFY2(QRegularExpression(QString::fromLatin1(r.told)).match(told).hasMatch(), qPrintable(told));
        else
            QVERIFY2(told.isEmpty(), qPrintable(told));
        QCOMPARE(DebugMode, debugging);
        QCOMPARE(readState(s.withAns), before);
    }

    // Octave's own test blocks leave errors and warnings of every kind
    // behind them: typed in the console they read as in octave-cli, and
    // the viewer request after them adds nothing.
    void octavesOwnTestsReadAsInOctave_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *name : {"strsplit", "strjoin", "validatestring", "inputname", "num2str"})
            QTest::newRow(name) << QStringLiteral("test %1").arg(QLatin1String(name));
    }
    void octavesOwnTestsReadAsInOctave()
    {
        QFETCH(QString, command);
        enterState(QString(), true);
        QProcess cli;
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.setWorkingDirectory(folder());
        cli.start(TestOctaveCli(), {"--no-init-file", "-q", "--eval", command});
        QVERIFY(cli.waitForFinished(60000));
        // octave-cli 7.3 ends an --eval run with this line of its own.
        const QString expected = QString::fromUtf8(cli.readAll())
                                     .remove(QStringLiteral("error: ignoring const execution_exception& while preparing to exit"))
                                     .trimmed();

        int from = text().size();
        type(command);
        QString shown = text().mid(from);
        shown = shown.mid(shown.indexOf(QLatin1Char('\n')) + 1); // the typed line
        shown.chop(shown.size() - shown.lastIndexOf(QLatin1Char('\n')));
        QCOMPARE(shown.trimmed(), expected);

        from = lastLineStart();
        ask(kRequests[1]); // a matrix in the viewer
        drain();
        ask(kRequests[0]); // the snapshot
        drain();
        QCOMPARE(toldSince(from), QString());
    }
};

QTEST_MAIN(TestRequestsLeaveNoTrace)
#include "test_requestsleavenotrace.moc"
