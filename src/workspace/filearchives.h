// Packing selected files and folders into new zip and tar archives.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The first free archive name: name with its extension replaced by .zip
// (.tar), else name_1.zip, name_2.zip ... A name counts as taken when
// anything holds it, a folder or a dangling link too.
QString UniqueZipName(const QString &name);
QString UniqueTarName(const QString &name);

// The archive a selection is packed into, from its first path: a folder
// p gives p.zip, a file its name with the extension replaced (data.tar.gz
// gives data.tar.zip, data gives data.zip). ext is ".zip" or ".tar".
QString ArchiveNameFor(const QString &firstPath, const QString &ext);

struct TArchiveEntry {
    QString Path; // on disk
    QString Name; // in the archive: relative to the selected entry's folder
};

struct TArchiveSelection {
    QStringList Folders;            // the selected folders and all below them
    QStringList Files;              // the selected files and every non-folder below
    QVector<TArchiveEntry> Entries; // Files with their archive names
    QString ArchiveName;            // before making it unique
};

// Collects what the selected paths pack; progress gets the folder and file
// counts after each selected path and after each folder's files.
TArchiveSelection CollectArchiveSelection(const QStringList &selected, const QString &ext,
                                          const std::function<void(int folders, int files)> &progress = {});

// "%d folders and %d files found."
QString ArchiveCountText(int folders, int files);
// The archive as the progress text names it: relative to the current
// folder, "./data.zip".
QString ZipDisplayName(const QString &archiveName, const QString &currentFolder);
// "Compressing to ./data.zip  42.0 completed."
QString ZipProgressText(const QString &zipName, double percent);

enum class TArchiveKind { Zip, Tar };

struct TArchiveResult {
    bool Ok = false;
    QString ArchiveName; // the file written (or attempted)
    QString ErrorText;   // why it failed
};

// Writes a new archive at the first free name for archiveName; it never
// replaces a file. Links are stored as links, FIFOs, sockets and devices
// are left out. On failure nothing of the archive is left on disk.
// progress receives the share of the file bytes written so far, 0 to 100.
TArchiveResult WriteArchive(TArchiveKind kind, const QString &archiveName, const QVector<TArchiveEntry> &entries,
                            const std::function<void(double percent)> &progress = {});
