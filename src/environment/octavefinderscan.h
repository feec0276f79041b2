// The search of a folder tree for an Octave executable, one folder per
// step so that the caller can keep its window alive and stop at any time.
// Widget-free.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

// True for "octave-cli" and "octave", each optionally followed by
// "-" and a version ("octave-cli-7.3.0").
bool IsOctaveProgramName(const QString &fileName);

class TOctaveFinderScan
{
public:
    // ownProgram: this program's path, never offered as Octave.
    explicit TOctaveFinderScan(const QString &ownProgram = QString());

    // Asked for every hit (a regular executable with an Octave name);
    // true accepts it and ends the search. inRoot: found in the root folder.
    std::function<bool(const QString &path, bool inRoot)> AskHit;
    // Asked after every directory entry; true stops the search (Abort).
    std::function<bool()> Aborted;

    // Scans the root folder itself; the folders below wait in the queue.
    void Start(const QString &root);
    // Scans the next waiting folder; false when nothing more is to be done
    // (accepted, aborted or the queue is empty).
    bool Step();
    // Runs Step until it is done.
    void Run();

    // The folder the next Step scans; empty when none waits.
    QString NextFolder() const { return m_queue.empty() ? QString() : m_queue[nextIndex()].path; }
    bool Done() const { return m_done; }
    QString Found() const { return m_found; }
    int FoldersCounted() const { return m_count; }
    int Waiting() const { return int(m_queue.size()); }

private:
    struct Entry {
        QString path;
        bool octave;
        bool bin;
    };
    void scanFolder(const QString &folder, bool root);
    size_t nextIndex() const;
    void push(const QString &path);
    void removeAt(size_t i);

    QString m_own;
    std::vector<Entry> m_queue;
    // Queue positions of entries with "octave" (any case) and with "bin"
    // in their path, so that the next pick needs no walk of the queue.
    std::set<size_t> m_octave;
    std::set<size_t> m_bin;
    QString m_found;
    int m_count = 0;
    bool m_done = true;
};
