// The action handlers whose work exists: the console, the history lines,
// the variable commands, the panel layout, the shared dialogs and help.
#include "mainwindow/ribbon.h"

#include "core/octavesession.h"
#include "core/gui/editorutils.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/executeoctavecommands.h"
#include "core/gui/frmconsole.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/utilitiesunit.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "editor/frmhistory.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/qfen_au.h"
#include "core/gui/uguide.h"
#include "mainwindow/ulayoutsel.h"
#include "mainwindow/unit1.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
const QString rsquit = QStringLiteral("Do you want to exit?");
const QString rsrestart2 = QStringLiteral("Would you like to restart?");
}

// Default page-setup hook. It is a replaceable std::function, so S_printerMarginExecute calls
// whatever is assigned and skips the step when it is empty. The margins in m seed a printer in
// millimetres and are written back only when the dialog returns mrOk. On any other result m is
// left as passed and false is returned.
std::function<bool(TPageMargins &)> TRibbon::PageSetupDialog = [](TPageMargins &m) {
    QPrinter printer;
    printer.setPageMargins(QMarginsF(m.Left, m.Top, m.Right, m.Bottom), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    if (ExecDialog(dialog) != mrOk)
        return false;
    const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Millimeter);
    // Each margin is rounded to a whole millimetre, so a chosen 12.7 mm is stored as 13 and
    // fractions are lost.
    m.Left = qRound(chosen.left());
    m.Top = qRound(chosen.top());
    m.Right = qRound(chosen.right());
    m.Bottom = qRound(chosen.bottom());
    return true;
};

// ---- showing panels and dialogs ------------------------------------------------------

void TRibbon::Action_showconsoleExecute() { m_window->ShowFrame(QStringLiteral("Console")); }
// Each of these handlers only names a panel by its title and leaves finding and showing it to
// ShowFrame.
void TRibbon::Action_ShowScriptsExecute() { m_window->ShowFrame(QStringLiteral("Scripts")); }
void TRibbon::Action_ShowHistoryExecute() { m_window->ShowFrame(QStringLiteral("History")); }
void TRibbon::Action_ShowVariableListExecute() { m_window->ShowFrame(QStringLiteral("Variables")); }
void TRibbon::Action_showvariableviewerExecute() { m_window->ShowFrame(QStringLiteral("Variable Viewer")); }
void TRibbon::Action_ShowdirectoryfilesExecute() { m_window->ShowFrame(QStringLiteral("Current Folder")); }
void TRibbon::Action_showCurrentPathExecute() { m_window->ShowFrame(QStringLiteral("Current Path")); }

void TRibbon::Action_LoadLayoutExecute()
{
    TPanelHost *host = m_window->Panels();
    bool hideSingles = host->HideSingles();
    // SelectLayout may edit hideSingles through its reference. A result of -1 returns before the
    // host is touched, so that edit is discarded and the current layout stays.
    const int chosen = SelectLayout(hideSingles, host->LayoutIndex());
    if (chosen == -1)
        return;
    host->SetHideSingles(hideSingles);
    // The flag is stored before the layout is applied. The +1 maps SelectLayout's index onto
    // ApplyLayout's numbering: choice 0 applies layout 1, and choice 2 applies layout 3.
    host->ApplyLayout(chosen + 1, LoadLayoutBottomMargin);
}

// The replies of these requests are handled by the dialogs they fill.
void TRibbon::Action_showpathsExecute() { RequestPathList(); }
void TRibbon::Action_ShowOctaveConfigExecute() { RequestOctaveConfig(); }

void TRibbon::Action_ShowPackagesExecute()
{
    // The dialog shows at once; the list fills it when the reply arrives.
    RequestPackageList();
    showPackagesForm();
}

// ---- workspace variables -------------------------------------------------------------

void TRibbon::Action_GetvariableListExecute()
{
    // CommandPending is raised before the request goes out, the same order CD_gotohomeExecute and
    // S_setfilepathExecute use.
    CommandPending = true;
    RequestVariables();
}

