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
#include "platform/inputwait.h"
#include "platform/octaveinstallations.h"
#include "platform/processsnapshot.h"

#include <QFileInfo>
#include <QRandomGenerator>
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

// The senders write here: the program's texts wait their turn like the
// console's lines.
class TOctaveSession::Input : public TOctaveInput
{
public:
    explicit Input(TOctaveSession *session) : m_session(session) {}
    bool IsRunning() const override { return m_session->IsRunning(); }
    void WriteInput(const QByteArray &bytes) override { m_session->enqueueProgramText(bytes); }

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
        // An interrupted input() or continuation gives its prompt only once
        // it has read a line, which it then drops: an empty one.
        if (IsRunning() && m_inputState != TInput::AtPrompt
            && ProcessWaitsForInput(m_octave->ProcessId()) != TInputWait::NotWaiting)
            writeInput("\n");
    });
    m_inputCheck.setObjectName(QStringLiteral("inputcheck"));
    m_inputCheck.setSingleShot(true);
    m_inputCheck.setInterval(InputCheckMs);
    connect(&m_inputCheck, &QTimer::timeout, this, &TOctaveSession::dispatch);
    connect(m_octave->Process(), &QProcess::readyRead, this, &TOctaveSession::schedulePoll);
    connect(m_octave->Process(), &QProcess::finished, this, &TOctaveSession::schedulePoll);
    m_input = std::make_unique<Input>(this);
    SetOctaveInput(m_input.get());
    currentSession = this;
}

TOctaveSession::~TOctaveSession()
{
    if (OctaveInput() == m_input.get())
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
    if (!m_marker.isEmpty() && waiting.endsWith((m_marker + Octave_prompt).toUtf8()))
        return true;
    const QString tail = QString::fromUtf8(waiting.mid(waiting.lastIndexOf('\n') + 1));
    return !TrimBlanks(tail).isEmpty() && IsPromptAlone(tail);
}

// ---- the lines Octave gets ---------------------------------------------------------

void TOctaveSession::writeInput(const QByteArray &bytes)
{
    m_octave->WriteInput(bytes);
}

void TOctaveSession::enqueueProgramText(const QByteArray &bytes)
{
    if (!IsRunning())
        return;
    const int group = m_nextGroup++;
    const bool pending = CommandPending;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        m_queue.push_back({bytes.mid(from, end - from), pending, false, group});
        from = end + 1;
    }
    dispatch();
    showBusy(pending);
}

void TOctaveSession::showBusy(bool pending)
{
    // "Busy" now, not only once output arrives.
    if (pending && CommandPending && m_statusText != QLatin1String("Busy"))
        UpdateStatusText(QStringLiteral("Busy"));
}

void TOctaveSession::SendUserCommand(const QString &command)
{
    if (!IsRunning())
        return;
    const bool pending = !command.isEmpty();
    if (pending)
        CommandPending = true;
    m_queue.push_back({command.toUtf8(), pending, true, m_nextGroup++});
    dispatch();
    showBusy(pending);
}

int TOctaveSession::consoleLinesQueued() const
{
    return int(std::count_if(m_queue.begin(), m_queue.end(), [](const TQueuedLine &l) { return l.console; }));
}

bool TOctaveSession::pendingQueued() const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [](const TQueuedLine &l) { return l.pending; });
}

bool TOctaveSession::continuesStatement(const TQueuedLine &line) const
{
    // An open statement goes on with what the user types or pastes, or
    // with the rest of its own text; the program's other requests wait for
    // the prompt.
    return line.console || line.group == m_statementGroup;
}

std::deque<TOctaveSession::TQueuedLine>::iterator TOctaveSession::nextContinuation()
{
    return std::find_if(m_queue.begin(), m_queue.end(), [this](const TQueuedLine &l) { return continuesStatement(l); });
}

void TOctaveSession::dispatch()
{
    if (m_dispatching) {
        m_dispatchAgain = true;
        return;
    }
    m_dispatching = true;
    do {
        m_dispatchAgain = false;
        while (IsRunning() && !m_queue.empty()) {
            if (m_inputState == TInput::Running) {
                if (!sendAnswer())
                    break;
                continue;
            }
            if (m_inputState == TInput::Continuing) {
                // Octave must be reading the rest of the statement.
                if (nextContinuation() == m_queue.end() || !octaveWaitsForLine())
                    break;
                if (m_inputState != TInput::Continuing)
                    continue; // its prompt was read meanwhile
            }
            sendStatement();
        }
    } while (m_dispatchAgain);
    m_dispatching = false;
    scheduleInputCheck();
    updateBusy();
    if (m_readWhileDispatching) {
        m_readWhileDispatching = false;
        afterOutput(true);
    }
}

