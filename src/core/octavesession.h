// The Octave session without widgets: the child process, the output poll
// with its prompt test, the watchdog and the connect sequence. Whatever
// happens is announced as a signal; the console and the panels listen.
#pragma once

#include "core/consolebuffer.h"
#include "core/executeoctavecommands.h"
#include "core/octavestatement.h"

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

    // The connection.
    void ConnectToOctave();
    void ConnectionEstablished();
    void SendPrompts();
    // SIGINT to Octave, only while a command runs; the lines still waiting
    // for their turn are dropped, as a terminal drops what was typed ahead.
    void Interrupt();
    // A line the user typed or pasted in the console (an empty one too): a
    // command marks the session pending and running. Octave gets one whole
    // statement at a time, when its prompt has answered the one before; a
    // line typed while a command asks for input (input(), keyboard) goes to
    // that command. Each line handed over is announced (queuedLineSent).
    void SendUserCommand(const QString &command);
    // The lines, the console's and the program's, that still wait for
    // their turn.
    int QueuedLineCount() const { return int(m_queue.size()); }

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
    // What Octave's normal prompt carries in front of the prompt text, so
    // that output which reads like it is never taken for it. New at each
    // connection; the console never shows it.
    QString PromptMarker() const { return m_marker; }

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
    // How often a line that waits is offered again to a command that may
    // come to ask for it.
    static constexpr int InputCheckMs = 25;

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
    // The oldest of the console's waiting lines went to Octave, after the
    // prompt or the question it answers; or all of them were dropped.
    void queuedLineSent();
    void queuedLinesDropped();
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
    class Input;
    void schedulePoll();
    bool promptWaiting();
    void connectionlosttimerTimer();
    void hidertimerTimer();
    QString findOctaveInRegistry();

    TOctaveProcess *m_octave = nullptr;
    std::unique_ptr<Input> m_input; // what the senders write to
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

    // ---- the lines Octave gets, one statement at a time ----
    struct TQueuedLine {
        QByteArray text;  // without its line feed
        bool pending;     // CommandPending was set: a prompt must answer it
        bool console;     // typed or pasted in the console
        int group;        // the lines of one text sent by the program share it
    };
    std::deque<TQueuedLine> m_queue;
    int m_nextGroup = 0;
    // AtPrompt: Octave waits for a statement; Continuing: it has part of
    // one and waits for the rest; Running: it runs a whole one.
    enum class TInput { AtPrompt, Continuing, Running };
    TInput m_inputState = TInput::AtPrompt;
    TOctaveStatement m_statement; // the lines sent since the last prompt
    int m_statementGroup = -1;
    bool m_pendingInFlight = false; // a flagged line was sent; its prompt has not come
    QTimer m_inputCheck;            // looks again whether Octave asks for a line
    void enqueueProgramText(const QByteArray &bytes);
    void dispatch();
    void sendStatement();
    bool sendAnswer();
    bool continuesStatement(const TQueuedLine &line) const;
    std::deque<TQueuedLine>::iterator nextContinuation();
    bool octaveWaitsForLine();
    void writeInput(const QByteArray &bytes);
    void scheduleInputCheck();
    bool pendingQueued() const;
    int consoleLinesQueued() const;
    void dropWaitingLines(bool all);
    void updateBusy();
    void afterOutput(bool got);
    void showBusy(bool pending);
    bool m_dispatching = false;
    bool m_dispatchAgain = false;
    bool m_readWhileDispatching = false;

    // ---- Octave's own prompt ----
    QString m_marker;
    bool m_promptSeen = false;    // the first marked prompt of the connection came
    bool m_octaveInDebug = false; // the last prompt was the debugger's or keyboard()'s
    bool m_stopReported = false;  // "stopped in ..." since the statement was sent
    QString m_lineHead;           // the start of the output's last line, for that test
    QString m_held;               // output held back until the next read tells what it is
    QString takeShownText(const QString &decoded, bool flush);
    void noteStopReport(const QString &text);
    void promptArrived(TPromptKind kind);
    void resetInput();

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
