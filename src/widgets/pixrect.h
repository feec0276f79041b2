// A rectangle given by its four edges, as the custom-drawn controls lay
// them out, and the strict hit test they share.
#pragma once

#include <QPoint>
#include <QRect>

struct TPixRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    TPixRect() = default;
    TPixRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}

    bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // The pixels from Left up to, not including, Right (and so for Top and Bottom).
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const TPixRect &o) const
    {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    bool operator!=(const TPixRect &o) const { return !(*this == o); }
};

// A point on an edge is outside: neighbouring areas share their edges, and
// a point there must not hit both.
inline bool PtInRectStrict(const TPixRect &r, const QPoint &p)
{
    return p.x() > r.Left && p.x() < r.Right && p.y() > r.Top && p.y() < r.Bottom;
}
