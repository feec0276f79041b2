/*
 * Keeps the console's text as drawn UTF-8 bytes in m_drawn, while the store keeps what long lines
 * do not draw: a head before the drawn stretch and a hidden tail after it. Output edits built by
 * m_outputEnd are applied only at the output end, drawing each line up to
 * TConsoleStore::DrawnLength and sending the rest to the store. m_regions is told each byte change
 * so the output, separator, input and waiting regions stay aligned. Text, LineText and Find
 * rebuild whole lines as head + drawn + hidden, and Show redraws a long line around a match.
 * m_lastLineChars caches the characters drawn on the last output line, with -1 meaning it must be
 * counted again.
 */
#include "core/consoledocument.h"

#include <algorithm>
#include <limits>

// Gives FindInLines whole lines, hidden parts included; it holds a reference, so it lives only as
// long as the Find call that builds it.
class TConsoleDocument::Lines : public TSearchLines
{
public:
    explicit Lines(const TConsoleDocument &doc) : m_doc(doc) {}
    long LineCount() const override { return m_doc.m_drawn.LineCount(); }
    QString Line(long line) const override { return m_doc.LineText(line); }

private:
    const TConsoleDocument &m_doc;
};

// ---- edits ---------------------------------------------------------------------------

TBufferWriteResult TConsoleDocument::OutputEdit(const TPromptFilterResult &shown, const QString &prompt)
{
    // The last line's text is built only if the write rules ask for it, since a line with hidden
    // parts may be very long.
    return m_outputEnd.Write(shown, prompt, OutputLastLineEmpty(), [this] { return OutputLastLine(); });
}

TBufferWriteResult TConsoleDocument::NewConnection()
{
    return m_outputEnd.NewConnection(OutputLastLineEmpty());
}

qsizetype TConsoleDocument::lastLineChars()
{
    // The line's drawn characters are counted only when the cache is -1. A line with hidden parts
    // already draws its full ShownChars; otherwise the bytes up to the output end are decoded and
    // counted.
    if (m_lastLineChars < 0) {
        const long end = OutputEnd();
        const long line = m_drawn.LineOf(end);
        m_lastLineChars = m_store.HasHidden(line) ? TConsoleStore::ShownChars
                                                  : QString::fromUtf8(bytes(m_drawn.LineStart(line), end)).size();
    }
    return m_lastLineChars;
}

bool TConsoleDocument::ContinuesHiddenLine(const TBufferWriteResult &r) const
{
    return !r.replaceLast && r.addedLines.isEmpty() && OutputLineHidden();
}

bool TConsoleDocument::WriteOutput(const TBufferWriteResult &r)
{
    if (!r.changed)
        return false;
    const long end = OutputEnd();
    const long line = m_drawn.LineOf(end);
    // A chunk that only continues a line already cut off adds nothing drawable, so it goes
    // straight to the store and nothing is redrawn.
    if (ContinuesHiddenLine(r)) {
        m_store.Append(line, r.appendToLast);
        return false;
    }
    // One edit per chunk at the output's end: the last line's replacement
    // or continuation and the new lines together.
    const bool hasOutput = end > 0 || line > 0;
    QString tail;
    qsizetype chars = 0; // drawn by the line written last
    if (r.replaceLast) {
        // The old stored parts of the replaced line are dropped before the new text is split
        // between drawn and stored.
        m_store.RemoveFrom(line);
        const qsizetype k = TConsoleStore::DrawnLength(0, r.newLastLine);
        tail = r.newLastLine.left(k);
        m_store.Append(line, QStringView(r.newLastLine).mid(k));
        chars = k;
    } else if (!r.appendToLast.isEmpty()) {
        chars = lastLineChars();
    }
    if (!r.appendToLast.isEmpty()) {
        // Once a line hides text, anything appended goes wholly to the store, so the drawn part
        // stays a prefix of the line.
        const qsizetype k = m_store.HasHidden(line) ? 0 : TConsoleStore::DrawnLength(chars, r.appendToLast);
        tail += QStringView(r.appendToLast).left(k);
        m_store.Append(line, QStringView(r.appendToLast).mid(k));
        chars += k;
    }
    long at = line;
    for (int i = 0; i < r.addedLines.size(); ++i) {
        if (i > 0 || hasOutput || r.replaceLast || !r.appendToLast.isEmpty()) {
            tail += QLatin1Char('\n');
            ++at;
        }
        const QString &added = r.addedLines.at(i);
        const qsizetype k = TConsoleStore::DrawnLength(0, added);
        tail += QStringView(added).left(k);
        m_store.Append(at, QStringView(added).mid(k));
        chars = k;
    }
    m_lastLineChars = chars;
    // A replaced last line is redrawn from its start; otherwise the tail is inserted at the output
    // end.
    const long from = r.replaceLast ? m_drawn.LineStart(line) : end;
    if (from == end && tail.isEmpty())
        return false;
    const QByteArray written = tail.toUtf8();
    m_drawn.Replace(from, end, written);
    m_regions.OutputWritten(from, written.size());
    return true;
}

