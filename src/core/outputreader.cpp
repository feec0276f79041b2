#include "core/outputreader.h"

#include "core/debuggerstate.h"
#include "core/debugprompt.h"
#include "core/globalvariables.h"

void TOutputReader::Reset(const QString &marker)
{
    m_decoder = TOutputDecoder();
    m_promptState = TPromptState();
    m_marker = marker;
    m_held.clear();
    m_lineHead.clear();
    m_promptSeen = false;
    m_stopReported = false;
}

void TOutputReader::StatementStarted()
{
    m_stopReported = false;
    m_lineHead.clear(); // the statement's output begins after the prompt
}

void TOutputReader::LineEnded()
{
    m_lineHead.clear();
    m_promptState = TPromptState();
}

bool TOutputReader::Read(const QByteArray &bytes, bool last, bool statementRunning, bool callsKeyboard)
{
    QString decoded = bytes.isEmpty() ? QString() : m_decoder.Decode(bytes);
    // The last bytes of an ended Octave are all there is: a character cut
    // short shows as what its bytes are.
    if (last)
        decoded += m_decoder.Flush();
    const QString chunk = takeShownText(decoded, last);
    if (chunk.isEmpty())
        return false;
    noteStopReport(chunk, statementRunning);
    // The debugger's prompt is Octave's once it reported a stop, or while it
    // debugs, or after keyboard: else the text is output (input('debug> ')).
    const bool debugExpected = DebugMode || m_stopReported || callsKeyboard;
    // The program's own requests leave no prompts behind: the filter drops
    // every prompt that the snapshot request's prompt would have been.
    const TPromptFilterResult shown = FilterPrompts(chunk, m_promptState, Octave_prompt,
                                                    debugExpected ? Debugstring : QString(), m_marker);
    for (const TPromptKind kind : shown.kinds) {
        NoteDebuggerPrompt(kind == TPromptKind::Debug);
        if (kind == TPromptKind::Normal)
            m_promptSeen = true;
        emit promptRead(kind);
    }
    emit textRead(shown);
    return true;
}

QString TOutputReader::takeShownText(const QString &decoded, bool flush)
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

void TOutputReader::noteStopReport(const QString &text, bool statementRunning)
{
    // Octave reports where its debugger stopped before it shows the debug
    // prompt: "stopped in f at line 3 [...]", at the start of a line.
    static const QLatin1String report("stopped in ");
    if (!m_stopReported && !DebugMode && statementRunning) {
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

