// The check that comes before every request of the program's own: the
// names the request makes Octave look up (followed through the helpers and
// the installed Octave's own function files) against every folder Octave
// searches for them before it reaches the function meant: its current
// folder and the folders of its load path. It also remembers whether the
// panels' requests may run where Octave is, for the session to tell.
#pragma once

#include <functional>

#include "core/executeoctavecommands.h"
#include "core/foldertrust.h"
#include "core/requestnames.h"

#include <QString>
#include <QStringList>

class TFolderGuard
{
public:
    // A new connection to the Octave started as executable: nothing is
    // judged yet, the panels may ask.
    void Reset(const QString &executable, const QString &versionLine);
    // Where the connected Octave's own function files lie, once the
    // program that runs is known (a wrapper script names no installation).
    void FindOctaveFolders(const QString &runningExecutable);
    // The helpers as this connection set them up, and the folder they
    // were copied from.
    void SetHelperFolders(const QStringList &folders);
    // Octave's load path as Octave last reported it, and the folders put
    // on it since.
    void SetLoadPath(const QStringList &folders);
    // Code of the user's went to Octave, in the folder folderOf tells: what
    // it puts on the path by name is judged from now on, before Octave
    // reports its path. The folder is asked for only when the code names
    // one.
    void NoteUserCode(const QString &code, const std::function<QString()> &folderOf);
    const QStringList &LoadPath() const { return m_loadPath; }

    struct TJudgement {
        TFolderVerdict Request; // the request itself
        TFolderVerdict Panels;  // the snapshot that feeds the panels
        bool PanelsChanged = false; // the panels' verdict differs from the last one
    };
    // The request about to go to the Octave process pid, waiting at its
    // prompt. Its first line is what it runs first.
    TJudgement Judge(qint64 pid, const QString &firstLine, const TOctaveRequest &request);
    bool PanelsTrusted() const { return m_panelsTrusted; }
    QString UntrustedFolder() const { return m_untrustedFolder; }
    // What the user is told of the folder the panels wait for: everything
    // it holds that takes over a name of any request of the program's or of
    // a typed cd (Verdict.NamesTaken tells which entry takes which names),
    // whether a typed cd is among them, and why else it takes none of them.
    struct TUntrusted {
        QStringList Entries;
        bool TakesCd = false;
        QString OtherReason; // who else can write there, or what cannot be told
        bool OnSearchPath = false; // a folder of Octave's load path, not the one it is in
        TFolderVerdict Verdict;    // the folder judged for every request's names
    };
    const TUntrusted &Untrusted() const { return m_untrusted; }
    // Whether nothing of folder takes over a name of any request, nor can
    // another user write there.
    bool TakesNone(const QString &folder);

    // Whether exiting (and what Octave runs while it exits) may run where
    // the process is.
    bool MayExit(qint64 pid);
    // The first of the candidates where nothing takes over any name.
    QString ChooseStartFolder(const QStringList &candidates);

    // Who may write into folder, as part of a sentence for the user
    // ("it belongs to bob"); empty when only this user (and root) can.
    static QString OthersWriteInto(const QString &folder);
    // The sentence a question about putting folder on Octave's path (or
    // going there) adds when the folder is not this user's alone; empty
    // when it is.
    static QString NotYoursAloneWarning(const QString &folder);

private:
    TFolderVerdict judge(qint64 pid, const QSet<QString> &names, const QString &added = QString());
    bool octaveOwn(const QString &folder) const;
    // Every name the program's requests and a typed cd run.
    QSet<QString> namesOfEveryRequest();
    TUntrusted m_untrusted;
    TFolderTrust m_trust;
    TRequestNames m_names;
    QStringList m_helperFolders;
    QStringList m_octaveFolders; // the installed Octave's own function files
    QString m_octavePrefix;      // the installation they belong to
    QString m_startedVersion;
    QStringList m_loadPath;
    bool m_panelsTrusted = true;
    QString m_untrustedFolder;
};
