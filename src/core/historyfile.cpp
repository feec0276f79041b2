// The history file on disk: reading, safe writing, the backup file.
#include "core/historyfile.h"

#include "core/globalvariables.h"
#include "core/appsession.h"
#include "core/filenames.h"
#include "core/safefile.h"
#include "core/regularfile.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

#include <algorithm>
#include <cstring>

namespace {

// Both names are joined to a folder that ends in a path delimiter: the default one in
// DefaultHistoryFile and PlanHistorySave, and the backup one next to whichever history file is in
// use.
const QString kDefaultHistoryName = QStringLiteral("history.hst");
const QString kBackupName = QStringLiteral("history_backup.hst");

// A write that failed or was refused: the refusal's reason, or the old
// routines' words and the system's.
THistoryFileStatus writeFailure(const TFileError &error)
{
    // A refused write keeps the writer's own reason as the text. Any other failure gets the I/O
    // error text derived from its errno, followed by Qt's system message in parentheses.
    THistoryFileStatus s;
    s.Ok = false;
    s.Error = error;
    if (error.Refused) {
        s.ErrorText = error.Message;
    } else {
        IOErrorText(IOResultOfErrno(error.SystemError, true), s.ErrorText);
        s.ErrorText += QStringLiteral(" (") + qt_error_string(error.SystemError) + QLatin1Char(')');
    }
    return s;
}

QByteArray encodedLines(const THistoryLineList &lines)
{
    // Each line ends with CR LF, the last one too. Loaded lines are written back as they were
    // read, so bytes that are not UTF-8 come back out unchanged.
    return lines.joinedBytes(0, lines.size(), "\r\n", true);
}

} // namespace

