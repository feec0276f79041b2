#include "core/octavesession.h"

#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/debugprompt.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "platform/octaveinstallations.h"
#include "platform/processsnapshot.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <algorithm>
#include <csignal>

namespace {
QStringList installationPrefixes;
TRunningProcesses ProcessesBefore, ProcessesAfter;
QPointer<TOctaveSession> currentSession;
}

void SetOctaveInstallationPrefixes(const QStringList &prefixes) { installationPrefixes = prefixes; }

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
    m_hidertimer.setObjectName(QStringLiteral("hidertimer"));
    m_hidertimer.setInterval(5000);
    m_connectionlosttimer.setObjectName(QStringLiteral("connectionlosttimer"));
    m_connectionlosttimer.setInterval(3000);

    connect(&m_readpipetimer, &QTimer::timeout, this, &TOctaveSession::readpipetimerTimer);
    connect(&m_hidertimer, &QTimer::timeout, this, &TOctaveSession::hidertimerTimer);
    connect(&m_connectionlosttimer, &QTimer::timeout, this, &TOctaveSession::connectionlosttimerTimer);
    m_interruptCheck.setObjectName(QStringLiteral("interruptcheck"));
    m_interruptCheck.setSingleShot(true);
    m_interruptCheck.setInterval(InterruptPromptWaitMs);
    connect(&m_interruptCheck, &QTimer::timeout, this, [this] {
        if (IsRunning() && CommandRunning && !IsPromptLine(LastLine()))
            SendOctaveCommand(QString());
    });
    connect(m_octave->Process(), &QProcess::readyRead, this, &TOctaveSession::schedulePoll);
    connect(m_octave->Process(), &QProcess::finished, this, &TOctaveSession::schedulePoll);
    connect(m_octave, &TOctaveProcess::InputWritten, this, &TOctaveSession::inputWritten);
    SetOctaveInput(m_octave);
    currentSession = this;
}

TOctaveSession::~TOctaveSession()
{
    if (OctaveInput() == m_octave)
        SetOctaveInput(nullptr);
}

TOctaveSession *TOctaveSession::Current() { return currentSession.data(); }

bool TOctaveSession::IsRunning() const { return m_octave->IsRunning(); }

void TOctaveSession::schedulePoll()
{
    if (!m_polling || m_readpipetimer.isActive())
        return;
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
    constexpr qint64 Few = 256;
    if (m_octave->BytesAvailable() > Few)
        return false;
    const QByteArray waiting = m_octave->Process()->peek(Few);
    const QString tail = QString::fromUtf8(waiting.mid(waiting.lastIndexOf('\n') + 1));
    return !TrimBlanks(tail).isEmpty() && IsPromptAlone(tail);
}

void TOctaveSession::inputWritten(const QByteArray &bytes)
{
    const bool pending = CommandPending;
    m_linesAwaitingPrompt.insert(m_linesAwaitingPrompt.end(), size_t(bytes.count('\n')), pending);
    // "Busy" at once, not only when output comes.
    if (pending)
        schedulePoll();
}

bool TOctaveSession::pendingLineAwaitsPrompt() const
{
    return std::find(m_linesAwaitingPrompt.begin(), m_linesAwaitingPrompt.end(), true) != m_linesAwaitingPrompt.end();
}

void TOctaveSession::promptsRead(int count)
{
    for (int i = 0; i < count && !m_linesAwaitingPrompt.empty(); ++i) {
        const bool pending = m_linesAwaitingPrompt.front();
        m_linesAwaitingPrompt.pop_front();
        if (!pending)
            continue;
        // Lines of one block (a loop typed line by line, the answer to an
        // input()) give one prompt between them: the prompt ends them all.
        while (!m_linesAwaitingPrompt.empty() && m_linesAwaitingPrompt.front())
            m_linesAwaitingPrompt.pop_front();
    }
}

void TOctaveSession::resetPromptCount()
{
    // Octave's first prompt comes before it reads anything.
    m_linesAwaitingPrompt.assign(1, false);
}

void TOctaveSession::StopPolling()
{
    m_polling = false;
    m_readpipetimer.stop();
}

void TOctaveSession::ApplySettings()
{
    m_pollInterval = std::max(1, Octave_output_reading_interval_msec);
    m_hidertimer.setInterval(std::max(1, Octave_executible_hider_interval_msec));
}

// ---- connecting ----------------------------------------------------------------

QString TOctaveSession::findOctaveInRegistry()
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
    SendOctaveCommand(FormatStr2(GetOctaveCommand(cmdSetPrompts), QuoteOctaveString(Octave_prompt),
                                 QuoteOctaveString(Octave_prompt2)));
}

