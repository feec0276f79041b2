// The record of this instance's temporary files, and the removal of what
// ended instances left.
#include "core/savejournal.h"

#include "core/filenames.h"
#include "core/fileidentity.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QByteArray kRecordPrefix = QByteArrayLiteral("saves-");
const QByteArray kTemporaryPrefix = QByteArrayLiteral(".vexmira-save-");
constexpr qint64 kMaxRecordBytes = 1 << 20;

struct TJournal {
    int dirFd = -1; // the folder of the records
    int fd = -1;    // this instance's record, locked while it runs
    QByteArray name;
    qint64 next = 1;
    std::set<qint64> open; // the files recorded and still there
};

TJournal &journal()
{
    // Never destroyed: a temporary file may go as the process ends, after
    // any static of this file would have.
    static TJournal *j = new TJournal;
    return *j;
}

// What a record says of one file: where it is and which file it was.
struct TRecord {
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    qint64 birthNs = -1; // -1: the file system does not tell
    QByteArray folder;
    QByteArray name;
};

bool statOf(int dirFd, const char *name, int flags, struct statx &sx)
{
    return ::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
}

qint64 birthOf(const struct statx &sx)
{
    return (sx.stx_mask & STATX_BTIME) ? qint64(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec : -1;
}

void writeLine(int fd, const QByteArray &line)
{
    qint64 done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the file then stays where it is: the safe side
        done += n;
    }
}

QByteArray recordLine(qint64 id, const TRecord &r)
{
    return "+ " + QByteArray::number(id) + ' ' + QByteArray::number(quint64(r.folderDevice)) + ' '
           + QByteArray::number(quint64(r.folderInode)) + ' ' + QByteArray::number(quint64(r.device)) + ' '
           + QByteArray::number(quint64(r.inode)) + ' ' + QByteArray::number(r.owner) + ' '
           + QByteArray::number(r.birthNs) + ' ' + r.folder.toHex() + ' ' + r.name.toHex() + '\n';
}

// The files a record names that its instance did not see go; a line cut
// short by the kill counts for nothing.
std::map<qint64, TRecord> recordsOf(const QByteArray &text)
{
    std::map<qint64, TRecord> files;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        bool ok = f.size() >= 2;
        const qint64 id = ok ? f[1].toLongLong(&ok) : 0;
        if (!ok)
            continue;
        if (f[0] == "-" && f.size() == 2) {
            files.erase(id);
            continue;
        }
        if (f[0] != "+" || f.size() != 10)
            continue;
        bool all = true;
        const auto number = [&](int i) {
            bool good = false;
            const quint64 v = f[i].toULongLong(&good);
            all = all && good;
            return v;
        };
        TRecord r;
        r.folderDevice = dev_t(number(2));
        r.folderInode = ino_t(number(3));
        r.device = dev_t(number(4));
        r.inode = ino_t(number(5));
        r.owner = uid_t(number(6));
        bool good = false;
        r.birthNs = f[7].toLongLong(&good);
        r.folder = QByteArray::fromHex(f[8]);
        r.name = QByteArray::fromHex(f[9]);
        if (all && good && !r.folder.isEmpty())
            files[id] = r;
    }
    return files;
}

// The file a record names, removed while its name still holds that very
// file: the same inode born at the same moment, or where the file system
// keeps no birth, the same inode of this user's.
void removeLeftover(const TRecord &r)
{
    if (!r.name.startsWith(kTemporaryPrefix) || r.name.contains('/'))
        return;
    const int dirFd = OpenFolderOnly(r.folder);
    if (dirFd < 0)
        return;
    struct stat folder;
    struct statx sx;
    if (::fstat(dirFd, &folder) == 0 && folder.st_dev == r.folderDevice && folder.st_ino == r.folderInode
        && statOf(dirFd, r.name.constData(), 0, sx) && S_ISREG(sx.stx_mode)
        && makedev(sx.stx_dev_major, sx.stx_dev_minor) == r.device && sx.stx_ino == r.inode
        && (r.birthNs >= 0 ? birthOf(sx) == r.birthNs : sx.stx_uid == r.owner && r.owner == ::geteuid()))
        ::unlinkat(dirFd, r.name.constData(), 0);
    ::close(dirFd);
}

