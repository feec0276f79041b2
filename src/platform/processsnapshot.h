// A snapshot of the running processes, read from /proc, so that the
// Octave processes started by a connection can be told from those that
// were running before it.
#pragma once

#include <QList>
#include <QString>

struct RunningProcess {
    qint64 pid = 0;
    QString exeName;   // file-name part of /proc/<pid>/exe, else /proc/<pid>/comm
};

using TRunningProcesses = QList<RunningProcess>;

// Every running process id, in /proc order. With a name, only the
// processes whose executable's file name (or command name) is exactly
// that name.
QList<qint64> RunningProcessIds(const QString &exeName = QString());

// Every running process whose executable's file name, lower-cased,
// contains nameContains lower-cased (an empty text takes all).
TRunningProcesses RunningProcesses(const QString &nameContains = QString());

// Empties processes and fills it with the running processes whose
// executable name contains "octave".
void SnapshotOctaveProcesses(TRunningProcesses &processes);

// octave-cli opens no console window on Linux, so there is never one to
// hide; this reports the job done so the hider's timer stops at its first
// tick. Other windows (Octave's figures) are never touched.
bool HideOctaveWindow();
