// Builders of the variable viewer's Octave commands.
#include "workspace/viewercommands.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "workspace/viewermodels.h"

#include <QFileDevice>
#include <QTemporaryFile>

namespace {

// Pairs a name of the viewer's format menu with the format text that NumberFormatForName hands
// back; the table is searched in order and the first equal name wins.
struct FormatRow {
    const char *name;
    const char *format;
};
const FormatRow kFormats[] = {
    {"none", "1.4f"},     {"free", "1.4f"},     {"rational", "r"},   {"short", "1.4f"},
    {"long", "1.15f"},    {"short e", "1.4e"},  {"long e", "1.15e"}, {"short E", "1.4E"},
    {"long E", "1.15E"},  {"short g", "g"},     {"long g", "1.15g"}, {"short G", "1.4G"},
    // Long G follows its neighbours: the precision of long, the style of G.
    {"long G", "1.15G"},  {"hex", "1.4f"},
};

QString num(int n)
{
    return QString::number(n);
}

// An expression holding a line break would split the command in two.
bool unusable(const QString &expression)
{
    return TrimBlanks(expression).isEmpty() || HasLineBreak(expression);
}

// The helper of the kind gets the element through Vexmira_view, which takes
// the expression as text and checks each of its steps before it takes it:
// an element that is gone is answered as such, never with an error in the
// console or in the user's lasterr.
QString call(TOctaveCommandId templateId, const QString &expression, const QString &arguments)
{
    // The command text of templateId goes in quoted, then the trimmed expression as an Octave
    // string, then the extra arguments, each of which must bring its own leading comma.
    return QStringLiteral("Vexmira_view(who,'") + GetOctaveCommand(templateId) + QStringLiteral("',")
           + OctaveStringExpr(TrimBlanks(expression)) + arguments + QLatin1Char(')');
}

QString fileErrorClass(QFileDevice::FileError e)
{
    // Names the error by its numeric enum value in a constructor-like form, such as
    // QFileDevice::FileError(5) for OpenError.
    return QStringLiteral("QFileDevice::FileError(%1)").arg(int(e));
}

} // namespace

bool NumberFormatForName(const QString &name, QString *format)
{
    // The comparison is exact and case-sensitive, so "long g" and "long G" are different rows;
    // "user" is not in the table, so it gives false and leaves format untouched.
    for (const FormatRow &r : kFormats)
        if (name == QLatin1String(r.name)) {
            *format = QLatin1String(r.format);
            return true;
        }
    return false;
}

QString ViewerOpenCommand(int kind, const QString &expression, const QString &format)
{
    if (unusable(expression))
        return QString();
    switch (kind) {
    case vkNumeric:
    case vkInteger:
    case vkLogical:
        // Numeric, integer and logical kinds share the data view and its trimmed format. The open
        // request ends with ";", the char and struct requests end with ";\n", and the cell request
        // ends with a bare line break.
        return call(cmdDataView, expression, QLatin1Char(',') + OctaveStringExpr(TrimBlanks(format))) + QLatin1Char(';');
    case vkChar:
        return call(cmdChView, expression, QString()) + QStringLiteral(";\n");
    case vkStruct:
        return call(cmdStView, expression, QString()) + QStringLiteral(";\n");
    case vkCell:
        return call(cmdCellView, expression, QLatin1Char(',') + OctaveStringExpr(format)) + QLatin1Char('\n');
    default:
        return QString();
    }
}

// Refresh builds the same calls as open and differs only in its extra arguments and in ending
// every kind with ";".
QString ViewerRefreshCommand(int kind, const QString &expression, const QString &format)
{
    if (unusable(expression))
        return QString();
    switch (kind) {
    case vkNumeric:
        return call(cmdDataView, expression, QLatin1Char(',') + OctaveStringExpr(TrimBlanks(format))) + QLatin1Char(';');
    case vkInteger:
    case vkLogical:
        // On refresh only the numeric kind passes its format; integer and logical views send an
        // empty format and 'd'.
        return call(cmdDataView, expression, QStringLiteral(",'','d'")) + QLatin1Char(';');
    case vkChar:
        return call(cmdChView, expression, QStringLiteral(",''")) + QLatin1Char(';');
    case vkCell:
        return call(cmdCellView, expression, QLatin1Char(',') + OctaveStringExpr(format)) + QLatin1Char(';');
    case vkStruct:
        return call(cmdStView, expression, QStringLiteral(",''")) + QLatin1Char(';');
    default:
        return QString();
    }
}

