// Where the console's text is Octave's output, the lines entered that wait
// for their turn, and the input being typed: byte positions in the text,
// moved with every edit the console makes. Output is always written at the
// output's end, so the lines that wait and the input move on, whole, and
// nothing of them is copied for it.
#pragma once

#include <algorithm>
#include <deque>

class TConsoleRegions
{
public:
    long OutputEnd() const { return m_outputEnd; }
    // Where the lines that wait begin: after the output and the line break
    // that keeps them off a long line of output still coming in.
    long WaitingStart() const { return m_outputEnd + m_separator; }
    long InputStart() const { return WaitingStart() + m_waitingBytes; }
    long WaitingBytes() const { return m_waitingBytes; }
    bool HasSeparator() const { return m_separator > 0; }
    void SetSeparator(bool on) { m_separator = on ? 1 : 0; }
    int WaitingLines() const { return int(m_waiting.size()); }

    // The output from `from` (at most its end) to its end became `length` bytes.
    void OutputWritten(long from, long length) { m_outputEnd = std::min(from, m_outputEnd) + length; }
    // Bytes within the output came (delta > 0) or went.
    void OutputResized(long delta) { m_outputEnd = std::max(0L, m_outputEnd + delta); }
    // The first `count` bytes of the text, all of them output, are gone.
    void RemovedAtStart(long count) { m_outputEnd -= std::min(count, m_outputEnd); }
    // The input, up to `end` (its line feed included), waits for Octave now.
    void InputEntered(long end)
    {
        const long length = std::max(0L, end - InputStart());
        m_waiting.push_back(length);
        m_waitingBytes += length;
    }
    // The oldest waiting line went to Octave: it belongs to the output now
    // (the separator is gone before).
    void LineSent()
    {
        if (m_waiting.empty() || m_separator > 0)
            return;
        m_outputEnd += m_waiting.front();
        m_waitingBytes -= m_waiting.front();
        m_waiting.pop_front();
    }
    // The waiting lines are dropped; returns the bytes they held, which lie
    // at the output's end.
    long DropWaiting()
    {
        const long bytes = m_waitingBytes;
        m_waiting.clear();
        m_waitingBytes = 0;
        return bytes;
    }

private:
    long m_outputEnd = 0;
    long m_separator = 0; // 1: a line break the output does not own
    long m_waitingBytes = 0;
    std::deque<long> m_waiting; // lengths with their line feeds, oldest first
};
