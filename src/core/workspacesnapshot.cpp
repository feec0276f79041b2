#include "core/workspacesnapshot.h"

#include "core/debuggerstate.h"
#include "core/helperscripts.h"
#include "core/octavesession.h"

#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/filenames.h"
#include "core/vexmirastrings.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <cstring>
#include <limits>


namespace {

// No line of a reply is longer than a path; a longer one means the file is
// not what Octave wrote, and reading it whole could take all memory.
constexpr qint64 MaxReplyLine = 64 * 1024;
// The names and path files are read whole; anything larger is not ours.
constexpr qint64 MaxListFile = 64 * 1024 * 1024;

// Reads a reply line by line and remembers why it stopped.
class TReplyReader
{
public:
    // One buffer for every line: asking the device for a new array of the
    // longest allowed line each time cost more than the parsing.
    explicit TReplyReader(QIODevice &in) : m_in(in), m_buffer(MaxReplyLine + 3, '\0') {}

    // The next line without its line end; false at the end of the data or
    // when the line cannot be a line of a text reply.
    bool ReadLine(QString &line)
    {
        if (m_failed || m_in.atEnd())
            return false;
        // At most MaxReplyLine + 2 bytes: a full line with CR LF.
        const qint64 got = m_in.readLine(m_buffer.data(), m_buffer.size());
        ++m_lineNo;
        qsizetype n = got > 0 ? qsizetype(got) : 0;
        const char *bytes = m_buffer.constData();
        if (n == 0 && m_in.atEnd())
            return false;
        if (n > 0 && bytes[n - 1] == '\n')
            --n;
        else if (!m_in.atEnd())
            return fail(QStringLiteral("line %1 is too long").arg(m_lineNo));
        if (n > 0 && bytes[n - 1] == '\r')
            --n;
        if (std::memchr(bytes, '\0', size_t(n)))
            return fail(QStringLiteral("line %1 holds binary data").arg(m_lineNo));
        // Folder and file names keep their bytes, UTF-8 or not.
        line = DecodeFileName(QByteArray::fromRawData(bytes, n));
        return true;
    }
    // A line that must hold one integer in [lo, hi].
    bool ReadInteger(qint64 &value, qint64 lo, qint64 hi)
    {
        QString line;
        if (!ReadLine(line))
            return false;
        return ToInteger(TrimBlanks(line), value, lo, hi);
    }
    bool ToInteger(const QString &text, qint64 &value, qint64 lo, qint64 hi)
    {
        bool ok = false;
        value = text.toLongLong(&ok, 10);
        if (!ok || value < lo || value > hi)
            return fail(QStringLiteral("line %1 holds no valid number").arg(m_lineNo));
        return true;
    }
    bool fail(const QString &why)
    {
        m_failed = true;
        m_problem = why;
        return false;
    }
    bool Failed() const { return m_failed; }
    // Why reading stopped early: a fault, or the end of the data.
    QString Problem() const
    {
        return m_failed ? m_problem : QStringLiteral("ends early after line %1").arg(m_lineNo);
    }

private:
    QIODevice &m_in;
    QByteArray m_buffer;
    bool m_failed = false;
    QString m_problem;
    int m_lineNo = 0;
};

constexpr qint64 IntMin = std::numeric_limits<int>::min();
constexpr qint64 IntMax = std::numeric_limits<int>::max();
constexpr qint64 CountMax = std::numeric_limits<qint64>::max();

bool readVariable(TReplyReader &r, TVariable &v)
{
    qint64 isGlobal = 0, bytes = 0, sparse = 0;
    if (!r.ReadLine(v.Name) || !r.ReadInteger(isGlobal, IntMin, IntMax)
        || !r.ReadInteger(bytes, std::numeric_limits<qint64>::min(), CountMax)
        || !r.ReadInteger(sparse, IntMin, IntMax) || !r.ReadLine(v.Size) || !r.ReadLine(v.VarClass))
        return false;
    v.IsGlobal = int(isGlobal);
    v.Bytes = bytes;
    v.Sparse = int(sparse);
    v.Selected = false;
    return true;
}

// A breakpoint or a stack frame: file, function name, line.
template<typename T>
bool readPlace(TReplyReader &r, T &place)
{
    QString file, function;
    qint64 line = 0;
    if (!r.ReadLine(file) || !r.ReadLine(function) || !r.ReadInteger(line, IntMin, IntMax))
        return false;
    place.FileName = TrimBlanks(file);
    place.FunctionName = TrimBlanks(function);
    place.Line = int(line);
    return true;
}

void deleteFile(const QString &fileName)
{
    QFile::remove(fileName);
}

void logMalformed(const QString &fileName, const QString &problem)
{
    if (AppSession)
        AppSession->LogText(FormatStr2(rsmalformedreply, fileName, problem));
}

// Lines as a string list loads them: CR LF, LF and CR end a line, and a
// line end at the very end adds no empty item. Folder names keep their bytes.
QStringList splitLines(const QByteArray &text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        out << DecodeFileName(text.mid(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        out << DecodeFileName(text.mid(start));
    return out;
}

// A names or path reply read whole; false (and logged) when it is missing,
// unreadable, too large or binary. The file is deleted once opened.
bool readListFile(const QString &fileName, QByteArray &text)
{
    if (!FileExistsAndOpenable(fileName))
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = f.read(MaxListFile + 1);
    const bool tooLarge = text.size() > MaxListFile;
    f.close();
    deleteFile(fileName);
    if (tooLarge || text.contains('\0')) {
        logMalformed(fileName, tooLarge ? QStringLiteral("too large") : QStringLiteral("holds binary data"));
        return false;
    }
    return true;
}

} // namespace

TWorkspaceSnapshot ReadWorkspaceSnapshot(QIODevice &in)
{
    TWorkspaceSnapshot s;
    TReplyReader r(in);

    // Header: four counts over one or more lines; the rest of the line that
    // holds the last one is ignored.
    qint64 counts[4] = {0, 0, 0, 0};
    int have = 0;
    QString line;
    QStringList rest; // what follows the last count on its line
    while (have < 4 && r.ReadLine(line)) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList tokens = line.split(blanks, Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (!r.ToInteger(tokens.at(i), counts[have], std::numeric_limits<qint64>::min(), CountMax))
                break;
            if (++have == 4) {
                rest = tokens.mid(i + 1);
                break;
            }
        }
        if (r.Failed())
            break;
    }
    if (have < 4) {
        s.Malformed = true;
        s.Problem = r.Failed() ? r.Problem() : QStringLiteral("ends before the header is complete");
        return s;
    }
    s.HeaderRead = true;
    const qint64 nVars = counts[0], nGroups = counts[1], nFrames = counts[2], nErrors = counts[3];
    // After the counts the helper tells whether the debugger is on and the
    // frame whose workspace is shown; a reader of the four counts alone
    // ignores them, and anything else there is ignored here.
    qint64 shownBlock = 0;
    if (rest.size() >= 2) {
        bool onOk = false, frameOk = false;
        const qint64 on = rest.at(0).toLongLong(&onOk);
        shownBlock = rest.at(1).toLongLong(&frameOk);
        if (onOk && frameOk && (on == 0 || on == 1) && shownBlock >= 0 && shownBlock <= nFrames) {
            s.DebuggerReported = true;
            s.DebuggerOn = on == 1;
        } else {
            shownBlock = 0;
        }
    }

    auto stop = [&]() {
        s.Malformed = true;
        s.Problem = r.Problem();
        return s;
    };
    if (!r.ReadLine(s.Folder))
        return stop();

    // Blocks are read one by one, never reserved by the announced count: a
    // huge count simply ends at the end of the data.
    for (qint64 i = 0; i < nVars; ++i) {
        TVariable v;
        if (!readVariable(r, v))
            return stop();
        if (!TrimBlanks(v.Name).isEmpty())
            s.Variables.append(v);
    }
    for (qint64 g = 0; g < nGroups; ++g) {
        qint64 n = 0;
        if (!r.ReadInteger(n, std::numeric_limits<qint64>::min(), CountMax))
            return stop();
        for (qint64 i = 0; i < n; ++i) {
            T_breakpoint b;
            if (!readPlace(r, b))
                return stop();
            if (!b.FileName.isEmpty())
                s.Breakpoints.append(b);
        }
    }
    for (qint64 i = 0; i < nFrames; ++i) {
        T_debugStack f;
        if (!readPlace(r, f))
            return stop();
        if (f.FileName.isEmpty())
            continue;
        if (i + 1 == shownBlock)
            s.ShownFrame = int(s.Stack.size());
        s.Stack.append(f);
    }
    // Without the helper's word the first frame is the one shown.
    if (!s.DebuggerReported && !s.Stack.isEmpty())
        s.ShownFrame = 0;
    // Error blocks (two texts, two numbers) carry nothing the system uses.
    for (qint64 i = 0; i < nErrors; ++i) {
        QString a, b;
        qint64 x = 0, y = 0;
        if (!r.ReadLine(a) || !r.ReadLine(b) || !r.ReadInteger(x, IntMin, IntMax) || !r.ReadInteger(y, IntMin, IntMax))
            return stop();
    }
    return s;
}

TWorkspaceSnapshot ReadWorkspaceSnapshot(const QByteArray &text)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadWorkspaceSnapshot(buffer);
}

