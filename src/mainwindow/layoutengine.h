// The arrangement of the main window's panels as plain data: the built-in
// layouts, the rectangles they give for a window size, dragging splitters
// and moving tabs. The arrangement kept in section Layout of local.ini is
// savedlayout.h; how an arrangement follows the window's size, layoutfit.h;
// the notation of the layout table, layoutexpression.h. No widgets here:
// the main window applies the rectangles and tabs it finds in a TArrangement.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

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
// A window size at which every built-in layout tiles, a common desktop's:
// a layout built for a window too small for it is scaled from the layout
// as built at this size, and the size does not change its neighbour lists.
constexpr QSize LayoutReferenceSize(1600, 900);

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
    // As the table gives them, the layouts' own data; no control is moved by
    // them: sizes follow the window in proportion (layoutfit.h).
    TAnchors Anchors = 0;
    QVector<TPanelTab> Tabs;
    int ActiveTab = -1; // -1 only for a panel without tabs
};

struct TLayoutSplitter {
    bool Vertical = true; // a vertical bar is dragged sideways
    TBounds Bounds;
    TAnchors Anchors = 0; // as for a panel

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

// The panels and splitters of the bottom lists end at the client bottom.
void StretchBottomLists(TArrangement &arrangement, int clientHeight);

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
