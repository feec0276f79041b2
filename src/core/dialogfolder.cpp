/*
 * Chooses the folder a file dialog opens in, trying in turn the first usable preferred folder,
 * then Octave's working folder as its process has it now, then the nearest existing ancestor of a
 * preferred folder, then the documents folder, and finally the home folder. A folder is usable
 * when it exists as a folder and lies outside the program's temporary and script folders, compared
 * after links are resolved. Without an AppSession, no folder counts as the program's.
 */
#include "core/dialogfolder.h"

#include "core/appsession.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "platform/folderaccess.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

QString canonical(const QString &folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(folder) : c;
}

bool within(const QString &folder, const QString &root)
{
    if (root.isEmpty())
        return false;
    const QString r = canonical(root);
    // The added slash keeps /tmp/ab from counting as inside /tmp/a. The folder must already be
    // canonical, as IsProgramFolder passes it.
    return folder == r || folder.startsWith(r + QLatin1Char('/'));
}

bool usable(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !IsProgramFolder(folder);
}

// Octave's working folder read from /proc: it follows a rename, which the
// last snapshot has not seen yet.
QString octaveFolderNow()
{
    const TOctaveSession *session = TOctaveSession::Current();
    // No session, no process, or a non-positive id each lead straight to an empty result.
    const qint64 pid = session && session->octave() ? session->octave()->ProcessId() : 0;
    if (pid <= 0)
        return QString();
    QByteArray path;
    // Only the path filled in is used; the descriptor is closed at once.
    const int fd = OpenProcessWorkingFolder(pid, &path);
    if (fd < 0)
        return QString();
    ::close(fd);
    return DecodeFileName(path);
}

// The walk starts above the folder without testing the folder itself: /home/u/gone/sub tries
// /home/u/gone, then /home/u, and returns the first usable one.
QString nearestExisting(QString folder)
{
    if (QFileInfo(folder).isDir() && IsProgramFolder(folder))
        return QString();
    while (!folder.isEmpty()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            return QString();
        folder = up;
        // The root is no one's folder, and what lies above one of the
        // program's own is not the user's either: the documents folder
        // serves better.
        if (folder == QLatin1String("/") || (QFileInfo(folder).isDir() && IsProgramFolder(folder)))
            return QString();
        if (usable(folder))
            return folder;
    }
    return QString();
}

} // namespace

bool IsProgramFolder(const QString &folder)
{
    const QString f = canonical(folder);
    if (!AppSession)
        return false;
    return within(f, AppSession->AppTempFolder()) || within(f, AppSession->TempScriptsFolder());
}

QString DialogFolder(const QStringList &preferred)
{
    for (const QString &folder : preferred)
        if (usable(folder))
            return folder;
    const QString now = octaveFolderNow();
    if (usable(now))
        return now;
    for (const QString &folder : preferred)
        if (!folder.isEmpty()) {
            const QString up = nearestExisting(QDir::cleanPath(folder));
            if (!up.isEmpty())
                return up;
        }
    const QString documents = DocumentsFolder();
    return usable(documents) ? documents : QDir::homePath();
}
