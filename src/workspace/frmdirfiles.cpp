#include "workspace/frmdirfiles.h"
#include "core/gui/qtcolor.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"

#include <QPalette>

TDirFilesFrame::TDirFilesFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DirFilesFrame"));
    setWindowTitle(rsdirlist);
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);
}
