#include "mainwindow/layoutengine.h"

#include "core/tinifile.h"
#include "core/vexmirastrings.h"
#include "mainwindow/layouttable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// ---- Evaluating the bound expressions ---------------------------------------

// Round(num / den) with halves going to the even neighbour; den > 0.
int RoundHalfEven(int num, int den)
{
    int q = num / den;
    int r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return q;
}

struct Quantities {
    int W = 0, Hw = 0, H = 0, W2 = 0, W3 = 0, H2 = 0, H3 = 0;
};

class Expression
{
public:
    Expression(const QString &text, const Quantities &q, const TArrangement &a)
        : m_s(text), m_q(q), m_a(a) {}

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
    bool take(const QString &token)
    {
        skipBlanks();
        if (m_s.mid(m_pos, token.size()) == token) {
            m_pos += token.size();
            return true;
        }
        return false;
    }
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
            if (m_pos < m_s.size() && m_s.at(m_pos).isLetter())
                return n * name(); // "2W3"
            return n;
        }
        return name();
    }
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
    int field(const QString &id, const QString &f)
    {
        TControlRef ref;
        bool ok = id.size() >= 2;
        if (ok && id.at(0) == QLatin1Char('P'))
            ref.kind = TControlRef::Panel;
        else if (ok && id.at(0) == QLatin1Char('s'))
            ref.kind = TControlRef::Splitter;
        else
            ok = false;
        if (ok)
            ref.index = id.mid(1).toInt(&ok);
        if (!ok || !m_a.IsValid(ref)) {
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
    const Quantities &m_q;
    const TArrangement &m_a;
    int m_pos = 0;
    bool m_ok = true;
};

int Evaluate(const char *text, const Quantities &q, const TArrangement &a)
{
    return Expression(QString::fromLatin1(text), q, a).Value();
}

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

TPanelTab TabOfCode(const QString &code)
{
    TPanelTab tab;
    const QString c = code.trimmed();
    if (c == QLatin1String("C")) tab.Frames = {TFrameId::Console};
    else if (c == QLatin1String("S")) tab.Frames = {TFrameId::Scripts};
    else if (c == QLatin1String("V")) tab.Frames = {TFrameId::VarList};
    else if (c == QLatin1String("VV")) tab.Frames = {TFrameId::VarView};
    else if (c == QLatin1String("H")) tab.Frames = {TFrameId::History};
    else if (c == QLatin1String("F")) tab.Frames = {TFrameId::DirFiles};
    else if (c == QLatin1String("F*")) tab.Frames = {TFrameId::DirFiles, TFrameId::CurrentPath};
    else if (c == QLatin1String("CP")) tab.Frames = {TFrameId::CurrentPath};
    if (!tab.Frames.isEmpty())
        tab.Caption = FrameCaption(tab.Frames.first());
    return tab;
}

// Places the bar along the edge of the control attached on the given side.
void AttachControl(TArrangement &a, TLayoutSplitter &s, TSplitterSide side, TControlRef c)
{
    s.Attached[side].append(c);
    const TBounds cb = a.Bounds(c);
    TBounds &b = s.Bounds;
    switch (side) {
    case sdLeft:
        b = {cb.Right(), cb.Top, SplitterThickness, cb.Height};
        break;
    case sdRight:
        b = {cb.Left - SplitterThickness, cb.Top, SplitterThickness, cb.Height};
        break;
    case sdAbove:
        b = {cb.Left, cb.Bottom(), cb.Width, SplitterThickness};
        break;
    case sdBelow:
        b = {cb.Left, cb.Top - SplitterThickness, cb.Width, SplitterThickness};
        break;
    }
}

void BuildSplitter(TArrangement &a, const char *def, const Quantities &q)
{
    const QString text = QString::fromLatin1(def);
    const QStringList parts = text.split(QStringLiteral(", "));
    a.Splitters.append(TLayoutSplitter());
    const int index = a.Splitters.size() - 1;
    if (parts.size() < 3)
        return;
    TLayoutSplitter s;
    s.Vertical = parts.at(0).endsWith(QLatin1String(" v"));

    const QString placing = parts.at(1).section(QLatin1Char(':'), 0, 0).trimmed();
    TSplitterSide side = sdLeft;
    if (placing.startsWith(QLatin1String("right of ")))
        side = sdLeft;
    else if (placing.startsWith(QLatin1String("left of ")))
        side = sdRight;
    else if (placing.startsWith(QLatin1String("below ")))
        side = sdAbove;
    else if (placing.startsWith(QLatin1String("above ")))
        side = sdBelow;
    TControlRef placer;
    if (!ParseControl(placing.section(QLatin1Char(' '), -1), placer) || !a.IsValid(placer))
        return;
    AttachControl(a, s, side, placer);

    static const QRegularExpression listRe(QStringLiteral("\\[([^\\]]*)\\]"));
    auto lists = listRe.globalMatch(parts.at(1));
    const TSplitterSide firstSide = s.Vertical ? sdLeft : sdAbove;
    const TSplitterSide secondSide = s.Vertical ? sdRight : sdBelow;
    for (const TSplitterSide listSide : {firstSide, secondSide}) {
        if (!lists.hasNext())
            break;
        const QStringList members = lists.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &m : members) {
            TControlRef ref;
            if (ParseControl(m, ref) && !(listSide == side && ref == placer))
                s.Attached[listSide].append(ref);
        }
    }
    s.Anchors = ParseAnchors(parts.at(2));
    a.Splitters[index] = s;

    // Sizes set after placing, in order; an expression may use the bar's own
    // values set just before.
    for (int i = 3; i < parts.size(); ++i) {
        const QString fieldName = parts.at(i).section(QStringLiteral(":="), 0, 0).trimmed();
        const QByteArray expr = parts.at(i).section(QStringLiteral(":="), 1).trimmed().toLatin1();
        const int v = Evaluate(expr.constData(), q, a);
        TBounds &b = a.Splitters[index].Bounds;
        if (fieldName == QLatin1String("Left")) b.Left = v;
        else if (fieldName == QLatin1String("Top")) b.Top = v;
        else if (fieldName == QLatin1String("Width")) b.Width = v;
        else if (fieldName == QLatin1String("Height")) b.Height = v;
    }
}

