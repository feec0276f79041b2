#include "workspace/frmvarview.h"
#include "core/gui/qtcolor.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>

TVarViewFrame::TVarViewFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VarViewFrame"));
    setWindowTitle(rsvars);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}
