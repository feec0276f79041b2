#include "mainwindow/layoutfit.h"

#include "mainwindow/layoutexpression.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A rectangle by its edges, the right and bottom ones one past the last
// pixel.
struct TRegion {
    int l = 0, t = 0, r = 0, b = 0;
};

// One cut of a region: a panel alone fills it, or bars that cross it from
// edge to edge divide it into parts, side by side (vertical bars) or one
// above the other.
struct TCut {
    int panel = -1;
    bool alongX = false;
    std::vector<TCut> parts;
    std::vector<int> bars; // between the parts, in order
    TRegion region;        // as the proportions have it
    QSize minimum;         // what its panels need, its bars included
};

bool contains(const TRegion &r, const TBounds &b)
{
    return b.Left >= r.l && b.Right() <= r.r && b.Top >= r.t && b.Bottom() <= r.b;
}

struct TCutter {
    const QVector<TBounds> &panels;
    const QVector<TBounds> &bars;
    const QVector<bool> &vertical;

    // Finds the cut of the region among the given panels and bars; false
    // when they do not cut it into rows and columns.
    bool cut(const std::vector<int> &panelIds, const std::vector<int> &barIds, const TRegion &region, TCut &out) const
    {
        out.region = region;
        if (barIds.empty()) {
            if (panelIds.size() != 1)
                return false;
            const TBounds &b = panels.at(panelIds.front());
            if (b.Left != region.l || b.Top != region.t || b.Right() != region.r || b.Bottom() != region.b)
                return false;
            out.panel = panelIds.front();
            return true;
        }
        for (const bool alongX : {true, false}) {
            std::vector<int> crossing;
            for (const int s : barIds) {
                const TBounds &b = bars.at(s);
                if (vertical.at(s) != alongX || !contains(region, b))
                    continue;
                if (alongX ? b.Top == region.t && b.Bottom() == region.b : b.Left == region.l && b.Right() == region.r)
                    crossing.push_back(s);
            }
            if (crossing.empty())
                continue;
            std::sort(crossing.begin(), crossing.end(), [this, alongX](int x, int y) {
                return alongX ? bars.at(x).Left < bars.at(y).Left : bars.at(x).Top < bars.at(y).Top;
            });
            out.alongX = alongX;
            out.bars = crossing;
            std::vector<bool> panelTaken(panelIds.size(), false);
            std::vector<bool> barTaken(barIds.size(), false);
            for (size_t k = 0; k < barIds.size(); ++k)
                barTaken[k] = std::find(crossing.begin(), crossing.end(), barIds[k]) != crossing.end();
            int start = alongX ? region.l : region.t;
            for (size_t k = 0; k <= crossing.size(); ++k) {
                const TBounds *bar = k < crossing.size() ? &bars.at(crossing[k]) : nullptr;
                const int end = bar ? (alongX ? bar->Left : bar->Top) : (alongX ? region.r : region.b);
                if (end < start)
                    return false;
                const TRegion part = alongX ? TRegion{start, region.t, end, region.b}
                                            : TRegion{region.l, start, region.r, end};
                std::vector<int> partPanels, partBars;
                for (size_t i = 0; i < panelIds.size(); ++i)
                    if (!panelTaken[i] && contains(part, panels.at(panelIds[i]))) {
                        panelTaken[i] = true;
                        partPanels.push_back(panelIds[i]);
                    }
                for (size_t i = 0; i < barIds.size(); ++i)
                    if (!barTaken[i] && contains(part, bars.at(barIds[i]))) {
                        barTaken[i] = true;
                        partBars.push_back(barIds[i]);
                    }
                TCut child;
                if (!cut(partPanels, partBars, part, child))
                    return false;
                out.parts.push_back(std::move(child));
                if (bar)
                    start = alongX ? bar->Right() : bar->Bottom();
            }
            return std::all_of(panelTaken.begin(), panelTaken.end(), [](bool t) { return t; })
                   && std::all_of(barTaken.begin(), barTaken.end(), [](bool t) { return t; });
        }
        return false;
    }
};

