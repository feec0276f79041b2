// Which console texts are Octave's prompts: the normal prompt and the
// prompts of the debugger and of keyboard(), nested levels included.
#pragma once

#include <QString>

// A text this long or longer is output, never a prompt alone: the prompt
// tests need look no further.
constexpr int MaxPromptLength = 256;

// True when the text, trimmed, is exactly a debug prompt: the debug prompt
// text or "keyboard>", either one after an optional "[digits]" level
// prefix ("debug>", "[1]debug>", "keyboard>", "[12]keyboard>").
bool IsDebugPromptText(const QString &text, const QString &debugPrompt);

// True when the text, trimmed, is exactly the normal prompt or a debug
// prompt: the test of the command-pending poll.
bool IsPromptText(const QString &text, const QString &prompt, const QString &debugPrompt);

// The length of the debug prompt the text begins with, its level prefix
// included, or -1.
int LeadingDebugPromptLength(QStringView text, const QString &debugPrompt);

// The length of the prompt a console line begins with (the normal prompt
// first, then a debug prompt with its level prefix), or -1 when it begins
// with none. An empty normal prompt begins every line (length 0).
int LeadingPromptLength(const QString &line, const QString &prompt, const QString &debugPrompt);

// True when the text, trimmed at its end, ends with the normal prompt or a
// debug prompt: output printed without a final line feed stays on the
// prompt's line ("again>>", "againdebug> "), and that line is the prompt
// too. Whatever stands before a debug prompt is output, but for a "[n]"
// level right before it.
bool EndsWithPromptText(const QString &text, const QString &prompt, const QString &debugPrompt);
