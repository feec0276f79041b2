#include "core/gui/vexmiraframe.h"

#include "core/gui/actionregistry.h"
#include "core/appsession.h"

#include <QApplication>

TVexmiraFrame::TVexmiraFrame(QWidget *parent) : QWidget(parent) {}

void TVexmiraFrame::Bind(const char *actionName, std::function<void()> handler)
{
    const QString name = QString::fromLatin1(actionName);
    // A missing action is a slip between the action table and a panel.
    if (!BindAction(name, this, std::move(handler)) && AppSession)
        AppSession->LogText(QStringLiteral("No action named %1 for %2").arg(name, objectName()));
}

bool TVexmiraFrame::RouteEditCommand(TEditCommand command, const TVexmiraFrame *owner)
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *frame = qobject_cast<TVexmiraFrame *>(w))
            return frame != owner && frame->EditCommand(command);
    return false;
}
