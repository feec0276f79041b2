/*
 * A custom tab strip drawn over a QTabWidget, PageControl. Free geometry functions turn each tab's
 * text width, the current index and the first shown page into pixel rectangles. TmyPageHeader
 * feeds them from PageControl, stores the result, and paints and hit-tests with it. Every paint
 * and every resize recomputes the layout, and drawn rectangle k belongs to page FirstVisibleTab +
 * k. A mouse press records what was pressed, a move shows tool tips or a drag marker, and the
 * release acts on it: it moves a tab, emits OnCloseTab, scrolls, opens a menu of all pages or
 * selects a tab.
 */
#include "widgets/tabstrip.h"

#include "widgets/strippictures.h"

#include <QAction>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>

namespace {
const QColor FrameColour(185, 176, 187);
const QColor InactiveFill(214, 216, 225);
// Modified captions are drawn in red, a darker red on inactive tabs.
const QColor ActiveModified(237, 28, 36);
const QColor InactiveText(96, 96, 96);
const QColor InactiveModified(164, 13, 20);

// Each menu item carries its page index in its objectName after this prefix, and TabMenuItemClick
// reads it back.
const QString MenuItemPrefix = QStringLiteral("menu_it_");

// How far the mouse must move from the press before a drag shows, and
// before a release counts as a drop.
constexpr int DragShowDistance = 20;
constexpr int DropDistance = 10;

int tabWidth(int textWidth, bool active, const TTabMetrics &m)
{
    // For example, with text 50, TextMargin 6, CloseBoxWidth 14 and ActiveTabExtra 4, an inactive
    // tab is 62 wide and the active one 86.
    return textWidth + 2 * m.TextMargin + (active ? m.CloseBoxWidth + m.ActiveTabExtra : 0);
}

// "&" would otherwise become a mnemonic in the menu.
QString menuText(const QString &caption)
{
    QString t = caption;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}

// ---- Geometry --------------------------------------------------------------

TTabStripLayout LayoutTabStrip(const QVector<int> &textWidths, int current, int firstVisible,
                               int width, int height, const TTabMetrics &m)
{
    TTabStripLayout out;
    const int count = textWidths.size();
    // Each tab starts where the previous one ended. The active tab starts at y 0, the others at
    // InactiveTabTop, and all reach the bottom of the strip.
    int x = 0;
    for (int i = qMax(0, firstVisible); i < count; ++i) {
        const bool active = i == current;
        const int top = active ? 0 : m.InactiveTabTop;
        const TPixRect r(x, top, x + tabWidth(textWidths.at(i), active, m), height);
        // Once tabs are scrolled off on the left, the buttons are needed to bring them back.
        if (firstVisible > 0)
            out.ScrollNeeded = true;
        // The last tab may use the whole width when no buttons are drawn:
        // scrolled tabs (or any that did not fit) bring them, and they must
        // not cover it. Any other tab leaves room for the three buttons. A
        // tab is never drawn in part, but for one wider than the room: it
        // is drawn alone, under the buttons, rather than no tab at all.
        const int limit = i == count - 1 && firstVisible <= 0 ? width : width - TabButtonsWidth;
        const bool overflows = r.Right > limit;
        if (overflows) {
            out.ScrollNeeded = true;
            if (!out.TabRects.isEmpty())
                break;
        }
        out.TabRects.append(r);
        if (active) {
            out.ActiveTabRect = r;
            out.ActiveDrawn = out.TabRects.size() - 1;
            // The close box is CloseBoxWidth wide and sits TextMargin in from the active tab's
            // right edge, from y 10 to 18.
            out.CloseRect = TPixRect(r.Right - m.TextMargin - m.CloseBoxWidth, 10,
                                     r.Right - m.TextMargin, 18);
        }
        if (overflows)
            break;
        x = r.Right;
    }
    // With no tabs there are never any buttons, even when firstVisible is positive.
    out.ScrollNeeded = out.ScrollNeeded && count > 0;
    if (out.ScrollNeeded) {
        // The three button areas sit at the right end, each 25 wide from y 4. For example, width
        // 400 gives the list 375–392, shift right 350–375 and shift left 325–350.
        out.ListRect = TPixRect(width - 25, 4, width - 8, height);
        out.ShiftRightRect = TPixRect(width - 50, 4, width - 25, height);
        out.ShiftLeftRect = TPixRect(width - 75, 4, width - 50, height);
    }
    return out;
}

int FirstVisibleForActive(const QVector<int> &textWidths, int current, int firstVisible,
                          int width, int height, const TTabMetrics &m)
{
    // An out-of-range current index leaves the scroll position unchanged.
    if (current < 0 || current >= textWidths.size())
        return firstVisible;
    // If the active tab lies left of the view, it becomes the first shown tab.
    if (current < firstVisible)
        return current;
    int first = qMax(0, firstVisible);
    // The loop steps right until a layout draws the active tab. It ends at current at the latest,
    // because the first tab of a layout is always drawn.
    while (first < current && LayoutTabStrip(textWidths, current, first, width, height, m).ActiveDrawn < 0)
        ++first;
    return first;
}

int TabStripTabsWidth(const QVector<int> &textWidths, int current, int firstVisible, const TTabMetrics &m)
{
    // Sums the widths from firstVisible onward, with no room kept for the buttons.
    int sum = 0;
    for (int i = qMax(0, firstVisible); i < textWidths.size(); ++i)
        sum += tabWidth(textWidths.at(i), i == current, m);
    return sum;
}

int NearestDropPosition(const QVector<TPixRect> &tabs, int x)
{
    int best = 100000;
    int pos = -1;
    // Position k means before drawn tab k. On a tie the lower k stays, because only a strictly
    // smaller distance wins.
    for (int k = 0; k < tabs.size(); ++k) {
        const int d = std::abs(tabs.at(k).Left - x);
        if (d < best) {
            best = d;
            pos = k;
        }
    }
    // Position tabs.size() means after the last tab, and it wins only when x is strictly nearer
    // that tab's right edge. An empty list gives -1. For example, with tabs [0,60) and [60,140), x
    // = 130 gives 2.
    if (!tabs.isEmpty() && std::abs(tabs.last().Right - x) < best)
        pos = tabs.size();
    return pos;
}

int DropPageIndex(int firstVisible, int source, int target)
{
    // Taking the tab out first shifts every later position one to the left.
    if (source < target)
        --target;
    // For example, firstVisible 2, source 0 and target 3 give target 2, so the page at 2 moves to
    // 4.
    return firstVisible + target;
}

bool DropMovesTab(int source, int target)
{
    // Dropping at the source's own position, or the one just after it, leaves the order unchanged,
    // so neither counts as a move.
    return source >= 0 && target >= 0 && target - source != 0 && target - source != 1;
}

QVector<QPoint> DropMarkerPoints(const QVector<TPixRect> &tabs, int source, int target, int height)
{
    // There is no marker for a non-move, an empty strip or a target past the end.
    if (!DropMovesTab(source, target) || tabs.isEmpty() || target > tabs.size())
        return {};
    const int m = height / 2;
    // At the first position the triangle points left from the first tab's left edge. Elsewhere it
    // points up at the boundary, with its base 5 pixels below mid height.
    if (target == 0) {
        const int l = tabs.first().Left;
        return {QPoint(l, m), QPoint(l + 5, m - 5), QPoint(l + 5, m + 5)};
    }
    if (target == tabs.size()) {
        const int r = tabs.last().Right;
        return {QPoint(r, m), QPoint(r + 5, m + 5), QPoint(r - 5, m + 5)};
    }
    const int l = tabs.at(target).Left;
    return {QPoint(l, m), QPoint(l + 5, m + 5), QPoint(l - 5, m + 5)};
}

// ---- The control -----------------------------------------------------------

TmyPageHeader::TmyPageHeader(QWidget *owner) : QWidget(owner)
{
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The paint covers every pixel; erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves without a pressed button, so HeaderMouseMove can set tool tips.
    setMouseTracking(true);
    TabMenu = new QMenu(this);
    TabMenu->setObjectName(QStringLiteral("TabMenu"));
    // The pictures are built once: a 14-pixel close cross and 8-pixel triangles.
    ClosePicture = CrossPicture(14);
    ShiftLeftPicture = TrianglePicture(8, Qt::LeftArrow);
    ShiftRightPicture = TrianglePicture(8, Qt::RightArrow);
    ListPicture = TrianglePicture(8, Qt::DownArrow);
}

TmyPageHeader::~TmyPageHeader() = default;

QFont TmyPageHeader::TabFont() const
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSize(8);
    return f;
}

