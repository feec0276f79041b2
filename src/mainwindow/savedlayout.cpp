// The arrangement kept in section Layout of local.ini.
#include "mainwindow/savedlayout.h"

#include "core/tinifile.h"
#include "mainwindow/layoutfit.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {

// Gives the key a frame's panel number is stored under. The tab number goes under the same key
// with "ID" appended, e.g. "Console" and "ConsoleID".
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

// Worked case: a stored "abc" reads as 0 and then 1, so it is absent. A stored "0" reads as 0 both
// times, so it is kept as 0. A missing key never reaches the reads.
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
    // The first frame other than CurrentPath names the tab. A tab holding only CurrentPath takes
    // that caption, and an empty tab gets an empty one.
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
    // Saved bounds are matched to built controls by index, so any difference in counts rejects
    // them. An empty built arrangement is rejected too.
    if (saved.Panels.size() != built.Panels.size() || saved.Splitters.size() != built.Splitters.size()
        || built.Panels.isEmpty())
        return std::nullopt;
    const bool arranged = which == TSavedBounds::Arranged;
    // A control counts only when all four of its values were read; one missing value rejects the
    // whole set.
    auto bounds = [](const std::optional<int> &l, const std::optional<int> &t, const std::optional<int> &w,
                     const std::optional<int> &h) -> std::optional<TBounds> {
        if (!w || !h || !l || !t)
            return std::nullopt;
        return TBounds{*l, *t, *w, *h};
    };
    // Works on a copy of the built arrangement so that its neighbour and bottom lists stay as
    // built and only the bounds are replaced.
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
    // Example: a panel at Left 0 Width 300, a bar at 300 Width 4 and a panel at 304 Width 500 give
    // a width of 804.
    for (const TControlRef c : AllControls(g)) {
        width = std::max(width, g.Bounds(c).Right());
        height = std::max(height, g.Bounds(c).Bottom());
    }
    g.ClientSize = QSize(width, height);
    // Bottom lists are stretched to the derived height before edges are joined and the tiling is
    // checked.
    StretchBottomLists(g, height);
    // Neighbours left of and right of a bar reach it.
    for (const TLayoutSplitter &s : std::as_const(g.Splitters)) {
        // Example: a panel at Left 0 Width 298 beside a bar at Left 300 gets Width 300. A panel
        // that already meets the bar is left alone.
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
    // Any tiling fault discards the saved bounds, and the caller then falls back to other bounds.
    if (!TilingFault(g).isEmpty())
        return std::nullopt;
    return g;
}

// Puts the saved tab places on a built arrangement. False when the result
// would put two frames on one tab.
bool ApplySavedTabs(TArrangement &a, const TSavedLayout &saved)
{
    // Works on a copy, so a rejected result leaves the caller's arrangement untouched.
    TArrangement t = a;
    const int panels = std::min<int>(saved.Panels.size(), t.Panels.size());
    for (int k = 0; k < panels; ++k) {
        // No panel ever needs more tabs than there are frames.
        const int extra = std::min(saved.Panels.at(k).PageCount, FrameCount);
        // Empty tabs are added so that saved tab numbers can be valid places. A missing PageCount
        // (-1) adds none, and tabs that stay empty are dropped below.
        for (int i = 0; i < extra; ++i)
            t.Panels[k].Tabs.append(TPanelTab());
    }
    for (const TFrameId f : AllFrames()) {
        const TTabPlace to = saved.Frames[static_cast<int>(f)];
        // Places that are unset, or that name a panel or tab the copy lacks, leave the frame where
        // it was built.
        if (to.Panel == -1 || to.Tab == -1 || !t.IsValid(to))
            continue;
        const TTabPlace from = t.FramePlace(f);
        if (from == to)
            continue;
        // The frame leaves its old tab before joining the new one, so it never sits on two tabs.
        if (!from.IsNone())
            t.Panels[from.Panel].Tabs[from.Tab].Frames.removeAll(f);
        t.Panels[to.Panel].Tabs[to.Tab].Frames.append(f);
    }
    for (TLayoutPanel &p : t.Panels) {
        // Runs backwards so that removeAt does not shift tabs that are still unvisited.
        for (int j = p.Tabs.size() - 1; j >= 0; --j)
            if (p.Tabs.at(j).Frames.isEmpty())
                p.Tabs.removeAt(j);
        for (TPanelTab &tab : p.Tabs) {
            // CurrentPath does not count. {Scripts, CurrentPath} gives 2 - 1 = 1 and passes, while
            // {Scripts, History} gives 2 and rejects the whole result.
            if (tab.Frames.size() - (tab.Holds(TFrameId::CurrentPath) ? 1 : 0) > 1)
                return false;
            tab.Caption = CaptionOfFrames(tab.Frames);
        }
        // The first tab is made active, or -1 when the panel has no tabs left.
        p.ActiveTab = p.Tabs.isEmpty() ? -1 : 0;
    }
    a = t;
    return true;
}

} // namespace

// Compares every saved field, so a read-back section equals the layout written only if nothing was
// lost.
bool TSavedLayout::operator==(const TSavedLayout &o) const
{
    return Index == o.Index && Maximized == o.Maximized && IDELeft == o.IDELeft && IDEWidth == o.IDEWidth
           && IDETop == o.IDETop && IDEHeight == o.IDEHeight && Hidesingles == o.Hidesingles
           && Panels == o.Panels && Splitters == o.Splitters && Frames == o.Frames;
}