void TRibbon::Action_SaveALLVariablesExecute() { SaveVariablesDialog(true, true); }
void TRibbon::Action_SaveSelectedVarExecute() { SaveVariablesDialog(true, false); }
void TRibbon::Action_quickSAVEvariablesExecute() { SaveVariablesDialog(false, true); }
void TRibbon::Action_loadvariablesExecute() { LoadVariablesDialog(); }
void TRibbon::Action_CreateaBlankVarExecute() { CreateBlankVariable(); }
void TRibbon::Action_clearselectedvarExecute() { DeleteSelectedVariables(); }

void TRibbon::Action_deleteSelectedvarExecute()
{
    // Unlike Action_clearselectedvarExecute, which deletes unconditionally, this first checks that
    // some entry in WorkspaceVariables has Selected set. With an empty list or no selection it
    // does nothing.
    if (std::any_of(WorkspaceVariables.cbegin(), WorkspaceVariables.cend(),
                    [](const TVariable &v) { return v.Selected; }))
        DeleteSelectedVariables();
}

// Sends string 214 as a flagged command, with no confirmation asked here.
void TRibbon::Action_deleteallvariablesExecute() { SendOctaveCommandFlagged(GetString(214), true); }
void TRibbon::VL_dublicatevarExecute() { DuplicateVariable(); }

// Shared by the VL_ plot handlers, which send prefix, name and string 212 joined into one flagged
// command. Nothing is sent when the name hook is unset or the name fails IsOctaveIdentifier.
void TRibbon::plotSelectedVariable(const QString &prefix)
{
    if (!VariableCommandHooks.SelectedVariableName)
        return;
    const QString v = VariableCommandHooks.SelectedVariableName();
    // The name goes in bare: only a plain identifier is safe there.
    if (!IsOctaveIdentifier(v))
        return;
    SendOctaveCommandFlagged(prefix + v + GetString(212), true);
}

void TRibbon::VL_plotExecute() { plotSelectedVariable(GetString(215)); }
void TRibbon::VL_barExecute() { plotSelectedVariable(GetString(217)); }
void TRibbon::VL_stemExecute() { plotSelectedVariable(GetString(218)); }
void TRibbon::VL_AreaExecute() { plotSelectedVariable(GetString(219)); }
void TRibbon::VL_pieExecute() { plotSelectedVariable(GetString(220)); }
void TRibbon::VL_histExecute() { plotSelectedVariable(GetString(221)); }

void TRibbon::VL_stairsExecute()
{
    if (!VariableCommandHooks.SelectedVariableName)
        return;
    const QString v = VariableCommandHooks.SelectedVariableName();
    if (!IsOctaveIdentifier(v))
        return;
    // Like plotSelectedVariable, but the name appears twice. For a variable x the command is
    // string 216, then "x),x", then string 212.
    SendOctaveCommandFlagged(GetString(216) + v + QStringLiteral("),") + v + GetString(212), true);
}

// Its button opens the export menu; the command itself has nothing to do.
void TRibbon::VV_save_StringGridExecute() {}

// ---- current path --------------------------------------------------------------------

void TRibbon::CD_gotohomeExecute()
{
    CommandPending = true;
    ChangeOctaveDir(Startup_directory);
}

// Sent as a literal command, so the move is relative to the session's current folder. Unlike
// CD_gotohomeExecute, CommandPending is not raised here.
void TRibbon::CD_goupExecute() { SendOctaveCommandFlagged(QStringLiteral("cd .."), true); }

// ---- scripts -------------------------------------------------------------------------

void TRibbon::S_pasteExecute()
{
    // When the console editor has focus, the paste goes through the registered C_paste action
    // instead. This check comes first, so the console wins even when a script is open.
    if (m_window->consoleFrame && m_window->consoleFrame->console()->hasFocus()) {
        ExecuteAction(QStringLiteral("C_paste"));
        return;
    }
    pasteIntoActiveScript();
}

void TRibbon::S_printerMarginExecute()
{
    // A copy is edited, so PageMargins changes only when the hook exists and reports success.
    TPageMargins margins = PageMargins;
    if (PageSetupDialog && PageSetupDialog(margins))
        PageMargins = margins;
}

