// The file list control: rows, icons, column sorts, keys and the open
// request, on a real folder.
#include "workspace/filelistview.h"

#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/utilities.h"
#include "filefixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace filefixture;

class TestFileList : public QObject
{
    Q_OBJECT

    static QStringList column(const QTreeWidget &list, int c)
    {
        // Reads column c of each top-level row, in the order the rows are shown.
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(c);
        return out;
    }

private slots:
    void rowsAndIcons()
    {
        QTemporaryDir dir;
        QVERIFY(makeDir(dir.filePath("b")));
        QVERIFY(makeDir(dir.filePath("A")));
        // c.m is 1024 bytes, the first size shown in kB, and B.txt one byte less, so it is still
        // shown in bytes.
        QVERIFY(makeFile(dir.filePath("c.m"), QByteArray(1024, '\n')));
        QVERIFY(makeFile(dir.filePath("B.txt"), QByteArray(1023, 'x')));
        for (int i = 0; i < 9; ++i)
            QVERIFY(makeFile(dir.filePath(QString("f%1.m").arg(i))));
        QVERIFY(makeFile(dir.filePath("UP.M")));
        QVERIFY(makeFile(dir.filePath("z.txt")));
        TmyFile_list list;
        list.RefreshFileList(dir.path());
        // Folders come before files, and names are compared without case: A and b first, then
        // B.txt ahead of c.m.
        QCOMPARE(column(list, 0).mid(0, 5), (QStringList{"A", "b", "B.txt", "c.m", "f0.m"}));
        // Folder rows show "0 bytes" and "Folder" and have three columns. File rows have a fourth.
        QCOMPARE(list.topLevelItem(0)->text(1), QString("0 bytes"));
        QCOMPARE(list.topLevelItem(0)->text(2), QString("Folder"));
        QCOMPARE(list.topLevelItem(0)->columnCount(), 3);
        QCOMPARE(list.topLevelItem(2)->text(1), QString("1023 bytes"));
        QCOMPARE(list.topLevelItem(3)->text(1), QString("1 kB"));
        QCOMPARE(list.topLevelItem(3)->columnCount(), 4);
        // One picture per extension, upper case sharing it, and the folder's.
        QCOMPARE(list.IconKeys, (QStringList{"\\FOLDER", ".txt", ".m"}));
        // One image per key. RowImageIndex is the key's position: 0 for a folder, 2 for ".m",
        // which UP.M shares with the lower-case files. Keys are added in row order, so ".txt" from
        // B.txt comes before ".m" from c.m.
        QCOMPARE(list.IconImages.size(), 3);
        QCOMPARE(TmyFile_list::RowImageIndex(list.topLevelItem(0)), 0);
        const QTreeWidgetItem *up = list.findItems("UP.M", Qt::MatchExactly).value(0);
        QVERIFY(up);
        QCOMPARE(TmyFile_list::RowImageIndex(up), 2);
        // The full path joins the shown folder with the row's name.
        QCOMPARE(list.ItemFullPath(list.topLevelItem(3)), dir.filePath("c.m"));
        // A refresh starts the cache afresh and remembers the folder before.
        list.RefreshFileList(dir.filePath("A"));
        // A is empty, so the list has no rows, and the icon keys are cleared as well.
        QCOMPARE(list.topLevelItemCount(), 0);
        QVERIFY(list.IconKeys.isEmpty());
        QCOMPARE(list.ReturnFolder, dir.path());
        // A folder that does not exist leaves the list empty rather than failing.
        list.RefreshFileList(dir.filePath("missing"));
        QCOMPARE(list.topLevelItemCount(), 0);
    }