// The panels and splitters of the bottom lists end at the client bottom.
void StretchBottomLists(TArrangement &a, int clientHeight)
{
    for (const int i : a.BottomPanels)
        if (i >= 0 && i < a.Panels.size())
            a.Panels[i].Bounds.Height = clientHeight - a.Panels[i].Bounds.Top;
    for (const int i : a.BottomSplitters)
        if (i >= 0 && i < a.Splitters.size())
            a.Splitters[i].Bounds.Height = clientHeight - a.Splitters[i].Bounds.Top;
}

QString ControlName(TControlRef c)
{
    return (c.kind == TControlRef::Panel ? QStringLiteral("P") : QStringLiteral("s")) + QString::number(c.index);
}

QString FrameKey(TFrameId frame)
{
    switch (frame) {
    case TFrameId::History: return QStringLiteral("History");
    case TFrameId::Scripts: return QStringLiteral("Scripts");
    case TFrameId::DirFiles: return QStringLiteral("Dirs");
    case TFrameId::VarList: return QStringLiteral("Varlist");
    case TFrameId::VarView: return QStringLiteral("Varview");
    case TFrameId::CurrentPath: return QStringLiteral("CurrentPath");
    case TFrameId::Console: return QStringLiteral("Console");
    }
    return QString();
}

const QString LayoutSection = QStringLiteral("Layout");

std::optional<int> ReadOptionalInteger(const TIniFile &ini, const QString &key)
{
    if (!ini.ValueExists(LayoutSection, key))
        return std::nullopt;
    // Two different defaults tell an unreadable value from a readable one.
    const int a = ini.ReadInteger(LayoutSection, key, 0);
    const int b = ini.ReadInteger(LayoutSection, key, 1);
    if (a != b)
        return std::nullopt;
    return a;
}

// The caption a tab gets from the frames it holds.
QString CaptionOfFrames(const QVector<TFrameId> &frames)
{
    for (const TFrameId f : frames)
        if (f != TFrameId::CurrentPath)
            return FrameCaption(f);
    return frames.isEmpty() ? QString() : FrameCaption(TFrameId::CurrentPath);
}

// Puts the saved bounds on a built arrangement. False when they are
// incomplete or do not tile the area they describe.
bool ApplySavedBounds(TArrangement &a, const TSavedLayout &saved, QSize clientSize)
{
    if (saved.Panels.size() != a.Panels.size() || saved.Splitters.size() != a.Splitters.size()
        || a.Panels.isEmpty())
        return false;
    TArrangement g = a;
    for (int k = 0; k < g.Panels.size(); ++k) {
        const TSavedPanel &p = saved.Panels.at(k);
        if (!p.Width || !p.Height || !p.Left || !p.Top)
            return false;
        g.Panels[k].Bounds = {*p.Left, *p.Top, *p.Width, *p.Height};
    }
    for (int k = 0; k < g.Splitters.size(); ++k) {
        const TSavedSplitter &s = saved.Splitters.at(k);
        if (!s.Width || !s.Height || !s.Left || !s.Top)
            return false;
        g.Splitters[k].Bounds = {*s.Left, *s.Top, *s.Width, *s.Height};
    }
    // The client size the bounds were saved for is where they end.
    int width = 0, height = 0;
    for (const TControlRef c : AllControls(g)) {
        width = std::max(width, g.Bounds(c).Right());
        height = std::max(height, g.Bounds(c).Bottom());
    }
    g.ClientSize = QSize(width, height);
    StretchBottomLists(g, height);
    // Neighbours left of and right of a bar reach it.
    for (const TLayoutSplitter &s : std::as_const(g.Splitters)) {
        for (const TControlRef c : s.Attached[sdLeft]) {
            TBounds &b = g.Bounds(c);
            if (b.Right() != s.Bounds.Left)
                b.Width = s.Bounds.Left - b.Left;
        }
        for (const TControlRef c : s.Attached[sdRight]) {
            TBounds &b = g.Bounds(c);
            if (b.Left != s.Bounds.Right())
                b.Left = s.Bounds.Right();
        }
    }
    if (!TilingFault(g).isEmpty())
        return false;
    ResizeArrangement(g, clientSize);
    if (!TilingFault(g).isEmpty())
        return false;
    a = g;
    return true;
}

