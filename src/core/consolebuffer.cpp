#include "core/consolebuffer.h"

#include "core/debugprompt.h"
#include "core/textrules.h"

QString CollapsePrompts(const QString &line, const QString &prompt)
{
    if (prompt.isEmpty())
        return line;
    QString s = line;
    const QString twice = prompt + prompt;
    int cut = 0;
    // Count first, cut once: a long run of prompts stays linear.
    while (QStringView(s).mid(cut).startsWith(twice))
        cut += prompt.size();
    s.remove(0, cut);
    const QString spaced = prompt + QLatin1Char(' ') + prompt;
    cut = 0;
    while (QStringView(s).mid(cut).startsWith(spaced))
        cut += prompt.size() + 1;
    s.remove(0, cut);
    return s;
}

namespace {
// Length of the prompt Octave printed at the start of the text, with the
// blank it may print after it, or 0. An empty prompt prints nothing.
int promptAt(QStringView text, const QString &prompt, const QString &debugPrompt, TPromptKind &kind)
{
    int k = 0;
    if (!prompt.isEmpty() && text.startsWith(prompt)) {
        k = prompt.size();
        kind = TPromptKind::Normal;
    } else if (!debugPrompt.isEmpty()) {
        k = LeadingDebugPromptLength(text, debugPrompt);
        kind = TPromptKind::Debug;
    }
    if (k <= 0)
        return 0;
    if (k < text.size() && text.at(k) == QLatin1Char(' '))
        ++k;
    return k;
}

// The prompt that output printed without a final line feed ends with
// (EndsWithPromptText holds), with its "[n]" level: "[2]debug>".
QString trailingPrompt(const QString &text, const QString &prompt, const QString &debugPrompt)
{
    const QString t = TrimBlanks(text);
    if (!prompt.isEmpty() && t.endsWith(prompt))
        return prompt;
    for (int start = 0; start < t.size(); ++start)
        if (LeadingDebugPromptLength(QStringView(t).mid(start), debugPrompt) == t.size() - start)
            return t.mid(start);
    return t;
}
}

TPromptFilterResult FilterPrompts(const QString &chunk, TPromptState &state, const QString &prompt,
                                  const QString &debugPrompt, const QString &marker)
{
    TPromptFilterResult r;
    r.text.reserve(chunk.size());
    const bool marked = !marker.isEmpty();
    // Without a marker, text that reads as the prompt is taken for it.
    const QString textPrompt = marked ? QString() : prompt;
    const int n = chunk.size();
    int nextMarker = marked ? chunk.indexOf(marker) : -1;
    int barePromptAt = -1; // where a bare prompt written in this chunk begins
    const auto addPrompt = [&](TPromptKind kind, QStringView shown) {
        ++r.prompts;
        r.kinds << kind;
        const QString seen = TrimBlanks(shown.toString());
        if (!state.atPrompt) {
            barePromptAt = state.lineStart ? r.text.size() : -1;
            r.text += shown;
            state.promptAlone = state.lineStart;
            state.atPrompt = true;
            state.lineStart = false;
            state.promptText = seen;
        } else if (seen != state.promptText) {
            // Octave waits at another prompt now: it replaces the one shown,
            // or gets a line of its own after output.
            if (!state.promptAlone)
                r.text += QLatin1Char('\n');
            else if (barePromptAt >= 0)
                r.text.truncate(barePromptAt);
            else
                r.clearLastLine = true;
            barePromptAt = r.text.size();
            r.text += shown;
            state.promptAlone = true;
            state.promptText = seen;
        }
    };
    int i = 0;
    while (i < n) {
        if (i == nextMarker) {
            int k = marker.size();
            if (QStringView(chunk).mid(i + k).startsWith(prompt))
                k += prompt.size();
            // Output that ended without a line feed keeps its line.
            if (!state.lineStart && !state.atPrompt) {
                r.text += QLatin1Char('\n');
                state.lineStart = true;
            }
            addPrompt(TPromptKind::Normal, prompt);
            i += k;
            nextMarker = chunk.indexOf(marker, i);
            continue;
        }
        if (state.lineStart || state.atPrompt) {
            TPromptKind kind = TPromptKind::Normal;
            const int k = promptAt(QStringView(chunk).mid(i), textPrompt, debugPrompt, kind);
            if (k > 0) {
                addPrompt(kind, QStringView(chunk).mid(i, k));
                i += k;
                continue;
            }
        }
        int j = chunk.indexOf(QLatin1Char('\n'), i);
        int end = j < 0 ? n : j + 1;
        if (nextMarker >= 0 && nextMarker < end) {
            end = nextMarker;
            j = -1;
        }
        if (state.atPrompt && state.promptAlone) {
            // Output where input was awaited: the prompt's line is the output's.
            if (barePromptAt >= 0)
                r.text.truncate(barePromptAt);
            else
                r.clearLastLine = true;
        }
        barePromptAt = -1;
        state.atPrompt = false;
        const QStringView piece = QStringView(chunk).mid(i, end - i);
        r.text += piece;
        state.lineStart = j >= 0;
        i = end;
        // Output without a line feed keeps the prompt on its line ("again>>").
        if (j < 0 && end == n && piece.size() < MaxPromptLength) {
            const QString tail = piece.toString();
            if (EndsWithPromptText(tail, textPrompt, debugPrompt)
                && (!debugPrompt.isEmpty() || (!textPrompt.isEmpty() && TrimBlanks(tail).endsWith(textPrompt)))) {
                ++r.prompts;
                r.kinds << (!textPrompt.isEmpty() && TrimBlanks(tail).endsWith(textPrompt) ? TPromptKind::Normal
                                                                                            : TPromptKind::Debug);
                state.atPrompt = true;
                state.promptAlone = false;
                state.promptText = trailingPrompt(tail, textPrompt, debugPrompt);
            }
        }
    }
    return r;
}

