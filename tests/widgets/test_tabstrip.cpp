// The custom tab strip: its layout and hit tests as plain functions, then
// the control over a real QTabWidget: scrolling, the page list, the close
// box, dragging and the colours of modified captions.
#include "widgets/tabstrip.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "../common/pixrecttext.h"

namespace {

// Integer midpoint of a rectangle, rounded down. For the close box 84,10,92,18 it gives (88,14), a
// point strictly inside, unlike the edges that the hit tests reject.
QPoint centre(const TPixRect &r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// A strip over a tab widget with the given captions, shown offscreen.
struct Strip {
    QWidget host;
    QTabWidget *pages = nullptr;
    TmyPageHeader *header = nullptr;

    // The QTabWidget's own tab bar is hidden, so only the TmyPageHeader draws captions.
    // PageControl ties the header to the pages, which sit below its 24-pixel band. The header is
    // laid out once the window is exposed, so each test starts from fresh TabRects.
    Strip(const QStringList &captions, int width)
    {
        pages = new QTabWidget(&host);
        pages->tabBar()->hide();
        for (const QString &c : captions)
            pages->addTab(new QWidget, c);
        header = new TmyPageHeader(&host);
        header->PageControl = pages;
        host.resize(width, 200);
        header->setGeometry(0, 0, width, 24);
        pages->setGeometry(0, 24, width, 176);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
        relayout();
    }
    // The tests render the header into a pixmap to bring TabRects, CloseRect, ScrollNeeded and
    // FirstVisibleTab up to date after changing the pages, the current index or FirstVisibleTab,
    // and read them only after this call.
    void relayout() { (void)header->grab(); }
    // Calls the header's press and release handlers directly at one point, with no Qt mouse
    // events, then lays out again so the fields read next reflect the click.
    void click(const QPoint &p)
    {
        header->HeaderMouseDown(Qt::LeftButton, p);
        header->HeaderMouseUp(Qt::LeftButton, p);
        relayout();
    }
    // Captions in page order joined by commas, e.g. alpha.m,bravo.m,charlie.m,delta.m,echo.m for
    // FivePages, so any reorder shows up in one string comparison.
    QString order() const
    {
        QStringList l;
        for (int i = 0; i < pages->count(); ++i)
            l << pages->tabText(i);
        return l.join(QLatin1Char(','));
    }
};

// In a fresh Strip alpha.m is current, because the first page added to a QTabWidget becomes
// current. hints, dragNeedsDistanceAndPages and modifiedCaptionsAreRed rely on that.
const QStringList FivePages = {"alpha.m", "bravo.m", "charlie.m", "delta.m", "echo.m"};
}

class TestTabHeader : public QObject
{
    Q_OBJECT

private slots:
    // ---- Plain geometry ----------------------------------------------------

