/*
 * Runs the two local-socket message servers and routes what they receive. acceptConnections reads
 * each connection until the peer disconnects, within MaxMessageBytes and MessageTimeoutMs, and
 * only then passes the text to the subclass's HandleMessage. The communication server splits "word
 * TAB argument", looks the word up in kWords, and sends it to a registered word handler, the
 * viewer loader, the load-vars handler or a plain delete; reply files are accepted only inside the
 * reply folder. The file server passes an existing file's name to the open-file handler. Handlers
 * sit in function-local statics set through the Set functions, and log lines wait in
 * pendingLogLines until AppSession exists.
 */
#include "core/messageserver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/executeoctavecommands.h"
#include "core/helperscripts.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/uiseam.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

#include <memory>
#include <utility>

// InitializeIPCServers creates both servers and FinalizeIPCServers deletes them; outside that span
// both pointers are null.
Tvexmira_octave_communication *CommunicationServer = nullptr;
Tvexmira_FileServer *FileServer = nullptr;
// LoadVarsReply overwrites this on every reply it reads, so a reply that yields no entries empties
// it.
QVector<TLoadVarsEntry> LoadVarsEntries;
QString LoadVarsSourceFile;
QString LoadVarsSourceOption;

namespace {

// StartOctaveServer stores the pid here before it tries to listen, so OctaveServerId reports the
// new pid even when listening fails.
qint64 g_serverId = 0;

// Marks a connection whose message must not be handled (cut off, or sent to
// a server that has been restarted since).
const char *const kDropped = "vexmiraDropped";

// Each registry below is a function-local static, made on its first call rather than at program
// load.
QHash<QString, TWordHandler> &wordHandlers()
{
    static QHash<QString, TWordHandler> handlers;
    return handlers;
}
TViewerLoader &viewerLoader()
{
    static TViewerLoader loader;
    return loader;
}
TLoadVarsHandler &loadVarsHandler()
{
    static TLoadVarsHandler handler;
    return handler;
}
// Counts the outstanding Vexmira_LoadVars requests per data file: NoteLoadVarsRequest adds one,
// LoadVarsReply takes one and removes the key at zero.
QHash<QString, int> &pendingLoadFiles()
{
    static QHash<QString, int> files;
    return files;
}
TOpenFileHandler &openFileHandler()
{
    static TOpenFileHandler handler;
    return handler;
}

// The file server starts before the session log exists: its lines wait.
QStringList &pendingLogLines()
{
    static QStringList lines;
    return lines;
}

// std::exchange empties the queue before writing, so each line is logged once; while AppSession is
// null the queue just keeps growing.
void flushLog()
{
    if (AppSession)
        for (const QString &line : std::exchange(pendingLogLines(), QStringList()))
            AppSession->LogText(line);
}

// Every line is queued first and then flushed, so lines written before the session log existed
// still come out ahead of later ones.
void log(const QString &text)
{
    pendingLogLines() << text;
    flushLog();
}

// Empty unless the per-user folder was unusable and mkdtemp made a folder for this run; it is
// reused while it stays private and under the current temporary folder.
QString fallbackSocketFolder;

QString systemErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Picks the route in HandleMessage: WordOnly runs the handler on the raw argument; Registry,
// Viewer, LoadVars and Gov first need an existing file in the reply folder; Ignored words are
// known but dropped.
enum class WordKind { WordOnly, Registry, Viewer, LoadVars, Gov, Ignored };

struct WordRow {
    const char *word;
    WordKind kind;
};

// Word-only words first, then the reply words in the order they are matched.
const WordRow kWords[] = {
    {"clc", WordKind::WordOnly},
    {"history", WordKind::WordOnly},
    {"Vexmira_cest", WordKind::WordOnly},
    {"Vexmira_GetVars", WordKind::Registry},
    {"Vexmira_m2", WordKind::Registry},
    {"Vexmira_GetVars2", WordKind::Ignored},
    {"Vexmira_DataView", WordKind::Viewer},
    {"Vexmira_StView", WordKind::Viewer},
    {"Vexmira_PathList", WordKind::Registry},
    {"Vexmira_CellView", WordKind::Viewer},
    {"Vexmira_ChView", WordKind::Viewer},
    {"Vexmira_LoadVars", WordKind::LoadVars},
    {"Vexmira_PckList", WordKind::Registry},
    {"Vexmira_gov", WordKind::Gov},
    {"Vexmira_ocnf", WordKind::Registry},
    {"Vexmira_gpd", WordKind::Registry},
    {"Vexmira_cmp", WordKind::Ignored},
    {"open", WordKind::Registry},
    {"edit", WordKind::Registry},
};

// Linear, case-sensitive exact match; null for an unknown word, which HandleMessage drops and
// SetWordHandler refuses.
const WordRow *findWord(const QString &word)
{
    for (const WordRow &r : kWords)
        if (word == QLatin1String(r.word))
            return &r;
    return nullptr;
}

// "Names an existing file": anything but a folder.
bool namesExistingFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

} // namespace