// Puts the saved tab places on a built arrangement. False when the result
// would put two frames on one tab.
bool ApplySavedTabs(TArrangement &a, const TSavedLayout &saved)
{
    TArrangement t = a;
    const int panels = std::min<int>(saved.Panels.size(), t.Panels.size());
    for (int k = 0; k < panels; ++k) {
        // No panel ever needs more tabs than there are frames.
        const int extra = std::min(saved.Panels.at(k).PageCount, FrameCount);
        for (int i = 0; i < extra; ++i)
            t.Panels[k].Tabs.append(TPanelTab());
    }
    for (const TFrameId f : AllFrames()) {
        const TTabPlace to = saved.Frames[static_cast<int>(f)];
        if (to.Panel == -1 || to.Tab == -1 || !t.IsValid(to))
            continue;
        const TTabPlace from = t.FramePlace(f);
        if (from == to)
            continue;
        if (!from.IsNone())
            t.Panels[from.Panel].Tabs[from.Tab].Frames.removeAll(f);
        t.Panels[to.Panel].Tabs[to.Tab].Frames.append(f);
    }
    for (TLayoutPanel &p : t.Panels) {
        for (int j = p.Tabs.size() - 1; j >= 0; --j)
            if (p.Tabs.at(j).Frames.isEmpty())
                p.Tabs.removeAt(j);
        for (TPanelTab &tab : p.Tabs) {
            if (tab.Frames.size() - (tab.Holds(TFrameId::CurrentPath) ? 1 : 0) > 1)
                return false;
            tab.Caption = CaptionOfFrames(tab.Frames);
        }
        p.ActiveTab = p.Tabs.isEmpty() ? -1 : 0;
    }
    a = t;
    return true;
}

} // namespace

QVector<TControlRef> AllControls(const TArrangement &a)
{
    QVector<TControlRef> all;
    for (int i = 0; i < a.Panels.size(); ++i)
        all.append({TControlRef::Panel, i});
    for (int i = 0; i < a.Splitters.size(); ++i)
        all.append({TControlRef::Splitter, i});
    return all;
}

// ---- Frames -------------------------------------------------------------------

const std::array<TFrameId, FrameCount> &AllFrames()
{
    static const std::array<TFrameId, FrameCount> frames = {
        TFrameId::History, TFrameId::Scripts, TFrameId::DirFiles, TFrameId::VarList,
        TFrameId::VarView, TFrameId::CurrentPath, TFrameId::Console};
    return frames;
}

QString FrameCaption(TFrameId frame)
{
    switch (frame) {
    case TFrameId::History: return rshistory;
    case TFrameId::Scripts: return rsscripts;
    case TFrameId::DirFiles: return rsdirlist;
    case TFrameId::VarList: return rsvarlist;
    case TFrameId::VarView: return rsvars;
    case TFrameId::CurrentPath: return rscurrentpath;
    case TFrameId::Console: return rsconsole;
    }
    return QString();
}

bool FrameOfCaption(const QString &caption, TFrameId &frame)
{
    for (const TFrameId f : AllFrames())
        if (FrameCaption(f) == caption) {
            frame = f;
            return true;
        }
    return false;
}

// ---- Arrangement --------------------------------------------------------------

QRect TBounds::Rect() const
{
    return QRect(Left, Top, std::max(0, Width), std::max(0, Height));
}

const TBounds &TArrangement::Bounds(TControlRef c) const
{
    return c.kind == TControlRef::Panel ? Panels.at(c.index).Bounds : Splitters.at(c.index).Bounds;
}

TBounds &TArrangement::Bounds(TControlRef c)
{
    return c.kind == TControlRef::Panel ? Panels[c.index].Bounds : Splitters[c.index].Bounds;
}