    void layout_data()
    {
        // widths are caption text widths, current and first are page indexes, tabs and close are
        // the expected rectangles as text, and scroll says whether the buttons are drawn.
        QTest::addColumn<QVector<int>>("widths");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("scroll");

        // With no widths nothing is drawn and no buttons are needed, with current -1 as well.
        QTest::newRow("no pages") << QVector<int>{} << -1 << 0 << 300 << "" << "0,0,0,0" << false;
        // Active: text + 16 + 18, top 0; inactive: text + 16, top 4.
        QTest::newRow("all fit") << QVector<int>{20, 30, 10} << 1 << 0 << 300
                                 << "0,4,36,24 36,0,100,24 100,4,126,24" << "84,10,92,18" << false;
        // The last tab may reach the right edge exactly; any other must
        // leave 75 pixels for the buttons.
        QTest::newRow("last tab reaches the edge") << QVector<int>{10, 50} << 1 << 0 << 110
                                                   << "0,4,26,24 26,0,110,24" << "94,10,102,18" << false;
        // At width 109 the last tab would end at 110, so scrolling starts. Tab 0 (0..26) stays
        // because it ends within 109 - 75 = 34, while the active tab and its close box are
        // dropped.
        QTest::newRow("last tab one pixel too wide") << QVector<int>{10, 50} << 1 << 0 << 109 << "0,4,26,24"
                                                     << "0,0,0,0" << true;
        // At width 120, tab 1 would end at 36 + 46 = 82, past 120 - 75 = 45. So it and the active
        // tab after it are dropped, and only tab 0 is drawn.
        QTest::newRow("middle tab hides the rest") << QVector<int>{20, 30, 10} << 2 << 0 << 120 << "0,4,36,24"
                                                   << "0,0,0,0" << true;
        // At width 157, tab 1 ends at 82 = 157 - 75 and the last, active tab at 126 <= 157, so all
        // three fit without buttons. The close box lies 16 to 8 pixels left of the active tab's
        // right edge: 110..118.
        QTest::newRow("middle tab just fits") << QVector<int>{20, 30, 10} << 2 << 0 << 157
                                              << "0,4,36,24 36,4,82,24 82,0,126,24" << "110,10,118,18" << false;
        // Starting at page 1 always draws the buttons. Pages 1 and 2 take 46 and 26 pixels from x
        // 0, and the active page 0 is off the strip, so the close box is zero.
        QTest::newRow("scrolled") << QVector<int>{20, 30, 10} << 0 << 1 << 300 << "0,4,46,24 46,4,72,24"
                                  << "0,0,0,0" << true;
        // Scrolled, the buttons are drawn: the last tab must clear them too.
        QTest::newRow("scrolled last tab under the buttons") << QVector<int>{20, 30, 10} << 2 << 1 << 125
                                                             << "0,4,46,24" << "0,0,0,0" << true;
        // A tab wider than the room (a long name in a narrow panel) is
        // drawn alone, under the buttons, rather than no tab at all.
        QTest::newRow("wide tab drawn alone") << QVector<int>{40, 230} << 1 << 1 << 300 << "0,0,264,24"
                                              << "248,10,256,18" << true;
    }
    // Besides the expected rectangles, every scrolled layout must keep each tab left of the
    // buttons unless it is the only tab drawn. The three buttons take 25, 25 and 17 pixels from
    // width - 75 to width - 8, top 4. Unscrolled, all three are zero.
    void layout()
    {
        QFETCH(QVector<int>, widths);
        QFETCH(int, current);
        QFETCH(int, first);
        QFETCH(int, width);
        const TTabStripLayout l = LayoutTabStrip(widths, current, first, width, 24);
        QTEST(rectsText(l.TabRects), "tabs");
        QTEST(rectText(l.CloseRect), "close");
        QTEST(l.ScrollNeeded, "scroll");
        if (l.ScrollNeeded) {
            for (const TPixRect &r : l.TabRects)
                QVERIFY2(r.Right <= width - TabButtonsWidth || l.TabRects.size() == 1, qPrintable(rectText(r)));
            QCOMPARE(rectText(l.ShiftLeftRect), rectText(TPixRect(width - 75, 4, width - 50, 24)));
            QCOMPARE(rectText(l.ShiftRightRect), rectText(TPixRect(width - 50, 4, width - 25, 24)));
            QCOMPARE(rectText(l.ListRect), rectText(TPixRect(width - 25, 4, width - 8, 24)));
        } else {
            QVERIFY(l.ListRect.IsZero() && l.ShiftLeftRect.IsZero() && l.ShiftRightRect.IsZero());
        }
        // TabStripTabsWidth must equal the sum, from first on, of each width + 16, plus 18 for the
        // active page. For all fit that is 36 + 64 + 26 = 126.
        QCOMPARE(TabStripTabsWidth(widths, current, first),
                 [&] {
                     int s = 0;
                     for (int i = qMax(0, first); i < widths.size(); ++i)
                         s += widths.at(i) + 16 + (i == current ? 18 : 0);
                     return s;
                 }());
    }

