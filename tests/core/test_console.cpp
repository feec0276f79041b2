// The console panel against the real Octave child: connecting, the command
// line, the protected output, completion, prompt detection and a dying
// Octave.
#include "core/executeoctavecommands.h"
#include "core/gui/dialogseam.h"
#include "core/gui/consolepanel.h"
#include "core/gui/tips.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/uiseam.h"
#include "core/historylines.h"
#include "platform/inputwait.h"
#include "editor/completionpopup.h"

#include "../common/tempsession.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QDeadlineTimer>
#include <QSet>
#include <QScreen>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QtTest>
#include <csignal>

// The timers of the editors' own (a widening of the text, a scroll, work at
// idle), each of which may ask for a paint when it fires. They run in
// QScintilla's core of an editor, which is no child of it: it is known by
// the timer events it gets, seen by this filter on the application.
class TEditorTimers : public QObject
{
public:
    bool Running() const
    {
        for (QObject *core : m_cores)
            if (!QAbstractEventDispatcher::instance()->registeredTimers(core).isEmpty())
                return true;
        return false;
    }
    void Forget() { m_cores.clear(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Timer && qstrcmp(o->metaObject()->className(), "QsciScintillaQt") == 0)
            m_cores.insert(o);
        return false;
    }

private:
    QSet<QObject *> m_cores;
};
TEditorTimers &editorTimers()
{
    static TEditorTimers timers;
    return timers;
}

// What the console's view paints. Settle waits until the view has settled
// and starts afresh: a paint can ask for another (a wider text, a longer
// scroll bar) through a timer of the editor's, which a loaded machine runs
// late. Settled: the paints asked for are done, the console holds none
// back (its repaint hold), and no editor timer runs; the caret must not
// blink.
class TViewPaints : public QObject
{
public:
    explicit TViewPaints(QWidget *view) : m_view(view) { view->installEventFilter(this); }
    ~TViewPaints() override { Stop(); }
    void Settle()
    {
        WaitSettled();
        region = QRegion();
    }
    // The same, keeping what was painted.
    void WaitSettled()
    {
        QDeadlineTimer deadline(30000);
        while (!settledNow()) {
            QVERIFY2(!deadline.hasExpired(), "the view never settled");
            QTest::qWait(10);
        }
    }
    void Stop() { m_view->removeEventFilter(this); }
    int Count() const { return m_count; }
    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(e)->region();
            ++m_count;
        }
        return false;
    }

private:
    bool settledNow()
    {
        const int before = m_count;
        // What the events ask to paint (a hold's end, a widening) is painted
        // before the count is read.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return m_count == before && m_view->updatesEnabled() && !editorTimers().Running();
    }

    QWidget *m_view;
    int m_count = 0;
};

