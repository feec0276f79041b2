/*
 * Builds window arrangements of panels and splitters from the built-in layout tables and then
 * edits them in place. BuildLayout evaluates each panel's bound expressions against the window's
 * quantities and clips the panels to the window. It then builds the splitters from their text
 * definitions, attaching the controls on each side, and finally stretches the listed bottom
 * controls to the client height. TilingFault checks that the result covers the area below the
 * ribbon exactly. AllowedSplitterOffset and DragSplitter move a splitter within the minimum sizes
 * of its attached controls. The tab functions keep ActiveTab and ActiveFrameTab consistent as tabs
 * are shown, clicked and moved.
 */
#include "mainwindow/layoutengine.h"

#include "core/vexmirastrings.h"
#include "mainwindow/layoutexpression.h"
#include "mainwindow/layoutfit.h"
#include "mainwindow/layouttable.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// Maps a table tab code to its frames; F* puts the file list and the current path in one tab. An
// unknown code gives a tab with no frames and an empty caption.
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
    // The placing control itself is recorded on that side, so dragging the bar resizes it.
    s.Attached[side].append(c);
    const TBounds cb = a.Bounds(c);
    TBounds &b = s.Bounds;
    // The bar is SplitterThickness thick and as long as the control's edge. Example: with sdLeft,
    // a panel at Left 0 with Width 300 puts the bar at Left 300, along the panel's right edge.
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
    // The definition splits at ", ". The first part ends in " v" for a vertical bar. The second
    // part holds the placing before its ':' and then bracketed lists. The third holds the anchors,
    // and every further part is "Field := expression".
    const QStringList parts = text.split(QStringLiteral(", "));
    // The slot is appended before any check, so a definition that fails to parse still leaves a
    // default splitter at this index, and later splitters keep their table positions.
    a.Splitters.append(TLayoutSplitter());
    const int index = a.Splitters.size() - 1;
    if (parts.size() < 3)
        return;
    TLayoutSplitter s;
    s.Vertical = parts.at(0).endsWith(QLatin1String(" v"));

    const QString placing = parts.at(1).section(QLatin1Char(':'), 0, 0).trimmed();
    // "right of X" means X lies on the bar's left, so X is attached on sdLeft; the other wordings
    // follow the same swap. Any other wording falls back to sdLeft.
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
    // The placer is the placing's last word. If it cannot be parsed or is not yet in the
    // arrangement, the default splitter stays in its slot.
    if (!ParseControl(placing.section(QLatin1Char(' '), -1), placer) || !a.IsValid(placer))
        return;
    AttachControl(a, s, side, placer);

    static const QRegularExpression listRe(QStringLiteral("\\[([^\\]]*)\\]"));
    auto lists = listRe.globalMatch(parts.at(1));
    const TSplitterSide firstSide = s.Vertical ? sdLeft : sdAbove;
    const TSplitterSide secondSide = s.Vertical ? sdRight : sdBelow;
    // The first bracket list fills the left (or above) side and the second the right (or below)
    // side. The placer is skipped when it is listed on its own side, so it is not attached twice.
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
    // The splitter is stored before its size items are evaluated, so an expression can read this
    // bar's bounds through a.
    a.Splitters[index] = s;

    // Sizes set after placing, in order; an expression may use the bar's own
    // values set just before.
    for (int i = 3; i < parts.size(); ++i) {
        const QString fieldName = parts.at(i).section(QStringLiteral(":="), 0, 0).trimmed();
        // An item with any other field name is still evaluated, but its value is dropped.
        const int v = EvaluateBound(parts.at(i).section(QStringLiteral(":="), 1).trimmed(), q, a);
        TBounds &b = a.Splitters[index].Bounds;
        if (fieldName == QLatin1String("Left")) b.Left = v;
        else if (fieldName == QLatin1String("Top")) b.Top = v;
        else if (fieldName == QLatin1String("Width")) b.Width = v;
        else if (fieldName == QLatin1String("Height")) b.Height = v;
    }
}

// Names used in fault messages, P for a panel and s for a splitter, for example s2.
QString ControlName(TControlRef c)
{
    return (c.kind == TControlRef::Panel ? QStringLiteral("P") : QStringLiteral("s")) + QString::number(c.index);
}

} // namespace

void StretchBottomLists(TArrangement &a, int clientHeight)
{
    // Each listed control gets the height from its top to the window's bottom: a top of 400 in an
    // 800-high client gives 400. Indices out of range are skipped.
    for (const int i : a.BottomPanels)
        if (i >= 0 && i < a.Panels.size())
            a.Panels[i].Bounds.Height = clientHeight - a.Panels[i].Bounds.Top;
    for (const int i : a.BottomSplitters)
        if (i >= 0 && i < a.Splitters.size())
            a.Splitters[i].Bounds.Height = clientHeight - a.Splitters[i].Bounds.Top;
}

