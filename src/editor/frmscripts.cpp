/*
 * Implements the Scripts panel frame: it fills its background with the configured colour and binds
 * the script actions. The actions route paste to the console when the console has focus, edit the
 * page margins, and make the active script's folder Octave's current folder or add it to the load
 * path. Both folder actions use ExistingScriptFolder and do nothing when it returns empty.
 */
#include "editor/frmscripts.h"
#include "core/gui/qtcolor.h"

#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/frmconsole.h"
#include "core/uiseam.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "mainwindow/ribbon.h"
#include "mainwindow/mainide.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QFileInfo>
#include <QPalette>

TscriptsFrame::TscriptsFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("scriptsFrame"));
    setWindowTitle(rsscripts);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}

QString TscriptsFrame::ActiveScriptFileName() const { return QString(); }

QString TscriptsFrame::ExistingScriptFolder(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return QString();
    // Keeps the trailing "/": "/work/run.m" gives "/work/". A name with no "/" gives left(0),
    // which is empty, so the result is empty.
    const QString folder = fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TscriptsFrame::BindActions()
{
    Bind("S_paste", [] {
        // Ctrl+V in the console pastes there.
        if (MainIDE && MainIDE->consoleFrame && MainIDE->consoleFrame->console()->hasFocus())
            ExecuteAction(QStringLiteral("C_paste"));
    });
    Bind("S_printerMargin", [] {
        TPageMargins margins = PageMargins;
        // The dialog is a hook that may be unset. The margins change only when it returns true, so
        // cancelling keeps the old ones.
        if (TRibbon::PageSetupDialog && TRibbon::PageSetupDialog(margins))
            PageMargins = margins;
    });
    Bind("S_setfilepath", [this] {
        const QString folder = ExistingScriptFolder(ActiveScriptFileName());
        if (folder.isEmpty())
            return;
        ChangeOctaveDir(folder);
        // After the folder change a snapshot is requested, so the panels show the new folder.
        CommandPending = true;
        RequestVariables();
    });
    Bind("S_addpath", [this] {
        const QString folder = ExistingScriptFolder(ActiveScriptFileName());
        // The error appears only when the folder exists and AddOctavePath refuses it.
        if (!folder.isEmpty() && !AddOctavePath(folder))
            MessageDlg(rserror, PathRefusedText(folder), mtError, mbOK);
    });
}
