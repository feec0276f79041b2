// The variable list's QTreeWidget filled from the latest snapshot, and its
// selection turned into the variables' Selected flags.
#pragma once

#include <QIcon>
#include <QString>
#include <QVector>

class QTreeWidget;
class QTreeWidgetItem;

// The item role that holds the row's type icon index.
constexpr int VarListImageRole = Qt::UserRole + 1;

// Caption, the three cells and the icon index of the trimmed third cell;
// the icon itself when icons holds that index.
void AddVariableItem(QTreeWidgetItem *item, const QString &name, const QString &cell1, const QString &cell2,
                     const QString &cell3, const QVector<QIcon> &icons = {});
// Clears the list and refills it for the view, then sets the view's column
// titles. An unknown view adds no rows and sets no titles.
void FillVariablesListView(QTreeWidget *list, int view, const QVector<QIcon> &icons = {});
// The list's selected captions as the variables' Selected flags; connect
// it to the selection's every change (keyboard moves included).
void SyncVariableSelection(QTreeWidget *list);
