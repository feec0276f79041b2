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
    THistoryFileStatus SaveFile(const QString &fileName) const;
    // Deletes lines first to last (0-based, both included, clamped).
    void DeleteLines(int first, int last);

    // The backup file's name for a history file.
    static QString BackupFileName(const QString &historyFile);

private:
    void changed();
    // Recalls the rest of the first line from position `from` on that
    // begins with typed; towards the oldest or the newest line.
    bool recallStartingWith(const QString &typed, int from, bool towardsOldest, QString &recalled);
};
