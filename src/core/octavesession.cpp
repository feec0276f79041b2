#include "core/octavesession.h"

#include "core/debuggerstate.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/debugprompt.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/filenames.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/octavenames.h"
#include "core/workspacesnapshot.h"
#include "platform/folderaccess.h"
#include "platform/inputwait.h"
#include "platform/octaveinstallations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QPointer>
#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <utility>

namespace {
QStringList installationPrefixes;
QPointer<TOctaveSession> currentSession;
}

void SetOctaveInstallationPrefixes(const QStringList &prefixes) { installationPrefixes = prefixes; }

// The senders write here: the program's texts wait their turn like the
// console's lines.
class TOctaveSession::Input : public TOctaveInput
{
public:
    explicit Input(TOctaveSession *session) : m_session(session) {}
    bool IsRunning() const override { return m_session->IsRunning(); }
    void WriteInput(const QByteArray &bytes, bool awaitsPrompt) override
    {
        WriteRequest(bytes, awaitsPrompt, TOctaveRequest());
    }
    void WriteRequest(const QByteArray &bytes, bool awaitsPrompt, const TOctaveRequest &request) override
    {
        if (request.Purpose == TRequestPurpose::Snapshot)
            ++m_session->m_snapshotsOutstanding;
        m_session->m_queue->EnqueueProgramText(bytes, awaitsPrompt, TLineOrigin::Program, request);
    }
    void WriteUserText(const QByteArray &bytes) override
    {
        m_session->m_queue->EnqueueProgramText(bytes, true, TLineOrigin::UserText);
    }

private:
    TOctaveSession *m_session;
};

// What the queue writes to and asks.
class TOctaveSession::Link : public TOctaveLink
{
public:
    explicit Link(TOctaveSession *session) : m_session(session) {}
    bool IsRunning() const override { return m_session->IsRunning(); }
    void Write(const QByteArray &bytes) override { m_session->writeInput(bytes); }
    bool WaitsForLine() const override { return m_session->octaveWaitsForLine(); }
    bool ProgramStatementMayRun(const QByteArray &firstLine, const TOctaveRequest &request) override
    {
        return m_session->programStatementMayRun(firstLine, request);
    }

private:
    TOctaveSession *m_session;
};

