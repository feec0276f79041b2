// The variable list's rows, titles, selection flags and open requests.
#include "workspace/varlistrows.h"

#include "core/appsession.h"
#include "core/textrules.h"
#include "core/vexmirastrings.h"

namespace {

// Appended to the class text of a sparse variable, so a sparse double reads "double (sparse)".
const QString kSparse = QStringLiteral(" (sparse)");

QString classText(const TVariable &v)
{
    return v.Sparse ? v.VarClass + kSparse : v.VarClass;
}

// Any class text containing "function" counts, for instance "function_handle"; such variables are
// kept out of the Local and Global views whatever IsGlobal holds.
bool isFunction(const TVariable &v)
{
    return v.VarClass.contains(QLatin1String("function"));
}

// Does nothing while AppSession is null, so the row builders can run before a session exists.
void logNumber(qint64 n, int times = 1)
{
    if (AppSession)
        AppSession->LogNumber(n, times);
}

} // namespace

// Compares the trimmed cell exactly, so "double (sparse)" misses the double test and reaches the
// sparse test; a class that matches no test gets 13.
int VariableImageIndex(const QString &lastCell)
{
    static const char *const integers[] = {"int8",  "int16",  "int32",  "int64",   "uint8",
                                           "uint16", "uint32", "uint64", "integer", "int"};
    const QString t = TrimBlanks(lastCell);
    if (t == QLatin1String("double") || t == QLatin1String("single"))
        return 1;
    for (const char *i : integers)
        if (t == QLatin1String(i))
            return 7;
    if (t == QLatin1String("logical"))
        return 4;
    if (t == QLatin1String("char"))
        return 3;
    if (t == QLatin1String("struct"))
        return 2;
    if (t == QLatin1String("cell"))
        return 6;
    if (t.contains(QLatin1String("sparse")))
        return 5;
    return 13;
}

// Only IsGlobal values 0 and 1 are listed as local or global; a variable with any other value
// appears in neither, and an unknown view lists nothing.
bool VariableInView(const TVariable &v, int view)
{
    switch (view) {
    case vlLocal: return v.IsGlobal == 0 && !isFunction(v);
    case vlGlobal: return v.IsGlobal == 1 && !isFunction(v);
    case vlFunctions: return isFunction(v);
    default: return false;
    }
}

QVector<TVarListRow> VariableListRows(const QVector<TVariable> &variables, int view)
{
    logNumber(2144);
    QVector<TVarListRow> rows;
    for (const TVariable &v : variables) {
        if (!VariableInView(v, view))
            continue;
        TVarListRow r;
        r.Caption = v.Name;
        if (view == vlFunctions) {
            r.Cell1 = v.IsGlobal == 1 ? QStringLiteral("Global") : QStringLiteral("Local");
            r.Cell2 = classText(v);
        } else {
            r.Cell1 = v.Size;
            r.Cell2 = QString::number(v.Bytes);
            r.Cell3 = classText(v);
        }
        r.ImageIndex = VariableImageIndex(r.Cell3);
        rows << r;
    }
    // The trace of each item, written at once.
    logNumber(2143, int(rows.size()));
    return rows;
}

QStringList VariableListTitles(int view, const QStringList &current)
{
    QStringList t = current;
    while (t.size() < 4)
        t << QString();
    if (view == vlLocal || view == vlGlobal)
        return {rsname, rssize, rsbytes, rsclass};
    if (view == vlFunctions) {
        t[0] = rsname;
        t[1] = rsbytes;
        t[2] = rsclass;
        return t;
    }
    return current;
}

int IndexOfVariable(const QString &name)
{
    for (int i = 0; i < WorkspaceVariables.size(); ++i)
        if (WorkspaceVariables.at(i).Name == name)
            return i;
    return -1;
}

// Clears every flag first, so a row that is no longer selected loses its flag; a caption given
// twice just sets the same flag again.
void SyncVariableSelection(const QStringList &selectedCaptions)
{
    for (TVariable &v : WorkspaceVariables)
        v.Selected = false;
    for (const QString &c : selectedCaptions) {
        const int i = IndexOfVariable(c);
        if (i >= 0)
            WorkspaceVariables[i].Selected = true;
    }
}

TVariableOpenRequest VariableOpenRequest(const QString &caption, int view)
{
    TVariableOpenRequest r;
    // The Functions view and an empty caption give an invalid request, and so does a name that is
    // no longer in the latest snapshot.
    if (caption.isEmpty() || view == vlFunctions)
        return r;
    const int i = IndexOfVariable(caption);
    if (i < 0)
        return r;
    const TVariable &v = WorkspaceVariables.at(i);
    r.Valid = true;
    r.Name = v.Name;
    // VarClass is taken without the sparse suffix that the row's cell shows; sparseness travels
    // separately in Sparse.
    r.ClassText = v.VarClass;
    r.Sparse = v.Sparse == 1;
    return r;
}
