#include "core/helperscripts.h"

#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/safefile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/vexmirastrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kReplies = QStringLiteral("replies");

// The reply folder of the session set up last; empty while none is.
QString &replyFolder()
{
    static QString folder;
    return folder;
}

void log(const QString &text)
{
    if (AppSession)
        AppSession->LogText(text);
}

// Creates one folder level for this user only; EEXIST is reported as such.
bool makePrivateFolder(const QString &path, int *err)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) == 0)
        return true;
    *err = errno;
    return false;
}

// Writes a generated file in place of any copy; on failure the File I/O
// error's class and message go to *failure.
bool writeGenerated(const QString &fileName, const QString &text, THelperScriptsFailure *failure)
{
    // A copy, link or not, goes first: nothing is written through a link.
    if (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink())
        QFile::remove(fileName);
    TFileError error;
    if (WriteFileSafely(fileName, text.toUtf8(), TFileAccess::Shared, &error))
        return true;
    if (failure && failure->ClassName.isEmpty()) {
        failure->ClassName = error.ClassName;
        failure->Message = error.Message;
    }
    return false;
}

QString baseFolder()
{
    if (!AppSession)
        return QString();
    QString custom;
    if (ReadCustomTempFolder(AppSession->AppTempFolder() + QStringLiteral("local.ini"), custom))
        return IncludeTrailingPathDelimiter(custom);
    // The helpers cannot run without their generated files: with a
    // read-only configuration folder the session folder goes to the
    // temporary folder (it is made private to this user either way).
    if (!AppSession->ConfigWritable())
        return IncludeTrailingPathDelimiter(QDir::tempPath());
    return IncludeTrailingPathDelimiter(AppSession->AppTempFolder());
}

// Claims base + "scripts" + the first free number; empty on failure.
QString createSessionFolder(const QString &base)
{
    if (base.isEmpty())
        return QString(); // never a folder relative to wherever we run
    for (int n = 0; n < 100000; ++n) {
        const QString candidate = base + QStringLiteral("scripts") + QString::number(n);
        const QFileInfo info(candidate);
        if (info.exists() || info.isSymLink())
            continue;
        int err = 0;
        if (makePrivateFolder(candidate, &err))
            return candidate;
        if (err != EEXIST) { // another copy of the program may have just taken it
            log(QStringLiteral("Cannot create the scripts folder %1: %2")
                    .arg(candidate, QString::fromLocal8Bit(std::strerror(err))));
            return QString();
        }
    }
    return QString();
}

} // namespace

QString ShellQuote(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString VexmiraServerScript(const QString &folder, qint64 serverId, const QString &socketFolder)
{
    // Octave runs vcom through the shell: every piece is quoted for the
    // shell, the fixed part when written here, m and t by strrep at run time
    // (' becomes '\'' inside single quotes). The shell becomes vcom rather
    // than wait for it: one process fewer to start after every command.
    // vcom is told the socket folder, so that both sides agree on it.
    const QString fixedPart = QStringLiteral("exec ") + ShellQuote(folder + QStringLiteral("/vcom"))
                              + QStringLiteral(" -s ") + ShellQuote(socketFolder) + QLatin1Char(' ')
                              + ShellQuote(QString::number(serverId)) + QLatin1Char(' ');
    const QString quoteArg = QStringLiteral("strrep(%1,'''','''\\''''')");
    // vcom is named by its full path, so Octave stays in its folder: every
    // change of folder makes Octave look through its whole load path again,
    // which cost more than running vcom itself, after every command.
    return QStringLiteral("function vexmiraserver(m,t)") + kCrLf
           + QStringLiteral("system([") + OctaveStringExpr(fixedPart) + QStringLiteral(",'''',")
           + quoteArg.arg(QLatin1Char('m')) + QStringLiteral(",''' ''',") + quoteArg.arg(QLatin1Char('t'))
           + QStringLiteral(",'''']);") + kCrLf
           + QStringLiteral("endfunction") + kCrLf;
}

QString TmpNameScript(const QString &replyFolder)
{
    return QStringLiteral("function f = Vexmira_tmpname(prefix)") + kCrLf
           + QStringLiteral("% A fresh, unguessable file name in the session's private reply folder.") + kCrLf
           + QStringLiteral("if (nargin < 1)") + kCrLf
           + QStringLiteral("  prefix = 'vx';") + kCrLf
           + QStringLiteral("end") + kCrLf
           // tempname falls back to the shared temporary folder when the
           // folder is gone: refuse instead.
           + QStringLiteral("d = ") + OctaveStringExpr(replyFolder) + QStringLiteral(";") + kCrLf
           + QStringLiteral("if (~isfolder(d))") + kCrLf
           + QStringLiteral("  error('Vexmira: the reply folder is missing');") + kCrLf
           + QStringLiteral("end") + kCrLf
           + QStringLiteral("f = tempname(d, prefix);") + kCrLf
           + QStringLiteral("endfunction") + kCrLf;
}

bool CopyOneFile(const QString &source, const QString &destination, TFileError *error)
{
    QFile in(source);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
        if (error)
            *error = {FileErrorClassName(int(in.error())), in.errorString() + QStringLiteral(": ") + source};
        return false;
    }
    if (!WriteFileSafely(destination, bytes, TFileAccess::Shared, error))
        return false;
    // vcom must stay executable in the copy.
    QFile::setPermissions(destination, in.permissions());
    return true;
}