QVector<TControlRef> AllControls(const TArrangement &a)
{
    QVector<TControlRef> all;
    // Panels come first, then splitters, each tagged with its index.
    for (int i = 0; i < a.Panels.size(); ++i)
        all.append({TControlRef::Panel, i});
    for (int i = 0; i < a.Splitters.size(); ++i)
        all.append({TControlRef::Splitter, i});
    return all;
}

// ---- Frames -------------------------------------------------------------------

const std::array<TFrameId, FrameCount> &AllFrames()
{
    // This order is the order in which FrameOfCaption searches.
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
    // The first frame whose caption equals the text wins. When none matches, the result is false
    // and frame is left untouched.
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
    // Negative sizes become 0 only in the rectangle; the bounds themselves keep their values.
    return QRect(Left, Top, std::max(0, Width), std::max(0, Height));
}

const TBounds &TArrangement::Bounds(TControlRef c) const
{
    // There is no range check here; callers test IsValid first.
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
    // A default-constructed place is returned when no tab holds the frame.
    return {};
}

// ---- Building and geometry -----------------------------------------------------

TArrangement BuildLayout(int n, QSize clientSize, int bottomMargin)
{
    TArrangement a;
    a.LayoutIndex = n;
    a.ClientSize = clientSize;
    // An n outside 1 to LayoutCount gives an arrangement with no panels or splitters, only its
    // index and size.
    if (n >= 1 && n <= LayoutCount) {
        const TLayoutDef &def = BuiltInLayouts().at(n - 1);
        const TLayoutQuantities q = LayoutQuantities(clientSize, bottomMargin);

        for (const TLayoutPanelDef &pd : def.panels) {
            TLayoutPanel p;
            // Tab codes split at commas, and TabOfCode trims the spaces, so "C, S" gives two tabs.
            for (const QString &code : QString::fromLatin1(pd.tabs).split(QLatin1Char(',')))
                p.Tabs.append(TabOfCode(code));
            // The first tab starts active; a panel with no tabs gets −1.
            p.ActiveTab = p.Tabs.isEmpty() ? -1 : 0;
            TBounds &b = p.Bounds;
            // Each bound is evaluated with a passed in, so an expression may refer to panels
            // appended before this one.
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
        // Splitters are built after all the panels, so their placings and lists can name any
        // panel.
        for (const char *sd : def.splitters)
            BuildSplitter(a, sd, q);
        a.BottomPanels = QVector<int>(def.bottomPanels.begin(), def.bottomPanels.end());
        a.BottomSplitters = QVector<int>(def.bottomSplitters.begin(), def.bottomSplitters.end());
    }
    // This also runs for an n out of range, where both lists are empty.
    StretchBottomLists(a, clientSize.height());
    return a;
}

QString TilingFault(const TArrangement &a)
{
    const int width = a.ClientSize.width();
    const int height = a.ClientSize.height();
    // Checks run in this order: sizes and placement of each control, then every pair for overlap,
    // then the total area.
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
        // The areas are summed in long long, so the sum does not overflow int on large windows.
        area += static_cast<long long>(b.Width) * b.Height;
    }
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j) {
            const TBounds &p = a.Bounds(all.at(i));
            const TBounds &q = a.Bounds(all.at(j));
            // Strict comparisons, so controls that only share an edge do not count as overlapping.
            if (p.Left < q.Right() && q.Left < p.Right() && p.Top < q.Bottom() && q.Top < p.Bottom())
                return ControlName(all.at(i)) + QStringLiteral(" overlaps ") + ControlName(all.at(j));
        }
    // With no overlaps and every control inside, the areas add up to the panel area exactly when
    // nothing is left uncovered. Example: 1280 × (900 − RibbonHeight) for a client 1280 × 900.
    if (area != static_cast<long long>(width) * (height - RibbonHeight))
        return QStringLiteral("the panel area has gaps");
    return QString();
}

// ---- Splitters -----------------------------------------------------------------

int AllowedSplitterOffset(const TArrangement &a, int splitter, int offset, const QVector<QSize> &minimums)
{
    // An out-of-range splitter gives 0, meaning no move.
    if (splitter < 0 || splitter >= a.Splitters.size())
        return 0;
    const TLayoutSplitter &s = a.Splitters.at(splitter);
    // lo and hi bound the allowed offset; they start at the extremes and are narrowed by each
    // attached control.
    long long lo = LLONG_MIN, hi = LLONG_MAX;
    // A splitter attached to the bar counts with MinPanelExtent. A panel uses the larger of
    // MinPanelExtent and its entry in minimums; past the vector's end, value returns an invalid
    // QSize whose −1 loses to MinPanelExtent.
    auto least = [&minimums](TControlRef c, bool width) {
        if (c.kind != TControlRef::Panel)
            return MinPanelExtent;
        const QSize m = minimums.value(c.index);
        return std::max(MinPanelExtent, width ? m.width() : m.height());
    };
    // A control that grows with the offset limits how far it may go back.
    auto growing = [&lo](int size, int least) { lo = std::max<long long>(lo, std::min(least, size) - size); };
    // Example: width 200 with a least of 50 gives hi ≤ 150.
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
    // The bar itself must also stay inside the window, and a horizontal bar must stay below the
    // ribbon.
    if (s.Vertical) {
        lo = std::max<long long>(lo, -s.Bounds.Left);
        hi = std::min<long long>(hi, a.ClientSize.width() - s.Bounds.Right());
    } else {
        lo = std::max<long long>(lo, RibbonHeight - s.Bounds.Top);
        hi = std::min<long long>(hi, a.ClientSize.height() - s.Bounds.Bottom());
    }
    // When the limits cross, the bar stays where it is.
    if (lo > hi)
        return 0;
    // Example: a requested +300 with hi 150 moves the bar by 150.
    return static_cast<int>(std::clamp<long long>(offset, lo, hi));
}

