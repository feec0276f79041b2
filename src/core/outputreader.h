// What Octave writes, as the console is to show it: the bytes decoded, a
// marked prompt cut by a read held back until it is whole, Octave's own
// first prompt given up, the debugger's stop report noted, and the prompts
// told apart from the text. What it reads it tells as signals, the prompts
// first.
#pragma once

#include "core/consolebuffer.h"

#include <QObject>

// What Octave's prompts are for this connection: its normal prompt carries
// a marker in front of the prompt text, its continuation prompt (PS2)
// another in front of the continuation text, so that output which reads
// like either is never taken for it.
struct TOutputPrompts {
    QString marker;
    QString prompt;
    QString debugPrompt;
    QString continuationMarker;
    QString continuation;
};

class TOutputReader : public QObject
{
    Q_OBJECT
public:
    explicit TOutputReader(QObject *parent = nullptr) : QObject(parent) {}

    // A new connection, with its prompts.
    void Reset(const TOutputPrompts &prompts);
    QString Marker() const { return m_prompts.marker; }
    const TOutputPrompts &Prompts() const { return m_prompts; }

    // Reads bytes; last: nothing more will come, so nothing is held back.
    // statementRunning and callsKeyboard tell what Octave works on, and
    // debugging whether its debugger has stopped, so that a debug prompt is
    // taken for one only when one may come. False when nothing was there
    // to show.
    bool Read(const QByteArray &bytes, bool last, bool statementRunning, bool callsKeyboard, bool debugging);
    // Something waits for the next read, or for the end.
    bool HasHeld() const { return !m_held.isEmpty() || m_decoder.HasPending(); }

    // A statement went to Octave at its prompt: its output begins.
    void StatementStarted();
    // The console's line ended (a line the user entered went to Octave),
    // or the console was cleared: the next text starts a line of its own.
    void LineEnded();
    void DisplayCleared() { m_promptState = TPromptState(); }
    // What was shown ends with a prompt alone on its line.
    bool AtBarePrompt() const { return m_promptState.atPrompt && m_promptState.promptAlone; }
    // The console shows Octave's continuation prompt after it.
    void ContinuationShown() { m_promptState = TPromptState(); }

    // What was shown ends inside a line of output: no prompt, no line feed.
    bool EndsInsideLine() const { return !m_promptState.lineStart && !m_promptState.atPrompt; }

    // The first marked prompt of the connection came.
    bool PromptSeen() const { return m_promptSeen; }

signals:
    void promptRead(TPromptKind kind);
    void textRead(const TPromptFilterResult &shown);
    // Octave printed its continuation prompt: it waits for the rest of the
    // statement. Told after the text before it; the console never gets the
    // prompt itself.
    void continuationRead();

private:
    QString takeShownText(const QString &decoded, bool flush);
    void noteStopReport(const QString &text, bool statementRunning, bool debugging);
    int takeContinuations(QString &text) const;

    TOutputDecoder m_decoder;
    TPromptState m_promptState;
    TOutputPrompts m_prompts;
    QString m_held;               // output held back until the next read tells what it is
    QString m_lineHead;           // the start of the output's last line, for the stop report
    bool m_promptSeen = false;
    bool m_stopReported = false;  // "stopped in ..." since the statement was sent
};
