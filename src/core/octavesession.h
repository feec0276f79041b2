// The Octave session without widgets: the child process, the output poll
// with its prompt test, the watchdog and the connect sequence. Whatever
// happens is announced as a signal; the console and the panels listen.
#pragma once

#include "core/commandqueue.h"
#include "core/consolebuffer.h"
#include "core/executeoctavecommands.h"
#include "core/folderguard.h"
#include "core/outputreader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class TOctaveProcess;

class TOctaveSession : public QObject
{
    Q_OBJECT
public:
    explicit TOctaveSession(QObject *parent = nullptr);
    ~TOctaveSession() override;

    // The program's session: the one made last that still exists.
    static TOctaveSession *Current();

    TOctaveProcess *octave() const { return m_octave; }
    bool IsRunning() const;

    // The connection. Returns before Octave runs: the child is asked
    // whether it is Octave and started while the event loop goes on, and
    // the rest of the sequence follows once it runs.
    void ConnectToOctave();
    void ConnectionEstablished();
    void SendPrompts();
    // SIGINT to Octave, only while a command runs; the lines still waiting
    // for their turn are dropped, as a terminal drops what was typed ahead.
    // The signal goes once the poll has read what Octave wrote before.
    void Interrupt();
    // A line the user typed or pasted in the console (an empty one too): a
    // command marks the session pending and running. Octave gets one whole
    // statement at a time, when its prompt has answered the one before; a
    // line typed while a command asks for input (input(), keyboard) goes to
    // that command. Each line handed over is announced (queuedLineSent).
    void SendUserCommand(const QString &command);
    // The lines sent between the two calls (a paste) go to Octave once the
    // last is given.
    void BeginUserLines() { m_queue->HoldDispatch(); }
    void EndUserLines() { m_queue->ReleaseDispatch(); }
    // The lines, the console's and the program's, that still wait for
    // their turn.
    int QueuedLineCount() const { return m_queue->QueuedLineCount(); }
    // Octave works on a line that awaits its prompt, or such a line waits:
    // the queue alone knows.
    bool Busy() const { return m_queue->Busy(); }
    const TCommandQueue *Queue() const { return m_queue; }

    // The output poll and its parts.
    void readpipetimerTimer();
    bool DoStuffForProcess();
    QTimer *readpipetimer() { return &m_readpipetimer; }
    // True from the start of a connection until the child's end was read.
    bool IsPolling() const { return m_polling; }
    void StopPolling();
    QTimer *connectionlosttimer() { return &m_connectionlosttimer; }
    // Applies the poll interval of the settings.
    void ApplySettings();

    // The prompt rules.
    QString CurrentPrompt() const;
    // A line that begins or ends with a prompt (nested debug levels and
    // keyboard() included).
    bool IsPromptLine(const QString &line) const;
    // The line is a prompt and nothing else.
    bool IsPromptAlone(const QString &line) const;
    // Octave waits at its prompt for the user: no line that awaits a
    // prompt is still unanswered.
    bool IsReady() const;
    // What Octave's normal prompt carries in front of the prompt text, so
    // that output which reads like it is never taken for it. New at each
    // connection; the console never shows it.
    QString PromptMarker() const { return m_reader->Marker(); }

    // The display was cleared: the next chunk starts a line of its own.
    void DisplayCleared();

    // How long an interrupt may go without a prompt before an empty line
    // is sent to bring one.
    static constexpr int InterruptPromptWaitMs = 500;

    // The status, one function of the session's state: "Disconnected"
    // while no Octave runs or starts; StatusContinuing while Octave waits
    // for the rest of a statement; "Busy" while the queue is; else the
    // connection's texts until the first command, then "Ready".
    QString StatusText() const;
    static const QString StatusContinuing;
    // What Octave's continuation prompt says while Octave_prompt2 is empty:
    // its own default.
    static const QString ContinuationPrompt;

    // Dialogs the connection needs; the window installs the real ones, and
    // the session calls none of them inside a timer's tick. Unset: no
    // installation chosen, "No", nothing told and no reconnect.
    std::function<int(const QStringList &displayLines)> ChooseInstallation; // index or -1
    std::function<int()> AskOctaveNotFound;                                 // mrOk Download, mrYes, mrNo
    // Why the connection failed: a file that is not Octave, a child that
    // did not start.
    std::function<void(const QString &text)> TellConnectionFailure;
    // The watchdog found Octave gone: true to connect again.
    std::function<bool()> AskReconnect;

    // A new workspace snapshot, announced in the order its readers need:
    // the folder (when Octave reported an existing one), the variables, the
    // debug state, the debug marks, and last that it was applied.
    void AnnounceSnapshot(const QString &newFolder);
    void AnnounceUnreadableSnapshot();
    // Octave's folder learnt without a snapshot (from the system).
    void AnnounceFolder(const QString &folder);
    // Octave's load path as the snapshot reported it.
    void AnnounceLoadPath(const QStringList &folders);
    // A snapshot request was queued or sent and neither its answer came
    // nor was it held back or dropped.
    bool SnapshotOutstanding() const { return m_snapshotsOutstanding > 0; }

