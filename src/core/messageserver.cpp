#include "core/messageserver.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

#include "core/executeoctavecommands.h"
#include "core/helperscripts.h"
#include "core/appsession.h"
#include "core/textrules.h"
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

Tvexmira_octave_communication *CommunicationServer = nullptr;
Tvexmira_FileServer *FileServer = nullptr;
QVector<TLoadVarsEntry> LoadVarsEntries;
QString LoadVarsSourceFile;
QString LoadVarsSourceOption;

namespace {

qint64 g_serverId = 0;

// Marks a connection whose message must not be handled (cut off, or sent to
// a server that has been restarted since).
const char *const kDropped = "vexmiraDropped";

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

void log(const QString &text)
{
    if (AppSession)
        AppSession->LogText(text);
}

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

// ---- TMessageServer ------------------------------------------------------------

TMessageServer::TMessageServer(QObject *parent) : QLocalServer(parent)
{
    setSocketOptions(QLocalServer::UserAccessOption);
    connect(this, &QLocalServer::newConnection, this, &TMessageServer::acceptConnections);
}

bool TMessageServer::ServerIsRunning(const QString &name)
{
    // A socket file of another user counts as taken at once: probing it could
    // wait on a server that never answers.
    const QFileInfo socketFile(QDir::tempPath() + QLatin1Char('/') + name);
    if (socketFile.exists() && socketFile.ownerId() != ::geteuid())
        return true;
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

void TMessageServer::acceptConnections()
{
    while (QLocalSocket *socket = nextPendingConnection()) {
        struct State {
            QByteArray data;
            bool dropped = false;
            bool done = false;
        };
        auto state = std::make_shared<State>();
        auto take = [socket, state]() {
            if (socket->property(kDropped).toBool())
                state->dropped = true;
            if (state->dropped)
                return;
            state->data += socket->readAll();
            if (state->data.size() > MaxMessageBytes) {
                state->dropped = true;
                log(QStringLiteral("An inter-process message longer than %1 bytes was dropped.").arg(MaxMessageBytes));
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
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
        take();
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
    g_serverId = pid;
    const QString name = QStringLiteral("vexmira") + QString::number(pid);
    if (listen(name))
        return true;
    log(QStringLiteral("The message server %1 cannot listen: %2").arg(name, errorString()));
    return false;
}

void Tvexmira_octave_communication::HandleMessage(const QString &text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return;
    const QString word = TrimBlanks(text.left(tab));
    const QString argument = TrimBlanks(text.mid(tab + 1));
    const WordRow *row = findWord(word);
    if (!row || row->kind == WordKind::Ignored)
        return;

    if (row->kind == WordKind::WordOnly) {
        const TWordHandler handler = wordHandlers().value(word);
        if (handler)
            handler(argument);
        return;
    }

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
    // that answers nobody may still be held by another user's socket: then
    // listening fails and the next number is tried.
    for (int n = first; n < first + 1000; ++n) {
        const QString name = QStringLiteral("vexmira") + QString::number(n);
        if (ServerIsRunning(name))
            continue;
        if (listen(name))
            return true;
    }
    log(QStringLiteral("The file server found no free name: %1").arg(errorString()));
    return false;
}

void Tvexmira_FileServer::HandleMessage(const QString &text)
{
    if (text.isEmpty() || !QFileInfo(text).isFile())
        return;
    if (openFileHandler())
        openFileHandler()(text);
}

// ---- Set-up ------------------------------------------------------------------

void InitializeIPCServers()
{
    if (!CommunicationServer)
        CommunicationServer = new Tvexmira_octave_communication;
    if (!FileServer)
        FileServer = new Tvexmira_FileServer;
}

void FinalizeIPCServers()
{
    delete FileServer;
    FileServer = nullptr;
    delete CommunicationServer;
    CommunicationServer = nullptr;
}

qint64 OctaveServerId()
{
    return g_serverId;
}

bool SetWordHandler(const QString &word, TWordHandler handler)
{
    const WordRow *row = findWord(word);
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
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = TrimBlanks(decode(line));
        if (decode.hasError()) {
            ++bad;
            continue;
        }
        if (text.isEmpty())
            continue;
        const QLatin1String sourceMark(":source|");
        if (std::exchange(first, false) && text.startsWith(sourceMark)) {
            const QString rest = text.mid(sourceMark.size());
            const int bar = rest.indexOf(QLatin1Char('|'));
            if (bar > 0 && sourceFile && sourceOption) {
                *sourceOption = rest.left(bar);
                *sourceFile = rest.mid(bar + 1);
            }
            continue;
        }
        const QStringList fields = text.split(QLatin1Char('|'));
        TLoadVarsEntry e{fields.value(0), fields.value(1), fields.value(2), fields.value(3)};
        if (TrimBlanks(e.Name).isEmpty()) { // nothing could be loaded by that name
            ++bad;
            continue;
        }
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
    return true;
}

void LoadVarsReply(const QString &fileName)
{
    if (!FileExistsAndOpenable(fileName))
        return;
    QVector<TLoadVarsEntry> entries;
    QString problem, source, option;
    ReadLoadVarsFile(fileName, entries, &problem, &source, &option);
    QFile::remove(fileName);
    // Only a file that was asked for: a reply cannot make us load another.
    LoadVarsSourceFile.clear();
    LoadVarsSourceOption.clear();
    if (!source.isEmpty() && pendingLoadFiles().value(source) > 0) {
        if (--pendingLoadFiles()[source] == 0)
            pendingLoadFiles().remove(source);
        LoadVarsSourceFile = source;
        LoadVarsSourceOption = option;
    }
    if (!problem.isEmpty())
        log(FormatStr2(rsmalformedreply, fileName, problem));
    LoadVarsEntries = entries;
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
        SendOctaveCommand(QStringLiteral("disp(\"") + error + QStringLiteral("\");"));
        return;
    }
    if (viewerLoader())
        viewerLoader()(kind, fileName);
    else
        QFile::remove(fileName);
}