TViewerAnswer ViewerAnswerOf(const QByteArray &firstLine)
{
    TViewerAnswer a;
    const QList<QByteArray> words = firstLine.trimmed().split(' ');
    // The line is trimmed and split on single spaces, so "gone  element" with two spaces yields an
    // empty middle word and stays Contents.
    if (words.size() == 2 && words.at(0) == "gone" && (words.at(1) == "variable" || words.at(1) == "element")) {
        a.Kind = words.at(1) == "variable" ? TViewerAnswer::GoneVariable : TViewerAnswer::GoneElement;
    } else if (words.size() == 3 && words.at(0) == "changed" && !words.at(1).isEmpty()
               && (words.at(2) == "0" || words.at(2) == "1")) {
        a.Kind = TViewerAnswer::Changed;
        a.Class = QString::fromLatin1(words.at(1));
        a.Sparse = words.at(2) == "1";
    }
    return a;
}

QString ViewerVariableOf(const QString &expression)
{
    const QString e = TrimBlanks(expression);
    int n = 0;
    // Counts underscores and ASCII letters and digits only, so a non-ASCII letter ends the name.
    while (n < e.size() && (e.at(n) == QLatin1Char('_') || (e.at(n).unicode() < 128 && e.at(n).isLetterOrNumber())))
        ++n;
    // A leading digit rules out the whole prefix, so "2x" gives an empty result rather than "2x".
    if (n == 0 || e.at(0).isDigit())
        return QString();
    return e.left(n);
}

bool ViewerElementWithin(const QString &expression, const QString &classText, const QString &sizeText)
{
    const QString e = TrimBlanks(expression);
    const QString name = ViewerVariableOf(e);
    if (name.isEmpty())
        return true;
    // Rest is what follows the name; only its first character decides the first level of indexing
    // that is checked.
    QString rest = TrimBlanks(e.mid(name.size()));
    if (rest.isEmpty())
        return true;
    const int kind = ViewerKindOf(classText);
    const QChar open = rest.at(0);
    // A field access can hold when the class is unknown to the viewer or is a structure.
    if (open == QLatin1Char('.'))
        return kind == vkNone || kind == vkStruct;
    if (open != QLatin1Char('{') && open != QLatin1Char('('))
        return true;
    if (open == QLatin1Char('{') && kind != vkCell)
        return false;
    const int close = rest.indexOf(open == QLatin1Char('{') ? QLatin1Char('}') : QLatin1Char(')'));
    if (close < 0)
        return true;
    QVector<qint64> index;
    for (const QString &part : rest.mid(1, close - 1).split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 k = TrimBlanks(part).toLongLong(&ok);
        // Any part that is no positive whole number, such as a colon, end or a nested expression,
        // makes the check pass.
        if (!ok || k < 1)
            return true;
        index << k;
    }
    QVector<qint64> dims;
    // The size text is split on x, so "3x4" gives dimensions 3 and 4; a part that is not a whole
    // number makes the check pass.
    for (const QString &part : TrimBlanks(sizeText).split(QLatin1Char('x'))) {
        bool ok = false;
        const qint64 d = part.toLongLong(&ok);
        if (!ok || d < 0)
            return true;
        dims << d;
    }
    // The last index counts through every dimension from its own on, as
    // Octave's indexing does.
    for (int i = 0; i < index.size(); ++i) {
        // Take "m(2,5)" with size "3x4": index 2 is within 3, but the last index 5 exceeds 4, so
        // the result is false. With "c{3}" and size "1x2", both dimensions fold into 2, so 3 is
        // out.
        qint64 extent = i < dims.size() ? dims.at(i) : 1;
        if (i == index.size() - 1)
            for (int j = i + 1; j < dims.size(); ++j)
                extent *= dims.at(j);
        if (index.at(i) > extent)
            return false;
    }
    return true;
}

bool CanEditCells(int kind, bool sparse)
{
    return !sparse && (kind == vkNumeric || kind == vkInteger);
}

QStringList CutCommands(const QString &expression, const TViewerSelection &s)
{
    if (unusable(expression))
        return {};
    // The zero block has the selection's height and width. For example, Top 2, Bottom 4, Left 1
    // and Right 3 write x(2:4,1:3)=zeros(3,3);.
    const QString zero = FormatStr(QStringLiteral("%s(%d:%d,%d:%d)=zeros(%d,%d);"),
                                   {expression, num(s.Top), num(s.Bottom), num(s.Left), num(s.Right),
                                    num(s.Bottom - s.Top + 1), num(s.Right - s.Left + 1)});
    // The first command echoes the zeroing text through disp, and the second one runs it.
    return {FormatOctaveCommand(QStringLiteral("disp('%s')"), {zero}), zero};
}

QString DeleteCommand(int kind, bool sparse, const QString &expression, const TViewerSelection &s, int rows,
                      int columns)
{
    if (unusable(expression) || sparse || rows < 1 || columns < 1)
        return QString();
    // Both spans are checked against the size passed in; a selection that covers the whole grid
    // counts as all columns and so deletes rows.
    const bool allColumns = s.Left == 1 && s.Right == columns;
    const bool allRows = s.Top == 1 && s.Bottom == rows;
    if (allColumns) {
        if (kind == vkStruct)
            return QString();
        return FormatStr(QStringLiteral("%s(%d:%d,:)=[];"), {expression, num(s.Top), num(s.Bottom)});
    }
    if (allRows)
        return FormatStr(QStringLiteral("%s(:,%d:%d)=[];"), {expression, num(s.Left), num(s.Right)});
    // A partial block, spanning neither every row nor every column, yields no command.
    return QString();
}

