/*
 * Decides, before a request of the program's own goes to an Octave process, whether any folder
 * Octave searches first could take over the functions that request reaches. Reset and
 * FindOctaveFolders fix where the installation's own function files lie, and SetHelperFolders,
 * SetLoadPath and NoteUserCode keep the helper folders and a copy of the load path. Judge gathers
 * the request's names through m_names, then has m_trust check the process's working folder and
 * each load-path folder in search order. Judge also keeps the panels' last verdict in
 * m_panelsTrusted and m_untrustedFolder, and rebuilds m_untrusted only when that verdict changes.
 */
#include "core/folderguard.h"

#include "core/commandtable.h"
#include "core/octavenames.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The installation root of an executable: links are resolved, the containing folder is taken, and
// it goes one level up when that folder is named bin. For example, an executable resolving to
// /opt/oct/bin/octave gives /opt/oct.
QString installationPrefix(const QString &executable)
{
    const QString real = QFileInfo(executable).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so no prefix is known and
    // octaveOwn then exempts no folder.
    if (real.isEmpty())
        return QString();
    QDir prefix = QFileInfo(real).dir();
    if (prefix.dirName() == QLatin1String("bin"))
        prefix.cdUp();
    return prefix.absolutePath();
}

} // namespace

void TFolderGuard::Reset(const QString &executable, const QString &versionLine)
{
    m_startedVersion = versionLine;
    m_octaveFolders = TRequestNames::OctaveFunctionFolders(executable, versionLine);
    // The prefix is only looked up when the function folders were found; otherwise it stays empty.
    m_octavePrefix = m_octaveFolders.isEmpty() ? QString() : installationPrefix(executable);
    // State of any earlier connection is dropped, and the panels count as trusted until the first
    // Judge says otherwise.
    m_loadPath.clear();
    m_panelsTrusted = true;
    m_untrustedFolder.clear();
    m_untrusted = TUntrusted();
}

void TFolderGuard::FindOctaveFolders(const QString &runningExecutable)
{
    // Only runs when Reset found nothing, so folders found there are kept.
    if (!m_octaveFolders.isEmpty())
        return;
    m_octaveFolders = TRequestNames::OctaveFunctionFolders(runningExecutable, m_startedVersion);
    if (!m_octaveFolders.isEmpty())
        m_octavePrefix = installationPrefix(runningExecutable);
}

void TFolderGuard::SetHelperFolders(const QStringList &folders)
{
    m_helperFolders = folders;
    // m_names gets both lists again, so names are followed through the helpers and through the
    // installation's own files.
    m_names.SetFolders(m_helperFolders, m_octaveFolders);
}

void TFolderGuard::SetLoadPath(const QStringList &folders)
{
    // The list is replaced. Empty entries, "." and repeats are dropped and the order is kept; the
    // current folder is judged apart, through the process id.
    m_loadPath.clear();
    for (const QString &f : folders)
        if (!f.isEmpty() && f != QLatin1String(".") && !m_loadPath.contains(f))
            m_loadPath << f;
}

void TFolderGuard::NoteUserCode(const QString &code, const std::function<QString()> &folderOf)
{
    const QStringList removed = FoldersNamedTo(code, {QStringLiteral("rmpath")});
    const QStringList added = FoldersNamedTo(code, {QStringLiteral("addpath"), QStringLiteral("path")});
    // When the code names no folder, folderOf is never called.
    if (removed.isEmpty() && added.isEmpty())
        return;
    const QString folder = folderOf();
    // Relative names are resolved against the folder the code ran in: "lib" from /home/u/proj
    // becomes /home/u/proj/lib, and "../x" is cleaned to /home/u/x.
    const auto absolute = [&folder](const QString &f) { return QDir::cleanPath(QDir(folder).absoluteFilePath(f)); };
    for (const QString &f : removed)
        m_loadPath.removeAll(absolute(f));
    // Walking in reverse and prepending leaves the added folders in front in the order written:
    // for [a, b], b is prepended and then a, giving [a, b, ...]. Folders already on the path keep
    // their place.
    for (auto it = added.crbegin(); it != added.crend(); ++it)
        if (!m_loadPath.contains(absolute(*it)))
            m_loadPath.prepend(absolute(*it));
}

