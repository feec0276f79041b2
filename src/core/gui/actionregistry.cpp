/*
 * Keeps two function-local static tables keyed by an action's objectName: the registered actions,
 * held through QPointer so a destroyed action reads back as null, and the objectNames of the
 * owners that bound each action. BindAction works only on a name registered beforehand.
 */
#include "core/gui/actionregistry.h"

#include <QAction>
#include <QObject>
#include <QHash>
#include <QPointer>

namespace {
QHash<QString, QPointer<QAction>> &registry()
{
    static QHash<QString, QPointer<QAction>> r;
    return r;
}
QHash<QString, QStringList> &owners()
{
    static QHash<QString, QStringList> o;
    return o;
}
}

void RegisterAction(QAction *action)
{
    if (action && !action->objectName().isEmpty())
        registry().insert(action->objectName(), action);
}

void UnregisterAction(QAction *action)
{
    if (!action)
        return;
    registry().remove(action->objectName());
    owners().remove(action->objectName());
}

bool BindAction(const QString &name, QObject *owner, std::function<void()> handler)
{
    QAction *a = FindAction(name);
    if (!a || !owner)
        return false;
    // The handler is moved into the lambda, and with owner as the context Qt drops the connection
    // when owner is destroyed.
    QObject::connect(a, &QAction::triggered, owner, [handler = std::move(handler)] { handler(); });
    owners()[name] << owner->objectName();
    return true;
}

QStringList ActionOwners(const QString &name) { return owners().value(name); }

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
