// The window's edit commands (Edit menu, ribbon, their keys) act on the
// widget that holds the focus, wherever it is: a script open in the
// background never takes a paste, cut or comment meant for a find box, the
// History, a list, the viewer or a dialog's field.
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/consolepanel.h"
#include "core/messageserver.h"
#include "editor/historypanel.h"
#include "editor/octavefile.h"
#include "editor/replacebar.h"
#include "editor/scriptspanel.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/mainwiring.h"
#include "mainwindow/pathbar.h"
#include "workspace/dirfilespanel.h"
#include "workspace/fileclipboard.h"
#include "workspace/filelistview.h"
#include "workspace/importform.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include "../common/connectedwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTreeWidget>

namespace {

const QString kScript = QStringLiteral("x = 1;\n");
// Put on the clipboard before each command, so any command that should leave the clipboard alone
// can be checked by finding this text there afterwards.
const QString kPasted = QStringLiteral("PASTED");

// The commands, as the Edit menu offers them.
const QStringList kCommands{"S_Cut", "S_Copy", "S_paste", "S_selectall", "S_Undo",
                            "S_Redo", "S_comment", "S_Indent", "S_selectline"};

} // namespace

// Each test opens the window in init and tears it down in cleanup. script holds the background
// script of the current row, so verifyScriptUntouched can check that nothing reached it.
class TestEditCommands : public ConnectedWindowTest
{
    Q_OBJECT

    TOctavefile *script = nullptr;