bool TFolderGuard::octaveOwn(const QString &folder) const
{
    // What the installation itself puts on the path is where the names
    // judged are meant to be found.
    if (m_octavePrefix.isEmpty())
        return false;
    const QString f = QDir::cleanPath(folder);
    // With prefix /opt/oct, /opt/oct/share/octave/m and /opt/oct/lib/octave/site/oct count as the
    // installation's own, while /opt/oct/lib/foo does not.
    return f.startsWith(m_octavePrefix + QStringLiteral("/share/octave/"))
           || (f.startsWith(m_octavePrefix + QStringLiteral("/lib")) && f.contains(QLatin1String("/octave/")));
}

TFolderVerdict TFolderGuard::judge(qint64 pid, const QSet<QString> &names, const QString &added)
{
    // When m_names cannot follow names into the installation's files, every entry that takes over
    // any name counts.
    const bool anyName = !m_names.KnowsOctave();
    // The working folder is judged first; an untrusted verdict there is returned as it is, with
    // OnSearchPath false.
    TFolderVerdict v = m_trust.JudgeProcessFolder(pid, names, anyName);
    if (!v.Trusted)
        return v;
    // Then every folder of the load path, in Octave's order: a function
    // file in any of them comes before the built-in function of its name.
    // A folder the statement adds counts for what runs after it.
    QStringList path = m_loadPath;
    if (!added.isEmpty() && !path.contains(added))
        path.prepend(added);
    for (const QString &folder : std::as_const(path)) {
        // Installation folders and helper folders are skipped. Helpers are compared with and
        // without a trailing slash, whichever form they were given in.
        if (octaveOwn(folder) || m_helperFolders.contains(folder)
            || m_helperFolders.contains(folder + QLatin1Char('/')))
            continue;
        TFolderVerdict p = m_trust.JudgeFolder(folder, names, anyName);
        if (!p.Trusted) {
            // Marks the verdict as being about a load-path folder, so the panels' rebuild in Judge
            // re-judges that folder by name.
            p.OnSearchPath = true;
            return p;
        }
    }
    // When every folder passes, the working folder's verdict is what is returned.
    return v;
}

TFolderGuard::TJudgement TFolderGuard::Judge(qint64 pid, const QString &firstLine, const TOctaveRequest &request)
{
    // Renewed before each judgement, so the folders FindOctaveFolders found since are followed.
    m_names.SetFolders(m_helperFolders, m_octaveFolders);
    TJudgement j;
    QSet<QString> names = m_names.NamesRunBy(firstLine);
    // Names listed in request.UserNames are not judged, so no folder is held against the request
    // for taking them over.
    for (const QString &n : request.UserNames)
        names.remove(n);
    j.Request = judge(pid, names, request.FolderAdded);
    // A folder the request adds also needs no other writers. When others can write there, the
    // request is refused with who they are as its reason. Otherwise the folder is put in front of
    // m_loadPath, so later requests judge it before Octave reports its path.
    if (j.Request.Trusted && !request.FolderAdded.isEmpty()) {
        const QString writers = OthersWriteInto(request.FolderAdded);
        if (!writers.isEmpty()) {
            j.Request.Trusted = false;
            j.Request.Folder = request.FolderAdded;
            j.Request.Reason = writers;
            j.Request.OnSearchPath = true;
        } else if (!m_loadPath.contains(request.FolderAdded)) {
            m_loadPath.prepend(request.FolderAdded);
        }
    }
    // The panels follow the snapshot, the request that feeds them.
    const QString snapshot = GetOctaveCommand(cmdGetVars);
    // A snapshot request is its own panels verdict; any other request has the snapshot's names
    // judged apart, without the added folder.
    j.Panels = request.Purpose == TRequestPurpose::Snapshot ? j.Request : judge(pid, m_names.NamesRunBy(snapshot));
    // Counts as changed when the trust flips, or when the panels stay untrusted but for another
    // folder, such as /srv after /tmp.
    j.PanelsChanged = j.Panels.Trusted != m_panelsTrusted || (!j.Panels.Trusted && j.Panels.Folder != m_untrustedFolder);
    m_panelsTrusted = j.Panels.Trusted;
    m_untrustedFolder = j.Panels.Trusted ? QString() : j.Panels.Folder;
    if (j.PanelsChanged) {
        m_untrusted = TUntrusted();
        if (!j.Panels.Trusted) {
            const bool anyName = !m_names.KnowsOctave();
            // Judges the same folder the panels' verdict came from: a load-path folder by its
            // name, otherwise the process's working folder.
            const auto judged = [&](const QSet<QString> &names) {
                return j.Panels.OnSearchPath ? m_trust.JudgeFolder(j.Panels.Folder, names, anyName)
                                             : m_trust.JudgeProcessFolder(pid, names, anyName);
            };
            m_untrusted.Verdict = judged(namesOfEveryRequest());
            m_untrusted.Entries = m_untrusted.Verdict.Entries;
            m_untrusted.TakesCd = !judged({QStringLiteral("cd")}).Entries.isEmpty();
            m_untrusted.OnSearchPath = j.Panels.OnSearchPath;
            // With no entry to blame, the reason is who else writes there or that the folder could
            // not be examined.
            if (j.Panels.Entries.isEmpty())
                m_untrusted.OtherReason = j.Panels.Reason;
        }
    }
    return j;
}