TTabMetrics TmyPageHeader::Metrics() const
{
    TTabMetrics m;
    // Copies the control's metric members into the struct the free geometry functions take.
    m.InactiveTabTop = InactiveTabTop;
    m.TextMargin = TextMargin;
    m.ActiveTabExtra = ActiveTabExtra;
    m.CloseBoxWidth = CloseBoxWidth;
    return m;
}

QVector<int> TmyPageHeader::captionWidths() const
{
    QVector<int> widths;
    if (!PageControl)
        return widths;
    const QFontMetrics fm(TabFont());
    for (int i = 0; i < PageControl->count(); ++i)
        widths.append(fm.horizontalAdvance(PageControl->tabText(i))
                      + (PageControl->tabIcon(i).isNull() ? 0 : TabIconSize + TabIconGap));
    return widths;
}

int TmyPageHeader::TabsWidth() const
{
    if (!PageControl)
        return 0;
    // This counts the tabs from FirstVisibleTab onward. HeaderResize uses it to decide whether
    // they all fit.
    return TabStripTabsWidth(captionWidths(), PageControl->currentIndex(), FirstVisibleTab, Metrics());
}

void TmyPageHeader::UpdateLayout()
{
    TTabStripLayout l;
    if (PageControl) {
        const QVector<int> widths = captionWidths();
        const int current = PageControl->currentIndex();
        // A page that has become active is scrolled into view once, so that
        // its tab and close box show; the scroll buttons may move it out later.
        if (isVisible() && PageControl->currentWidget() != m_shownActive) {
            m_shownActive = PageControl->currentWidget();
            FirstVisibleTab = FirstVisibleForActive(widths, current, FirstVisibleTab, width(), height(), Metrics());
        }
        l = LayoutTabStrip(widths, current, FirstVisibleTab, width(), height(), Metrics());
    }
    // Without a PageControl, the default layout's values are still copied, so no stale rectangle
    // stays hit-testable.
    TabRects = l.TabRects;
    CloseRect = l.CloseRect;
    ListRect = l.ListRect;
    ShiftRightRect = l.ShiftRightRect;
    ShiftLeftRect = l.ShiftLeftRect;
    ActiveTabRect = l.ActiveTabRect;
    ScrollNeeded = l.ScrollNeeded;
}