void TOctaveSession::ConnectToOctave()
{
    ProcessesBefore.clear();
    if (AppSession)
        AppSession->LogText(QStringLiteral("Connecting to Octave..."));
    SnapshotOctaveProcesses(ProcessesBefore);
    m_hidertimer.start();
    emit connecting();
    const int priority = Octave_priority;
    const QString switches = BuildOctaveSwitches(NoinitialFile, Use_Custom_StartUp_Option, Custom_StartUp_Option,
                                                 Silent_connection);

    if (!QFileInfo(Octave_executible).isFile())
        Octave_executible = findOctaveInRegistry();
    QString version;
    const bool usable = QFileInfo(Octave_executible).isFile() && IsOctaveExecutable(Octave_executible, &version);
    if (!usable) {
        if (QFileInfo(Octave_executible).isFile())
            MessageDlg(rserror, QStringLiteral("\"%1\" is not a GNU Octave program that can be run.").arg(Octave_executible),
                       mtError, mbOK);
        const int answer = AskOctaveNotFound ? AskOctaveNotFound() : int(mrNo);
        if (answer == mrOk)
            OpenUrlExternally(Octave_download_page);
        else if (answer == mrYes)
            emit searchOctaveRequested();
        return;
    }

    m_statusText = QStringLiteral("Connection is being established with Octave...");
    emit statusTextChanged(m_statusText);
    m_decoder = TOutputDecoder();
    m_lastLineOpen = false;
    m_promptState = TPromptState();
    resetPromptCount();
    m_polling = true;
    if (!m_octave->Start(Octave_executible, switches, priority)) {
        StopPolling();
        MessageDlg(rserror, QStringLiteral("Octave could not be started.\n%1\n%2").arg(Octave_executible, m_octave->ErrorText()),
                   mtError, mbOK);
        UpdateStatusText(QString());
        return;
    }
    SetOctaveInput(m_octave);
    emit processStarted(m_octave->ProcessId());
    // Ctrl+C in a terminal that started the IDE must not end it; interrupting
    // Octave goes through the console key instead.
    if (std::signal(SIGINT, SIG_IGN) == SIG_ERR)
        MessageDlg(rswarning, QStringLiteral("Vexmira cannot hook to Octave. Interruption wont work"), mtWarning, mbOK);
    ProcessesAfter.clear();
    SnapshotOctaveProcesses(ProcessesAfter);
    m_hidertimer.start();
    SendPrompts();
    emit helperScriptsNeeded();
    emit missingFunctionHookNeeded();
    emit pluginExecutablesNeeded(CommunicationServer ? CommunicationServer->serverName() : QString());
    QStringList pluginFolders;
    emit collectPluginScriptFolders(pluginFolders);
    for (const QString &folder : std::as_const(pluginFolders))
        if (QFileInfo(folder).isDir() && !AddOctavePath(folder))
            WarnPathRefused(folder);
    emit userPathsNeeded(Silent_connection);
    emit octaveInfoNeeded();
    const bool startupExists = QFileInfo(Startup_directory).isDir();
    if (startupExists)
        ChangeOctaveDir(Startup_directory);
    SendOctaveCommand(GetString(strClear));
    emit variablesNeeded();
    if (Silent_connection)
        SendOctaveCommand(GetString(strClc));
    SendOctaveCommand(GetOctaveCommand(cmdConnectionProbe));
    if (!startupExists)
        SendOctaveCommand(QStringLiteral("warning('%s \\n %s \\n','") + QStringLiteral("The following startup path does not exist.")
                          + QStringLiteral("',") + OctaveStringExpr(Startup_directory) + QStringLiteral(")"));
    if (AppSession)
        AppSession->LogText(QStringLiteral("Connection process ended."));
    emit connectSequenceEnded();
    m_connectionlosttimer.setInterval(std::max(1, Connectioncheckfreq));
    m_connectionlosttimer.start();
}

void TOctaveSession::ConnectionEstablished()
{
    UpdateStatusText(QStringLiteral("Connection established."));
    emit connected();
}

void TOctaveSession::Interrupt()
{
    if (!CommandRunning)
        return;
    m_octave->Interrupt();
    // Some waits (input(), a prompt Octave did not finish) give no prompt
    // after the interrupt; the next typed line would be eaten. An empty line
    // brings the prompt back.
    m_interruptCheck.start();
}

void TOctaveSession::SendUserCommand(const QString &command)
{
    CommandPending = true;
    SetCommandRunning(true);
    SendOctaveCommand(command);
    // Shows "Busy" now, not only once output arrives.
    schedulePoll();
}

void TOctaveSession::hidertimerTimer()
{
    if (HideOctaveWindow())
        m_hidertimer.stop();
    else
        m_hidertimer.start();
}

void TOctaveSession::connectionlosttimerTimer()
{
    if (m_octave->IsRunning() || !Connectioncheck || m_lossAsked)
        return;
    // Asked once per run; the setting is the user's choice in the
    // preferences and is saved as they left it.
    m_lossAsked = true;
    if (MessageDlg(rsquestion, QStringLiteral("Connection between Octave and Vexmira lost. Do you want to reconnect?"),
                   mtConfirmation, mbYes | mbNo) == mrYes) {
        MessageDlg(rswarning,
                   QStringLiteral("Warning, interruption may not work for this connection. Please restart if you'd like to use this capability."),
                   mtWarning, mbOK);
        ConnectToOctave();
    }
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
    return line.size() < 256 && IsPromptText(line, Octave_prompt, Debugstring);
}

