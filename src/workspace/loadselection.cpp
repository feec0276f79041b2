// The load selection's clash test and load command.
#include "workspace/loadselection.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/globalvariables.h"
#include "core/textrules.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"

namespace {

// An index beyond the marks counts as unmarked, so a shorter marks vector is accepted.
bool isMarked(const QVector<bool> &marked, int i)
{
    return i < marked.size() && marked.at(i);
}

} // namespace

QStringList LoadSelectionClashes(const QVector<TLoadVarsEntry> &entries, const QVector<bool> &marked)
{
    QStringList clashes;
    for (int k = 0; k < entries.size(); ++k) {
        if (!isMarked(marked, k))
            continue;
        // Each marked entry is compared with every workspace variable, skipping blank names; a
        // name is listed once for each variable that matches it.
        for (const TVariable &v : WorkspaceVariables)
            if (!TrimBlanks(v.Name).isEmpty() && v.Name == entries.at(k).Name)
                clashes << v.Name;
    }
    return clashes;
}

QString LoadSelectionClashQuestion(const QStringList &clashes)
{
    const QString crlf = QStringLiteral("\r\n");
    QString list;
    for (const QString &c : clashes)
        list += c + crlf;
    // The warning, the names one per line, a blank line, then the question, all with CR LF.
    return rsdataloadwarning + crlf + list + crlf + rswanttocontinue;
}

QString LoadSelectionCommand(const QString &fileName, const QString &option, const QVector<TLoadVarsEntry> &entries,
                             const QVector<bool> &marked)
{
    QString names;
    for (int k = 0; k < entries.size(); ++k)
        if (isMarked(marked, k) && IsOctaveIdentifier(entries.at(k).Name))
            names += QStringLiteral(",'") + entries.at(k).Name + QLatin1Char('\'');
    if (names.isEmpty() || fileName.isEmpty())
        return QString();
    QString command;
    // "-mat-binary" cannot read MAT v4 files; detection reads them all.
    if (option == GetString(strFbin) || option == GetString(strBin) || option == GetString(strMatBinary))
        command = FormatOctaveCommand(GetOctaveCommand(cmdLoadFile), {fileName});
    else
        command = FormatOctaveCommand(GetOctaveCommand(cmdLoadFileOption), {option == GetString(strFhdf5) ? GetString(strHdf5) : option, fileName});
    return command + names + QStringLiteral(");");
}

void ToggleLoadSelectionMarks(QVector<bool> &marked)
{
    // Each mark is flipped by itself; it does not set all to one value.
    for (bool &m : marked)
        m = !m;
}
