// The lines Octave gets, one statement at a time, and the one answer to
// "is Octave busy": a line that awaits a prompt keeps the queue busy from
// the moment it is queued until the prompt that answers it arrives.
#pragma once

#include "core/executeoctavecommands.h"
#include "core/octavestatement.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <deque>

// What the queue needs of Octave. WaitsForLine has no side effects: the
// caller reads what Octave already wrote before the queue asks it.
class TOctaveLink
{
public:
    virtual ~TOctaveLink() = default;
    virtual bool IsRunning() const = 0;
    virtual void Write(const QByteArray &bytes) = 0;
    // Octave reads a line now (input(), keyboard, the rest of a statement)
    // and has read everything written to it.
    virtual bool WaitsForLine() const = 0;
    // A statement of the program's own may start now: asked at the moment
    // it would be written, which is the moment Octave runs it, since a new
    // statement goes only to an Octave at its prompt.
    virtual bool ProgramStatementMayRun(const QByteArray &firstLine, const TOctaveRequest &request)
    {
        Q_UNUSED(firstLine);
        Q_UNUSED(request);
        return true;
    }
};

// Console: typed or pasted in the console. Program: the program's own
// request or command, which the link may hold back. UserText: text the
// user wrote, sent from elsewhere (a selection evaluated, a button of the
// user's own), which goes as typed.
enum class TLineOrigin : char { Console, Program, UserText };

class TCommandQueue : public QObject
{
    Q_OBJECT
public:
    explicit TCommandQueue(TOctaveLink *link, QObject *parent = nullptr);

    // A line the user typed or pasted (an empty one too): one line.
    void EnqueueConsoleLine(const QString &line, bool awaitsPrompt);
    // A text the program sends: its lines wait together. Each statement of
    // a Program text is offered to the link before it goes; one it holds
    // back is dropped with the rest of its text.
    void EnqueueProgramText(const QByteArray &bytes, bool awaitsPrompt,
                            TLineOrigin origin = TLineOrigin::Program,
                            const TOctaveRequest &request = TOctaveRequest());

    // Sends what may go now. The caller reads Octave's output first.
    void Dispatch();
    // Lines given in one go (a paste) go after the last is queued: Octave's
    // state is looked at once for them, not once per line. Holds nest.
    void HoldDispatch() { ++m_holds; }
    void ReleaseDispatch();
    // Octave printed its continuation prompt: it reads the rest of the
    // statement, which the console's next line or the rest of its own text
    // gives.
    void ContinuationArrived();
    // The console is to show that continuation: the statement is the
    // user's, and no rest of its own text follows.
    bool ContinuationShown() const;
    // Octave printed a prompt: the statement sent before it is answered,
    // busy is told anew and what waits for the prompt goes. The caller has
    // shown the output the prompt came with.
    void PromptArrived();
    // Interrupt: the console's lines and the lines that await a prompt are
    // dropped; Octave keeps working on what it has.
    void DropWaitingLines();
    // Octave ended or a new one starts: nothing is sent, nothing is busy.
    void Reset();

    bool Busy() const { return m_busy; }
    // Octave works on a statement or waits for the rest of one.
    bool Running() const { return m_state != TInput::AtPrompt; }
    bool Continuing() const { return m_state == TInput::Continuing; }
    // Octave works on a text of the program's own.
    bool RunsProgramText() const { return Running() && m_statementOrigin == TLineOrigin::Program; }
    // The statement in work asks for keyboard() itself.
    bool StatementCallsKeyboard() const { return m_statement.CallsKeyboard(); }
    // The check for a line Octave asks for is due (a line waits for it).
    bool NeedsWaitCheck() const;
    int QueuedLineCount() const { return int(m_queue.size()); }

    // How often a line that waits is offered again to a command that may
    // come to ask for it.
    static constexpr int InputCheckMs = 25;
    // Octave reads a moment after it asks: the first looks come soon, then
    // they thin out to the interval, so that lines given in a row are not
    // each held a whole interval.
    static int CheckIntervalMs(int looks) { return std::min(InputCheckMs, 1 << std::min(looks, 5)); }

signals:
    // A new statement goes to Octave at its prompt.
    void statementStarted();
    // Lines of the user's (typed, pasted or given as the user's text) went
    // to Octave.
    void userLinesSent(const QByteArray &lines);
    // A console line went to Octave (after the prompt, the continuation
    // prompt or the question it answers). Or all that waited of them were
    // dropped.
    void consoleLineSent();
    // The link held a program text back: it was dropped, all of its lines
    // (those already sent not among them).
    void programTextWithheld(const TOctaveRequest &request, const QByteArray &text);
    // A program text that had not started was dropped by an interrupt or
    // the end of Octave.
    void programTextDropped(const TOctaveRequest &request);
    void consoleLinesDropped();
    void busyChanged(bool busy);
    // Busy() or what Octave does with its input (Running(), Continuing())
    // changed.
    void stateChanged();
    // The prompt that answers the last line awaiting one arrived.
    void finished();
    // The queue wants to be dispatched again (a line may be asked for now).
    void checkDue();

private:
    enum class TInput { AtPrompt, Continuing, Running };
    struct TQueuedLine {
        QByteArray text;   // without its line feed
        bool awaitsPrompt; // a prompt must answer it before the queue is idle
        TLineOrigin origin;
        int group;         // the lines of one program text share it
        TOctaveRequest request; // what the program's text is for
    };
    void tellDropped(const std::deque<TQueuedLine> &dropped);
    void sendStatement();
    void sendAnswer();
    bool continuesStatement(const TQueuedLine &line) const;
    std::deque<TQueuedLine>::iterator nextContinuation();
    std::deque<TQueuedLine>::iterator firstConsoleLine();
    bool awaitingQueued() const;
    bool consoleLineQueued() const;
    void updateBusy();
    void tellState();
    void scheduleCheck();

    TOctaveLink *m_link;
    std::deque<TQueuedLine> m_queue;
    int m_nextGroup = 0;
    TInput m_state = TInput::AtPrompt;
    TOctaveStatement m_statement; // the lines sent since the last prompt
    int m_statementGroup = -1;
    TLineOrigin m_statementOrigin = TLineOrigin::Program;
    bool m_awaitingInFlight = false; // a line awaiting a prompt was sent; the prompt has not come
    bool m_busy = false;
    bool m_toldBusy = false;     // busy and the state as stateChanged last told them
    TInput m_toldState = TInput::AtPrompt;
    QTimer m_check;
    int m_checks = 0; // looks since the last line went
    int m_holds = 0;
};