QString SwapTempName(const QTime &now)
{
    // Minute, second and millisecond of now are joined without separators, so 5 minutes, 7 seconds
    // and 123 ms give ___Vexmiratmpvar_57123.
    return FormatStr(QStringLiteral("___Vexmiratmpvar_%d%d%d"), {num(now.minute()), num(now.second()), num(now.msec())});
}

QString PasteTempName(const QTime &now)
{
    return FormatStr(GetString(strPasteTmpVar), {num(now.minute()), num(now.second()), num(now.msec())});
}

QString SwapCommand(const QString &expression, bool columns, int from, int to, const QTime &now)
{
    if (unusable(expression) || from < 1 || to < 1)
        return QString();
    const QString t = SwapTempName(now);
    const QString n = expression;
    if (columns)
        return FormatStr(QStringLiteral("%s=%s(:,%d);%s(:,%d)=%s(:,%d);%s(:,%d)=%s;clear %s;"),
                         {t, n, num(from), n, num(from), n, num(to), n, num(to), t, t});
    return FormatStr(QStringLiteral("%s=%s(%d,:);%s(%d,:)=%s(%d,:);%s(%d,:)=%s;clear %s;"),
                     {t, n, num(from), n, num(from), n, num(to), n, num(to), t, t});
}

QString PasteCommand(const QString &expression, int top, int left, const QString &file, const QTime &now)
{
    if (unusable(expression) || file.isEmpty() || top < 1 || left < 1)
        return QString();
    // The first assignment writes the loaded block's last element at the block's bottom-right
    // target. That grows the variable to fit before the whole block is copied in at (top, left).
    const QString t = PasteTempName(now);
    const QString f = OctaveStringExpr(file);
    const QString n = expression;
    // The cleanup runs when load or an assignment fails too: no pasted file
    // and no temporary variable stays behind.
    return QStringLiteral("unwind_protect ") + t + QStringLiteral("=load('-ascii',") + f + QStringLiteral(");")
           + FormatStr(QStringLiteral("%s(%d+rows(%s)-1,%d+columns(%s)-1)=%s(end);"), {n, num(top), t, num(left), t, t})
           + FormatStr(QStringLiteral("%s(%d:%d+rows(%s)-1,%d:%d+columns(%s)-1)=%s;"),
                       {n, num(top), num(top), t, num(left), num(left), t, t})
           + QStringLiteral("unwind_protect_cleanup clear('") + t + QStringLiteral("');delete(") + f
           + QStringLiteral("); end_unwind_protect");
}

bool WritePasteFile(const QString &text, const QString &folder, QString *fileName, QString *errorClass,
                    QString *error)
{
    // The XXXXXX part makes the name unique within folder; auto-removal stays on until the text is
    // fully written.
    QTemporaryFile f(IncludeTrailingPathDelimiter(folder) + QStringLiteral("pasteXXXXXX.tmp"));
    f.setAutoRemove(true);
    auto fail = [&]() {
        if (errorClass)
            *errorClass = fileErrorClass(f.error());
        if (error)
            *error = f.errorString();
        return false;
    };
    // An empty folder fails before any file is created, and the error text then comes from the
    // file object that never opened.
    if (folder.isEmpty() || !f.open())
        return fail();
    const QByteArray bytes = text.toUtf8() + "\n";
    // A short write and a failed flush are both treated as failure.
    if (f.write(bytes) != bytes.size() || !f.flush())
        return fail(); // the temporary file removes itself
    // Auto-removal is turned off only after a full write, so the file outlives the QTemporaryFile
    // object and its deletion is left to whoever uses the name.
    f.setAutoRemove(false);
    *fileName = f.fileName();
    return true;
}

QString MatExportCommand(const QString &expression, const QString &file, const TSiblingFile &temp)
{
    if (unusable(expression) || file.isEmpty() || temp.WritePath.isEmpty())
        return QString();
    QString t;
    // Tries k = 1, 2 and onward until the cmdTmpVarName text names no variable of the latest
    // snapshot.
    for (int k = 1;; ++k) {
        t = FormatStr(GetOctaveCommand(cmdTmpVarName), {num(k)});
        if (!VariableExists(t))
            break;
    }
    // CheckedSaveCommand receives the assignment of the expression to the free name, the
    // strMat7Binary format, temp, file, that name, a clear of it, and the rsexportvar text built
    // from expression, file and name.
    return CheckedSaveCommand(t + QLatin1Char('=') + expression + QLatin1Char(';'), GetString(strMat7Binary), temp, file, {t},
                              QStringLiteral("clear(") + OctaveStringExpr(t) + QStringLiteral(");"),
                              {FormatStr3(rsexportvar, expression, file, t)});
}