bool TArrangement::IsValid(TControlRef c) const
{
    const int n = c.kind == TControlRef::Panel ? Panels.size() : Splitters.size();
    return c.index >= 0 && c.index < n;
}

bool TArrangement::IsValid(TTabPlace t) const
{
    return t.Panel >= 0 && t.Panel < Panels.size() && t.Tab >= 0 && t.Tab < Panels.at(t.Panel).Tabs.size();
}

TTabPlace TArrangement::FramePlace(TFrameId frame) const
{
    for (int i = 0; i < Panels.size(); ++i)
        for (int j = 0; j < Panels.at(i).Tabs.size(); ++j)
            if (Panels.at(i).Tabs.at(j).Holds(frame))
                return {i, j};
    return {};
}

bool TSavedLayout::operator==(const TSavedLayout &o) const
{
    return Index == o.Index && Maximized == o.Maximized && IDELeft == o.IDELeft && IDEWidth == o.IDEWidth
           && IDETop == o.IDETop && IDEHeight == o.IDEHeight && Hidesingles == o.Hidesingles
           && Panels == o.Panels && Splitters == o.Splitters && Frames == o.Frames;
}

// ---- Building and geometry -----------------------------------------------------

TArrangement BuildLayout(int n, QSize clientSize, int bottomMargin)
{
    TArrangement a;
    a.LayoutIndex = n;
    a.ClientSize = clientSize;
    if (n >= 1 && n <= LayoutCount) {
        const TLayoutDef &def = BuiltInLayouts().at(n - 1);
        Quantities q;
        q.W = clientSize.width();
        q.Hw = clientSize.height();
        q.H = q.Hw - bottomMargin;
        q.W2 = RoundHalfEven(q.W, 2);
        q.W3 = RoundHalfEven(q.W, 3);
        q.H2 = RoundHalfEven(q.H, 2);
        q.H3 = RoundHalfEven(q.H, 3);

        for (const TLayoutPanelDef &pd : def.panels) {
            TLayoutPanel p;
            for (const QString &code : QString::fromLatin1(pd.tabs).split(QLatin1Char(',')))
                p.Tabs.append(TabOfCode(code));
            p.ActiveTab = p.Tabs.isEmpty() ? -1 : 0;
            TBounds &b = p.Bounds;
            b.Left = Evaluate(pd.left, q, a);
            b.Top = Evaluate(pd.top, q, a);
            b.Width = Evaluate(pd.width, q, a);
            b.Height = Evaluate(pd.height, q, a);
            // A panel never reaches past the window's right or bottom edge.
            if (b.Left + b.Width > q.W)
                b.Width = q.W - b.Left;
            if (b.Top + b.Height >= q.Hw)
                b.Height = q.Hw - b.Top;
            p.Anchors = ParseAnchors(QString::fromLatin1(pd.anchors));
            a.Panels.append(p);
        }
        for (const char *sd : def.splitters)
            BuildSplitter(a, sd, q);
        a.BottomPanels = QVector<int>(def.bottomPanels.begin(), def.bottomPanels.end());
        a.BottomSplitters = QVector<int>(def.bottomSplitters.begin(), def.bottomSplitters.end());
    }
    StretchBottomLists(a, clientSize.height());
    return a;
}

void ResizeArrangement(TArrangement &a, QSize clientSize)
{
    const int dw = clientSize.width() - a.ClientSize.width();
    const int dh = clientSize.height() - a.ClientSize.height();
    a.ClientSize = clientSize;
    for (const TControlRef c : AllControls(a)) {
        const TAnchors anchors = c.kind == TControlRef::Panel ? a.Panels.at(c.index).Anchors
                                                               : a.Splitters.at(c.index).Anchors;
        TBounds &b = a.Bounds(c);
        if (anchors & akRight) {
            if (anchors & akLeft)
                b.Width += dw;
            else
                b.Left += dw;
        }
        if (anchors & akBottom) {
            if (anchors & akTop)
                b.Height += dh;
            else
                b.Top += dh;
        }
    }
}

QString TilingFault(const TArrangement &a)
{
    const int width = a.ClientSize.width();
    const int height = a.ClientSize.height();
    if (height < RibbonHeight || width < 0)
        return QStringLiteral("the client area is smaller than the ribbon");
    const QVector<TControlRef> all = AllControls(a);
    long long area = 0;
    for (const TControlRef c : all) {
        const TBounds &b = a.Bounds(c);
        if (b.Width < 0 || b.Height < 0)
            return ControlName(c) + QStringLiteral(" has a negative size");
        if (b.Left < 0 || b.Top < RibbonHeight || b.Right() > width || b.Bottom() > height)
            return ControlName(c) + QStringLiteral(" lies outside the panel area");
        area += static_cast<long long>(b.Width) * b.Height;
    }
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j) {
            const TBounds &p = a.Bounds(all.at(i));
            const TBounds &q = a.Bounds(all.at(j));
            if (p.Left < q.Right() && q.Left < p.Right() && p.Top < q.Bottom() && q.Top < p.Bottom())
                return ControlName(all.at(i)) + QStringLiteral(" overlaps ") + ControlName(all.at(j));
        }
    if (area != static_cast<long long>(width) * (height - RibbonHeight))
        return QStringLiteral("the panel area has gaps");
    return QString();
}

