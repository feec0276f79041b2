// The main window's actions by name, for code that enables or runs an
// action it does not own.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QObject;

void RegisterAction(QAction *action); // by its objectName
void UnregisterAction(QAction *action);
QAction *FindAction(const QString &name);
// Runs the action when it exists and is enabled; false otherwise.
bool ExecuteAction(const QString &name);

// Binds an action's handler; the owner (a panel, the window) is the
// context, so the binding ends with it. Each action has one owner, which
// the registry records by the owner's objectName. False when no such
// action is registered.
bool BindAction(const QString &name, QObject *owner, std::function<void()> handler);
// The owners an action was bound by, in binding order.
QStringList ActionOwners(const QString &name);
