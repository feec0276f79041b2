// A small file system that fills up, for writers that are other programs
// (Octave's save): a tmpfs of its own when the test may mount one (the
// tests run as root). Where mounting is refused, Octave's short write is
// played by a save.m put before Octave's own on its path, which keeps only
// half of every file written into the folder: the test says so in its
// output.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

struct SmallDisk {
    QTemporaryDir dir;
    QString path;          // the folder to write into
    bool mounted = false;
    QString seamFolder;    // with the stand-in save.m, when not mounted

    explicit SmallDisk(int kilobytes = 64)
    {
        path = dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(path);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), path});
        mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (mounted)
            return;
        qInfo("SmallDisk: mounting a tmpfs was refused; Octave's short write is played by a save.m seam");
        seamFolder = dir.filePath(QStringLiteral("seam"));
        QDir().mkpath(seamFolder);
        QFile f(seamFolder + QStringLiteral("/save.m"));
        if (f.open(QIODevice::WriteOnly))
            f.write("function save (varargin)\n"
                    "  evalin (\"caller\", sprintf (\"builtin ('save', %s);\", strjoin (cellfun (@(a) "
                    "[\"'\" strrep(a, \"'\", \"''\") \"'\"], varargin, 'UniformOutput', false), ',')));\n"
                    "  if (exist (\"__smalldisk_full__\", \"file\") && nargin >= 2)\n"
                    "    fid = fopen (varargin{2}, 'r'); b = fread (fid, Inf, 'uint8=>uint8'); fclose (fid);\n"
                    "    fid = fopen (varargin{2}, 'w'); fwrite (fid, b(1:floor (end / 2))); fclose (fid);\n"
                    "  endif\n"
                    "endfunction\n");
    }
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Takes every byte that is left but leave, which a write then fills
    // part-way (on the seam: marks the disk full).
    bool Fill(qint64 leave = 0)
    {
        const QByteArray name = QFile::encodeName(path + QStringLiteral("/filler"));
        if (!mounted) {
            QFile marker(seamFolder + QStringLiteral("/__smalldisk_full__.m"));
            return marker.open(QIODevice::WriteOnly) && marker.write("function __smalldisk_full__ ()\nendfunction\n") > 0;
        }
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(1024, 'f');
        int err = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0) {
                err = errno;
                break;
            }
        }
        for (int small = 512; small >= 1; small /= 2)
            while (::write(fd, block.constData(), size_t(small)) > 0) {
            }
        if (leave > 0 && ::ftruncate(fd, std::max<off_t>(0, ::lseek(fd, 0, SEEK_END) - off_t(leave))) != 0)
            err = errno;
        ::close(fd);
        return err == ENOSPC;
    }
    // The files in the folder besides the filler, hidden ones included.
    QStringList Files() const
    {
        QStringList out = QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        out.removeAll(QStringLiteral("filler"));
        return out;
    }
};