// ---- Splitters -----------------------------------------------------------------

int AllowedSplitterOffset(const TArrangement &a, int splitter, int offset)
{
    if (splitter < 0 || splitter >= a.Splitters.size())
        return 0;
    const TLayoutSplitter &s = a.Splitters.at(splitter);
    long long lo = LLONG_MIN, hi = LLONG_MAX;
    // A control that grows with the offset limits how far it may go back.
    auto growing = [&lo](int size) { lo = std::max<long long>(lo, std::min(MinPanelExtent, size) - size); };
    auto shrinking = [&hi](int size) { hi = std::min<long long>(hi, size - std::min(MinPanelExtent, size)); };
    for (const TControlRef c : s.Attached[sdLeft])
        if (a.IsValid(c))
            growing(a.Bounds(c).Width);
    for (const TControlRef c : s.Attached[sdRight])
        if (a.IsValid(c))
            shrinking(a.Bounds(c).Width);
    for (const TControlRef c : s.Attached[sdAbove])
        if (a.IsValid(c))
            growing(a.Bounds(c).Height);
    for (const TControlRef c : s.Attached[sdBelow])
        if (a.IsValid(c))
            shrinking(a.Bounds(c).Height);
    if (s.Vertical) {
        lo = std::max<long long>(lo, -s.Bounds.Left);
        hi = std::min<long long>(hi, a.ClientSize.width() - s.Bounds.Right());
    } else {
        lo = std::max<long long>(lo, RibbonHeight - s.Bounds.Top);
        hi = std::min<long long>(hi, a.ClientSize.height() - s.Bounds.Bottom());
    }
    if (lo > hi)
        return 0;
    return static_cast<int>(std::clamp<long long>(offset, lo, hi));
}

int DragSplitter(TArrangement &a, int splitter, int offset)
{
    const int d = AllowedSplitterOffset(a, splitter, offset);
    if (d == 0)
        return 0;
    TLayoutSplitter &s = a.Splitters[splitter];
    const auto attached = s.Attached;
    for (const TControlRef c : attached[sdLeft])
        if (a.IsValid(c))
            a.Bounds(c).Width += d;
    for (const TControlRef c : attached[sdRight])
        if (a.IsValid(c)) {
            a.Bounds(c).Left += d;
            a.Bounds(c).Width -= d;
        }
    for (const TControlRef c : attached[sdAbove])
        if (a.IsValid(c))
            a.Bounds(c).Height += d;
    for (const TControlRef c : attached[sdBelow])
        if (a.IsValid(c)) {
            a.Bounds(c).Top += d;
            a.Bounds(c).Height -= d;
        }
    if (a.Splitters[splitter].Vertical)
        a.Splitters[splitter].Bounds.Left += d;
    else
        a.Splitters[splitter].Bounds.Top += d;
    return d;
}

// ---- Tabs ------------------------------------------------------------------------

bool TabStripVisible(const TArrangement &a, int panel)
{
    if (panel < 0 || panel >= a.Panels.size())
        return false;
    return !(a.HideSingles && a.Panels.at(panel).Tabs.size() == 1);
}

bool TabMenuOffered(const TArrangement &a, int panel)
{
    return panel >= 0 && panel < a.Panels.size() && a.Panels.at(panel).Tabs.size() > 1;
}

void TabShown(TArrangement &a, int panel, int tab)
{
    if (!a.IsValid(TTabPlace{panel, tab}))
        return;
    a.Panels[panel].ActiveTab = tab;
    a.ActiveFrameTab = {panel, tab};
}

void PanelClicked(TArrangement &a, int panel)
{
    if (panel < 0 || panel >= a.Panels.size())
        return;
    const TTabPlace place{panel, a.Panels.at(panel).ActiveTab};
    a.ActiveFrameTab = a.IsValid(place) ? place : TTabPlace();
}

