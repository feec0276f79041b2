// The custom tab strip drawn over a page control whose own tabs are hidden:
// one tab per page, a close box on the active tab, scrolling and a list of
// all pages when the tabs do not fit, and reordering by dragging the active
// tab. The geometry lives in plain functions so it can be checked without a
// display.
#pragma once

#include "widgets/pixrect.h"

#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QAction;
class QMenu;
class QTabWidget;

// ---- Geometry --------------------------------------------------------------

struct TTabMetrics {
    int InactiveTabTop = 4;
    int TextMargin = 8;
    int ActiveTabExtra = 10;
    int CloseBoxWidth = 8;
};

// Room at the right end for the scroll-left, scroll-right and list buttons.
constexpr int TabButtonsWidth = 75;
// A page's icon, drawn before its caption, and the room after it.
constexpr int TabIconSize = 12;
constexpr int TabIconGap = 3;

struct TTabStripLayout {
    QVector<TPixRect> TabRects; // drawn tabs; index k is page firstVisible + k
    TPixRect CloseRect;
    TPixRect ListRect;
    TPixRect ShiftRightRect;
    TPixRect ShiftLeftRect;
    TPixRect ActiveTabRect;
    int ActiveDrawn = -1; // index into TabRects of the active tab, -1 when not drawn
    bool ScrollNeeded = false;
};

// Lays out the tabs of pages whose captions measure textWidths, page current
// being active, from page firstVisible on, in a strip of the given size. A
// tab that does not fit is not drawn, nor is any after it.
TTabStripLayout LayoutTabStrip(const QVector<int> &textWidths, int current, int firstVisible,
                               int width, int height, const TTabMetrics &m = TTabMetrics());
// The first page to draw so that the active page's tab is drawn: the active
// page itself when it lies before firstVisible, else the smallest start from
// firstVisible on at which it fits.
int FirstVisibleForActive(const QVector<int> &textWidths, int current, int firstVisible,
                          int width, int height, const TTabMetrics &m = TTabMetrics());
// Total width of the tabs from firstVisible to the last page, without the fit test.
int TabStripTabsWidth(const QVector<int> &textWidths, int current, int firstVisible,
                      const TTabMetrics &m = TTabMetrics());
// Insertion position (0 .. tabs.size()) nearest to x: the left edges of the
// tabs and the right edge of the last one; the first of equal candidates
// wins. -1 when there are no tabs.
int NearestDropPosition(const QVector<TPixRect> &tabs, int x);
// The page index that a drop of drawn tab source at insertion position
// target gives the dragged page.
int DropPageIndex(int firstVisible, int source, int target);
// Whether a drop at target would move the tab at all (and a marker is shown).
bool DropMovesTab(int source, int target);
// The triangle that marks the insertion position; empty when none is shown.
QVector<QPoint> DropMarkerPoints(const QVector<TPixRect> &tabs, int source, int target, int height);

// ---- The control -----------------------------------------------------------

class TmyPageHeader : public QWidget
{
    Q_OBJECT
public:
    // Becomes a child of owner, 24 pixels high; the owner puts it above its
    // page control.
    explicit TmyPageHeader(QWidget *owner);
    ~TmyPageHeader() override;

    QPoint DownPoint;
    // Not owned; null makes the strip draw only its background and ignore
    // the mouse. The strip does not watch it: its users call update() after
    // adding, removing, renaming or activating pages.
    QPointer<QTabWidget> PageControl;
    QMenu *TabMenu = nullptr;
    int FirstVisibleTab = 0;
    // Left by the last paint.
    QVector<TPixRect> TabRects;
    TPixRect CloseRect;
    TPixRect ListRect;
    TPixRect ShiftRightRect;
    TPixRect ShiftLeftRect;
    TPixRect ActiveTabRect;
    int InactiveTabTop = 4;
    int TextMargin = 8;
    int ActiveTabExtra = 10;
    int CloseBoxWidth = 8;
    bool ScrollNeeded = false;
    int DragSource = -1; // index into TabRects of the dragged tab
    int DragTarget = -1; // insertion position among the drawn tabs
    QPixmap ClosePicture;
    QPixmap ShiftLeftPicture;
    QPixmap ShiftRightPicture;
    QPixmap ListPicture;
    bool ClosePressed = false;
    bool ShiftLeftPressed = false;
    bool ShiftRightPressed = false;
    bool ListPressed = false;

    int TabsWidth() const;
    QFont TabFont() const;
    TTabMetrics Metrics() const;
    // Lays the tabs out for the current size and pages and keeps the result
    // in the fields above, as a paint does.
    void UpdateLayout();

    // The mouse handlers, in control coordinates.
    void HeaderMouseDown(Qt::MouseButton button, const QPoint &pos);
    void HeaderMouseMove(Qt::MouseButtons buttons, const QPoint &pos);
    void HeaderMouseUp(Qt::MouseButton button, const QPoint &pos);
    void HeaderResize();
    void TabMenuItemClick(QAction *item);

signals:
    // The close box was clicked; page is the page control's active page.
    void OnCloseTab(QWidget *page);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QVector<int> captionWidths() const;
    // The active page that was last scrolled into view.
    QPointer<QWidget> m_shownActive;
};
