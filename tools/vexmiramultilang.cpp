// vexmiramultilang: starts Vexmira again once the running one has closed.
//
//   vexmiramultilang --vexmira [--pid <pid>]
//
// Vexmira runs this while it closes for a restart, before it has written its
// history and settings, so the new instance must not start until the old
// process is gone. With --pid the launcher waits for that process; without
// it, for every process of this user that runs the vexmira executable lying
// beside the launcher. Then it starts that executable detached (new session,
// no shell) and ends. A process that does not end within kWaitLimit is taken
// as hung: the restart the user asked for still happens.
//
// Exit status: 0 started, 1 could not start, 2 bad usage.
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(100);

int usage()
{
    std::fprintf(stderr, "usage: vexmiramultilang --vexmira [--pid <pid>]\n"
                         "  Waits until Vexmira has closed, then starts it again.\n");
    return 2;
}

int fail(const std::string &text)
{
    std::fprintf(stderr, "vexmiramultilang: %s\n", text.c_str());
    return 1;
}

bool parsePid(const char *s, pid_t &pid)
{
    if (!*s)
        return false;
    long value = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9')
            return false;
        value = value * 10 + (*s - '0');
        if (value > INT_MAX)
            return false;
    }
    if (value <= 0)
        return false;
    pid = static_cast<pid_t>(value);
    return true;
}

std::string readLink(const std::string &path)
{
    char buf[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

// A process's state letter and start time from /proc/<pid>/stat. The name
// field may hold blanks and parentheses, so the fields are read after the
// last ')'.
bool readStat(pid_t pid, char &state, unsigned long long &startTime)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Field 3 is the state, field 22 the start time.
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 3)
            state = field.empty() ? '?' : field[0];
        else if (index == 22) {
            startTime = std::strtoull(field.c_str(), nullptr, 10);
            return true;
        }
    }
    return false;
}

// A zombie has ended although /proc and kill(pid, 0) still see it, and a
// different start time means the number went to a new process.
bool stillRunning(pid_t pid, unsigned long long startTime)
{
    char state = '?';
    unsigned long long now = 0;
    if (!readStat(pid, state, now))
        return false;
    return state != 'Z' && state != 'X' && now == startTime;
}

std::vector<pid_t> processesRunning(const std::string &exe)
{
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent *entry = readdir(proc)) {
        pid_t pid = 0;
        if (parsePid(entry->d_name, pid) && pid != getpid()
            && readLink(std::string("/proc/") + entry->d_name + "/exe") == exe)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// Waits until none of the processes is running; false on the time limit.
bool waitForEnd(const std::vector<pid_t> &pids)
{
    std::vector<std::pair<pid_t, unsigned long long>> waiting;
    for (pid_t pid : pids) {
        char state = '?';
        unsigned long long start = 0;
        if (readStat(pid, state, start))
            waiting.emplace_back(pid, start);
    }
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    for (;;) {
        bool any = false;
        for (const auto &p : waiting)
            any = any || stillRunning(p.first, p.second);
        if (!any)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Starts the program in a session of its own. The child reports a failed
// exec through a close-on-exec pipe, so a missing or broken program is not
// taken for a started one.
int startDetached(const std::string &program)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return fail(std::string("cannot start ") + program + ": " + std::strerror(errno));
    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        close(report[0]);
        close(report[1]);
        return fail(std::string("cannot start ") + program + ": " + std::strerror(err));
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        // Vexmira ignores SIGINT and ignored signals survive exec; the new
        // instance starts from the defaults like any other.
        for (int sig = 1; sig < NSIG; ++sig)
            std::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char *const argv[] = {const_cast<char *>(program.c_str()), nullptr};
        execv(program.c_str(), argv);
        const int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int err = 0;
    ssize_t n;
    do {
        n = read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof err))
        return fail(std::string("cannot start ") + program + ": " + std::strerror(err));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool restart = false;
    bool havePid = false;
    pid_t pid = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--vexmira" && !restart)
            restart = true;
        else if (arg == "--pid" && !havePid && i + 1 < argc && parsePid(argv[i + 1], pid))
            havePid = true, ++i;
        else
            return usage();
    }
    if (!restart)
        return usage();

    const std::string self = readLink("/proc/self/exe");
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return fail("cannot find my own folder");
    const std::string program = self.substr(0, slash + 1) + "vexmira";
    if (access(program.c_str(), X_OK) != 0)
        return fail("cannot find the program " + program);

    const std::vector<pid_t> ide = havePid ? std::vector<pid_t>{pid} : processesRunning(program);
    if (!waitForEnd(ide))
        std::fprintf(stderr, "vexmiramultilang: Vexmira has not closed within %lld s; "
                             "starting it anyway\n",
                     static_cast<long long>(kWaitLimit.count()));
    return startDetached(program);
}
