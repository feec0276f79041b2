// The command history as plain lines: adding commands with the roll-over
// into the backup file, the recall that the console's Up and Down use, and
// reading and writing the history file.
#pragma once

#include "core/historyfile.h"

#include <QString>
#include <QStringList>
#include <functional>

class THistoryLines
{
public:
    THistoryLineList Lines;
    int RecallIndex = 0; // 1 = newest line; 0 before any recall
    // The outcome of the last roll-over's write to the backup file.
    THistoryFileStatus LastBackupStatus;

    // Called when the lines change, and with the index of a recalled line.
    std::function<void()> OnChanged;
    std::function<void(int line)> OnShowLine;
    // Called in place of OnChanged when lines were only appended (perhaps
    // none, for a repeated command), with the index of the first new line,
    // so a view can append instead of refilling.
    std::function<void(int firstNewLine)> OnAppended;

    // A command with line breaks adds one line per non-empty line.
    void AddLine(const QString &text);
    bool Recall(const QString &typed, const QString &direction, QString &recalled);

    // Replaces the lines with the file's; a failed read leaves them as they were.
    THistoryFileStatus LoadFile(const QString &fileName);
    // The lines held now are what the file holds (or, missing, will hold).
    void RememberFile(const QString &fileName);
    // The file exists but could not be read (too large, unreadable): the
    // saves add this run's lines to its end and never replace what it holds.
    void KeepUnreadFile(const QString &fileName);
    // Writes the history. Into the file it was read from, another instance
    // may have written meanwhile: this run's new lines then go after the
    // file's lines as they are now, so no instance drops another's lines
    // (lines deleted here stay deleted while the rest of the file is as it
    // was read), and the roll-over applies to the result.
    THistoryFileStatus SaveFile(const QString &fileName);
    // Deletes lines first to last (0-based, both included, clamped).
    void DeleteLines(int first, int last);

    // The backup file's name for a history file.
    static QString BackupFileName(const QString &historyFile);

private:
    void changed();
    // When fileName is the file read and another instance wrote it since:
    // true, with what it holds now and this run's changes in merged.
    bool mergeWithFile(const QString &fileName, THistoryLineList &merged) const;
    // The roll-over: every line into the backup and one line saying so;
    // false, with the lines kept, when the backup cannot be written.
    bool rollOver(THistoryLineList &lines, const QString &historyFile);

    // The file's lines when last read or written, and which file.
    THistoryLineList m_fileLines;
    QString m_fileName;
    // KeepUnreadFile: how many of the lines the file got already.
    bool m_fileUnread = false;
    qsizetype m_appendedToUnread = 0;
    THistoryFileStatus appendToUnreadFile();
    // Recalls the rest of the first line from position `from` on that
    // begins with typed; towards the oldest or the newest line.
    bool recallStartingWith(const QString &typed, int from, bool towardsOldest, QString &recalled);
};
