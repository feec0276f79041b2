/*
 * Reads, through folder descriptors the caller already holds, who besides the chosen user could
 * add entries to a folder, what the folder holds, and a byte fingerprint of its metadata.
 * FolderWriters combines the owner, the mode bits and, when an access list exists,
 * aclLetsOthersWrite; both the list check and the group check end in otherMembers, which searches
 * the group and password databases and caches one answer per group id. SetFolderAccessUser changes
 * whose view counts and empties that cache. ListFolder applies FolderWriters to the sub-folders it
 * opens, and FolderStamp lets a caller tell whether anything it read may have changed since.
 */
#include "platform/folderaccess.h"

#include <QHash>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// uid_t(-1) means no pretended user, so FolderAccessUser answers with the effective user id.
uid_t pretendedUser = uid_t(-1);

QHash<gid_t, bool> &knownGroups()
{
    static QHash<gid_t, bool> known;
    return known;
}

// Whether a user other than this one belongs to the group, as a member
// listed or through the group being their own. Asked once a group.
bool otherMembers(gid_t gid)
{
    QHash<gid_t, bool> &known = knownGroups();
    const auto found = known.constFind(gid);
    if (found != known.cend())
        return *found;
    const uid_t me = FolderAccessUser();
    bool others = false;
    std::vector<char> buf(16384);
    group g{};
    group *gr = nullptr;
    if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &gr) == 0 && gr) {
        // Stops at the first listed member that does not resolve to this user: members {me, bob}
        // give true on bob.
        for (char **m = gr->gr_mem; m && *m && !others; ++m) {
            std::vector<char> pbuf(16384);
            passwd p{};
            passwd *pw = nullptr;
            // A member the system does not know may still be another user.
            others = !(::getpwnam_r(*m, &p, pbuf.data(), pbuf.size(), &pw) == 0 && pw && pw->pw_uid == me);
        }
    } else {
        others = true; // a group nobody can tell about
    }
    ::setpwent();
    // A user's own group is not listed in gr_mem, so the password database is scanned for any
    // other user whose primary group is gid; skipped once the answer is already true.
    while (!others) {
        const passwd *pw = ::getpwent();
        if (!pw)
            break;
        others = pw->pw_gid == gid && pw->pw_uid != me;
    }
    ::endpwent();
    // Cached whatever the outcome, including the true given to a group that cannot be looked up.
    known.insert(gid, others);
    return others;
}

// An access list (system.posix_acl_access): version 2, then entries of a
// 16-bit tag, 16-bit permissions and a 32-bit id.
bool aclLetsOthersWrite(int fd)
{
    char buf[4096];
    const ssize_t n = ::fgetxattr(fd, "system.posix_acl_access", buf, sizeof buf);
    // Fewer than 4 bytes means no list, an unreadable one, or only the header: no extra writers.
    if (n < 4)
        return false;
    // The list is little-endian: bytes 0x08 0x00 read as tag 0x08, a named group.
    const auto u16 = [&](ssize_t at) { return unsigned(uchar(buf[at])) | unsigned(uchar(buf[at + 1])) << 8; };
    const auto u32 = [&](ssize_t at) { return unsigned(u16(at)) | unsigned(u16(at + 2)) << 16; };
    constexpr unsigned userTag = 0x02, groupObjTag = 0x04, groupTag = 0x08, maskTag = 0x10;
    constexpr unsigned write = 0x02;
    // With no mask entry, named entries are not capped; a mask without write (such as r-x, 0x05 &
    // 0x02 == 0) caps every named user, named group and owning-group entry, so none of them can
    // write.
    bool maskWrites = true;
    for (ssize_t at = 4; at + 8 <= n; at += 8)
        if (u16(at) == maskTag)
            maskWrites = (u16(at + 2) & write) != 0;
    if (!maskWrites)
        return false;
    struct stat st {};
    const bool haveStat = ::fstat(fd, &st) == 0;
    // The owner's and the others' entries are skipped here: FolderWriters covers them through
    // OtherOwner and the mode's S_IWOTH.
    for (ssize_t at = 4; at + 8 <= n; at += 8) {
        const unsigned tag = u16(at);
        if ((u16(at + 2) & write) == 0)
            continue;
        if (tag == userTag && uid_t(u32(at + 4)) != FolderAccessUser())
            return true;
        if (tag == groupTag && otherMembers(gid_t(u32(at + 4))))
            return true;
        // The owning group's entry carries no id, so the folder's gid from fstat is used; skipped
        // when fstat failed.
        if (tag == groupObjTag && haveStat && otherMembers(st.st_gid))
            return true;
    }
    return false;
}

// The fields as raw bytes: compared, never read.
void appendStamp(QByteArray &s, const struct stat &st)
{
    // Nine fields of 8 bytes each: 72 bytes per stat.
    for (const long long v : {(long long)st.st_dev, (long long)st.st_ino, (long long)st.st_mtim.tv_sec,
                              (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec,
                              (long long)st.st_ctim.tv_nsec, (long long)st.st_mode, (long long)st.st_uid,
                              (long long)st.st_gid})
        s.append(reinterpret_cast<const char *>(&v), sizeof v);
}

} // namespace