QSet<QString> TFolderGuard::namesOfEveryRequest()
{
    QSet<QString> names{QStringLiteral("cd")};
    // Walks every command id from cmdGetVars2 up to cmdZero inclusive. cd is added because the
    // user may type it.
    for (int id = cmdGetVars2; id <= cmdZero; ++id)
        names.unite(m_names.NamesRunBy(GetOctaveCommand(id)));
    return names;
}

bool TFolderGuard::TakesNone(const QString &folder)
{
    m_names.SetFolders(m_helperFolders, m_octaveFolders);
    // JudgeFolder refuses for other writers as well as for names, so a true result covers both.
    return m_trust.JudgeFolder(folder, namesOfEveryRequest(), !m_names.KnowsOctave()).Trusted;
}

bool TFolderGuard::MayExit(qint64 pid)
{
    // Judged like a request that adds no folder: the working folder first, then the load path.
    m_names.SetFolders(m_helperFolders, m_octaveFolders);
    // Octave's way out closes every figure through close, by its name.
    return judge(pid, m_names.NamesRunBy(QStringLiteral("exit; close all"))).Trusted;
}

// Candidates are tried in the given order and empty ones are skipped. / is returned unjudged when
// none passes.
QString TFolderGuard::ChooseStartFolder(const QStringList &candidates)
{
    // Nothing there may take over any name at all: the helpers are not set
    // up yet, so what the first commands reach is not known.
    for (const QString &folder : candidates)
        if (!folder.isEmpty() && m_trust.JudgeFolder(folder, {}, true).Trusted)
            return folder;
    // Then the requests themselves find it out and say so.
    return QStringLiteral("/");
}

QString TFolderGuard::OthersWriteInto(const QString &folder)
{
    // A fresh TFolderTrust shares no cached look. With no names, only other writers, a folder that
    // will not open, or one that cannot be listed make it untrusted, and each gives its own reason
    // text.
    TFolderTrust trust;
    const TFolderVerdict v = trust.JudgeFolder(folder, {});
    return v.Trusted ? QString() : v.Reason;
}

QString TFolderGuard::NotYoursAloneWarning(const QString &folder)
{
    // Any of those reasons, not only other writers, makes the warning.
    const QString others = OthersWriteInto(folder);
    if (others.isEmpty())
        return QString();
    return QStringLiteral("Beware: the folder is not yours alone (%1): files another user put there would run in "
                          "place of functions of their names.")
        .arg(others);
}