void TmyPageHeader::paintEvent(QPaintEvent *)
{
    // The layout is redone before each paint, so the rectangles match the current captions and
    // index for both drawing and later hit tests.
    UpdateLayout();
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Qt::white);
    if (!PageControl)
        return;

    const QFont font = TabFont();
    p.setFont(font);
    const QFontMetrics fm(font);
    const int current = PageControl->currentIndex();
    for (int k = 0; k < TabRects.size(); ++k) {
        const int i = FirstVisibleTab + k;
        const TPixRect &r = TabRects.at(k);
        const QString caption = PageControl->tabText(i);
        // The scripts panel marks a modified script with a leading "*".
        const bool modified = caption.startsWith(QLatin1Char('*'));
        const bool active = i == current;
        p.fillRect(r.ToQRect(), active ? QColor(Qt::white) : InactiveFill);
        p.setPen(FrameColour);
        p.drawLine(r.Left, r.Top, r.Right, r.Top);
        p.drawLine(r.Left, r.Top, r.Left, h);
        p.drawLine(r.Right, r.Top, r.Right, h);
        // The bottom line lies at y = Height, outside: the tab is open below.
        p.drawLine(r.Left, h, r.Right, h);
        // Text colour depends on whether the tab is active and whether its caption marks it as
        // modified.
        p.setPen(active ? (modified ? ActiveModified : QColor(Qt::black))
                        : (modified ? InactiveModified : InactiveText));
        int textLeft = r.Left + TextMargin;
        // A page's picture (the scripts panel's stop) stands before its caption.
        const QIcon icon = PageControl->tabIcon(i);
        if (!icon.isNull()) {
            // The icon is centred on the text line, which starts at y 7.
            const int top = 7 + (fm.height() - TabIconSize) / 2;
            icon.paint(&p, QRect(textLeft, top, TabIconSize, TabIconSize));
            textLeft += TabIconSize + TabIconGap;
        }
        p.drawText(QPoint(textLeft, 7 + fm.ascent()), caption);
        if (active) {
            const int th = fm.height();
            // A pressed close box draws its cross one pixel right and one pixel down.
            if (ClosePressed)
                p.drawPixmap(CloseRect.Left + 1, th / 2 + 1, ClosePicture);
            else
                p.drawPixmap(CloseRect.Left, th / 2, ClosePicture);
        }
    }

    if (ScrollNeeded) {
        // The button areas are filled white over any tab drawn beneath them, such as a lone tab
        // wider than the room.
        p.fillRect(ListRect.ToQRect(), Qt::white);
        p.fillRect(ShiftRightRect.ToQRect(), Qt::white);
        p.fillRect(ShiftLeftRect.ToQRect(), Qt::white);
        // A pressed button's picture shifts 2 pixels: the list picture down, shift right to the
        // right, shift left to the left.
        p.drawPixmap(w - 20, ListPressed ? 11 : 9, ListPicture);
        p.drawPixmap(ShiftRightPressed ? w - 43 : w - 45, 9, ShiftRightPicture);
        p.drawPixmap(ShiftLeftPressed ? w - 72 : w - 70, 9, ShiftLeftPicture);
    }

    // The marker appears only while a drag has both a source and a target.
    const QVector<QPoint> marker = DropMarkerPoints(TabRects, DragSource, DragTarget, h);
    if (!marker.isEmpty()) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(marker.constData(), marker.size());
    }
}

