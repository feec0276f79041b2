// A full disk for the program's file writes, through their one seam: the
// disk has room for so many more bytes; the write that passes it puts what
// still fits and then fails with "No space left on device", as a full file
// system does. With a name given, only files whose name ends with it fill
// up. The real write is back when it ends.
#pragma once

#include "core/safefile.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

struct DiskFull {
    explicit DiskFull(qint64 room, const QString &only = QString())
    {
        auto left = std::make_shared<qint64>(room);
        SetFileWriteSeam([left, only](int fd, const QString &fileName, const char *data, size_t size) -> ssize_t {
            if (!only.isEmpty() && !fileName.endsWith(only))
                return ::write(fd, data, size);
            if (*left <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(qint64(size), *left)));
            if (n > 0)
                *left -= n;
            return n;
        });
    }
    ~DiskFull() { SetFileWriteSeam({}); }
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;
};
