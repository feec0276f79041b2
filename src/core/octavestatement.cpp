/*
 * Collects the lines of one Octave statement and tells when it is whole. Each AddLine runs the
 * editor's scanner from the range the previous line left, keeps the scanner's fold and comment
 * depths, and counts open brackets itself. A line with "..." is scanned again without its tail.
 * Complete asks that all four be closed, and Clear starts over.
 */
#include "core/octavestatement.h"

namespace {

bool isCode(const TOctaveToken &t)
{
    return t.Attr == TSynOctaveHlFoldBase::aiIdentifier || t.Attr == TSynOctaveHlFoldBase::aiKeywords;
}

// Where "..." begins outside strings and comments, or -1: the rest of the
// line is a comment and the statement goes on in the next line.
int continuationAt(const QString &line, const QVector<TOctaveToken> &tokens)
{
    // Needs three single-character code tokens in a row at consecutive positions, each a '.': dots
    // at 7, 8 and 9 give 7.
    for (int i = 0; i + 2 < tokens.size(); ++i) {
        const TOctaveToken &t = tokens.at(i);
        if (!isCode(t) || t.Length != 1 || line.at(t.Pos) != QLatin1Char('.'))
            continue;
        const TOctaveToken &a = tokens.at(i + 1), &b = tokens.at(i + 2);
        if (isCode(a) && isCode(b) && a.Length == 1 && b.Length == 1 && a.Pos == t.Pos + 1 && b.Pos == t.Pos + 2
            && line.at(a.Pos) == QLatin1Char('.') && line.at(b.Pos) == QLatin1Char('.'))
            return t.Pos;
    }
    return -1;
}

} // namespace

void TOctaveStatement::AddLine(const QString &line)
{
    ++m_lines;
    int range = ScanOctaveLine(m_scanner, line, m_range, m_tokens);
    const int cut = continuationAt(line, m_tokens);
    m_continued = cut >= 0;
    QString code = line;
    if (m_continued) {
        // What follows "..." is a comment: its words open no block.
        code = line.left(cut);
        // Scanned again from the same m_range, so the range, depths and m_tokens all come from the
        // cut line.
        range = ScanOctaveLine(m_scanner, code, m_range, m_tokens);
    }
    m_range = range;
    m_foldDepth = m_scanner.FoldDepth();
    m_commentDepth = m_scanner.CommentDepth();
    for (const TOctaveToken &t : std::as_const(m_tokens)) {
        if (!isCode(t))
            continue;
        if (t.Length == 1) {
            switch (code.at(t.Pos).unicode()) {
            case '(': case '[': case '{':
                ++m_brackets;
                break;
            case ')': case ']': case '}':
                // A closing bracket with none open is not counted, so the count never goes below
                // zero.
                if (m_brackets > 0)
                    --m_brackets;
                break;
            default:
                break;
            }
        } else if (QStringView(code).mid(t.Pos, t.Length) == QLatin1String("keyboard")) {
            // Set by any multi-character code token spelled keyboard, and kept until Clear.
            m_callsKeyboard = true;
        }
    }
}

bool TOctaveStatement::Complete() const
{
    return !m_continued && m_brackets == 0 && m_foldDepth == 0 && m_commentDepth == 0;
}

void TOctaveStatement::Clear()
{
    *this = TOctaveStatement();
}
