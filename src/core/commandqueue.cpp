#include "core/commandqueue.h"

#include <QVector>
#include <algorithm>
#include <iterator>

TCommandQueue::TCommandQueue(TOctaveLink *link, QObject *parent) : QObject(parent), m_link(link)
{
    m_check.setObjectName(QStringLiteral("inputcheck"));
    m_check.setSingleShot(true);
    m_check.setInterval(InputCheckMs);
    connect(&m_check, &QTimer::timeout, this, &TCommandQueue::checkDue);
}

void TCommandQueue::EnqueueConsoleLine(const QString &line, bool awaitsPrompt)
{
    if (!m_link->IsRunning())
        return;
    m_queue.push_back({line.toUtf8(), awaitsPrompt, TLineOrigin::Console, m_nextGroup++, TOctaveRequest()});
    Dispatch();
}

void TCommandQueue::EnqueueProgramText(const QByteArray &bytes, bool awaitsPrompt, TLineOrigin origin,
                                       const TOctaveRequest &request)
{
    if (!m_link->IsRunning())
        return;
    const int group = m_nextGroup++;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        m_queue.push_back({bytes.mid(from, end - from), awaitsPrompt,
                           origin == TLineOrigin::Console ? TLineOrigin::Program : origin, group, request});
        from = end + 1;
    }
    Dispatch();
}

// Asked at every line of a paste: it stops at the first console line
// instead of going through all the lines the paste left waiting.
bool TCommandQueue::consoleLineQueued() const
{
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [](const TQueuedLine &l) { return l.origin == TLineOrigin::Console; });
}

bool TCommandQueue::awaitingQueued() const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [](const TQueuedLine &l) { return l.awaitsPrompt; });
}

bool TCommandQueue::continuesStatement(const TQueuedLine &line) const
{
    // An open statement goes on with what the user types or pastes, or
    // with the rest of its own text; the program's other requests wait for
    // the prompt.
    return line.origin == TLineOrigin::Console || line.group == m_statementGroup;
}

std::deque<TCommandQueue::TQueuedLine>::iterator TCommandQueue::nextContinuation()
{
    return std::find_if(m_queue.begin(), m_queue.end(), [this](const TQueuedLine &l) { return continuesStatement(l); });
}

std::deque<TCommandQueue::TQueuedLine>::iterator TCommandQueue::firstConsoleLine()
{
    return std::find_if(m_queue.begin(), m_queue.end(),
                        [](const TQueuedLine &l) { return l.origin == TLineOrigin::Console; });
}

bool TCommandQueue::NeedsWaitCheck() const
{
    const bool answerWaits = m_state == TInput::Running && consoleLineQueued();
    const bool restWaits = m_state == TInput::Continuing
                           && std::any_of(m_queue.begin(), m_queue.end(),
                                          [this](const TQueuedLine &l) { return continuesStatement(l); });
    return answerWaits || restWaits;
}

void TCommandQueue::ReleaseDispatch()
{
    if (m_holds > 0 && --m_holds == 0)
        Dispatch();
}

void TCommandQueue::Dispatch()
{
    if (m_holds > 0)
        return;
    while (m_link->IsRunning() && !m_queue.empty()) {
        if (m_state == TInput::Running) {
            // Octave works on the answer; whether it asks again shows later.
            sendAnswer();
            break;
        }
        // Continuing: Octave said it reads the rest of the statement.
        if (m_state == TInput::Continuing && nextContinuation() == m_queue.end())
            break;
        sendStatement();
    }
    scheduleCheck();
    updateBusy();
}

void TCommandQueue::sendStatement()
{
    auto it = m_queue.begin();
    if (m_state == TInput::AtPrompt) {
        if (it->origin == TLineOrigin::Program && !m_link->ProgramStatementMayRun(it->text, it->request)) {
            // Nothing of a text held back goes: its later lines may need the
            // earlier ones.
            const int group = it->group;
            const TOctaveRequest request = it->request;
            QByteArray text;
            for (const TQueuedLine &l : m_queue)
                if (l.group == group)
                    text += l.text + '\n';
            m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                         [group](const TQueuedLine &l) { return l.group == group; }),
                          m_queue.end());
            // Queued by its listener, so nothing re-enters the dispatch.
            emit programTextWithheld(request, text);
            return;
        }
        m_statement.Clear();
        m_statementGroup = it->group;
        m_statementOrigin = it->origin;
        emit statementStarted();
    } else {
        it = nextContinuation();
    }
    // One line at a time: Octave's next prompt says whether the statement
    // goes on (its continuation prompt) or was run.
    const TQueuedLine line = std::move(*it);
    m_queue.erase(it);
    m_statement.AddLine(QString::fromUtf8(line.text));
    m_awaitingInFlight = m_awaitingInFlight || line.awaitsPrompt;
    m_state = TInput::Running;
    m_checks = 0;
    m_link->Write(line.text + '\n');
    if (line.origin != TLineOrigin::Program)
        emit userLinesSent(line.text + '\n');
    if (line.origin == TLineOrigin::Console)
        emit consoleLineSent();
}

