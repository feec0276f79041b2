/*
 * Sets up the Current Folder panel frame with the application's background colour and binds its
 * two commands. Going home marks a command as pending and changes Octave's folder to
 * Startup_directory. Going up sends "cd .." to Octave.
 */
#include "workspace/frmdirfiles.h"
#include "core/gui/qtcolor.h"

#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>

TDirFilesFrame::TDirFilesFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("DirFilesFrame"));
    setWindowTitle(rsdirlist);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}

void TDirFilesFrame::BindActions()
{
    Bind("CD_gotohome", [] {
        CommandPending = true;
        ChangeOctaveDir(Startup_directory);
    });
    Bind("CD_goup", [] { SendOctaveCommandFlagged(QStringLiteral("cd .."), true); });
}