// ---- The socket folder ------------------------------------------------------------

QString PrivateFolderProblem(const QString &folder, uid_t owner)
{
    // lstat rather than stat, so a link is examined and refused itself instead of the folder it
    // points to. The checks run in order and the first failure wins; for example, a folder of the
    // user with mode 0755 gives "other users may enter it", because 0755 & 077 = 055.
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return systemErrorText(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != owner)
        return QStringLiteral("it belongs to another user");
    if (st.st_mode & 077)
        return QStringLiteral("other users may enter it");
    return QString();
}

QString MessageSocketFolder(QString *problem)
{
    // The canonical temporary folder, as vcom resolves it.
    QString base = QDir(QDir::tempPath()).canonicalPath();
    // canonicalPath is empty when the folder does not exist; the path is then used as given.
    if (base.isEmpty())
        base = QDir::tempPath();
    // This avoids a double slash: with "/" the name would be "//vexmira-1000", while the empty
    // base gives "/vexmira-1000".
    if (base == QLatin1String("/"))
        base.clear();
    const QString fixed = base + QStringLiteral("/vexmira-") + QString::number(::geteuid());
    const QByteArray fixedName = QFile::encodeName(fixed);
    // made is 0 on success, else errno. A new folder and an existing one (EEXIST) both go through
    // PrivateFolderProblem, so a folder someone made beforehand must pass the same tests; any
    // other mkdir error becomes the problem text.
    const int made = ::mkdir(fixedName.constData(), 0700) == 0 ? 0 : errno;
    const QString why = made && made != EEXIST ? systemErrorText(made) : PrivateFolderProblem(fixed, ::geteuid());
    if (why.isEmpty())
        return fixed;
    // Someone else holds the name: a folder of this run's own, made anew
    // when the temporary folder changed or the last one went.
    const bool fallbackUsable = fallbackSocketFolder.startsWith(base + QLatin1Char('/'))
                                && PrivateFolderProblem(fallbackSocketFolder, ::geteuid()).isEmpty();
    // A new fallback is made when none exists yet, when the base changed (for example, TMPDIR now
    // points elsewhere) or when the old one is no longer private.
    if (!fallbackUsable) {
        // mkdtemp replaces the six X's in place and creates the folder with mode 0700, which is
        // why the name is decoded from pattern afterwards.
        QByteArray pattern = fixedName + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            const QString text = QStringLiteral("%1 cannot be used (%2), and no folder of its own could be made in %3: %4")
                                     .arg(fixed, why, base, systemErrorText(errno));
            if (problem)
                *problem = text;
            return QString();
        }
        fallbackSocketFolder = QFile::decodeName(pattern);
        log(QStringLiteral("The socket folder %1 cannot be used: %2. The sockets lie in %3 for this run; "
                           "another copy of Vexmira will not find this one's file server.")
                .arg(fixed, why, fallbackSocketFolder));
    }
    return fallbackSocketFolder;
}

