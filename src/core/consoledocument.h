// The console's text in one place: what its editor draws, what long lines
// hold beyond that (the store), and where the output, the lines that wait
// and the input lie (the regions). Every edit of the console goes through
// here, so that the three stay in step, and every reader of the console's
// text asks here, so that it gets what the user sees: a line's parts that
// are not drawn belong to a range that takes the line whole.
#pragma once

#include "core/consolebuffer.h"
#include "core/consoleregions.h"
#include "core/consolestore.h"
#include "core/textsearch.h"

#include <QByteArray>
#include <QString>

// The drawn text, as the document edits it: UTF-8 bytes in lines ended by
// a line feed. An empty text holds one line.
class TConsoleDrawnText
{
public:
    virtual ~TConsoleDrawnText() = default;
    virtual long Length() const = 0;
    virtual long LineCount() const = 0;
    virtual long LineStart(long line) const = 0;
    virtual long LineEnd(long line) const = 0; // before its line feed
    virtual long LineOf(long position) const = 0;
    virtual QByteArray Bytes(long from, long to) const = 0;
    virtual void Replace(long from, long to, const QByteArray &bytes) = 0;
};

class TConsoleDocument
{
public:
    explicit TConsoleDocument(TConsoleDrawnText &drawn) : m_drawn(drawn) {}

    const TConsoleRegions &Regions() const { return m_regions; }
    long OutputEnd() const { return m_regions.OutputEnd(); }
    long InputStart() const { return m_regions.InputStart(); }
    const TConsoleStore &Store() const { return m_store; }

    // ---- edits ----
    // The edit a chunk of Octave's output makes, as the prompt filter shows it.
    TBufferWriteResult OutputEdit(const TPromptFilterResult &shown, const QString &prompt);
    // A new Octave: the line the old one left ends.
    TBufferWriteResult NewConnection();
    // Writes the edit at the output's end, before the lines that wait and
    // the input: of each line the drawn text gets the drawn part and the
    // store the rest. False when the drawn text did not change.
    bool WriteOutput(const TBufferWriteResult &r);
    // The output continues its last line beyond what it draws: the edit
    // changes nothing drawn.
    bool ContinuesHiddenLine(const TBufferWriteResult &r) const;
    // Enter: the input line ends and waits for its turn.
    void EnterInput();
    // The input from `from` to the end becomes bytes (a recalled line).
    void ReplaceInput(long from, const QByteArray &bytes);
    // The line break between a long open line of output and the input;
    // true when it came or went.
    bool SetSeparator(bool on);
    // The oldest waiting line went to Octave: it joins the output, and what
    // lies beyond the drawn length goes on in the store.
    void LineSent();
    // The waiting lines are gone.
    void DropWaiting();
    // The oldest lines of output go until at most `keep` lines are left;
    // returns the lines removed and the bytes they held.
    struct TTrim {
        long lines = 0, bytes = 0;
    };
    TTrim TrimToLines(int keep);
    // The output is gone; the lines that wait and the input stay.
    void ClearOutput();

    // ---- text ----
    QString Text() const { return Text(0, m_drawn.Length()); }
    // The text between two positions of the drawn text. A line's part
    // beyond what it draws comes with a range that takes the line's end
    // (its line feed, or the end of the text); its part before what it
    // draws with a range that takes its start.
    QString Text(long from, long to) const;
    QString LineText(long line) const;
    QString OutputLastLine() const;
    bool OutputLastLineEmpty() const;
    // The output's last line is drawn to its length.
    bool OutputLineHidden() const { return m_store.HasHidden(m_drawn.LineOf(OutputEnd())); }
    // Bytes from the start of the line where the output ends to its end;
    // -1 when that is not the last line and lastLineOnly.
    long OutputLineBytes(bool lastLineOnly = true) const;

    // ---- finding ----
    // The place in the whole line of a position of the drawn text.
    TTextPlace PlaceOf(long position) const;
    // Finds as the find bar asks, from the selection [selStart, selEnd).
    TTextMatch Find(const QString &needle, int options, long selStart, long selEnd) const;
    // Makes the line draw the match whole (a stretch of it from further on
    // when the match lies beyond what it draws) and returns the match's
    // range in the drawn text.
    std::pair<long, long> Show(const TTextMatch &match);

private:
    class Lines;
    qsizetype lastLineChars();
    void keepDrawnLength(long line);
    QByteArray bytes(long from, long to) const { return m_drawn.Bytes(from, to); }
    // Bytes in the drawn text of the first `chars` characters of text.
    static long utf8Length(QStringView text) { return long(text.toUtf8().size()); }

    TConsoleDrawnText &m_drawn;
    TConsoleRegions m_regions;
    TConsoleStore m_store;
    TOutputEnd m_outputEnd;
    qsizetype m_lastLineChars = 0; // characters the output's last line draws; -1: not known
};
