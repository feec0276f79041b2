// The command history as plain lines: adding commands with the roll-over
// into the backup file, and the recall that the console's Up and Down use.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class THistoryLines
{
public:
    QStringList Lines;
    int RecallIndex = 0; // 1 = newest line; 0 before any recall

    // Called when the lines change, and with the index of a recalled line.
    std::function<void()> OnChanged;
    std::function<void(int line)> OnShowLine;

    void AddLine(const QString &text);
    bool Recall(const QString &typed, const QString &direction, QString &recalled);

    // The backup file's name for a history file.
    static QString BackupFileName(const QString &historyFile);
};
