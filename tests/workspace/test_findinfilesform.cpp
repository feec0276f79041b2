// The find dialog: scopes, captions, history, custom folders, cancel and
// the result actions.
#include "workspace/findinfilesform.h"

#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/variablecommands.h"
#include "filefixture.h"
#include "../common/tempsession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QCompleter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace filefixture;

// One TempSession serves all slots: initTestCase builds the tree under "w" once, init clears the
// recorded message boxes, and defaultAnswer = mrOk answers any box without user input.
class TestSearcher : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;
    QString root() const { return m_temp->path("w"); }
    // The recorded message boxes come back as "caption: text", which is how the expected "Error:
    // ..." strings below are written.
    QStringList boxes() const { return m_temp->captioned(": "); }

    static QStringList rows(TsearcherForm &f)
    {
        QStringList out;
        for (int i = 0; i < f.resultslist()->topLevelItemCount(); ++i)
            out << f.resultslist()->topLevelItem(i)->text(0);
        return out;
    }
    static QString status(TsearcherForm &f) { return f.findChild<QStatusBar *>("StatusBar")->currentMessage(); }
    // Scope indexes used here: 0 the search folder alone, 1 with subfolders, 2 the Octave path, 3
    // the custom-folder entry. The find-text box is ticked only when a text is given, then
    // Button1Click starts the search.
    void search(TsearcherForm &f, int scope, const QString &pattern, const QString &text = QString())
    {
        f.SearchInCombo()->setCurrentIndex(scope);
        f.SearchForCombo()->setEditText(pattern);
        f.findChild<QCheckBox *>("findtextCheck")->setChecked(!text.isEmpty());
        f.FindTextCombo()->setEditText(text);
        f.Button1Click();
    }

