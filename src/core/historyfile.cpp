// The history file on disk: reading, safe writing, the backup file.
#include "core/historyfile.h"

#include "core/globalvariables.h"
#include "core/appsession.h"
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

const QString kDefaultHistoryName = QStringLiteral("history.hst");
const QString kBackupName = QStringLiteral("history_backup.hst");

// Length of the well-formed UTF-8 sequence at p (at most n bytes), or 0.
int utf8SequenceLength(const uchar *p, qsizetype n)
{
    const uchar b = p[0];
    int len;
    uchar lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (b == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (n < len || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return len;
}

THistoryFileStatus failure(int code)
{
    if (code == 0)
        code = 101; // the device failed without saying why: a write error

    THistoryFileStatus s;
    s.Ok = false;
    s.IOCode = code;
    IOErrorText(code, s.ErrorText);
    return s;
}

// A write that failed, in the old routines' words and the system's.
THistoryFileStatus writeFailure(const TFileError &error)
{
    THistoryFileStatus s = failure(IOResultOfErrno(error.SystemError, true));
    s.ErrorText += QStringLiteral(" (") + qt_error_string(error.SystemError) + QLatin1Char(')');
    s.Error = error;
    return s;
}

QByteArray encodedLines(const THistoryLineList &lines)
{
    return lines.joinedBytes(0, lines.size(), "\r\n", true);
}

// A history file or backup that is not a regular file is never written.
THistoryFileStatus refusedTarget(const QString &fileName)
{
    QString reason;
    if (MayReplaceFile(fileName, &reason))
        return {};
    THistoryFileStatus s = failure(101); // a write error
    s.ErrorText = reason;
    return s;
}

} // namespace

QString DecodeHistoryText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    if (QUtf8StringView(data).isValidUtf8())
        return QString::fromUtf8(data);
    QString out;
    out.reserve(data.size());
    const uchar *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            out += QLatin1Char(char(p[i]));
            ++i;
            continue;
        }
        const int len = utf8SequenceLength(p + i, n - i);
        if (len == 0) {
            out += QChar(ushort(p[i])); // Latin-1
            ++i;
        } else {
            out += QString::fromUtf8(reinterpret_cast<const char *>(p + i), len);
            i += len;
        }
    }
    return out;
}

QStringList SplitHistoryLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

QStringList HistoryEntriesOf(const QString &command)
{
    if (!command.contains(QLatin1Char('\n')) && !command.contains(QLatin1Char('\r')))
        return command.isEmpty() ? QStringList() : QStringList{command};
    QString text = command;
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
    lines.clear();
    QByteArray data;
    const TRegularFileRead read = ReadOwnFile(fileName, MaxHistoryFileBytes(Maxlinecount), data);
    if (read.Result == TRegularFileRead::Missing)
        return {};
    if (!read.Ok()) {
        THistoryFileStatus s = failure(100); // a read error
        s.ErrorText = QStringLiteral("%1 was not read: %2.").arg(fileName, read.Reason);
        return s;
    }
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const bool utf8 = QUtf8StringView(data).isValidUtf8();
    // The file's own buffer becomes the lines, joined by LF, by dropping the
    // line ends' CRs in place; bytes that are not UTF-8 stay as they are.
    char *const begin = data.data();
    const char *p = begin;
    const char *const end = begin + data.size();
    char *out = begin;
    qsizetype count = 0;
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
    return lines.joinedUtf8(from, "\n", false);
}

THistoryFileStatus SaveHistoryFile(const QString &fileName, const THistoryLineList &lines)
{
    if (const THistoryFileStatus refused = refusedTarget(fileName); !refused.Ok)
        return refused;
    TFileError error;
    if (!WriteFileSafely(fileName, encodedLines(lines), TFileAccess::Private, &error))
        return writeFailure(error);
    return {};
}

THistoryFileStatus AppendHistoryBackup(const QString &backupFile, const THistoryLineList &lines)
{
    if (const THistoryFileStatus refused = refusedTarget(backupFile); !refused.Ok)
        return refused;
    TFileError error;
    if (!AppendFileSafely(backupFile, encodedLines(lines), TFileAccess::Private, &error))
        return writeFailure(error);
    return {};
}

QString DefaultHistoryFile()
{
    return (AppSession ? AppSession->AppTempFolder() : QString()) + kDefaultHistoryName;
}

QString HistoryBackupFileName(const QString &historyFile)
{
    const QString file = TrimBlanks(historyFile).isEmpty() ? DefaultHistoryFile() : historyFile;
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
    return QStringLiteral("Error - History saving <") + errorText + QStringLiteral("> to") + fileName;
}

QString HistorySaveErrorMessage(const QString &errorText)
{
    return rshistoryerror + QLatin1Char('\n') + errorText;
}