void TCommandQueue::ContinuationArrived()
{
    if (m_state != TInput::Running)
        return;
    m_state = TInput::Continuing;
    Dispatch();
}

bool TCommandQueue::ContinuationShown() const
{
    if (m_state != TInput::Running || m_statementOrigin == TLineOrigin::Program)
        return false;
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [this](const TQueuedLine &l) {
        return l.origin == TLineOrigin::Console || l.group == m_statementGroup;
    });
    return it == m_queue.end() || it->origin == TLineOrigin::Console;
}

void TCommandQueue::sendAnswer()
{
    // A running command that asks for a line gets the console's next one.
    const auto it = firstConsoleLine();
    if (it == m_queue.end() || !m_link->WaitsForLine())
        return;
    const TQueuedLine line = *it;
    m_queue.erase(it);
    m_awaitingInFlight = m_awaitingInFlight || line.awaitsPrompt;
    m_checks = 0;
    m_link->Write(line.text + '\n');
    emit userLinesSent(line.text + '\n');
    emit consoleLineSent();
}

void TCommandQueue::PromptArrived()
{
    if (m_state == TInput::AtPrompt)
        return; // nothing waited for it (a line an answer left over)
    m_state = TInput::AtPrompt;
    m_awaitingInFlight = false;
    Dispatch();
}

void TCommandQueue::scheduleCheck()
{
    if (NeedsWaitCheck() && m_link->IsRunning()) {
        if (!m_check.isActive())
            m_check.start(CheckIntervalMs(m_checks++));
    } else {
        m_check.stop();
    }
}

void TCommandQueue::tellDropped(const std::deque<TQueuedLine> &dropped)
{
    int lastGroup = -1;
    for (const TQueuedLine &l : dropped)
        if (l.origin == TLineOrigin::Program && l.group != lastGroup) {
            lastGroup = l.group;
            emit programTextDropped(l.request);
        }
}

void TCommandQueue::DropWaitingLines()
{
    const bool hadConsoleLines = consoleLineQueued();
    const auto dropped = [](const TQueuedLine &l) { return l.origin == TLineOrigin::Console || l.awaitsPrompt; };
    std::deque<TQueuedLine> gone;
    std::copy_if(m_queue.begin(), m_queue.end(), std::back_inserter(gone), dropped);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), dropped), m_queue.end());
    if (hadConsoleLines)
        emit consoleLinesDropped();
    tellDropped(gone);
    updateBusy();
}

void TCommandQueue::Reset()
{
    const bool hadConsoleLines = consoleLineQueued();
    std::deque<TQueuedLine> gone;
    gone.swap(m_queue);
    if (hadConsoleLines)
        emit consoleLinesDropped();
    tellDropped(gone);
    m_check.stop();
    m_state = TInput::AtPrompt;
    m_statement.Clear();
    m_awaitingInFlight = false;
    // An ended Octave answers nothing: being busy ends without "finished".
    if (m_busy) {
        m_busy = false;
        emit busyChanged(false);
    }
    tellState();
}

void TCommandQueue::updateBusy()
{
    const bool busy = m_awaitingInFlight || awaitingQueued();
    const bool ended = m_busy && !busy;
    if (busy != m_busy) {
        m_busy = busy;
        emit busyChanged(busy);
    }
    // Told before "finished": its listeners see the state it ends in.
    tellState();
    if (ended)
        emit finished();
}

void TCommandQueue::tellState()
{
    if (m_busy == m_toldBusy && m_state == m_toldState)
        return;
    m_toldBusy = m_busy;
    m_toldState = m_state;
    emit stateChanged();
}
