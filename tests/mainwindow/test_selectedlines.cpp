// Every command that acts on the lines of a selection, run through the
// main window as a user runs it: a selection that ends at the start of a
// line (a triple click leaves one) does not reach into that line.
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/historylines.h"
#include "editor/historypanel.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "mainwindow/mainide.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

#include "../common/octavepeers.h"
#include "../common/shownwindow.h"
#include "../common/tempsession.h"

namespace {
// Sends a raw Scintilla message to the editor and widens the result to long, so positions can be
// added and compared directly.
long send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}
// The document position of the first character of a 0-based line; a selection that ends at this
// value for line N+1 stops short of any text on that line.
long lineStart(QsciScintilla *ed, int line)
{
    return send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, unsigned(line));
}
} // namespace

class TestSelectedLines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // Built anew in each init and destroyed in cleanup before the session it was created under.
    std::unique_ptr<TMainIDE> w;
    // Receives what the window writes to Octave; the cases with "octave" compare its collected
    // writes.
    RecordingOctave octave;

    // Three clicks on a line, in the events a window system delivers for
    // them: press, release, press, double click, release, press, release.
    void tripleClick(QsciScintilla *ed, int line)
    {
        // One character past the line start, and two pixels below the line's top, so the clicks
        // land inside the line's text rather than on a boundary.
        const long pos = lineStart(ed, line) + 1;
        const QPoint at(int(send(ed, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos)),
                        int(send(ed, QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos)) + 2);
        QWidget *target = ed->viewport();
        const QPointF global = target->mapToGlobal(QPointF(at));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // A release reports no buttons held; every press and the double click report the left
            // button as held.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        }
    }