private slots:
    // The tree: "a.m" and "sub/deeper/c.m" contain "Abc", "sub/b.m" only "abc", "x.m" is a folder
    // and "data.bin" is binary.
    void initTestCase()
    {
        m_temp = std::make_unique<TempSession>();
        m_temp->defaultAnswer = mrOk;
        QVERIFY(makeFile(root() + "/a.m", "Abc\n"));
        QVERIFY(makeFile(root() + "/sub/b.m", "abc\n"));
        QVERIFY(makeFile(root() + "/sub/deeper/c.m", "x Abc\n"));
        QVERIFY(makeDir(root() + "/x.m"));
        QVERIFY(makeFile(root() + "/data.bin", QByteArray("\x00\x01\x02", 3)));
    }
    void cleanupTestCase() { m_temp.reset(); }
    void init() { m_temp->clearBoxes(); }

    // The text box is disabled until find-text is ticked. With subfolders four folders are
    // searched (w, sub, deeper and the folder x.m) but three files listed. A selected row's
    // caption is turned back into the full path, which OpenSelectedFile emits. A ";" mask list
    // finds nothing, and no message box appears in this slot.
    void scopes()
    {
        TsearcherForm f;
        QCOMPARE(f.objectName(), QString("searcherForm"));
        QVERIFY(!f.FindTextCombo()->isEnabled());
        f.SearchFolder = root();
        search(f, 0, "*.m");
        QCOMPARE(rows(f), QStringList{".../a.m"});
        QCOMPARE(status(f), QString("1 files found. 1 folders and 1 files are searched."));
        QVERIFY(f.FindTextCombo()->isEnabled() == false);
        search(f, 1, "*.m");
        QCOMPARE(rows(f), (QStringList{".../a.m", ".../sub/b.m", ".../sub/deeper/c.m"}));
        QCOMPARE(status(f), QString("3 files found. 4 folders and 3 files are searched."));
        search(f, 1, "*.m", "Abc");
        QVERIFY(f.FindTextCombo()->isEnabled());
        QCOMPARE(rows(f), (QStringList{".../a.m", ".../sub/deeper/c.m"}));
        f.resultslist()->topLevelItem(1)->setSelected(true);
        QCOMPARE(f.CollectSelectedPaths(), QStringList{root() + "/sub/deeper/c.m"});
        QSignalSpy open(&f, &TsearcherForm::openPathRequested);
        f.OpenSelectedFile();
        QCOMPARE(open.value(0).value(0).toString(), root() + "/sub/deeper/c.m");
        search(f, 1, "*.m;*.txt");
        QVERIFY(rows(f).isEmpty());
        // Custom ... searches nothing and keeps the rows.
        search(f, 0, "*.m");
        search(f, 3, "*.bin");
        QCOMPARE(rows(f), QStringList{".../a.m"});
        QVERIFY(boxes().isEmpty());
    }

    // Patterns are kept once each, most recent first, so *.m, *.bin, *.m leaves "*.m" then
    // "*.bin". A blank pattern, or a blank text while find-text is ticked, starts no search, so
    // the cleared list stays empty.
    void history()
    {
        TsearcherForm f;
        f.SearchFolder = root();
        search(f, 0, "*.m");
        search(f, 0, "*.bin");
        search(f, 0, "*.m");
        QComboBox *c = f.SearchForCombo();
        QCOMPARE(c->count(), 2);
        QCOMPARE(c->itemText(0), QString("*.m"));
        QCOMPARE(c->itemText(1), QString("*.bin"));
        QVERIFY(c->completer());
        // Enter in the pattern box searches.
        c->setEditText("*.bin");
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(rows(f), QStringList{".../data.bin"});
        // Blank pattern: nothing happens.
        f.resultslist()->clear();
        search(f, 0, "  ");
        QVERIFY(rows(f).isEmpty());
        search(f, 0, "*.m", " ");
        QVERIFY(rows(f).isEmpty());
    }

    // Scope 2 resolves each path entry against CurrentOctaveDir: "." is sub and "deeper" is
    // sub/deeper. The missing folder is reported in one error box, and the files of the readable
    // folders are still shown.
    void octavePathScope()
    {
        TsearcherForm f;
        const QString before = CurrentOctaveDir;
        CurrentOctaveDir = root() + "/sub";
        OctavePathList = {".", "deeper", "/no/such/place"};
        f.SearchFolder = root();
        search(f, 2, "*.m");
        // The globals are restored right after the search, before any check, so a failing QCOMPARE
        // cannot leave them set for later slots.
        CurrentOctaveDir = before;
        OctavePathList.clear();
        QCOMPARE(boxes(), QStringList{"Error: Following directory could not be read.\n/no/such/place"});
        QCOMPARE(rows(f), (QStringList{".../sub/b.m", ".../sub/deeper/c.m"}));
    }

    void customFolders()
    {
        TsearcherForm f;
        QString answer = root() + "/sub";
        // The handler answers folder dialogs with "answer", or with no choice once answer is
        // cleared.
        SetFileDialogHandler([&](const FileDialogRequest &r) {
            return r.kind == FileDialogRequest::Folder && !answer.isEmpty() ? QStringList{answer} : QStringList{};
        });
        // Choosing index 3 asks for a folder and adds the choice as item 4, selected; choosing the
        // same folder again adds no duplicate and reselects it, and an empty answer leaves index 3
        // selected.
        f.SearchInCombo()->setCurrentIndex(3);
        f.SearchInComboChange(3);
        QCOMPARE(f.SearchInCombo()->count(), 5);
        QCOMPARE(f.SearchInCombo()->currentText(), root() + "/sub");
        f.SearchInCombo()->setCurrentIndex(3);
        f.SearchInComboChange(3);
        QCOMPARE(f.SearchInCombo()->count(), 5);
        QCOMPARE(f.SearchInCombo()->currentIndex(), 4);
        answer.clear();
        f.SearchInCombo()->setCurrentIndex(3);
        f.SearchInComboChange(3);
        QCOMPARE(f.SearchInCombo()->currentIndex(), 3);
        f.SearchFolder = root();
        f.SearchInCombo()->setCurrentIndex(4);
        f.SearchForCombo()->setEditText("*.m");
        // Searching the added folder includes its subfolders, and the captions still start from
        // SearchFolder.
        f.Button1Click();
        QCOMPARE(rows(f), (QStringList{".../sub/b.m", ".../sub/deeper/c.m"}));
    }

    // Cancel clicked while the search runs, in each scope: the search stops
    // and says so. In the current folder alone no click came through.
    void cancelClicked_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::newRow("current folder, names") << 0 << "";
        QTest::newRow("current folder, text") << 0 << "Abc";
        QTest::newRow("with subfolders, names") << 1 << "";
        QTest::newRow("with subfolders, text") << 1 << "Abc";
    }
    void cancelClicked()
    {
        QFETCH(int, scope);
        QFETCH(QString, text);
        TsearcherForm f;
        f.SearchFolder = root();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The zero-delay timer fires only when the running search processes events, so the click
        // reaches Cancel mid-search; it clicks only while Searching() is true.
        QTimer::singleShot(0, &f, [&f] {
            auto *cancel = f.findChild<QPushButton *>("Button2");
            if (cancel && f.Searching())
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        search(f, scope, "*", text);
        // After the cancel the status says so, the search has ended and Find is enabled again.
        QCOMPARE(status(f), QString("Search is canceled by user"));
        QVERIFY(!f.Searching());
        QVERIFY(f.findChild<QPushButton *>("Button1")->isEnabled());
    }

    void cancelAndClose()
    {
        TsearcherForm f;
        f.SearchFolder = root();
        f.show();
        bool onlyCancelWorks = false;
        QTimer::singleShot(0, &f, [&] {
            // While searching only Cancel is usable: Find and the pattern box are disabled.
            onlyCancelWorks = f.Searching() && !f.findChild<QPushButton *>("Button1")->isEnabled()
                              && f.findChild<QPushButton *>("Button2")->isEnabled()
                              && !f.SearchForCombo()->isEnabled();
            f.close(); // closing cancels
        });
        search(f, 1, "*.m", "Abc");
        QVERIFY(onlyCancelWorks);
        QCOMPARE(status(f), QString("Search is canceled by user"));
        for (const QString &r : rows(f))
            QVERIFY(r.startsWith(root()));
        QVERIFY(!f.isVisible());
        // After the close the pattern box is enabled again.
        QVERIFY(f.SearchForCombo()->isEnabled());
    }

    // With no row selected, import reports that only one file is allowed; a binary file is refused
    // by its full path; a selected text file goes to VariableCommandHooks.OpenImportFile, reset
    // after use. The popup menu is checked by object name, with "-" for its separator.
    void importActions()
    {
        TsearcherForm f;
        QStringList imported;
        VariableCommandHooks.OpenImportFile = [&](const QString &file, const QString &) { imported << file; };
        f.SearchFolder = root();
        search(f, 1, "*.*");
        f.ImportSelectedFile();
        QCOMPARE(boxes(), QStringList{"Error: Only one file is allowed to be imported"});
        m_temp->clearBoxes();
        f.resultslist()->findItems(".../data.bin", Qt::MatchExactly).first()->setSelected(true);
        f.ImportSelectedFile();
        QCOMPARE(boxes(), QStringList{QString("Error: File \"%1/data.bin\" not a text (ascii) file. Aborting...").arg(root())});
        m_temp->clearBoxes();
        f.resultslist()->clearSelection();
        f.resultslist()->findItems(".../a.m", Qt::MatchExactly).first()->setSelected(true);
        f.ImportSelectedFile();
        VariableCommandHooks.OpenImportFile = nullptr;
        QCOMPARE(imported, QStringList{root() + "/a.m"});
        QVERIFY(boxes().isEmpty());
        QStringList names;
        for (QAction *a : f.PopupMenu1()->actions())
            names << (a->isSeparator() ? "-" : a->objectName());
        QCOMPARE(names, (QStringList{"SF_loadopen", "SF_import", "SF_OSExecute", "-", "SF_ShowContents"}));
    }
};

// QTEST_MAIN creates a full application because the form is shown and clicked.
QTEST_MAIN(TestSearcher)
#include "test_findinfilesform.moc"
