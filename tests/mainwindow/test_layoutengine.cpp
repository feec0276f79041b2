// The panel layout engine: built-in layouts, geometry, splitter drags, tab
// moves and the saved arrangement in local.ini.
#include "core/tinifile.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/layoutexpression.h"
#include "mainwindow/layoutfit.h"
#include "mainwindow/savedlayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Registers the three types with Qt's meta-type system so that addColumn and QFETCH can carry them
// as test data: TTabMove in tabMenuMoves, TWindowPlacement in windowPlacement, and
// std::optional<int> in the tests where an empty value marks a dragged arrangement and a set one
// the margin of a built layout.
Q_DECLARE_METATYPE(TTabMove)
Q_DECLARE_METATYPE(TWindowPlacement)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Names a control the way Dump and the fault messages write it: "P" and the index for a panel, "s"
// and the index for a splitter. Panel 3 gives "P3" and splitter 0 gives "s0".
QString ControlName(TControlRef c)
{
    return (c.kind == TControlRef::Panel ? QStringLiteral("P") : QStringLiteral("s")) + QString::number(c.index);
}

// Gives the short code for a tab that the expected strings use. The Current Folder tab that also
// holds the path panel is "F*", a tab with one frame gets that frame's letters, and any other mix
// gets "?".
QString TabCode(const TPanelTab &tab)
{
    // The vector comparison depends on order, so a tab holding CurrentPath before DirFiles does
    // not become "F*". It falls through to "?" instead.
    if (tab.Frames == QVector<TFrameId>{TFrameId::DirFiles, TFrameId::CurrentPath})
        return QStringLiteral("F*");
    // An empty tab, or a tab with two frames other than the Current Folder pair, ends here as "?".
    if (tab.Frames.size() != 1)
        return QStringLiteral("?");
    switch (tab.Frames.first()) {
    case TFrameId::Console: return QStringLiteral("C");
    case TFrameId::Scripts: return QStringLiteral("S");
    case TFrameId::VarList: return QStringLiteral("V");
    case TFrameId::VarView: return QStringLiteral("VV");
    case TFrameId::History: return QStringLiteral("H");
    case TFrameId::DirFiles: return QStringLiteral("F");
    case TFrameId::CurrentPath: return QStringLiteral("CP");
    }
    // Reached only by a TFrameId value that no case above lists.
    return QStringLiteral("?");
}

// Tabs of every panel in the notation of the layout tables: "C H VV | S V F*";
// "-" for a panel without tabs. A caption that does not match its frame shows.
QString TabCodes(const TArrangement &a)
{
    // Joining with " | " keeps the panels in index order, so the n-th field of an expected string
    // is panel n.
    QStringList panels;
    for (const TLayoutPanel &p : a.Panels) {
        QStringList tabs;
        for (const TPanelTab &t : p.Tabs) {
            QString code = TabCode(t);
            // The caption is compared only with the caption of the first frame. A tab with no
            // frames therefore always shows its caption in parentheses, and the "F*" tab is judged
            // by the DirFiles caption.
            if (t.Frames.isEmpty() || t.Caption != FrameCaption(t.Frames.first()))
                code += QStringLiteral("(") + t.Caption + QStringLiteral(")");
            tabs << code;
        }
        panels << (tabs.isEmpty() ? QStringLiteral("-") : tabs.join(QLatin1Char(' ')));
    }
    return panels.join(QStringLiteral(" | "));
}

// The letters always come out in the order T, L, R, B, whatever order the flags were set in. Top,
// right and bottom give "TRB", as layout 9's P3 does in wholeLayoutAsText.
QString Anchors(TAnchors a)
{
    QString s;
    if (a & akTop) s += QLatin1Char('T');
    if (a & akLeft) s += QLatin1Char('L');
    if (a & akRight) s += QLatin1Char('R');
    if (a & akBottom) s += QLatin1Char('B');
    return s;
}

// Writes left,top then widthxheight. A panel at 0,68 that is 533 by 450 reads "0,68 533x450".
QString BoundsText(const TBounds &b)
{
    return QStringLiteral("%1,%2 %3x%4").arg(b.Left).arg(b.Top).arg(b.Width).arg(b.Height);
}