TOctaveSession::TOctaveSession(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("octaveSession"));
    m_octave = new TOctaveProcess(this);
    m_octave->setObjectName(QStringLiteral("octave"));

    // The poll runs when output is waiting, never on its own: an idle
    // session wakes nobody. Its interval is the longest wait before output
    // that arrived is shown, so a burst is read in few large chunks.
    m_readpipetimer.setObjectName(QStringLiteral("readpipetimer"));
    m_readpipetimer.setSingleShot(true);
    m_connectionlosttimer.setObjectName(QStringLiteral("connectionlosttimer"));
    m_connectionlosttimer.setInterval(3000);

    connect(&m_readpipetimer, &QTimer::timeout, this, &TOctaveSession::readpipetimerTimer);
    connect(&m_connectionlosttimer, &QTimer::timeout, this, &TOctaveSession::connectionlosttimerTimer);
    m_interruptCheck.setObjectName(QStringLiteral("interruptcheck"));
    m_interruptCheck.setSingleShot(true);
    m_interruptCheck.setInterval(InterruptPromptWaitMs);
    connect(&m_interruptCheck, &QTimer::timeout, this, &TOctaveSession::interruptCheckTimer);
    m_promptCheckTimer.setObjectName(QStringLiteral("promptcheck"));
    m_promptCheckTimer.setSingleShot(true);
    m_promptCheckTimer.setInterval(TCommandQueue::InputCheckMs);
    connect(&m_promptCheckTimer, &QTimer::timeout, this, [this] {
        promptCheck();
        dispatch();
    });
    m_link = std::make_unique<Link>(this);
    m_queue = new TCommandQueue(m_link.get(), this);
    m_reader = new TOutputReader(this);
    // The queue hears of a prompt once the text it came with is shown.
    connect(m_reader, &TOutputReader::promptRead, this, [this](TPromptKind kind) {
        NoteDebuggerPrompt(kind == TPromptKind::Debug);
        m_promptRead = true;
    });
    connect(m_reader, &TOutputReader::continuationRead, this, &TOctaveSession::continuationRead);
    connect(m_reader, &TOutputReader::textRead, this, &TOctaveSession::writeShown);
    connect(m_queue, &TCommandQueue::statementStarted, m_reader, &TOutputReader::StatementStarted);
    connect(m_queue, &TCommandQueue::userLinesSent, this, [this](const QByteArray &lines) {
        m_guard.NoteUserCode(QString::fromUtf8(lines), [this] {
            QByteArray folder;
            const int fd = OpenProcessWorkingFolder(StdinHolder(m_octave->ProcessId()), &folder);
            if (fd >= 0)
                ::close(fd);
            return DecodeFileName(folder);
        });
    });
    connect(m_queue, &TCommandQueue::consoleLineSent, this, [this] {
        lineEnded();
        emit queuedLineSent();
    });
    connect(m_queue, &TCommandQueue::consoleLinesDropped, this, &TOctaveSession::queuedLinesDropped);
    connect(m_queue, &TCommandQueue::busyChanged, this, [this](bool busy) {
        // The connection's texts give way to the first command's.
        if (busy)
            m_notice = TConnectionNotice::None;
        emit busyChanged(busy);
    });
    connect(m_queue, &TCommandQueue::stateChanged, this, &TOctaveSession::refreshStatus);
    connect(m_queue, &TCommandQueue::finished, this, &TOctaveSession::queueFinished);
    connect(m_queue, &TCommandQueue::checkDue, this, &TOctaveSession::dispatch);
    connect(m_octave, &TOctaveProcess::started, this, &TOctaveSession::octaveStarted);
    connect(m_octave, &TOctaveProcess::startFailed, this, &TOctaveSession::octaveStartFailed);
    connect(m_queue, &TCommandQueue::programTextWithheld, this, [this](const TOctaveRequest &request) {
        // Queued: the queue is still at work. A snapshot is answered once
        // what its holding back tells has been told.
        QMetaObject::invokeMethod(this, [this, request] {
            requestGone(request);
            emit requestHeldBack(request);
        }, Qt::QueuedConnection);
    });
    connect(m_queue, &TCommandQueue::programTextDropped, this, &TOctaveSession::requestGone);
    connect(m_octave->Process(), &QProcess::readyRead, this, &TOctaveSession::schedulePoll);
    connect(m_octave->Process(), &QProcess::finished, this, &TOctaveSession::schedulePoll);
    m_input = std::make_unique<Input>(this);
    SetOctaveInput(m_input.get());
    m_statusText = StatusText();
    currentSession = this;
}

TOctaveSession::~TOctaveSession()
{
    EndOctave(1000);
    if (OctaveInput() == m_input.get())
        SetOctaveInput(nullptr);
}

TOctaveSession *TOctaveSession::Current() { return currentSession.data(); }

bool TOctaveSession::IsRunning() const { return m_octave->IsRunning(); }

void TOctaveSession::schedulePoll()
{
    if (!m_polling)
        return;
    // A prompt that comes while the poll waits out a burst is read at once:
    // the next line goes to Octave as soon as it asks.
    if (m_readpipetimer.isActive()) {
        if (m_readpipetimer.remainingTime() > 0 && promptWaiting())
            m_readpipetimer.start(0);
        return;
    }
    // Output after a quiet spell (a prompt, the reply to a command) is read
    // at once, and so is a prompt a moment after the lines before it; during
    // a burst the poll keeps its interval, so that the burst is read in few
    // large chunks.
    const qint64 quiet = m_lastRead.isValid() ? m_lastRead.elapsed() : m_pollInterval;
    const bool now = quiet >= m_pollInterval || promptWaiting();
    m_readpipetimer.start(now ? 0 : m_pollInterval);
}

bool TOctaveSession::promptWaiting()
{
    // A prompt ends a little output: the last few bytes tell.
    if (m_octave->BytesAvailable() > MaxPromptLength)
        return false;
    const QByteArray waiting = m_octave->Process()->peek(MaxPromptLength);
    const QString marker = m_reader->Marker();
    if (!marker.isEmpty() && waiting.endsWith((marker + Octave_prompt).toUtf8()))
        return true;
    const QString tail = QString::fromUtf8(waiting.mid(waiting.lastIndexOf('\n') + 1));
    return !TrimBlanks(tail).isEmpty() && IsPromptAlone(tail);
}

// ---- the lines Octave gets ---------------------------------------------------------

