#include "core/foldertrust.h"

#include "core/commandtable.h"
#include "core/filenames.h"
#include "platform/folderaccess.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What Octave loads as a function from a folder.
const char *const functionExtensions[] = {".m", ".oct", ".mex"};

QString functionFileName(const QByteArray &entry)
{
    for (const char *ext : functionExtensions)
        if (entry.endsWith(ext)) {
            const QString name = DecodeFileName(entry.left(entry.size() - qsizetype(qstrlen(ext))));
            return IsOctaveIdentifier(name) ? name : QString();
        }
    return QString();
}

QString writersText(const TFolderWriters &w)
{
    if (w.OtherOwner)
        return QStringLiteral("it belongs to %1").arg(UserName(w.Owner));
    if (w.OthersWrite)
        return QStringLiteral("every user can write into it");
    if (w.GroupWrite)
        return QStringLiteral("the other members of the group %1 can write into it").arg(GroupName(w.Group));
    if (w.AclWrite)
        return QStringLiteral("its access list lets other users write into it");
    return QString();
}

QByteArray inodeKey(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
}

} // namespace

QStringList NamesTakenOver(const QByteArray &entry, bool isFolder, const QList<QByteArray> &children)
{
    QStringList names;
    // A package folder takes its name (Octave then reports an error for
    // any call of it).
    if (entry.size() > 1 && isFolder && entry.at(0) == '+') {
        const QString name = DecodeFileName(entry.mid(1));
        if (IsOctaveIdentifier(name))
            names << name;
        return names;
    }
    // A class folder's function files take their names for the class's
    // values, and Octave's own classes (double, char, cell, ...) are among
    // them; its constructor, the file named as the folder, takes the
    // class's name. An empty class folder takes nothing.
    if (entry.size() > 1 && isFolder && entry.at(0) == '@') {
        for (const QByteArray &child : children) {
            const QString method = functionFileName(child);
            if (!method.isEmpty() && !names.contains(method))
                names << method;
        }
        return names;
    }
    const QString name = functionFileName(entry);
    if (!name.isEmpty())
        names << name;
    return names;
}

TFolderTrust::TLook TFolderTrust::look(int fd)
{
    TLook l;
    const TFolderWriters writers = FolderWriters(fd);
    if (!writers.Known) {
        l.othersWrite = QStringLiteral("Vexmira cannot tell who may write into it");
        return l;
    }
    l.othersWrite = writersText(writers);
    bool ok = false;
    // Only class and package folders count as folders; a file's name is
    // what takes a function's.
    const QList<TFolderEntry> entries = ListFolder(fd, QByteArrayLiteral("@+"), QByteArrayLiteral("@"), &ok);
    l.listed = ok;
    for (const TFolderEntry &e : entries) {
        const QString shown = DecodeFileName(e.Name);
        const bool classFolder = e.IsFolder && e.Name.startsWith('@');
        if (classFolder) {
            l.looked << e.Name;
            // A class folder that others can fill is theirs to fill later.
            if (l.othersWrite.isEmpty() && !writersText(e.Writers).isEmpty())
                l.othersWrite = QStringLiteral("other users can write into its class folder %1").arg(shown);
        }
        for (const QString &name : NamesTakenOver(e.Name, e.IsFolder, classFolder ? QList<QByteArray>() : e.Children))
            l.taken.insert(name, shown);
        if (classFolder)
            for (const QByteArray &child : e.Children)
                for (const QString &method : NamesTakenOver(child, false, {}))
                    l.taken.insert(method, shown + QLatin1Char('/') + DecodeFileName(child));
    }
    l.stamp = FolderStamp(fd, l.looked);
    return l;
}

TFolderVerdict TFolderTrust::judge(int fd, const QString &folder, const QSet<QString> &names, bool anyName)
{
    TFolderVerdict v;
    v.Folder = folder;
    const QByteArray key = inodeKey(fd);
    if (key.isEmpty()) {
        v.Reason = QStringLiteral("Vexmira cannot examine it");
        return v;
    }
    auto it = m_looks.find(key);
    if (it == m_looks.end() || FolderStamp(fd, it->looked) != it->stamp)
        it = m_looks.insert(key, look(fd));
    const TLook &l = *it;
    if (!l.othersWrite.isEmpty()) {
        v.Reason = l.othersWrite;
        return v;
    }
    if (!l.listed) {
        v.Reason = QStringLiteral("Vexmira cannot read what it holds");
        return v;
    }
    // The smaller of the two is walked: a request runs some hundred names,
    // a folder may hold many thousand files.
    const auto take = [&v](const QString &name, const QString &entry) {
        QStringList &taken = v.NamesTaken[entry];
        if (!taken.contains(name))
            taken << name;
    };
    if (anyName || l.taken.size() < names.size()) {
        for (auto t = l.taken.cbegin(); t != l.taken.cend(); ++t)
            if (anyName || names.contains(t.key()))
                take(t.key(), t.value());
    } else {
        for (const QString &name : names)
            for (auto t = l.taken.constFind(name); t != l.taken.cend() && t.key() == name; ++t)
                take(name, t.value());
    }
    for (auto e = v.NamesTaken.begin(); e != v.NamesTaken.end(); ++e)
        e->sort();
    v.Entries = v.NamesTaken.keys();
    if (!v.Entries.isEmpty()) {
        v.Reason = QStringLiteral("it holds %1, which Octave would run in place of functions Vexmira uses")
                       .arg(v.Entries.join(QStringLiteral(", ")));
        return v;
    }
    v.Trusted = true;
    return v;
}

TFolderVerdict TFolderTrust::JudgeProcessFolder(qint64 pid, const QSet<QString> &names, bool anyName)
{
    QByteArray path;
    const int fd = pid > 0 ? OpenProcessWorkingFolder(pid, &path) : -1;
    if (fd < 0) {
        TFolderVerdict v;
        v.Reason = QStringLiteral("Vexmira cannot tell which folder Octave is in");
        return v;
    }
    const TFolderVerdict v = judge(fd, DecodeFileName(path), names, anyName);
    ::close(fd);
    return v;
}

TFolderVerdict TFolderTrust::JudgeFolder(const QString &folder, const QSet<QString> &names, bool anyName)
{
    const int fd = OpenFolder(EncodeFileName(folder));
    if (fd < 0) {
        TFolderVerdict v;
        v.Folder = folder;
        v.Reason = QStringLiteral("Vexmira cannot open it");
        // A folder gone from under the path holds nothing Octave could
        // run; only whoever can write into what is left of it could put
        // one back.
        QString up = folder;
        while (errno == ENOENT && up.size() > 1) {
            up = QFileInfo(up).path();
            const int parent = OpenFolder(EncodeFileName(up));
            if (parent < 0)
                continue;
            v.Trusted = judge(parent, up, {}, false).Trusted;
            ::close(parent);
            if (v.Trusted)
                v.Reason.clear();
            break;
        }
        return v;
    }
    const TFolderVerdict v = judge(fd, folder, names, anyName);
    ::close(fd);
    return v;
}
