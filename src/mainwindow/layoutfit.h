// Laying an arrangement out for the size the window has, in the proportions
// the user left it in. The panels and bars of every layout cut the panel
// area into rows and columns, one cut inside the other; each cut shares its
// room among its parts as they were shared when the user left them, gives
// no part less than its panels need where the room allows, and shares what
// is left as before. A built-in layout that nobody dragged is built anew
// for each size instead. Nothing here keeps pixels of a size the window
// had before: every size is laid out from the proportions alone, so a
// smaller screen in between leaves nothing behind.
#pragma once

#include "mainwindow/layoutengine.h"

#include <QSize>
#include <QVector>
#include <optional>

// The arrangement the user left: the bounds of its panels and splitters at
// the client size they tile.
struct TProportions {
    QSize ClientSize;
    QVector<TBounds> Panels;
    QVector<TBounds> Splitters;
    // Set while the arrangement is a built-in layout as it was built, with
    // the bottom margin it was built with: it is built anew for each size.
    std::optional<int> BuiltInMargin;
    bool operator==(const TProportions &o) const
    {
        return ClientSize == o.ClientSize && Panels == o.Panels && Splitters == o.Splitters
               && BuiltInMargin == o.BuiltInMargin;
    }
};

// The proportions of an arrangement as it stands; a built-in layout as
// built when the margin is given.
TProportions ProportionsOf(const TArrangement &arrangement, std::optional<int> builtInMargin = std::nullopt);

// The bounds that stand for the proportions: a built-in layout's as built
// for the client size, any other's as they are.
TProportions ProportionsAt(const TProportions &proportions, int layoutIndex, QSize clientSize);

// Whether the bounds cut the panel area into rows and columns one inside
// the other, as every layout's do: the arrangements FitArrangement scales.
bool IsNestedCut(const TArrangement &arrangement);

// Gives the arrangement's panels and splitters the bounds of the
// proportions at the client size, and then makes every panel at least as
// large as its minimum (by panel index; none for panels beyond the list)
// where the size has room for all of them; where it has not, the room is
// shared in the ratio of the minimums. Tabs stay as they are. Proportions
// that do not fit the arrangement give it its built-in layout's bounds.
void FitArrangement(TArrangement &arrangement, const TProportions &proportions, QSize clientSize,
                    const QVector<QSize> &minimums = {});
