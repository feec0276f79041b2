// Small widget helpers the environment dialogs share.
#include "environment/envwidgets.h"

#include "core/globalvariables.h"
#include "core/gui/qtcolor.h"

#include <QAbstractItemView>
#include <QLabel>

void ApplyListColors(QAbstractItemView *view)
{
    QPalette p = view->palette();
    const QColor back = TColorToQColor(Background_color);
    const QColor text = TColorToQColor(IdentifierColor);
    if (back.isValid())
        p.setColor(QPalette::Base, back);
    if (text.isValid())
        p.setColor(QPalette::Text, text);
    view->setPalette(p);
}

void SetLinkLook(QLabel *label, bool on)
{
    label->setStyleSheet(on ? QStringLiteral("color: blue; text-decoration: underline;") : QString());
    label->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