    // Where the strip starts so that the active tab is drawn whole.
    void firstVisibleForActive_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("expected");
        // Ten tabs of 40 + 16 pixels, the active one 18 wider, in 300 pixels.
        QTest::newRow("already drawn") << 2 << 0 << 0;
        // Tabs here are 56 wide and the active one 74, and a scrolled strip must end by 300 - 75 =
        // 225. From page 5, pages 5 and 6 take 112 and page 7 ends at 186; from page 4 it would
        // end at 242.
        QTest::newRow("past the right end") << 7 << 0 << 5;
        // Page 9 is last, but the strip is scrolled, so it must still clear the buttons. From 7 it
        // ends at 186, from 6 at 242.
        QTest::newRow("the last page clears the buttons") << 9 << 0 << 7;
        // An active page left of the first drawn one makes the strip start at that page.
        QTest::newRow("before the first drawn") << 1 << 3 << 1;
        // With no current page the given start is kept.
        QTest::newRow("no page") << -1 << 3 << 3;
    }
    void firstVisibleForActive()
    {
        QFETCH(int, current);
        QFETCH(int, first);
        const QVector<int> widths(10, 40);
        const int start = FirstVisibleForActive(widths, current, first, 300, 24);
        QTEST(start, "expected");
        // For a real current page, laying out from the returned start must draw the active tab,
        // and, when scrolling, end it before the shift-left button.
        if (current >= 0) {
            const TTabStripLayout l = LayoutTabStrip(widths, current, start, 300, 24);
            QVERIFY(l.ActiveDrawn >= 0);
            if (l.ScrollNeeded)
                QVERIFY(l.ActiveTabRect.Right <= l.ShiftLeftRect.Left);
        }
    }

    // The active tab wider than the strip: the strip starts at it and
    // shows it, as it shows any other active tab.
    void wideActiveTabIsShown()
    {
        // Page 1 is 264 wide, more than 225, so no start puts it left of the buttons. It becomes
        // the first drawn tab (index 0), as in the wide tab drawn alone layout row.
        const QVector<int> widths{40, 230};
        const int start = FirstVisibleForActive(widths, 1, 0, 300, 24);
        QCOMPARE(start, 1);
        QCOMPARE(LayoutTabStrip(widths, 1, start, 300, 24).ActiveDrawn, 0);
    }

