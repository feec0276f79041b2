/*
 * Finds the Octave installations of this machine by checking each given prefix for an executable
 * bin/octave-cli, and names each one by the highest version folder under share/octave. Prefixes
 * default to /usr/local, /usr and the folders in /opt. Duplicates are detected through canonical
 * paths, so a prefix reached twice yields one entry. The display helpers turn the entries into the
 * chooser's "name : folder" lines.
 */
#include "platform/octaveinstallations.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVersionNumber>

QStringList DefaultOctavePrefixes()
{
    // The order of this list is the order of the entries FindOctaveInstallations returns.
    QStringList prefixes{QStringLiteral("/usr/local"), QStringLiteral("/usr")};
    const QDir opt(QStringLiteral("/opt"));
    const QStringList names = opt.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        prefixes << opt.filePath(name);
    return prefixes;
}

QString OctaveExecutableInFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    QString path = folder;
    // Both "/usr" and "/usr/" give "/usr/bin/octave-cli".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("bin/octave-cli");
}

// The highest version-named folder under prefix/share/octave ("7.3.0"),
// or an empty text when there is none. Folders such as "site" and
// "packages" live beside the version folders and are not versions.
static QString InstalledOctaveVersion(const QString &prefix)
{
    // A dot is required: "7.3.0" and "10.1" match, while "8", "site" and "packages" do not.
    static const QRegularExpression versionName(QStringLiteral("^\\d+(\\.\\d+)+$"));
    const QDir share(QDir(prefix).filePath(QStringLiteral("share/octave")));
    const QStringList names = share.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QString best;
    QVersionNumber bestVersion;
    for (const QString &name : names) {
        if (!versionName.match(name).hasMatch())
            continue;
        // Compared as numbers: 10.1.0 is newer than 9.2.0.
        const QVersionNumber version = QVersionNumber::fromString(name);
        if (best.isEmpty() || version > bestVersion) {
            best = name;
            bestVersion = version;
        }
    }
    return best;
}

QList<OctaveInstallation> FindOctaveInstallations(const QStringList &prefixes)
{
    QList<OctaveInstallation> found;
    QSet<QString> seen;
    for (const QString &prefix : prefixes) {
        if (prefix.isEmpty())
            continue;
        // cleanPath drops a trailing slash and "..", so "/usr/" is stored as "/usr".
        const QString folder = QDir::cleanPath(prefix);
        const QFileInfo folderInfo(folder);
        if (!folderInfo.isDir())
            continue;
        const QString executable = OctaveExecutableInFolder(folder);
        const QFileInfo exeInfo(executable);
        if (!exeInfo.isFile() || !exeInfo.isExecutable())
            continue;
        // The symbolic-link-resolved path is the key, so /opt/octave linking to /usr is skipped
        // after /usr.
        const QString canonical = folderInfo.canonicalFilePath();
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);

        OctaveInstallation installation;
        installation.folder = folder;
        installation.executable = QDir::cleanPath(executable);
        installation.name = InstalledOctaveVersion(folder);
        // "/" has an empty file name, so the folder text itself becomes the name.
        if (installation.name.isEmpty())
            installation.name = folderInfo.fileName().isEmpty() ? folder : folderInfo.fileName();
        found << installation;
    }
    return found;
}

QString OctaveInstallationDisplayLine(const OctaveInstallation &installation)
{
    return installation.name + QStringLiteral(" : ") + installation.folder;
}

QStringList OctaveInstallationDisplayLines(const QList<OctaveInstallation> &installations)
{
    QStringList lines;
    for (const OctaveInstallation &installation : installations)
        lines << OctaveInstallationDisplayLine(installation);
    return lines;
}