private slots:
    // The order matters: the session comes before the window, and the empty dialog handler stops
    // any dialog from blocking. The recorder is attached after the window is built and cleared
    // after it is shown, so start-up writes never reach the expected text.
    void init()
    {
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrNo;
        AutoSwitchIDEpages = false;
        SetDialogHandler([](QDialog &) {});
        w = std::make_unique<TMainIDE>();
        SetOctaveInput(&octave);
        QVERIFY(ShowMainWindow(*w));
        octave.clear();
    }
    // Undoes init in reverse: it detaches the recorder, drops the window, then drops the session.
    void cleanup()
    {
        SetOctaveInput(nullptr);
        w.reset();
        temp.reset();
    }

    void commandsOnSelectedLines_data()
    {
        QTest::addColumn<QString>("panel");     // "history" or "script"
        QTest::addColumn<QString>("text");      // the lines, "|" between them
        QTest::addColumn<QString>("selection"); // "triple N", "block l:c-l:c", or "l:c-l:c" (0-based)
        QTest::addColumn<QString>("command");   // an action's name, or keys
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("what");      // "lines", "octave" or "clipboard"
        QTest::addColumn<QString>("expected");  // "|" between lines

        const QString h = "dbstatus lvl1|dbstatus lvl3|disp(3)|disp(4)";
        QTest::newRow("history Delete takes only the line clicked (data lost)")
            << "history" << h << "triple 1" << "H_deleteselection" << 1 << "lines" << "dbstatus lvl1|disp(3)|disp(4)";
        QTest::newRow("history Delete of lines ending inside one takes that one")
            << "history" << h << "0:4-1:2" << "H_deleteselection" << 1 << "lines" << "disp(3)|disp(4)";
        QTest::newRow("history Delete from inside a line to the start of another")
            << "history" << h << "0:4-2:0" << "H_deleteselection" << 1 << "lines" << "disp(3)|disp(4)";
        QTest::newRow("history Evaluate") << "history" << h << "triple 1" << "H_evalselection" << 1 << "octave"
                                          << "dbstatus lvl3\n";
        QTest::newRow("history Evaluate of two lines") << "history" << h << "triple 1-2" << "H_evalselection" << 1
                                                       << "octave" << "dbstatus lvl3\ndisp(3)\n";
        QTest::newRow("history Copy leaves the next line and the break before it")
            << "history" << h << "triple 1" << "H_copy" << 1 << "clipboard" << "dbstatus lvl3";
        // In "dbstatus lvl1", column 9 is the "l" of "lvl1" and column 13 is the line end. The
        // block therefore copies "lvl1" and "lvl3", one per line.
        QTest::newRow("history Copy of a block (Alt+drag) keeps the block")
            << "history" << h << "block 0:9-1:13" << "H_copy" << 1 << "clipboard" << "lvl1\nlvl3";

        const QString s = "a=1|b=2|c=3|d=4";
        QTest::newRow("script Comment, twice") << "script" << s << "triple 1" << "Ctrl+R" << 2 << "lines"
                                               << "a=1|%%b=2|c=3|d=4";
        QTest::newRow("script Uncomment") << "script" << "%a|%b|%c|%d" << "triple 1" << "Ctrl+T" << 1 << "lines"
                                          << "%a| b|%c|%d";
        QTest::newRow("script Indent, twice") << "script" << s << "triple 1" << "Ctrl+I" << 2 << "lines"
                                              << "a=1|  b=2|c=3|d=4";
        QTest::newRow("script Unindent, twice") << "script" << "  a|  b|  c|  d" << "triple 1" << "Ctrl+U" << 2
                                                << "lines" << "  a|b|  c|  d";
        QTest::newRow("script Comment of two lines by the menu's action")
            << "script" << s << "triple 1-2" << "S_comment" << 1 << "lines" << "a=1|%b=2|%c=3|d=4";
        QTest::newRow("script Comment ending inside a line takes it")
            << "script" << s << "1:0-2:1" << "Ctrl+R" << 1 << "lines" << "a=1|%b=2|%c=3|d=4";
        QTest::newRow("script F9") << "script" << s << "triple 1" << "F9" << 1 << "octave" << "b=2\n";
    }
    void commandsOnSelectedLines()
    {
        QFETCH(QString, panel);
        QFETCH(QString, text);
        QFETCH(QString, selection);
        QFETCH(QString, command);
        QFETCH(int, times);
        QFETCH(QString, what);
        QFETCH(QString, expected);

        QsciScintilla *ed = nullptr;
        if (panel == "history") {
            for (const QString &line : text.split('|'))
                w->HistoryFrame->AddLine(line);
            ed = w->HistoryFrame->history();
            w->ShowFrame("History");
        } else {
            TOctavefile *script = w->scriptsFrame->NewFile();
            ed = script->TextEditor;
            ed->setText(text.split('|').join('\n'));
            w->ShowFrame("Scripts");
        }
        ed->setFocus();
        QTRY_VERIFY(ed->hasFocus());
        QTRY_VERIFY(ed->isVisible());

        if (selection.startsWith("triple ")) {
            // A triple click selects a line up to the start of the next;
            // Shift+Down then takes one more.
            const QStringList lines = selection.mid(7).split('-');
            const int first = lines.first().toInt(), last = lines.last().toInt();
            tripleClick(ed, first);
            for (int l = first; l < last; ++l)
                QTest::keyClick(ed, Qt::Key_Down, Qt::ShiftModifier);
            // These checks confirm that the setup produced the selection under test before any
            // command runs: from the first line's start to the start of the line after the last.
            QCOMPARE(send(ed, QsciScintillaBase::SCI_GETSELECTIONSTART), lineStart(ed, first));
            QCOMPARE(send(ed, QsciScintillaBase::SCI_GETSELECTIONEND), lineStart(ed, last + 1));
        } else if (selection.startsWith("block ")) {
            const QStringList ends = selection.mid(6).split('-');
            const QStringList a = ends.at(0).split(':'), b = ends.at(1).split(':');
            // The rectangular anchor and caret take absolute positions, so each "l:c" becomes
            // lineStart(l)+c.
            send(ed, QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR,
                 unsigned(lineStart(ed, a.at(0).toInt()) + a.at(1).toInt()));
            send(ed, QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET,
                 unsigned(lineStart(ed, b.at(0).toInt()) + b.at(1).toInt()));
        } else {
            const QStringList ends = selection.split('-');
            const QStringList a = ends.at(0).split(':'), b = ends.at(1).split(':');
            // QScintilla's setSelection takes line and index pairs, so the 0-based "l:c" values
            // pass straight through.
            ed->setSelection(a.at(0).toInt(), a.at(1).toInt(), b.at(0).toInt(), b.at(1).toInt());
        }

        // The clipboard is filled with a known text first, so a copy that does nothing fails the
        // compare instead of matching an old value.
        QApplication::clipboard()->setText("before");
        for (int i = 0; i < times; ++i) {
            // A command that names a registered action is triggered directly. It is enabled first,
            // because QAction::trigger does nothing while the action is disabled.
            if (QAction *action = FindAction(command)) {
                action->setEnabled(true);
                action->trigger();
            } else {
                // Any other command is parsed as a key sequence, and only its first key and
                // modifiers are sent to the editor.
                const QKeySequence keys(command);
                QTest::keyClick(ed, Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
            }
        }

        if (what == "lines") {
            // The editor's text is rejoined with "|" to match the data format. For history, the
            // panel's stored line list must match too, not just the editor's text.
            QCOMPARE(ed->text().split('\n').join('|'), expected);
            if (panel == "history")
                QCOMPARE(w->HistoryFrame->Lines()->Lines.toStringList().join('|'), expected);
        } else if (what == "octave") {
            // Every write made since init's clear, joined together. Each expected value ends in
            // "\n", one line per evaluated line.
            QCOMPARE(QString::fromUtf8(octave.writes.join()), expected);
            QVERIFY(octave.lastAwaits());
        } else {
            // The clipboard should hold exactly the selected text, with no trailing line break
            // from the next line.
            QCOMPARE(QApplication::clipboard()->text(), expected);
        }
    }
};

QTEST_MAIN(TestSelectedLines)
#include "test_selectedlines.moc"