void TmyPageHeader::HeaderMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    // DownPoint is kept for the drag distance checks in the move and release handlers.
    DownPoint = pos;
    unsetCursor();
    // Every press clears the drag and close state. A scroll or list flag is cleared only by a
    // release over its own button.
    DragSource = -1;
    ClosePressed = false;
    if (!PageControl || button != Qt::LeftButton)
        return;
    // The close box is tested first because it lies inside the active tab, so pressing it never
    // starts a drag.
    if (PtInRectStrict(CloseRect, pos))
        ClosePressed = true;
    else if (PtInRectStrict(ShiftLeftRect, pos))
        ShiftLeftPressed = true;
    else if (PtInRectStrict(ShiftRightRect, pos))
        ShiftRightPressed = true;
    else if (PtInRectStrict(ListRect, pos))
        ListPressed = true;
    else if (PtInRectStrict(ActiveTabRect, pos))
        DragSource = PageControl->currentIndex() - FirstVisibleTab;
    else
        return;
    update();
}

void TmyPageHeader::HeaderMouseMove(Qt::MouseButtons buttons, const QPoint &pos)
{
    setToolTip(QString());
    if (!PageControl)
        return;
    if (buttons & Qt::LeftButton) {
        // A drag needs at least two pages.
        if (DragSource >= 0 && PageControl->count() > 1) {
            DragTarget = -1;
            const int position = NearestDropPosition(TabRects, pos.x());
            // For example, after a press at x 100, a target shows only left of 80 or right of 120.
            // Closer in, DragTarget is -1 and the marker hides.
            if (std::abs(DownPoint.x() - pos.x()) > DragShowDistance) {
                DragTarget = position;
                setCursor(Qt::DragMoveCursor);
            }
            update();
        }
        return;
    }
    if (PtInRectStrict(CloseRect, pos)) {
        setToolTip(QStringLiteral("Close"));
        return;
    }
    for (int k = 0; k < TabRects.size(); ++k) {
        const int page = FirstVisibleTab + k;
        // The tool tip shows the full caption of the tab under the pointer.
        if (page < PageControl->count() && PtInRectStrict(TabRects.at(k), pos)) {
            setToolTip(PageControl->tabText(page));
            return;
        }
    }
}