void TConsoleDocument::EnterInput()
{
    const long end = m_drawn.Length();
    m_drawn.Replace(end, end, QByteArrayLiteral("\n"));
    m_regions.InputEntered(m_drawn.Length());
}

void TConsoleDocument::ReplaceInput(long from, const QByteArray &text)
{
    // The start is clamped to InputStart, so replacing input never touches output.
    m_drawn.Replace(std::max(from, InputStart()), m_drawn.Length(), text);
}

bool TConsoleDocument::SetSeparator(bool on)
{
    if (on == m_regions.HasSeparator())
        return false;
    const long at = OutputEnd();
    // Turning the separator on inserts one line feed at the output end; turning it off deletes the
    // byte there. Returns false when nothing changed.
    m_drawn.Replace(at, on ? at : at + 1, on ? QByteArrayLiteral("\n") : QByteArray());
    m_regions.SetSeparator(on);
    return true;
}

void TConsoleDocument::LineSent()
{
    // The line stands after the prompt it was sent at (or the question it
    // answers): it joins the output.
    SetSeparator(false);
    m_regions.LineSent();
    m_outputEnd.LineEnded();
    // The sent line changed the output's last line, so the cached count must be taken again.
    m_lastLineChars = -1;
    // An answer after a line drawn to its length, or a line typed beyond
    // it, is output now.
    if (OutputEnd() > 0)
        keepDrawnLength(m_drawn.LineOf(OutputEnd() - 1));
}

void TConsoleDocument::keepDrawnLength(long line)
{
    const long start = m_drawn.LineStart(line);
    const long end = m_drawn.LineEnd(line);
    // Each character is at least one byte, so a line of at most ShownChars bytes with nothing
    // hidden cannot draw too much.
    if (end - start <= TConsoleStore::ShownChars && !m_store.HasHidden(line))
        return;
    const QString text = QString::fromUtf8(bytes(start, end));
    const qsizetype k = TConsoleStore::DrawnLength(0, text);
    if (k >= text.size())
        return;
    m_store.Append(line, QStringView(text).mid(k));
    // The cut is found in bytes by measuring the kept characters in UTF-8, and the regions shrink
    // by the bytes removed.
    const long cut = start + utf8Length(QStringView(text).left(k));
    m_drawn.Replace(cut, end, QByteArray());
    m_regions.OutputResized(cut - end);
}

void TConsoleDocument::DropWaiting()
{
    const long from = m_regions.WaitingStart();
    const long count = m_regions.DropWaiting();
    m_drawn.Replace(from, from + count, QByteArray());
}

TConsoleDocument::TTrim TConsoleDocument::TrimToLines(int keep)
{
    // The most recent lines stay; the oldest go, output only.
    const long n = m_drawn.Length() == 0 ? 0 : m_drawn.LineCount();
    keep = std::max(1, keep);
    if (n <= keep)
        return {};
    const long cut = std::min(m_drawn.LineStart(n - keep), m_drawn.LineStart(m_drawn.LineOf(OutputEnd())));
    if (cut <= 0)
        return {};
    const long removed = m_drawn.LineOf(cut);
    m_drawn.Replace(0, cut, QByteArray());
    m_regions.RemovedAtStart(cut);
    m_store.LinesRemovedAtStart(removed);
    return {removed, cut};
}

void TConsoleDocument::ClearOutput()
{
    m_outputEnd.Cleared();
    const long end = OutputEnd();
    m_drawn.Replace(0, end, QByteArray());
    m_regions.RemovedAtStart(end);
    m_store.Clear();
    // The output is empty, so the last line draws 0 characters.
    m_lastLineChars = 0;
}

// ---- text ----------------------------------------------------------------------------

QString TConsoleDocument::Text(long from, long to) const
{
    QString out;
    if (to <= from)
        return out;
    const long length = m_drawn.Length();
    long at = from;
    for (const long line : m_store.LinesBetween(m_drawn.LineOf(from), m_drawn.LineOf(to))) {
        const long start = m_drawn.LineStart(line), end = m_drawn.LineEnd(line);
        // A line's head is added when the range covers the line's start, and its hidden tail when
        // the range runs past the line's end or to the document's end. at marks the bytes already
        // copied.
        if ((from < start || from == 0) && to > start) {
            out += QString::fromUtf8(bytes(at, start));
            out += m_store.Head(line);
            at = start;
        }
        if (from <= end && (to > end || to == length) && at <= end) {
            out += QString::fromUtf8(bytes(at, end));
            out += m_store.Hidden(line);
            at = end;
        }
    }
    out += QString::fromUtf8(bytes(at, to));
    return out;
}