void TOctaveSession::writeInput(const QByteArray &bytes)
{
    m_octave->WriteInput(bytes);
}

void TOctaveSession::SendUserCommand(const QString &command)
{
    m_queue->EnqueueConsoleLine(command, !command.isEmpty());
}

void TOctaveSession::dispatch()
{
    // What Octave wrote is read by the poll, never from here: a line sent
    // while the console pastes must not bring output into it meanwhile.
    m_queue->Dispatch();
}

TOctaveSession::TLineWait TOctaveSession::octaveLineWait() const
{
    // What was sent must have reached Octave, and Octave must have read it.
    if (m_octave->Process()->bytesToWrite() > 0)
        return TLineWait::No;
    switch (ProcessWaitsForInput(m_octave->ProcessId())) {
    case TInputWait::NotWaiting:
        return TLineWait::No;
    case TInputWait::Unknown:
        // Without /proc: a question shows when the output ends inside a line.
        return m_queue->Continuing() || m_reader->EndsInsideLine() ? TLineWait::Yes : TLineWait::No;
    case TInputWait::Waiting:
        break;
    }
    // Octave writes its prompt before it reads: whatever it wrote is read
    // first, so that a prompt is never taken for a question.
    return m_octave->BytesAvailable() == 0 && UnreadOutputBytes(m_octave->ProcessId()) == 0 ? TLineWait::Yes
                                                                                            : TLineWait::OutputFirst;
}

void TOctaveSession::queueFinished()
{
    // The status says "Ready" already: the snapshot follows the prompt.
    emit variablesNeeded();
}

void TOctaveSession::resetInput()
{
    m_queue->Reset();
    m_interruptCheck.stop();
    m_interruptWanted = false;
    m_promptRead = false;
    m_promptPending = false;
    m_promptCheckTimer.stop();
    m_continuationShown = false;
}

void TOctaveSession::requestGone(const TOctaveRequest &request)
{
    if (request.Purpose == TRequestPurpose::Snapshot && m_snapshotsOutstanding > 0)
        --m_snapshotsOutstanding;
}

void TOctaveSession::followHelpers()
{
    // The helpers as this connection set them up (and the folder they were
    // copied from, should the set-up have fallen back to it).
    QStringList helpers;
    if (AppSession && !AppSession->TempScriptsFolder().isEmpty())
        helpers << AppSession->TempScriptsFolder();
    if (!Scriptsfolder.isEmpty())
        helpers << Scriptsfolder;
    m_guard.SetHelperFolders(helpers);
}

qint64 TOctaveSession::octaveProcessId()
{
    // Whatever was started (a wrapper script too), the folder that counts
    // is that of the Octave that reads the lines.
    const qint64 octave = StdinHolder(m_octave->ProcessId());
    if (octave > 0) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(octave));
        if (QFileInfo(exe).fileName().contains(QLatin1String("octave")))
            m_guard.FindOctaveFolders(exe);
    }
    return octave;
}

bool TOctaveSession::programStatementMayRun(const QByteArray &firstLine, const TOctaveRequest &request)
{
    // Octave is at its prompt: the folder it is in now is the one it will
    // look in for every name the statement runs.
    followHelpers();
    const TFolderGuard::TJudgement j = m_guard.Judge(octaveProcessId(), QString::fromUtf8(firstLine), request);
    const TFolderVerdict &panels = j.Panels;
    if (j.PanelsChanged) {
        // The log says that, never where: it holds no data of the user's.
        if (AppSession)
            AppSession->LogText(panels.Trusted
                                    ? QStringLiteral("Vexmira's own requests go again: Octave left the folder.")
                                    : QStringLiteral("Vexmira's own requests wait: the folder Octave is in could take "
                                                     "them over."));
        // The panels hear of it once the queue is done: they may ask for
        // more, or rescan the folder.
        QMetaObject::invokeMethod(this, [this, panels] {
            if (!panels.Trusted && !panels.OnSearchPath)
                ApplyOctaveFolder(panels.Folder);
            emit folderTrustChanged(panels.Trusted, panels.Folder, panels.Reason);
        }, Qt::QueuedConnection);
    }
    const TFolderVerdict &v = j.Request;
    if (v.Trusted)
        return true;
    // The probe only confirms that Octave answers: it did, at the prompt
    // the probe would have followed.
    if (request.Purpose == TRequestPurpose::ConnectionProbe) {
        QMetaObject::invokeMethod(this, [this] { ConnectionEstablished(); }, Qt::QueuedConnection);
        return false;
    }
    // Every request held back is told, but for the snapshot and the
    // connection's own lines: the greyed panels tell of those.
    if (panels.Trusted || (request.Purpose != TRequestPurpose::Snapshot && m_notice != TConnectionNotice::Connecting))
        QMetaObject::invokeMethod(
            this, [this, v] { emit requestWithheld(v.Folder, v.Reason, v.OnSearchPath); }, Qt::QueuedConnection);
    return false;
}

