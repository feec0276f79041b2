/*
 * Routes the window's edit commands and their enabled state to wherever the focus is. EditFocus
 * picks the focused widget, or the active window's remembered focus widget. frameOf walks up to
 * the nearest enclosing TVexmiraFrame. That frame answers first, and the shared EditAbility or
 * EditWidget handles the widget directly when no frame encloses it. Bind logs an action name the
 * registry does not know, but only while AppSession exists.
 */
#include "core/gui/vexmiraframe.h"

#include "core/gui/actionregistry.h"
#include "core/appsession.h"
#include "core/gui/editwidget.h"

#include <QApplication>

TVexmiraFrame::TVexmiraFrame(QWidget *parent) : QWidget(parent) {}

void TVexmiraFrame::Bind(const char *actionName, std::function<void()> handler)
{
    const QString name = QString::fromLatin1(actionName);
    // A missing action is a slip between the action table and a panel.
    if (!BindAction(name, this, std::move(handler)) && AppSession)
        AppSession->LogText(QStringLiteral("No action named %1 for %2").arg(name, objectName()));
}

QWidget *TVexmiraFrame::EditFocus()
{
    if (QWidget *f = QApplication::focusWidget())
        return f;
    QWidget *active = QApplication::activeWindow();
    return active ? active->focusWidget() : nullptr;
}

namespace {

// Checks the widget itself before its parents, so a frame with the focus finds itself; a null
// widget gives null.
TVexmiraFrame *frameOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<TVexmiraFrame *>(w))
            return frame;
    return nullptr;
}

} // namespace

TEditAbility TVexmiraFrame::EditAbilityHere(const QWidget *focus) const
{
    return EditAbility(focus);
}

TEditAbility TVexmiraFrame::FocusedEditAbility()
{
    QWidget *focus = EditFocus();
    const TVexmiraFrame *frame = frameOf(focus);
    return frame ? frame->EditAbilityHere(focus) : EditAbility(focus);
}

void TVexmiraFrame::RouteEditCommand(TEditCommand command)
{
    QWidget *focus = EditFocus();
    TVexmiraFrame *frame = frameOf(focus);
    // A frame that returns false from EditCommand still lets the focused widget handle the
    // command.
    if (!frame || !frame->EditCommand(command))
        EditWidget(focus, command);
}
