/*
 * Evaluates the bound expressions of the layout table by recursive descent: sum calls product,
 * product calls factor, and factor reads a number, a parenthesised sum or a name. A name is either
 * one of the window quantities that LayoutQuantities derives from the client size, or "Pn.Field",
 * which reads a control's bounds from the arrangement as they stand at evaluation time. A failure
 * clears one flag instead of stopping, and EvaluateBound turns it into 0. The anchor and
 * control-name readers are plain character scans.
 */
#include "mainwindow/layoutexpression.h"

namespace {

// A recursive-descent reader of one bound expression: sums of products of
// factors, a factor being a number, a quantity, "Pn.Field", a number
// directly before a name (a product) or a parenthesised sum.
class Expression
{
public:
    Expression(const QString &text, const TLayoutQuantities &q, const TArrangement &a)
        : m_s(text), m_q(q), m_a(a) {}

    // The whole text must be consumed: leftover characters such as a stray ")" clear the flag, and
    // any failure yields 0 rather than the partial value.
    int Value()
    {
        const int v = sum();
        skipBlanks();
        if (m_pos != m_s.size())
            m_ok = false;
        return m_ok ? v : 0;
    }
    bool Ok() const { return m_ok; }

private:
    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // Consumes the token only on a match, so a failed try leaves the position unchanged for the
    // next alternative.
    bool take(const QString &token)
    {
        skipBlanks();
        if (m_s.mid(m_pos, token.size()) == token) {
            m_pos += token.size();
            return true;
        }
        return false;
    }
    // Left-associative because each term is folded into v as it is read: "W-W3-5" is (W-W3)-5.
    int sum()
    {
        int v = product();
        for (;;) {
            if (take(QStringLiteral("+")))
                v += product();
            else if (take(QStringLiteral("-")))
                v -= product();
            else
                return v;
        }
    }
    // div binds tighter than + and -, and chains left to right. A zero divisor abandons the
    // product and flags the whole expression.
    int product()
    {
        int v = factor();
        while (take(QStringLiteral("div"))) {
            const int d = factor();
            if (d == 0) {
                m_ok = false;
                return 0;
            }
            v /= d; // truncating, as integer division does
        }
        return v;
    }
    int factor()
    {
        skipBlanks();
        if (take(QStringLiteral("("))) {
            const int v = sum();
            if (!take(QStringLiteral(")")))
                m_ok = false;
            return v;
        }
        if (m_pos < m_s.size() && m_s.at(m_pos).isDigit()) {
            int n = 0;
            while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                n = n * 10 + m_s.at(m_pos++).digitValue();
            // A letter right after the digits makes the number a multiplier of the following name.
            // With W = 1600, W3 is 533 and "2W3" is 1066.
            if (m_pos < m_s.size() && m_s.at(m_pos).isLetter())
                return n * name(); // "2W3"
            return n;
        }
        return name();
    }
    // Letters and digits are read as one identifier, so "W3" is never W followed by 3. A dot after
    // it turns it into a control name with a field.
    int name()
    {
        skipBlanks();
        const int start = m_pos;
        while (m_pos < m_s.size() && m_s.at(m_pos).isLetterOrNumber())
            ++m_pos;
        const QString id = m_s.mid(start, m_pos - start);
        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            const int fieldStart = m_pos;
            while (m_pos < m_s.size() && m_s.at(m_pos).isLetter())
                ++m_pos;
            return field(id, m_s.mid(fieldStart, m_pos - fieldStart));
        }
        if (id == QLatin1String("W")) return m_q.W;
        if (id == QLatin1String("H")) return m_q.H;
        if (id == QLatin1String("Hw")) return m_q.Hw;
        if (id == QLatin1String("W2")) return m_q.W2;
        if (id == QLatin1String("W3")) return m_q.W3;
        if (id == QLatin1String("H2")) return m_q.H2;
        if (id == QLatin1String("H3")) return m_q.H3;
        m_ok = false;
        return 0;
    }
    // The control name must parse and its index must exist in the arrangement; otherwise the
    // expression fails.
    int field(const QString &id, const QString &f)
    {
        TControlRef ref;
        if (!ParseControl(id, ref) || !m_a.IsValid(ref)) {
            m_ok = false;
            return 0;
        }
        const TBounds &b = m_a.Bounds(ref);
        if (f == QLatin1String("Left")) return b.Left;
        if (f == QLatin1String("Top")) return b.Top;
        if (f == QLatin1String("Width")) return b.Width;
        if (f == QLatin1String("Height")) return b.Height;
        m_ok = false;
        return 0;
    }

    QString m_s;
    const TLayoutQuantities &m_q;
    const TArrangement &m_a;
    int m_pos = 0;
    bool m_ok = true;
};

} // namespace

// Integer division truncates toward zero, so a negative remainder is shifted up by den to reach
// the floor first. For -7/2, q = -3 and r = -1 become q = -4 and r = 1; 2r equals den and q is
// even, so the result stays -4. In the same way 7/2 gives 4 and 5/2 gives 2.
long long RoundHalfEven(long long num, long long den)
{
    long long q = num / den;
    long long r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return q;
}

// W2 and W3 are taken of the full width, while H2 and H3 are taken of H, which already has the
// bottom margin removed; Hw keeps the full height.
TLayoutQuantities LayoutQuantities(QSize clientSize, int bottomMargin)
{
    TLayoutQuantities q;
    q.W = clientSize.width();
    q.Hw = clientSize.height();
    q.H = q.Hw - bottomMargin;
    q.W2 = static_cast<int>(RoundHalfEven(q.W, 2));
    q.W3 = static_cast<int>(RoundHalfEven(q.W, 3));
    q.H2 = static_cast<int>(RoundHalfEven(q.H, 2));
    q.H3 = static_cast<int>(RoundHalfEven(q.H, 3));
    return q;
}

int EvaluateBound(const QString &text, const TLayoutQuantities &q, const TArrangement &a, bool *ok)
{
    Expression e(text, q, a);
    const int v = e.Value();
    if (ok)
        *ok = e.Ok();
    return v;
}

// Only upper-case letters count. A character outside Latin-1 becomes 0 through toLatin1 and, like
// any unknown character, is skipped.
TAnchors ParseAnchors(const QString &text)
{
    TAnchors anchors = 0;
    for (const QChar c : text.trimmed()) {
        switch (c.toLatin1()) {
        case 'T': anchors |= akTop; break;
        case 'L': anchors |= akLeft; break;
        case 'R': anchors |= akRight; break;
        case 'B': anchors |= akBottom; break;
        default: break;
        }
    }
    return anchors;
}

// The kind letter is case-sensitive: upper-case P for panels, lower-case s for splitters. The rest
// must read wholly as an integer. Its range is not checked here; field checks it through IsValid.
bool ParseControl(const QString &text, TControlRef &ref)
{
    const QString t = text.trimmed();
    if (t.size() < 2)
        return false;
    if (t.at(0) == QLatin1Char('P'))
        ref.kind = TControlRef::Panel;
    else if (t.at(0) == QLatin1Char('s'))
        ref.kind = TControlRef::Splitter;
    else
        return false;
    bool ok = false;
    ref.index = t.mid(1).toInt(&ok);
    return ok;
}