void TOctaveSession::syncWithDisplay() const
{
    if (!m_displayEdited || !DisplayedLastLine)
        return;
    m_displayEdited = false;
    QString line;
    m_hasLines = DisplayedLastLine(line);
    m_lastLine = m_hasLines ? line : QString();
}

QString TOctaveSession::LastLine() const
{
    syncWithDisplay();
    return m_hasLines ? m_lastLine : QString();
}

bool TOctaveSession::HasLines() const
{
    syncWithDisplay();
    return m_hasLines;
}

bool TOctaveSession::IsReady() const { return !CommandPending && IsPromptAtLastLine(); }

void TOctaveSession::DisplayEdited() { m_displayEdited = true; }

void TOctaveSession::LineEnded()
{
    m_lastLineOpen = false;
    m_promptState = TPromptState();
    m_hasLines = true;
    m_lastLine.clear();
}

void TOctaveSession::DisplayCleared()
{
    m_lastLineOpen = false;
    m_promptState = TPromptState();
    m_hasLines = false;
    m_lastLine.clear();
}

void TOctaveSession::UpdateStatusText(const QString &text)
{
    const QString shown = IsRunning() ? text : QStringLiteral("Disconnected");
    m_statusText = shown;
    emit statusTextChanged(shown);
}

void TOctaveSession::SetCommandRunning(bool running)
{
    if (CommandRunning == running)
        return;
    CommandRunning = running;
    emit busyChanged(running);
}

// ---- output ------------------------------------------------------------------------

bool TOctaveSession::DoStuffForProcess()
{
    if (m_octave->BytesAvailable() <= 0)
        return false;
    const QString chunk = m_decoder.Decode(m_octave->ReadAvailable());
    if (chunk.isEmpty())
        return false;
    // The program's own requests leave no prompts behind: the filter drops
    // every prompt that the snapshot request's prompt would have been.
    const TPromptFilterResult shown = FilterPrompts(chunk, m_promptState, Octave_prompt, Debugstring);
    promptsRead(shown.prompts);
    if (shown.prompts > 0)
        SwallowPrompt = false;
    const bool hasLines = HasLines();
    const bool clearLast = hasLines && shown.clearLastLine;
    bool swallowNothing = false;
    TBufferWriteResult r = ConsoleBufferWrite(hasLines, hasLines && !clearLast ? m_lastLine : QString(),
                                              CurrentPrompt(), shown.text, swallowNothing,
                                              m_lastLineOpen && !clearLast, Debugstring);
    if (clearLast && !r.replaceLast) {
        r.changed = true;
        r.replaceLast = true;
        r.newLastLine.clear();
    }
    if (r.changed) {
        m_lastLineOpen = r.endsOpen;
        if (!r.addedLines.isEmpty()) {
            m_lastLine = r.addedLines.last();
        } else {
            if (r.replaceLast)
                m_lastLine = r.newLastLine;
            m_lastLine += r.appendToLast;
        }
        m_hasLines = true;
        emit outputReceived(r);
        // The display now shows what the session recorded.
        m_displayEdited = false;
    }
    SetCommandRunning(!IsPromptAtLastLine());
    return true;
}

void TOctaveSession::readpipetimerTimer()
{
    if (!m_polling)
        return;
    if (!m_octave->IsRunning() && m_octave->BytesAvailable() == 0) {
        StopPolling();
        SetCommandRunning(false);
        emit disconnected();
        UpdateStatusText(QString());
        return;
    }
    bool got = DoStuffForProcess();
    const bool readOutput = got;

    if (CommandPending) {
        const QString last = LastLine();
        const bool match = !pendingLineAwaitsPrompt()
                           && (IsPromptAlone(last) || EndsWithPromptText(last, Octave_prompt, Debugstring));
        if (match) {
            CommandPending = false;
            UpdateStatusText(QStringLiteral("Ready"));
            emit promptReached();
            // The snapshot request's own prompt is the one to drop.
            if (isSignalConnected(QMetaMethod::fromSignal(&TOctaveSession::variablesNeeded))) {
                SwallowPrompt = true;
                emit variablesNeeded();
            }
        } else {
            UpdateStatusText(QStringLiteral("Busy"));
        }
        got = match;
    }
    if (got)
        emit outputSettled(IsPromptAlone(LastLine()));
    // What came in while this chunk was shown, or a child that ended.
    if (readOutput)
        m_lastRead.start();
    if (m_octave->BytesAvailable() > 0 || !m_octave->IsRunning())
        schedulePoll();
}

// ---- the workspace snapshot ------------------------------------------------------------

void TOctaveSession::AnnounceSnapshot(const QString &newFolder)
{
    if (!newFolder.isEmpty())
        emit currentFolderChanged(newFolder);
    emit variablesChanged();
    emit debugStateChanged();
    emit debugMarksChanged();
    emit snapshotApplied();
}

void TOctaveSession::AnnounceUnreadableSnapshot()
{
    emit snapshotApplied();
}