void TOctaveSession::StopPolling()
{
    m_polling = false;
    m_readpipetimer.stop();
}

void TOctaveSession::ApplySettings()
{
    m_pollInterval = std::max(1, Octave_output_reading_interval_msec);
}

// ---- connecting ----------------------------------------------------------------

QString TOctaveSession::findInstalledOctave()
{
    const QList<OctaveInstallation> found = installationPrefixes.isEmpty()
        ? FindOctaveInstallations()
        : FindOctaveInstallations(installationPrefixes);
    if (found.isEmpty())
        return QString();
    if (found.size() == 1)
        return found.first().executable;
    const int index = ChooseInstallation ? ChooseInstallation(OctaveInstallationDisplayLines(found)) : -1;
    return (index >= 0 && index < found.size()) ? found.at(index).executable : QString();
}

void TOctaveSession::SendPrompts()
{
    // Each prompt is its marker between "\[" and "\]", then its text.
    const TOutputPrompts &p = m_reader->Prompts();
    const auto marked = [](const QString &marker, const QString &text) {
        return marker.isEmpty() ? text
                                : QStringLiteral("\\[") + marker.mid(1, marker.size() - 2) + QStringLiteral("\\]") + text;
    };
    SendOctaveCommand(FormatStr2(GetOctaveCommand(cmdSetPrompts), QuoteOctaveString(marked(p.marker, p.prompt)),
                                 QuoteOctaveString(p.continuationMarker.isEmpty()
                                                       ? Octave_prompt2
                                                       : marked(p.continuationMarker, p.continuation))));
}

void TOctaveSession::ConnectToOctave()
{
    if (AppSession)
        AppSession->LogText(QStringLiteral("Connecting to Octave..."));
    emit connecting();
    const int priority = Octave_priority;
    const QString switches = BuildOctaveSwitches(NoinitialFile, Use_Custom_StartUp_Option, Custom_StartUp_Option,
                                                 Silent_connection);

    if (!QFileInfo(Octave_executible).isFile())
        Octave_executible = findInstalledOctave();
    const int attempt = ++m_connectAttempt;
    if (!QFileInfo(Octave_executible).isFile()) {
        m_connectPending = false;
        octaveNotFound();
        return;
    }
    const QString executable = Octave_executible;
    m_connectPending = true;
    CheckOctaveExecutable(executable, this, [this, attempt, executable, switches, priority](const QString &version) {
        if (attempt != m_connectAttempt)
            return; // a later connection took its place
        if (version.isEmpty()) {
            m_connectPending = false;
            if (TellConnectionFailure)
                TellConnectionFailure(QStringLiteral("\"%1\" is not a GNU Octave program that can be run.").arg(executable));
            octaveNotFound();
            return;
        }
        startOctave(executable, switches, priority, version);
    });
}

void TOctaveSession::octaveNotFound()
{
    const int answer = AskOctaveNotFound ? AskOctaveNotFound() : int(mrNo);
    if (answer == mrOk)
        OpenUrlExternally(Octave_download_page);
    else if (answer == mrYes)
        emit searchOctaveRequested();
}