int DragSplitter(TArrangement &a, int splitter, int offset, const QVector<QSize> &minimums)
{
    const int d = AllowedSplitterOffset(a, splitter, offset, minimums);
    if (d == 0)
        return 0;
    TLayoutSplitter &s = a.Splitters[splitter];
    // The loops run over a copy of the lists, and the bar is written through a.Splitters further
    // down, not through s.
    const auto attached = s.Attached;
    // Left and above controls grow by d. Right and below controls move by d and shrink by it, so
    // their far edges stay put. Example: with d = 20, a right panel at Left 300 and Width 200
    // becomes Left 320 and Width 180.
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
    // The strip is hidden only for a panel with exactly one tab while HideSingles is on.
    return !(a.HideSingles && a.Panels.at(panel).Tabs.size() == 1);
}

bool TabMenuOffered(const TArrangement &a, int panel)
{
    // The menu is offered only where there is another tab to move past, that is with two or more
    // tabs.
    return panel >= 0 && panel < a.Panels.size() && a.Panels.at(panel).Tabs.size() > 1;
}

void TabShown(TArrangement &a, int panel, int tab)
{
    if (!a.IsValid(TTabPlace{panel, tab}))
        return;
    a.Panels[panel].ActiveTab = tab;
    // The shown tab also becomes the tab menu's target.
    a.ActiveFrameTab = {panel, tab};
}

void PanelClicked(TArrangement &a, int panel)
{
    if (panel < 0 || panel >= a.Panels.size())
        return;
    const TTabPlace place{panel, a.Panels.at(panel).ActiveTab};
    // A panel whose ActiveTab is −1 clears the target.
    a.ActiveFrameTab = a.IsValid(place) ? place : TTabPlace();
}

QVector<TTabPlace> ShowFrame(TArrangement &a, const QString &caption)
{
    QString wanted = caption;
    // The current path shares a tab with the file list in the F* layouts, and that tab is
    // captioned after the file list. Asking for the current path there therefore looks for the
    // file list's caption.
    if (caption == rscurrentpath) {
        const TTabPlace path = a.FramePlace(TFrameId::CurrentPath);
        if (!path.IsNone() && a.Panels.at(path.Panel).Tabs.at(path.Tab).Holds(TFrameId::DirFiles))
            wanted = rsdirlist;
    }
    QVector<TTabPlace> shown;
    // Every tab with that caption, in any panel, is visited, and all their places are returned.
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
    // A tab can be dropped only on a different, valid panel, and only when the source has an
    // active tab to move.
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
    // The moved tab is appended at the end of the target and made active there.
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
    // Both left items need a tab before the target, and both right items need one after it.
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
    // Left on the first tab and Right on the last leave to at t.Tab, and the call then returns
    // false.
    case TTabMove::Left: to = t.Tab >= 1 ? t.Tab - 1 : t.Tab; break;
    case TTabMove::Right: to = t.Tab < count - 1 ? t.Tab + 1 : t.Tab; break;
    case TTabMove::Rightmost: to = count - 1; break;
    }
    if (to == t.Tab)
        return false;
    // The active tab stays the same tab wherever it now stands.
    const int oldActive = p.ActiveTab;
    // QList::move shifts the tabs between the two positions by one place.
    p.Tabs.move(t.Tab, to);
    if (oldActive == t.Tab)
        p.ActiveTab = to;
    else if (oldActive >= 0) {
        int k = oldActive;
        // Example: with active 3, moving tab 1 to 4 shifts tabs 2 to 4 left, so the active index
        // becomes 2. With active 3, moving tab 5 to 0 shifts the active tab right, to 4.
        if (t.Tab < oldActive && to >= oldActive)
            --k;
        else if (t.Tab > oldActive && to <= oldActive)
            ++k;
        p.ActiveTab = k;
    }
    // The moved tab stays the menu's target at its new place.
    a.ActiveFrameTab = {t.Panel, to};
    return true;
}