QString MessageSocketPath(const QString &name)
{
    // An empty folder gives an empty path, so callers can tell that no socket can be had.
    const QString folder = MessageSocketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString ListenFailureText(const QLocalServer &server, const QString &socketPath)
{
    // Qt binds in a temporary folder named after the socket, then renames.
    sockaddr_un addr;
    // addr is used only for the size of sun_path. The 8 extra bytes leave room for the temporary
    // name Qt binds under: with a 108-byte sun_path, any path of 100 bytes or more is refused (100
    // + 8 >= 108).
    if (QFile::encodeName(socketPath).size() + 8 >= qsizetype(sizeof addr.sun_path))
        return QStringLiteral("the path is too long for a socket");
    QString text = server.errorString();
    text.remove(QStringLiteral("QLocalServer::listen: "));
    static const QRegularExpression unknown(QStringLiteral("Unknown error (\\d+)"));
    const QRegularExpressionMatch m = unknown.match(text);
    // Only the first match is replaced; for example, "Unknown error 13" becomes strerror(13)'s
    // text.
    if (m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), systemErrorText(m.captured(1).toInt()));
    return text;
}

// ---- TMessageServer ------------------------------------------------------------

TMessageServer::TMessageServer(QObject *parent) : QLocalServer(parent)
{
    // Restricts the socket file to this user, on top of the private folder.
    setSocketOptions(QLocalServer::UserAccessOption);
    connect(this, &QLocalServer::newConnection, this, &TMessageServer::acceptConnections);
}

bool TMessageServer::ServerIsRunning(const QString &name)
{
    const QString path = MessageSocketPath(name);
    if (path.isEmpty())
        return false;
    // A socket file of another user counts as taken at once: probing it could
    // wait on a server that never answers.
    const QFileInfo socketFile(path);
    // This test comes before any probe, so a foreign socket in the folder never makes this call
    // wait.
    if (socketFile.exists() && socketFile.ownerId() != ::geteuid())
        return true;
    QLocalSocket probe;
    probe.connectToServer(path);
    // The probe sends nothing before aborting, so the server sees an empty message; both
    // HandleMessage overrides return at once on empty text.
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

bool TMessageServer::listenInSocketFolder(const QString &name, QString *failure)
{
    // failure is written without a null check, so callers must pass one.
    QString problem;
    const QString folder = MessageSocketFolder(&problem);
    if (folder.isEmpty()) {
        *failure = QStringLiteral("Vexmira cannot listen for messages: %1.").arg(problem);
        return false;
    }
    const QString path = folder + QLatin1Char('/') + name;
    if (listen(path))
        return true;
    *failure = QStringLiteral("Vexmira cannot listen at %1: %2.").arg(path, ListenFailureText(*this, path));
    return false;
}

void TMessageServer::reportListenFailure(const QString &text, const QString &consequence)
{
    log(text);
    // Every failure is logged, but this server object shows the dialog only once.
    if (!std::exchange(m_failureTold, true))
        MessageDlg(rswarning, text + QLatin1Char('\n') + consequence, mtWarning, mbOK);
}

void TMessageServer::acceptConnections()
{
    // nextPendingConnection returns null once the queue is empty, so all waiting connections are
    // taken per signal.
    while (QLocalSocket *socket = nextPendingConnection()) {
        struct State {
            QByteArray data;
            bool dropped = false;
            bool done = false;
        };
        // The state is shared by the three lambdas and lives as long as any of them. done stops a
        // message from being handled twice by the disconnect handler, the check below or the
        // timer.
        auto state = std::make_shared<State>();
        auto take = [socket, state]() {
            // StartOctaveServer sets this property on sockets of the earlier Octave, so their
            // messages are never handled even if they finish later.
            if (socket->property(kDropped).toBool())
                state->dropped = true;
            if (state->dropped)
                return;
            state->data += socket->readAll();
            // The size is checked after appending: at 65537 bytes (one over 64 KiB) the message is
            // dropped and the connection aborted.
            if (state->data.size() > MaxMessageBytes) {
                state->dropped = true;
                log(QStringLiteral("An inter-process message longer than %1 bytes was dropped.").arg(MaxMessageBytes));
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
        // Reads whatever is left before handling; a dropped message is still cleaned up but never
        // reaches HandleMessage.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, state, take]() {
            if (state->done)
                return;
            take();
            state->done = true;
            socket->deleteLater();
            if (!state->dropped)
                HandleMessage(QString::fromUtf8(state->data));
        });
        // A client that never finishes its message is cut off.
        QTimer::singleShot(MessageTimeoutMs, socket, [socket, state]() {
            if (state->done)
                return;
            state->dropped = true;
            log(QStringLiteral("An unfinished inter-process message was dropped."));
            socket->abort();
        });
        // Data may already be buffered before the signals were connected, so the first read
        // happens right away.
        take();
        // The peer may have left before disconnected was connected; done makes a later
        // disconnected signal return without handling again.
        if (socket->state() == QLocalSocket::UnconnectedState && !state->done) {
            // Everything arrived, and the peer left, before we looked.
            state->done = true;
            socket->deleteLater();
            if (!state->dropped)
                HandleMessage(QString::fromUtf8(state->data));
        }
    }
}

// ---- Communication server --------------------------------------------------------

Tvexmira_octave_communication::Tvexmira_octave_communication(QObject *parent) : TMessageServer(parent) {}

bool Tvexmira_octave_communication::StartOctaveServer(qint64 pid)
{
    if (isListening())
        close();
    // Messages of the previous Octave still being read are dropped.
    for (QLocalSocket *old : findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly)) {
        old->setProperty(kDropped, true);
        old->abort();
    }
    flushLog(); // what the file server met before the session log existed
    g_serverId = pid;
    QString failure;
    // For example, pid 4242 listens as "vexmira4242", so messages sent to an earlier pid's name
    // find no server.
    if (listenInSocketFolder(QStringLiteral("vexmira") + QString::number(pid), &failure))
        return true;
    reportListenFailure(failure, QStringLiteral("Octave's replies cannot reach it: the variable list, the current folder, "
                                                "the path bar and the variable viewer will not follow Octave."));
    return false;
}

