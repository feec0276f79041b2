// The dialog forms created once at start-up and kept for the whole run,
// found by their form name. The main window makes them; any panel or
// dialog may look one up.
#pragma once

class QDialog;
class QString;

// By form name, e.g. "preferencesform"; none before the form is made.
QDialog *StartupForm(const QString &name);
// Keeps the form under its objectName.
void AddStartupForm(QDialog *form);