bool cutOf(const QVector<TBounds> &panels, const QVector<TBounds> &bars, const QVector<bool> &vertical,
           QSize clientSize, TCut &root)
{
    if (panels.isEmpty() || bars.size() != vertical.size())
        return false;
    std::vector<int> panelIds(panels.size()), barIds(bars.size());
    std::iota(panelIds.begin(), panelIds.end(), 0);
    std::iota(barIds.begin(), barIds.end(), 0);
    const TCutter cutter{panels, bars, vertical};
    return cutter.cut(panelIds, barIds, TRegion{0, RibbonHeight, clientSize.width(), clientSize.height()}, root);
}

void findMinimums(TCut &c, const QVector<QSize> &minimums)
{
    if (c.panel >= 0) {
        c.minimum = minimums.value(c.panel).expandedTo(QSize(0, 0));
        return;
    }
    int along = SplitterThickness * int(c.bars.size());
    int across = 0;
    for (TCut &part : c.parts) {
        findMinimums(part, minimums);
        along += c.alongX ? part.minimum.width() : part.minimum.height();
        across = std::max(across, c.alongX ? part.minimum.height() : part.minimum.width());
    }
    c.minimum = c.alongX ? QSize(along, across) : QSize(across, along);
}

// Splits room in the ratio of the weights, each part ending where the
// running sum of the weights ends, so the parts add up to the room exactly
// and the room the weights add up to gives back the weights themselves.
// Weights that are all zero share it equally.
std::vector<int> apportion(std::vector<long long> weights, int room)
{
    std::vector<int> out(weights.size(), 0);
    if (room <= 0 || weights.empty())
        return out;
    long long total = std::accumulate(weights.begin(), weights.end(), 0LL);
    if (total <= 0) {
        std::fill(weights.begin(), weights.end(), 1);
        total = static_cast<long long>(weights.size());
    }
    long long running = 0;
    int previous = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        const int end = static_cast<int>(RoundHalfEven(running * room, total));
        out[i] = end - previous;
        previous = end;
    }
    return out;
}