void TOctaveSession::sendStatement()
{
    auto it = m_queue.begin();
    if (m_inputState == TInput::AtPrompt) {
        m_statement.Clear();
        m_stopReported = false;
        m_lineHead.clear(); // the statement's output begins after the prompt
        m_statementGroup = it->group;
    } else {
        it = nextContinuation();
    }
    // A whole block goes at once: Octave answers it with one prompt.
    QByteArray out;
    int consoleLines = 0;
    do {
        const TQueuedLine line = std::move(*it);
        m_queue.erase(it);
        m_statement.AddLine(QString::fromUtf8(line.text));
        m_pendingInFlight = m_pendingInFlight || line.pending;
        consoleLines += line.console ? 1 : 0;
        out += line.text;
        out += '\n';
    } while (!m_statement.Complete() && (it = nextContinuation()) != m_queue.end());
    m_inputState = m_statement.Complete() ? TInput::Running : TInput::Continuing;
    writeInput(out);
    for (int i = 0; i < consoleLines; ++i) {
        LineEnded();
        emit queuedLineSent();
    }
}

bool TOctaveSession::sendAnswer()
{
    // A running command that asks for a line gets the console's next one.
    const auto first = [this] {
        return std::find_if(m_queue.begin(), m_queue.end(), [](const TQueuedLine &l) { return l.console; });
    };
    if (first() == m_queue.end() || !octaveWaitsForLine())
        return false;
    if (m_inputState != TInput::Running)
        return true; // the prompt was read meanwhile: the line is the next statement
    const auto it = first();
    const TQueuedLine line = *it;
    m_queue.erase(it);
    m_pendingInFlight = m_pendingInFlight || line.pending;
    writeInput(line.text + '\n');
    LineEnded();
    emit queuedLineSent();
    // Octave works on it; whether it asks again shows later.
    return false;
}

bool TOctaveSession::octaveWaitsForLine()
{
    // What was sent must have reached Octave, and Octave must have read it.
    if (m_octave->Process()->bytesToWrite() > 0)
        return false;
    switch (ProcessWaitsForInput(m_octave->ProcessId())) {
    case TInputWait::NotWaiting:
        return false;
    case TInputWait::Unknown:
        // Without /proc: a question shows when the output ends inside a line.
        return m_inputState == TInput::Continuing || m_lastLineOpen;
    case TInputWait::Waiting:
        break;
    }
    // Octave writes its prompt before it reads: what it wrote is read first,
    // so that its prompt is never taken for a question.
    m_octave->Process()->waitForReadyRead(0);
    if (m_octave->BytesAvailable() > 0 && DoStuffForProcess())
        m_readWhileDispatching = true;
    return true;
}

void TOctaveSession::scheduleInputCheck()
{
    const bool answerWaits = m_inputState == TInput::Running && consoleLinesQueued() > 0;
    const bool restWaits = m_inputState == TInput::Continuing && nextContinuation() != m_queue.end();
    if ((answerWaits || restWaits) && IsRunning()) {
        if (!m_inputCheck.isActive())
            m_inputCheck.start();
    } else {
        m_inputCheck.stop();
    }
}

void TOctaveSession::dropWaitingLines(bool all)
{
    const int before = consoleLinesQueued();
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [all](const TQueuedLine &l) { return all || l.console || l.pending; }),
                  m_queue.end());
    if (before > 0)
        emit queuedLinesDropped();
}

void TOctaveSession::updateBusy()
{
    SetCommandRunning(m_pendingInFlight || pendingQueued());
}