bool processRuns(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// A record whose instance has ended: nobody holds its lock, and its
// process is gone (a record just made is locked a moment later).
void removeLeftoversOf(int dirFd, const QByteArray &name)
{
    const QByteArray rest = name.mid(kRecordPrefix.size());
    bool ok = false;
    const pid_t pid = pid_t(rest.left(rest.indexOf('-')).toInt(&ok));
    if (!ok)
        return;
    const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= kMaxRecordBytes
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !processRuns(pid)) {
        QByteArray text(qsizetype(st.st_size), '\0');
        const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
        if (n >= 0) {
            text.truncate(qsizetype(n));
            for (const auto &file : recordsOf(text))
                removeLeftover(file.second);
            ::unlinkat(dirFd, name.constData(), 0);
        }
    }
    ::close(fd);
}

void removeLeftovers(int dirFd)
{
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    QList<QByteArray> names;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name.startsWith(kRecordPrefix))
            names << name;
    }
    ::closedir(dir);
    for (const QByteArray &name : names)
        removeLeftoversOf(dirFd, name);
}

// This instance's record, locked, under a name no other instance has.
int createRecord(int dirFd, QByteArray &name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = kRecordPrefix + QByteArray::number(::getpid()) + '-';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                                0600);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX) == 0)
                return fd;
            ::close(fd);
            ::unlinkat(dirFd, name.constData(), 0);
            return -1;
        }
        if (errno != EEXIST)
            break;
    }
    return -1;
}

} // namespace

void StartSaveJournal(const QString &folder)
{
    EndSaveJournal();
    TJournal &j = journal();
    const QByteArray path = EncodeFileName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return;
    const int dirFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (dirFd < 0)
        return;
    // Only a folder of this user's that nobody else can write into.
    if (::fstat(dirFd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022)) {
        ::close(dirFd);
        return;
    }
    removeLeftovers(dirFd);
    j.fd = createRecord(dirFd, j.name);
    if (j.fd < 0) {
        ::close(dirFd);
        return;
    }
    j.dirFd = dirFd;
}

void EndSaveJournal()
{
    TJournal &j = journal();
    if (j.fd < 0)
        return;
    // A file still there stays named, for the next start.
    if (j.open.empty())
        ::unlinkat(j.dirFd, j.name.constData(), 0);
    ::close(j.fd);
    ::close(j.dirFd);
    j.fd = j.dirFd = -1;
    j.open.clear();
}

qint64 RecordTemporaryFile(int dirFd, const QByteArray &folder, const QByteArray &name, int fd)
{
    TJournal &j = journal();
    struct stat dir;
    struct statx sx;
    if (j.fd < 0 || ::fstat(dirFd, &dir) != 0 || !statOf(fd, "", AT_EMPTY_PATH, sx))
        return 0;
    TRecord r;
    r.folderDevice = dir.st_dev;
    r.folderInode = dir.st_ino;
    r.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    r.inode = sx.stx_ino;
    r.owner = sx.stx_uid;
    r.birthNs = birthOf(sx);
    r.folder = folder;
    r.name = name;
    const qint64 id = j.next++;
    writeLine(j.fd, recordLine(id, r));
    j.open.insert(id);
    return id;
}

void ForgetTemporaryFile(qint64 record)
{
    TJournal &j = journal();
    if (j.fd < 0 || j.open.erase(record) == 0)
        return;
    // Nothing left to name: the record starts again empty.
    if (j.open.empty() && ::ftruncate(j.fd, 0) == 0)
        return;
    writeLine(j.fd, "- " + QByteArray::number(record) + '\n');
}