// The extents of a cut's parts in room: in the ratio of the extents they
// had, no part below its minimum, what the minimums leave shared among the
// others in their ratio. Room too small for every minimum is shared in the
// ratio of the minimums.
std::vector<int> share(const std::vector<int> &extents, const std::vector<int> &minimums, int room)
{
    const size_t n = extents.size();
    if (room <= 0)
        return std::vector<int>(n, 0);
    const long long needed = std::accumulate(minimums.begin(), minimums.end(), 0LL);
    if (needed >= room)
        return apportion(std::vector<long long>(minimums.begin(), minimums.end()), room);

    // A part whose share is below its minimum gets its minimum; the others
    // share the rest, which can take another part below its own.
    std::vector<bool> atMinimum(n, false);
    long long free = room;
    for (;;) {
        long long weight = 0;
        size_t open = 0;
        for (size_t i = 0; i < n; ++i)
            if (!atMinimum[i]) {
                weight += std::max(0, extents[i]);
                ++open;
            }
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (atMinimum[i])
                continue;
            const bool below = weight > 0 ? std::max(0, extents[i]) * free < minimums[i] * weight
                                          : free < static_cast<long long>(minimums[i]) * static_cast<long long>(open);
            if (below) {
                atMinimum[i] = true;
                free -= minimums[i];
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    std::vector<long long> weights;
    for (size_t i = 0; i < n; ++i)
        if (!atMinimum[i])
            weights.push_back(std::max(0, extents[i]));
    const std::vector<int> rest = apportion(weights, static_cast<int>(free));
    std::vector<int> out(n, 0);
    for (size_t i = 0, k = 0; i < n; ++i)
        out[i] = atMinimum[i] ? minimums[i] : rest[k++];

    // Rounding can leave a part a pixel short of its minimum: a part with
    // room to spare gives it.
    for (size_t i = 0; i < n; ++i)
        while (out[i] < minimums[i]) {
            size_t donor = n;
            for (size_t j = 0; j < n; ++j)
                if (out[j] > minimums[j] && (donor == n || out[j] - minimums[j] > out[donor] - minimums[donor]))
                    donor = j;
            if (donor == n)
                break;
            --out[donor];
            ++out[i];
        }
    return out;
}

void place(const TCut &c, const TRegion &to, TArrangement &a)
{
    if (c.panel >= 0) {
        a.Panels[c.panel].Bounds = {to.l, to.t, to.r - to.l, to.b - to.t};
        return;
    }
    std::vector<int> extents, minimums;
    for (const TCut &part : c.parts) {
        extents.push_back(c.alongX ? part.region.r - part.region.l : part.region.b - part.region.t);
        minimums.push_back(c.alongX ? part.minimum.width() : part.minimum.height());
    }
    const int room = (c.alongX ? to.r - to.l : to.b - to.t) - SplitterThickness * int(c.bars.size());
    const std::vector<int> sizes = share(extents, minimums, room);
    int at = c.alongX ? to.l : to.t;
    for (size_t k = 0; k < c.parts.size(); ++k) {
        const TRegion part = c.alongX ? TRegion{at, to.t, at + sizes[k], to.b} : TRegion{to.l, at, to.r, at + sizes[k]};
        place(c.parts[k], part, a);
        at += sizes[k];
        if (k < c.bars.size()) {
            a.Splitters[c.bars[k]].Bounds = c.alongX ? TBounds{at, to.t, SplitterThickness, to.b - to.t}
                                                     : TBounds{to.l, at, to.r - to.l, SplitterThickness};
            at += SplitterThickness;
        }
    }
}

QVector<bool> verticalBars(const TArrangement &a)
{
    QVector<bool> vertical;
    for (const TLayoutSplitter &s : a.Splitters)
        vertical << s.Vertical;
    return vertical;
}

QVector<TBounds> panelBounds(const TArrangement &a)
{
    QVector<TBounds> out;
    for (const TLayoutPanel &p : a.Panels)
        out << p.Bounds;
    return out;
}

QVector<TBounds> splitterBounds(const TArrangement &a)
{
    QVector<TBounds> out;
    for (const TLayoutSplitter &s : a.Splitters)
        out << s.Bounds;
    return out;
}

} // namespace

TProportions ProportionsOf(const TArrangement &a, std::optional<int> builtInMargin)
{
    TProportions p;
    p.ClientSize = a.ClientSize;
    p.Panels = panelBounds(a);
    p.Splitters = splitterBounds(a);
    p.BuiltInMargin = builtInMargin;
    return p;
}

TProportions ProportionsAt(const TProportions &p, int layoutIndex, QSize clientSize)
{
    if (!p.BuiltInMargin)
        return p;
    return ProportionsOf(BuildLayout(layoutIndex, clientSize, *p.BuiltInMargin), p.BuiltInMargin);
}

bool IsNestedCut(const TArrangement &a)
{
    TCut root;
    return TilingFault(a).isEmpty()
           && cutOf(panelBounds(a), splitterBounds(a), verticalBars(a), a.ClientSize, root);
}

void FitArrangement(TArrangement &a, const TProportions &proportions, QSize clientSize, const QVector<QSize> &minimums)
{
    const QVector<bool> vertical = verticalBars(a);
    TCut root;
    auto cuts = [&a, &vertical, &root](const TProportions &p) {
        return p.Panels.size() == a.Panels.size() && p.Splitters.size() == a.Splitters.size()
               && cutOf(p.Panels, p.Splitters, vertical, p.ClientSize, root);
    };
    // A built-in layout built for a window too small for it does not tile:
    // it is scaled from a size where it does. Proportions of another
    // arrangement give way to the layout's own.
    if (!cuts(ProportionsAt(proportions, a.LayoutIndex, clientSize)) && !cuts(proportions)
        && !cuts(ProportionsOf(BuildLayout(a.LayoutIndex, clientSize, 0)))
        && !cuts(ProportionsOf(BuildLayout(a.LayoutIndex, LayoutReferenceSize, 0)))) {
        const TArrangement built = BuildLayout(a.LayoutIndex, clientSize, 0);
        if (built.Panels.size() == a.Panels.size() && built.Splitters.size() == a.Splitters.size()) {
            for (int i = 0; i < a.Panels.size(); ++i)
                a.Panels[i].Bounds = built.Panels.at(i).Bounds;
            for (int i = 0; i < a.Splitters.size(); ++i)
                a.Splitters[i].Bounds = built.Splitters.at(i).Bounds;
        }
        a.ClientSize = clientSize;
        return;
    }
    findMinimums(root, minimums);
    a.ClientSize = clientSize;
    place(root, TRegion{0, RibbonHeight, clientSize.width(), std::max(RibbonHeight, clientSize.height())}, a);
}