void TmyPageHeader::HeaderMouseUp(Qt::MouseButton, const QPoint &pos)
{
    unsetCursor();
    if (!PageControl)
        return;
    const int count = PageControl->count();
    // A drop needs a shown target and a release more than 10 pixels from the press. Anything else
    // falls through to the click handling below.
    if (DragSource >= 0 && DragTarget >= 0 && std::abs(DownPoint.x() - pos.x()) > DropDistance) {
        const int from = FirstVisibleTab + DragSource;
        const int to = DropPageIndex(FirstVisibleTab, DragSource, DragTarget);
        // The result may equal the source, or fall outside the pages, and then no move happens.
        if (from != to && from >= 0 && from < count && to >= 0 && to < count)
            PageControl->tabBar()->moveTab(from, to);
        DragSource = -1;
        DragTarget = -1;
        update();
    } else if (PtInRectStrict(CloseRect, pos)) {
        // Only the current page widget is reported, and closing it is left to the receiver.
        emit OnCloseTab(PageControl->currentWidget());
        ClosePressed = false;
        update();
    } else if (PtInRectStrict(ShiftLeftRect, pos)) {
        FirstVisibleTab = qMax(0, FirstVisibleTab - 1);
        ShiftLeftPressed = false;
        update();
    } else if (PtInRectStrict(ShiftRightRect, pos)) {
        // For example, with 5 pages FirstVisibleTab stops at 4. With no pages, the qMin gives -1,
        // which qMax raises to 0.
        FirstVisibleTab = qMax(0, qMin(count - 1, FirstVisibleTab + 1));
        ShiftRightPressed = false;
        update();
    } else if (PtInRectStrict(ListRect, pos)) {
        ListPressed = false;
        TabMenu->clear();
        // The menu is rebuilt on each open and lists every page, including those scrolled out of
        // view.
        for (int i = 0; i < count; ++i) {
            QAction *item = TabMenu->addAction(menuText(PageControl->tabText(i)));
            item->setObjectName(MenuItemPrefix + QString::number(i));
            connect(item, &QAction::triggered, this, [this, item] { TabMenuItemClick(item); });
        }
        update();
        // popup does not block, and the chosen item arrives through its triggered connection.
        TabMenu->popup(QCursor::pos());
    } else {
        for (int k = 0; k < TabRects.size(); ++k) {
            if (PtInRectStrict(TabRects.at(k), pos)) {
                // A click on a drawn tab selects its page.
                PageControl->setCurrentIndex(FirstVisibleTab + k);
                DragSource = -1;
                update();
                break;
            }
        }
    }
}

void TmyPageHeader::TabMenuItemClick(QAction *item)
{
    if (!PageControl || !item)
        return;
    bool ok = false;
    // The page index is parsed from the item's name. A bad or out-of-range index is ignored, since
    // pages may have changed after the menu was built.
    const int page = item->objectName().mid(MenuItemPrefix.size()).toInt(&ok);
    if (!ok || page < 0 || page >= PageControl->count())
        return;
    // The chosen page becomes active and is scrolled to the left end.
    PageControl->setCurrentIndex(page);
    FirstVisibleTab = page;
    update();
}

void TmyPageHeader::HeaderResize()
{
    // Whether the last layout drew the active tab: one the user scrolled
    // away stays away.
    const bool activeShown = !ActiveTabRect.IsZero();
    // When all tabs from FirstVisibleTab fit, the strip scrolls back to the first tab. Without a
    // PageControl, TabsWidth is 0, so this always resets.
    if (TabsWidth() <= width())
        FirstVisibleTab = 0;
    if (!PageControl)
        return;
    // Going back to the first tabs must not take the active one out of
    // view: a resized window, or a layout that moved the strip, still
    // shows the tab the user works in.
    if (activeShown)
        FirstVisibleTab = FirstVisibleForActive(captionWidths(), PageControl->currentIndex(), FirstVisibleTab,
                                                width(), height(), Metrics());
    // The rectangles are refreshed for hit tests before the next paint.
    UpdateLayout();
}

void TmyPageHeader::mousePressEvent(QMouseEvent *e)
{
    HeaderMouseDown(e->button(), e->position().toPoint());
}

void TmyPageHeader::mouseMoveEvent(QMouseEvent *e)
{
    HeaderMouseMove(e->buttons(), e->position().toPoint());
}

void TmyPageHeader::mouseReleaseEvent(QMouseEvent *e)
{
    HeaderMouseUp(e->button(), e->position().toPoint());
}

void TmyPageHeader::resizeEvent(QResizeEvent *e)
{
    // The base class handles the resize first, then the scroll position and layout are updated for
    // the new width.
    QWidget::resizeEvent(e);
    HeaderResize();
}
