// The variable list's contents without its widget: which variables each
// view lists, the cells and type icon of each row, the column titles, the
// selection flags and what a double-click opens.
#pragma once

#include "core/globalvariables.h"

#include <QString>
#include <QStringList>
#include <QVector>

enum TVarListView { vlLocal = 0, vlGlobal = 1, vlFunctions = 2 };

struct TVarListRow {
    QString Caption;  // the variable's name
    QString Cell1;
    QString Cell2;
    QString Cell3;
    int ImageIndex = 13;
};

// The type icon for a row's trimmed last cell.
int VariableImageIndex(const QString &lastCell);
// Whether the variable is listed in the view (0 local, 1 global, 2 functions).
bool VariableInView(const TVariable &v, int view);
// The rows of a view, in the variables' order; none for an unknown view.
QVector<TVarListRow> VariableListRows(const QVector<TVariable> &variables, int view);
// The column titles after a fill: the view's titles over the current ones
// (the Functions view keeps the fourth); unchanged for an unknown view.
QStringList VariableListTitles(int view, const QStringList &current);

// The first variable of the latest snapshot with exactly this name, or -1.
int IndexOfVariable(const QString &name);
// Sets Selected of the latest snapshot's variables to the captions given;
// captions that no longer name a variable are skipped.
void SyncVariableSelection(const QStringList &selectedCaptions);

// What double-clicking a row opens in the viewer.
struct TVariableOpenRequest {
    bool Valid = false;
    QString Name;
    QString ClassText;  // without " (sparse)"
    bool Sparse = false;
};
TVariableOpenRequest VariableOpenRequest(const QString &caption, int view);
