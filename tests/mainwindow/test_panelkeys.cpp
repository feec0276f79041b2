// Keys pressed in the main window reach the focused panel's own key table
// before any window shortcut: the script editor, the history, the variable
// list and the current-folder list, each with the key as the user types it.
#include "core/appsession.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/gui/widgetservices.h"
#include "core/uiseam.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "editor/octavefile.h"
#include "editor/completionpopup.h"
#include "editor/replacebar.h"
#include "mainwindow/mainide.h"
#include "mainwindow/ribbon.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/filelistview.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <memory>

#include "../common/octavepeers.h"
#include "../common/shownwindow.h"
#include "../common/tempsession.h"

// Each test gets a freshly built window and session from init, focuses one panel's widget through
// focusIn, sends keys with QTest, and then compares the action names in triggered and the page
// names in opened with what the row expects.
class TestPanelKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // Handed to SetOctaveInput in init, only after the window has been built, so whatever the
    // window sends to Octave lands here.
    RecordingOctave recorder;
    std::unique_ptr<TMainIDE> w;
    QStringList triggered; // action names, in turn
    QStringList opened;    // help pages and addresses, in turn

    // The panel's key-taking widget, brought forward and focused.
    QWidget *focusIn(const QString &panel)
    {
        // An unknown panel name leaves target null, so focusIn returns nullptr and the caller's
        // QVERIFY fails instead of typing into some other widget.
        QWidget *target = nullptr;
        QString caption;
        if (panel == "script") {
            // Every call opens a new script file and takes its editor, so each test types into an
            // empty text.
            target = w->scriptsFrame->NewFile()->TextEditor;
            caption = QStringLiteral("Scripts");
        } else if (panel == "history") {
            target = w->HistoryFrame->history();
            caption = QStringLiteral("History");
        } else if (panel == "files") {
            target = w->DirFilesFrame->filelist;
            caption = QStringLiteral("Current Folder");
        } else if (panel == "variables") {
            // The variable list is found by its object name; if there is no child with that name,
            // target stays null.
            target = w->VarListFrame->findChild<QTreeWidget *>(QStringLiteral("varlist"));
            caption = QStringLiteral("Variables");
        }
        if (!target)
            return nullptr;
        // The frame's tab is brought forward by its caption before setFocus, so the widget is on
        // its panel's current page when it asks for focus.
        w->ShowFrame(caption);
        target->setFocus();
        // Keys are only sent once focus has really arrived; a timeout yields nullptr, so the test
        // fails instead of sending keys elsewhere.
        return QTest::qWaitFor([&] { return target->hasFocus(); }) ? target : nullptr;
    }