TBufferWriteResult ConsoleBufferWrite(bool hasLines, const QString &lastLine, const QString &prompt,
                                      const QString &chunk, bool continueLast)
{
    return ConsoleBufferWrite(hasLines, lastLine.isEmpty(), [&lastLine] { return lastLine; }, prompt, chunk,
                              continueLast);
}

TBufferWriteResult ConsoleBufferWrite(bool hasLines, bool lastLineEmpty, const std::function<QString()> &lastLineText,
                                      const QString &prompt, const QString &chunk, bool continueLast)
{
    TBufferWriteResult r;
    if (continueLast && hasLines && chunk == QLatin1String("\n")) {
        r.changed = true; // the line feed ends the line that was cut off
        r.addedLines << QString();
        return r;
    }
    if (chunk.isEmpty() || chunk == QLatin1String("\n"))
        return r;

    r.changed = true;
    const int firstBreak = chunk.indexOf(QLatin1Char('\n'));
    const QString head = firstBreak < 0 ? chunk : chunk.left(firstBreak);
    bool first = true;
    int from = 0;
    bool sawLineFeed = false;
    // The empty line a line feed left is the next text's line, whatever
    // the read it comes in: a prompt read apart from the output before it
    // leaves no blank line.
    const bool fillsEmptyLine = hasLines && lastLineEmpty;
    if (hasLines && (fillsEmptyLine || (continueLast && TrimBlanks(head) != prompt))) {
        // The line that the last read cut off goes on.
        r.appendToLast = head;
        if (firstBreak < 0) {
            r.endsOpen = TrimBlanks(head) != prompt;
            return r;
        }
        first = false;
        sawLineFeed = true;
        from = firstBreak + 1;
    }
    for (;;) {
        const int k = chunk.indexOf(QLatin1Char('\n'), from);
        if (k < 0)
            break;
        sawLineFeed = true;
        const QString piece = chunk.mid(from, k - from);
        if (first) {
            if (hasLines) {
                const QString lastLine = lastLineText();
                if (lastLine == prompt && piece == prompt) {
                    r.addedLines << piece;
                } else {
                    r.replaceLast = true;
                    r.newLastLine = CollapsePrompts(lastLine + piece, prompt);
                }
            } else {
                r.addedLines << piece;
            }
            first = false;
        } else {
            r.addedLines << piece;
        }
        from = k + 1;
    }
    const QString rest = chunk.mid(from);
    if (!rest.isEmpty()) {
        r.addedLines << rest;
        r.endsOpen = TrimBlanks(rest) != prompt;
    }
    else if (sawLineFeed)
        r.addedLines << QString();
    return r;
}

TBufferWriteResult TOutputEnd::Write(const TPromptFilterResult &shown, const QString &prompt, bool lastLineEmpty,
                                     const std::function<QString()> &lastLine)
{
    // A bare prompt that gives its line up to the output after it leaves
    // the line empty for that output.
    const bool clearLast = m_hasLines && shown.clearLastLine;
    TBufferWriteResult r = ConsoleBufferWrite(m_hasLines, clearLast || lastLineEmpty,
                                              clearLast ? std::function<QString()>([] { return QString(); }) : lastLine,
                                              prompt, shown.text, m_open && !clearLast);
    if (clearLast && !r.replaceLast) {
        r.changed = true;
        r.replaceLast = true;
        r.newLastLine.clear();
    }
    if (r.changed) {
        m_open = r.endsOpen;
        m_hasLines = true;
    }
    return r;
}

TBufferWriteResult TOutputEnd::NewConnection(bool lastLineEmpty)
{
    m_open = false;
    TBufferWriteResult r;
    if (m_hasLines && !lastLineEmpty) {
        r.changed = true;
        r.addedLines << QString();
    }
    return r;
}

QString TOutputDecoder::Decode(const QByteArray &input)
{
    QByteArray bytes = m_pending + input;
    m_pending.clear();
    QString out;
    out.reserve(bytes.size());
    const int n = bytes.size();
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    int i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            // Runs of ASCII are the common case: copy them in one go.
            int j = i;
            while (j < n && b[j] < 0x80 && b[j] != 0 && b[j] != '\r' && b[j] != 7)
                ++j;
            if (j > i) {
                out += QLatin1String(bytes.constData() + i, j - i);
                i = j;
                continue;
            }
            if (c == 0)
                out += QChar(0x2400);
            ++i; // NUL shown; CR and the terminal bell dropped
            continue;
        }
        int len = 0;
        uint cp = 0;
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        if (len == 0) {
            out += QLatin1Char(char(c)); // not a UTF-8 lead byte: Latin-1
            ++i;
            continue;
        }
        if (i + len > n) {
            // Possibly cut by the read: hold it back if what is there fits.
            bool fits = true;
            for (int k = i + 1; k < n; ++k)
                if ((b[k] & 0xC0) != 0x80)
                    fits = false;
            if (fits) {
                m_pending = bytes.mid(i);
                break;
            }
            out += QLatin1Char(char(c));
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;
        if (!valid) {
            out += QLatin1Char(char(c));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(static_cast<ushort>(cp));
        }
        i += len;
    }
    return out;
}

QString TOutputDecoder::Flush()
{
    QString out;
    for (const char ch : std::as_const(m_pending))
        out += QLatin1Char(ch);
    m_pending.clear();
    return out;
}