    // A refresh of the folder shown (after every command) keeps where the
    // user was: the rows selected that are still there, the current row and
    // the scroll position. Another folder starts afresh.
    void refreshKeepsTheUsersPlace()
    {
        QTemporaryDir dir, other;
        for (int i = 0; i < 200; ++i)
            QVERIFY(makeFile(dir.filePath(QString("f%1.m").arg(i, 3, 10, QChar('0')))));
        // The other folder also has an f120.m, so reselecting by name alone across folders would
        // show up.
        QVERIFY(makeFile(other.filePath("f120.m")));
        TmyFilelist list;
        list.resize(300, 200);
        // The list is shown and exposed so that scrolling works on a real viewport height.
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.RefreshFileList(dir.path());
        QTreeWidgetItem *row = list.findItems("f120.m", Qt::MatchExactly).value(0);
        QVERIFY(row);
        list.scrollToItem(row, QAbstractItemView::PositionAtTop);
        list.setCurrentItem(row);
        list.findItems("f121.m", Qt::MatchExactly).value(0)->setSelected(true);
        const int scrolled = list.verticalScrollBar()->value();
        // A value above 0 proves the view actually scrolled before the refresh.
        QVERIFY(scrolled > 0);
        // f121 is deleted while selected, so the refresh must drop it from the selection.
        QVERIFY(QFile::remove(dir.filePath("f121.m")));

        // The same folder written with a trailing slash must still count as the folder already
        // shown.
        list.RefreshFileList(dir.path() + "/");
        QCoreApplication::processEvents(); // the view lays the new rows out
        QCOMPARE(list.SelectedPaths(), QStringList{dir.filePath("f120.m")});
        QCOMPARE(list.currentItem() ? list.currentItem()->text(0) : QString(), QString("f120.m"));
        QCOMPARE(list.verticalScrollBar()->value(), scrolled);

        // Although f120.m also exists in the other folder, the selection and the scroll position
        // are not carried over.
        list.RefreshFileList(other.path());
        QCoreApplication::processEvents();
        QVERIFY(list.SelectedPaths().isEmpty());
        QCOMPARE(list.verticalScrollBar()->value(), 0);
    }