QString DecodeHistoryText(const QByteArray &bytes)
{
    // Only a leading UTF-8 byte-order mark is stripped; one found later in the bytes is decoded
    // like any other text.
    return DecodeUtf8OrLatin1(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

QStringList SplitHistoryLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // The text "a\nb\n" splits into "a", "b" and "", so that trailing empty piece is dropped. The
    // text "a\n\nb" keeps its inner empty line.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

QStringList HistoryEntriesOf(const QString &command)
{
    // A command with no line break is one entry, or no entry at all when it is empty.
    if (!command.contains(QLatin1Char('\n')) && !command.contains(QLatin1Char('\r')))
        return command.isEmpty() ? QStringList() : QStringList{command};
    QString text = command;
    // All three line-end styles become LF, and the empty pieces left by consecutive breaks are
    // dropped, so "a\r\n\r\nb" gives "a" and "b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList entries;
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (!l.isEmpty())
            entries << l;
    return entries;
}

THistoryFileStatus LoadHistoryFile(const QString &fileName, THistoryLineList &lines)
{
    // The list is cleared first, so every return, a failure included, leaves the caller with no
    // stale lines.
    lines.clear();
    QByteArray data;
    const TRegularFileRead read = ReadOwnFile(fileName, MaxHistoryFileBytes(Maxlinecount), data);
    // A missing file returns the default status, which is Ok, with an empty list.
    if (read.Result == TRegularFileRead::Missing)
        return {};
    if (!read.Ok()) {
        THistoryFileStatus s;
        s.Ok = false;
        s.ErrorText = QStringLiteral("%1 was not read: %2.").arg(fileName, read.Reason);
        // The error gets the class EInOutError and the same text. It counts as refused only when
        // the reader refused the file rather than failing to read it.
        s.Error = {QStringLiteral("EInOutError"), s.ErrorText, 0, read.Result == TRegularFileRead::Refused};
        return s;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Validity is checked before the CRs are dropped. Each CR is a single ASCII byte, so removing
    // it cannot change whether the bytes are valid UTF-8.
    const bool utf8 = QUtf8StringView(data).isValidUtf8();
    // The file's own buffer becomes the lines, joined by LF, by dropping the
    // line ends' CRs in place; bytes that are not UTF-8 stay as they are.
    char *const begin = data.data();
    const char *p = begin;
    const char *const end = begin + data.size();
    char *out = begin;
    qsizetype count = 0;
    // The output never overtakes the input, because each line writes at most one LF for the LF it
    // used up. For example, "a\r\nb\r\n" compacts to "a\nb" with a count of 2, and "a\n\n" gives
    // "a\n" with a count of 2.
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        if (count++ > 0)
            *out++ = '\n';
        if (out != p)
            memmove(out, p, size_t(lineEnd - p));
        out += lineEnd - p;
        p = nl ? nl + 1 : end;
    }
    data.truncate(out - begin);
    // The count is passed so that FromUtf8Text can reserve its offset table. Empty lines count as
    // lines even though they leave no bytes.
    lines = THistoryLineList::FromUtf8Text(data, count, utf8);
    return {};
}

qint64 MaxHistoryFileBytes(int maxLines)
{
    // Generous: a long pasted line costs no history, only a file far past
    // anything the line limit lets the program write is refused.
    return qint64(64) * 1024 * 1024 + qint64(std::clamp(maxLines, 0, MaxHistoryLines)) * 256;
}

QByteArray HistoryEditorText(const THistoryLineList &lines, qsizetype from)
{
    // The text is not terminated, so the editor text has no final LF.
    return lines.joinedUtf8(from, "\n", false);
}

THistoryFileStatus SaveHistoryFile(const QString &fileName, const THistoryLineList &lines)
{
    // The writer refuses what is no regular file, with the reason.
    TFileError error;
    // Private access gives the file mode 0600, as the header states.
    if (!WriteFileSafely(fileName, encodedLines(lines), TFileAccess::Private, &error))
        return writeFailure(error);
    return {};
}

THistoryFileStatus AppendHistoryBackup(const QString &backupFile, const THistoryLineList &lines)
{
    TFileError error;
    if (!AppendFileSafely(backupFile, encodedLines(lines), TFileAccess::Private, &error))
        return writeFailure(error);
    return {};
}

QString DefaultHistoryFile()
{
    // Without an AppSession the bare file name is returned, with no folder in front of it.
    return (AppSession ? AppSession->AppTempFolder() : QString()) + kDefaultHistoryName;
}

QString HistoryBackupFileName(const QString &historyFile)
{
    const QString file = TrimBlanks(historyFile).isEmpty() ? DefaultHistoryFile() : historyFile;
    // For "/x/h.hst" the path is "/x", so the backup file is "/x/history_backup.hst".
    return IncludeTrailingPathDelimiter(QFileInfo(file).path()) + kBackupName;
}

THistorySavePlan PlanHistorySave(bool useHistoryFile, const QString &historyFile, const QString &configFolder)
{
    THistorySavePlan plan;
    if (!useHistoryFile)
        return plan;
    const QString defaultFile = IncludeTrailingPathDelimiter(configFolder) + kDefaultHistoryName;
    plan.Action = THistorySavePlan::Write;
    if (TrimBlanks(historyFile).isEmpty()) {
        plan.FileName = defaultFile;
    } else if (QFileInfo::exists(historyFile) || historyFile == defaultFile) {
        plan.FileName = historyFile;
    } else {
        // The file chosen earlier has gone: ask where the history goes.
        plan.Action = THistorySavePlan::Ask;
        const QString sub = IncludeTrailingPathDelimiter(configFolder) + QStringLiteral("config");
        // The save dialog starts in the "config" subfolder when it exists, and otherwise in the
        // configuration folder itself.
        plan.InitialDir = QFileInfo(sub).isDir() ? sub : configFolder;
    }
    return plan;
}

QString HistorySavedLogLine(const QString &fileName)
{
    return QStringLiteral("History saved to ") + fileName;
}

QString HistorySaveErrorLogLine(const QString &errorText, const QString &fileName)
{
    return QStringLiteral("Error - History saving <") + errorText + QStringLiteral("> to ") + fileName;
}

QString HistorySaveErrorMessage(const QString &errorText)
{
    return rshistoryerror + QLatin1Char('\n') + errorText;
}
