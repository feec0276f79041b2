// The main window's actions by name, for code that enables or runs an
// action it does not own.
#pragma once

#include <QString>

class QAction;

void RegisterAction(QAction *action); // by its objectName
void UnregisterAction(QAction *action);
QAction *FindAction(const QString &name);
// Runs the action when it exists and is enabled; false otherwise.
bool ExecuteAction(const QString &name);
