#include "core/outputreader.h"

#include "core/debugprompt.h"

void TOutputReader::Reset(const TOutputPrompts &prompts)
{
    m_decoder = TOutputDecoder();
    m_promptState = TPromptState();
    m_prompts = prompts;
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

bool TOutputReader::Read(const QByteArray &bytes, bool last, bool statementRunning, bool callsKeyboard, bool debugging)
{
    QString decoded = bytes.isEmpty() ? QString() : m_decoder.Decode(bytes);
    // The last bytes of an ended Octave are all there is: a character cut
    // short shows as what its bytes are.
    if (last)
        decoded += m_decoder.Flush();
    QString chunk = takeShownText(decoded, last);
    const int continuations = takeContinuations(chunk);
    if (chunk.isEmpty() && continuations == 0)
        return false;
    noteStopReport(chunk, statementRunning, debugging);
    // The debugger's prompt is Octave's once it reported a stop, or while it
    // debugs, or after keyboard: else the text is output (input('debug> ')).
    const bool debugExpected = debugging || m_stopReported || callsKeyboard;
    // The program's own requests leave no prompts behind: the filter drops
    // every prompt that the snapshot request's prompt would have been.
    const TPromptFilterResult shown =
        FilterPrompts(chunk, m_promptState, m_prompts.prompt, debugExpected ? m_prompts.debugPrompt : QString(),
                      m_prompts.marker);
    for (const TPromptKind kind : shown.kinds) {
        if (kind == TPromptKind::Normal)
            m_promptSeen = true;
        emit promptRead(kind);
    }
    if (!chunk.isEmpty())
        emit textRead(shown);
    for (int i = 0; i < continuations; ++i)
        emit continuationRead();
    return true;
}

int TOutputReader::takeContinuations(QString &text) const
{
    const QString &marker = m_prompts.continuationMarker;
    if (marker.isEmpty() || !text.contains(marker))
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at)) {
        qsizetype length = marker.size();
        if (QStringView(text).mid(at + length).startsWith(m_prompts.continuation))
            length += m_prompts.continuation.size();
        text.remove(at, length);
        ++count;
    }
    return count;
}

QString TOutputReader::takeShownText(const QString &decoded, bool flush)
{
    // Most reads hold nothing back: the text is shared, not copied.
    QString text = m_held.isEmpty() ? decoded : m_held + decoded;
    m_held.clear();
    if (flush || m_prompts.marker.isEmpty())
        return text;
    qsizetype keep = text.size();
    // A marked prompt cut by the read: the rest comes with the next one.
    for (const QString &full : {m_prompts.marker + m_prompts.prompt,
                                m_prompts.continuationMarker + m_prompts.continuation}) {
        if (full.size() < 2)
            continue;
        bool cut = false;
        for (qsizetype k = std::min(full.size() - 1, keep); k > 0 && !cut; --k)
            if (QStringView(text).left(keep).endsWith(QStringView(full).left(k))) {
                keep -= k;
                cut = true;
            }
        if (cut)
            break;
    }
    if (!m_promptSeen) {
        // Octave's first prompt is its own, printed before the prompts were
        // set: the line it stands on is given up to the first marked one.
        const qsizetype at = QStringView(text).left(keep).indexOf(m_prompts.marker);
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

void TOutputReader::noteStopReport(const QString &text, bool statementRunning, bool debugging)
{
    // Octave reports where its debugger stopped before it shows the debug
    // prompt: "stopped in f at line 3 [...]", at the start of a line.
    static const QLatin1String report("stopped in ");
    if (!m_stopReported && !debugging && statementRunning) {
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