bool CopyFolderFiles(const QString &source, const QString &destination, TFileError *error)
{
    const QString from = IncludeTrailingPathDelimiter(source);
    const QString to = IncludeTrailingPathDelimiter(destination);
    // Regular files only (links to them included): sub-folders are skipped,
    // and a FIFO or device would block the copy.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &e : entries) {
        if (e.fileName().isEmpty() || e.isDir())
            continue;
        if (!CopyOneFile(from + e.fileName(), to + e.fileName(), error))
            return false;
    }
    return true;
}

THelperScriptsFailure PrepareHelperScripts(const QString &scriptsFolderSetting)
{
    return PrepareHelperScripts(scriptsFolderSetting, OctaveServerId());
}

namespace {

// Makes and fills a session folder under base; empty (and nothing left
// behind) when that fails, the copy's reason in *failure.
QString fillSessionFolder(const QString &base, const QString &source, qint64 serverId, THelperScriptsFailure &failure)
{
    const QString folder = createSessionFolder(base);
    bool ok = !folder.isEmpty();
    const QString replies = folder + QLatin1Char('/') + kReplies;
    if (ok) {
        int err = 0;
        ok = makePrivateFolder(replies, &err);
        if (!ok)
            log(QStringLiteral("Cannot create the reply folder %1: %2")
                    .arg(replies, QString::fromLocal8Bit(std::strerror(err))));
    }
    // A copy that fails (a full disk) is told as a generated file's is.
    auto copyFailed = [&failure](const QString &what, const TFileError &error) {
        log(what + error.Message);
        failure.ClassName = error.ClassName;
        failure.Message = error.Message;
    };
    if (ok) {
        TFileError error;
        ok = CopyFolderFiles(source, folder, &error);
        if (!ok)
            copyFailed(QStringLiteral("Copying the helper scripts failed: "), error);
    }
    if (ok) {
        // A scripts folder of the user's own may lack the sender, or a
        // helper that later versions' commands call: take the program's.
        for (const QString &name : {QStringLiteral("vcom"), QStringLiteral("Vexmira_savecheck.m"), QStringLiteral("Vexmira_quiet.m")}) {
            const QString copy = folder + QLatin1Char('/') + name;
            const QString program = (AppSession ? AppSession->ExePath() : QString()) + QStringLiteral("scripts/") + name;
            TFileError error;
            if (!QFileInfo(copy).isFile() && QFileInfo(program).isFile() && !CopyOneFile(program, copy, &error))
                copyFailed(QStringLiteral("Copying %1 failed: ").arg(name), error);
        }
    }
    if (ok) {
        // Without them no reply comes back at all.
        ok = writeGenerated(folder + QStringLiteral("/vexmiraserver.m"),
                            VexmiraServerScript(folder, serverId, MessageSocketFolder()), &failure)
             && writeGenerated(folder + QStringLiteral("/Vexmira_tmpname.m"), TmpNameScript(replies), &failure);
        if (!ok)
            log(QStringLiteral("Writing the generated helper scripts failed: ") + failure.Message);
    }
    if (!ok && !folder.isEmpty())
        QDir(folder).removeRecursively();
    return ok ? folder : QString();
}

} // namespace