// Copies the window placement, each panel's and splitter's bounds and tab count by index, and each
// frame's tab place.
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
        // The user's proportions are taken only when they have exactly one entry per panel and
        // splitter. Otherwise the Arranged fields stay absent and are never written.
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
    // Erasing first keeps keys of a larger earlier layout, such as Panel_9_Width, from lingering.
    ini.EraseSection(sec);
    // Absent values write no key, so reading gives them back as absent.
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
        // Keys count from 1: panel index 0 writes "Panel_1_Width" and so on.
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
        // Frames with no place write no keys, so reading leaves them at -1.
        if (t.Panel != -1 && t.Tab != -1)
            places.emplace_back(t, f);
    }
    // The stable sort orders by panel and then tab while keeping AllFrames order among frames on
    // the same tab.
    std::stable_sort(places.begin(), places.end(), [](const auto &x, const auto &y) {
        return std::make_pair(x.first.Panel, x.first.Tab) < std::make_pair(y.first.Panel, y.first.Tab);
    });
    for (const auto &[t, f] : places) {
        // Example: Console on panel 0, tab 1 writes Console=0 and ConsoleID=1.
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
    // Index is not range-checked here. SavedProportions and RestoreArrangement fall back to the
    // default layout for it.
    s.Index = ini.ReadInteger(sec, QStringLiteral("Index"), DefaultLayout);
    s.Maximized = ini.ReadBool(sec, QStringLiteral("Maximized"), false);
    s.IDELeft = ini.ReadInteger(sec, QStringLiteral("IDELeft"), 0);
    s.IDEWidth = ReadOptionalInteger(ini, QStringLiteral("IDEWidth"));
    s.IDETop = ini.ReadInteger(sec, QStringLiteral("IDETop"), 0);
    s.IDEHeight = ReadOptionalInteger(ini, QStringLiteral("IDEHeight"));
    s.Hidesingles = ini.ReadBool(sec, QStringLiteral("Hidesingles"), false);

    // Example: PanelCount=1000 reads 64 panels, a negative count reads none, and an unreadable
    // count reads none through the default of 0.
    const int panels = std::clamp(ini.ReadInteger(sec, QStringLiteral("PanelCount"), 0), 0, MaxSavedControls);
    for (int k = 1; k <= panels; ++k) {
        // Same 1-based keys as the writer uses.
        const QString p = QStringLiteral("Panel_%1_").arg(k);
        TSavedPanel sp;
        sp.Width = ReadOptionalInteger(ini, p + QStringLiteral("Width"));
        sp.Height = ReadOptionalInteger(ini, p + QStringLiteral("Height"));
        sp.Left = ReadOptionalInteger(ini, p + QStringLiteral("Left"));
        sp.Top = ReadOptionalInteger(ini, p + QStringLiteral("Top"));
        // A missing PageCount stays at -1, and ApplySavedTabs then adds no tabs for it.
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
        // A missing key gives -1, which is read as no place.
        t.Panel = ini.ReadInteger(sec, FrameKey(f), -1);
        t.Tab = ini.ReadInteger(sec, FrameKey(f) + QStringLiteral("ID"), -1);
    }
    return s;
}

std::optional<TSavedLayout> ReadLayoutFile(const QString &iniFileName)
{
    // Anything other than an existing regular file, such as a directory, gives no layout.
    if (!QFileInfo(iniFileName).isFile())
        return std::nullopt;
    const TIniFile ini(iniFileName);
    return ReadLayoutSection(ini);
}

TWindowPlacement SaneWindowPlacement(const TSavedLayout &saved, const QVector<QRect> &screens)
{
    // An empty screen list is treated as a single 1024×768 screen at the origin.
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
    // The window must show at least 100×50 pixels on a screen, or all of itself if it is smaller.
    const int needHeight = std::min(50, height);
    const QRect *home = nullptr;
    long long most = 0;
    for (const QRect &s : all) {
        const QRect seen = s.intersected(b);
        const long long area = static_cast<long long>(seen.width()) * seen.height();
        // The strict comparison keeps the earlier screen when two show the same area.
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
    // Example: on a screen spanning x 0 to 1919, an 800-wide window at x 1500 moves to 1920 - 800
    // = 1120.
    b.moveLeft(std::clamp(b.left(), home->left(), home->right() + 1 - b.width()));
    b.moveTop(std::clamp(b.top(), home->top(), home->bottom() + 1 - b.height()));
    return placement;
}

TProportions SavedProportions(const TSavedLayout &saved)
{
    // An index outside 1 to LayoutCount falls back to DefaultLayout.
    const int index = saved.Index >= 1 && saved.Index <= LayoutCount ? saved.Index : DefaultLayout;
    // The neighbour lists do not depend on the size.
    const TArrangement built = BuildLayout(index, LayoutReferenceSize, 0);
    // The Arranged bounds are tried first, then the bounds the window had.
    std::optional<TArrangement> left = SavedBoundsOn(built, saved, TSavedBounds::Arranged);
    if (!left)
        left = SavedBoundsOn(built, saved, TSavedBounds::Shown);
    // Bounds that are missing, or that are not a nested cut, give the built layout's own
    // proportions with margin 0.
    if (!left || !IsNestedCut(*left))
        return ProportionsOf(built, 0);
    TProportions p = ProportionsOf(*left);
    for (const int margin : {0, LoadLayoutBottomMargin}) {
        // Rebuilds the layout at the saved client size with each margin in turn. An exact match
        // records that margin, and with no match BuiltInMargin keeps the value ProportionsOf gave.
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
    // The layout is first built at the client size and then fitted to the saved proportions and
    // minimums.
    FitArrangement(a, SavedProportions(saved), clientSize, minimums);
    // A rejected tab placement leaves the built tabs in place; the result is not checked.
    ApplySavedTabs(a, saved);
    // No frame tab is active after a restore.
    a.ActiveFrameTab = TTabPlace();
    return a;
}
