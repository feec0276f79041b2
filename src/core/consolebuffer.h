// The console's text rules without the editor: how Octave's output chunks
// become lines, the prompt collapse, and how bytes become text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What writing one chunk does to the console's lines.
struct TBufferWriteResult {
    bool changed = false;      // false: the chunk was dropped or ignored
    bool replaceLast = false;  // the last line becomes newLastLine
    QString newLastLine;
    // Appended to the last line, which goes on: a long line arriving in
    // many reads costs each read only its own text.
    QString appendToLast;
    QStringList addedLines;    // appended after it, in order
    bool endsOpen = false;     // the chunk ended inside a line of output
};

// The prompt collapse on a merged last line.
QString CollapsePrompts(const QString &line, const QString &prompt);

// Splits a chunk at line feeds and merges it with the console's last line.
// hasLines: the console holds at least one line; lastLine: its last line.
// continueLast: the previous chunk ended inside a line of output (reads
// split anywhere), so this chunk's first text continues that line instead
// of starting its own; a prompt still gets a line of its own.
TBufferWriteResult ConsoleBufferWrite(bool hasLines, const QString &lastLine, const QString &prompt,
                                      const QString &chunk, bool continueLast = false);
// The same with the last line's text asked for only when the rules need it
// (a prompt line to merge with): the line can hold millions of characters.
TBufferWriteResult ConsoleBufferWrite(bool hasLines, bool lastLineEmpty, const std::function<QString()> &lastLine,
                                      const QString &prompt, const QString &chunk, bool continueLast);

// What the console knows of the end of Octave's output between chunks.
struct TPromptState {
    bool atPrompt = false;    // it ends with a prompt that nothing followed yet
    bool promptAlone = false; // ... and that prompt stands alone on its line
    bool lineStart = true;    // it ends at the start of a line
    QString promptText;       // ... and that prompt is this one, trimmed
};

// Octave's normal prompt, or a prompt of its debugger or of keyboard().
enum class TPromptKind : char { Normal, Debug };

struct TPromptFilterResult {
    QString text;               // the chunk as the console shows it
    bool clearLastLine = false; // the bare prompt already shown gives its line up
    int prompts = 0;            // prompts the chunk held, shown or not
    QVector<TPromptKind> kinds; // their kinds, in order
};

// Octave prints a prompt for every line it reads, the program's own
// requests included. A prompt that follows the same prompt with nothing
// between them is dropped, and a prompt alone on its line gives the line
// up to the output that follows it; the last prompt always stays. Another
// prompt (the debugger left or entered by a command the program sent)
// takes the place of the one shown. The user's Enter ends the line
// (state.lineStart), so a typed command keeps its prompt.
// With a marker, Octave's normal prompt is the marker followed by the
// prompt text: the marker is taken out, the prompt gets a line of its own,
// and the prompt text without the marker is output like any other. An
// empty debugPrompt: no debugger or keyboard() prompt is awaited, and text
// that reads like one is output.
TPromptFilterResult FilterPrompts(const QString &chunk, TPromptState &state, const QString &prompt,
                                  const QString &debugPrompt, const QString &marker = QString());

// What the console knows of the end of its output besides the text: whether
// it holds a line at all, and whether the last chunk ended inside one. With
// them each chunk of Octave's output, as the prompt filter shows it, becomes
// the edit of the console's lines.
class TOutputEnd
{
public:
    // lastLineEmpty and lastLine: the console's last line of output.
    TBufferWriteResult Write(const TPromptFilterResult &shown, const QString &prompt, bool lastLineEmpty,
                             const std::function<QString()> &lastLine);
    // A line the user entered went to Octave: the output goes on below it.
    void LineEnded()
    {
        m_hasLines = true;
        m_open = false;
    }
    // A new Octave: what the ended one left on its last line, its prompt
    // most often, is not the new one's to continue. The edit that ends a
    // line with text on it.
    TBufferWriteResult NewConnection(bool lastLineEmpty);
    void Cleared()
    {
        m_hasLines = false;
        m_open = false;
    }
    bool HasLines() const { return m_hasLines; }
    // The last chunk ended inside a line of output, which the next continues.
    bool Open() const { return m_open; }

private:
    bool m_hasLines = false;
    bool m_open = false;
};

// Octave's output is 8-bit. Valid UTF-8 is shown as such; any other byte is
// shown as its Latin-1 character, so no byte is lost or garbled. A sequence
// split between two reads is held back until the rest arrives. NUL shows as
// U+2400; carriage returns and the bell Octave rings before an error are
// dropped: the console's lines end at line
// feeds only.
class TOutputDecoder
{
public:
    QString Decode(const QByteArray &bytes);
    QString Flush(); // whatever is held back, as Latin-1
    bool HasPending() const { return !m_pending.isEmpty(); }

private:
    QByteArray m_pending;
};