class TestConsole : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    TconsoleFrame *frame = nullptr;
    THistoryLines history;
    int notFoundAsked = 0;

    QString text() const { return frame->Text(); }
    void type(const QString &s) { QTest::keyClicks(frame->console(), s); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(frame->console(), k, m); }
    bool busy() const { return frame->Session()->Busy(); }
    bool atPrompt() const { return frame->LastLine() == ">>" && !busy(); }
    void connect()
    {
        frame->Session()->ConnectToOctave();
        QTRY_VERIFY_WITH_TIMEOUT(frame->octave()->IsRunning(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("Welcome to Vexmira.") || text().contains("Vexmira_cest"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(frame->LastLine() == ">>", 30000);
    }
    // What the window shows of the console's view.
    QImage shown() const
    {
        QsciScintilla *c = frame->console();
        const QPoint at = c->viewport()->mapTo(frame->window(), QPoint(0, 0));
        return c->screen()->grabWindow(frame->window()->winId(), at.x(), at.y(), c->viewport()->width(),
                                       c->viewport()->height()).toImage();
    }
    void runCommand(const QString &cmd)
    {
        type(cmd);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
    }

    // Octave has begun the command's pause: its first word shows, and it
    // reads no line.
    void startPause()
    {
        type("disp('vxpausing'); pause(60)");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("vxpausing\n")
                                     && ProcessWaitsForInput(frame->octave()->ProcessId()) == TInputWait::NotWaiting,
                                 30000);
        QVERIFY(busy());
    }

private slots:
    void initTestCase() { QCoreApplication::instance()->installEventFilter(&editorTimers()); }
    void init()
    {
        editorTimers().Forget();
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrNo;
        temp->UseInstalledOctave();
        Connectioncheckfreq = 100;
        AutoSwitchIDEpages = false;
        notFoundAsked = 0;
        history.Lines.clear();
        frame = new TconsoleFrame;
        frame->Session()->AskOctaveNotFound = [this] {
            ++notFoundAsked;
            return int(mrNo);
        };
        frame->SetHistory(&history);
        frame->DoonCreate();
        frame->resize(800, 500);
        frame->show();
        frame->console()->setFocus();
        DebugMode = false;
    }
    void cleanup()
    {
        delete frame;
        frame = nullptr;
        SetOctaveInstallationPrefixes({});
        temp.reset();
    }

    void switches_data()
    {
        QTest::addColumn<bool>("noInit");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("standard") << false << false << false << " -i --braindead";
        QTest::newRow("no init file, silent") << true << false << true << " --no-init-file -i --braindead -q";
        QTest::newRow("custom between blanks") << true << true << true << " --no-init-file --traditional -q";
    }
    void switches()
    {
        QFETCH(bool, noInit);
        QFETCH(bool, custom);
        QFETCH(bool, silent);
        QFETCH(QString, expected);
        const QString s = BuildOctaveSwitches(noInit, custom, "--traditional", silent);
        QCOMPARE(s.simplified(), expected.simplified());
        QVERIFY(s.startsWith(' '));
        if (custom)
            QVERIFY(s.contains(" --traditional "));
    }

    void keysDoNothingWithoutOctave()
    {
        frame->console()->setText("old output");
        type("abc");
        key(Qt::Key_Backspace);
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(text(), QString("old output"));
        QCOMPARE(frame->StatusText(), QString("Disconnected"));
    }

    void commandRoundTrip()
    {
        connect();
        QVERIFY(history.Lines.first().startsWith("%  Session Started "));
        type("x=6*7");
        key(Qt::Key_Return);
        QVERIFY(busy());
        // In the pipe already: Octave does not wait for the window to paint.
        QCOMPARE(frame->octave()->Process()->bytesToWrite(), 0);
        QCOMPARE(history.Lines.last(), QString("x=6*7"));
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        QVERIFY(text().contains("x = 42"));
        QCOMPARE(frame->StatusText(), QString("Ready"));
        // Only blanks: a bare line feed, nothing recorded, no flag.
        const int lines = history.Lines.size();
        type("   ");
        key(Qt::Key_Return);
        QVERIFY(!busy());
        QCOMPARE(history.Lines.size(), lines);
        // The start-up folder became Octave's folder.
        runCommand("disp(pwd)");
        QVERIFY(text().contains(temp->root()));
    }

    void outputIsProtected()
    {
        connect();
        runCommand("disp('hello world')");
        const QString before = text();
        // A selection that reaches into the output: typing and Delete change nothing.
        frame->console()->setSelection(0, 0, 1, 2);
        key(Qt::Key_B);
        key(Qt::Key_Delete);
        QCOMPARE(text(), before);
        // The prompt cannot be erased.
        frame->console()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        key(Qt::Key_Backspace);
        QCOMPARE(text(), before);
        // Typing in old output lands on the input line.
        frame->console()->setCursorPosition(0, 3);
        type("z");
        QCOMPARE(frame->LastLine(), QString(">>z"));
        key(Qt::Key_Backspace);
        QCOMPARE(frame->LastLine(), QString(">>"));
    }

    void homeLandsAfterPrompt()
    {
        connect();
        type("plot");
        key(Qt::Key_Home);
        int line, index;
        frame->console()->getCursorPosition(&line, &index);
        QCOMPARE(index, 2);
    }

    void upRecallsFromHistory()
    {
        connect();
        runCommand("a1=1;");
        runCommand("b2=2;");
        type("a");
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>a1=1;"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        QCOMPARE(history.Lines.last(), QString("a1=1;"));
    }

    // Tab completes names and Shift+Tab history lines, each beside the tip;
    // the commands that follow still get their prompt and "Ready", and the
    // input starts after the last prompt again.
    void tabCompletionThenTheNextCommandShowsItsPrompt()
    {
        connect();
        InstallConsoleCompletion(frame);
        WorkspaceVariables.clear();
        CompletionNames.clear();
        QStringList seen;
        QString pick;
        SetDialogHandler([&](QDialog &d) {
            if (auto *list = d.findChild<Tmycompletion *>()) {
                const TGuideForm *tip = GuideMessages->ShownTip();
                seen << "pop-up " + list->Filter()
                            + (tip && tip->isVisible() ? " beside the tip " + tip->Label1()->text() : QString());
                list->setCurrentIndex(list->model()->index(list->Items().indexOf(pick), 0));
                QTest::keyClick(list, Qt::Key_Return);
            }
        });
        runCommand("a1=11;");
        pick = "isprint";
        type("ispr");
        key(Qt::Key_Tab);
        QCOMPARE(frame->LastLine(), QString(">>isprint"));
        type("('a')");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        QVERIFY(text().contains("ans = 1"));
        pick = "a1=11;";
        type("a");
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(frame->LastLine(), QString(">>a1=11;"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        // A command without output: only its prompt comes back.
        runCommand("x=1;");
        QCOMPARE(frame->StatusText(), QString("Ready"));
        runCommand("disp(x+a1)");
        QVERIFY(text().contains("12"));
        QCOMPARE(history.Lines.mid(history.Lines.size() - 4),
                 (QStringList{"isprint('a')", "a1=11;", "x=1;", "disp(x+a1)"}));
        const QString afterCompletion = text().mid(text().indexOf(">>isprint"));
        QVERIFY2(!afterCompletion.contains("error"), qPrintable(afterCompletion));
        const QString tip = " beside the tip " + ConsoleCompletionTipTitle;
        QCOMPARE(seen, (QStringList{"pop-up ispr" + tip, "pop-up a" + tip}));
        SetDialogHandler({});
    }

    void lineLimitKeepsTheMostRecentLines()
    {
        Maximum_console_lines = 50;
        connect();
        runCommand("for i=1:300, disp(i), end");
        QsciScintilla *c = frame->console();
        QCOMPARE(c->lines(), 50);
        QCOMPARE(frame->LastLine(), QString(">>"));
        // The oldest lines went; the newest 49 numbers stay, in order.
        QCOMPARE(c->text(0).trimmed(), QString("252"));
        QCOMPARE(c->text(48).trimmed(), QString("300"));
        // The input still works after the cut.
        runCommand("disp(4711)");
        QVERIFY(text().contains("4711"));
        QCOMPARE(c->lines(), 50);
    }

    // A prompt that follows output without a line feed is still the
    // prompt: the next command is not taken for input of a running one.
    void promptAfterUnfinishedOutput()
    {
        connect();
        type("fprintf('again')");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!busy(), 30000);
        // Octave writes the text and the prompt apart; read together they
        // share a line, read apart the prompt keeps its own.
        QVERIFY2(text().endsWith("again>>") || text().endsWith("again\n>>"), qPrintable(text()));
        QCOMPARE(frame->StatusText(), QString("Ready"));
        QVERIFY(!busy());
        // The interruption key at an idle prompt sends nothing to Octave.
        key(Qt::Key_B, Qt::ControlModifier);
        frame->console()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        type("disp(5555)");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        QVERIFY(text().contains("5555\n"));
    }

    void interruptInInputLosesNoCommand()
    {
        connect();
        type("v = input('num? ')");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(text().contains("num? "), 15000);
        key(Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(frame->IsPromptAtLastLine(), 15000);
        runCommand("disp(6666)");
        QVERIFY(text().contains("6666"));
    }

    void typingOverSelectedOutputChangesNothing()
    {
        connect();
        runCommand("disp('abcdefgh')");
        const QString before = text();
        const int line = frame->console()->lines() - 2;
        QCOMPARE(frame->console()->text(line).trimmed(), QString("abcdefgh"));
        frame->console()->setSelection(line, 0, line, 8);
        type("a");
        QCOMPARE(text(), before);
        frame->console()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        runCommand("disp(42)");
        QCOMPARE(history.Lines.last(), QString("disp(42)"));
        QVERIFY(text().contains("\n42\n") || text().contains("\n42"));
    }

    void upWalksBackThroughOlderLines()
    {
        connect();
        runCommand("p1=1;");
        runCommand("q=2;");
        runCommand("p2=3;");
        runCommand("p3=4;");
        // Without a prefix each Up goes one line further back, Down forward.
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>p3=4;"));
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>p2=3;"));
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>q=2;"));
        key(Qt::Key_Down);
        QCOMPARE(frame->LastLine(), QString(">>p2=3;"));
        // With a typed prefix the prefix stays what was typed.
        key(Qt::Key_Escape);
        frame->console()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        while (frame->LastLine() != ">>")
            key(Qt::Key_Backspace);
        key(Qt::Key_Left);
        frame->console()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        type("p");
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>p3=4;"));
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>p2=3;"));
        key(Qt::Key_Up);
        QCOMPARE(frame->LastLine(), QString(">>p1=1;"));
    }

    // A layout change or a maximised window keeps the prompt in view.
    void resizeKeepsThePromptInView()
    {
        connect();
        runCommand("for i=1:200, disp(i), end");
        QsciScintilla *c = frame->console();
        auto endShown = [c] {
            const long lines = c->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
            return c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)
                       + c->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) >= lines;
        };
        QVERIFY(endShown());
        for (const QSize &size : {QSize(800, 150), QSize(800, 700), QSize(300, 90)}) {
            frame->resize(size);
            QTRY_VERIFY(endShown());
        }
    }

    // Output at the end moves the lines in view up; QScintilla would paint
    // them all again, and a long line among them would be laid out whole
    // at every command. Only the lines from the first changed one down are
    // painted (below a line whose hidden part alone grew), and what the
    // window shows is what a full repaint shows.
    void appendPaintsWhatChanged_data()
    {
        QTest::addColumn<QString>("before");   // run first, with the long line in view
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("watchFrom"); // if not 0: paints are watched once the last line is so long
        QTest::addColumn<QString>("typedAhead"); // typed while the command runs
        QTest::addColumn<bool>("selectAbove");   // a selection in the output above
        QTest::addColumn<int>("lineLimit");
        QTest::addColumn<bool>("rowsAboveKept"); // the first row is not painted
        QTest::addColumn<int>("lastRows");       // if not 0: only so many rows at the end are painted
        QTest::newRow("a command without output") << "" << "x=1;" << 0 << "" << false << 5000 << true << 0;
        QTest::newRow("lines of output") << "" << "disp(1); disp(2); disp('three')" << 0 << "" << false << 5000
                                         << true << 0;
        QTest::newRow("input typed while output comes")
            << "" << "pause(0.5); disp(7)" << 0 << "abc" << false << 5000 << true << 0;
        QTest::newRow("lines trimmed off the top") << "for k=1:40, disp(k), end" << "disp(1); disp(2)" << 0 << ""
                                                  << false << 40 << true << 0;
        QTest::newRow("a selection above is repainted") << "" << "pause(0.5); disp(5)" << 0 << "" << true << 5000
                                                        << false << 0;
        QTest::newRow("output continuing a line in its hidden part")
            << "" << "printf('%s', repmat('b',1,300000)); while ~exist(GO,'file'), pause(0.05); end; "
               "disp(repmat('c',1,300000))"
            << 250000 << ""
            << false << 5000 << true << 1;
    }
    void appendPaintsWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(int, watchFrom);
        QFETCH(QString, typedAhead);
        QFETCH(bool, selectAbove);
        QFETCH(int, lineLimit);
        QFETCH(bool, rowsAboveKept);
        QFETCH(int, lastRows);
        connect();
        QsciScintilla *c = frame->console();
        c->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0L); // no blinking between the pictures
        runCommand("for k=1:30, disp(k), end, disp(repmat('a',1,20000))");
        if (!before.isEmpty())
            runCommand(before);
        Maximum_console_lines = lineLimit;
        // The long line in view widens the text: the scroll bar for it
        // comes a moment after the line was first painted.
        QTRY_VERIFY(c->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(c->viewport()->updatesEnabled());
        const auto paintPending = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
        };
        paintPending();

        TViewPaints paints(c->viewport());
        const QRegion &painted = paints.region;
        paints.Settle();
        // GO: the command waits there until the view has settled.
        const QString go = temp->root() + "/go";
        type(QString(command).replace("GO", "'" + go + "'"));
        key(Qt::Key_Return);
        if (watchFrom > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(frame->LastLine().size() >= watchFrom, 30000);
            paints.Settle();
            QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        }
        if (!typedAhead.isEmpty())
            type(typedAhead);
        if (selectAbove) { // and shown before the output comes
            const long lines = c->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
            const long inView = c->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lines - 6);
            c->SendScintilla(QsciScintillaBase::SCI_SETSEL, inView, inView + 2);
            paintPending();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!busy() && frame->LastLine().startsWith(">>"), 30000);
        QTRY_VERIFY(c->viewport()->updatesEnabled());
        paintPending();
        paints.Stop();
        QVERIFY(!painted.isEmpty());
        QVERIFY2((painted.boundingRect().top() > 0) == rowsAboveKept,
                 qPrintable(QString("painted %1 px from y %2 in %3 paints")
                                .arg(painted.boundingRect().height())
                                .arg(painted.boundingRect().top())
                                .arg(paints.Count())));
        if (lastRows > 0) {
            const long lastRow = c->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1
                                 - c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
            const long lineHeight = c->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L);
            QVERIFY2(painted.boundingRect().top() >= (lastRow - lastRows + 1) * lineHeight,
                     qPrintable(QString("painted from y %1, the last row at %2")
                                    .arg(painted.boundingRect().top())
                                    .arg(lastRow * lineHeight)));
        }

        // The window's own picture of the console, then a full repaint's.
        const QImage afterAppend = shown();
        c->viewport()->repaint();
        QVERIFY(afterAppend == shown());
    }

    // A paste leaves its lines waiting below the output. With them filling
    // the view, each answer goes in above it: nothing on screen changes, so
    // nothing is painted, and the lines that wait keep their styles instead
    // of being styled again at every answer.
    void answersAboveTheViewPaintNothing()
    {
        connect();
        QsciScintilla *c = frame->console();
        c->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0L);
        const QString go = temp->root() + "/go";
        type("while ~exist('" + go + "','file'), pause(0.05); end");
        key(Qt::Key_Return);
        QStringList lines;
        for (int k = 1; k <= 150; ++k)
            lines << QString("disp(%1)").arg(k);
        QApplication::clipboard()->setText(lines.join("\n") + "\n");
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(frame->Session()->QueuedLineCount(), 150);
        QTRY_VERIFY(c->viewport()->updatesEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        const auto allStyled = [c] {
            return c->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) == c->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        };
        QVERIFY(allStyled());
        TViewPaints paints(c->viewport());
        paints.Settle();
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        // Fewer answers than the lines below the view.
        QTRY_VERIFY_WITH_TIMEOUT(frame->Session()->QueuedLineCount() <= 150 - 40, 30000);
        paints.Stop();
        QVERIFY2(paints.region.isEmpty(), qPrintable(QString("%1 paints, from y %2")
                                                         .arg(paints.Count())
                                                         .arg(paints.region.boundingRect().top())));
        QVERIFY(allStyled());
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 60000);
        QVERIFY(text().endsWith(">>disp(150)\n150\n>>"));
    }

    // Every answered line of a paste moved the scroll bars, and painting
    // them cost more than the line: while lines stream they are painted at
    // a pace, and once the last answer is in they show the end.
    void scrollBarsPaintAtAPace()
    {
        connect();
        frame->console()->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0L);
        QScrollBar *bar = frame->console()->verticalScrollBar();
        TViewPaints paints(bar);
        bool current = true; // painted since its range last changed
        QObject::connect(bar, &QScrollBar::rangeChanged, this, [&current] { current = false; });
        struct TPainted : QObject {
            bool *current;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    *current = true;
                return false;
            }
        } painted;
        painted.current = &current;
        bar->installEventFilter(&painted);
        QStringList lines;
        for (int k = 1; k <= 300; ++k)
            lines << QString("disp(%1)").arg(k);
        QApplication::clipboard()->setText(lines.join("\n") + "\n");
        QElapsedTimer t;
        t.start();
        key(Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt() && frame->Session()->QueuedLineCount() == 0, 60000);
        const qint64 ms = t.elapsed();
        paints.WaitSettled();
        QVERIFY(bar->updatesEnabled());
        QVERIFY(current);
        QVERIFY2(paints.Count() <= 2 * (ms / 40 + 2), qPrintable(QString("%1 paints in %2 ms").arg(paints.Count()).arg(ms)));
        bar->removeEventFilter(&painted);
    }

    // The command typed after a long line stands after a prompt that shows:
    // what the window shows is what a full repaint shows, and every prompt
    // in view holds ink, however the keys and the long line's reads met.
    void promptAfterALongLineIsDrawn_data()
    {
        QTest::addColumn<QString>("command"); // DONE: a file the command makes for the keys to come
        QTest::addColumn<bool>("typeAhead");  // typed right after Enter, before any output
        QTest::addColumn<bool>("enter");      // and entered at once
        const QString streaming = "printf('%s', repmat('a',1,60000)); fclose(fopen(DONE,'w')); pause(0.3); "
                                  "disp(repmat('a',1,1e6))";
        const QString drawnPart = "printf('%s', repmat('d',1,20000)); fclose(fopen(DONE,'w')); pause(0.3); "
                                  "disp(repmat('d',1,20000))";
        QTest::newRow("typed while a long line streams") << streaming << false << false;
        QTest::newRow("entered while a long line streams") << streaming << false << true;
        QTest::newRow("entered while a line streams in its drawn part") << drawnPart << false << true;
        QTest::newRow("typed once a line past the drawn length showed")
            << "disp(repmat('a',1,60000)); fclose(fopen(DONE,'w'));" << false << false;
        QTest::newRow("entered after a long line without a line feed")
            << "printf('%s', repmat('b',1,70000)); fclose(fopen(DONE,'w'));" << false << true;
        QTest::newRow("typed before the long line came")
            << "pause(0.3); disp(repmat('c',1,1e6));" << true << false;
        QTest::newRow("entered before the long line came")
            << "pause(0.3); disp(repmat('c',1,1e6));" << true << true;
    }
    void promptAfterALongLineIsDrawn()
    {
        QFETCH(QString, command);
        QFETCH(bool, typeAhead);
        QFETCH(bool, enter);
        connect();
        QsciScintilla *c = frame->console();
        c->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0L); // no blinking between the pictures
        const QString done = temp->root() + "/done";
        const QString typed = "vxk=1; fclose(fopen('vxkeys.txt','w'));";
        type(QString(command).replace("DONE", "'" + done + "'"));
        key(Qt::Key_Return);
        if (!typeAhead)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 30000);
        type(typed);
        if (enter)
            key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!busy() && frame->LastLine() == (enter ? ">>" : ">>" + typed), 30000);
        QTRY_VERIFY(c->viewport()->updatesEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();

        const QImage before = shown();
        // The prompt's two cells on each line in view that begins with one
        // hold more than the paper.
        const int height = int(c->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
        const long top = c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        int prompts = 0;
        for (long line = top; line < c->lines(); ++line) {
            const long start = c->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const int y0 = int(c->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
            if (!c->text(int(line)).startsWith(">>") || y0 + height > before.height())
                continue;
            ++prompts;
            const int x0 = int(c->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start));
            const int x1 = int(c->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start + 2));
            const QRgb paper = before.pixel(before.width() - 2, y0 + height / 2);
            int ink = 0;
            for (int y = y0; y < y0 + height; ++y)
                for (int x = std::max(0, x0); x < x1; ++x)
                    ink += before.pixel(x, y) != paper ? 1 : 0;
            QVERIFY2(ink > 4, qPrintable(QString("the prompt of line %1 (%2) holds %3 pixels of ink")
                                             .arg(line)
                                             .arg(c->text(int(line)).left(60).trimmed())
                                             .arg(ink)));
        }
        QVERIFY(prompts >= (enter ? 3 : 2));
        // And what the window shows is what a full repaint shows.
        c->viewport()->repaint();
        const QImage repainted = shown();
        QStringList stale;
        for (long line = top; line < c->lines(); ++line) {
            const long start = c->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const int y0 = int(c->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
            if (y0 + height <= before.height()
                && before.copy(0, y0, before.width(), height) != repainted.copy(0, y0, before.width(), height))
                stale << c->text(int(line)).left(60).trimmed();
        }
        QVERIFY2(before == repainted, qPrintable("rows shown stale: " + stale.join(" | ")));
    }

    // Until assistive technology is active the console is described without
    // its text, which QScintilla would count through at every edit; then
    // the text is there to read, and the editor tells it of each change.
    void assistiveTechnologyReadsTheConsole()
    {
        connect();
        runCommand("disp(4242)");
        QsciScintilla *c = frame->console();
        QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(c);
        QVERIFY(plain);
        QCOMPARE(plain->role(), QAccessible::EditableText);
        QAccessible::setActive(true);
        QAccessibleInterface *full = QAccessible::queryAccessibleInterface(c);
        QVERIFY(full && full->textInterface());
        QAccessibleTextInterface *t = full->textInterface();
        const QString read = t->text(0, t->characterCount());
        const long notices = c->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        QAccessible::setActive(false);
        QVERIFY2(read.contains("4242"), qPrintable(read.right(200)));
        const long edits = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
        QCOMPARE(notices & edits, edits);
    }

    void pasteKeysPasteIntoTheInput_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    }
    void pasteKeysPasteIntoTheInput()
    {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        connect();
        QApplication::clipboard()->setText("disp(31337)");
        // Pasted from anywhere, the text lands on the input line.
        frame->console()->setCursorPosition(0, 0);
        key(Qt::Key(qtKey), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(frame->LastLine(), QString(">>disp(31337)"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        QVERIFY(text().contains("31337\n"));
    }

    void hostileOutputDoesNotGarble()
    {
        connect();
        runCommand("fprintf('%s\\n', char([0 7 13 200 65 226 130 172]))");
        QVERIFY(text().contains(QChar(0x2400)));
        QVERIFY(text().contains(QString::fromUtf8("\xe2\x82\xac")));
        runCommand("disp(repmat('y', 1, 3000000))");
        QVERIFY(text().contains(QString(3000000, 'y')));
    }

    // Typed input stands below a long line that is still open; what comes
    // for the line's hidden part then paints nothing, pauses or keys
    // included, so no key lays the whole line out again.
    void hiddenOutputBelowTypedInputPaintsNothing()
    {
        connect();
        QsciScintilla *c = frame->console();
        c->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0L);
        // The rest of the line waits until the view has settled.
        const QString go = temp->root() + "/go";
        type("printf('%s', repmat('b',1,300000)); while ~exist('" + go
             + "','file'), pause(0.05); end; for k=1:4, printf('%s', repmat('b',1,20000)); pause(0.4); end; "
               "pause(2); disp(1)");
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(frame->LastLine().size() >= 300000, 30000);
        // The long line widens the text: its scroll bar comes a moment after
        // the line was first painted, and the view it shrinks is painted anew.
        QTRY_VERIFY(c->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(c->viewport()->updatesEnabled());
        TViewPaints paints(c->viewport());
        paints.Settle();
        const long top = c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        type("ab");
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        // The long line stands above the input's line.
        const auto longLine = [this] { return frame->LineText(frame->console()->lines() - 2); };
        QTRY_VERIFY_WITH_TIMEOUT(longLine().size() >= 320000, 30000);
        type("c");
        QTRY_VERIFY_WITH_TIMEOUT(longLine().size() >= 380000, 30000);
        // The hold's pause has ended it (and would have painted), and what
        // that asked for is done.
        QTRY_VERIFY_WITH_TIMEOUT(c->viewport()->updatesEnabled(), 30000);
        paints.WaitSettled();
        paints.Stop();
        QCOMPARE(c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), top); // nothing scrolled
        const long lineHeight = c->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L);
        const long longRow = c->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 2 - top; // the input below it
        QVERIFY2(paints.region.isEmpty() || paints.region.boundingRect().top() >= (longRow + 1) * lineHeight,
                 qPrintable(QString("painted from y %1, the long line's row at %2")
                                .arg(paints.region.boundingRect().top())
                                .arg(longRow * lineHeight)));
        QTRY_VERIFY2_WITH_TIMEOUT(text().endsWith("b1\n>>abc"), qPrintable(text().right(20)), 30000);
    }

    // A long line that arrives in many reads is painted again once Octave
    // pauses inside it, and holds exactly what Octave wrote.
    void longLineInManyReads()
    {
        connect();
        type("for k=1:20, fprintf('%s', repmat('z', 1, 20000)); pause(0.02); end; pause(3); disp('end')");
        key(Qt::Key_Return);
        const QString zs(400000, 'z');
        QTRY_VERIFY_WITH_TIMEOUT(frame->LastLine() == zs, 30000);
        QVERIFY(busy());
        QTRY_VERIFY_WITH_TIMEOUT(frame->console()->viewport()->updatesEnabled(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 30000);
        const int n = frame->console()->lines();
        QCOMPARE(frame->LineText(n - 2), zs + "end");
        QCOMPARE(frame->LineText(n - 1), QString(">>"));
        runCommand("disp(4711)");
        QVERIFY(text().endsWith("end\n>>disp(4711)\n4711\n>>"));
    }

    void interruptStopsARunningCommand()
    {
        connect();
        startPause();
        key(Qt::Key_B, Qt::ControlModifier); // the interruption key
        QTRY_VERIFY_WITH_TIMEOUT(atPrompt(), 15000);
        QVERIFY(frame->octave()->IsRunning());
    }

    void octaveKilledMidCommand()
    {
        connect();
        startPause();
        ::kill(static_cast<pid_t>(frame->octave()->ProcessId()), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!frame->Session()->IsPolling(), 10000);
        QCOMPARE(frame->StatusText(), QString("Disconnected"));
        // The watchdog asks once; the setting stays as the user chose it.
        QTRY_COMPARE_WITH_TIMEOUT(temp->boxes.size(), 1, 5000);
        QVERIFY(temp->boxes.first().startsWith("Connection between Octave and Vexmira lost."));
        QVERIFY(Connectioncheck);
        QSignalSpy ticks(frame->Session()->connectionlosttimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, 10000);
        QCOMPARE(temp->boxes.size(), 1);
    }

    void unusableExecutables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("errorBoxes");
        QTest::newRow("missing") << "missing" << 0;
        QTest::newRow("not executable") << "plain" << 1;
        QTest::newRow("not Octave") << "true" << 1;
    }
    void unusableExecutables()
    {
        QFETCH(QString, kind);
        QFETCH(int, errorBoxes);
        SetOctaveInstallationPrefixes({temp->path("no-prefix")});
        if (kind == "missing")
            Octave_executible = temp->path("nothing-here");
        else if (kind == "plain") {
            QFile f(temp->path("octave-cli"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            Octave_executible = f.fileName();
        } else
            Octave_executible = "/bin/true";
        frame->Session()->ConnectToOctave();
        QTRY_COMPARE_WITH_TIMEOUT(notFoundAsked, 1, 30000);
        QCOMPARE(temp->boxes.size(), errorBoxes);
        QVERIFY(!frame->octave()->IsRunning());
        QVERIFY(!frame->Session()->IsPolling());
    }

    void installationLookupFillsSetting()
    {
        // No setting: the one installation found is stored and used.
        Octave_executible.clear();
        SetOctaveInstallationPrefixes({TestOctavePrefix()});
        connect();
        QCOMPARE(Octave_executible, TestOctavePrefix() + "/bin/octave-cli");
    }
};

QTEST_MAIN(TestConsole)
#include "test_console.moc"