// A whole arrangement as text: one line per panel and splitter, then the
// bottom lists.
QString Dump(const TArrangement &a)
{
    QStringList lines;
    for (int i = 0; i < a.Panels.size(); ++i) {
        const TLayoutPanel &p = a.Panels.at(i);
        QStringList tabs;
        for (const TPanelTab &t : p.Tabs)
            tabs << TabCode(t);
        // The tabs on a panel line carry no captions, unlike TabCodes, so a Dump comparison checks
        // frames and geometry but not captions.
        lines << QStringLiteral("P%1 %2 %3: %4").arg(i).arg(BoundsText(p.Bounds), Anchors(p.Anchors),
                                                    tabs.join(QLatin1Char(' ')));
    }
    for (int i = 0; i < a.Splitters.size(); ++i) {
        const TLayoutSplitter &s = a.Splitters.at(i);
        // Renders a list of attached controls in brackets and in stored order, so a reordered
        // Attached list changes the text.
        auto list = [](const QVector<TControlRef> &refs) {
            QStringList names;
            for (const TControlRef r : refs)
                names << ControlName(r);
            return QStringLiteral("[") + names.join(QLatin1Char(' ')) + QStringLiteral("]");
        };
        // Attached is indexed by side. A vertical bar lists its left side and then its right side,
        // and a horizontal bar lists above and then below. "[P0] [P1]" therefore reads from the
        // first side to the second.
        const QString first = list(s.Attached[s.Vertical ? sdLeft : sdAbove]);
        const QString second = list(s.Attached[s.Vertical ? sdRight : sdBelow]);
        lines << QStringLiteral("s%1 %2 %3 %4 %5 %6")
                     .arg(i)
                     .arg(s.Vertical ? QStringLiteral("v") : QStringLiteral("h"), BoundsText(s.Bounds),
                          Anchors(s.Anchors), first, second);
    }
    // The bottom line lists every panel before any splitter, each group in its stored order. A
    // list that holds the right controls in another order still fails a Dump comparison.
    QStringList bottom;
    for (const int i : a.BottomPanels)
        bottom << QStringLiteral("P%1").arg(i);
    for (const int i : a.BottomSplitters)
        bottom << QStringLiteral("s%1").arg(i);
    lines << QStringLiteral("bottom: ") + bottom.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

// Keeps only the bounds of panels and then splitters, one line each. Two arrangements whose tabs,
// anchors or bottom lists differ still compare equal here, which is what the fit and restore
// checks want.
QString GeometryDump(const TArrangement &a)
{
    QStringList lines;
    for (const TLayoutPanel &p : a.Panels)
        lines << BoundsText(p.Bounds);
    for (const TLayoutSplitter &s : a.Splitters)
        lines << BoundsText(s.Bounds);
    return lines.join(QLatin1Char('\n'));
}


// Paints every control into a grid of the client area and checks that each
// pixel below the ribbon is covered exactly once and nothing else is.
QString CoverageFault(const TArrangement &a)
{
    // The grid has one counter per pixel of the whole client area, including the ribbon rows.
    // Those rows are never checked at the end; a control is kept out of them by the bounds check
    // before painting.
    const int w = a.ClientSize.width();
    const int h = a.ClientSize.height();
    QVector<quint8> hits(w * h, 0);
    for (const TControlRef c : AllControls(a)) {
        const TBounds &b = a.Bounds(c);
        // A negative width or height is reported before painting. Otherwise the paint loops would
        // simply skip that control and its pixels would show up as uncovered elsewhere.
        if (b.Width < 0 || b.Height < 0)
            return ControlName(c) + QStringLiteral(" has a negative size");
        // A control that starts above RibbonHeight or ends past the right or bottom edge is
        // reported here, before its pixels are counted. This also keeps every index inside the
        // grid.
        if (b.Left < 0 || b.Top < RibbonHeight || b.Right() > w || b.Bottom() > h)
            return ControlName(c) + QStringLiteral(" leaves the panel area: ") + BoundsText(b);
        for (int y = b.Top; y < b.Bottom(); ++y) {
            quint8 *row = hits.data() + y * w;
            for (int x = b.Left; x < b.Right(); ++x)
                ++row[x];
        }
    }
    // Only the rows from RibbonHeight down are scanned, and the first pixel covered zero times or
    // more than once is reported. An empty result means the controls tile the panel area exactly.
    for (int y = RibbonHeight; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (hits.at(y * w + x) != 1)
                return QStringLiteral("pixel %1,%2 is covered %3 times").arg(x).arg(y).arg(hits.at(y * w + x));
    return QString();
}

// The bottom lists must name exactly the controls that end at the client bottom.
QString BottomListFault(const TArrangement &a)
{
    // Membership in the bottom list must match whether the control's bottom edge equals the client
    // height exactly. A control that ends one pixel short counts as not reaching the bottom.
    for (const TControlRef c : AllControls(a)) {
        const bool listed = c.kind == TControlRef::Panel ? a.BottomPanels.contains(c.index)
                                                         : a.BottomSplitters.contains(c.index);
        // With a margin the lowest controls still end at the client height. In layout 9 at
        // 1200x800 with margin 20, the lower row ends at 800 and is listed.
        const bool atBottom = a.Bounds(c).Bottom() == a.ClientSize.height();
        if (listed != atBottom)
            return ControlName(c) + (listed ? QStringLiteral(" is listed but does not reach the bottom")
                                            : QStringLiteral(" reaches the bottom but is not listed"));
    }
    return QString();
}

// The panels' widths, or heights, in panel order: "312 597 447".
QString Extents(const TArrangement &a, bool widths)
{
    // Joins the widths or heights with single blanks in panel order, matching the extents strings
    // of fitInProportion and restoreOnAnotherWindowSize.
    QStringList out;
    for (const TLayoutPanel &p : a.Panels)
        out << QString::number(widths ? p.Bounds.Width : p.Bounds.Height);
    return out.join(QLatin1Char(' '));
}

// Five window sizes shared by layoutsTile and fitFollowsEverySize. They include an odd 1001x703, a
// small 800x600 and a tall 2560x1417, so rounding and small rooms are both exercised.
const QVector<QSize> &WindowSizes()
{
    // A function-local static is built once, on first use, and every data row returns the same
    // vector.
    static const QVector<QSize> sizes = {QSize(1600, 900), QSize(1001, 703), QSize(1366, 768),
                                         QSize(800, 600), QSize(2560, 1417)};
    return sizes;
}

} // namespace

// Tests the layout engine as plain values: arrangements are built, dragged, fitted to sizes,
// written to local.ini and read back, and the geometry and tabs are compared as text.
class TestLayoutEngine : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;

    // init creates a new temporary directory for each test function, so this file starts absent in
    // every test.
    QString iniPath() const { return tmp->filePath(QStringLiteral("local.ini")); }

    // Writes the arrangement as a save does, then patches one key of the
    // section, and reads the section back from the file.
    TSavedLayout saveAndRead(const TArrangement &a, const TWindowPlacement &w, const QString &key = QString(),
                             const QString &value = QString())
    {
        // Removing the file first stops a key written earlier in the same test from surviving into
        // the section read back.
        QFile::remove(iniPath());
        {
            // The TIniFile lives only inside this block, so its life has ended before
            // ReadLayoutFile opens the same path.
            TIniFile ini(iniPath());
            WriteLayoutSection(ini, SavedLayoutOf(a, w));
            // The patch overwrites the written value of one key. This is how damagedGeometry and
            // damagedTabs damage a single entry of an otherwise whole section.
            if (!key.isEmpty())
                ini.WriteString(QStringLiteral("Layout"), key, value);
        }
        const std::optional<TSavedLayout> saved = ReadLayoutFile(iniPath());
        // Only a warning is logged; the default TSavedLayout returned instead makes the caller's
        // comparisons fail where they can be seen.
        if (!saved)
            qWarning("the written local.ini was not found");
        return saved.value_or(TSavedLayout());
    }

    // Writes a raw file with its own [General] and [Layout] headers and the given body, bypassing
    // WriteLayoutSection, so the parsing of hand-made keys can be tested. An unreadable file gives
    // a default TSavedLayout.
    TSavedLayout readSection(const QByteArray &body)
    {
        QFile f(iniPath());
        if (!f.open(QIODevice::WriteOnly))
            qWarning("cannot write local.ini");
        // An empty body leaves a [Layout] header with no keys, which noIniFile uses as the file
        // without the section.
        f.write("[General]\nVersion=1\n[Layout]\n" + body);
        f.close();
        return ReadLayoutFile(iniPath()).value_or(TSavedLayout());
    }

    // Layout 29 with two tabs moved and two bars dragged: what a session leaves.
    static TArrangement workedLayout29()
    {
        // At 1600x900 the upper row is 450 high and the columns are 533, 533 and 524. The two
        // drags below move s4 down by 20 and s0 left by 40, so P0 becomes 493 wide and the rows
        // 470 and 357 high.
        TArrangement a = BuildLayout(29, QSize(1600, 900));
        // The tab move below takes panel 1's tab, Scripts, which this makes the shown one first.
        TabShown(a, 1, 0);
        MoveTabToPanel(a, 1, 0);  // Scripts next to Variables, P1 left empty
        MoveTabToPanel(a, 3, 4);  // Current Folder with the path bar next to Console
        DragSplitter(a, 4, 20);
        DragSplitter(a, 0, -40);
        // Set here so that roundTrip can check that HideSingles survives the file.
        a.HideSingles = true;
        return a;
    }

private slots:
    void init()
    {
        // Each test gets a new directory, and cleanup deletes it together with any local.ini
        // written into it.
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
    }
    void cleanup()
    {
        delete tmp;
        tmp = nullptr;
    }

    // ---- Building ------------------------------------------------------------

    void layoutsTile_data()
    {
        // Every layout at each of the five sizes, with and without LoadLayoutBottomMargin, gives
        // ten rows per layout.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("margin");
        for (int n = 1; n <= LayoutCount; ++n)
            for (const QSize &s : WindowSizes())
                for (const int m : {0, LoadLayoutBottomMargin})
                    QTest::addRow("layout %d %dx%d margin %d", n, s.width(), s.height(), m) << n << s << m;
    }
    void layoutsTile()
    {
        QFETCH(int, layout);
        QFETCH(QSize, size);
        QFETCH(int, margin);
        const TArrangement a = BuildLayout(layout, size, margin);
        QCOMPARE(a.LayoutIndex, layout);
        QVERIFY(!a.Panels.isEmpty());
        QCOMPARE(CoverageFault(a), QString());
        QCOMPARE(TilingFault(a), QString());
        QCOMPARE(BottomListFault(a), QString());
        // A freshly built panel shows its first tab, which also shows that no built panel is left
        // without tabs.
        for (const TLayoutPanel &p : a.Panels)
            QCOMPARE(p.ActiveTab, 0);
        // Every built-in layout places all seven frames, each once.
        for (const TFrameId f : AllFrames()) {
            // Frames are counted inside every tab, so the "F*" tab counts once for DirFiles and
            // once for CurrentPath.
            int count = 0;
            for (const TLayoutPanel &p : a.Panels)
                for (const TPanelTab &t : p.Tabs)
                    count += t.Frames.count(f);
            QCOMPARE(count, 1);
        }
    }

    void tabAssignment_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("tabs");
        // Row n is checked against entry n-1. Only layout 19 places the path panel ("CP") and the
        // file list ("F") on tabs of their own.
        const char *expected[LayoutCount] = {
            "C H VV | S V F*",
            "C H VV | S V F*",
            "V F* | C VV | S H",
            "V F* | S VV | C H",
            "V F* | S VV | C H",
            "V | F* | C H S VV",
            "V H | F* S | C VV",
            "S VV | C H | V F*",
            "V | S VV | F* | C H",
            "V | F* | H | C S VV",
            "F* VV | V | S | C H",
            "C S VV | V | F* | H",
            "S | C | V H | F* VV",
            "V H | F* | S | C VV",
            "V | F* | S | C H VV",
            "S | C | H | V F* VV",
            "V F* VV | S | C | H",
            "V | C VV | F* H | S",
            "V VV | S | CP | C H | F",
            "V | H | C | S | F* VV",
            "V | F* | H | C | S VV",
            "V | F* | H VV | C | S",
            "V | F* | H | C VV | S",
            "V | F* | H | S | C VV",
            "V | F* | H | S | C VV",
            "V | F* | H | C VV | S",
            "V | H | F* | C VV | S",
            "V F* | VV | H | C | S",
            "V | S | VV | F* | C | H",
        };
        for (int n = 1; n <= LayoutCount; ++n)
            QTest::addRow("layout %d", n) << n << QString::fromLatin1(expected[n - 1]);
    }
    void tabAssignment()
    {
        QFETCH(int, layout);
        QFETCH(QString, tabs);
        // Tab assignment is checked at one size only, 1600x900.
        QCOMPARE(TabCodes(BuildLayout(layout, QSize(1600, 900))), tabs);
    }

    void wholeLayoutAsText_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("margin");
        // In the layout 29 row, the 832 rows below the ribbon at 68 split into 450, a 5-pixel bar
        // and 377, which sum to 832. The columns split into 533, 5, 533, 5 and 524, which sum to
        // 1600.
        QTest::addColumn<QString>("text");
        // Thirds of 1600 are 533; the last column takes the rest, 524.
        QTest::newRow("layout 29 at 1600x900") << 29 << QSize(1600, 900) << 0
            << "P0 0,68 533x450 TL: V\n"
               "P1 538,68 533x450 TL: S\n"
               "P2 1076,68 524x450 TLR: VV\n"
               "P3 0,523 533x377 TLB: F*\n"
               "P4 538,523 533x377 TLB: C\n"
               "P5 1076,523 524x377 TLRB: H\n"
               "s0 v 533,68 5x450 TL [P0] [P1]\n"
               "s1 v 1071,68 5x450 TL [P1] [P2]\n"
               "s2 v 533,523 5x377 TLB [P3] [P4]\n"
               "s3 v 1071,523 5x377 TLB [P4] [P5]\n"
               "s4 h 0,518 1600x5 TLR [P0 P1 P2 s0 s1] [P3 P4 P5 s2 s3]\n"
               "bottom: P3 P4 P5 s2 s3";
        // Half of 1001 is 500.5, rounded to the even 500.
        QTest::newRow("layout 1 at 1001x703") << 1 << QSize(1001, 703) << 0
            << "P0 0,68 500x635 TLB: C H VV\n"
               "P1 505,68 496x635 TLRB: S V F*\n"
               "s0 v 500,68 5x635 TLB [P0] [P1]\n"
               "bottom: P0 P1 s0";
        // W3 = 334, H2 = 352 (351.5 to even); P3 starts after P2 and its bar.
        QTest::newRow("layout 17 at 1001x703") << 17 << QSize(1001, 703) << 0
            << "P0 0,68 334x635 TLB: V F* VV\n"
               "P1 339,68 662x352 TLRB: S\n"
               "P2 339,425 331x278 LB: C\n"
               "P3 675,425 326x278 LRB: H\n"
               "s0 v 334,68 5x635 TLB [P0] [P1 P2 s2]\n"
               "s1 v 670,425 5x278 LB [P2] [P3]\n"
               "s2 h 339,420 662x5 LRB [P1] [P2 P3 s1]\n"
               "bottom: P0 P2 P3 s0 s1";
        // Halves of 780 (the margin taken off); the lower row and the full
        // height bar still reach the bottom.
        QTest::newRow("layout 9 at 1200x800 margin 20") << 9 << QSize(1200, 800) << 20
            << "P0 0,68 600x390 TLR: V\n"
               "P1 605,68 595x390 TR: S VV\n"
               "P2 0,463 600x337 TLRB: F*\n"
               "P3 605,463 595x337 TRB: C H\n"
               "s0 v 600,68 5x732 TRB [P0 P2 s1] [P1 P3 s2]\n"
               "s1 h 0,458 600x5 TLR [P0] [P2]\n"
               "s2 h 605,458 595x5 TR [P1] [P3]\n"
               "bottom: P2 P3 s0";
    }
    void wholeLayoutAsText()
    {
        QFETCH(int, layout);
        QFETCH(QSize, size);
        QFETCH(int, margin);
        QFETCH(QString, text);
        // Dump covers bounds, anchors, tab codes, attached lists and bottom lists, so every part
        // of the built arrangement must match the text.
        QCOMPARE(Dump(BuildLayout(layout, size, margin)), text);
    }

    // Zero, one past the last layout and a negative number each lie outside the range that
    // BuildLayout builds.
    void layoutOutsideRangeBuildsNothing_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("zero") << 0;
        QTest::newRow("thirty") << 30;
        QTest::newRow("negative") << -1;
    }
    void layoutOutsideRangeBuildsNothing()
    {
        QFETCH(int, layout);
        const TArrangement a = BuildLayout(layout, QSize(1600, 900));
        QVERIFY(a.Panels.isEmpty());
        QVERIFY(a.Splitters.isEmpty());
        // The index that was asked for is kept even though nothing was built, so LayoutIndex alone
        // does not show that an arrangement has panels.
        QCOMPARE(a.LayoutIndex, layout);
    }

    void tinyWindowGivesNoNegativeRectangles()
    {
        for (int n = 1; n <= LayoutCount; ++n) {
            // At 40x80 only 12 rows remain below a 68-high ribbon, too few for MinPanelExtent, so
            // only non-negative sizes are required here, not coverage.
            const TArrangement a = BuildLayout(n, QSize(40, 80));
            for (const TControlRef c : AllControls(a)) {
                const QRect r = a.Bounds(c).Rect();
                QVERIFY2(r.width() >= 0 && r.height() >= 0, qPrintable(QStringLiteral("layout %1").arg(n)));
            }
        }
    }

    // ---- Following the window ---------------------------------------------------

    // Every layout, as built and after drags, laid out for every size
    // tiles the panel area with its bottom lists at the bottom; a built one
    // is the layout built for that size; a tiny size leaves nothing
    // negative; back at its own size each comes back as it was.
    void fitFollowsEverySize_data()
    {
        QTest::addColumn<int>("layout");
        // A set value is the margin the layout was built with and marks it as built-in; an empty
        // value marks a dragged arrangement.
        QTest::addColumn<std::optional<int>>("builtInMargin"); // none: dragged
        for (int n = 1; n <= LayoutCount; ++n) {
            QTest::addRow("layout %d as built", n) << n << std::optional<int>(0);
            QTest::addRow("layout %d as the chooser builds it", n) << n << std::optional<int>(LoadLayoutBottomMargin);
            QTest::addRow("layout %d dragged", n) << n << std::optional<int>();
        }
    }
    void fitFollowsEverySize()
    {
        QFETCH(int, layout);
        QFETCH(std::optional<int>, builtInMargin);
        TArrangement a = BuildLayout(layout, QSize(1600, 900), builtInMargin.value_or(0));
        // Even bars are dragged by +41 and odd bars by -37. Each drag must move its bar at least a
        // little at 1600x900, so every dragged row really differs from the built layout.
        if (!builtInMargin)
            for (int i = 0; i < a.Splitters.size(); ++i)
                QVERIFY(DragSplitter(a, i, i % 2 ? -37 : 41) != 0);
        // The arrangement must be a nested cut both before fitting and after the drags.
        QVERIFY(IsNestedCut(a));
        // For a built-in row the proportions carry the margin, so a fit must reproduce BuildLayout
        // at the new size. For a dragged row the proportions carry no margin and are scaled
        // instead.
        const TProportions left = ProportionsOf(a, builtInMargin);
        const QString asLeft = GeometryDump(a);
        for (const QSize &s : WindowSizes()) {
            // Every fit works on the same arrangement but from the proportions taken at 1600x900.
            // Each size therefore starts from the previous size's geometry, and the final
            // comparison shows that nothing accumulates.
            FitArrangement(a, left, s);
            const QString where = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
            QCOMPARE(a.ClientSize, s);
            QVERIFY2(CoverageFault(a).isEmpty(), qPrintable(where + QStringLiteral(": ") + CoverageFault(a)));
            QVERIFY2(BottomListFault(a).isEmpty(), qPrintable(where + QStringLiteral(": ") + BottomListFault(a)));
            if (builtInMargin)
                QCOMPARE(GeometryDump(a), GeometryDump(BuildLayout(layout, s, *builtInMargin)));
        }
        // At 100x120 the room is smaller than most minimums, so only non-negative sizes are
        // required.
        FitArrangement(a, left, QSize(100, 120));
        for (const TControlRef c : AllControls(a))
            QVERIFY2(a.Bounds(c).Width >= 0 && a.Bounds(c).Height >= 0, qPrintable(BoundsText(a.Bounds(c))));
        // Back at the size the proportions came from, the geometry must equal the original to the
        // pixel, so no rounding made at another size may remain.
        FitArrangement(a, left, QSize(1600, 900));
        QCOMPARE(GeometryDump(a), asLeft);
    }

    // A dragged arrangement at other sizes: every cut shares its room as the
    // user left it, no panel below its minimum where the room allows, and
    // the others share what the minimums leave.
    void fitInProportion_data()
    {
        QTest::addColumn<int>("layout");
        // The drag is made on the layout built at 1920x1080 before the proportions are taken.
        QTest::addColumn<int>("drag");       // splitter 0 dragged by this at 1920x1080
        QTest::addColumn<QVector<QSize>>("minimums");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("widths");    // else heights
        QTest::addColumn<QString>("extents");
        const QVector<QSize> none;
        // Layout 3, three columns: 640 640 630 at 1920, s0 dragged to 440 840 630.
        const QVector<QSize> scripts = {QSize(127, 178), QSize(131, 119), QSize(324, 119)};
        // At the size it was left at, the dragged arrangement comes back unchanged: 640-200 gives
        // 440, and 640+200 gives 840.
        QTest::newRow("the size left") << 3 << -200 << scripts << QSize(1920, 1080) << true << "440 840 630";
        // Room 1356 of 1910: the columns end at 440 and 1280 scaled, 312 and 909.
        QTest::newRow("a smaller screen, in proportion") << 3 << -200 << none << QSize(1366, 768) << true
                                                         << "312 597 447";
        // The room at 2560 is 2550, two 5-pixel bars less than the width. 440×2550/1910 rounds to
        // 587, and 1280×2550/1910 is 1708.9, which rounds to 1709. That leaves 1709-587 = 1122 and
        // 2550-1709 = 841.
        QTest::newRow("a larger screen, in proportion") << 3 << -200 << none << QSize(2560, 1440) << true
                                                        << "587 1122 841";
        // At 800 the last column's share (260) is below its minimum: it gets
        // 324 and the others share the remaining 466 as 440 to 840.
        QTest::newRow("the column of the scripts panel at its minimum") << 3 << -200 << scripts << QSize(800, 600)
                                                                       << true << "160 306 324";
        // 490 of room for 582 of minimums: shared in their ratio.
        QTest::newRow("room for less than the minimums") << 3 << -200 << scripts << QSize(500, 600) << true
                                                         << "107 110 273";
        // A minimum that fits takes only what it lacks.
        QTest::newRow("the larger screen's minimums all met") << 3 << -200 << scripts << QSize(1366, 768) << true
                                                              << "312 597 447";
        // Layout 2, two rows: 540 and 467 high at 1080, s0 dragged to 640 and
        // 367; room 695 of 1007 at 768.
        QTest::newRow("rows in proportion") << 2 << 100 << none << QSize(1366, 768) << false << "442 253";
        // Dragged by 330, the rows at 1080 are 870 and 137 high. Scaled to 695 rows of room, the
        // lower one would get about 95, below its minimum of 178. It takes 178 and the upper row
        // takes the remaining 517.
        QTest::newRow("a row at its minimum height") << 2 << 330 << QVector<QSize>{QSize(0, 0), QSize(0, 178)}
                                                     << QSize(1366, 768) << false << "517 178";
    }
    void fitInProportion()
    {
        QFETCH(int, layout);
        QFETCH(int, drag);
        QFETCH(QVector<QSize>, minimums);
        QFETCH(QSize, size);
        QFETCH(bool, widths);
        QFETCH(QString, extents);
        TArrangement a = BuildLayout(layout, QSize(1920, 1080));
        // The drag must be applied in full at 1920x1080; otherwise the expected extents, which
        // start from 440 840 630 or from rows moved by the whole drag, would not hold.
        QCOMPARE(DragSplitter(a, 0, drag), drag);
        const TProportions left = ProportionsOf(a);
        const QString asLeft = GeometryDump(a);
        // At 500 wide the room is 490 and the minimums sum to 582. Shared in that ratio,
        // 490×127/582 rounds to 107, 490×131/582 to 110 and 490×324/582 to 273, which again sum to
        // 490.
        FitArrangement(a, left, size, minimums);
        // At 800 wide the room is 790, and the third column's 630×790/1910 is about 260, under
        // 324. The remaining 466 is split 440 to 840, giving 160 and 306.
        QCOMPARE(Extents(a, widths), extents);
        QCOMPARE(CoverageFault(a), QString());
        // A smaller screen in between leaves nothing behind.
        FitArrangement(a, left, QSize(1920, 1080));
        QCOMPARE(GeometryDump(a), asLeft);
    }

    // Proportions that are not this arrangement's give its built layout.
    void fitOfForeignProportions()
    {
        TArrangement a = BuildLayout(29, QSize(1600, 900));
        // The proportions come from layout 3, whose controls are not layout 29's. FitArrangement
        // therefore falls back to building layout 29 at 1366x768.
        FitArrangement(a, ProportionsOf(BuildLayout(3, QSize(1600, 900))), QSize(1366, 768));
        QCOMPARE(GeometryDump(a), GeometryDump(BuildLayout(29, QSize(1366, 768))));
    }

    // ---- Splitters ----------------------------------------------------------------

    void dragMovesNeighbourLists()
    {
        // The vertical bar of layout 5 carries the right column with its bar.
        TArrangement a = BuildLayout(5, QSize(1600, 900));
        // A copy is kept so that every moved control can be compared with where it stood before
        // the drag.
        const TArrangement before = a;
        // DragSplitter returns the offset it actually applied; the whole 30 is allowed here.
        QCOMPARE(DragSplitter(a, 0, 30), 30);
        QCOMPARE(a.Panels[0].Bounds.Width, before.Panels[0].Bounds.Width + 30);
        // In layout 5, P1, P2 and the bar s1 between them lie right of s0. Each moves right by 30
        // and narrows by 30, so its right edge stays put.
        for (const TControlRef c : {TControlRef{TControlRef::Panel, 1}, TControlRef{TControlRef::Panel, 2},
                                    TControlRef{TControlRef::Splitter, 1}}) {
            QCOMPARE(a.Bounds(c).Left, before.Bounds(c).Left + 30);
            QCOMPARE(a.Bounds(c).Width, before.Bounds(c).Width - 30);
        }
        QCOMPARE(a.Splitters[0].Bounds.Left, before.Splitters[0].Bounds.Left + 30);

        // The horizontal bar of layout 29 carries both rows and their bars.
        a = BuildLayout(29, QSize(1600, 900));
        const TArrangement before29 = a;
        QCOMPARE(DragSplitter(a, 4, 20), 20);
        for (const TControlRef c : {TControlRef{TControlRef::Panel, 0}, TControlRef{TControlRef::Panel, 1},
                                    TControlRef{TControlRef::Panel, 2}, TControlRef{TControlRef::Splitter, 0},
                                    TControlRef{TControlRef::Splitter, 1}})
            QCOMPARE(a.Bounds(c).Height, before29.Bounds(c).Height + 20);
        for (const TControlRef c : {TControlRef{TControlRef::Panel, 3}, TControlRef{TControlRef::Panel, 4},
                                    TControlRef{TControlRef::Panel, 5}, TControlRef{TControlRef::Splitter, 2},
                                    TControlRef{TControlRef::Splitter, 3}}) {
            QCOMPARE(a.Bounds(c).Top, before29.Bounds(c).Top + 20);
            QCOMPARE(a.Bounds(c).Height, before29.Bounds(c).Height - 20);
        }
        // The bar stood at 518 and moves down by 20.
        QCOMPARE(a.Splitters[4].Bounds.Top, 538);
    }

    void dragIsClamped_data()
    {
        QTest::addColumn<int>("layout");
        for (int n = 1; n <= LayoutCount; ++n)
            QTest::addRow("layout %d", n) << n;
    }
    void dragIsClamped()
    {
        QFETCH(int, layout);
        const TArrangement built = BuildLayout(layout, QSize(1600, 900));
        for (int s = 0; s < built.Splitters.size(); ++s) {
            // Two small offsets and two huge ones in each direction. The huge ones must be clamped
            // rather than rejected.
            for (const int offset : {37, -10000, 10000, -23}) {
                TArrangement a = built;
                const int applied = DragSplitter(a, s, offset);
                // The applied offset never has the opposite sign of the request and never exceeds
                // it in size, so zero is always an allowed result.
                QVERIFY(offset > 0 ? applied >= 0 && applied <= offset : applied <= 0 && applied >= offset);
                const QString where = QStringLiteral("s%1 by %2").arg(s).arg(offset);
                QVERIFY2(CoverageFault(a).isEmpty(), qPrintable(where + QStringLiteral(": ") + CoverageFault(a)));
                // After any drag every panel keeps at least MinPanelExtent in both directions,
                // which requires all built panels at 1600x900 to start above it.
                for (const TLayoutPanel &p : std::as_const(a.Panels))
                    QVERIFY2(p.Bounds.Width >= MinPanelExtent && p.Bounds.Height >= MinPanelExtent,
                             qPrintable(where + QStringLiteral(": ") + BoundsText(p.Bounds)));
            }
        }
    }

    void dragStopsAtMinimum()
    {
        TArrangement a = BuildLayout(1, QSize(1600, 900));
        // Layout 1 at 1600 has P0 800 wide and P1 795 wide. A huge left drag stops once P0 is down
        // to MinPanelExtent.
        QCOMPARE(DragSplitter(a, 0, -10000), -(800 - MinPanelExtent));
        QCOMPARE(a.Panels[0].Bounds.Width, MinPanelExtent);
        // With P0 already at its minimum, a further left drag applies nothing and returns 0.
        QCOMPARE(DragSplitter(a, 0, -1), 0);
        // Moving right, P0 grows from MinPanelExtent to 1595-MinPanelExtent, which is the
        // 795+800-2×MinPanelExtent asked for.
        QCOMPARE(DragSplitter(a, 0, 10000), 795 + 800 - 2 * MinPanelExtent);
        QCOMPARE(a.Panels[1].Bounds.Width, MinPanelExtent);

        // On a narrow window the last column starts below the minimum: it may
        // not shrink further but may grow.
        a = BuildLayout(3, QSize(100, 600));
        // A third of 100 is 33, so the columns are 33, 5, 33, 5 and 24, which sum to 100.
        QCOMPARE(a.Panels[2].Bounds.Width, 24);
        // Dragging s1 right would narrow P2, which is already under the minimum, so nothing is
        // applied.
        QCOMPARE(DragSplitter(a, 1, 5), 0);
        // P1, 33 wide, can give only 3 before reaching MinPanelExtent, so the -10 is cut to -3 and
        // P2 grows from 24 to 27.
        QCOMPARE(DragSplitter(a, 1, -10), -3);
        QCOMPARE(a.Panels[1].Bounds.Width, MinPanelExtent);
        QCOMPARE(a.Panels[2].Bounds.Width, 27);
    }

    void dragStopsAtPanelMinimum()
    {
        // Layout 3 at 1600: 533 533 524 wide.
        TArrangement a = BuildLayout(3, QSize(1600, 900));
        // The minimum of each panel is taken from the QSize at its index, and the widths are what
        // limit these vertical bars.
        const QVector<QSize> minimums = {QSize(127, 178), QSize(12, 119), QSize(324, 119)};
        // Dragged right, P2 can give 524-324 = 200 before its minimum, and P1 grows to 733.
        QCOMPARE(DragSplitter(a, 1, 1000, minimums), 524 - 324);
        QCOMPARE(a.Panels[2].Bounds.Width, 324);
        // Dragged left, P0 gives 533-127 = 406, and P1 grows again, to 1139.
        QCOMPARE(DragSplitter(a, 0, -1000, minimums), -(533 - 127));
        QCOMPARE(a.Panels[0].Bounds.Width, 127);
        // A minimum below MinPanelExtent still leaves MinPanelExtent.
        QCOMPARE(a.Panels[1].Bounds.Width, 533 + 200 + 406);
        // P1's own minimum width is 12, but the stop is at MinPanelExtent, the larger of the two.
        QCOMPARE(DragSplitter(a, 0, 10000, minimums), 533 + 200 + 406 - MinPanelExtent);
        QCOMPARE(a.Panels[1].Bounds.Width, MinPanelExtent);
        QCOMPARE(CoverageFault(a), QString());
    }

    // ---- The notation of the layout table ----------------------------------------

    void boundExpressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        // At 1600x900: W3 533, H2 450; with margin 20 H is 880, H3 293.
        QTest::newRow("a third") << "W3" << 0 << 533 << true;
        // 2×533+10 gives 1076.
        QTest::newRow("a number before a name multiplies") << "2W3+10" << 0 << 1076 << true;
        // Evaluated left to right: 1600-1066-10 gives 524.
        QTest::newRow("left to right") << "W-2W3-10" << 0 << 524 << true;
        // (1600-533-5) div 2 is 1062 div 2, which gives 531.
        QTest::newRow("parentheses and div") << "(W-W3-5) div 2" << 0 << 531 << true;
        // div binds tighter: 100 div 3 is 33, and 1600-33 gives 1567.
        QTest::newRow("div before minus") << "W-100 div 3" << 0 << 1567 << true;
        QTest::newRow("div truncates toward zero") << "(0-7) div 2" << 0 << -3 << true;
        // In layout 17, P2 has Left 538 (W3+5) and Width 531, so 538+531+5 gives 1074.
        QTest::newRow("an earlier panel") << "P2.Left+P2.Width+5" << 0 << 1074 << true;
        // With margin 20, H is 880 and H3 is 293: 68+586+10 gives 664.
        QTest::newRow("the margin comes off H") << "68+2H3+10" << 20 << 664 << true;
        // Hw is the full 900 whatever the margin, so 900-68 gives 832.
        QTest::newRow("Hw keeps the margin") << "Hw-68" << 20 << 832 << true;
        // Blanks around names and operators are ignored: 800+5 gives 805.
        QTest::newRow("blanks") << " W2 + 5 " << 0 << 805 << true;
        // Every failing row expects 0 as the value together with parsed set to false.
        QTest::newRow("division by zero") << "W div (W3-W3)" << 0 << 0 << false;
        QTest::newRow("an unknown name") << "W4" << 0 << 0 << false;
        QTest::newRow("a panel not built") << "P9.Left" << 0 << 0 << false;
        QTest::newRow("an unknown field") << "P0.Right" << 0 << 0 << false;
        QTest::newRow("an open parenthesis") << "(W-5" << 0 << 0 << false;
        QTest::newRow("a dangling operator") << "W+" << 0 << 0 << false;
        QTest::newRow("something after it") << "W W" << 0 << 0 << false;
    }
    void boundExpressions()
    {
        QFETCH(QString, text);
        QFETCH(int, margin);
        QFETCH(int, value);
        QFETCH(bool, ok);
        // Layout 17's P2 stands at W3+5, (W-W3-5) div 2 wide.
        const TArrangement a = BuildLayout(17, QSize(1600, 900));
        // parsed starts at the opposite of the expected outcome, so the comparison proves that
        // EvaluateBound wrote it rather than left it unchanged.
        bool parsed = !ok;
        QCOMPARE(EvaluateBound(text, LayoutQuantities(QSize(1600, 900), margin), a, &parsed), value);
        QCOMPARE(parsed, ok);
    }

    // ---- Tabs ----------------------------------------------------------------------

    void moveTabBetweenPanels()
    {
        TArrangement a = BuildLayout(29, QSize(1600, 900));
        // A panel cannot take a drop from itself, and the move fails the same way.
        QVERIFY(!CanDropTab(a, 3, 3));
        QVERIFY(!MoveTabToPanel(a, 3, 3));

        // The Current Folder tab takes the path panel along.
        QVERIFY(MoveTabToPanel(a, 3, 4));
        // The emptied P3 shows "-", and F* joins P4 as its second tab, after Console.
        QCOMPARE(TabCodes(a), QStringLiteral("V | S | VV | - | C F* | H"));
        QCOMPARE(a.FramePlace(TFrameId::CurrentPath), (TTabPlace{4, 1}));
        QCOMPARE(a.Panels[4].ActiveTab, 1);
        // A panel left without tabs has active tab -1, and the moved tab becomes both its new
        // panel's shown tab and the active frame tab.
        QCOMPARE(a.Panels[3].ActiveTab, -1);
        QCOMPARE(a.ActiveFrameTab, (TTabPlace{4, 1}));

        // An emptied panel has nothing to give.
        QVERIFY(!CanDropTab(a, 3, 0));
        const QString before = TabCodes(a);
        QVERIFY(!MoveTabToPanel(a, 3, 0));
        QCOMPARE(TabCodes(a), before);
        QVERIFY(CanDropTab(a, 0, 3)); // but it takes tabs
        // Layout 29 has six panels, indexed 0 to 5, so there is no panel 6 to drop onto.
        QVERIFY(!CanDropTab(a, 0, 6));

        // Another tab of a panel leaves the path panel where it is.
        a = BuildLayout(1, QSize(1600, 900));
        QVERIFY(MoveTabToPanel(a, 1, 0));
        // Scripts is added to the end of P0. F* moves from index 2 to index 1 of P1, and the path
        // panel's reported place follows it.
        QCOMPARE(TabCodes(a), QStringLiteral("C H VV S | V F*"));
        QCOMPARE(a.FramePlace(TFrameId::CurrentPath), (TTabPlace{1, 1}));
    }

    void sourceKeepsANextActiveTab_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("active");
        // The moved tab is added to the end of P1. The source shows the tab that followed it, or
        // the one before when the last tab left: here H at index 0, then VV at 1, then H at 1.
        QTest::newRow("first moved, the next follows") << 0 << "H VV | S V F* C" << 0;
        QTest::newRow("middle moved, the next follows") << 1 << "C VV | S V F* H" << 1;
        QTest::newRow("last moved, the one before") << 2 << "C H | S V F* VV" << 1;
    }
    void sourceKeepsANextActiveTab()
    {
        QFETCH(int, shown);
        QFETCH(QString, tabs);
        QFETCH(int, active);
        TArrangement a = BuildLayout(1, QSize(1600, 900));
        TabShown(a, 0, shown);
        QVERIFY(MoveTabToPanel(a, 0, 1));
        QCOMPARE(TabCodes(a), tabs);
        QCOMPARE(a.Panels[0].ActiveTab, active);
    }

    void tabStripAndMenuFollowTabCounts()
    {
        TArrangement a = BuildLayout(29, QSize(1600, 900));
        a.HideSingles = true;
        // With HideSingles, a panel holding one tab shows no strip and offers no tab menu.
        QVERIFY(!TabStripVisible(a, 0));
        QVERIFY(!TabMenuOffered(a, 0));
        QVERIFY(MoveTabToPanel(a, 1, 0));
        QVERIFY(TabStripVisible(a, 0));
        QVERIFY(TabMenuOffered(a, 0));
        QVERIFY(TabStripVisible(a, 1)); // no tab: the strip is not the single-tab case
        // Moving a tab away from P0 leaves it with one tab again, so the strip and menu go with
        // it.
        QVERIFY(MoveTabToPanel(a, 0, 2));
        QVERIFY(!TabStripVisible(a, 0));
        QVERIFY(!TabMenuOffered(a, 0));
        // With HideSingles off, even a single tab shows its strip.
        a.HideSingles = false;
        QVERIFY(TabStripVisible(a, 0));
    }

    void tabMenuState()
    {
        TArrangement a = BuildLayout(1, QSize(1600, 900));
        // Before any panel is clicked there is no active frame tab, so the title is empty and
        // every move is off.
        TTabMenuState m = TabMenuState(a);
        QCOMPARE(m.Title, QString());
        QVERIFY(!m.Leftmost && !m.Left && !m.Right && !m.Rightmost);

        // Clicking P0 makes its shown tab, Console, the first of three, the tab the menu acts on,
        // so only the moves to the right are offered.
        PanelClicked(a, 0);
        m = TabMenuState(a);
        QCOMPARE(m.Title, QStringLiteral("Move Console to"));
        QVERIFY(!m.Leftmost && !m.Left && m.Right && m.Rightmost);

        // Showing P1's last tab, the Current Folder, moves the menu's target with it, so only the
        // moves to the left remain.
        TabShown(a, 1, 2);
        m = TabMenuState(a);
        QCOMPARE(m.Title, QStringLiteral("Move Current Folder to"));
        QVERIFY(m.Leftmost && m.Left && !m.Right && !m.Rightmost);
    }

    void tabMenuMoves_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("active");
        QTest::addColumn<TTabMove>("move");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("rightmost from the first") << 0 << 0 << TTabMove::Rightmost << true << "H VV C | S V F*" << 2;
        QTest::newRow("right from the middle") << 1 << 1 << TTabMove::Right << true << "C VV H | S V F*" << 2;
        QTest::newRow("left from the last") << 2 << 2 << TTabMove::Left << true << "C VV H | S V F*" << 1;
        QTest::newRow("leftmost from the last") << 2 << 2 << TTabMove::Leftmost << true << "VV C H | S V F*" << 0;
        QTest::newRow("left on the first does nothing") << 0 << 0 << TTabMove::Left << false << "C H VV | S V F*" << 0;
        QTest::newRow("rightmost on the last does nothing")
            << 2 << 2 << TTabMove::Rightmost << false << "C H VV | S V F*" << 2;
        // The panel's active tab stays the same tab when another one moves past it.
        QTest::newRow("active tab pushed right") << 2 << 0 << TTabMove::Leftmost << true << "VV C H | S V F*" << 1;
        QTest::newRow("active tab pulled left") << 0 << 2 << TTabMove::Rightmost << true << "H VV C | S V F*" << 1;
    }
    void tabMenuMoves()
    {
        QFETCH(int, target);
        QFETCH(int, active);
        QFETCH(TTabMove, move);
        QFETCH(bool, moved);
        QFETCH(QString, tabs);
        QFETCH(int, activeAfter);
        TArrangement a = BuildLayout(1, QSize(1600, 900));
        // The panel's shown tab and the tab the menu acts on are set separately, so rows can check
        // that ActiveTab keeps pointing at the same frame when another tab moves past it.
        a.Panels[0].ActiveTab = active;
        a.ActiveFrameTab = {0, target};
        QCOMPARE(MoveTabWithinPanel(a, move), moved);
        QCOMPARE(TabCodes(a), tabs);
        QCOMPARE(a.Panels[0].ActiveTab, activeAfter);
        // After a move the active frame tab must still hold the frame that was the target at the
        // start.
        if (moved)
            QCOMPARE(a.Panels[0].Tabs.at(a.ActiveFrameTab.Tab).Frames, BuildLayout(1, QSize(1600, 900)).Panels[0].Tabs.at(target).Frames);
    }

    void showFrame()
    {
        TArrangement a = BuildLayout(1, QSize(1600, 900));
        // Returns the places of the tabs it brought forward. The name must match exactly, since
        // "variables" finds nothing, and a miss leaves the shown tab as it was.
        QCOMPARE(ShowFrame(a, QStringLiteral("Variables")), (QVector<TTabPlace>{{1, 1}}));
        QCOMPARE(a.Panels[1].ActiveTab, 1);
        QCOMPARE(a.ActiveFrameTab, (TTabPlace{1, 1}));
        QCOMPARE(ShowFrame(a, QStringLiteral("variables")), QVector<TTabPlace>());
        QCOMPARE(ShowFrame(a, QStringLiteral("Nothing")), QVector<TTabPlace>());
        QCOMPARE(a.Panels[1].ActiveTab, 1);

        // The path panel on the Current Folder tab brings that tab forward.
        QCOMPARE(ShowFrame(a, QStringLiteral("Current Path")), (QVector<TTabPlace>{{1, 2}}));
        QCOMPARE(a.Panels[1].ActiveTab, 2);

        // Layout 19 gives the path panel a tab of its own.
        a = BuildLayout(19, QSize(1600, 900));
        // In layout 19 the path panel is alone on panel 2's first tab and the Current Folder on
        // panel 4's.
        QCOMPARE(ShowFrame(a, QStringLiteral("Current Path")), (QVector<TTabPlace>{{2, 0}}));
        QCOMPARE(ShowFrame(a, QStringLiteral("Current Folder")), (QVector<TTabPlace>{{4, 0}}));
        QVERIFY(MoveTabToPanel(a, 2, 4));
        // After its tab moves to panel 4, the path panel is found there as the second tab.
        QCOMPARE(ShowFrame(a, QStringLiteral("Current Path")), (QVector<TTabPlace>{{4, 1}}));
    }

    // ---- The saved arrangement -------------------------------------------------------

    void sectionText()
    {
        const TArrangement a = BuildLayout(1, QSize(1001, 703));
        TIniFile ini(iniPath());
        // A stale key is written first; its absence from the text below shows that the section is
        // written whole, not merged.
        ini.WriteString(QStringLiteral("Layout"), QStringLiteral("Stale"), QStringLiteral("1"));
        WriteLayoutSection(ini, SavedLayoutOf(a, {false, QRect(10, 20, 1001, 771)}));
        // Panels and splitters count from 1, frame places from 0.
        QCOMPARE(ini.ToText(), QStringLiteral("[Layout]\n"
                                              "Index=1\nMaximized=0\nIDELeft=10\nIDEWidth=1001\nIDETop=20\n"
                                              "IDEHeight=771\nHidesingles=0\n"
                                              "PanelCount=2\n"
                                              "Panel_1_Width=500\nPanel_1_Height=635\nPanel_1_Left=0\n"
                                              "Panel_1_Top=68\nPanel_1_PageCount=3\n"
                                              "Panel_2_Width=496\nPanel_2_Height=635\nPanel_2_Left=505\n"
                                              "Panel_2_Top=68\nPanel_2_PageCount=3\n"
                                              "SplitterCount=1\n"
                                              "Splitter_1_Top=68\nSplitter_1_Left=500\nSplitter_1_Width=5\n"
                                              "Splitter_1_Height=635\n"
                                              "Console=0\nConsoleID=0\nHistory=0\nHistoryID=1\n"
                                              "Varview=0\nVarviewID=2\nScripts=1\nScriptsID=0\n"
                                              "Varlist=1\nVarlistID=1\nDirs=1\nDirsID=2\n"
                                              "CurrentPath=1\nCurrentPathID=2\n"));
    }

    void roundTrip()
    {
        const TArrangement a = workedLayout29();
        const TWindowPlacement window{true, QRect(30, 40, 1600, 968)};
        const TSavedLayout saved = saveAndRead(a, window);
        // The section read back must equal what SavedLayoutOf produced, so every field survives
        // writing and parsing.
        QCOMPARE(saved, SavedLayoutOf(a, window));

        const TArrangement restored = RestoreArrangement(saved, QSize(1600, 900));
        QCOMPARE(Dump(restored), Dump(a));
        QCOMPARE(TabCodes(restored), QStringLiteral("V S | - | VV | - | C F* | H"));
        QVERIFY(restored.HideSingles);
        QCOMPARE(restored.LayoutIndex, 29);
        // Shown tabs are not restored: each panel shows its first tab, or -1 when it has none.
        for (const TLayoutPanel &p : restored.Panels)
            QCOMPARE(p.ActiveTab, p.Tabs.isEmpty() ? -1 : 0);
        // The saved window fits the 1920x1040 screen, so the placement comes back unchanged,
        // maximized flag included.
        QCOMPARE(SaneWindowPlacement(saved, {QRect(0, 0, 1920, 1040)}), window);
    }

    void roundTripOfReorderedTabs()
    {
        // Tabs reordered within a panel come back in that order, captions
        // following their frames, without left-over empty tabs.
        TArrangement a = BuildLayout(1, QSize(1600, 900));
        PanelClicked(a, 0);
        // Console is moved to the end of P0 and the Current Folder to the front of P1.
        MoveTabWithinPanel(a, TTabMove::Rightmost);
        TabShown(a, 1, 2);
        MoveTabWithinPanel(a, TTabMove::Leftmost);
        QCOMPARE(TabCodes(a), QStringLiteral("H VV C | F* S V"));
        const TArrangement restored = RestoreArrangement(saveAndRead(a, {}), QSize(1600, 900));
        QCOMPARE(TabCodes(restored), TabCodes(a));
    }

    void restoreOnAnotherWindowSize()
    {
        // Saved at 1600x900 with s0 and s4 dragged, restored at 1280x720: each
        // row shares its 1270 of room as the 1590 before (the upper row's bars
        // end at 493 and 1066 of it, the lower row's at 533 and 1066), the
        // rows their 647 of height as the 827 before (470 above).
        const TArrangement a = workedLayout29();
        const TArrangement restored = RestoreArrangement(saveAndRead(a, {}), QSize(1280, 720));
        QCOMPARE(restored.ClientSize, QSize(1280, 720));
        QCOMPARE(CoverageFault(restored), QString());
        QCOMPARE(BottomListFault(restored), QString());
        // Upper row: 493×1270/1590 rounds to 394, and 1066×1270/1590 (851) less 394 gives 457,
        // with 1270-851 = 419 left. Lower row: 533 scales to 426, then 851-426 = 425, then 419.
        QCOMPARE(Extents(restored, true), QStringLiteral("394 457 419 426 425 419"));
        // 470×647/827 rounds to 368 for the upper row, and 647-368 gives 279 for the lower.
        QCOMPARE(Extents(restored, false), QStringLiteral("368 368 368 279 279 279"));
        QCOMPARE(TabCodes(restored), TabCodes(a));
    }

    // The bounds the window had and the arrangement the user left both go
    // into the section, the second only when they differ; the user's
    // arrangement comes back whole on the screen it was left on.
    void savedProportionsBesideTheBounds()
    {
        const TArrangement worked = workedLayout29(); // at 1600x900
        const TProportions left = ProportionsOf(worked);
        TArrangement shown = worked;
        // Only panel 0 has a minimum; the other panels have none given.
        const QVector<QSize> minimums = {QSize(324, 108)};
        FitArrangement(shown, left, QSize(1024, 700), minimums);
        QCOMPARE(shown.Panels[0].Bounds.Width, 324); // Variables and Scripts at their minimum

        QFile::remove(iniPath());
        QString text;
        {
            TIniFile ini(iniPath());
            // Passing the proportions writes the Arranged keys beside the window's own bounds.
            WriteLayoutSection(ini, SavedLayoutOf(shown, {}, &left));
            text = ini.ToText();
        }
        // Beside the keys of the window's own, after them.
        QVERIFY(text.contains(QStringLiteral("\nPanel_1_Width=324\n")));
        // 493 is the worked arrangement's P0 width at 1600, 533 less the 40 of the drag.
        QVERIFY(text.contains(QStringLiteral("\nPanel_1_ArrangedWidth=493\n")));
        QVERIFY(text.indexOf(QStringLiteral("Panel_1_ArrangedWidth")) > text.indexOf(QStringLiteral("CurrentPathID")));
        const TSavedLayout saved = ReadLayoutFile(iniPath()).value_or(TSavedLayout());
        QCOMPARE(SavedProportions(saved), left);
        // Restored at the size it was shown at, with the same minimums, the arrangement is the
        // shown one exactly.
        QCOMPARE(Dump(RestoreArrangement(saved, QSize(1024, 700), minimums)), Dump(shown));
        const TArrangement back = RestoreArrangement(saved, QSize(1600, 900));
        // At 1600x900 the Arranged keys bring back the dragged arrangement whole, not the squeezed
        // one.
        QCOMPARE(Dump(back), Dump(worked));

        // Saved there again, nothing is kept beside.
        const TProportions again = SavedProportions(saved);
        QCOMPARE(SavedLayoutOf(back, {}, &again), SavedLayoutOf(worked, {}));

        // Damaged, the arranged keys give way to the bounds the window had.
        {
            TIniFile ini(iniPath());
            // A non-numeric value for one Arranged key makes the proportions fall back to those of
            // the bounds the window had.
            ini.WriteString(QStringLiteral("Layout"), QStringLiteral("Splitter_3_ArrangedLeft"), QStringLiteral("x"));
        }
        const TSavedLayout damaged = ReadLayoutFile(iniPath()).value_or(TSavedLayout());
        QCOMPARE(SavedProportions(damaged), ProportionsOf(shown));
    }

    // A built-in layout saved as it was built is built anew for the next
    // size, as the chooser built it; a dragged one is scaled.
    void savedBuiltInLayoutIsBuiltAnew_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("drag");
        QTest::addColumn<std::optional<int>>("builtIn");
        QTest::newRow("the default layout of a first start") << 29 << 0 << 0 << std::optional<int>(0);
        QTest::newRow("layout 28 picked in the chooser") << 28 << LoadLayoutBottomMargin << 0
                                                         << std::optional<int>(LoadLayoutBottomMargin);
        QTest::newRow("layout 29 dragged") << 29 << 0 << 30 << std::optional<int>();
    }
    void savedBuiltInLayoutIsBuiltAnew()
    {
        QFETCH(int, layout);
        QFETCH(int, margin);
        QFETCH(int, drag);
        QFETCH(std::optional<int>, builtIn);
        TArrangement a = BuildLayout(layout, QSize(1200, 800), margin);
        if (drag)
            QCOMPARE(DragSplitter(a, 0, drag), drag);
        const TSavedLayout saved = saveAndRead(a, {});
        // BuiltInMargin is set, with the margin the layout was built with, only when no splitter
        // was dragged.
        QCOMPARE(SavedProportions(saved).BuiltInMargin, builtIn);
        // Maximized at 1920 after an un-maximized start: the columns of
        // that size (640 640 630), not the saved ones stretched.
        const TArrangement restored = RestoreArrangement(saved, QSize(1920, 1004));
        if (builtIn)
            QCOMPARE(GeometryDump(restored), GeometryDump(BuildLayout(layout, QSize(1920, 1004), margin)));
        else
            QCOMPARE(restored.Panels[0].Bounds.Width, (400 + drag) * 1910 / 1190);
    }

    void noIniFile()
    {
        // Both a missing file and a directory give no section at all.
        QVERIFY(!ReadLayoutFile(tmp->filePath(QStringLiteral("missing.ini"))).has_value());
        QVERIFY(!ReadLayoutFile(tmp->path()).has_value());

        // A file without the section gives the default layout and placement.
        const TSavedLayout saved = readSection(QByteArray());
        QCOMPARE(saved, TSavedLayout());
        QCOMPARE(Dump(RestoreArrangement(saved, QSize(1600, 900))), Dump(BuildLayout(DefaultLayout, QSize(1600, 900))));
        const TWindowPlacement w = SaneWindowPlacement(saved, {QRect(0, 0, 1920, 1080)});
        // With no saved placement, a 1920x1080 screen gives a window at its origin, full width and
        // half height.
        QCOMPARE(w, (TWindowPlacement{false, QRect(0, 0, 1920, 540)}));
    }

    void badIndex_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("layout");
        QTest::newRow("a valid index") << "5" << 5;
        // An index outside 1 to 29, or one that cannot be read, falls back to layout 29.
        QTest::newRow("zero") << "0" << 29;
        QTest::newRow("one past the last") << "30" << 29;
        QTest::newRow("negative") << "-3" << 29;
        QTest::newRow("largest integer") << "2147483647" << 29;
        QTest::newRow("not a number") << "five" << 29;
        QTest::newRow("empty") << "" << 29;
    }
    void badIndex()
    {
        QFETCH(QString, index);
        QFETCH(int, layout);
        const TArrangement a = RestoreArrangement(readSection("Index=" + index.toUtf8() + "\n"), QSize(1600, 900));
        QCOMPARE(a.LayoutIndex, layout);
        // The fallback is the whole built arrangement at the client size, not only its index.
        QCOMPARE(Dump(a), Dump(BuildLayout(layout, QSize(1600, 900))));
    }

    void damagedGeometry_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("savedGeometry");
        QTest::newRow("intact") << "" << "" << true;
        // The saved Panel_1_Width is 493. At 400 the panel is pulled back to its bar, and the
        // restored geometry is still the worked one.
        QTest::newRow("left neighbour short of its bar is pulled to it") << "Panel_1_Width" << "400" << true;
        QTest::newRow("right neighbour off its bar is moved to it") << "Panel_2_Left" << "600" << true;
        // Each damage from here down makes the saved geometry unusable, and the built layout 29 is
        // used instead.
        QTest::newRow("negative splitter left") << "Splitter_1_Left" << "-50" << false;
        QTest::newRow("huge splitter top") << "Splitter_5_Top" << "99999999" << false;
        QTest::newRow("negative splitter height") << "Splitter_2_Height" << "-5" << false;
        QTest::newRow("negative panel width") << "Panel_3_Width" << "-10" << false;
        QTest::newRow("panel over the ribbon") << "Panel_2_Top" << "10" << false;
        QTest::newRow("unreadable panel left") << "Panel_1_Left" << "abc" << false;
        QTest::newRow("a splitter missing") << "SplitterCount" << "4" << false;
        QTest::newRow("more panels claimed than built") << "PanelCount" << "2000000000" << false;
        QTest::newRow("negative panel count") << "PanelCount" << "-1" << false;
    }
    void damagedGeometry()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, savedGeometry);
        const TArrangement worked = workedLayout29();
        // Only the one named key is damaged; the rest of the section is as the worked arrangement
        // saved it.
        const TArrangement a = RestoreArrangement(saveAndRead(worked, {}, key, value), QSize(1600, 900));
        QCOMPARE(GeometryDump(a), GeometryDump(savedGeometry ? worked : BuildLayout(29, QSize(1600, 900))));
        QCOMPARE(CoverageFault(a), QString());
        // The tabs are restored all the same.
        if (key != QLatin1String("PanelCount"))
            QCOMPARE(TabCodes(a), TabCodes(worked));
    }

    void damagedTabs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tabs");
        const QString saved = QStringLiteral("V S | - | VV | - | C F* | H");
        // Scripts stays where the layout put it; the other tabs are restored.
        const QString scriptsSkipped = QStringLiteral("V | S | VV | - | C F* | H");
        const QString built = QStringLiteral("V | S | VV | F* | C | H");
        QTest::newRow("intact") << "" << "" << saved;
        QTest::newRow("frame on a missing panel") << "Scripts" << "9" << scriptsSkipped;
        QTest::newRow("frame on a missing tab") << "ScriptsID" << "5" << scriptsSkipped;
        QTest::newRow("frame key unreadable") << "Scripts" << "x" << scriptsSkipped;
        // A negative page count costs Scripts its saved tab, whereas a huge one leaves the saved
        // tabs whole.
        QTest::newRow("negative page count") << "Panel_1_PageCount" << "-7" << scriptsSkipped;
        QTest::newRow("huge page count") << "Panel_1_PageCount" << "1000000" << saved;
        // Two frames claiming the same tab make all tab places fall back to the built layout's.
        QTest::newRow("two frames on one tab") << "ConsoleID" << "1" << built;
    }
    void damagedTabs()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, tabs);
        const TArrangement a = RestoreArrangement(saveAndRead(workedLayout29(), {}, key, value), QSize(1600, 900));
        QCOMPARE(TabCodes(a), tabs);
        // Whatever the damage, every frame ends up with a place.
        for (const TFrameId f : AllFrames())
            QVERIFY(!a.FramePlace(f).IsNone());
    }

    void currentPathCaptionOnRestore()
    {
        // The path panel alone on a tab that another frame left is captioned
        // after itself; on the Current Folder tab that tab keeps its caption.
        TArrangement a = BuildLayout(19, QSize(1600, 900));
        // Console joins the path panel on panel 2, and once Console is shown the path panel's tab
        // moves into panel 3.
        QVERIFY(MoveTabToPanel(a, 3, 2)); // Console next to the path panel
        TabShown(a, 2, 0);
        QVERIFY(MoveTabToPanel(a, 2, 3)); // the path panel where Console was
        QCOMPARE(TabCodes(a), QStringLiteral("V VV | S | C | H CP | F"));
        const TArrangement restored = RestoreArrangement(saveAndRead(a, {}), QSize(1600, 900));
        QCOMPARE(TabCodes(restored), TabCodes(a));
        QCOMPARE(restored.Panels[3].Tabs[1].Caption, QStringLiteral("Current Path"));
        // In layout 1 the path panel shares the Current Folder tab, which keeps the Current Folder
        // caption after a restore.
        QCOMPARE(RestoreArrangement(saveAndRead(BuildLayout(1, QSize(1600, 900)), {}), QSize(1600, 900))
                     .Panels[1].Tabs[2].Caption,
                 QStringLiteral("Current Folder"));
    }

    void windowPlacement_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<TWindowPlacement>("placement");
        QTest::newRow("on the primary screen") << QByteArray("IDELeft=10\nIDETop=20\nIDEWidth=800\nIDEHeight=600\n")
                                               << TWindowPlacement{false, QRect(10, 20, 800, 600)};
        QTest::newRow("on the second screen") << QByteArray("IDELeft=2000\nIDETop=100\nIDEWidth=800\nIDEHeight=600\n")
                                              << TWindowPlacement{false, QRect(2000, 100, 800, 600)};
        // From 1500 to 2500 the window has 420 on the primary screen and 580 on the second, so it
        // moves to the second screen's left edge at 1920.
        QTest::newRow("across two screens: onto the one with most of it")
            << QByteArray("IDELeft=1500\nIDETop=100\nIDEWidth=1000\nIDEHeight=600\n")
            << TWindowPlacement{false, QRect(1920, 100, 1000, 600)};
        QTest::newRow("off every screen") << QByteArray("IDELeft=5000\nIDETop=5000\nIDEWidth=800\nIDEHeight=600\n")
                                          << TWindowPlacement{false, QRect(0, 0, 800, 600)};
        QTest::newRow("above the screens") << QByteArray("IDELeft=100\nIDETop=-700\nIDEWidth=800\nIDEHeight=600\n")
                                           << TWindowPlacement{false, QRect(0, 0, 800, 600)};
        QTest::newRow("only a corner on a screen")
            << QByteArray("IDELeft=1900\nIDETop=1000\nIDEWidth=800\nIDEHeight=600\n")
            << TWindowPlacement{false, QRect(0, 0, 800, 600)};
        // The screen's width at 10 from its left edge sticks out by 10.
        QTest::newRow("sizes missing") << QByteArray("IDELeft=10\nIDETop=20\n")
                                       << TWindowPlacement{false, QRect(0, 20, 1920, 520)};
        QTest::newRow("sizes not positive") << QByteArray("IDELeft=10\nIDETop=20\nIDEWidth=-5\nIDEHeight=0\n")
                                            << TWindowPlacement{false, QRect(0, 20, 1920, 520)};
        QTest::newRow("huge size") << QByteArray("IDELeft=10\nIDETop=20\nIDEWidth=100000\nIDEHeight=100000\n")
                                   << TWindowPlacement{false, QRect(0, 0, 1920, 1040)};
        // It ends at 3600 and 1300, past the second screen's 3200 and 1024, so it is moved left to
        // 2400 and up to 424.
        QTest::newRow("sticking out of the second screen right and below")
            << QByteArray("IDELeft=2800\nIDETop=700\nIDEWidth=800\nIDEHeight=600\n")
            << TWindowPlacement{false, QRect(2400, 424, 800, 600)};
        QTest::newRow("larger than the screens and sticking out")
            << QByteArray("IDELeft=200\nIDETop=300\nIDEWidth=4000\nIDEHeight=1200\n")
            << TWindowPlacement{false, QRect(0, 0, 1920, 1040)};
        QTest::newRow("huge and off screen")
            << QByteArray("IDELeft=50000\nIDETop=50000\nIDEWidth=100000\nIDEHeight=100000\n")
            << TWindowPlacement{false, QRect(0, 0, 1920, 1040)};
        QTest::newRow("maximised keeps its normal bounds")
            << QByteArray("Maximized=1\nIDELeft=10\nIDETop=20\nIDEWidth=800\nIDEHeight=600\n")
            << TWindowPlacement{true, QRect(10, 20, 800, 600)};
    }
    void windowPlacement()
    {
        QFETCH(QByteArray, section);
        QFETCH(TWindowPlacement, placement);
        // A primary screen of 1920x1040 at the origin and a second one of 1280x1024 to its right,
        // from 1920 to 3200.
        const QVector<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(SaneWindowPlacement(readSection(section), screens), placement);
    }
};

// Runs under a core application with no GUI, since nothing in these tests creates a widget.
QTEST_GUILESS_MAIN(TestLayoutEngine)
#include "test_layoutengine.moc"
