// Whether the folder Octave is in can take over what the program's own
// requests run there. Octave looks in its current folder before anything
// else (its own functions included, and the functions that those call), so
// a folder that another user can write into, or one that holds a file,
// class folder or package folder named like a function a request runs,
// gets none of them. Nothing of the folder is asked of Octave: the folder
// is the child's working folder as the system reports it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The names an entry of a folder takes over in Octave: "f.m", "f.oct" and
// "f.mex" take f, a class folder "@c" the name of every function file in it
// (its constructor "@c/c.m" takes c), a package folder "+p" takes p.
QStringList NamesTakenOver(const QByteArray &entry, bool isFolder, const QList<QByteArray> &children);

struct TFolderVerdict {
    bool Trusted = false; // the request may run there
    QString Folder;      // the folder judged (empty when /proc did not tell)
    QString Reason;      // why not, as part of a sentence for the user
    QStringList Entries; // the entries that take over a name, for the user
    QMap<QString, QStringList> NamesTaken; // each of Entries -> the names it takes over
    bool OnSearchPath = false; // Folder is one of Octave's load path, not the one it is in
};

class TFolderTrust
{
public:
    // The folder the process pid works in, for a request that runs names
    // (TRequestNames::NamesRunBy). anyName: what the request reaches is not
    // known in full, so an entry that takes over any name at all counts.
    TFolderVerdict JudgeProcessFolder(qint64 pid, const QSet<QString> &names, bool anyName = false);
    TFolderVerdict JudgeFolder(const QString &folder, const QSet<QString> &names, bool anyName = false);

private:
    struct TLook {
        QByteArray stamp;            // of the folder and the sub-folders looked into
        QList<QByteArray> looked;    // those sub-folders
        QString othersWrite;         // why another user can write there; empty when none can
        bool listed = false;
        QMultiHash<QString, QString> taken; // name -> the entries that take it over
    };
    TFolderVerdict judge(int fd, const QString &folder, const QSet<QString> &names, bool anyName);
    TLook look(int fd);
    QHash<QByteArray, TLook> m_looks; // by the folder's device and inode
};
