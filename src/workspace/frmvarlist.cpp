#include "workspace/frmvarlist.h"
#include "core/gui/qtcolor.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>

TVarListFrame::TVarListFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VarListFrame"));
    setWindowTitle(rsvarlist);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}