void Tvexmira_octave_communication::HandleMessage(const QString &text)
{
    // Without a tab the message is dropped; everything after the first tab is the argument, even
    // if it holds further tabs.
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return;
    const QString word = TrimBlanks(text.left(tab));
    const QString argument = TrimBlanks(text.mid(tab + 1));
    const WordRow *row = findWord(word);
    if (!row || row->kind == WordKind::Ignored)
        return;

    // Word-only words skip the file checks, and the handler gets the argument even when it is
    // empty.
    if (row->kind == WordKind::WordOnly) {
        const TWordHandler handler = wordHandlers().value(word);
        if (handler)
            handler(argument);
        return;
    }

    // A missing file, or a folder, is dropped without a log line.
    if (!namesExistingFile(argument))
        return;
    // Replies are only read from the session's private folder: a message
    // naming any other file could make us read (and delete) it.
    if (!IsInReplyFolder(argument)) {
        log(QStringLiteral("A reply outside the reply folder was ignored: %1 %2").arg(word, argument));
        return;
    }
    switch (row->kind) {
    case WordKind::Registry: {
        const TWordHandler handler = wordHandlers().value(word);
        if (handler)
            handler(argument);
        else
            QFile::remove(argument); // nobody reads it yet: do not let replies pile up
        break;
    }
    case WordKind::Viewer:
        ViewerReply(word, argument);
        break;
    case WordKind::LoadVars:
        LoadVarsReply(argument);
        break;
    case WordKind::Gov:
        GovReply(argument);
        break;
    // Both kinds have already returned above; they are listed only to cover every enumerator.
    case WordKind::WordOnly:
    case WordKind::Ignored:
        break;
    }
}

// ---- File server --------------------------------------------------------------

Tvexmira_FileServer::Tvexmira_FileServer(QObject *parent, bool listenNow) : TMessageServer(parent)
{
    if (listenNow)
        StartFileServer();
}

bool Tvexmira_FileServer::StartFileServer(int first)
{
    if (isListening())
        close();
    // listen() would take a live server's name over, so ask first. A name
    // that answers nobody may still be held by an entry that cannot be
    // replaced: then listening fails and the next number is tried.
    QString failure;
    // For example, first = 0 tries vexmira0 to vexmira999. A failed listen moves on to the next
    // number unless the socket folder itself is gone, since then no number can succeed.
    for (int n = first; n < first + 1000; ++n) {
        const QString name = QStringLiteral("vexmira") + QString::number(n);
        if (ServerIsRunning(name))
            continue;
        if (listenInSocketFolder(name, &failure))
            return true;
        if (MessageSocketFolder().isEmpty())
            break;
    }
    // failure stays empty only when every tried name was answered by a running server.
    if (failure.isEmpty())
        failure = QStringLiteral("Vexmira found no free name for its file server in %1.").arg(MessageSocketFolder());
    reportListenFailure(failure, QStringLiteral("Other programs cannot hand it files to open."));
    return false;
}

