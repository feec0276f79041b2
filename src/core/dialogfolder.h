// Where a file dialog opens: in a folder of the user's, never in one of
// the program's own (its configuration, the session's helper scripts),
// where Enter would leave the user's file among the program's.
#pragma once

#include <QString>
#include <QStringList>

// preferred: the folders that suit the dialog, best first (a script's own
// folder, Octave's folder as last reported). The first of them that exists
// wins; then the folder Octave is in now as the system tells it (a folder
// renamed since the last report, under its new name); then the nearest
// existing folder above one of preferred; then the documents folder.
QString DialogFolder(const QStringList &preferred);

// The folder is, or lies in, one the program keeps for itself.
bool IsProgramFolder(const QString &folder);
