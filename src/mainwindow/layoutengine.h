// The arrangement of the main window's panels as plain data: the built-in
// layouts, the rectangles they give for a window size, dragging splitters,
// moving tabs, and the arrangement kept in section Layout of local.ini. How
// an arrangement follows the window's size is layoutfit.h; the notation of
// the layout table, layoutexpression.h. No widgets here: the main window
// applies the rectangles and tabs it finds in a TArrangement.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class TIniFile;

// The seven frames that panel tabs hold, in the order the saved arrangement
// lists them.
enum class TFrameId { History, Scripts, DirFiles, VarList, VarView, CurrentPath, Console };
constexpr int FrameCount = 7;
const std::array<TFrameId, FrameCount> &AllFrames();

// The tab caption of a frame ("History", ..., "Current Path").
QString FrameCaption(TFrameId frame);
// The frame a tab caption names (exact comparison); false when it names none.
bool FrameOfCaption(const QString &caption, TFrameId &frame);

constexpr int RibbonHeight = 68;     // the panel area starts this far below the client top
constexpr int SplitterThickness = 5;
constexpr int MinPanelExtent = 30;   // a splitter drag never shrinks a control below this
constexpr int LayoutCount = 29;
constexpr int DefaultLayout = 29;
constexpr int LoadLayoutBottomMargin = 20; // margin used when the user picks a layout

enum TAnchorKind { akTop = 1, akLeft = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;

enum TSplitterSide { sdAbove, sdLeft, sdRight, sdBelow };

// Bounds as the arrangement keeps them. While a window is smaller than a
// layout needs, a width or height can be negative; Rect() is what a widget
// gets, never with a negative size, and the stored value lets the layout
// come back intact when the window grows again.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }   // one past the last column
    int Bottom() const { return Top + Height; }  // one past the last row
    QRect Rect() const;
    bool operator==(const TBounds &o) const
    {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
    bool operator!=(const TBounds &o) const { return !(*this == o); }
};

// A panel or a splitter of an arrangement, by its index.
struct TControlRef {
    enum Kind { Panel, Splitter };
    Kind kind = Panel;
    int index = -1;
    bool operator==(const TControlRef &o) const { return kind == o.kind && index == o.index; }
};

struct TPanelTab {
    QString Caption;
    // The frames the tab holds: one, or the current-folder frame with the
    // current-path panel on top of it; none for an empty tab.
    QVector<TFrameId> Frames;
    bool Holds(TFrameId frame) const { return Frames.contains(frame); }
};

struct TLayoutPanel {
    TBounds Bounds;
    TAnchors Anchors = 0; // as the table gives them; sizes follow the window in proportion (layoutfit.h)
    QVector<TPanelTab> Tabs;
    int ActiveTab = -1; // -1 only for a panel without tabs
};

struct TLayoutSplitter {
    bool Vertical = true; // a vertical bar is dragged sideways
    TBounds Bounds;
    TAnchors Anchors = 0;
    // The neighbours that follow a drag, by TSplitterSide.
    std::array<QVector<TControlRef>, 4> Attached;
};

struct TTabPlace {
    int Panel = -1;
    int Tab = -1;
    bool IsNone() const { return Panel < 0 || Tab < 0; }
    bool operator==(const TTabPlace &o) const { return Panel == o.Panel && Tab == o.Tab; }
};

struct TArrangement {
    int LayoutIndex = 0;  // the built-in layout last built
    QSize ClientSize;     // the size the bounds belong to
    bool HideSingles = false;
    QVector<TLayoutPanel> Panels;
    QVector<TLayoutSplitter> Splitters;
    QVector<int> BottomPanels;    // panels whose bottom edge follows the client area
    QVector<int> BottomSplitters; // splitters likewise
    TTabPlace ActiveFrameTab;     // the tab last shown, clicked or dropped

    const TBounds &Bounds(TControlRef c) const;
    TBounds &Bounds(TControlRef c);
    bool IsValid(TControlRef c) const;
    bool IsValid(TTabPlace t) const;
    // The tab that holds the frame; none when no tab does.
    TTabPlace FramePlace(TFrameId frame) const;
};

// Every panel, then every splitter, of an arrangement.
QVector<TControlRef> AllControls(const TArrangement &a);

// ---- Building and geometry ---------------------------------------------------

// Built-in layout n (1 to LayoutCount) for a client area of the given size
// (the ribbon's RibbonHeight pixels at its top included). The bottom margin
// shortens the height the halves and thirds are taken of; the panels and
// splitters of the bottom lists still end at the client area's bottom.
// Any other n gives an arrangement without panels. Every panel's first tab
// is active.
TArrangement BuildLayout(int n, QSize clientSize, int bottomMargin = 0);

// Empty when the panels and splitters exactly tile the area below the ribbon
// (no overlap, no gap, nothing outside, no negative size); else what is wrong.
QString TilingFault(const TArrangement &arrangement);

// ---- Splitters ---------------------------------------------------------------

// The part of a drag offset (positive right or down) that splitter s can take
// without shrinking any neighbour below MinPanelExtent or, for a panel, below
// its minimum (by panel index) (a neighbour already smaller cannot shrink
// further) and without leaving the panel area.
int AllowedSplitterOffset(const TArrangement &arrangement, int splitter, int offset,
                          const QVector<QSize> &minimums = {});
// Drags the bar by the allowed part of the offset: the controls left of or
// above it grow, those right of or below it move and shrink, and the bar
// moves. Returns the offset applied.
int DragSplitter(TArrangement &arrangement, int splitter, int offset, const QVector<QSize> &minimums = {});

// ---- Tabs --------------------------------------------------------------------

// A panel's tab strip is hidden when single tabs are hidden and it has one tab.
bool TabStripVisible(const TArrangement &arrangement, int panel);
// The tab menu is offered on panels with more than one tab.
bool TabMenuOffered(const TArrangement &arrangement, int panel);

// A tab became the shown one of its panel.
void TabShown(TArrangement &arrangement, int panel, int tab);
// A mouse button went down on a panel: its active tab becomes the tab menu's target.
void PanelClicked(TArrangement &arrangement, int panel);

// Brings every tab with the caption forward in its panel and returns them, in
// panel and tab order; the caller runs the caption's action for each. "Current
// Path" means the Current Folder tab while the current-path panel sits on it.
QVector<TTabPlace> ShowFrame(TArrangement &arrangement, const QString &caption);

// Whether the active tab of panel source may be dropped onto panel target:
// another existing panel, and a source that has a tab to give.
bool CanDropTab(const TArrangement &arrangement, int source, int target);
// Moves the source panel's active tab with its frames to the end of the
// target panel and makes it the active tab there and the tab menu's target.
// Returns false, changing nothing, when CanDropTab refuses.
bool MoveTabToPanel(TArrangement &arrangement, int source, int target);

struct TTabMenuState {
    QString Title; // "Move <caption> to"; empty without a target tab
    bool Leftmost = false;
    bool Left = false;
    bool Right = false;
    bool Rightmost = false;
};
TTabMenuState TabMenuState(const TArrangement &arrangement);

enum class TTabMove { Leftmost, Left, Right, Rightmost };
// Moves the tab menu's target tab within its panel; the tab keeps its frames
// and its active state. Returns whether it moved.
bool MoveTabWithinPanel(TArrangement &arrangement, TTabMove move);

// ---- The saved arrangement (section Layout of local.ini) ----------------------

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

struct TProportions;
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
