// Small helpers that lay out files, folders, links and FIFOs for the
// current-folder tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace filefixture {

// Makes any missing parent folders first, so a path inside a folder that does not exist yet still
// works. It returns false when the file cannot be opened or fewer bytes than given were written.
// An existing file is truncated.
inline bool makeFile(const QString &path, const QByteArray &bytes = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

inline bool makeDir(const QString &path) { return QDir().mkpath(path); }

inline bool makeLink(const QString &target, const QString &link)
{
    // The link stores the target path exactly as given, and the call fails if the link path
    // already exists.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

inline bool makeFifo(const QString &path)
{
    // Makes the FIFO with mode 0644 and reports failure if anything already exists at the path.
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unopenable file gives an empty array, the same result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool isLink(const QString &path) { return QFileInfo(path).isSymLink(); }

} // namespace filefixture
