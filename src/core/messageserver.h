// The two inter-process message servers: the communication server that the
// Octave helper functions post their replies to (through vcom), and the
// file server that takes the names of files to open.
//
// A message is one connection: the client writes the whole text and closes
// its sending side; the server reads to the end, closes, then handles it.
#pragma once

#include <QLocalServer>
#include <QString>
#include <QVector>
#include <functional>
#include <sys/types.h>

// What both servers share: taking connections in and reading each one's
// text to its end, within a size and a time limit.
class TMessageServer : public QLocalServer
{
    Q_OBJECT
public:
    static constexpr qint64 MaxMessageBytes = 64 * 1024;
    static constexpr int MessageTimeoutMs = 5000;

    explicit TMessageServer(QObject *parent = nullptr);
    virtual void HandleMessage(const QString &text) = 0;

    // True when a server of this user answers under the name (in the
    // socket folder).
    static bool ServerIsRunning(const QString &name);

protected:
    // Listens under the name in the socket folder; *failure says in words
    // why it cannot.
    bool listenInSocketFolder(const QString &name, QString *failure);
    // Logs the failure and, the first time, tells the user with what no
    // longer works.
    void reportListenFailure(const QString &failure, const QString &consequence);

private:
    void acceptConnections();
    bool m_failureTold = false;
};

class Tvexmira_octave_communication : public TMessageServer
{
    Q_OBJECT
public:
    explicit Tvexmira_octave_communication(QObject *parent = nullptr);

    // (Re)starts listening as "vexmira" + pid, so that messages of an
    // earlier Octave no longer arrive. False (and logged) when it cannot.
    bool StartOctaveServer(qint64 pid);
    // The dispatch: word TAB argument, both trimmed; see the word table.
    void HandleMessage(const QString &text) override;
};

class Tvexmira_FileServer : public TMessageServer
{
    Q_OBJECT
public:
    // Starts listening at once unless told otherwise.
    explicit Tvexmira_FileServer(QObject *parent = nullptr, bool listenNow = true);

    // Listens under "vexmira" + the first number from first on under which
    // no server answers. A live server is never taken over.
    bool StartFileServer(int first = 0);
    // The text is the name of a file to open; an existing file goes to the
    // file-server handler.
    void HandleMessage(const QString &text) override;
};

// The folder both servers' sockets lie in: "vexmira-" and the user's id in
// the temporary folder (TMPDIR, else /tmp), made 0700 and used only while
// it is this user's alone, so another user can neither block nor take a
// name in it; a second copy of the program finds the first one's file
// server there. When another user holds that name, a fresh folder of an
// unguessable name takes its place for this run. Empty (with *problem) when
// no folder can be had.
QString MessageSocketFolder(QString *problem = nullptr);
// What is wrong with a folder as a private socket folder, in words; empty
// when it is a folder (not a link) of the owner that nobody else may enter.
QString PrivateFolderProblem(const QString &folder, uid_t owner);
// The socket of a server name inside the socket folder.
QString MessageSocketPath(const QString &name);
// A listen failure in words: Qt's "Unknown error 1" becomes the system's
// text for error 1.
QString ListenFailureText(const QLocalServer &server, const QString &socketPath);

extern Tvexmira_octave_communication *CommunicationServer;
extern Tvexmira_FileServer *FileServer;

// Creates CommunicationServer (not yet listening) and then FileServer
// (listening); needs the application object.
void InitializeIPCServers();
void FinalizeIPCServers();

// The id the communication server was last started with (0 before).
qint64 OctaveServerId();

// ---- Handlers of the words that later panels own --------------------------
// Word-only words: "clc", "history", "Vexmira_cest" (run whatever the
// argument). Reply words: "Vexmira_GetVars", "Vexmira_m2",
// "Vexmira_PathList", "Vexmira_PckList", "Vexmira_ocnf", "Vexmira_gpd",
// "open", "edit"; these run only with an existing file in the reply folder,
// and the handler deletes the file after reading it. A reply word without a
// handler has its file deleted unread.
using TWordHandler = std::function<void(const QString &argument)>;
// Installs (or with an empty handler removes) the handler of a word; false
// for a word that is not served through the registry.
bool SetWordHandler(const QString &word, TWordHandler handler);
void ClearWordHandlers();

// The variable viewer's loader: kind is ViewerKindCurrent for
// Vexmira_DataView (keep the viewer's kind), 3 for Vexmira_CellView, 2 for
// Vexmira_ChView, 4 for Vexmira_StView. It reads and deletes the file.
// Without a loader the reply is deleted unread.
constexpr int ViewerKindCurrent = -1;
using TViewerLoader = std::function<void(int kind, const QString &file)>;
void SetViewerLoader(TViewerLoader loader);

// One variable of a data file, as Vexmira_LoadVars lists it.
struct TLoadVarsEntry {
    QString Name;
    QString Size;
    QString Bytes;
    QString Class;
};
// The list of the latest readable Vexmira_LoadVars reply, in file order.
extern QVector<TLoadVarsEntry> LoadVarsEntries;
// The data file and load option the latest list came from, when the reply
// named a file that was asked for; empty otherwise.
extern QString LoadVarsSourceFile;
extern QString LoadVarsSourceOption;
// Notes a data file whose list was asked for; a reply naming it is then
// taken as coming from it (once per request).
void NoteLoadVarsRequest(const QString &fileName);
// Called after LoadVarsEntries was refilled with at least one variable: the
// load-selection dialog shows the list (or loads all at once).
using TLoadVarsHandler = std::function<void(const QVector<TLoadVarsEntry> &entries)>;
void SetLoadVarsHandler(TLoadVarsHandler handler);

// Where the file server's files go (routed like a dropped file).
using TOpenFileHandler = std::function<void(const QString &file)>;
void SetFileServerHandler(TOpenFileHandler handler);

// ---- The replies read here -------------------------------------------------
constexpr qint64 MaxReplyBytes = 4 * 1024 * 1024;
constexpr int MaxLoadVarsEntries = 100000;

// Reads a "name|size|bytes|class" list; blank lines are skipped, missing
// fields are empty. Lines that are not text or have no name are dropped,
// reading stops at the size and count limits; what went wrong is described
// in *problem (empty when nothing did). False when the file cannot be read.
// A first line ":source|option|file" names the data file listed.
bool ReadLoadVarsFile(const QString &fileName, QVector<TLoadVarsEntry> &entries, QString *problem,
                      QString *sourceFile = nullptr, QString *sourceOption = nullptr);

void LoadVarsReply(const QString &fileName);
void GovReply(const QString &fileName);
// The viewer words: a readable file goes to the viewer's loader, otherwise
// Octave prints the word's error code in the console.
void ViewerReply(const QString &word, const QString &fileName);
