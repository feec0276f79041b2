// What another user does to a name in a folder they share, at the moment a
// test chooses: the name becomes a link to a file only root may read, or a
// file of theirs, or the same inode is rewritten with their text and its
// old time stamp put back (a file deleted and made again that got the
// inode back). 0, or the errno of the step that failed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline int SwapName(const QString &attack, const QString &name, const QString &secret, const QByteArray &theirs,
                    const struct stat &opened)
{
    const QByteArray n = QFile::encodeName(name);
    if (attack == QLatin1String("link")) {
        ::unlink(n.constData());
        return ::symlink(QFile::encodeName(secret).constData(), n.constData()) == 0 ? 0 : errno;
    }
    if (attack == QLatin1String("file")) {
        // Made beside it first, so that it cannot get the old inode.
        const QByteArray made = n + ".theirs";
        const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool wrote = fd >= 0 && ::write(fd, theirs.constData(), size_t(theirs.size())) == theirs.size();
        if (fd >= 0)
            ::close(fd);
        return wrote && ::rename(made.constData(), n.constData()) == 0 ? 0 : EIO;
    }
    const int fd = ::open(n.constData(), O_WRONLY | O_TRUNC);
    const bool wrote = fd >= 0 && ::write(fd, theirs.constData(), size_t(theirs.size())) == theirs.size();
    const timespec times[2] = {opened.st_atim, opened.st_mtim};
    if (fd >= 0) {
        ::futimens(fd, times);
        ::close(fd);
    }
    return wrote ? 0 : EIO;
}
