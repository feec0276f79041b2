// vcom: posts one message to a running Vexmira.
//
//   vcom [-s <socket folder>] <id> <word> [argument...]
//
// Sends word, a tab and the arguments joined by single blanks to the local
// server "vexmira<id>", whose socket lies in the socket folder: the one
// given, else the program's own per-user folder, "vexmira-" and the user's
// id in the canonical temporary folder (TMPDIR, else /tmp). Only a server of
// this user is sent to. The message is written whole and the sending side
// closed; the server reads up to the end and closes, so the message has
// been taken in when vcom ends and messages of one sender arrive in order.
// Exit status: 0 delivered, 1 not delivered, 2 bad usage. Standard input is
// never read.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long to wait for the server to take the message in once it has been
// written: a busy receiver still gets it later from the socket.
constexpr int kAckTimeoutMs = 2000;

int fail(const std::string &text)
{
    std::fprintf(stderr, "vcom: %s\n", text.c_str());
    return 1;
}

// Mirrors QDir::tempPath() on Unix: TMPDIR or /tmp, made canonical; a folder
// that cannot be resolved gives an empty text, as Qt's canonicalPath() does.
std::string tempFolder()
{
    const char *env = std::getenv("TMPDIR");
    std::string dir = (env && *env) ? env : "/tmp";
    char resolved[PATH_MAX];
    if (!realpath(dir.c_str(), resolved))
        return std::string();
    dir = resolved;
    if (dir == "/")
        return std::string(); // Qt joins "/" and "/name" to "/name"
    return dir;
}

bool allDigits(const char *s)
{
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

bool writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Waits until the server closes its end (or the time is up).
void awaitClose(int fd)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kAckTimeoutMs);
    char buf[256];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return;
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-s") == 0) {
        folder = argv[2];
        first = 3;
    } else {
        folder = tempFolder() + "/vexmira-" + std::to_string(::geteuid());
    }
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: vcom [-s <socket folder>] <id> <word> [argument...]\n");
        return 2;
    }
    if (!allDigits(argv[first])) {
        std::fprintf(stderr, "vcom: the id must be a decimal number: %s\n", argv[first]);
        return 2;
    }

    std::string message = argv[first + 1];
    message += '\t';
    for (int i = first + 2; i < argc; ++i) {
        if (i > first + 2)
            message += ' ';
        message += argv[i];
    }

    const std::string path = folder + "/vexmira" + argv[first];
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return fail("socket path too long: " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(std::string("cannot create a socket: ") + std::strerror(errno));
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        const int err = errno;
        ::close(fd);
        return fail("no Vexmira listening at " + path + ": " + std::strerror(err));
    }
    // Only a server of our own user may hear what Octave reports: another
    // user could have put a socket of theirs at that name.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        return fail("the socket " + path + " does not belong to this user");
    }
    if (!writeAll(fd, message)) {
        const int err = errno;
        ::close(fd);
        return fail("cannot send to " + path + ": " + std::strerror(err));
    }
    ::shutdown(fd, SHUT_WR);
    awaitClose(fd);
    ::close(fd);
    return 0;
}