    // Types the command into the console and presses Return, then calls settle() before returning,
    // so the variables it creates can be waited for.
    void run(const QString &command)
    {
        QTest::keyClicks(console(), command);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    // activateWindow comes before setFocus, so the window is active when the focus is checked.
    // QTRY_VERIFY retries until hasFocus holds, and fails the test if it never does.
    void focus(QWidget *widget)
    {
        widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }
    // Runs an Edit command as the menu does, once the action-state timer
    // has seen where the focus is.
    bool edit(const QString &name)
    {
        // The enabled states are refreshed for the current focus first; otherwise an action could
        // still be enabled or disabled for where the focus was before. A missing or disabled
        // action returns false, which lets callers tell "not offered here" apart from "ran".
        RefreshActionStates(w.get());
        QAction *a = FindAction(name);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    // The background script as it was: text, selection, not modified.
    void verifyScriptUntouched(const QString &command)
    {
        // The message shows the command and the script's actual text, so a failure names which
        // command leaked into the script.
        QVERIFY2(script->TextEditor->text() == kScript, qPrintable(command + ": " + script->TextEditor->text()));
        QVERIFY2(!script->Modified(), qPrintable(command));
        QCOMPARE(script->TextEditor->selectedText(), QStringLiteral("1"));
    }

private slots:
    void init()
    {
        initWindow();
        Silent_connection = true;
    }
    // Every open script's modified flag is cleared before cleanupWindow, so the window is torn
    // down with no script marked as modified.
    void cleanup()
    {
        if (w)
            for (TOctavefile *s : w->scriptsFrame->ScriptFiles)
                s->TextEditor->setModified(false);
        cleanupWindow();
    }

    // Each place the focus can be is a row; each command of the Edit menu
    // is tried there in turn on the same text "abc" with "b" selected, and
    // "PASTED" on the clipboard.
    void commandsActWhereTheFocusIs_data()
    {
        // place picks the branch below that finds and prepares the target widget; kind picks which
        // checks run after each command.
        QTest::addColumn<QString>("place");
        // What the place is: "text" edits a field, "readonly" only copies
        // and selects, "list" only selects, "script" is the script itself,
        // "console" the console's own handling, "files" the file clipboard,
        // "grid" the viewer's cells.
        QTest::addColumn<QString>("kind");
        QTest::newRow("the script") << "script" << "script";
        QTest::newRow("the script's find box") << "script find" << "text";
        QTest::newRow("the script's replace box") << "script replace" << "text";
        QTest::newRow("the console") << "console" << "console";
        QTest::newRow("the console's find box") << "console find" << "text";
        QTest::newRow("the History") << "history" << "readonly";
        QTest::newRow("the History's find box") << "history find" << "text";
        QTest::newRow("the Variables list") << "variables" << "list";
        QTest::newRow("the file list") << "files" << "files";
        QTest::newRow("the path bar's box") << "path" << "text";
        QTest::newRow("the viewer's grid") << "viewer" << "grid";
        QTest::newRow("a dialog's field") << "dialog" << "text";
    }
    void commandsActWhereTheFocusIs()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        const QString here = temp->path("here");
        QDir().mkpath(here);
        QFile data(here + "/data.txt");
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("1 2\n3 4\n");
        data.close();
        Startup_directory = here;
        connectWindow();
        run("vxa = 1; vxb = [1 2; 3 4];");

        QFile f(here + "/a.m");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kScript.toUtf8());
        f.close();
        script = w->scriptsFrame->OpenInNewTab(f.fileName());
        QVERIFY(script);
        QsciScintilla *editor = script->TextEditor;
        editor->setSelection(0, 4, 0, 5);

        // Kept alive until the test ends, so the dialog's field stays visible for every command.
        std::unique_ptr<TimportForm> dialog;
        // line is set when the target is a line edit and sci when it is a Scintilla editor. The
        // loop uses them to reset the text before each command.
        QWidget *target = nullptr;
        QLineEdit *line = nullptr;
        QsciScintilla *sci = nullptr;
        if (place == "script") {
            target = sci = editor;
        } else if (place == "script find" || place == "script replace") {
            // The script gets the focus first, so the find or replace command acts on the script
            // and opens its bar.
            focus(editor);
            QVERIFY(edit(place == "script find" ? "S_find" : "S_FindandReplace"));
            TReplacerFrame *bar = w->scriptsFrame->FindReplaceFrame;
            line = place == "script find" ? bar->FindCombo()->lineEdit() : bar->findChild<QLineEdit *>("ReplaceEdit");
            target = line;
        } else if (place == "console") {
            target = sci = console();
        } else if (place == "console find" || place == "history find") {
            // The console and History panels each open their own find box. The test waits until
            // the focus lands inside that panel; the focused widget is either a QLineEdit or a
            // QComboBox, and then its line edit is used.
            QWidget *panel = place == "console find" ? static_cast<QWidget *>(w->consoleFrame) : w->HistoryFrame;
            focus(place == "console find" ? static_cast<QWidget *>(console()) : w->HistoryFrame->history());
            QVERIFY(ExecuteAction(place == "console find" ? "C_find" : "H_find"));
            QTRY_VERIFY(QApplication::focusWidget() && panel->isAncestorOf(QApplication::focusWidget()));
            line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!line)
                if (auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget()))
                    line = combo->lineEdit();
            QVERIFY(line);
            target = line;
        } else if (place == "history") {
            target = sci = w->HistoryFrame->history();
        } else if (place == "variables") {
            target = w->VarListFrame->varlist();
            QTRY_COMPARE(w->VarListFrame->varlist()->topLevelItemCount(), 2);
        } else if (place == "files") {
            target = w->DirFilesFrame->filelist;
            QTRY_VERIFY(w->DirFilesFrame->AllCaptions().contains("data.txt"));
        } else if (place == "path") {
            Tmypathchange *bar = w->CurrentPathFrame->idedirs;
            w->ShowFrame("Current Path");
            bar->BeginEdit();
            target = line = bar->EditCombo->lineEdit();
        } else if (place == "viewer") {
            // Viewer loads go to LoadVariableFile. The grid is the visible table with at least two
            // rows, as vxb has, and up to 20 seconds are allowed for it to appear.
            SetViewerLoader([this](int kind, const QString &file) { w->VarViewFrame->LoadVariableFile(kind, file); });
            w->VarViewFrame->OpenVariableInViewer("vxb", "double", false);
            w->ShowFrame("Variable Viewer");
            QTableView *grid = nullptr;
            const auto shownGrid = [&] {
                for (QTableView *g : w->VarViewFrame->findChildren<QTableView *>())
                    if (g->isVisible() && g->model() && g->model()->rowCount() >= 2)
                        grid = g;
                return grid != nullptr;
            };
            QTRY_VERIFY_WITH_TIMEOUT(shownGrid(), 20000);
            target = grid;
        } else {
            dialog = std::make_unique<TimportForm>(w.get());
            dialog->OpenImportFile(data.fileName(), false, " ");
            QTRY_VERIFY(dialog->isVisible());
            target = line = dialog->findChild<QLineEdit *>("varnameedit");
        }
        QVERIFY(target);
        QVERIFY(target->isVisible());

        for (const QString &command : kCommands) {
            // The same start for every command.
            if (line) {
                // setSelection(1, 1) selects one character from position 1, the "b" of "abc".
                line->setText("abc");
                line->setSelection(1, 1);
            } else if (sci && place == "history") {
                // Read-only is lifted only to set the text, so the History stays read-only for the
                // commands. Columns 0 to 1 are then selected, the "b".
                sci->setReadOnly(false);
                sci->setText("abc\n");
                sci->setReadOnly(true);
                sci->setSelection(0, 1, 0, 2);
            } else if (place == "script") {
                // The undo buffer is emptied so Undo cannot reach edits from earlier commands. The
                // modified flag is cleared so a later edit is the only change.
                editor->setText(kScript);
                editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
                editor->setModified(false);
                editor->setSelection(0, 4, 0, 5);
            } else if (place == "console") {
                // A paste goes to the input line, where the caret must be.
                if (command == "S_paste")
                    console()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
                else
                    console()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0L, 1L);
            } else if (auto *view = qobject_cast<QAbstractItemView *>(target)) {
                // The data.txt row is selected if the model has one; otherwise the first row is
                // selected. The Variables list and the grid have no data.txt, so they get row 0.
                view->clearSelection();
                const QModelIndexList data = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, "data.txt");
                view->selectionModel()->select(data.isEmpty() ? view->model()->index(0, 0) : data.first(),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            focus(target);
            // Recorded after the reset, so the console checks compare against the state the
            // command actually met.
            const QString consoleBefore = text();
            QApplication::clipboard()->setText(kPasted);
            // Undo and Redo are not triggered straight away; an edit is made first so there is
            // something to undo. ran stays false for them.
            const bool undoing = command == "S_Undo" || command == "S_Redo";
            const bool ran = undoing ? false : edit(command);
            if (undoing) {
                // Undo, then Redo, of an edit made there.
                if (line) {
                    line->insert("Z");
                    QVERIFY(edit("S_Undo"));
                    QCOMPARE(line->text(), QStringLiteral("abc"));
                    QVERIFY(edit("S_Redo"));
                } else if (place == "script") {
                    editor->insert("Z");
                    QVERIFY(edit("S_Undo"));
                    QCOMPARE(editor->text(), kScript);
                    QVERIFY(edit("S_Redo"));
                    QVERIFY(editor->text().contains('Z'));
                } else {
                    // Elsewhere the result of Undo and Redo is not checked here; the checks below
                    // still require the read-only text and the background script to be unchanged.
                    edit("S_Undo");
                    edit("S_Redo");
                }
            }

            if (kind == "script") {
                // Cut removes the selected "1", paste replaces it, comment puts % before the line
                // and indent adds one space. Commands missing from this table are not checked
                // against the text.
                const QHash<QString, QString> after{{"S_Cut", "x = ;\n"},        {"S_paste", "x = PASTED;\n"},
                                                    {"S_comment", "%x = 1;\n"}, {"S_Indent", " x = 1;\n"}};
                if (after.contains(command))
                    QCOMPARE(editor->text(), after.value(command));
                if (command == "S_Copy" || command == "S_Cut")
                    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1"));
                if (command == "S_selectall")
                    QCOMPARE(editor->selectedText(), kScript);
                if (command == "S_selectline")
                    QCOMPARE(editor->selectedText(), QStringLiteral("x = 1;"));
                // The script is the target here, so the background-script checks below do not
                // apply.
                continue;
            }
            verifyScriptUntouched(command);
            // Comment, indent and select line mean something only in a script, so elsewhere edit
            // must have found them disabled.
            const bool lineCommand = command == "S_comment" || command == "S_Indent" || command == "S_selectline";
            QVERIFY2(!lineCommand || !ran, qPrintable(command + " is offered where it does nothing"));
            const QString clip = QApplication::clipboard()->text();
            // A command missing from the table leaves "abc". Only Cut and Copy put the selected
            // "b" on the clipboard; everything else leaves PASTED there.
            if (kind == "text") {
                const QHash<QString, QString> after{
                    {"S_Cut", "ac"}, {"S_paste", "aPASTEDc"}, {"S_Undo", "aZc"}, {"S_Redo", "aZc"}};
                QCOMPARE(line->text(), after.value(command, "abc"));
                if (command == "S_selectall")
                    QCOMPARE(line->selectedText(), QStringLiteral("abc"));
                QCOMPARE(clip, command == "S_Cut" || command == "S_Copy" ? QStringLiteral("b") : kPasted);
            } else if (kind == "readonly") {
                // Read-only text is unchanged even by Cut and paste, and only Copy replaces the
                // clipboard.
                QCOMPARE(sci->text(), QStringLiteral("abc\n"));
                QCOMPARE(clip, command == "S_Copy" ? QStringLiteral("b") : kPasted);
                if (command == "S_selectall")
                    QCOMPARE(sci->selectedText(), QStringLiteral("abc\n"));
            } else if (kind == "console") {
                // The caret was moved to the end of the document, so a paste must end the input
                // line. Every other command leaves the console text as it was. Copy takes the
                // first character that was selected.
                if (command == "S_paste")
                    QVERIFY2(w->consoleFrame->LastLine().endsWith(kPasted), qPrintable(w->consoleFrame->LastLine()));
                else
                    QCOMPARE(text(), consoleBefore);
                if (command == "S_Copy")
                    QCOMPARE(clip, consoleBefore.left(1));
                if (command == "S_selectall")
                    QCOMPARE(console()->selectedText(), console()->text());
            } else {
                auto *view = qobject_cast<QAbstractItemView *>(target);
                if (command == "S_selectall") {
                    const int rows = view->model()->rowCount();
                    // Select all passes if either every row is selected or more than one cell is,
                    // which covers both lists and the grid.
                    QVERIFY2(view->selectionModel()->selectedRows().size() == rows
                                 || view->selectionModel()->selectedIndexes().size() > 1,
                             qPrintable(place));
                }
                // A list copies nothing to the clipboard. The file list puts files on the
                // clipboard in its own format, and the grid replaces the clipboard's text.
                if (kind == "list")
                    QCOMPARE(clip, kPasted);
                else if (kind == "files" && (command == "S_Copy" || command == "S_Cut"))
                    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(FileClipboardFormat));
                else if (kind == "grid" && (command == "S_Copy" || command == "S_Cut"))
                    QVERIFY(clip != kPasted);
                // The clipboard is cleared after a file cut, so the next command starts without
                // files on it.
                if (kind == "files" && command == "S_Cut")
                    QApplication::clipboard()->clear();
            }
            if (kind == "grid" && command == "S_Cut")
                settle();
        }
    }

    // Ctrl+F and Ctrl+H (Search > Find and Replace) put the focus in the
    // find box, so what is typed next is the text looked for and not code.
    void findAndReplaceFocusTheirBox_data()
    {
        // A one-letter value is pressed as Ctrl plus that letter; any longer value is the action's
        // name, triggered through edit.
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+F") << "F";
        QTest::newRow("Ctrl+H") << "H";
        QTest::newRow("Search > Find") << "S_find";
        QTest::newRow("Search > Replace") << "S_FindandReplace";
    }
    void findAndReplaceFocusTheirBox()
    {
        QFETCH(QString, how);
        // The window is only shown here, not connected, since this test needs no console.
        makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TOctavefile *s = w->scriptsFrame->NewFile();
        s->TextEditor->setText(kScript);
        focus(s->TextEditor);
        if (how.size() == 1)
            QTest::keyClick(s->TextEditor, how == "F" ? Qt::Key_F : Qt::Key_H, Qt::ControlModifier);
        else
            QVERIFY(edit(how));
        QComboBox *box = w->scriptsFrame->FindReplaceFrame->FindCombo();
        // Typing goes to whatever has the focus. The find box must show "needle" and the script
        // must keep kScript, so no keystroke reached the code.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "needle");
        QCOMPARE(box->currentText(), QStringLiteral("needle"));
        QCOMPARE(s->TextEditor->text(), kScript);
        // Cleared so the new, unsaved script is not left marked as modified.
        s->TextEditor->setModified(false);
    }
};

QTEST_MAIN(TestEditCommands)
#include "test_editcommands.moc"