void ApplyWorkspaceSnapshot(const TWorkspaceSnapshot &snapshot)
{
    TOctaveSession *session = TOctaveSession::Current();
    if (!snapshot.HeaderRead) {
        if (session)
            session->AnnounceUnreadableSnapshot();
        return;
    }
    QString newFolder;
    const QString &folder = snapshot.Folder;
    if (IsExistingFolder(folder)) {
        CurrentOctaveDir = folder;
        newFolder = folder;
    } else if (folder.isEmpty() || folder.contains(QChar::ReplacementCharacter)) {
        // Octave's folder could not be carried (a line break in its name, or
        // Octave's own replacement of bytes): the one known before is not it.
        CurrentOctaveDir.clear();
    }
    WorkspaceVariables = snapshot.Variables;
    BreakpointList = snapshot.Breakpoints;
    DebugStackFrames = snapshot.Stack;
    NoteDebuggerSnapshot(snapshot.DebuggerReported ? snapshot.DebuggerOn : !snapshot.Stack.isEmpty(),
                         snapshot.ShownFrame);
    if (session)
        session->AnnounceSnapshot(newFolder);
}

void ApplyOctaveFolder(const QString &folder)
{
    if (!IsExistingFolder(folder))
        return;
    CurrentOctaveDir = folder;
    if (TOctaveSession *session = TOctaveSession::Current())
        session->AnnounceFolder(folder);
}

