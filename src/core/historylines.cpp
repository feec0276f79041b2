// The command history as plain lines, with roll-over and recall.
#include "core/historylines.h"

#include "core/globalvariables.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

QString THistoryLines::BackupFileName(const QString &historyFile)
{
    return HistoryBackupFileName(historyFile);
}

void THistoryLines::changed()
{
    if (OnChanged)
        OnChanged();
}

void THistoryLines::AddLine(const QString &text)
{
    const QStringList entries = HistoryEntriesOf(text);
    if (entries.isEmpty())
        return;
    const int before = Lines.size();
    for (const QString &entry : entries)
        if (Lines.isEmpty() || Lines.last() != entry)
            Lines << entry;
    if (usehistoryfile && Lines.size() > Maxlinecount) {
        const QString backup = BackupFileName(HistoryFile);
        LastBackupStatus = AppendHistoryBackup(backup, Lines);
        // When the backup cannot be written the lines stay: nothing is lost.
        if (LastBackupStatus.Ok) {
            Lines.clear();
            Lines << QStringLiteral("% ") + FormatStr1(rshistorymaxachieved, backup);
            changed();
            return;
        }
    }
    if (OnAppended)
        OnAppended(before);
    else
        changed();
}

THistoryFileStatus THistoryLines::LoadFile(const QString &fileName)
{
    THistoryLineList lines;
    const THistoryFileStatus status = LoadHistoryFile(fileName, lines);
    if (status.Ok) {
        Lines = std::move(lines);
        RecallIndex = 0;
        changed();
    }
    return status;
}

THistoryFileStatus THistoryLines::SaveFile(const QString &fileName) const
{
    return SaveHistoryFile(fileName, Lines);
}

void THistoryLines::DeleteLines(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(Lines.size()) - 1);
    if (first > last)
        return;
    Lines.remove(first, last - first + 1);
    changed();
}

bool THistoryLines::Recall(const QString &typedText, const QString &direction, QString &recalled)
{
    const QString typed = TrimBlanks(typedText);
    const int n = Lines.size();
    if (n == 0)
        return false;
    const bool up = direction == QLatin1String("up");
    int &k = RecallIndex;
    auto lineAt = [this, n](int pos) { return Lines.at(n - pos); };
    auto show = [this, n](int pos) {
        if (OnShowLine)
            OnShowLine(n - pos);
    };

    if (typed.isEmpty()) {
        if (up) {
            k = k + 1;
            if (k > n)
                k = 1;
            recalled = lineAt(k);
            show(k);
            return true;
        }
        k = k - 1;
        if (k < 1) {
            recalled.clear();
            k = n;
            return true;
        }
        recalled = lineAt(k);
        show(k);
        return true;
    }

    if (up) {
        k = k + 1;
        if (k > n) {
            k = n;
            return false;
        }
        return recallStartingWith(typed, k, true, recalled);
    }
    k = k - 1;
    if (k < 1) {
        k = 1;
        return false;
    }
    if (k > n) {
        k = n - 1;
        recalled.clear();
        return true;
    }
    return recallStartingWith(typed, k, false, recalled);
}

bool THistoryLines::recallStartingWith(const QString &typed, int from, bool towardsOldest, QString &recalled)
{
    const int n = Lines.size();
    const qsizetype line = Lines.indexStartingWith(typed, n - from, towardsOldest);
    if (line < 0)
        return false;
    recalled = Lines.at(line).mid(typed.size());
    RecallIndex = n - int(line);
    if (OnShowLine)
        OnShowLine(int(line));
    return true;
}
