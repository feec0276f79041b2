// The arrangement kept in section Layout of local.ini: what is written
// of the window and its panels, read back, and the arrangement and the
// window's place that a start gets from it.
#pragma once

#include "mainwindow/layoutengine.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class TIniFile;
struct TProportions;

struct TWindowPlacement {
    bool Maximized = false;
    QRect Bounds; // the normal (not maximised) bounds: the frame's top left, the client size
    bool operator==(const TWindowPlacement &o) const
    {
        return Maximized == o.Maximized && Bounds == o.Bounds;
    }
};

// Absent values are those the section did not hold (or held unreadably).
// The Arranged bounds are the arrangement the user left (TProportions),
// kept beside the bounds the window had when they differ: after a start on
// a smaller screen the larger one gets the user's arrangement back.
struct TSavedPanel {
    std::optional<int> Width, Height, Left, Top;
    int PageCount = -1;
    std::optional<int> ArrangedWidth, ArrangedHeight, ArrangedLeft, ArrangedTop;
    bool operator==(const TSavedPanel &o) const
    {
        return Width == o.Width && Height == o.Height && Left == o.Left && Top == o.Top
               && PageCount == o.PageCount && ArrangedWidth == o.ArrangedWidth
               && ArrangedHeight == o.ArrangedHeight && ArrangedLeft == o.ArrangedLeft
               && ArrangedTop == o.ArrangedTop;
    }
};

struct TSavedSplitter {
    std::optional<int> Top, Left, Width, Height;
    std::optional<int> ArrangedTop, ArrangedLeft, ArrangedWidth, ArrangedHeight;
    bool operator==(const TSavedSplitter &o) const
    {
        return Top == o.Top && Left == o.Left && Width == o.Width && Height == o.Height
               && ArrangedTop == o.ArrangedTop && ArrangedLeft == o.ArrangedLeft
               && ArrangedWidth == o.ArrangedWidth && ArrangedHeight == o.ArrangedHeight;
    }
};

struct TSavedLayout {
    int Index = DefaultLayout;
    bool Maximized = false;
    int IDELeft = 0;
    std::optional<int> IDEWidth; // absent: the screen's width
    int IDETop = 0;
    std::optional<int> IDEHeight; // absent: half the screen's height
    bool Hidesingles = false;
    QVector<TSavedPanel> Panels;
    QVector<TSavedSplitter> Splitters;
    std::array<TTabPlace, FrameCount> Frames; // by TFrameId; none when absent
    bool operator==(const TSavedLayout &o) const;
};

// Reading never takes more than this many panels or splitters, whatever the
// counts claim.
constexpr int MaxSavedControls = 64;

// The saved arrangement of a window with that placement; with the user's
// proportions (layoutfit.h) beside the bounds where they differ from them.
TSavedLayout SavedLayoutOf(const TArrangement &arrangement, const TWindowPlacement &window,
                           const TProportions *proportions = nullptr);
// Erases section Layout, keeping its place in the file, and writes the saved
// arrangement into it.
void WriteLayoutSection(TIniFile &ini, const TSavedLayout &saved);
TSavedLayout ReadLayoutSection(const TIniFile &ini);
// The saved arrangement of a local.ini; none when the file does not exist,
// in which case the window keeps its own placement and gets the default layout.
std::optional<TSavedLayout> ReadLayoutFile(const QString &iniFileName);

// Where the window goes: the saved placement (the frame's top left and the
// client size), with the primary screen's width and half its height for
// absent or non-positive sizes, moved and cut to lie wholly on the screen
// that holds most of it, or at the top left of the primary screen when too
// little of it would be on any screen. screens holds the screens' available
// rectangles, the primary one first.
TWindowPlacement SaneWindowPlacement(const TSavedLayout &saved, const QVector<QRect> &screens);

// The arrangement the saved section describes, as the user left it: the
// Arranged bounds when they are whole and tile, else the bounds the window
// had when they do, else the saved layout as built. Bounds that are a
// built-in layout as built for their size are taken as that layout.
TProportions SavedProportions(const TSavedLayout &saved);

// Builds the saved layout (the default one for an index outside 1 to
// LayoutCount), lays it out for the client size in the saved proportions
// (SavedProportions, FitArrangement) with the panels' minimums, and puts the
// saved tabs on it. Saved tab places are taken only when no tab ends up
// holding two frames; frame keys that name no panel or tab are skipped.
// Every panel's first tab is active.
TArrangement RestoreArrangement(const TSavedLayout &saved, QSize clientSize, const QVector<QSize> &minimums = {});