void RequestVariables(bool awaitsPrompt)
{
    SendOctaveRequest(GetOctaveCommand(cmdGetVars), awaitsPrompt, RequestFor(TRequestPurpose::Snapshot));
}

void ParseVariablesSnapshot(const QString &fileName)
{
    QFile f(fileName);
    if (!FileExistsAndOpenable(fileName) || !f.open(QIODevice::ReadOnly)) {
        if (TOctaveSession *session = TOctaveSession::Current())
            session->AnnounceUnreadableSnapshot();
        return;
    }
    const TWorkspaceSnapshot snapshot = ReadWorkspaceSnapshot(f);
    f.close();
    deleteFile(fileName);
    if (snapshot.Malformed)
        logMalformed(fileName, snapshot.Problem);
    ApplyWorkspaceSnapshot(snapshot);
}

void LoadCompletionNames(const QString &fileName)
{
    QByteArray text;
    if (readListFile(fileName, text))
        CompletionNames = splitLines(text);
}

QStringList SplitOctavePathText(const QByteArray &text)
{
    QStringList folders;
    // Octave's own path separator: it cannot occur inside a path entry.
    for (const QString &line : splitLines(text))
        folders += line.split(QLatin1Char(':'));
    return folders;
}

void LoadOctavePathList(const QString &fileName)
{
    QByteArray text;
    if (!readListFile(fileName, text))
        return;
    OctavePathList = SplitOctavePathText(text);
    if (TOctaveSession *session = TOctaveSession::Current())
        session->AnnounceLoadPath(OctavePathList);
}

void GetVarsReply(const QString &indexFile)
{
    QFile f(indexFile);
    if (!FileExistsAndOpenable(indexFile) || !f.open(QIODevice::ReadOnly))
        return;
    QString names[3];
    TReplyReader r(f);
    for (QString &name : names)
        if (!r.ReadLine(name))
            break;
    f.close();
    deleteFile(indexFile);
    if (r.Failed()) {
        // A damaged index names nothing that could be trusted.
        logMalformed(indexFile, r.Problem());
        for (QString &name : names)
            name.clear();
    }
    // The index may only name our own reply files: anything else is neither
    // read nor deleted.
    for (QString &name : names)
        if (!name.isEmpty() && !IsInReplyFolder(name)) {
            logMalformed(indexFile, QStringLiteral("names a file outside the reply folder"));
            name.clear();
        }
    ParseVariablesSnapshot(names[0]);
    LoadCompletionNames(names[1]);
    LoadOctavePathList(names[2]);
}
