// The find-in-files engine: files by a name pattern in chosen folders,
// optionally only the text files holding a given text.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

enum class TTextSearch { Found, NotFound, Error };

// Whether the file holds text on one of its lines (case-sensitive; never
// across a line break). A file that is no openable regular file does not
// hold it. Error, with errorText (the path, a line break and the reason),
// when the file cannot be read after all.
TTextSearch FileContainsText(const QString &file, const QString &text, QString *errorText = nullptr);

// Appends folder + name for every entry of the one folder that is no
// folder and matches the pattern as one mask ("*" and "?", case-sensitive;
// ";" is an ordinary character). With textOnly only text files. goOn runs
// after each entry; when it returns false the listing stops there. True
// when anything was appended.
bool ListFilesByMask(const QString &folder, const QString &pattern, bool textOnly, QStringList &list,
                     const std::function<bool()> &goOn = {});

// Appends every folder below folder, breadth-first, never through a link;
// found gets the count after each one and returns false to stop there.
// True when any was found.
bool ListSubfolders(const QString &folder, QStringList &list, const std::function<bool(int found)> &found = {});

// The load-path folders to search: each existing entry with a trailing
// "/" ("." and relative entries taken in currentFolder); missing receives
// the others.
QStringList SearchPathFolders(const QStringList &octavePath, const QString &currentFolder, QStringList &missing);

// A result as the list shows it: ".../rest" when it lies in searchFolder.
QString ResultCaption(const QString &path, const QString &searchFolder);
// The path a caption stands for.
QString ResultPath(const QString &caption, const QString &searchFolder);

// "%d files found. %d folders and %d files are searched."
QString FindResultText(int found, int foldersSearched, int filesListed);

struct TFindRequest {
    QStringList Folders;      // each with a trailing "/"
    bool Subfolders = false;  // add every folder below each of Folders
    bool SingleFolder = false; // the current folder alone: no progress texts
    QString Pattern;
    bool FindText = false;
    QString Text;
};

struct TFindOutcome {
    QStringList Files; // full paths found, in order
    int FoldersSearched = 0;
    int FilesListed = 0;
    bool Cancelled = false;
    QString ErrorText; // set when a file could not be read; the search stopped
};

// One search. Status gets the progress texts; Yield lets the window process
// its events (where Cancel is pressed); Cancelled is read after each entry
// listed and each file whose text was checked, in every scope.
class TFileSearch
{
public:
    std::function<void(const QString &text)> Status;
    std::function<void()> Yield;
    std::function<bool()> Cancelled;

    TFindOutcome Run(const TFindRequest &request);

private:
    bool cancelled() const { return Cancelled && Cancelled(); }
    void status(const QString &t) const
    {
        if (Status)
            Status(t);
    }
};