void Tvexmira_FileServer::HandleMessage(const QString &text)
{
    // isFile follows links and refuses folders, so only a file's name reaches the handler; without
    // a handler the message is dropped.
    if (text.isEmpty() || !QFileInfo(text).isFile())
        return;
    if (openFileHandler())
        openFileHandler()(text);
}

// ---- Set-up ------------------------------------------------------------------

void InitializeIPCServers()
{
    // A second call leaves servers that already exist in place.
    if (!CommunicationServer)
        CommunicationServer = new Tvexmira_octave_communication;
    if (!FileServer)
        FileServer = new Tvexmira_FileServer;
}

void FinalizeIPCServers()
{
    delete FileServer;
    // The pointers are reset so that a later InitializeIPCServers makes new servers.
    FileServer = nullptr;
    delete CommunicationServer;
    CommunicationServer = nullptr;
    // A folder of this run's own goes when empty; the per-user one is shared.
    if (!fallbackSocketFolder.isEmpty())
        QDir().rmdir(std::exchange(fallbackSocketFolder, QString()));
}

qint64 OctaveServerId()
{
    return g_serverId;
}

bool SetWordHandler(const QString &word, TWordHandler handler)
{
    const WordRow *row = findWord(word);
    // Only WordOnly and Registry words go through the registry; viewer and load-vars replies have
    // their own setters.
    if (!row || (row->kind != WordKind::WordOnly && row->kind != WordKind::Registry))
        return false;
    if (handler)
        wordHandlers().insert(word, std::move(handler));
    else
        wordHandlers().remove(word);
    return true;
}

void ClearWordHandlers()
{
    wordHandlers().clear();
}

void SetViewerLoader(TViewerLoader loader)
{
    viewerLoader() = std::move(loader);
}

void SetLoadVarsHandler(TLoadVarsHandler handler)
{
    loadVarsHandler() = std::move(handler);
}

void SetFileServerHandler(TOpenFileHandler handler)
{
    openFileHandler() = std::move(handler);
}

// ---- Replies ------------------------------------------------------------------

bool ReadLoadVarsFile(const QString &fileName, QVector<TLoadVarsEntry> &entries, QString *problem,
                      QString *sourceFile, QString *sourceOption)
{
    // The outputs are cleared first, so a caller sees them empty when the file cannot be opened.
    entries.clear();
    if (sourceFile)
        sourceFile->clear();
    if (sourceOption)
        sourceOption->clear();
    bool first = true;
    QStringList problems;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = f.errorString();
        return false;
    }
    // One byte beyond the limit tells a file of exactly MaxReplyBytes from a larger one. Cutting
    // back to the last newline drops a partial line, and a cut with no newline leaves nothing
    // (lastIndexOf gives -1).
    QByteArray data = f.read(MaxReplyBytes + 1);
    f.close();
    if (data.size() > MaxReplyBytes) {
        // Keep the complete lines only.
        data.truncate(MaxReplyBytes);
        data.truncate(data.lastIndexOf('\n') + 1);
        problems << QStringLiteral("larger than %1 bytes, read up to there").arg(MaxReplyBytes);
    }
    int bad = 0;
    for (QByteArray line : data.split('\n')) {
        if (line.contains('\0')) {
            ++bad;
            continue;
        }
        // A fresh stateless decoder per line keeps an error in one line from affecting the next;
        // hasError is read after decoding.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = TrimBlanks(decode(line));
        if (decode.hasError()) {
            ++bad;
            continue;
        }
        if (text.isEmpty())
            continue;
        const QLatin1String sourceMark(":source|");
        // Lines skipped for NUL bytes, bad UTF-8 or emptiness do not clear first, so the first
        // usable line is the only one that may be the source mark.
        if (std::exchange(first, false) && text.startsWith(sourceMark)) {
            const QString rest = text.mid(sourceMark.size());
            const int bar = rest.indexOf(QLatin1Char('|'));
            // bar > 0 requires a non-empty option; ":source|-ascii|/d/x.mat" gives the option
            // "-ascii" and the file "/d/x.mat". A malformed source line is skipped without
            // counting as bad.
            if (bar > 0 && sourceFile && sourceOption) {
                *sourceOption = rest.left(bar);
                *sourceFile = rest.mid(bar + 1);
            }
            continue;
        }
        // Fields beyond the fourth are ignored; value() gives an empty string for any field that
        // is missing.
        const QStringList fields = text.split(QLatin1Char('|'));
        TLoadVarsEntry e{fields.value(0), fields.value(1), fields.value(2), fields.value(3)};
        if (TrimBlanks(e.Name).isEmpty()) { // nothing could be loaded by that name
            ++bad;
            continue;
        }
        // The count is checked before appending, so exactly MaxLoadVarsEntries entries are kept;
        // the break also stops counting bad lines.
        if (entries.size() >= MaxLoadVarsEntries) {
            problems << QStringLiteral("more than %1 variables, the rest dropped").arg(MaxLoadVarsEntries);
            break;
        }
        entries.append(e);
    }
    if (bad)
        problems << QStringLiteral("%1 unusable line(s) skipped").arg(bad);
    if (problem)
        *problem = problems.join(QStringLiteral("; "));
    // True even with problems; only a file that cannot be opened gives false.
    return true;
}

