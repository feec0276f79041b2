#include "editor/frmscripts.h"
#include "core/gui/qtcolor.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>

TscriptsFrame::TscriptsFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scriptsFrame"));
    setWindowTitle(rsscripts);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}
