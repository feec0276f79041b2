#include "core/requestnames.h"

#include "core/octavenames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Names Octave itself calls by name around any statement: the usage
// message of a built-in called wrongly, the display of a value.
const char *const octaveCallsByName[] = {"print_usage", "display"};
// The hook Octave calls for a name it finds nowhere: a file of its name
// would run then. What Octave's own hook goes on to call is not followed,
// since a request runs into it only when no function of that name exists,
// and the name is among those judged already.
const char *const octaveHookNames[] = {"__unimplemented__"};
// Functions Octave calls by name while a function of its own runs: finish
// while it exits.
const struct {
    const char *function;
    const char *calls;
} octaveCallsWhileRunning[] = {{"exit", "finish"}, {"quit", "finish"}};

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

void TRequestNames::SetFolders(const QStringList &helperFolders, const QStringList &octaveFolders)
{
    if (helperFolders == m_helperFolders && octaveFolders == m_octaveFolders)
        return;
    m_helperFolders = helperFolders;
    m_octaveFolders = octaveFolders;
    m_indexed = false;
    m_files.clear();
    m_fileNames.clear();
    m_byCode.clear();
}

void TRequestNames::index()
{
    if (m_indexed)
        return;
    m_indexed = true;
    // A helper folder's own files; Octave's folders with every folder
    // below them, except private, class and package folders, which no
    // name of the load path reaches.
    for (const QString &folder : std::as_const(m_helperFolders))
        for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.m")}, QDir::Files, QDir::Name))
            m_files[f.completeBaseName()] << f.filePath();
    for (const QString &root : std::as_const(m_octaveFolders)) {
        QStringList files;
        QDirIterator it(root, {QStringLiteral("*.m")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString &path : std::as_const(files)) {
            const QString rel = path.mid(root.size());
            if (rel.contains(QLatin1String("/private/")) || rel.contains(QLatin1String("/@"))
                || rel.contains(QLatin1String("/+")))
                continue;
            m_files[QFileInfo(path).completeBaseName()] << path;
        }
    }
}

const QSet<QString> &TRequestNames::namesOfFile(const QString &file)
{
    auto found = m_fileNames.find(file);
    if (found != m_fileNames.end())
        return *found;
    // A call to a private function of the file's folder goes there first:
    // its calls count, its name does not.
    QSet<QString> names;
    QStringList todo{file};
    QSet<QString> seen{file};
    while (!todo.isEmpty()) {
        const QString f = todo.takeLast();
        const QString folder = QFileInfo(f).path();
        const QString privateFolder =
            folder.endsWith(QLatin1String("/private")) ? folder : folder + QStringLiteral("/private");
        for (const QString &name : ScanOctaveNames(readText(f)).Called) {
            const QString privateFile = privateFolder + QLatin1Char('/') + name + QStringLiteral(".m");
            if (QFileInfo::exists(privateFile)) {
                if (!seen.contains(privateFile)) {
                    seen.insert(privateFile);
                    todo << privateFile;
                }
                continue;
            }
            names.insert(name);
        }
    }
    return *m_fileNames.insert(file, names);
}

QSet<QString> TRequestNames::NamesRunBy(const QString &code)
{
    const auto cached = m_byCode.constFind(code);
    if (cached != m_byCode.cend())
        return *cached;
    index();
    QSet<QString> names = ScanOctaveNames(code).Called;
    for (const char *n : octaveCallsByName)
        names.insert(QString::fromLatin1(n));
    for (const auto &c : octaveCallsWhileRunning)
        if (names.contains(QLatin1String(c.function)))
            names.insert(QString::fromLatin1(c.calls));
    QStringList todo(names.cbegin(), names.cend());
    for (const char *n : octaveHookNames)
        names.insert(QString::fromLatin1(n));
    while (!todo.isEmpty()) {
        const QString name = todo.takeLast();
        for (const QString &file : m_files.value(name))
            for (const QString &called : namesOfFile(file))
                if (!names.contains(called)) {
                    names.insert(called);
                    todo << called;
                }
    }
    // The program sends few texts, again and again.
    if (m_byCode.size() > 256)
        m_byCode.clear();
    m_byCode.insert(code, names);
    return names;
}

QStringList TRequestNames::OctaveFunctionFolders(const QString &executable, const QString &versionLine)
{
    const QString real = QFileInfo(executable).canonicalFilePath();
    if (real.isEmpty())
        return {};
    QDir prefix = QFileInfo(real).dir();
    if (prefix.dirName() == QLatin1String("bin"))
        prefix.cdUp();
    const QString share = prefix.filePath(QStringLiteral("share/octave"));
    static const QRegularExpression number(QStringLiteral("(\\d+\\.\\d+\\.\\d+)"));
    const QString version = number.match(versionLine).captured(1);
    QStringList folders;
    const QString exact = share + QLatin1Char('/') + version + QStringLiteral("/m");
    if (!version.isEmpty() && QFileInfo(exact).isDir()) {
        folders << exact;
    } else {
        for (const QString &v : QDir(share).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (number.match(v).hasMatch() && QFileInfo(share + QLatin1Char('/') + v + QStringLiteral("/m")).isDir())
                folders << share + QLatin1Char('/') + v + QStringLiteral("/m");
    }
    if (!folders.isEmpty() && QFileInfo(share + QStringLiteral("/site/m")).isDir())
        folders << share + QStringLiteral("/site/m");
    return folders;
}