private slots:
    void init()
    {
        temp = std::make_unique<TempSession>();
        CurrentOctaveDir = temp->root();
        QDir().mkpath(AppSession->HelpFolder());
        // The help pages are created empty; only their existence matters, because opened records
        // just the file name of each address.
        for (const char *page : {"Vexmira Documentation.html", "scripts.html", "history.html", "VariableList.html"}) {
            QFile f(AppSession->HelpFolder() + QLatin1String(page));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The dialog handler does nothing and the file dialog handler returns an empty list, so no
        // dialog waits for a user and no file is ever chosen.
        SetDialogHandler([](QDialog &) {});
        SetFileDialogHandler([](FileDialogRequest &) { return QStringList(); });
        // Only the file name is kept, so rows compare against names such as "scripts.html" rather
        // than full paths inside the temporary session.
        SetOpenUrlHandler([this](const QString &u) { opened << QFileInfo(u).fileName(); });
        w = std::make_unique<TMainIDE>();
        SetOctaveInput(&recorder);
        QVERIFY(ShowMainWindow(*w));
        // Every action may run, as with Octave connected and files chosen.
        for (const TRibbonActionDef &def : RibbonActionTable()) {
            QAction *a = FindAction(QLatin1String(def.name));
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this, a] { triggered << a->objectName(); });
        }
        // Anything triggered or opened while the window started is discarded.
        triggered.clear();
        opened.clear();
    }
    void cleanup()
    {
        // The window is destroyed first, while the session it was built under still exists.
        w.reset();
        temp.reset();
    }

    void ownKeysWin_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("actions"); // what the key runs, nothing else
        QTest::addColumn<QStringList>("pages");   // help pages it opens

        // Modifiers are kept as plain ints to fit the int column and are cast back to
        // Qt::KeyboardModifiers when the key is sent.
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, none = 0;
        // The empty list serves rows that expect no action or no page.
        const QStringList no;
        // The current-folder list: F5 is its refresh, whatever else a
        // script or the window would do with it.
        QTest::newRow("files F5 refreshes, not Run") << "files" << int(Qt::Key_F5) << none << QStringList{"DF_refresh"} << no;
        QTest::newRow("files Ctrl+F5 refreshes") << "files" << int(Qt::Key_F5) << ctrl << QStringList{"DF_refresh"} << no;
        QTest::newRow("files Shift+F5 refreshes") << "files" << int(Qt::Key_F5) << shift << QStringList{"DF_refresh"} << no;
        QTest::newRow("files Insert renames") << "files" << int(Qt::Key_Insert) << none << QStringList{"DF_rename"} << no;
        QTest::newRow("files Delete") << "files" << int(Qt::Key_Delete) << none << QStringList{"DF_delete"} << no;
        QTest::newRow("files Ctrl+F") << "files" << int(Qt::Key_F) << ctrl << QStringList{"DF_SearchinFiles"} << no;
        QTest::newRow("files Ctrl+H") << "files" << int(Qt::Key_H) << ctrl << QStringList{"DF_createNewScript"} << no;
        QTest::newRow("files Ctrl+Shift+H") << "files" << int(Qt::Key_H) << (ctrl | shift) << QStringList{"DF_createNewScript"} << no;
        QTest::newRow("files Ctrl+C") << "files" << int(Qt::Key_C) << ctrl << QStringList{"df_copy"} << no;
        QTest::newRow("files Ctrl+X cuts") << "files" << int(Qt::Key_X) << ctrl << QStringList{"df_cut"} << no;
        QTest::newRow("files Ctrl+V") << "files" << int(Qt::Key_V) << ctrl << QStringList{"df_paste"} << no;
        QTest::newRow("files Ctrl+N is its new script") << "files" << int(Qt::Key_N) << ctrl << QStringList{"DF_createNewScript"} << no;

        // The script editor.
        QTest::newRow("script F1 its own page") << "script" << int(Qt::Key_F1) << none << no << QStringList{"scripts.html"};
        // Ctrl+F4 in the editor must trigger no action at all; the row's name says no variables
        // action runs.
        QTest::newRow("script Ctrl+F4 closes, no variables") << "script" << int(Qt::Key_F4) << ctrl << no << no;
        QTest::newRow("script Ctrl+H is its own") << "script" << int(Qt::Key_H) << ctrl << no << no;
        QTest::newRow("script Ctrl+S") << "script" << int(Qt::Key_S) << ctrl << no << no;
        QTest::newRow("script Ctrl+O") << "script" << int(Qt::Key_O) << ctrl << no << no;
        QTest::newRow("script Ctrl+N") << "script" << int(Qt::Key_N) << ctrl << no << no;
        QTest::newRow("script Ctrl+G") << "script" << int(Qt::Key_G) << ctrl << no << no;
        QTest::newRow("script Ctrl+U") << "script" << int(Qt::Key_U) << ctrl << no << no;
        QTest::newRow("script Ctrl+Z") << "script" << int(Qt::Key_Z) << ctrl << no << no;
        // The same F5 that refreshes the current-folder list runs SE_Run here, so which action
        // runs depends on the focused panel.
        QTest::newRow("script F5 runs") << "script" << int(Qt::Key_F5) << none << QStringList{"SE_Run"} << no;

        // The history.
        QTest::newRow("history F1 its own page") << "history" << int(Qt::Key_F1) << none << no << QStringList{"history.html"};
        // With or without Ctrl, and with Shift added, F in the history triggers H_find.
        QTest::newRow("history Ctrl+Shift+F finds here") << "history" << int(Qt::Key_F) << (ctrl | shift) << QStringList{"H_find"} << no;
        QTest::newRow("history Ctrl+F") << "history" << int(Qt::Key_F) << ctrl << QStringList{"H_find"} << no;
        QTest::newRow("history F") << "history" << int(Qt::Key_F) << none << QStringList{"H_find"} << no;

        // The variable list.
        QTest::newRow("variables F1 its own page") << "variables" << int(Qt::Key_F1) << none << no << QStringList{"VariableList.html"};
        // Insert in the variable list triggers no action and opens no page.
        QTest::newRow("variables Insert") << "variables" << int(Qt::Key_Insert) << none << no << no;
    }
    void ownKeysWin()
    {
        QFETCH(QString, panel);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, pages);
        QWidget *target = focusIn(panel);
        QVERIFY(target);
        // Cleared again after focusIn, so actions run while the panel was brought forward are not
        // counted.
        triggered.clear();
        opened.clear();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered, actions);
        QCOMPARE(opened, pages);
    }

    // F1 on a desktop with no program for help pages (no xdg-open, no
    // browser on the path): the user is told where the page is.
    void f1WithoutAProgramTellsWhereThePageIs()
    {
        // PATH points at an empty folder and the desktop and browser variables are unset, so no
        // program is found to open the page.
        const QByteArray path = qgetenv("PATH");
        QVERIFY(QDir().mkpath(temp->path("nobin")));
        qputenv("PATH", QFile::encodeName(temp->path("nobin")));
        for (const char *name : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            qunsetenv(name);
        // The empty handler replaces init's recording one, so F1 has to find a program itself and
        // fails to.
        SetOpenUrlHandler({});
        InstallWidgetServices();
        QWidget *editor = focusIn("script");
        QVERIFY(editor);
        // Only the message from this F1 is compared.
        temp->boxes.clear();
        QTest::keyClick(editor, Qt::Key_F1);
        // PATH is restored before the comparison, because a failing QCOMPARE returns at once and
        // would leave PATH pointing at the empty folder.
        qputenv("PATH", path);
        QCOMPARE(temp->boxes, QStringList{"No program was found to show the help page. It is here:\n"
                                          + AppSession->HelpFolder() + "scripts.html"});
    }

    // The find bar's keys in the focused editor do what their Search menu
    // items do: Ctrl+F finds, Ctrl+H (shown by Search > Replace) replaces.
    void findBarKeysAsTheirMenuItems_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("replaceRow");
        QTest::newRow("Ctrl+F as Search > Find") << int(Qt::Key_F) << "S_find" << false;
        QTest::newRow("Ctrl+H as Search > Replace") << int(Qt::Key_H) << "S_FindandReplace" << true;
    }
    void findBarKeysAsTheirMenuItems()
    {
        QFETCH(int, key);
        QFETCH(QString, action);
        QFETCH(bool, replaceRow);
        // The menu item's shortcut is Ctrl plus the same key, so the key press and the menu item
        // start from one key sequence.
        QCOMPARE(FindAction(action)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(key)));
        TReplacerFrame *bar = w->scriptsFrame->FindReplaceFrame;
        QWidget *editor = focusIn("script");
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key(key), Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        // Whether the replace row came up by key is read before the bar is hidden.
        const bool byKey = bar->ReplaceEnabled()->isChecked() && bar->ReplaceEdit()->isVisible();
        // Hiding the bar means the next isVisible check proves that ExecuteAction showed it again.
        bar->hide();
        QVERIFY(ExecuteAction(action));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->ReplaceEnabled()->isChecked() && bar->ReplaceEdit()->isVisible(), replaceRow);
        QCOMPARE(byKey, replaceRow);
    }

    // Shift+Tab completes the word before the caret and is consumed, so
    // the editor neither unindents nor moves the caret, chosen or not.
    void shiftTabCompletes_data()
    {
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("text");
        QTest::newRow("chosen") << "zeros" << "x = zeros(";
        // With nothing chosen the popup is closed with Escape, so the typed word stays unchanged:
        // "x = zer" plus "(" gives "x = zer(".
        QTest::newRow("nothing chosen") << "" << "x = zer(";
    }
    void shiftTabCompletes()
    {
        QFETCH(QString, choose);
        QFETCH(QString, text);
        auto *editor = qobject_cast<QsciScintilla *>(focusIn("script"));
        QVERIFY(editor);
        // The caret ends after "zer", the word that Shift+Tab completes.
        QTest::keyClicks(editor, "x = zer");
        QStringList offered;
        int popups = 0;
        // The completion popup comes through the dialog handler; the handler counts it, records
        // the offered items and picks the wanted row, if that row is offered.
        SetDialogHandler([&](QDialog &d) {
            ++popups;
            auto *list = d.findChild<Tmycompletion *>();
            QVERIFY(list);
            offered = list->Items();
            const int row = offered.indexOf(choose);
            if (row < 0) {
                QTest::keyClick(list, Qt::Key_Escape);
                return;
            }
            list->setCurrentIndex(list->model()->index(row, 0));
            QTest::keyClick(list, Qt::Key_Return);
        });
        // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier.
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(popups, 1);
        QVERIFY(offered.contains("zeros"));
        // The "(" typed after completion shows the caret still sits at the end: "x = zer"
        // completed to "zeros" gives "x = zeros(", while an unindent or a moved caret would give a
        // different text.
        QTest::keyClicks(editor, "(");
        QCOMPARE(editor->text(), text);
    }
};

// QTEST_MAIN builds the application and runs every private slot, with init before and cleanup
// after each test.
QTEST_MAIN(TestPanelKeys)
#include "test_panelkeys.moc"
