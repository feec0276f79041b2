// Every name a command of the program's own makes Octave look up: the
// names of its text, and through them every function it reaches, in the
// helper files of the session and in the installed Octave's own function
// files (which Octave looks up by name like any other code, so a file in
// the current folder takes their place too).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TRequestNames
{
public:
    // The folders whose function files are followed, helpers first. The
    // files are read once each, when a name first leads to them.
    void SetFolders(const QStringList &helperFolders, const QStringList &octaveFolders);
    // Whether the installed Octave's own function files were found; when
    // not, nothing past the helpers can be followed.
    bool KnowsOctave() const { return !m_octaveFolders.isEmpty(); }

    // The names that running code makes Octave look up.
    QSet<QString> NamesRunBy(const QString &code);

    // The folders of Octave's own function files for an installation whose
    // octave-cli (links resolved) is executable: <prefix>/share/octave/
    // <version>/m and <prefix>/share/octave/site/m; every version's when
    // versionLine names none found.
    static QStringList OctaveFunctionFolders(const QString &executable, const QString &versionLine = QString());

private:
    void index();
    const QSet<QString> &namesOfFile(const QString &file);
    QStringList m_helperFolders;
    QStringList m_octaveFolders;
    bool m_indexed = false;
    QHash<QString, QStringList> m_files;         // a function's name -> its files, helpers' first
    QHash<QString, QSet<QString>> m_fileNames;   // a file -> the names it calls (its private functions followed)
    QHash<QString, QSet<QString>> m_byCode;      // code -> NamesRunBy
};
