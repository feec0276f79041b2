// The variable list filled from a snapshot: rows and icons per view, the
// selection (mouse or keyboard, filtered views) as the variables' flags,
// and what a double-click asks the viewer for.
#include "core/appsession.h"
#include "workspace/varlistfill.h"
#include "workspace/varlistrows.h"
#include "workspace/viewercommands.h"
#include "workspace/viewermodels.h"

#include "../common/tempsession.h"

#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds a variable whose Size and Bytes are always "1x1" and 8, so between rows only the name,
// the class, the scope and the sparseness vary.
TVariable var(const QString &name, const QString &cls, int global = 0, int sparse = 0)
{
    TVariable v;
    v.Name = name;
    v.VarClass = cls;
    v.Size = QStringLiteral("1x1");
    v.Bytes = 8;
    v.IsGlobal = global;
    v.Sparse = sparse;
    return v;
}

// Each row as "caption|cell1|cell2|cell3|icon".
QStringList rowsOf(const QTreeWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = list.topLevelItem(i);
        // The icon is read from the VarListImageRole data of column 0 as an int. A row such as
        // "a|1x1|8|double|1" therefore checks the cells and the icon in one string.
        out << QStringList{it->text(0), it->text(1), it->text(2), it->text(3),
                           QString::number(it->data(0, VarListImageRole).toInt())}
                   .join(QLatin1Char('|'));
    }
    return out;
}

// Lists the flagged names in snapshot order, not in the list's row order, so the result shows
// which variables the selection reached.
QStringList selectedNames()
{
    QStringList out;
    for (const TVariable &v : WorkspaceVariables)
        if (v.Selected)
            out << v.Name;
    return out;
}

} // namespace

