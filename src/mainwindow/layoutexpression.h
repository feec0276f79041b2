// The notation the table of built-in layouts is written in: the bound
// expressions ("2W3+10", "W-P2.Left-P2.Width-5", "(W-W3-5) div 2"), the
// window's quantities they are taken of, anchors ("TLRB") and control names
// ("P0", "s3"). Plain functions over text; the engine builds with them.
#pragma once

#include "mainwindow/layoutengine.h"

#include <QSize>
#include <QString>

// Round(num / den) with halves going to the even neighbour; den > 0.
long long RoundHalfEven(long long num, long long den);

// The quantities a layout's bounds are written in: W the client width, Hw
// its height, H the height less the bottom margin, W2, W3, H2, H3 the halves
// and thirds of W and H, halves rounded to the even neighbour.
struct TLayoutQuantities {
    int W = 0, Hw = 0, H = 0, W2 = 0, W3 = 0, H2 = 0, H3 = 0;
};
TLayoutQuantities LayoutQuantities(QSize clientSize, int bottomMargin);

// The value of a bound expression. "Pn.Left" and the like name a control
// already in the arrangement; "2W3" is 2 * W3; "div" divides toward zero.
// A malformed expression, an unknown name or a division by zero gives 0
// and, when ok is given, false in it.
int EvaluateBound(const QString &text, const TLayoutQuantities &q, const TArrangement &a, bool *ok = nullptr);

// The anchor letters T, L, R and B; other characters are ignored.
TAnchors ParseAnchors(const QString &text);
// "Pn" (a panel) or "sn" (a splitter) with its index; false for anything else.
bool ParseControl(const QString &text, TControlRef &ref);
