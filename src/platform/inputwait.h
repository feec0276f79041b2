// Whether a child process waits for a line on its standard input, read
// from /proc: the console hands a line to a command that asks for one
// (input(), keyboard, a program run by system()) and holds it back from
// one that is still computing.
#pragma once

#include <QByteArray>

enum class TInputWait {
    Waiting,    // the process, or a process it started on the same pipe, blocks reading it,
                // and has read all that this process wrote to it
    NotWaiting, // it runs, sleeps or waits for something else
    Unknown     // /proc does not tell (another system, or access refused)
};

TInputWait ProcessWaitsForInput(qint64 pid);

// From the texts of /proc/PID/syscall and /proc/PID/stat, read in that
// order and syscall once more: the thread is asleep in a read of file
// descriptor 0, not woken and on its way back with what it read.
bool AsleepReadingStdin(const QByteArray &syscallBefore, const QByteArray &stat, const QByteArray &syscallAfter);

// Bytes the process wrote to its standard output that this process has
// not read yet (0 when it is not a pipe this process reads).
int UnreadOutputBytes(qint64 pid);

// The process that reads what is written to pid's standard input: the one
// (pid itself or a process it started, on the same pipe) asleep reading
// it, else the deepest that holds it (the program a wrapper script
// started); 0 when /proc does not tell.
qint64 StdinHolder(qint64 pid);
