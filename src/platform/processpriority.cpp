#include "platform/processpriority.h"

#include <QProcess>

#include <cerrno>
#include <sys/resource.h>

int NiceValueForPriority(int octavePriority)
{
    switch (octavePriority) {
    case 0: return 19;
    case 1: return 0;
    case 2: return -5;
    case 3: return -10;
    default: return 0;
    }
}

void ApplyNiceInChild(int nice)
{
    const int savedErrno = errno;
    // A failure is left alone on purpose: the child keeps running at the
    // priority it inherited.
    (void)::setpriority(PRIO_PROCESS, 0, nice);
    errno = savedErrno;
}

void SetProcessPriority(QProcess &process, int octavePriority)
{
    const int nice = NiceValueForPriority(octavePriority);
    process.setChildProcessModifier([nice] { ApplyNiceInChild(nice); });
}