void TOctaveSession::resetInput()
{
    dropWaitingLines(true);
    // A flagged line the ended Octave never answered is answered by no
    // prompt of the next one.
    CommandPending = false;
    m_inputCheck.stop();
    m_interruptCheck.stop();
    m_inputState = TInput::AtPrompt;
    m_statement.Clear();
    m_pendingInFlight = false;
    m_promptSeen = false;
    m_octaveInDebug = false;
    m_stopReported = false;
    m_lineHead.clear();
    m_held.clear();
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
    // Octave turns "\[" and "\]" into the bytes 1 and 2 around the marker.
    const QString marker = m_marker.mid(1, m_marker.size() - 2);
    const QString ps1 = m_marker.isEmpty() ? Octave_prompt : QStringLiteral("\\[") + marker + QStringLiteral("\\]") + Octave_prompt;
    SendOctaveCommand(FormatStr2(GetOctaveCommand(cmdSetPrompts), QuoteOctaveString(ps1),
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
    resetInput();
    m_marker = QString(QChar(1)) + QStringLiteral("vx%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
               + QChar(2);
    m_polling = true;
    if (!m_octave->Start(Octave_executible, switches, priority)) {
        StopPolling();
        MessageDlg(rserror, QStringLiteral("Octave could not be started.\n%1\n%2").arg(Octave_executible, m_octave->ErrorText()),
                   mtError, mbOK);
        UpdateStatusText(QString());
        return;
    }
    SetOctaveInput(m_input.get());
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
    dropWaitingLines(false);
    // A prompt Octave wrote already is read first: an idle Octave would
    // drop the next line it reads.
    bool got = false;
    if (m_inputState != TInput::AtPrompt) {
        m_octave->Process()->waitForReadyRead(0);
        got = DoStuffForProcess();
    }
    if (m_inputState != TInput::AtPrompt) {
        m_octave->Interrupt();
        m_interruptCheck.start();
    }
    dispatch();
    afterOutput(got);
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

bool TOctaveSession::IsReady() const { return !CommandPending && m_promptSeen; }

void TOctaveSession::DisplayEdited() { m_displayEdited = true; }

void TOctaveSession::LineEnded()
{
    m_lastLineOpen = false;
    m_lineHead.clear();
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

QString TOctaveSession::takeShownText(const QString &decoded, bool flush)
{
    // Most reads hold nothing back: the text is shared, not copied.
    QString text = m_held.isEmpty() ? decoded : m_held + decoded;
    m_held.clear();
    if (flush || m_marker.isEmpty())
        return text;
    qsizetype keep = text.size();
    // A marked prompt cut by the read: the rest comes with the next one.
    const QString full = m_marker + Octave_prompt;
    for (qsizetype k = std::min(full.size() - 1, keep); k > 0; --k) {
        if (QStringView(text).endsWith(QStringView(full).left(k))) {
            keep -= k;
            break;
        }
    }
    if (!m_promptSeen) {
        // Octave's first prompt is its own, printed before the prompts were
        // set: the line it stands on is given up to the first marked one.
        const qsizetype at = QStringView(text).left(keep).indexOf(m_marker);
        if (at < 0) {
            keep = keep > 0 ? text.lastIndexOf(QLatin1Char('\n'), keep - 1) + 1 : 0;
        } else {
            const qsizetype lineStart = at > 0 ? text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1 : 0;
            text.remove(lineStart, at - lineStart);
            keep -= at - lineStart;
        }
    }
    m_held = text.mid(keep);
    text.truncate(keep);
    return text;
}

void TOctaveSession::noteStopReport(const QString &text)
{
    // Octave reports where its debugger stopped before it shows the debug
    // prompt: "stopped in f at line 3 [...]", at the start of a line.
    static const QLatin1String report("stopped in ");
    if (!m_stopReported && !m_octaveInDebug && m_inputState != TInput::AtPrompt) {
        QString head = m_lineHead;
        head += text.left(report.size());
        m_stopReported = head.startsWith(report) || text.contains(QLatin1String("\nstopped in "));
    }
    const qsizetype lf = text.lastIndexOf(QLatin1Char('\n'));
    if (lf >= 0)
        m_lineHead = text.mid(lf + 1, report.size());
    else if (m_lineHead.size() < report.size())
        m_lineHead += text.left(report.size() - m_lineHead.size());
}

void TOctaveSession::promptArrived(TPromptKind kind)
{
    m_octaveInDebug = kind == TPromptKind::Debug;
    if (kind == TPromptKind::Normal)
        m_promptSeen = true;
    if (m_inputState == TInput::AtPrompt)
        return; // nothing waited for it (a line an answer left over)
    m_inputState = TInput::AtPrompt;
    m_pendingInFlight = false;
    m_interruptCheck.stop();
}

bool TOctaveSession::DoStuffForProcess()
{
    const bool ended = !m_octave->IsRunning();
    if (m_octave->BytesAvailable() <= 0 && !(ended && !m_held.isEmpty()))
        return false;
    const QString decoded = m_octave->BytesAvailable() > 0 ? m_decoder.Decode(m_octave->ReadAvailable()) : QString();
    const QString chunk = takeShownText(decoded, ended);
    if (chunk.isEmpty())
        return false;
    noteStopReport(chunk);
    // The debugger's prompt is Octave's once it reported a stop, or while it
    // debugs, or after keyboard: else the text is output (input('debug> ')).
    const bool debugExpected = m_octaveInDebug || m_stopReported || m_statement.CallsKeyboard();
    // The program's own requests leave no prompts behind: the filter drops
    // every prompt that the snapshot request's prompt would have been.
    const TPromptFilterResult shown = FilterPrompts(chunk, m_promptState, Octave_prompt,
                                                    debugExpected ? Debugstring : QString(), m_marker);
    for (const TPromptKind kind : shown.kinds)
        promptArrived(kind);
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
    updateBusy();
    return true;
}

void TOctaveSession::afterOutput(bool got)
{
    if (CommandPending) {
        // Ready at the prompt that answers the last flagged line.
        const bool match = !m_pendingInFlight && !pendingQueued();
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
}

void TOctaveSession::readpipetimerTimer()
{
    if (!m_polling)
        return;
    if (!m_octave->IsRunning() && m_octave->BytesAvailable() == 0 && m_held.isEmpty()) {
        StopPolling();
        resetInput();
        SetCommandRunning(false);
        emit disconnected();
        UpdateStatusText(QString());
        return;
    }
    const bool got = DoStuffForProcess();
    m_readWhileDispatching = false;
    dispatch();
    afterOutput(got);
    // What came in while this chunk was shown, or a child that ended.
    if (got)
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
