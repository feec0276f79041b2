// The registry of files another program writes beside their targets.
#include "core/siblingfiles.h"

#include "core/filenames.h"

#include <QStringList>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path that leads to what this process holds open, through /proc, when
// the system has it: no name met on the way can be swapped.
QString heldPath(int fd, const struct stat &held)
{
    const QString path = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd);
    struct stat st;
    if (::stat(EncodeFileName(path).constData(), &st) == 0 && st.st_dev == held.st_dev && st.st_ino == held.st_ino)
        return path;
    return QString();
}

} // namespace

bool TSiblingFiles::Create(const QString &fileName, TSiblingFile *sibling, TFileError *error)
{
    Settle();
    TSafeFile f(fileName);
    f.SetForOtherWriter(true);
    if (!f.Open()) {
        if (error)
            *error = f.Error();
        return false;
    }
    TTemporaryFile temp = f.ReleaseTemporary();
    struct stat folder, file;
    const bool held = ::fstat(temp.FolderFd(), &folder) == 0 && ::fstat(temp.Fd(), &file) == 0;
    const QString write = held ? heldPath(temp.Fd(), file) : QString();
    const QString dir = held ? heldPath(temp.FolderFd(), folder) : QString();
    const QString plainDir = DecodeFileName(temp.Folder() == "/" ? QByteArray() : temp.Folder());
    TSiblingFile paths;
    paths.WritePath = !write.isEmpty() ? write : plainDir + QLatin1Char('/') + DecodeFileName(temp.Name());
    const QString base = !dir.isEmpty() ? dir : plainDir;
    paths.TempPath = base + QLatin1Char('/') + DecodeFileName(temp.Name());
    paths.TargetPath = base + QLatin1Char('/') + DecodeFileName(temp.Target());
    *sibling = paths;
    m_files.push_back({std::move(temp), fileName, paths});
    return true;
}

void TSiblingFiles::Settle()
{
    QStringList placed;
    for (auto it = m_files.begin(); it != m_files.end();) {
        // The writer is done with it: renamed over the target, or removed.
        if (it->file.IsThere()) {
            ++it;
            continue;
        }
        if (it->file.IsInPlace())
            placed << it->target;
        it->file.Forget();
        it = m_files.erase(it);
    }
    for (const QString &name : placed)
        TellFileInPlace(name);
}

void TSiblingFiles::Drop(const TSiblingFile &sibling)
{
    // Removed as it is destroyed, while its name still holds it.
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [&](const TInWork &w) { return w.paths.TempPath == sibling.TempPath; }),
                  m_files.end());
}

void TSiblingFiles::DropAll()
{
    Settle();
    m_files.clear();
}

bool TSiblingFiles::IsInWork(const QString &folder, const QString &name) const
{
    struct stat st;
    if (m_files.empty() || ::stat(EncodeFileName(folder).constData(), &st) != 0)
        return false;
    const QByteArray bytes = EncodeFileName(name);
    return std::any_of(m_files.begin(), m_files.end(), [&](const TInWork &w) { return w.file.IsNamed(st, bytes); });
}

QVector<TSiblingFile> TSiblingFiles::InWork() const
{
    QVector<TSiblingFile> out;
    for (const TInWork &w : m_files)
        out << w.paths;
    return out;
}

TSiblingFiles &SiblingFiles()
{
    static TSiblingFiles files;
    return files;
}
