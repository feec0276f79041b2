#include "core/gui/actionregistry.h"

#include <QAction>
#include <QHash>
#include <QPointer>

namespace {
QHash<QString, QPointer<QAction>> &registry()
{
    static QHash<QString, QPointer<QAction>> r;
    return r;
}
}

void RegisterAction(QAction *action)
{
    if (action && !action->objectName().isEmpty())
        registry().insert(action->objectName(), action);
}

void UnregisterAction(QAction *action)
{
    if (action)
        registry().remove(action->objectName());
}

QAction *FindAction(const QString &name)
{
    return registry().value(name).data();
}

bool ExecuteAction(const QString &name)
{
    QAction *a = FindAction(name);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}