    // ---- the folder Octave is in ----
    // Whether the folder Octave was in when the program last had a request
    // of its own to send could take none of them over. A new connection
    // starts trusted.
    bool FolderTrusted() const { return m_guard.PanelsTrusted(); }
    QString UntrustedFolder() const { return m_guard.UntrustedFolder(); }
    const TFolderGuard &Guard() const { return m_guard; }
    // What the user is told of that folder (TFolderGuard::TUntrusted).
    const TFolderGuard::TUntrusted &Untrusted() const { return m_guard.Untrusted(); }
    // Ends Octave and starts it anew where nothing of that folder runs: in
    // the home folder when it passes the judgement, else where a new Octave
    // starts, never in the start-up folder.
    void RestartInSafeFolder();
    // Ends Octave: asked to exit where the folder it is in cannot take over
    // what exiting runs, killed at once where it could.
    void EndOctave(int graceMs = 3000);
    // Where a new Octave starts: the first of the configuration folder, the
    // home folder and "/" that could take over none of the requests the
    // connection sends there before it changes to the start-up folder.
    QString ChooseStartFolder();

signals:
    // ---- the connect sequence, in its order ----
    void connecting();                          // before the child starts
    void processStarted(qint64 pid);            // the message server starts
    void helperScriptsNeeded();
    void pluginExecutablesNeeded(const QString &serverName);
    void collectPluginScriptFolders(QStringList &folders);
    void userPathsNeeded(bool silent);
    void octaveInfoNeeded();
    void variablesNeeded();                     // the workspace snapshot request
    void connectSequenceEnded();                // command-line files open here
    void searchOctaveRequested();               // the not-found question's Yes

    // ---- the running session ----
    // What Octave wrote, as the console is to show it: the console keeps
    // the lines.
    void outputReceived(const TPromptFilterResult &shown);
    // The oldest of the console's waiting lines went to Octave, after the
    // prompt or the question it answers; or all of them were dropped.
    void queuedLineSent();
    void queuedLinesDropped();
    void outputSettled();                       // after each read that brought output
    void busyChanged(bool busy);
    void connected();                           // "Connection established."
    void disconnected();
    void statusTextChanged(const QString &text);
    // The folder Octave is in stopped or started taking the program's own
    // requests; reason says why it cannot, for the user. Announced after
    // the request was held back or sent, never from inside the sending.
    void folderTrustChanged(bool trusted, const QString &folder, const QString &reason);
    // A command of the program's own was held back in a folder the panels'
    // requests may run in: something of the folder takes over a name that
    // command alone runs.
    // onSearchPath: folder is one of Octave's load path, not the one it is in.
    void requestWithheld(const QString &folder, const QString &reason, bool onSearchPath);
    // Every request of the program's own that was held back, whatever the
    // reason: what was made for it (a save's new file) can go.
    void requestHeldBack(const TOctaveRequest &request);

    // ---- the workspace snapshot ----
    void currentFolderChanged(const QString &folder);
    void variablesChanged();
    void debugStateChanged();
    void debugMarksChanged();
    void snapshotApplied();

private:
    class Input;
    class Link;
    void schedulePoll();
    bool promptWaiting();
    void connectionlosttimerTimer();
    QString findInstalledOctave();
    void octaveNotFound();
    void startOctave(const QString &executable, const QString &switches, int priority, const QString &version);
    void octaveStarted();
    void octaveStartFailed();
    void refreshStatus();

    TOctaveProcess *m_octave = nullptr;
    std::unique_ptr<Input> m_input; // what the senders write to
    QTimer m_readpipetimer;
    int m_pollInterval = 10;
    QElapsedTimer m_lastRead; // since the last poll that read output ended
    QTimer m_connectionlosttimer;
    QTimer m_interruptCheck;
    bool m_interruptWanted = false; // the poll delivers it once it has read
    bool m_polling = false;
    // Counts the connections asked for: an answer for an older one is dropped.
    int m_connectAttempt = 0;
    bool m_connectPending = false; // from the question to the child until it runs or failed
    QString m_startedExecutable;
    QString m_startedVersion;   // its --version line, for where its own functions lie
    // The connection's own status texts, shown until the first command.
    enum class TConnectionNotice : char { None, Connecting, Established };
    TConnectionNotice m_notice = TConnectionNotice::None;

    // ---- the lines Octave gets, one statement at a time ----
    std::unique_ptr<Link> m_link;
    TCommandQueue *m_queue = nullptr;
    void dispatch();
    // Whether Octave reads a line now: the one check the queue, the
    // interrupt and its watchdog share. OutputFirst: it reads, but output
    // it wrote before is unread, and that may be its prompt.
    enum class TLineWait : char { No, Yes, OutputFirst };
    TLineWait octaveLineWait() const;
    bool octaveWaitsForLine() const { return octaveLineWait() == TLineWait::Yes; }
    void deliverInterrupt();
    void interruptCheckTimer();
    void writeInput(const QByteArray &bytes);
    void queueFinished();
    void resetInput();
    bool programStatementMayRun(const QByteArray &firstLine, const TOctaveRequest &request);
    void followHelpers();
    qint64 octaveProcessId();
    void requestGone(const TOctaveRequest &request);
    TFolderGuard m_guard;
    int m_snapshotsOutstanding = 0;
    bool m_safeStart = false; // the next connection skips the start-up folder

    // ---- Octave's output ----
    TOutputReader *m_reader = nullptr;
    void writeShown(const TPromptFilterResult &shown);
    void lineEnded();
    void continuationRead();
    bool m_promptRead = false;         // the read in work held a prompt
    bool m_promptPending = false;      // a prompt was read; Octave has not been seen waiting after it
    QTimer m_promptCheckTimer;
    int m_promptChecks = 0; // looks since the prompt was read
    void promptCheck();
    bool m_continuationShown = false;  // the last line is the continuation prompt the session drew

    QString m_statusText;
    bool m_lossAsked = false; // the watchdog's question came in this run
};

// Where the chooser looks for Octave installations; empty: the machine's own.
void SetOctaveInstallationPrefixes(const QStringList &prefixes);
