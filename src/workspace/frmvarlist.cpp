/*
 * Sets up the Variables panel frame and binds its commands for refreshing, saving, loading,
 * creating, duplicating and deleting workspace variables. Plot commands send a command built from
 * a prefix, the selected variable's name and a suffix. FillActionState reports how many variables
 * exist and how many are selected.
 */
#include "workspace/frmvarlist.h"
#include "core/gui/qtcolor.h"

#include "core/actionstate.h"
#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/utilitiesunit.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>
#include <algorithm>

TVarListFrame::TVarListFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("VarListFrame"));
    setWindowTitle(rsvarlist);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}

void TVarListFrame::BindActions()
{
    Bind("Action_GetvariableList", [] {
        CommandPending = true;
        RequestVariables();
    });
    Bind("Action_SaveALLVariables", [] { SaveVariablesDialog(true, true); });
    Bind("Action_SaveSelectedVar", [] { SaveVariablesDialog(true, false); });
    Bind("Action_quickSAVEvariables", [] { SaveVariablesDialog(false, true); });
    Bind("Action_loadvariables", [] { LoadVariablesDialog(); });
    Bind("Action_CreateaBlankVar", [] { CreateBlankVariable(); });
    Bind("Action_clearselectedvar", [] { DeleteSelectedVariables(); });
    // Deletes only when at least one variable is selected, while Action_clearselectedvar calls
    // DeleteSelectedVariables without that check.
    Bind("Action_deleteSelectedvar", [] {
        if (std::any_of(WorkspaceVariables.cbegin(), WorkspaceVariables.cend(),
                        [](const TVariable &v) { return v.Selected; }))
            DeleteSelectedVariables();
    });
    Bind("Action_deleteallvariables", [] { SendOctaveCommandFlagged(GetString(strClearAll), true); });
    Bind("VL_dublicatevar", [] { DuplicateVariable(); });
    Bind("VL_plot", [this] { plotSelectedVariable(GetString(strPlot), GetString(strCloseParen), false); });
    Bind("VL_bar", [this] { plotSelectedVariable(GetString(strBar), GetString(strCloseParen), false); });
    Bind("VL_stem", [this] { plotSelectedVariable(GetString(strStem), GetString(strCloseParen), false); });
    Bind("VL_Area", [this] { plotSelectedVariable(GetString(strArea), GetString(strCloseParen), false); });
    Bind("VL_pie", [this] { plotSelectedVariable(GetString(strPie), GetString(strCloseParen), false); });
    Bind("VL_hist", [this] { plotSelectedVariable(GetString(strHist), GetString(strCloseParen), false); });
    // stairs(x),x... needs the name twice.
    Bind("VL_stairs", [this] { plotSelectedVariable(GetString(strStairs), GetString(strCloseParen), true); });
}

// With twice set, the command is prefix, the name, "),", the name again, then suffix. For a
// variable x, that gives prefix x),x suffix.
void TVarListFrame::plotSelectedVariable(const QString &prefix, const QString &suffix, bool twice)
{
    // Without the hook, or when the name is not an identifier, nothing is sent.
    if (!VariableCommandHooks.SelectedVariableName)
        return;
    const QString v = VariableCommandHooks.SelectedVariableName();
    // The name goes in bare: only a plain identifier is safe there.
    if (!IsOctaveIdentifier(v))
        return;
    SendOctaveCommandFlagged(prefix + v + (twice ? QStringLiteral("),") + v : QString()) + suffix, true);
}

// VariableCount is set, but SelectedVariables is added to rather than assigned, so it counts from
// whatever the caller put there.
void TVarListFrame::FillActionState(TActionState &state) const
{
    state.VariableCount = WorkspaceVariables.size();
    for (const TVariable &v : std::as_const(WorkspaceVariables))
        if (v.Selected)
            ++state.SelectedVariables;
}