QString TConsoleDocument::LineText(long line) const
{
    if (line < 0 || line >= m_drawn.LineCount())
        return QString();
    const QString drawn = QString::fromUtf8(bytes(m_drawn.LineStart(line), m_drawn.LineEnd(line)));
    return m_store.HasHidden(line) ? m_store.Head(line) + drawn + m_store.Hidden(line) : drawn;
}

QString TConsoleDocument::OutputLastLine() const
{
    const long end = OutputEnd();
    const long line = m_drawn.LineOf(end);
    const QString drawn = QString::fromUtf8(bytes(m_drawn.LineStart(line), end));
    if (!m_store.HasHidden(line))
        return drawn;
    // The hidden tail belongs to the output only when the output ends at the end of the drawn
    // line.
    return m_store.Head(line) + drawn + (end == m_drawn.LineEnd(line) ? m_store.Hidden(line) : QString());
}

bool TConsoleDocument::OutputLastLineEmpty() const
{
    const long end = OutputEnd();
    return end == m_drawn.LineStart(m_drawn.LineOf(end));
}

long TConsoleDocument::OutputLineBytes(bool lastLineOnly) const
{
    const long end = OutputEnd();
    const long line = m_drawn.LineOf(end);
    // Returns -1 when lastLineOnly is set and lines follow the output's last line.
    if (lastLineOnly && line != m_drawn.LineCount() - 1)
        return -1;
    return end - m_drawn.LineStart(line);
}

// ---- finding -------------------------------------------------------------------------

TTextPlace TConsoleDocument::PlaceOf(long position) const
{
    const long line = m_drawn.LineOf(position);
    // The column counts the head's characters plus the drawn bytes decoded up to the position.
    return {line, m_store.Head(line).size() + QString::fromUtf8(bytes(m_drawn.LineStart(line), position)).size()};
}

TTextMatch TConsoleDocument::Find(const QString &needle, int options, long selStart, long selEnd) const
{
    TTextPlace first{0, 0};
    TTextPlace last{m_drawn.LineCount() - 1, std::numeric_limits<qsizetype>::max()};
    if ((options & ssoSelectedOnly) && selStart != selEnd) {
        first = PlaceOf(selStart);
        last = PlaceOf(selEnd);
    }
    // The search starts at the selection's start going backwards and at its end going forwards,
    // and covers the whole document unless it is limited to a non-empty selection.
    const TTextPlace from = PlaceOf((options & ssoBackwards) ? selStart : selEnd);
    return FindInLines(Lines(*this), needle, options, from, first, last, true);
}

std::pair<long, long> TConsoleDocument::Show(const TTextMatch &match)
{
    const long line = match.line;
    const long start = m_drawn.LineStart(line), end = m_drawn.LineEnd(line);
    QString head = m_store.Head(line);
    const QString drawn = QString::fromUtf8(bytes(start, end));
    const auto positionsIn = [&](const QString &shown, qsizetype shownFrom) {
        const long begin = start + utf8Length(QStringView(shown).left(match.begin - shownFrom));
        return std::pair{begin, begin + utf8Length(QStringView(shown).mid(match.begin - shownFrom,
                                                                           match.end - match.begin))};
    };
    if (match.begin >= head.size() && match.end <= head.size() + drawn.size())
        return positionsIn(drawn, head.size());
    // The line draws a stretch around the match instead, as long as it drew.
    const QString whole = head + drawn + m_store.Hidden(line);
    // The window starts ShownChars/2 before the match, clamped so it stays inside the line.
    // Stepping back off a low surrogate keeps a surrogate pair whole.
    qsizetype from = std::clamp<qsizetype>(match.begin - TConsoleStore::ShownChars / 2, 0,
                                           std::max<qsizetype>(0, whole.size() - TConsoleStore::ShownChars));
    if (from > 0 && whole.at(from).isLowSurrogate())
        --from;
    const qsizetype k = TConsoleStore::DrawnLength(0, QStringView(whole).mid(from));
    const QString shown = whole.mid(from, k);
    const QByteArray shownBytes = shown.toUtf8();
    m_drawn.Replace(start, end, shownBytes);
    m_store.SetParts(line, whole.left(from), whole.mid(from + k));
    // The regions are resized only when the line lies within the output.
    if (OutputEnd() >= end)
        m_regions.OutputResized(long(shownBytes.size()) - (end - start));
    m_lastLineChars = -1;
    return positionsIn(shown, from);
}