QVector<TTabPlace> ShowFrame(TArrangement &a, const QString &caption)
{
    QString wanted = caption;
    if (caption == rscurrentpath) {
        const TTabPlace path = a.FramePlace(TFrameId::CurrentPath);
        if (!path.IsNone() && a.Panels.at(path.Panel).Tabs.at(path.Tab).Holds(TFrameId::DirFiles))
            wanted = rsdirlist;
    }
    QVector<TTabPlace> shown;
    for (int i = 0; i < a.Panels.size(); ++i)
        for (int j = 0; j < a.Panels.at(i).Tabs.size(); ++j)
            if (a.Panels.at(i).Tabs.at(j).Caption == wanted) {
                // Only a tab that was not showing yet becomes the menu's target.
                if (a.Panels.at(i).ActiveTab != j)
                    TabShown(a, i, j);
                shown.append({i, j});
            }
    return shown;
}

bool CanDropTab(const TArrangement &a, int source, int target)
{
    if (source == target || source < 0 || target < 0 || source >= a.Panels.size() || target >= a.Panels.size())
        return false;
    return a.IsValid(TTabPlace{source, a.Panels.at(source).ActiveTab});
}

bool MoveTabToPanel(TArrangement &a, int source, int target)
{
    if (!CanDropTab(a, source, target))
        return false;
    TLayoutPanel &from = a.Panels[source];
    const int index = from.ActiveTab;
    a.Panels[target].Tabs.append(from.Tabs.at(index));
    a.Panels[target].ActiveTab = a.Panels.at(target).Tabs.size() - 1;
    from.Tabs.removeAt(index);
    // The tab that took the place of the moved one, else the new last one.
    from.ActiveTab = from.Tabs.isEmpty() ? -1 : std::min<int>(index, from.Tabs.size() - 1);
    a.ActiveFrameTab = {target, a.Panels.at(target).ActiveTab};
    return true;
}

TTabMenuState TabMenuState(const TArrangement &a)
{
    TTabMenuState state;
    const TTabPlace t = a.ActiveFrameTab;
    if (!a.IsValid(t))
        return state;
    const int count = a.Panels.at(t.Panel).Tabs.size();
    state.Title = QStringLiteral("Move ") + a.Panels.at(t.Panel).Tabs.at(t.Tab).Caption + QStringLiteral(" to");
    state.Left = state.Leftmost = t.Tab > 0;
    state.Right = state.Rightmost = t.Tab < count - 1;
    return state;
}

bool MoveTabWithinPanel(TArrangement &a, TTabMove move)
{
    const TTabPlace t = a.ActiveFrameTab;
    if (!a.IsValid(t))
        return false;
    TLayoutPanel &p = a.Panels[t.Panel];
    const int count = p.Tabs.size();
    int to = t.Tab;
    switch (move) {
    case TTabMove::Leftmost: to = 0; break;
    case TTabMove::Left: to = t.Tab >= 1 ? t.Tab - 1 : t.Tab; break;
    case TTabMove::Right: to = t.Tab < count - 1 ? t.Tab + 1 : t.Tab; break;
    case TTabMove::Rightmost: to = count - 1; break;
    }
    if (to == t.Tab)
        return false;
    // The active tab stays the same tab wherever it now stands.
    const int oldActive = p.ActiveTab;
    p.Tabs.move(t.Tab, to);
    if (oldActive == t.Tab)
        p.ActiveTab = to;
    else if (oldActive >= 0) {
        int k = oldActive;
        if (t.Tab < oldActive && to >= oldActive)
            --k;
        else if (t.Tab > oldActive && to <= oldActive)
            ++k;
        p.ActiveTab = k;
    }
    a.ActiveFrameTab = {t.Panel, to};
    return true;
}

// ---- The saved arrangement ---------------------------------------------------------

TSavedLayout SavedLayoutOf(const TArrangement &a, const TWindowPlacement &window)
{
    TSavedLayout s;
    s.Index = a.LayoutIndex;
    s.Maximized = window.Maximized;
    s.IDELeft = window.Bounds.x();
    s.IDEWidth = window.Bounds.width();
    s.IDETop = window.Bounds.y();
    s.IDEHeight = window.Bounds.height();
    s.Hidesingles = a.HideSingles;
    for (const TLayoutPanel &p : a.Panels) {
        TSavedPanel sp;
        sp.Width = p.Bounds.Width;
        sp.Height = p.Bounds.Height;
        sp.Left = p.Bounds.Left;
        sp.Top = p.Bounds.Top;
        sp.PageCount = p.Tabs.size();
        s.Panels.append(sp);
    }
    for (const TLayoutSplitter &sp : a.Splitters) {
        TSavedSplitter ss;
        ss.Top = sp.Bounds.Top;
        ss.Left = sp.Bounds.Left;
        ss.Width = sp.Bounds.Width;
        ss.Height = sp.Bounds.Height;
        s.Splitters.append(ss);
    }
    for (const TFrameId f : AllFrames())
        s.Frames[static_cast<int>(f)] = a.FramePlace(f);
    return s;
}

