// Which console texts are Octave's prompts.
#include "core/debugprompt.h"

#include "core/textrules.h"

namespace {

const QString kKeyboardPrompt = QStringLiteral("keyboard>");

// Length of an optional "[digits]" at the start of the text; 0 when there
// is none or it is not closed after at least one digit.
int levelPrefixLength(QStringView text)
{
    if (!text.startsWith(QLatin1Char('[')))
        return 0;
    int i = 1;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
        ++i;
    if (i == 1 || i >= text.size() || text.at(i) != QLatin1Char(']'))
        return 0;
    return i + 1;
}

// Length of the debug prompt that begins the text, or -1.
} // namespace

int LeadingDebugPromptLength(QStringView text, const QString &debugPrompt)
{
    const int level = levelPrefixLength(text);
    for (const QString &p : {debugPrompt, kKeyboardPrompt}) {
        if (!p.isEmpty() && text.mid(level).startsWith(p))
            return level + p.size();
    }
    return -1;
}

bool IsDebugPromptText(const QString &text, const QString &debugPrompt)
{
    const QString t = TrimBlanks(text);
    return LeadingDebugPromptLength(t, debugPrompt) == t.size() && !t.isEmpty();
}

bool IsPromptText(const QString &text, const QString &prompt, const QString &debugPrompt)
{
    return TrimBlanks(text) == prompt || IsDebugPromptText(text, debugPrompt);
}

int LeadingPromptLength(const QString &line, const QString &prompt, const QString &debugPrompt)
{
    if (line.startsWith(prompt))
        return prompt.size();
    return LeadingDebugPromptLength(line, debugPrompt);
}

bool EndsWithPromptText(const QString &text, const QString &prompt, const QString &debugPrompt)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= ' ')
        --end;
    const QStringView t = QStringView(text).left(end);
    if (!prompt.isEmpty() && t.endsWith(prompt))
        return true;
    // Octave writes the debugger's prompt right after output that ended
    // without a line feed ("againdebug> "), so any text may stand before
    // it; a "[n]" level there belongs to the prompt (trailingPrompt keeps
    // it). Callers ask only while a debug prompt is awaited.
    for (const QString &p : {debugPrompt, kKeyboardPrompt})
        if (!p.isEmpty() && t.endsWith(p))
            return true;
    return false;
}