uid_t FolderAccessUser()
{
    return pretendedUser != uid_t(-1) ? pretendedUser : ::geteuid();
}

void SetFolderAccessUser(uid_t uid)
{
    pretendedUser = uid;
    // Every cached group answer depends on the user, so it is dropped.
    knownGroups().clear();
}

int OpenProcessWorkingFolder(qint64 pid, QByteArray *path)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/cwd";
    if (path) {
        std::vector<char> target(4096);
        const ssize_t n = ::readlink(link.constData(), target.data(), target.size());
        *path = n > 0 ? QByteArray(target.data(), int(n)) : QByteArray();
    }
    // O_CLOEXEC keeps the descriptor out of children started afterwards.
    return ::open(link.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TFolderWriters FolderWriters(int folderFd)
{
    TFolderWriters w;
    struct stat st {};
    // On a negative descriptor or a failed fstat, Known stays false and every field keeps its
    // default.
    if (folderFd < 0 || ::fstat(folderFd, &st) != 0)
        return w;
    const uid_t me = FolderAccessUser();
    w.Known = true;
    w.Owner = st.st_uid;
    w.Group = st.st_gid;
    // Whoever owns it can make it writable at any moment; root can anyway.
    w.OtherOwner = st.st_uid != me && st.st_uid != 0;
    // A sticky folder (/tmp) still takes new names from everyone.
    w.OthersWrite = (st.st_mode & S_IWOTH) != 0;
    // A null buffer asks only for the size; above 0 means a list exists, and the mode's group bits
    // then show its mask rather than the group's rights, so the group check goes through the list
    // instead.
    const bool hasAcl = ::fgetxattr(folderFd, "system.posix_acl_access", nullptr, 0) > 0;
    if (hasAcl)
        w.AclWrite = aclLetsOthersWrite(folderFd);
    else
        w.GroupWrite = (st.st_mode & S_IWGRP) != 0 && otherMembers(st.st_gid);
    return w;
}

QList<TFolderEntry> ListFolder(int folderFd, const QByteArray &folderPrefixes, const QByteArray &childPrefixes,
                               bool *ok)
{
    QList<TFolderEntry> out;
    *ok = false;
    // fdopendir takes over its descriptor and closedir closes it, so a duplicate is used and
    // folderFd stays the caller's.
    const int own = ::dup(folderFd);
    if (own < 0)
        return out;
    // The duplicate shares its file offset with folderFd, so the stream is rewound in case an
    // earlier listing left it at the end.
    DIR *dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return out;
    }
    ::rewinddir(dir);
    *ok = true;
    // readdir tells its failure through errno alone.
    for (errno = 0; const dirent *e = ::readdir(dir); errno = 0) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        TFolderEntry entry;
        entry.Name = name;
        // The first byte of the name is looked up among the bytes of folderPrefixes; an empty set
        // means no fstatat at all and IsFolder stays false. The 0 flag follows links.
        if (folderPrefixes.contains(name.at(0))) {
            struct stat st {};
            entry.IsFolder = ::fstatat(folderFd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        // Children are listed only for names passing both sets, since IsFolder needs
        // folderPrefixes. The sub-listing passes empty sets, so its entries are not examined, and
        // a failed sub-listing leaves Children empty.
        if (entry.IsFolder && childPrefixes.contains(name.at(0))) {
            const int sub = ::openat(folderFd, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sub >= 0) {
                entry.Writers = FolderWriters(sub);
                bool subOk = false;
                for (const TFolderEntry &c : ListFolder(sub, QByteArray(), QByteArray(), &subOk))
                    entry.Children << c.Name;
                ::close(sub);
            }
        }
        out << entry;
    }
    // A non-zero errno after the loop means readdir failed; the entries read so far are still
    // returned, with *ok false.
    if (errno != 0)
        *ok = false;
    ::closedir(dir);
    return out;
}

QByteArray FolderStamp(int folderFd, const QList<QByteArray> &subFolders)
{
    struct stat st {};
    if (folderFd < 0 || ::fstat(folderFd, &st) != 0)
        return QByteArray();
    QByteArray stamp;
    // 72 bytes per stat: with two sub-folders, 3 × 72 = 216.
    stamp.reserve(int(sizeof(long long)) * 9 * int(subFolders.size() + 1));
    appendStamp(stamp, st);
    for (const QByteArray &sub : subFolders) {
        struct stat s {};
        // A sub-folder that cannot be examined adds '-', so the stamp changes when one appears or
        // goes.
        if (::fstatat(folderFd, sub.constData(), &s, 0) == 0)
            appendStamp(stamp, s);
        else
            stamp += '-';
    }
    return stamp;
}

QString UserName(uid_t uid)
{
    std::vector<char> buf(16384);
    passwd p{};
    passwd *pw = nullptr;
    if (::getpwuid_r(uid, &p, buf.data(), buf.size(), &pw) == 0 && pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // A uid without a name gives, for example, "user 1001".
    return QStringLiteral("user %1").arg(uid);
}

QString GroupName(gid_t gid)
{
    std::vector<char> buf(16384);
    group g{};
    group *gr = nullptr;
    if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &gr) == 0 && gr && gr->gr_name)
        return QString::fromLocal8Bit(gr->gr_name);
    return QStringLiteral("group %1").arg(gid);
}