void TOctaveSession::startOctave(const QString &executable, const QString &switches, int priority,
                                 const QString &version)
{
    m_notice = TConnectionNotice::Connecting;
    resetInput();
    ResetDebuggerState();
    // Octave turns "\[" and "\]" into the bytes 1 and 2 around each marker.
    const QString tag = QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    TOutputPrompts prompts;
    prompts.marker = QChar(1) + QStringLiteral("vx") + tag + QChar(2);
    prompts.prompt = Octave_prompt;
    prompts.debugPrompt = Debugstring;
    prompts.continuationMarker = QChar(1) + QStringLiteral("vy") + tag + QChar(2);
    prompts.continuation = Octave_prompt2.isEmpty() ? ContinuationPrompt : Octave_prompt2;
    m_reader->Reset(prompts);
    // The Octave before, if it still runs, ends as any other does.
    EndOctave(1000);
    // What was greyed for the Octave before comes back until a request of
    // the new one says otherwise.
    if (!m_guard.PanelsTrusted())
        QMetaObject::invokeMethod(this, [this] {
            if (m_guard.PanelsTrusted())
                emit folderTrustChanged(true, QString(), QString());
        }, Qt::QueuedConnection);
    m_guard.Reset(executable, version);
    m_snapshotsOutstanding = 0;
    // Octave reads ./.octaverc where it starts and looks there first for
    // every name the connection sends before it changes to the start-up
    // folder: never wherever this program happened to be started.
    m_octave->SetWorkingFolder(ChooseStartFolder());
    m_startedExecutable = executable;
    m_startedVersion = version;
    m_octave->Start(executable, switches, priority);
    refreshStatus();
}

void TOctaveSession::octaveStartFailed()
{
    m_connectPending = false;
    m_notice = TConnectionNotice::None;
    refreshStatus();
    if (TellConnectionFailure)
        TellConnectionFailure(
            QStringLiteral("Octave could not be started.\n%1\n%2").arg(m_startedExecutable, m_octave->ErrorText()));
}

void TOctaveSession::octaveStarted()
{
    m_connectPending = false;
    m_polling = true;
    SetOctaveInput(m_input.get());
    emit processStarted(m_octave->ProcessId());
    SendPrompts();
    emit helperScriptsNeeded();
    emit pluginExecutablesNeeded(CommunicationServer ? CommunicationServer->serverName() : QString());
    QStringList pluginFolders;
    emit collectPluginScriptFolders(pluginFolders);
    for (const QString &folder : std::as_const(pluginFolders))
        if (QFileInfo(folder).isDir() && !AddOctavePath(folder))
            WarnPathRefused(folder);
    emit userPathsNeeded(Silent_connection);
    emit octaveInfoNeeded();
    const bool startupExists = QFileInfo(Startup_directory).isDir();
    if (std::exchange(m_safeStart, false)) {
        followHelpers();
        const QString home = QDir::homePath();
        if (m_guard.TakesNone(home))
            ChangeOctaveDir(home);
    } else if (startupExists) {
        ChangeOctaveDir(Startup_directory);
    }
    SendOctaveCommand(GetString(strClear));
    emit variablesNeeded();
    if (Silent_connection)
        SendOctaveCommand(GetString(strClc));
    SendOctaveRequest(GetOctaveCommand(cmdConnectionProbe), false, RequestFor(TRequestPurpose::ConnectionProbe));
    if (!startupExists)
        SendOctaveCommand(QStringLiteral("warning('%s \\n %s \\n','") + QStringLiteral("The following startup path does not exist.")
                          + QStringLiteral("',") + OctaveStringExpr(Startup_directory) + QStringLiteral(")"));
    if (AppSession)
        AppSession->LogText(QStringLiteral("Connection process ended."));
    emit connectSequenceEnded();
    m_connectionlosttimer.setInterval(std::max(1, Connectioncheckfreq));
    m_connectionlosttimer.start();
    refreshStatus();
}

void TOctaveSession::ConnectionEstablished()
{
    // Told until the first command; a command already running tells its own.
    m_notice = Busy() ? TConnectionNotice::None : TConnectionNotice::Established;
    refreshStatus();
    emit connected();
}

void TOctaveSession::Interrupt()
{
    if (!Busy())
        return;
    m_queue->DropWaitingLines();
    if (m_queue->Running()) {
        // A prompt Octave wrote already is read first, by the poll: an idle
        // Octave would drop the next line it reads.
        m_interruptWanted = true;
        if (m_polling)
            m_readpipetimer.start(0);
    }
    dispatch();
}

void TOctaveSession::deliverInterrupt()
{
    if (!m_interruptWanted)
        return;
    if (!IsRunning() || !m_queue->Running()) {
        m_interruptWanted = false;
        return;
    }
    // The output still unread is read by the next poll, which comes.
    if (octaveLineWait() == TLineWait::OutputFirst)
        return;
    m_interruptWanted = false;
    m_octave->Interrupt();
    m_interruptCheck.start();
}