void WriteLayoutSection(TIniFile &ini, const TSavedLayout &s)
{
    const QString &sec = LayoutSection;
    ini.EraseSection(sec);
    auto writeOptional = [&ini, &sec](const QString &key, const std::optional<int> &v) {
        if (v)
            ini.WriteInteger(sec, key, *v);
    };
    ini.WriteInteger(sec, QStringLiteral("Index"), s.Index);
    ini.WriteBool(sec, QStringLiteral("Maximized"), s.Maximized);
    ini.WriteInteger(sec, QStringLiteral("IDELeft"), s.IDELeft);
    writeOptional(QStringLiteral("IDEWidth"), s.IDEWidth);
    ini.WriteInteger(sec, QStringLiteral("IDETop"), s.IDETop);
    writeOptional(QStringLiteral("IDEHeight"), s.IDEHeight);
    ini.WriteBool(sec, QStringLiteral("Hidesingles"), s.Hidesingles);

    ini.WriteInteger(sec, QStringLiteral("PanelCount"), s.Panels.size());
    for (int k = 0; k < s.Panels.size(); ++k) {
        const QString p = QStringLiteral("Panel_%1_").arg(k + 1);
        const TSavedPanel &sp = s.Panels.at(k);
        writeOptional(p + QStringLiteral("Width"), sp.Width);
        writeOptional(p + QStringLiteral("Height"), sp.Height);
        writeOptional(p + QStringLiteral("Left"), sp.Left);
        writeOptional(p + QStringLiteral("Top"), sp.Top);
        ini.WriteInteger(sec, p + QStringLiteral("PageCount"), sp.PageCount);
    }
    ini.WriteInteger(sec, QStringLiteral("SplitterCount"), s.Splitters.size());
    for (int k = 0; k < s.Splitters.size(); ++k) {
        const QString p = QStringLiteral("Splitter_%1_").arg(k + 1);
        const TSavedSplitter &ss = s.Splitters.at(k);
        writeOptional(p + QStringLiteral("Top"), ss.Top);
        writeOptional(p + QStringLiteral("Left"), ss.Left);
        writeOptional(p + QStringLiteral("Width"), ss.Width);
        writeOptional(p + QStringLiteral("Height"), ss.Height);
    }
    // Frame keys follow the panels and their tabs, frames in their own order
    // within one tab.
    std::vector<std::pair<TTabPlace, TFrameId>> places;
    for (const TFrameId f : AllFrames()) {
        const TTabPlace t = s.Frames[static_cast<int>(f)];
        if (t.Panel != -1 && t.Tab != -1)
            places.emplace_back(t, f);
    }
    std::stable_sort(places.begin(), places.end(), [](const auto &x, const auto &y) {
        return std::make_pair(x.first.Panel, x.first.Tab) < std::make_pair(y.first.Panel, y.first.Tab);
    });
    for (const auto &[t, f] : places) {
        ini.WriteInteger(sec, FrameKey(f), t.Panel);
        ini.WriteInteger(sec, FrameKey(f) + QStringLiteral("ID"), t.Tab);
    }
}

TSavedLayout ReadLayoutSection(const TIniFile &ini)
{
    const QString &sec = LayoutSection;
    TSavedLayout s;
    s.Index = ini.ReadInteger(sec, QStringLiteral("Index"), DefaultLayout);
    s.Maximized = ini.ReadBool(sec, QStringLiteral("Maximized"), false);
    s.IDELeft = ini.ReadInteger(sec, QStringLiteral("IDELeft"), 0);
    s.IDEWidth = ReadOptionalInteger(ini, QStringLiteral("IDEWidth"));
    s.IDETop = ini.ReadInteger(sec, QStringLiteral("IDETop"), 0);
    s.IDEHeight = ReadOptionalInteger(ini, QStringLiteral("IDEHeight"));
    s.Hidesingles = ini.ReadBool(sec, QStringLiteral("Hidesingles"), false);

    const int panels = std::clamp(ini.ReadInteger(sec, QStringLiteral("PanelCount"), 0), 0, MaxSavedControls);
    for (int k = 1; k <= panels; ++k) {
        const QString p = QStringLiteral("Panel_%1_").arg(k);
        TSavedPanel sp;
        sp.Width = ReadOptionalInteger(ini, p + QStringLiteral("Width"));
        sp.Height = ReadOptionalInteger(ini, p + QStringLiteral("Height"));
        sp.Left = ReadOptionalInteger(ini, p + QStringLiteral("Left"));
        sp.Top = ReadOptionalInteger(ini, p + QStringLiteral("Top"));
        sp.PageCount = ini.ReadInteger(sec, p + QStringLiteral("PageCount"), -1);
        s.Panels.append(sp);
    }
    const int splitters = std::clamp(ini.ReadInteger(sec, QStringLiteral("SplitterCount"), 0), 0, MaxSavedControls);
    for (int k = 1; k <= splitters; ++k) {
        const QString p = QStringLiteral("Splitter_%1_").arg(k);
        TSavedSplitter ss;
        ss.Top = ReadOptionalInteger(ini, p + QStringLiteral("Top"));
        ss.Left = ReadOptionalInteger(ini, p + QStringLiteral("Left"));
        ss.Width = ReadOptionalInteger(ini, p + QStringLiteral("Width"));
        ss.Height = ReadOptionalInteger(ini, p + QStringLiteral("Height"));
        s.Splitters.append(ss);
    }
    for (const TFrameId f : AllFrames()) {
        TTabPlace &t = s.Frames[static_cast<int>(f)];
        t.Panel = ini.ReadInteger(sec, FrameKey(f), -1);
        t.Tab = ini.ReadInteger(sec, FrameKey(f) + QStringLiteral("ID"), -1);
    }
    return s;
}

