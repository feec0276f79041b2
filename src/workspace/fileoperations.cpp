// What the current-folder panel's actions do to the disk and send to
// Octave, as plain functions returning statuses and texts; the panel shows
// the boxes.
#include "workspace/fileoperations.h"

#include "core/commandtable.h"
#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "workspace/filescan.h"
#include "workspace/folderwalk.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared case-sensitively everywhere below, so "A.M" is not a script.
const QString ScriptExt = QStringLiteral(".m");

} // namespace

TOpenDecision OpenKindOf(const QString &path)
{
    TOpenDecision d;
    if (IsExistingFolder(path)) {
        d.Kind = TOpenKind::Folder;
        return d;
    }
    const QString ext = NameExtension(QFileInfo(path).fileName());
    // A load option wins over the extension checks, so such a file counts as DataFile even when it
    // ends with ".m". Anything left unmatched stays Nothing.
    d.LoadOption = LoadOptionForFile(path);
    if (!d.LoadOption.isEmpty())
        d.Kind = TOpenKind::DataFile;
    else if (ext == ScriptExt)
        d.Kind = TOpenKind::Script;
    else if (ext == QLatin1String(".txt") || IsTextFile(path))
        d.Kind = TOpenKind::Text;
    return d;
}

QString ViewHelpCommand(const QString &caption)
{
    // The size test refuses the bare ".m". For "plot.m", left(6 - 2) gives "plot".
    if (!caption.endsWith(ScriptExt) || caption.size() <= ScriptExt.size())
        return QString();
    return QStringLiteral("help(") + OctaveStringExpr(caption.left(caption.size() - ScriptExt.size()))
           + QLatin1Char(')');
}

TOctaveCommand RunScriptCommand(const QString &fullPath)
{
    TOctaveCommand c;
    const QFileInfo info(fullPath);
    const QString caption = info.fileName();
    if (!caption.endsWith(ScriptExt) || caption.size() <= ScriptExt.size())
        return c;
    c.Flagged = true;
    // The absolute path is handed to RunScriptText, so the command does not depend on Octave's
    // current folder.
    c.Text = RunScriptText(info.absoluteFilePath());
    return c;
}

QString AddPathCommand(const QStringList &folders)
{
    if (folders.isEmpty())
        return QString();
    QString list;
    if (folders.size() == 1)
        list = OctaveStringExpr(folders.first());
    else {
        for (const QString &f : folders)
            list += OctaveStringExpr(f) + QStringLiteral(",pathsep,");
        // Only the last comma goes, leaving a trailing pathsep. {a,b} gives
        // 'a',pathsep,'b',pathsep.
        list.chop(1);
    }
    return QStringLiteral("addpath([") + list + QStringLiteral("]);");
}

QStringList TakePathSeparatorFolders(QStringList &folders)
{
    QStringList taken;
    // Walking from the end keeps takeAt from shifting unvisited entries; prepend restores list
    // order.
    for (int i = folders.size() - 1; i >= 0; --i)
        if (folders[i].contains(QLatin1Char(':')))
            taken.prepend(folders.takeAt(i));
    return taken;
}

QString AddCurrentFolderCommand(const QString &folder)
{
    if (folder.isEmpty() || folder.contains(QLatin1Char(':')))
        return QString();
    return FormatOctaveCommand(GetOctaveCommand(cmdIpup), {folder});
}

QString PathSeparatorFoldersText(const QStringList &folders)
{
    return rspathseparatorfolders + QLatin1Char('\n') + folders.join(QLatin1Char('\n'));
}

bool IsOneEntryName(const QString &name)
{
    // "a/../../x" would land elsewhere, "a/b" one level down, and a line
    // break makes a name no command or list can hold.
    return !name.contains(QLatin1Char('/')) && !HasLineBreak(name) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

TCreateResult CreateNewFolderIn(const QString &folder, const QString &answer, QString *created, QString *reason)
{
    // Filled before validation, so callers can name the path even when it is refused.
    const QString p = WithTrailingSlash(folder) + answer;
    if (created)
        *created = p;
    if (!IsOneEntryName(answer))
        return TCreateResult::BadName;
    // Only a folder counts as existing here. A file of that name makes mkdir fail, which returns
    // Failed with the system's reason.
    if (IsExistingFolder(p))
        return TCreateResult::Exists;
    // The 0777 mode is narrowed by the process umask.
    if (::mkdir(EncodeFileName(p).constData(), 0777) == 0)
        return TCreateResult::Created;
    if (reason)
        *reason = qt_error_string(errno) + QLatin1Char('.');
    return TCreateResult::Failed;
}

QString NewScriptName(const QString &answer)
{
    return answer.endsWith(ScriptExt) ? answer : answer + ScriptExt;
}

TCreateResult CreateNewScriptIn(const QString &folder, const QString &answer, QString *created, QString *errorText)
{
    const QString p = WithTrailingSlash(folder) + NewScriptName(answer);
    if (created)
        *created = p;
    if (IsExistingFile(p))
        return TCreateResult::Exists;
    // O_EXCL: whatever holds the name (a file made since, a link) stays intact.
    const int fd = ::open(EncodeFileName(p).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // errno is saved at once, before building texts that might change it.
        const int err = errno;
        if (errorText)
            *errorText = p + QLatin1Char('\n') + QString::fromLocal8Bit(strerror(err));
        return err == EEXIST ? TCreateResult::Exists : TCreateResult::Failed;
    }
    ::close(fd);
    return TCreateResult::Created;
}

QString DeleteQuestionText(const QStringList &paths)
{
    QString text = FormatStr(rsdeletefiles, {QString::number(paths.size())}) + QLatin1Char('\n');
    // Up to 13 paths are listed; with 14 or more only the count line appears.
    if (paths.size() < 14)
        for (const QString &p : paths)
            text += ShownName(p) + QLatin1Char('\n');
    return text;
}

QStringList DeletePaths(const QStringList &paths)
{
    QStringList failed;
    // Continues past failures and returns the failed paths in input order.
    for (const QString &p : paths)
        if (!RemoveEntry(p))
            failed << p;
    return failed;
}

bool RenameEntry(const QString &path, const QString &newName, QString *reason)
{
    const auto refused = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (newName.isEmpty())
        return refused(QStringLiteral("The new name is empty."));
    // The words New folder refuses such a name with.
    if (!IsOneEntryName(newName))
        return refused(rsfoldernotonename);
    QString p = path;
    // Trailing slashes are stripped so "/a/b/" renames "b". The loop stops at one character, so
    // "/" stays.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // Same parent folder: "/a/b" becomes "/a/" + newName. A path without a slash gives newName
    // alone.
    const QString target = p.left(p.lastIndexOf(QLatin1Char('/')) + 1) + newName;
    int err = 0;
    if (RenameNoReplace(p, target, &err))
        return true;
    return refused(qt_error_string(err) + QLatin1Char('.'));
}

QStringList TakeUnavailablePaths(QStringList &paths, TAvailability rule)
{
    QStringList taken;
    for (int i = paths.size() - 1; i >= 0; --i) {
        const TEntryType t = EntryTypeOf(paths[i]);
        // Present keeps anything not Missing. Openable keeps folders, links, and files that open
        // for reading.
        const bool available = rule == TAvailability::Present
                                   ? t != TEntryType::Missing
                                   : (t == TEntryType::Folder || t == TEntryType::Link || FileCanBeOpened(paths[i]));
        if (!available)
            taken.prepend(paths.takeAt(i));
    }
    return taken;
}