// Returns the folder part of fileName, keeping its trailing slash, but only when the file is a
// regular file and that folder exists. Otherwise the result is empty. For "/home/u/a.m" it yields
// "/home/u/". Only '/' is searched for: with none, lastIndexOf gives -1, left(0) is empty, and so
// is the result.
QString TRibbon::ExistingScriptFolder(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return QString();
    const QString folder = fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TRibbon::S_setfilepathExecute()
{
    const QString folder = ExistingScriptFolder(activeScriptFileName());
    // An empty folder means there is no active script or no existing file behind it, and then
    // nothing is sent.
    if (folder.isEmpty())
        return;
    // The folder change goes out first. Then the variable list is requested again, with
    // CommandPending raised as in Action_GetvariableListExecute.
    ChangeOctaveDir(folder);
    CommandPending = true;
    RequestVariables();
}

void TRibbon::S_addpathExecute()
{
    const QString folder = ExistingScriptFolder(activeScriptFileName());
    if (!folder.isEmpty())
        AddOctavePath(folder);
}

// ---- history -------------------------------------------------------------------------

void TRibbon::H_copyExecute()
{
    // HistoryFrame may be null. Copying happens only with a selection, so the clipboard otherwise
    // keeps its content.
    QsciScintilla *h = m_window->HistoryFrame ? m_window->HistoryFrame->history() : nullptr;
    if (h && h->hasSelectedText())
        h->copy();
}

void TRibbon::H_exportTXTExecute()
{
    if (m_window->HistoryFrame)
        SaveEditorAsText(m_window->HistoryFrame->history());
}

void TRibbon::H_exportHTMLExecute()
{
    if (m_window->HistoryFrame)
        SaveEditorAsHtml(m_window->HistoryFrame->history());
}

// ---- console -------------------------------------------------------------------------

void TRibbon::C_clearConsoleExecute() { SendOctaveCommand(QStringLiteral("clc;")); }

// The button's menu offers the formats; the command itself does nothing.
void TRibbon::C_FormatExecute() {}

void TRibbon::C_evalselectionExecute()
{
    TconsoleFrame *c = m_window->consoleFrame;
    if (!c || !c->console()->hasSelectedText())
        return;
    // The session is marked as running a command before the selected console text is sent as a
    // flagged command.
    c->Session()->SetCommandRunning(true);
    SendOctaveCommandFlagged(c->console()->selectedText(), true);
}

void TRibbon::C_cutExecute()
{
    // Old output cannot be cut, only copied; a selection inside the input
    // line is cut like in any editor.
    TconsoleFrame *c = m_window->consoleFrame;
    if (!c || !c->console()->hasSelectedText())
        return;
    QsciScintilla *e = c->console();
    // The selection start is read before CopySelection. Text is removed only while Octave runs and
    // the selection starts at or after InputStart. With InputStart 500, a selection from 520 is
    // copied and removed, while one from 480 is only copied.
    const long start = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    c->CopySelection();
    if (IsOctaveRunning() && start >= c->InputStart)
        e->removeSelectedText();
}

void TRibbon::c_copyExecute()
{
    if (m_window->consoleFrame)
        m_window->consoleFrame->CopySelection();
}

void TRibbon::C_pasteExecute()
{
    if (m_window->consoleFrame)
        m_window->consoleFrame->PasteClipboard();
}

// Every console format appends an explicit case. For example, ("short e", true) hands the sender
// "short e; format uppercase", which becomes "format short e; format uppercase;".
void TRibbon::sendConsoleFormat(const QString &format, bool upperCase)
{
    // Octave keeps the case of the exponent letter from one format command
    // to the next and rejects "format short E": every format states its
    // case. The shared sender adds "format " and the closing ";".
    SendFormatCommand(format + QStringLiteral("; format ")
                      + (upperCase ? QStringLiteral("uppercase") : QStringLiteral("lowercase")));
}

void TRibbon::cf_noneExecute() { sendConsoleFormat(QStringLiteral("none"), false); }
void TRibbon::cf_freeExecute() { sendConsoleFormat(QStringLiteral("free"), false); }
// The rational keyword comes from string 234 rather than a literal.
void TRibbon::cf_rationalExecute() { sendConsoleFormat(GetString(234), false); }
void TRibbon::cf_shortExecute() { sendConsoleFormat(QStringLiteral("short"), false); }
void TRibbon::cf_longExecute() { sendConsoleFormat(QStringLiteral("long"), false); }
void TRibbon::cf_shorteExecute() { sendConsoleFormat(QStringLiteral("short e"), false); }
void TRibbon::cf_longeExecute() { sendConsoleFormat(QStringLiteral("long e"), false); }
// The capital-E and capital-G handlers reuse the lowercase keyword and choose uppercase through
// the flag.
void TRibbon::cf_short_EExecute() { sendConsoleFormat(QStringLiteral("short e"), true); }
void TRibbon::cf_Long_EExecute() { sendConsoleFormat(QStringLiteral("long e"), true); }
void TRibbon::cf_ShortgExecute() { sendConsoleFormat(QStringLiteral("short g"), false); }
void TRibbon::cf_LonggExecute() { sendConsoleFormat(QStringLiteral("long g"), false); }
void TRibbon::cf_Short_GExecute() { sendConsoleFormat(QStringLiteral("short g"), true); }
void TRibbon::cf_Long_GExecute() { sendConsoleFormat(QStringLiteral("long g"), true); }
void TRibbon::cf_hexExecute() { sendConsoleFormat(QStringLiteral("hex"), false); }

void TRibbon::C_InterruptExecute()
{
    // The interrupt goes through the console frame's session, so without a console frame nothing
    // is interrupted.
    if (m_window->consoleFrame)
        m_window->consoleFrame->Session()->Interrupt();
}

void TRibbon::C_exportTxtExecute()
{
    if (m_window->consoleFrame)
        SaveEditorAsText(m_window->consoleFrame->console());
}

void TRibbon::C_exportHTMLExecute()
{
    if (m_window->consoleFrame)
        SaveEditorAsHtml(m_window->consoleFrame->console());
}

// ---- application and help --------------------------------------------------------------

void TRibbon::I_exitExecute()
{
    // Yes asks the main window to close. The window may still refuse.
    if (MessageDlg(rsquestion, rsquit, mtConfirmation, mbYes | mbNo) == mrYes)
        m_window->close();
}

void TRibbon::I_restartExecute()
{
    if (MessageDlg(rsquestion, rsrestart2, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The flag is set before close() so it is already raised while the window closes. It is
    // cleared again when close returns false.
    RestartRequested = true;
    // A refused close (a kept script) cancels the restart too, so that a
    // later plain exit does not restart.
    if (!m_window->close())
        RestartRequested = false;
}

void TRibbon::showFramePage(const QString &pageName, TFrameId frame)
{
    // The ribbon switches to the named tab page first. Then, only when a panel host exists, the
    // given frame's tab is brought forward.
    ShowPage(pageName);
    if (m_window->Panels())
        m_window->Panels()->SetActiveFrameTab(frame);
}

void TRibbon::I_showScriptsExecute() { showFramePage(QStringLiteral("Tab_scripts"), TFrameId::Scripts); }
void TRibbon::I_showConsoleExecute() { showFramePage(QStringLiteral("Tab_console"), TFrameId::Console); }
void TRibbon::I_showHistoryExecute() { showFramePage(QStringLiteral("Tab_history"), TFrameId::History); }
void TRibbon::I_showvarlistExecute() { showFramePage(QStringLiteral("Tab_variableList"), TFrameId::VarList); }
void TRibbon::I_showVariableViewerExecute()
{
    showFramePage(QStringLiteral("Tab_variableviewer"), TFrameId::VarView);
}
void TRibbon::I_showDirFilesExecute() { showFramePage(QStringLiteral("Tab_directoryfiles"), TFrameId::DirFiles); }

void TRibbon::I_userExecute()
{
    ShowPage(QStringLiteral("Tab_user"));
    if (GuideMessages)
        GuideMessages->ShowTip(m_window->UserToolbarTipIndex, QPoint(m_window->x() + 200, m_window->y() + 20));
}

void TRibbon::he_AboutExecute() { ShowAboutForm(); }

void TRibbon::he_helpExecute()
{
    if (AppSession)
        AppSession->ShowHelpPage(QString());
}
