// The history's lines, held so that a long history file loads without a
// string per line.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// Lines read from the history file stay the file's bytes, found by where
// each begins, and become strings only when asked for (bytes that are not
// UTF-8 read as Latin-1 but are written back as they were); lines added
// later are strings and follow the loaded ones.
class THistoryLineList
{
public:
    THistoryLineList() = default;
    // A list of strings is a history (tests, a decoded old file).
    THistoryLineList(const QStringList &lines) : m_added(lines) {}
    // count lines joined by LF, all valid UTF-8 unless said otherwise; the
    // text is shared, not copied.
    static THistoryLineList FromUtf8Text(const QByteArray &joined, qsizetype count, bool validUtf8 = true);

    qsizetype size() const { return m_starts.size() + m_added.size(); }
    bool isEmpty() const { return size() == 0; }
    QString at(qsizetype i) const;
    QString first() const { return at(0); }
    QString last() const { return at(size() - 1); }
    // The first line from `from` on (towards the start with backwards) that
    // begins with prefix, exactly; -1 when none does.
    qsizetype indexStartingWith(const QString &prefix, qsizetype from, bool backwards) const;

    void append(const QString &line) { m_added.append(line); }
    THistoryLineList &operator<<(const QString &line)
    {
        append(line);
        return *this;
    }
    // Removes n lines from i on.
    void remove(qsizetype i, qsizetype n);
    void clear();

    QStringList mid(qsizetype from) const;
    QStringList toStringList() const { return mid(0); }
    // The lines from `from` on as UTF-8, separator between them and, with
    // terminated, after the last one too.
    QByteArray joinedUtf8(qsizetype from, QByteArrayView separator, bool terminated) const;
    // The same with loaded lines as the file held them: what is written.
    QByteArray joinedBytes(qsizetype from, qsizetype to, QByteArrayView separator, bool terminated) const;

    // Lines read from the file that are still held; they come first.
    qsizetype fileLineCount() const { return m_starts.size(); }
    // Whether the first lines are other's lines, byte for byte.
    bool beginsWith(const THistoryLineList &other) const;

private:
    QByteArrayView loadedLine(qsizetype i) const;
    QByteArray joined(qsizetype from, qsizetype to, QByteArrayView separator, bool terminated, bool asRead) const;

    QByteArray m_text;         // the loaded lines, joined by LF
    QList<qsizetype> m_starts; // where each loaded line still held begins
    bool m_whole = false;      // every line of m_text is still held
    bool m_utf8 = true;        // m_text is valid UTF-8
    QStringList m_added;
};
