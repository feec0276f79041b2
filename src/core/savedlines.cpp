#include "core/savedlines.h"

#include <QHashFunctions>

#include <algorithm>
#include <vector>

namespace {

// Beyond this many lines added and removed between the kept common start
// and end, the lines between are not followed: the search costs grow with
// its square.
constexpr int kMaxEdits = 1000;

// The lines both texts keep, as (saved index, now index) pairs in order,
// by Myers' shortest edit script; false when it takes more than maxEdits.
bool CommonLines(const std::size_t *a, int n, const std::size_t *b, int m, int maxEdits,
                 std::vector<std::pair<int, int>> &common)
{
    const int limit = std::min(n + m, maxEdits);
    const int off = limit + 1;
    std::vector<int> v(2 * limit + 3, 0);
    std::vector<std::vector<int>> trace; // v for k in [-d, d] after step d
    int last = -1;
    for (int d = 0; d <= limit && last < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x;
            if (d == 0)
                x = 0;
            else if (k == -d || (k != d && v[off + k - 1] < v[off + k + 1]))
                x = v[off + k + 1];
            else
                x = v[off + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[off + k] = x;
            if (x >= n && y >= m)
                last = d;
        }
        trace.emplace_back(v.begin() + off - d, v.begin() + off + d + 1);
    }
    if (last < 0)
        return false;
    int x = n, y = m;
    for (int d = last; d > 0; --d) {
        const std::vector<int> &before = trace[d - 1];
        const auto at = [&before, d](int k) { return before[k + d - 1]; };
        const int k = x - y;
        const int prevK = k == -d || (k != d && at(k - 1) < at(k + 1)) ? k + 1 : k - 1;
        const int prevX = at(prevK), prevY = prevX - prevK;
        while (x > prevX && y > prevY)
            common.emplace_back(--x, --y);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0)
        common.emplace_back(--x, --y);
    std::reverse(common.begin(), common.end());
    return true;
}

} // namespace

QVector<std::size_t> LineHashes(const QByteArray &text)
{
    QVector<std::size_t> hashes;
    const char *s = text.constData();
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] != '\n' && s[i] != '\r')
            continue;
        hashes << qHash(QByteArrayView(s + start, i - start));
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The line after the last line end, empty or not, as the editor counts.
    hashes << qHash(QByteArrayView(s + start, n - start));
    return hashes;
}

TSavedLineMap::TSavedLineMap(const QVector<std::size_t> &saved, const QVector<std::size_t> &now)
    : FSame(saved == now), FSavedCount(int(saved.size())), FNowCount(int(now.size()))
{
    if (FSame)
        return;
    const int n = FSavedCount, m = FNowCount;
    FToNow.fill(-1, n);
    FToSaved.fill(-1, m);
    FPlace.fill(-1, n);
    int head = 0;
    while (head < n && head < m && saved[head] == now[head])
        ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head && saved[n - 1 - tail] == now[m - 1 - tail])
        ++tail;
    std::vector<std::pair<int, int>> common;
    for (int i = 0; i < head; ++i)
        common.emplace_back(i, i);
    std::vector<std::pair<int, int>> middle;
    const bool followed = CommonLines(saved.constData() + head, n - head - tail, now.constData() + head,
                                      m - head - tail, kMaxEdits, middle);
    for (const auto &p : middle)
        common.emplace_back(p.first + head, p.second + head);
    for (int i = tail; i > 0; --i)
        common.emplace_back(n - i, m - i);

    // The lines between two kept ones were edited in place, one for one
    // as far as they go; removed ones stood where the next kept line is.
    int a = 0, b = 0;
    const auto placeGap = [&](int aEnd, int bEnd) {
        for (int i = a; i < aEnd; ++i)
            FPlace[i] = !followed && i >= head && i < n - tail ? std::min(i, m - 1)
                                                                : b + std::min(i - a, std::max(0, bEnd - b - 1));
    };
    for (const auto &[x, y] : common) {
        placeGap(x, y);
        FToNow[x] = y;
        FToSaved[y] = x;
        FPlace[x] = y;
        a = x + 1;
        b = y + 1;
    }
    placeGap(n, m);
}

TLinePlace TSavedLineMap::Now(int savedLine) const
{
    if (FSame)
        return {savedLine, true};
    const int i = savedLine - 1;
    if (i < 0 || i >= FSavedCount)
        return {savedLine, false};
    if (FToNow[i] >= 0)
        return {FToNow[i] + 1, true};
    return {std::clamp(FPlace[i], 0, std::max(0, FNowCount - 1)) + 1, false};
}

int TSavedLineMap::Saved(int nowLine) const
{
    if (FSame)
        return nowLine;
    const int i = nowLine - 1;
    return i >= 0 && i < FNowCount && FToSaved[i] >= 0 ? FToSaved[i] + 1 : 0;
}
