#include "core/gui/vexmiraframe.h"

#include "core/gui/actionregistry.h"
#include "core/appsession.h"

TVexmiraFrame::TVexmiraFrame(QWidget *parent) : QWidget(parent) {}

void TVexmiraFrame::Bind(const char *actionName, std::function<void()> handler)
{
    const QString name = QString::fromLatin1(actionName);
    // A missing action is a slip between the action table and a panel.
    if (!BindAction(name, this, std::move(handler)) && AppSession)
        AppSession->LogText(QStringLiteral("No action named %1 for %2").arg(name, objectName()));
}