std::optional<TSavedLayout> ReadLayoutFile(const QString &iniFileName)
{
    if (!QFileInfo(iniFileName).isFile())
        return std::nullopt;
    const TIniFile ini(iniFileName);
    return ReadLayoutSection(ini);
}

namespace {
// Takes the bounds of an arrangement built afresh for clientSize; one that
// does not match follows the anchors instead.
void takeFreshBounds(TArrangement &arrangement, const TArrangement &fresh, QSize clientSize)
{
    if (fresh.Panels.size() != arrangement.Panels.size() || fresh.Splitters.size() != arrangement.Splitters.size()) {
        ResizeArrangement(arrangement, clientSize);
        return;
    }
    for (int i = 0; i < fresh.Panels.size(); ++i)
        arrangement.Panels[i].Bounds = fresh.Panels.at(i).Bounds;
    for (int i = 0; i < fresh.Splitters.size(); ++i)
        arrangement.Splitters[i].Bounds = fresh.Splitters.at(i).Bounds;
    arrangement.ClientSize = fresh.ClientSize;
}
} // namespace

void RefitBuiltInLayout(TArrangement &arrangement, QSize clientSize)
{
    takeFreshBounds(arrangement, BuildLayout(arrangement.LayoutIndex, clientSize, 0), clientSize);
}

void RefitSavedLayout(TArrangement &arrangement, const TSavedLayout &saved, QSize clientSize)
{
    takeFreshBounds(arrangement, RestoreArrangement(saved, clientSize), clientSize);
}

TWindowPlacement SaneWindowPlacement(const TSavedLayout &saved, const QVector<QRect> &screens)
{
    const QRect primary = screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.first();
    QRect all;
    for (const QRect &s : screens)
        all = all.united(s);
    if (all.isEmpty())
        all = primary;

    int width = saved.IDEWidth.value_or(0);
    int height = saved.IDEHeight.value_or(0);
    if (width <= 0)
        width = primary.width();
    if (height <= 0)
        height = primary.height() / 2;
    width = std::min(width, all.width());
    height = std::min(height, all.height());

    TWindowPlacement placement;
    placement.Maximized = saved.Maximized;
    placement.Bounds = QRect(saved.IDELeft, saved.IDETop, width, height);

    // Enough of the window must be on one screen to take hold of it.
    const int needWidth = std::min(100, width);
    const int needHeight = std::min(50, height);
    bool reachable = false;
    for (const QRect &s : screens.isEmpty() ? QVector<QRect>{primary} : screens) {
        const QRect seen = s.intersected(placement.Bounds);
        if (seen.width() >= needWidth && seen.height() >= needHeight)
            reachable = true;
    }
    if (!reachable)
        placement.Bounds = QRect(primary.topLeft(),
                                 QSize(std::min(width, primary.width()), std::min(height, primary.height())));
    // No edge may stick out past the screens: a window larger than its
    // place comes back with its title bar or its bottom out of reach.
    QRect &b = placement.Bounds;
    b.moveLeft(std::clamp(b.left(), all.left(), all.right() + 1 - b.width()));
    b.moveTop(std::clamp(b.top(), all.top(), all.bottom() + 1 - b.height()));
    return placement;
}

TArrangement RestoreArrangement(const TSavedLayout &saved, QSize clientSize)
{
    const int index = saved.Index >= 1 && saved.Index <= LayoutCount ? saved.Index : DefaultLayout;
    TArrangement a = BuildLayout(index, clientSize, 0);
    a.HideSingles = saved.Hidesingles;
    ApplySavedBounds(a, saved, clientSize);
    ApplySavedTabs(a, saved);
    a.ActiveFrameTab = TTabPlace();
    return a;
}