THelperScriptsFailure PrepareHelperScripts(const QString &scriptsFolderSetting, qint64 serverId)
{
    THelperScriptsFailure failure;
    replyFolder().clear();
    QString source = scriptsFolderSetting;
    if (source.isEmpty() || !QFileInfo(source).isDir())
        source = (AppSession ? AppSession->ExePath() : QString()) + QStringLiteral("scripts");

    // A configuration folder on a full disk: the temporary folder, which
    // usually lies elsewhere, takes the session's copy instead.
    const QString first = baseFolder();
    const QString temporary = IncludeTrailingPathDelimiter(QDir::tempPath());
    QString folder = fillSessionFolder(first, source, serverId, failure);
    if (folder.isEmpty() && !first.isEmpty() && !SameFolder(first, temporary))
        folder = fillSessionFolder(temporary, source, serverId, failure);

    if (folder.isEmpty()) {
        // The helpers then run from the setting's folder, without the files
        // generated for this session: the user is told what cannot work.
        if (!failure.Failed()) {
            failure.ClassName = QStringLiteral("EFCreateError");
            failure.Message = QStringLiteral("No scripts folder could be made in %1 or %2.").arg(first, temporary);
        }
        failure.Message += QLatin1Char('\n') + rshelpersnotgenerated;
        SendOctaveCommand(HelperAddPathCommand(scriptsFolderSetting));
        return failure;
    }
    // What failed under the first folder is mended by the second.
    failure = THelperScriptsFailure();
    if (AppSession)
        AppSession->SetTempScriptsFolder(folder);
    replyFolder() = folder + QLatin1Char('/') + kReplies;
    SendOctaveCommand(HelperAddPathCommand(folder));
    return failure;
}

QString HelperAddPathCommand(const QString &folder)
{
    // The helpers' edit.m shadows Octave's own on purpose.
    return QStringLiteral("warning('off','Octave:shadowed-function');addpath(") + OctaveStringExpr(folder)
           + QStringLiteral(");warning('on','Octave:shadowed-function');");
}

void SetReplyFolder(const QString &folder)
{
    replyFolder() = folder;
}

QString ReplyFolder()
{
    return replyFolder();
}

bool IsInReplyFolder(const QString &fileName)
{
    const QString folder = replyFolder();
    if (folder.isEmpty() || fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (!info.isAbsolute())
        return false;
    const QString canonical = info.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || canonicalFolder.isEmpty())
        return false;
    return QFileInfo(canonical).absolutePath() == canonicalFolder;
}

bool CleanTempScriptsFolder()
{
    replyFolder().clear();
    if (!AppSession)
        return true;
    const QString folder = AppSession->TempScriptsFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;

    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QFileInfoList entries = QDir(folder).entryInfoList(all, QDir::NoSort);
    for (const QFileInfo &e : entries)
        if (!e.isSymLink() && e.isFile() && !e.isWritable())
            QFile(e.filePath()).setPermissions(QFile::permissions(e.filePath()) | QFileDevice::WriteOwner);

    // Entries go as files; the reply folder is ours and goes with its files.
    // Anything else that is a folder cannot be deleted as a file.
    auto removeReplies = [&](const QString &path) {
        for (const QFileInfo &r : QDir(path).entryInfoList(all, QDir::NoSort))
            if (!QFile::remove(r.filePath()))
                return false;
        return QDir().rmdir(path);
    };
    bool ok = true;
    for (const QFileInfo &e : entries) {
        if (e.fileName().isEmpty())
            continue;
        const bool replies = e.fileName() == kReplies && e.isDir() && !e.isSymLink();
        ok = replies ? removeReplies(e.filePath()) : QFile::remove(e.filePath());
        if (!ok)
            break;
    }
    if (ok)
        ok = QDir().rmdir(folder);
    return ok;
}