void TOctaveSession::interruptCheckTimer()
{
    if (!IsRunning() || !m_queue->Running())
        return;
    switch (octaveLineWait()) {
    case TLineWait::Yes:
        // An interrupted input() or continuation gives its prompt only once
        // it has read a line, which it then drops: an empty one.
        writeInput("\n");
        break;
    case TLineWait::OutputFirst:
        m_interruptCheck.start(); // what it wrote may be the prompt
        break;
    case TLineWait::No:
        break;
    }
}

void TOctaveSession::connectionlosttimerTimer()
{
    if (m_octave->Process()->state() != QProcess::NotRunning || m_connectPending || !Connectioncheck || m_lossAsked)
        return;
    // Asked once per run; the setting is the user's choice in the
    // preferences and is saved as they left it. Asked after the tick, so
    // that no modal question runs, nor a reconnect starts, inside it.
    m_lossAsked = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (AskReconnect && AskReconnect())
                ConnectToOctave();
        },
        Qt::QueuedConnection);
}

// ---- the prompt ------------------------------------------------------------------

QString TOctaveSession::CurrentPrompt() const
{
    return DebugMode ? Debugstring : Octave_prompt;
}


bool TOctaveSession::IsPromptLine(const QString &line) const
{
    return LeadingPromptLength(line, Octave_prompt, Debugstring) >= 0
        || EndsWithPromptText(line, Octave_prompt, Debugstring);
}

bool TOctaveSession::IsPromptAlone(const QString &line) const
{
    // A long line is output, never a bare prompt; no need to trim it.
    return line.size() < MaxPromptLength && IsPromptText(line, Octave_prompt, Debugstring);
}

bool TOctaveSession::IsReady() const { return !Busy() && m_reader->PromptSeen(); }

const QString TOctaveSession::StatusContinuing = QStringLiteral("Waiting for the rest of the statement");
const QString TOctaveSession::ContinuationPrompt = QStringLiteral("> ");

QString TOctaveSession::StatusText() const
{
    if (!IsRunning() && m_octave->Process()->state() != QProcess::Starting)
        return QStringLiteral("Disconnected");
    if (m_queue->Continuing())
        return StatusContinuing;
    if (Busy())
        return QStringLiteral("Busy");
    switch (m_notice) {
    case TConnectionNotice::Connecting:
        return QStringLiteral("Connection is being established with Octave...");
    case TConnectionNotice::Established:
        return QStringLiteral("Connection established.");
    case TConnectionNotice::None:
        break;
    }
    return IsReady() ? QStringLiteral("Ready") : QStringLiteral("Busy");
}

void TOctaveSession::refreshStatus()
{
    const QString text = StatusText();
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged(text);
}

void TOctaveSession::continuationRead()
{
    // The console shows Octave waiting for the user's rest of a statement,
    // not the rest of a text it was given whole.
    if (m_queue->ContinuationShown()) {
        TPromptFilterResult prompt;
        prompt.text = m_reader->Prompts().continuation;
        // An evaluated text has no echo: its prompt gives its line up.
        prompt.clearLastLine = m_reader->AtBarePrompt();
        writeShown(prompt);
        m_reader->ContinuationShown();
        m_continuationShown = true;
    }
    m_queue->ContinuationArrived();
}

void TOctaveSession::lineEnded()
{
    m_continuationShown = false;
    m_reader->LineEnded();
}

void TOctaveSession::DisplayCleared()
{
    m_continuationShown = false;
    m_reader->DisplayCleared();
}

// ---- output ------------------------------------------------------------------------

bool TOctaveSession::DoStuffForProcess()
{
    const bool ended = !m_octave->IsRunning();
    if (m_octave->BytesAvailable() <= 0 && !(ended && m_reader->HasHeld()))
        return false;
    const QByteArray bytes = m_octave->BytesAvailable() > 0 ? m_octave->ReadAvailable() : QByteArray();
    m_promptRead = false;
    const bool got = m_reader->Read(bytes, ended && m_octave->BytesAvailable() == 0, m_queue->Running(),
                                    m_queue->StatementCallsKeyboard(), DebugMode);
    if (std::exchange(m_promptRead, false)) {
        m_promptPending = true;
        m_promptChecks = 0;
        promptCheck();
    } else if (got) {
        // Output after what looked like a prompt: running code printed it.
        m_promptPending = false;
    }
    refreshStatus(); // the first prompt of a connection may have come
    return got;
}

