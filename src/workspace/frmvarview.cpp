#include "workspace/frmvarview.h"
#include "core/gui/qtcolor.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>

TVarViewFrame::TVarViewFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("VarViewFrame"));
    setWindowTitle(rsvars);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}

void TVarViewFrame::BindActions()
{
    // Its button opens the export menu; the command itself has nothing to do.
    Bind("VV_save_StringGrid", [] {});
}
