#include "platform/childlifetime.h"

#include "platform/processpriority.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void EndWithParentInChild(pid_t parent)
{
    // SIGKILL rather than SIGTERM: Octave answers SIGTERM by writing its
    // workspace to a file in its folder, for a user who can no longer see it.
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::kill(::getpid(), SIGKILL); // the parent died before the request
}

void PrepareOctaveChild(QProcess &process, int octavePriority)
{
    const int nice = NiceValueForPriority(octavePriority);
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([nice, parent] {
        ApplyNiceInChild(nice);
        EndWithParentInChild(parent);
    });
}