    void columnClicks()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.txt")));
        QVERIFY(makeFile(dir.filePath("B.m")));
        QVERIFY(makeFile(dir.filePath("c.txt")));
        TmyFilelist list;
        list.RefreshFileList(dir.path());
        // Rows start in ascending name order, so the first click on the name column reverses them
        // and the second restores them. Case is ignored, which puts B.m between a.txt and c.txt.
        list.ColumnClick(0);
        QCOMPARE(column(list, 0), (QStringList{"c.txt", "B.m", "a.txt"}));
        list.ColumnClick(0);
        QCOMPARE(column(list, 0), (QStringList{"a.txt", "B.m", "c.txt"}));
        list.ColumnClick(2);
        QVERIFY(list.TextSortDescending());
        // Sorted by type in descending order, ".txt" comes before ".m".
        QCOMPARE(column(list, 2).first(), QString(".txt"));
        QCOMPARE(column(list, 2).last(), QString(".m"));
        // The header's click reaches the same sort.
        list.header()->sectionClicked(0);
        QCOMPARE(column(list, 0), (QStringList{"a.txt", "B.m", "c.txt"}));
    }

    void sizeSortByValue()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("kb2"), QByteArray(2048, 'x')));
        QVERIFY(makeFile(dir.filePath("b900"), QByteArray(900, 'x')));
        QVERIFY(makeFile(dir.filePath("huge")));
        // 5120 << 20 is 5,368,709,120 bytes, beyond 32 bits, so the shift is done on qint64.
        QVERIFY(QFile::resize(dir.filePath("huge"), qint64(5120) << 20));
        QVERIFY(makeFile(dir.filePath("mb1")));
        QVERIFY(QFile::resize(dir.filePath("mb1"), 1 << 20));
        TmyFilelist list;
        list.RefreshFileList(dir.path());
        // Rows are in name order here, so row 0 is b900. The later checks follow that row through
        // both sorts.
        list.topLevelItem(0)->setSelected(true);
        // The global direction is set first, so the first SortBySize is ascending and the second
        // reverses it.
        ListSortDescending = false;
        list.SortBySize();
        // Sorting goes by byte count, not by the shown text, which would put "5120 MB" before "900
        // bytes".
        QCOMPARE(column(list, 1), (QStringList{"900 bytes", "2 kB", "1 MB", "5120 MB"}));
        list.SortBySize();
        QCOMPARE(column(list, 1), (QStringList{"5120 MB", "1 MB", "2 kB", "900 bytes"}));
        // Rows keep their cells, icons and selection as they move.
        QCOMPARE(list.findItems("b900", Qt::MatchExactly).value(0)->text(1), QString("900 bytes"));
        QCOMPARE(list.selectedItems().size(), 1);
        QCOMPARE(list.selectedItems().first()->text(0), QString("b900"));
    }

    void keys_data()
    {
        // Key and modifiers are carried as ints. The action is the registered action name expected
        // to fire, or empty when none may fire.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "DF_delete";
        // Delete alone deletes, but with Shift it does nothing. Ctrl+F5 and Ctrl+Shift+H reach the
        // same actions as F5 and Ctrl+H.
        QTest::newRow("Shift+Delete does nothing") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "";
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "DF_refresh";
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << int(Qt::ControlModifier) << "DF_refresh";
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << "DF_rename";
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << "DF_SearchinFiles";
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << "DF_createNewScript";
        QTest::newRow("Ctrl+Shift+H") << int(Qt::Key_H) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << "DF_createNewScript";
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "df_copy";
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << "df_cut";
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "df_paste";
        QTest::newRow("H alone") << int(Qt::Key_H) << 0 << "";
        // Pressing Ctrl on its own must fire nothing.
        QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);
        QStringList fired;
        QList<QAction *> actions;
        // I_showDirFiles is registered too, so a page switch caused by the key would also show up
        // in fired.
        for (const char *name : {"DF_delete", "DF_refresh", "DF_rename", "DF_SearchinFiles", "DF_createNewScript",
                                 "df_copy", "df_cut", "df_paste", "I_showDirFiles"}) {
            auto *a = new QAction(this);
            a->setObjectName(name);
            // The lambda writes into fired by reference. The actions are deleted before fired goes
            // out of scope.
            connect(a, &QAction::triggered, this, [&fired, name] { fired << name; });
            RegisterAction(a);
            actions << a;
        }
        TmyFilelist list;
        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Actions are unregistered and deleted before the comparison, because a failing QCOMPARE
        // returns at once and would otherwise leave them registered.
        for (QAction *a : actions) {
            UnregisterAction(a);
            delete a;
        }
        QCOMPARE(fired, action.isEmpty() ? QStringList{} : QStringList{action});
    }

    void oneOpenPerDoubleClickOrEnter()
    {
        QTemporaryDir dir;
        QVERIFY(makeFile(dir.filePath("a.m")));
        QVERIFY(makeFile(dir.filePath("b.m")));
        TmyFilelist list;
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.RefreshFileList(dir.path());
        QSignalSpy spy(&list, &TmyFilelist::openRequested);
        // visualItemRect needs the shown list's geometry. Row 1 is b.m.
        const QRect r = list.visualItemRect(list.topLevelItem(1));
        // A real double-click: press, release, then the double-click event.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, r.center());
        // A click followed by a double-click must give exactly one open request, not one for each
        // click.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(list.SelectedPaths(), QStringList{dir.filePath("b.m")});
        // Return on the current row asks to open once more.
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(spy.count(), 2);
    }

    void mousePressShowsThePage()
    {
        int shown = 0;
        QAction a;
        a.setObjectName("I_showDirFiles");
        connect(&a, &QAction::triggered, this, [&] { ++shown; });
        RegisterAction(&a);
        TmyFilelist list;
        list.resize(200, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const bool before = AutoSwitchIDEpages;
        AutoSwitchIDEpages = true;
        // Only the press made while AutoSwitchIDEpages is true triggers I_showDirFiles, so shown
        // ends at 1.
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        AutoSwitchIDEpages = false;
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // The global setting and the registration are restored before the comparison, so a failure
        // cannot leave them changed for later tests.
        AutoSwitchIDEpages = before;
        UnregisterAction(&a);
        QCOMPARE(shown, 1);
    }
};

QTEST_MAIN(TestFileList)
#include "test_filelist.moc"
