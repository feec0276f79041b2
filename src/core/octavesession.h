// The Octave session without widgets: the child process, the output poll
// with its prompt test, the watchdog and the connect sequence. Whatever
// happens is announced as a signal; the console and the panels listen.
#pragma once

#include "core/consolebuffer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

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

    // The connection.
    void ConnectToOctave();
    void ConnectionEstablished();
    void SendPrompts();
    // SIGINT to Octave, only while a command runs.
    void Interrupt();
    // A command the user typed: marks it pending and running, then sends it.
    void SendUserCommand(const QString &command);

    // The output poll and its parts.
    void readpipetimerTimer();
    bool DoStuffForProcess();
    QTimer *readpipetimer() { return &m_readpipetimer; }
    // True from the start of a connection until the child's end was read.
    bool IsPolling() const { return m_polling; }
    void StopPolling();
    QTimer *connectionlosttimer() { return &m_connectionlosttimer; }
    QTimer *hidertimer() { return &m_hidertimer; }
    // Applies the poll and hider intervals of the settings.
    void ApplySettings();

    // The prompt rules.
    QString CurrentPrompt() const;
    // A line that begins or ends with a prompt (nested debug levels and
    // keyboard() included).
    bool IsPromptLine(const QString &line) const;
    // The line is a prompt and nothing else.
    bool IsPromptAlone(const QString &line) const;
    bool IsPromptAtLastLine() const { return IsPromptLine(LastLine()); }
    // Octave waits at its prompt for the user: no flagged command still
    // waits for the prompt that ends it.
    bool IsReady() const;

    // The console's last line: what the display shows when one is attached,
    // else the last line of output as the session wrote it.
    QString LastLine() const;
    bool HasLines() const;
    // The display tells the session its line ended (the user's Enter) or
    // that it was cleared, so the next chunk starts a line of its own.
    void LineEnded();
    void DisplayCleared();
    // The display's last line changed by other means than output (typing,
    // recall): the session reads it again before the next output.
    void DisplayEdited();

    // How long an interrupt may go without a prompt before an empty line
    // is sent to bring one.
    static constexpr int InterruptPromptWaitMs = 500;

    // "Ready", "Busy" and the connection texts; "Disconnected" while Octave
    // does not run.
    void UpdateStatusText(const QString &text);
    QString StatusText() const { return m_statusText; }

    bool CommandRunning = false;
    // The snapshot request's prompt is still to come (the prompt filter
    // drops it, like every prompt that follows a prompt).
    bool SwallowPrompt = false;
    void SetCommandRunning(bool running); // announces busyChanged

    // The one display whose last line the output merges with: true and the
    // line when it holds any line. Unset: the session's own record.
    std::function<bool(QString &lastLine)> DisplayedLastLine;

    // Dialog results the connect sequence needs; the window installs the
    // real dialogs. Unset: no installation chosen, and "No".
    std::function<int(const QStringList &displayLines)> ChooseInstallation; // index or -1
    std::function<int()> AskOctaveNotFound;                                 // mrOk Download, mrYes, mrNo

    // A new workspace snapshot, announced in the order its readers need:
    // the folder (when Octave reported an existing one), the variables, the
    // debug state, the debug marks, and last that it was applied.
    void AnnounceSnapshot(const QString &newFolder);
    void AnnounceUnreadableSnapshot();

signals:
    // ---- the connect sequence, in its order ----
    void connecting();                          // before the child starts
    void processStarted(qint64 pid);            // the message server starts
    void helperScriptsNeeded();
    void missingFunctionHookNeeded();
    void pluginExecutablesNeeded(const QString &serverName);
    void collectPluginScriptFolders(QStringList &folders);
    void userPathsNeeded(bool silent);
    void octaveInfoNeeded();
    void variablesNeeded();                     // the workspace snapshot request
    void connectSequenceEnded();                // command-line files open here
    void searchOctaveRequested();               // the not-found question's Yes

    // ---- the running session ----
    void outputReceived(const TBufferWriteResult &lines);
    void outputSettled(bool atPrompt);          // after each chunk that changed the console
    void busyChanged(bool busy);
    void promptReached();
    void connected();                           // "Connection established."
    void disconnected();
    void statusTextChanged(const QString &text);

    // ---- the workspace snapshot ----
    void currentFolderChanged(const QString &folder);
    void variablesChanged();
    void debugStateChanged();
    void debugMarksChanged();
    void snapshotApplied();

private:
    void schedulePoll();
    bool promptWaiting();
    void connectionlosttimerTimer();
    void hidertimerTimer();
    QString findOctaveInRegistry();

    TOctaveProcess *m_octave = nullptr;
    QTimer m_readpipetimer;
    int m_pollInterval = 10;
    QElapsedTimer m_lastRead; // since the last poll that read output ended
    QTimer m_connectionlosttimer;
    QTimer m_hidertimer;
    QTimer m_interruptCheck;
    TOutputDecoder m_decoder;
    bool m_polling = false;
    bool m_lastLineOpen = false; // the last read ended inside a line of output
    TPromptState m_promptState;
    // Octave prints one prompt for each line it reads, in order: the lines
    // sent whose prompt has not come yet, true for a line sent while a
    // command was pending. A prompt that the program's own requests are
    // owed cannot end the pending command.
    std::deque<bool> m_linesAwaitingPrompt;
    bool pendingLineAwaitsPrompt() const;
    void inputWritten(const QByteArray &bytes);
    void promptsRead(int count);
    void resetPromptCount();
    void syncWithDisplay() const;
    // The session's record of the console's last line, read again from the
    // display only after the display says it was edited.
    mutable bool m_hasLines = false;
    mutable QString m_lastLine;
    mutable bool m_displayEdited = true;
    QString m_statusText;
    bool m_lossAsked = false; // the watchdog's question came in this run
};

// Where the chooser looks for Octave installations; empty: the machine's own.
void SetOctaveInstallationPrefixes(const QStringList &prefixes);
