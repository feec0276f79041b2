// Filling the variable list's widget and reading its selection.
#include "workspace/varlistfill.h"

#include "workspace/varlistrows.h"

#include <QTreeWidget>

void AddVariableItem(QTreeWidgetItem *item, const QString &name, const QString &cell1, const QString &cell2,
                     const QString &cell3, const QVector<QIcon> &icons)
{
    item->setText(0, name);
    item->setText(1, cell1);
    item->setText(2, cell2);
    item->setText(3, cell3);
    const int image = VariableImageIndex(cell3);
    // The index is stored in the item role even when icons lacks it, so it is still recorded with
    // the default empty list.
    item->setData(0, VarListImageRole, image);
    if (image < icons.size())
        item->setIcon(0, icons.at(image));
}

void FillVariablesListView(QTreeWidget *list, int view, const QVector<QIcon> &icons)
{
    list->clear();
    // For a view outside vlLocal to vlFunctions, the list stays empty and its titles stay as they
    // were.
    if (view < vlLocal || view > vlFunctions)
        return;
    QList<QTreeWidgetItem *> items;
    for (const TVarListRow &r : VariableListRows(WorkspaceVariables, view)) {
        auto *item = new QTreeWidgetItem;
        AddVariableItem(item, r.Caption, r.Cell1, r.Cell2, r.Cell3, icons);
        items << item;
    }
    // All rows are gathered first and added in one call.
    list->addTopLevelItems(items);
    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << (list->headerItem() ? list->headerItem()->text(c) : QString());
    list->setHeaderLabels(VariableListTitles(view, titles));
}

void SyncVariableSelection(QTreeWidget *list)
{
    QStringList captions;
    for (const QTreeWidgetItem *item : list->selectedItems())
        captions << item->text(0);
    // The captions of the selected rows, in selection order, go to the overload that sets the
    // flags.
    SyncVariableSelection(captions);
}