    void strictHitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside") << QPoint(15, 15) << true;
        // PtInRectStrict excludes all four edges of 10,10,20,20, so only x and y from 11 to 19
        // count as inside.
        QTest::newRow("just inside the corner") << QPoint(11, 11) << true;
        QTest::newRow("left edge") << QPoint(10, 15) << false;
        QTest::newRow("right edge") << QPoint(20, 15) << false;
        QTest::newRow("top edge") << QPoint(15, 10) << false;
        QTest::newRow("bottom edge") << QPoint(15, 20) << false;
        QTest::newRow("outside") << QPoint(25, 15) << false;
    }
    void strictHitTest()
    {
        QFETCH(QPoint, point);
        QTEST(PtInRectStrict(TPixRect(10, 10, 20, 20), point), "inside");
    }

    void dropPositions_data()
    {
        // Drop positions are the drawn tabs' left edges (0, 1, 2) and the last tab's right edge
        // (3).
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("position");
        // Tabs 0..50, 50..80, 80..140.
        QTest::newRow("near the first left edge") << 5 << 0;
        // x 25 is 25 from both 0 and 50; the lower position is kept.
        QTest::newRow("tie between 0 and 50: the first wins") << 25 << 0;
        QTest::newRow("near the second") << 60 << 1;
        QTest::newRow("near the third") << 90 << 2;
        // x 110 is 30 from both 80 and 140; position 2, the left edge, is kept.
        QTest::newRow("tie between 80 and 140: the left edge wins") << 110 << 2;
        QTest::newRow("near the last right edge") << 130 << 3;
        // Any x past the last right edge maps to position 3.
        QTest::newRow("beyond the end") << 400 << 3;
    }
    void dropPositions()
    {
        QFETCH(int, x);
        const QVector<TPixRect> tabs = {TPixRect(0, 4, 50, 24), TPixRect(50, 0, 80, 24), TPixRect(80, 4, 140, 24)};
        QTEST(NearestDropPosition(tabs, x), "position");
        // With no drawn tabs there is no position: -1.
        QCOMPARE(NearestDropPosition({}, x), -1);
    }

    void dropMoves_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("index");
        // source and target are drawn positions; index is the page at which the dragged tab ends
        // up.
        QTest::newRow("onto its own left edge") << 0 << 1 << 1 << false << 1;
        // A target equal to source or source + 1 leaves the tab where it already is, so nothing
        // moves.
        QTest::newRow("onto the next tab's left edge") << 0 << 1 << 2 << false << 1;
        QTest::newRow("second before first") << 0 << 1 << 0 << true << 0;
        // Moving left, the page index is first + target: 2 + 0 = 2.
        QTest::newRow("second before first, scrolled") << 2 << 1 << 0 << true << 2;
        // Moving right, the source leaves a gap before the target, so the index is first + target
        // - 1: 0 + 3 - 1 = 2, or 1 + 3 - 1 = 3 when scrolled.
        QTest::newRow("first after the last of three") << 0 << 0 << 3 << true << 2;
        QTest::newRow("first after the last, scrolled") << 1 << 0 << 3 << true << 3;
    }
    void dropMoves()
    {
        QFETCH(int, first);
        QFETCH(int, source);
        QFETCH(int, target);
        QTEST(DropMovesTab(source, target), "moves");
        QTEST(DropPageIndex(first, source, target), "index");
        const QVector<TPixRect> tabs = {TPixRect(0, 4, 50, 24), TPixRect(50, 0, 80, 24), TPixRect(80, 4, 140, 24)};
        QFETCH(bool, moves);
        // A drop marker is produced exactly when the drop moves the tab.
        QCOMPARE(!DropMarkerPoints(tabs, source, target, 24).isEmpty(), moves);
    }

    // ---- The control -------------------------------------------------------

    void withoutPagesOrPageControl()
    {
        Strip s({}, 300);
        QVERIFY(s.header->TabRects.isEmpty());
        QVERIFY(!s.header->ScrollNeeded);
        // With PageControl cleared, clicks and drags must change nothing and produce no tabs, and
        // the header paints white where tabs would be.
        s.header->PageControl = nullptr;
        s.relayout();
        s.click(QPoint(10, 10));
        s.header->HeaderMouseMove(Qt::LeftButton, QPoint(100, 10));
        QVERIFY(s.header->TabRects.isEmpty());
        const QImage img = s.header->grab().toImage();
        QCOMPARE(img.pixelColor(5, 20), QColor(Qt::white));
    }

    void closeBox_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("closes");
        QTest::newRow("inside") << "centre" << 1;
        QTest::newRow("on the left edge") << "left" << 0;
        QTest::newRow("on the right edge") << "right" << 0;
        QTest::newRow("on the top edge") << "top" << 0;
    }
    void closeBox()
    {
        QFETCH(QString, where);
        Strip s(FivePages, 600);
        s.pages->setCurrentIndex(2);
        s.relayout();
        // The spy records each close request; its argument must be the widget of page 2, the
        // current page.
        QSignalSpy closed(s.header, &TmyPageHeader::OnCloseTab);
        const TPixRect c = s.header->CloseRect;
        QPoint p = centre(c);
        // Points on the close box's left, right or top edge fall outside the strict hit test and
        // must not close.
        if (where == "left")
            p.setX(c.Left);
        else if (where == "right")
            p.setX(c.Right);
        else if (where == "top")
            p.setY(c.Top);
        // Real mouse events, so the wiring is covered too.
        QTest::mouseClick(s.header, Qt::LeftButton, {}, p);
        QTEST(int(closed.count()), "closes");
        if (!closed.isEmpty())
            QCOMPARE(closed.first().first().value<QWidget *>(), s.pages->widget(2));
        // After release the close box is no longer pressed, and the request does not change the
        // current page, which stays 2.
        QVERIFY(!s.header->ClosePressed);
        QCOMPARE(s.pages->currentIndex(), 2);
    }

    void hints()
    {
        Strip s(FivePages, 600);
        // alpha.m is current, so the close box lies inside its tab. On the box the hint is Close,
        // and on the box's left edge it falls back to the caption. Past the last tab, at x 590,
        // there is no hint.
        s.header->HeaderMouseMove(Qt::NoButton, centre(s.header->CloseRect));
        QCOMPARE(s.header->toolTip(), QString("Close"));
        s.header->HeaderMouseMove(Qt::NoButton, QPoint(s.header->CloseRect.Left, 14));
        QCOMPARE(s.header->toolTip(), QString("alpha.m"));
        s.header->HeaderMouseMove(Qt::NoButton, centre(s.header->TabRects.at(3)));
        QCOMPARE(s.header->toolTip(), QString("delta.m"));
        s.header->HeaderMouseMove(Qt::NoButton, QPoint(590, 14));
        QCOMPARE(s.header->toolTip(), QString());
    }

    void releaseOverInactiveTabActivates()
    {
        Strip s(FivePages, 600);
        // Releasing over an inactive tab makes it current.
        s.click(centre(s.header->TabRects.at(3)));
        QCOMPARE(s.pages->currentIndex(), 3);
        // The edge between two tabs belongs to neither.
        s.click(QPoint(s.header->TabRects.at(1).Left, 14));
        QCOMPARE(s.pages->currentIndex(), 3);
    }

    void scrolling()
    {
        QStringList captions;
        for (int i = 1; i <= 8; ++i)
            captions << QStringLiteral("script_%1.m").arg(i);
        Strip s(captions, 260);
        // Eight captions in 260 pixels don't fit, so only some tabs are drawn, each left of the
        // buttons.
        QVERIFY(s.header->ScrollNeeded);
        QVERIFY(s.header->TabRects.size() < captions.size());
        for (const TPixRect &r : s.header->TabRects)
            QVERIFY(r.Right <= 260 - TabButtonsWidth);

        const TPixRect right = s.header->ShiftRightRect;
        s.click(QPoint(right.Left, 14)); // on the edge: nothing
        QCOMPARE(s.header->FirstVisibleTab, 0);
        // Twelve clicks exceed the seven steps available: FirstVisibleTab stops at the last page,
        // 7, and the button is released each time.
        for (int i = 0; i < 12; ++i)
            s.click(centre(right));
        QCOMPARE(s.header->FirstVisibleTab, captions.size() - 1);
        QVERIFY(!s.header->ShiftRightPressed);
        for (int i = 0; i < 12; ++i)
            s.click(centre(s.header->ShiftLeftRect));
        QCOMPARE(s.header->FirstVisibleTab, 0);

        // Once every remaining tab fits, a resize scrolls back to the start.
        s.click(centre(right));
        s.click(centre(right));
        QCOMPARE(s.header->FirstVisibleTab, 2);
        // At 200 pixels the tabs from page 2 still don't fit, so the start stays. At TabsWidth() +
        // 400 they do, and the strip returns to page 0.
        s.header->resize(200, 24);
        QCOMPARE(s.header->FirstVisibleTab, 2);
        s.header->resize(s.header->TabsWidth() + 400, 24);
        QCOMPARE(s.header->FirstVisibleTab, 0);
    }

    // Each script opened becomes active and its tab, close box included,
    // comes into view clear of the scroll buttons; scrolling away from it
    // afterwards is left alone.
    void activePageComesIntoView()
    {
        // Starts with no pages and adds 14 one at a time, each made current before the next
        // layout.
        Strip s({}, 300);
        const auto wholeInView = [&s] {
            // The active tab counts as in view when it and its close box are drawn and it ends
            // before the shift-left button, or by the right edge when no buttons are shown.
            const int right = s.header->ScrollNeeded ? s.header->ShiftLeftRect.Left : 300;
            return !s.header->ActiveTabRect.IsZero() && !s.header->CloseRect.IsZero()
                   && s.header->ActiveTabRect.Right <= right;
        };
        for (int i = 1; i <= 14; ++i) {
            s.pages->setCurrentIndex(s.pages->addTab(new QWidget, QStringLiteral("script_%1.m").arg(i)));
            s.relayout();
            QVERIFY2(wholeInView(), qPrintable(QString::number(i)));
        }
        // By the fourteenth page the strip has scrolled.
        QVERIFY(s.header->FirstVisibleTab > 0);
        s.pages->setCurrentIndex(0);
        s.relayout();
        QCOMPARE(s.header->FirstVisibleTab, 0);
        // Scrolling right past the active page 0 is honoured: the start moves to 1 and the active
        // tab goes out of view rather than being pulled back.
        s.click(centre(s.header->ShiftRightRect));
        QCOMPARE(s.header->FirstVisibleTab, 1);
        QVERIFY(s.header->ActiveTabRect.IsZero());
        // Ctrl+Tab's way to the last page.
        s.pages->setCurrentIndex(s.pages->count() - 1);
        s.relayout();
        QVERIFY(wholeInView());
        // A resize after which the tabs from the first one drawn all fit
        // went back to the first page, the active tab out of view.
        for (const int width : {260, 520, 300}) {
            // After each resize the last, active page must still be drawn whole and clear of the
            // buttons.
            s.header->resize(width, 24);
            const int right = s.header->ScrollNeeded ? s.header->ShiftLeftRect.Left : width;
            QVERIFY2(!s.header->ActiveTabRect.IsZero() && s.header->ActiveTabRect.Right <= right,
                     qPrintable(QString::number(width)));
        }
    }

    void pageList()
    {
        QStringList captions;
        for (int i = 1; i <= 8; ++i)
            captions << QStringLiteral("page_%1.m").arg(i);
        // An ampersand in a caption is doubled in the menu text so it is not taken as a mnemonic;
        // the comparison below undoes the doubling.
        captions[5] = "a&b.m";
        Strip s(captions, 260);
        s.click(centre(s.header->ListRect));
        QVERIFY(!s.header->ListPressed);
        // The menu lists every page in order, each action named menu_it_ followed by its page
        // index.
        const QList<QAction *> items = s.header->TabMenu->actions();
        QCOMPARE(items.size(), captions.size()); // all pages, not only hidden ones
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->objectName(), QStringLiteral("menu_it_%1").arg(i));
            QCOMPARE(items.at(i)->text().replace("&&", "&"), captions.at(i));
        }
        // Choosing page 5 makes it current and the first drawn tab.
        s.header->TabMenu->findChild<QAction *>("menu_it_5")->trigger();
        s.header->TabMenu->hide();
        QCOMPARE(s.pages->currentIndex(), 5);
        QCOMPARE(s.header->FirstVisibleTab, 5);

        // A name whose suffix is no page number changes nothing.
        QAction stray("x");
        stray.setObjectName("menu_it_x");
        // An object name whose suffix is not a number is ignored, so FirstVisibleTab stays 5.
        s.header->TabMenuItemClick(&stray);
        QCOMPARE(s.header->FirstVisibleTab, 5);
    }

    void dragging_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("targetTab"); // drawn tab whose left edge is aimed at; -1: last right edge
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("marker");

        const QString unchanged = FivePages.join(',');
        QTest::newRow("second before first") << 0 << 1 << 0 << "bravo.m,alpha.m,charlie.m,delta.m,echo.m" << true;
        QTest::newRow("first after the last") << 0 << 0 << -1 << "bravo.m,charlie.m,delta.m,echo.m,alpha.m" << true;
        QTest::newRow("onto its own left edge") << 0 << 1 << 1 << unchanged << false;
        QTest::newRow("onto the next tab's left edge") << 0 << 1 << 2 << unchanged << false;
        // Scrolled by 2, delta.m is drawn second (source 1). Dropping on charlie.m's left edge
        // (target 0) puts it at page 2 + 0 = 2.
        QTest::newRow("scrolled: second visible before first")
            << 2 << 3 << 0 << "alpha.m,bravo.m,delta.m,charlie.m,echo.m" << true;
        // Scrolled by 1, bravo.m is drawn first. The last right edge is position 4, so it goes to
        // page 1 + 4 - 1 = 4, the end.
        QTest::newRow("scrolled: first visible after the last")
            << 1 << 1 << -1 << "alpha.m,charlie.m,delta.m,echo.m,bravo.m" << true;
    }
    void dragging()
    {
        QFETCH(int, first);
        QFETCH(int, current);
        QFETCH(int, targetTab);
        // At 700 pixels all five tabs fit, so setting FirstVisibleTab only skips pages, and
        // TabRects holds 5 - first rectangles.
        Strip s(FivePages, 700);
        s.header->FirstVisibleTab = first;
        s.pages->setCurrentIndex(current);
        s.relayout();
        QCOMPARE(s.header->TabRects.size(), FivePages.size() - first);

        const TPixRect active = s.header->ActiveTabRect;
        const int x = targetTab < 0 ? s.header->TabRects.last().Right : s.header->TabRects.at(targetTab).Left;
        // Pressed at the far end of the active tab, so the drag is long
        // enough to count even onto the tab's own edges.
        const QPoint down(x > (active.Left + active.Right) / 2 ? active.Left + 3 : active.Right - 3, 14);
        const QPoint to(x, 14);
        s.header->HeaderMouseDown(Qt::LeftButton, down);
        // A press on the active tab makes it the drag source, counted in drawn positions: current
        // - first.
        QCOMPARE(s.header->DragSource, current - first);
        s.header->HeaderMouseMove(Qt::LeftButton, to);
        QVERIFY(s.header->DragTarget >= 0);
        // After the move, a marker must be drawn only when the drop would move the tab.
        s.relayout();
        QFETCH(bool, marker);
        QCOMPARE(!DropMarkerPoints(s.header->TabRects, s.header->DragSource, s.header->DragTarget, 24).isEmpty(),
                 marker);
        // Release applies the move and ends the drag, which sets the source back to -1.
        s.header->HeaderMouseUp(Qt::LeftButton, to);
        QTEST(s.order(), "order");
        QCOMPARE(s.header->DragSource, -1);
        // The dragged page stays the active one.
        QCOMPARE(s.pages->tabText(s.pages->currentIndex()), FivePages.at(current));
    }

    void dragNeedsDistanceAndPages()
    {
        Strip s(FivePages, 700);
        // Page 0 is current, so the press is on the active tab. A 15-pixel move is under 20, so no
        // target is set and the order stays.
        const QPoint down = centre(s.header->ActiveTabRect);
        // Within 20 pixels no target is shown.
        s.header->HeaderMouseDown(Qt::LeftButton, down);
        s.header->HeaderMouseMove(Qt::LeftButton, down + QPoint(15, 0));
        QCOMPARE(s.header->DragTarget, -1);
        s.header->HeaderMouseUp(Qt::LeftButton, down + QPoint(15, 0));
        QCOMPARE(s.order(), FivePages.join(','));

        // A drag starts only on the active tab.
        s.header->HeaderMouseDown(Qt::LeftButton, centre(s.header->TabRects.at(2)));
        QCOMPARE(s.header->DragSource, -1);
        s.header->HeaderMouseUp(Qt::LeftButton, centre(s.header->TabRects.at(2)));

        // With a single page there is nowhere to move to, so even a 200-pixel drag shows no
        // target.
        Strip one({"only.m"}, 400);
        const QPoint p = centre(one.header->ActiveTabRect);
        one.header->HeaderMouseDown(Qt::LeftButton, p);
        one.header->HeaderMouseMove(Qt::LeftButton, p + QPoint(200, 0));
        QCOMPARE(one.header->DragTarget, -1);
        one.header->HeaderMouseUp(Qt::LeftButton, p + QPoint(200, 0));
        QCOMPARE(one.order(), QString("only.m"));
    }

    void modifiedCaptionsAreRed()
    {
        // A leading * marks a modified caption. Page 0 is current, so the strip has an active
        // modified tab, an inactive modified tab and an unmodified one.
        Strip s({"*MMMMMM", "*MMMMMM", "MMMMMM"}, 500);
        const QImage img = s.header->grab().toImage();
        // Strongly red pixels (the full red of an active modified caption
        // only; the inactive one is darker).
        auto strongRed = [&](const TPixRect &r) {
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 100)
                        return true;
                }
            return false;
        };
        // anyRed also accepts the darker red: red at least 61 above green.
        auto anyRed = [&](const TPixRect &r) {
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.red() - c.green() > 60)
                        return true;
                }
            return false;
        };
        const auto &tabs = s.header->TabRects;
        QVERIFY(strongRed(tabs.at(0)));
        QVERIFY(anyRed(tabs.at(1)));
        QVERIFY(!strongRed(tabs.at(1)));
        QVERIFY(!anyRed(tabs.at(2)));
    }
};

QTEST_MAIN(TestTabHeader)
#include "test_tabstrip.moc"
