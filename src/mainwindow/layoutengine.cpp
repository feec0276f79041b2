#include "mainwindow/layoutengine.h"

#include "core/tinifile.h"
#include "core/vexmirastrings.h"
#include "mainwindow/layoutexpression.h"
#include "mainwindow/layoutfit.h"
#include "mainwindow/layouttable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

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

void BuildSplitter(TArrangement &a, const char *def, const TLayoutQuantities &q)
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
        const int v = EvaluateBound(parts.at(i).section(QStringLiteral(":="), 1).trimmed(), q, a);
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

// Which of a saved control's bounds to take: those the window had, or the
// arrangement the user left.
enum class TSavedBounds { Shown, Arranged };

// The saved bounds put on a built arrangement (for its neighbour lists and
// bottom lists), at the client size they end at; none when they are
// incomplete or do not tile the area they describe.
std::optional<TArrangement> SavedBoundsOn(const TArrangement &built, const TSavedLayout &saved, TSavedBounds which)
{
    if (saved.Panels.size() != built.Panels.size() || saved.Splitters.size() != built.Splitters.size()
        || built.Panels.isEmpty())
        return std::nullopt;
    const bool arranged = which == TSavedBounds::Arranged;
    auto bounds = [](const std::optional<int> &l, const std::optional<int> &t, const std::optional<int> &w,
                     const std::optional<int> &h) -> std::optional<TBounds> {
        if (!w || !h || !l || !t)
            return std::nullopt;
        return TBounds{*l, *t, *w, *h};
    };
    TArrangement g = built;
    for (int k = 0; k < g.Panels.size(); ++k) {
        const TSavedPanel &p = saved.Panels.at(k);
        const std::optional<TBounds> b = arranged ? bounds(p.ArrangedLeft, p.ArrangedTop, p.ArrangedWidth, p.ArrangedHeight)
                                                  : bounds(p.Left, p.Top, p.Width, p.Height);
        if (!b)
            return std::nullopt;
        g.Panels[k].Bounds = *b;
    }
    for (int k = 0; k < g.Splitters.size(); ++k) {
        const TSavedSplitter &s = saved.Splitters.at(k);
        const std::optional<TBounds> b = arranged ? bounds(s.ArrangedLeft, s.ArrangedTop, s.ArrangedWidth, s.ArrangedHeight)
                                                  : bounds(s.Left, s.Top, s.Width, s.Height);
        if (!b)
            return std::nullopt;
        g.Splitters[k].Bounds = *b;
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
        return std::nullopt;
    return g;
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
        const TLayoutQuantities q = LayoutQuantities(clientSize, bottomMargin);

        for (const TLayoutPanelDef &pd : def.panels) {
            TLayoutPanel p;
            for (const QString &code : QString::fromLatin1(pd.tabs).split(QLatin1Char(',')))
                p.Tabs.append(TabOfCode(code));
            p.ActiveTab = p.Tabs.isEmpty() ? -1 : 0;
            TBounds &b = p.Bounds;
            b.Left = EvaluateBound(QString::fromLatin1(pd.left), q, a);
            b.Top = EvaluateBound(QString::fromLatin1(pd.top), q, a);
            b.Width = EvaluateBound(QString::fromLatin1(pd.width), q, a);
            b.Height = EvaluateBound(QString::fromLatin1(pd.height), q, a);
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

int AllowedSplitterOffset(const TArrangement &a, int splitter, int offset, const QVector<QSize> &minimums)
{
    if (splitter < 0 || splitter >= a.Splitters.size())
        return 0;
    const TLayoutSplitter &s = a.Splitters.at(splitter);
    long long lo = LLONG_MIN, hi = LLONG_MAX;
    auto least = [&minimums](TControlRef c, bool width) {
        if (c.kind != TControlRef::Panel)
            return MinPanelExtent;
        const QSize m = minimums.value(c.index);
        return std::max(MinPanelExtent, width ? m.width() : m.height());
    };
    // A control that grows with the offset limits how far it may go back.
    auto growing = [&lo](int size, int least) { lo = std::max<long long>(lo, std::min(least, size) - size); };
    auto shrinking = [&hi](int size, int least) { hi = std::min<long long>(hi, size - std::min(least, size)); };
    for (const TControlRef c : s.Attached[sdLeft])
        if (a.IsValid(c))
            growing(a.Bounds(c).Width, least(c, true));
    for (const TControlRef c : s.Attached[sdRight])
        if (a.IsValid(c))
            shrinking(a.Bounds(c).Width, least(c, true));
    for (const TControlRef c : s.Attached[sdAbove])
        if (a.IsValid(c))
            growing(a.Bounds(c).Height, least(c, false));
    for (const TControlRef c : s.Attached[sdBelow])
        if (a.IsValid(c))
            shrinking(a.Bounds(c).Height, least(c, false));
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

int DragSplitter(TArrangement &a, int splitter, int offset, const QVector<QSize> &minimums)
{
    const int d = AllowedSplitterOffset(a, splitter, offset, minimums);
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

TSavedLayout SavedLayoutOf(const TArrangement &a, const TWindowPlacement &window, const TProportions *proportions)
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
    if (proportions) {
        // Kept only where they say more than the bounds do.
        const TProportions left = ProportionsAt(*proportions, a.LayoutIndex, a.ClientSize);
        const TProportions shown = ProportionsOf(a);
        if (left.Panels.size() == a.Panels.size() && left.Splitters.size() == a.Splitters.size()
            && (left.Panels != shown.Panels || left.Splitters != shown.Splitters)) {
            for (int i = 0; i < a.Panels.size(); ++i) {
                const TBounds &b = left.Panels.at(i);
                TSavedPanel &sp = s.Panels[i];
                sp.ArrangedWidth = b.Width;
                sp.ArrangedHeight = b.Height;
                sp.ArrangedLeft = b.Left;
                sp.ArrangedTop = b.Top;
            }
            for (int i = 0; i < a.Splitters.size(); ++i) {
                const TBounds &b = left.Splitters.at(i);
                TSavedSplitter &ss = s.Splitters[i];
                ss.ArrangedTop = b.Top;
                ss.ArrangedLeft = b.Left;
                ss.ArrangedWidth = b.Width;
                ss.ArrangedHeight = b.Height;
            }
        }
    }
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
    // The arrangement the user left, after every key of the window's own.
    for (int k = 0; k < s.Panels.size(); ++k) {
        const QString p = QStringLiteral("Panel_%1_").arg(k + 1);
        const TSavedPanel &sp = s.Panels.at(k);
        writeOptional(p + QStringLiteral("ArrangedWidth"), sp.ArrangedWidth);
        writeOptional(p + QStringLiteral("ArrangedHeight"), sp.ArrangedHeight);
        writeOptional(p + QStringLiteral("ArrangedLeft"), sp.ArrangedLeft);
        writeOptional(p + QStringLiteral("ArrangedTop"), sp.ArrangedTop);
    }
    for (int k = 0; k < s.Splitters.size(); ++k) {
        const QString p = QStringLiteral("Splitter_%1_").arg(k + 1);
        const TSavedSplitter &ss = s.Splitters.at(k);
        writeOptional(p + QStringLiteral("ArrangedTop"), ss.ArrangedTop);
        writeOptional(p + QStringLiteral("ArrangedLeft"), ss.ArrangedLeft);
        writeOptional(p + QStringLiteral("ArrangedWidth"), ss.ArrangedWidth);
        writeOptional(p + QStringLiteral("ArrangedHeight"), ss.ArrangedHeight);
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
        sp.ArrangedWidth = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedWidth"));
        sp.ArrangedHeight = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedHeight"));
        sp.ArrangedLeft = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedLeft"));
        sp.ArrangedTop = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedTop"));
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
        ss.ArrangedTop = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedTop"));
        ss.ArrangedLeft = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedLeft"));
        ss.ArrangedWidth = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedWidth"));
        ss.ArrangedHeight = ReadOptionalInteger(ini, p + QStringLiteral("ArrangedHeight"));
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

TWindowPlacement SaneWindowPlacement(const TSavedLayout &saved, const QVector<QRect> &screens)
{
    const QVector<QRect> all = screens.isEmpty() ? QVector<QRect>{QRect(0, 0, 1024, 768)} : screens;
    const QRect primary = all.first();
    int width = saved.IDEWidth.value_or(0);
    int height = saved.IDEHeight.value_or(0);
    if (width <= 0)
        width = primary.width();
    if (height <= 0)
        height = primary.height() / 2;

    TWindowPlacement placement;
    placement.Maximized = saved.Maximized;
    QRect &b = placement.Bounds;
    b = QRect(saved.IDELeft, saved.IDETop, width, height);

    // The screen that holds most of it, where enough of it lies to take
    // hold of it; else the primary one, at its top left.
    const int needWidth = std::min(100, width);
    const int needHeight = std::min(50, height);
    const QRect *home = nullptr;
    long long most = 0;
    for (const QRect &s : all) {
        const QRect seen = s.intersected(b);
        const long long area = static_cast<long long>(seen.width()) * seen.height();
        if (seen.width() >= needWidth && seen.height() >= needHeight && area > most) {
            home = &s;
            most = area;
        }
    }
    if (!home) {
        home = &all.first();
        b.moveTopLeft(home->topLeft());
    }
    // All of it on that screen: a window larger than its place, or sticking
    // out of it, comes back with its title bar or its bottom out of reach.
    b.setSize(b.size().boundedTo(home->size()));
    b.moveLeft(std::clamp(b.left(), home->left(), home->right() + 1 - b.width()));
    b.moveTop(std::clamp(b.top(), home->top(), home->bottom() + 1 - b.height()));
    return placement;
}

TProportions SavedProportions(const TSavedLayout &saved)
{
    const int index = saved.Index >= 1 && saved.Index <= LayoutCount ? saved.Index : DefaultLayout;
    // The neighbour lists do not depend on the size.
    const TArrangement built = BuildLayout(index, QSize(1600, 900), 0);
    std::optional<TArrangement> left = SavedBoundsOn(built, saved, TSavedBounds::Arranged);
    if (!left)
        left = SavedBoundsOn(built, saved, TSavedBounds::Shown);
    if (!left || !IsNestedCut(*left))
        return ProportionsOf(built, 0);
    TProportions p = ProportionsOf(*left);
    for (const int margin : {0, LoadLayoutBottomMargin}) {
        const TProportions asBuilt = ProportionsOf(BuildLayout(index, p.ClientSize, margin));
        if (asBuilt.Panels == p.Panels && asBuilt.Splitters == p.Splitters) {
            p.BuiltInMargin = margin;
            break;
        }
    }
    return p;
}

TArrangement RestoreArrangement(const TSavedLayout &saved, QSize clientSize, const QVector<QSize> &minimums)
{
    const int index = saved.Index >= 1 && saved.Index <= LayoutCount ? saved.Index : DefaultLayout;
    TArrangement a = BuildLayout(index, clientSize, 0);
    a.HideSingles = saved.Hidesingles;
    FitArrangement(a, SavedProportions(saved), clientSize, minimums);
    ApplySavedTabs(a, saved);
    a.ActiveFrameTab = TTabPlace();
    return a;
}