void LoadVarsReply(const QString &fileName)
{
    if (!FileExistsAndOpenable(fileName))
        return;
    QVector<TLoadVarsEntry> entries;
    QString problem, source, option;
    // The result is not checked: an unreadable file leaves the list empty and its error in
    // problem, which is logged, and LoadVarsEntries is cleared.
    ReadLoadVarsFile(fileName, entries, &problem, &source, &option);
    // The reply is removed as soon as it has been read, whatever it held.
    QFile::remove(fileName);
    // Only a file that was asked for: a reply cannot make us load another.
    LoadVarsSourceFile.clear();
    LoadVarsSourceOption.clear();
    // value() does not insert a key. After two requests for the same file, two replies may name
    // it; a third gets an empty source.
    if (!source.isEmpty() && pendingLoadFiles().value(source) > 0) {
        if (--pendingLoadFiles()[source] == 0)
            pendingLoadFiles().remove(source);
        LoadVarsSourceFile = source;
        LoadVarsSourceOption = option;
    }
    if (!problem.isEmpty())
        log(FormatStr2(rsmalformedreply, fileName, problem));
    LoadVarsEntries = entries;
    // The list is replaced even when empty, but the handler runs only for a non-empty one.
    if (!LoadVarsEntries.isEmpty() && loadVarsHandler())
        loadVarsHandler()(LoadVarsEntries);
}

void NoteLoadVarsRequest(const QString &fileName)
{
    ++pendingLoadFiles()[fileName];
}

void GovReply(const QString &fileName)
{
    // Nothing uses the content; the reply only has to go.
    if (FileExistsAndOpenable(fileName))
        QFile::remove(fileName);
}

void ViewerReply(const QString &word, const QString &fileName)
{
    int kind = ViewerKindCurrent;
    QString error = rserror22;
    if (word == QLatin1String("Vexmira_CellView")) {
        kind = 3;
        error = rserror4;
    } else if (word == QLatin1String("Vexmira_ChView")) {
        kind = 2;
        error = rserror5;
    } else if (word == QLatin1String("Vexmira_StView")) {
        kind = 4;
        error = rserror6;
    } else if (word != QLatin1String("Vexmira_DataView")) {
        return;
    }
    if (!FileExistsAndOpenable(fileName)) {
        // Octave is asked to print the word's error text, since no viewer can show the reply.
        SendOctaveCommand(QStringLiteral("disp(\"") + error + QStringLiteral("\");"));
        return;
    }
    // The loader is responsible for deleting the file; without one it is removed here.
    if (viewerLoader())
        viewerLoader()(kind, fileName);
    else
        QFile::remove(fileName);
}