class TestVarList : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test function, so changes such as the removal in the selection test
        // never reach the next test. Of these ten, g and gf are global, s is sparse, and fh and gf
        // are function handles.
        WorkspaceVariables = {var("a", "double"),         var("g", "int8", 1),
                              var("s", "double", 0, 1),   var("t", "char"),
                              var("fh", "function_handle"), var("gf", "function_handle", 1),
                              var("c", "cell"),           var("st", "struct"),
                              var("l", "logical"),        var("o", "containers.Map")};
    }

    void rowsPerView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("titles");
        // The local view keeps seven of the ten: g is global and fh and gf are function handles.
        // The sparse s shows its class as "double (sparse)" with an icon of its own, and
        // containers.Map gets the same icon number as the function handles.
        QTest::newRow("local") << 0
                               << QStringList{"a|1x1|8|double|1",   "s|1x1|8|double (sparse)|5", "t|1x1|8|char|3",
                                              "c|1x1|8|cell|6",     "st|1x1|8|struct|2",         "l|1x1|8|logical|4",
                                              "o|1x1|8|containers.Map|13"}
                               << QStringList{"Name", "Size", "Bytes", "Class"};
        QTest::newRow("global") << 1 << QStringList{"g|1x1|8|int8|7"} << QStringList{"Name", "Size", "Bytes", "Class"};
        // Both handles are listed whatever their scope, with Local or Global in the second cell
        // and an empty fourth cell.
        QTest::newRow("functions") << 2 << QStringList{"fh|Local|function_handle||13", "gf|Global|function_handle||13"}
                                   << QStringList{"Name", "Bytes", "Class", "Class"};
        // A view number with no meaning empties the list, and the header reads as it does for the
        // local view.
        QTest::newRow("unknown view") << 7 << QStringList{} << QStringList{"Name", "Size", "Bytes", "Class"};
    }
    void rowsPerView()
    {
        QFETCH(int, view);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, titles);
        QTreeWidget list;
        list.setColumnCount(4);
        // Filling the local view first makes the second fill replace the earlier rows and header
        // titles instead of starting from an empty list.
        FillVariablesListView(&list, 0);
        FillVariablesListView(&list, view);
        QCOMPARE(rowsOf(list), rows);
        QStringList shown;
        for (int c = 0; c < 4; ++c)
            shown << list.headerItem()->text(c);
        QCOMPARE(shown, titles);
    }

    // The fill's trace in the session log: its start, then a line for each
    // item of the view.
    void fillTracesEachItem()
    {
        TempSession temp;
        QTreeWidget list;
        list.setColumnCount(4);
        FillVariablesListView(&list, 0);
        QFile log(AppSession->Logfilename());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList traces;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QByteArray entry = line.trimmed();
            // Only the two trace codes are kept, taken as the last ten characters of each entry.
            // The expected list is one start code and then seven item codes, one for each row the
            // local view shows.
            if (entry.endsWith("] 0000000860") || entry.endsWith("] 000000085F"))
                traces << QString::fromLatin1(entry.right(10));
        }
        QCOMPARE(traces, QStringList{"0000000860"} + QStringList(7, "000000085F"));
    }

    void filteredSelectionMarksTheRightVariables()
    {
        QTreeWidget list;
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // This connection writes the list's selection into the Selected flags. Without it,
        // selecting rows would leave selectedNames unchanged.
        QObject::connect(&list, &QTreeWidget::itemSelectionChanged, &list, [&list]() { SyncVariableSelection(&list); });
        list.show();
        // The list must be shown and exposed so that the key clicks below reach it and move its
        // current item.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        FillVariablesListView(&list, 2);
        // The second row of the Functions view is gf, not the second variable.
        list.setCurrentItem(list.topLevelItem(1));
        // gf is the sixth entry in WorkspaceVariables, so going by row number would mark the wrong
        // variable; the row's caption decides.
        QCOMPARE(selectedNames(), QStringList{"gf"});

        // Keyboard moves count at once, not only a mouse release.
        FillVariablesListView(&list, 0);
        list.setFocus();
        list.setCurrentItem(list.topLevelItem(0));
        QCOMPARE(selectedNames(), QStringList{"a"});
        // g is not listed, so the second row of the local view is s, and one Down press moves the
        // selection from a to s.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(selectedNames(), QStringList{"s"});
        QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedNames(), QStringList({"s", "t"}));

        // A caption the workspace lost is skipped.
        WorkspaceVariables.removeAt(3);
        // t, the fourth variable, is gone, but its name is still in the captions passed here.
        SyncVariableSelection(QStringList{"s", "t"});
        QCOMPARE(selectedNames(), QStringList{"s"});
    }

    void doubleClickRequests_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("command");
        // Numeric and sparse requests carry the format argument, while the char command has none
        // and ends with a line break.
        QTest::newRow("numeric") << "a" << 0 << "Vexmira_view(who,'Vexmira_DataView','a','1.4f');";
        QTest::newRow("sparse opens as double") << "s" << 0 << "Vexmira_view(who,'Vexmira_DataView','s','1.4f');";
        QTest::newRow("char") << "t" << 0 << "Vexmira_view(who,'Vexmira_ChView','t');\n";
        QTest::newRow("functions view: nothing") << "fh" << 2 << "";
        QTest::newRow("gone from the workspace") << "zz" << 0 << "";
        QTest::newRow("class without a kind") << "o" << 0 << "";
    }
    void doubleClickRequests()
    {
        QFETCH(QString, caption);
        QFETCH(int, view);
        QFETCH(QString, command);
        const TVariableOpenRequest r = VariableOpenRequest(caption, view);
        // Only a valid request reaches ViewerOpenCommand, with the format fixed at "1.4f".
        const QString sent = r.Valid ? ViewerOpenCommand(ViewerKindOf(r.ClassText), r.Name, "1.4f") : QString();
        QCOMPARE(sent, command);
        // The sparse variable is requested under its plain class, so it opens in the numeric
        // viewer and its sparseness travels as a separate flag.
        if (caption == QLatin1String("s")) {
            QCOMPARE(r.ClassText, QStringLiteral("double"));
            QVERIFY(r.Sparse);
        }
    }
};

QTEST_MAIN(TestVarList)
#include "test_varlist.moc"