void TOctaveSession::promptCheck()
{
    if (!m_promptPending)
        return;
    // Running code can print the prompt's very bytes: a prompt counts once
    // Octave, having printed it, waits for a line.
    if (octaveLineWait() != TLineWait::Yes) {
        m_promptCheckTimer.start(TCommandQueue::CheckIntervalMs(m_promptChecks++));
        return;
    }
    m_promptPending = false;
    m_promptCheckTimer.stop();
    m_interruptCheck.stop();
    m_queue->PromptArrived();
    refreshStatus();
}

namespace {

// Octave tells of a folder gone from its load path as it reads each line:
// for the user's line, as octave-cli does, and again for a request of the
// program's own after it, which octave-cli never reads.
QString withoutLoadPathWarnings(const QString &text)
{
    static const QRegularExpression told(
        QStringLiteral("^warning: load_path: [^\\n]*\\n|^warning: load-path: update failed for '[^\\n]*', removing "
                       "from path\\n"),
        QRegularExpression::MultilineOption);
    return QString(text).remove(told);
}

} // namespace

void TOctaveSession::writeShown(const TPromptFilterResult &original)
{
    TPromptFilterResult shown = original;
    if (m_queue->RunsProgramText()) {
        shown.text = withoutLoadPathWarnings(shown.text);
        if (shown.text.isEmpty() && shown.prompts == 0 && !original.text.isEmpty())
            return;
    }
    // Octave's own text while the continuation prompt drawn for the rest of
    // a statement stands (the prompt after an interrupt, an error) goes on
    // a line of its own below it.
    if (std::exchange(m_continuationShown, false) && !shown.text.startsWith(QLatin1Char('\n'))) {
        TPromptFilterResult below = shown;
        below.text.prepend(QLatin1Char('\n'));
        below.clearLastLine = false;
        emit outputReceived(below);
        return;
    }
    emit outputReceived(shown);
}

void TOctaveSession::readpipetimerTimer()
{
    if (!m_polling)
        return;
    if (!m_octave->IsRunning() && m_octave->BytesAvailable() == 0 && !m_reader->HasHeld()) {
        StopPolling();
        m_notice = TConnectionNotice::None;
        resetInput();
        m_snapshotsOutstanding = 0; // an ended Octave answers nothing more
        emit disconnected();
        refreshStatus();
        return;
    }
    const bool got = DoStuffForProcess();
    dispatch();
    deliverInterrupt();
    if (got)
        emit outputSettled();
    // What came in while this chunk was shown, or a child that ended.
    if (got)
        m_lastRead.start();
    if (m_octave->BytesAvailable() > 0 || !m_octave->IsRunning())
        schedulePoll();
}

// ---- the workspace snapshot ------------------------------------------------------------

void TOctaveSession::AnnounceSnapshot(const QString &newFolder)
{
    if (m_snapshotsOutstanding > 0)
        --m_snapshotsOutstanding;
    if (!newFolder.isEmpty())
        emit currentFolderChanged(newFolder);
    emit variablesChanged();
    emit debugStateChanged();
    emit debugMarksChanged();
    emit snapshotApplied();
}

void TOctaveSession::AnnounceUnreadableSnapshot()
{
    if (m_snapshotsOutstanding > 0)
        --m_snapshotsOutstanding;
    emit snapshotApplied();
}

void TOctaveSession::AnnounceLoadPath(const QStringList &folders)
{
    m_guard.SetLoadPath(folders);
}

void TOctaveSession::AnnounceFolder(const QString &folder)
{
    if (!folder.isEmpty())
        emit currentFolderChanged(folder);
}

void TOctaveSession::EndOctave(int graceMs)
{
    if (m_octave->Process()->state() == QProcess::NotRunning)
        return;
    bool graceful = false;
    if (IsRunning()) {
        followHelpers();
        graceful = m_guard.MayExit(octaveProcessId());
    }
    m_octave->Shutdown(graceMs, graceful);
}

void TOctaveSession::RestartInSafeFolder()
{
    m_safeStart = true;
    ConnectToOctave();
}

QString TOctaveSession::ChooseStartFolder()
{
    QStringList candidates;
    if (AppSession)
        candidates << AppSession->AppTempFolder();
    candidates << QDir::homePath() << QStringLiteral("/");
    return m_guard.ChooseStartFolder(candidates);
}
