// The command history as plain lines, with roll-over and recall.
#include "core/historylines.h"

#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QFile>
#include <QLockFile>
#include <QUtf8StringView>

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
    // Each entry that equals the line before it is skipped, within the pasted text too, so "a\na"
    // adds one line.
    const QStringList entries = HistoryEntriesOf(text);
    if (entries.isEmpty())
        return;
    // OnAppended gets the index of the first new line. If every entry was a duplicate, this index
    // equals the size.
    const int before = Lines.size();
    for (const QString &entry : entries)
        if (Lines.isEmpty() || Lines.last() != entry)
            Lines << entry;
    // When the roll-over fails, the lines stay and are reported as an ordinary append.
    if (usehistoryfile && Lines.size() > Maxlinecount && rollOver(Lines, HistoryFile)) {
        changed();
        return;
    }
    if (OnAppended)
        OnAppended(before);
    else
        changed();
}

bool THistoryLines::rollOver(THistoryLineList &lines, const QString &historyFile)
{
    const QString backup = BackupFileName(historyFile);
    // The outcome is kept in LastBackupStatus, and a failure leaves the lines in memory untouched.
    LastBackupStatus = AppendHistoryBackup(backup, lines);
    // When the backup cannot be written the lines stay: nothing is lost.
    if (!LastBackupStatus.Ok)
        return false;
    lines.clear();
    // After a successful backup, the history becomes a single comment line that names the backup
    // file.
    lines << QStringLiteral("% ") + FormatStr1(rshistorymaxachieved, backup);
    return true;
}

THistoryFileStatus THistoryLines::LoadFile(const QString &fileName)
{
    THistoryLineList lines;
    const THistoryFileStatus status = LoadHistoryFile(fileName, lines);
    if (status.Ok) {
        // A failed read leaves the current history and the remembered file as they were.
        Lines = std::move(lines);
        RecallIndex = 0;
        RememberFile(fileName);
        changed();
    }
    return status;
}

void THistoryLines::RememberFile(const QString &fileName)
{
    m_fileName = fileName;
    // This copy of what the file held lets mergeWithFile find lines that another instance wrote
    // since.
    m_fileLines = Lines;
    m_fileUnread = false;
}

void THistoryLines::KeepUnreadFile(const QString &fileName)
{
    RememberFile(fileName);
    m_fileUnread = true;
    // The file's contents were never read into Lines, so saving appends this run's lines instead
    // of replacing the file. The counter tracks how many lines have been appended so far.
    m_appendedToUnread = 0;
}

THistoryFileStatus THistoryLines::appendToUnreadFile()
{
    // Nothing has been added since the last append.
    if (m_appendedToUnread >= Lines.size())
        return {};
    THistoryLineList added;
    // Its last line may lack its line end: the first one added must not
    // join it.
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1)) {
        char last = 0;
        if (file.read(&last, 1) == 1 && last != '\n')
            added << QString();
    }
    file.close();
    for (qsizetype i = m_appendedToUnread; i < Lines.size(); ++i)
        added << Lines.at(i);
    const THistoryFileStatus status = AppendHistoryBackup(m_fileName, added);
    if (status.Ok)
        m_appendedToUnread = Lines.size();
    return status;
}

bool THistoryLines::mergeWithFile(const QString &fileName, THistoryLineList &merged) const
{
    THistoryLineList now;
    // A merge happens only with the same file that was remembered, and only when that file exists
    // and reads.
    if (fileName != m_fileName || !IsExistingFile(fileName) || !LoadHistoryFile(fileName, now).Ok)
        return false;
    const qsizetype read = m_fileLines.size();
    // If [a,b] was read and the file now holds [a,b,c], this is true, and the size differs, so a
    // merge follows.
    const bool onlyAdded = now.beginsWith(m_fileLines); // the other instance's new lines follow ours
    if (onlyAdded && now.size() == read)
        return false; // nobody else wrote
    // Lines still held from the file come first and this run's new ones
    // last; what the other instance added goes between them.
    const qsizetype kept = Lines.fileLineCount();
    QList<QByteArray> parts;
    qsizetype count = 0;
    auto add = [&](const THistoryLineList &from, qsizetype first, qsizetype last) {
        if (first < last) {
            parts << from.joinedBytes(first, last, "\n", false);
            count += last - first;
        }
    };
    if (onlyAdded) {
        // The lines still held from the file come first; fewer may be held after deletions.
        add(Lines, 0, kept);
        add(now, read, now.size());
    } else {
        add(now, 0, now.size()); // changed otherwise (deleted, rolled over): taken as it is
    }
    add(Lines, kept, Lines.size());
    const QByteArray text = parts.join('\n');
    // The parts may be raw file bytes, so the joined text is checked for UTF-8 again.
    merged = THistoryLineList::FromUtf8Text(text, count, QUtf8StringView(text).isValidUtf8());
    return true;
}

THistoryFileStatus THistoryLines::SaveFile(const QString &fileName)
{
    // Two instances that end at once take turns; a lock that cannot be had
    // (a folder we may not create files in) does not stop the save.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    // The result of tryLock is ignored. QLockFile's destructor releases the lock on every return.
    lock.tryLock(5000);
    // For a file that was kept unread, new lines are appended and no merge takes place.
    if (m_fileUnread && fileName == m_fileName && IsExistingFile(fileName))
        return appendToUnreadFile();
    THistoryLineList lines;
    const bool merged = mergeWithFile(fileName, lines);
    if (merged && usehistoryfile && lines.size() > Maxlinecount)
        rollOver(lines, fileName);
    const THistoryFileStatus status = SaveHistoryFile(fileName, merged ? lines : Lines);
    if (!status.Ok)
        return status;
    if (merged) {
        // The merged lines are adopted only after they were written.
        Lines = std::move(lines);
        RecallIndex = 0;
        changed();
    }
    // The file is remembered as just written, so the next save compares against it.
    RememberFile(fileName);
    return status;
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
    // k counts back from the newest line: 1 is the last line, n the first, and lineAt(k) is
    // Lines.at(n - k).
    int &k = RecallIndex;
    auto lineAt = [this, n](int pos) { return Lines.at(n - pos); };
    auto show = [this, n](int pos) {
        if (OnShowLine)
            OnShowLine(n - pos);
    };

    if (typed.isEmpty()) {
        if (up) {
            k = k + 1;
            // With nothing typed, going up past the oldest line wraps to the newest.
            if (k > n)
                k = 1;
            recalled = lineAt(k);
            show(k);
            return true;
        }
        k = k - 1;
        // Going down past the newest line gives empty text and sets k to n, so the next up wraps
        // to the newest.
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
        // A prefix search stops at the oldest line and reports no match.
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
    // A position beyond the oldest line clears the text and moves to n - 1.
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
    // n - from turns a position into an index, and the search includes that line.
    const qsizetype line = Lines.indexStartingWith(typed, n - from, towardsOldest);
    if (line < 0)
        return false;
    // Only the rest after the prefix is returned: for "plo" and the line "plot(x)" it is "t(x)".
    recalled = Lines.at(line).mid(typed.size());
    // The next step continues from the line that was found.
    RecallIndex = n - int(line);
    if (OnShowLine)
        OnShowLine(int(line));
    return true;
}
