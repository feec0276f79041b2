// The widgets over the layout engine: panels, splitter bars, frames on tab
// pages, splitter drags, tab drops, bringing frames forward and the saved
// arrangement.
#include "core/globalvariables.h"
#include "core/tinifile.h"
#include "core/gui/actionregistry.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QSize HostSize(1200, 800 - RibbonHeight); // a 1200 x 800 client area

QString FrameCode(TFrameId f)
{
    switch (f) {
    case TFrameId::History: return QStringLiteral("H");
    case TFrameId::Scripts: return QStringLiteral("S");
    case TFrameId::DirFiles: return QStringLiteral("F");
    case TFrameId::VarList: return QStringLiteral("V");
    case TFrameId::VarView: return QStringLiteral("VV");
    case TFrameId::CurrentPath: return QStringLiteral("CP");
    case TFrameId::Console: return QStringLiteral("C");
    }
    return QString();
}

QString RectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString TabText(const QString &caption, QStringList frames)
{
    frames.sort();
    return caption + QStringLiteral("(") + frames.join(QLatin1Char(' ')) + QStringLiteral(")");
}

// Where the arrangement wants every control and frame, in client
// coordinates: one line per panel with its tabs, then one per splitter.
QString Dump(const TArrangement &a)
{
    QStringList lines;
    for (int i = 0; i < a.Panels.size(); ++i) {
        QStringList tabs;
        for (const TPanelTab &t : a.Panels.at(i).Tabs) {
            QStringList frames;
            for (const TFrameId f : t.Frames)
                frames << FrameCode(f);
            tabs << TabText(t.Caption, frames);
        }
        lines << QStringLiteral("P%1 %2: %3").arg(i).arg(RectText(a.Panels.at(i).Bounds.Rect()), tabs.join(QLatin1Char(' ')));
    }
    for (int i = 0; i < a.Splitters.size(); ++i)
        lines << QStringLiteral("s%1 %2").arg(i).arg(RectText(a.Splitters.at(i).Bounds.Rect()));
    return lines.join(QLatin1Char('\n'));
}

class Fixture
{
public:
    Fixture()
    {
        host.resize(HostSize);
        for (const TFrameId f : AllFrames()) {
            auto *label = new QLabel(FrameCaption(f));
            label->setObjectName(FrameCode(f));
            if (f == TFrameId::CurrentPath)
                label->setFixedHeight(30); // a bar, like the real panel
            host.SetFrame(f, label);
        }
        host.show();
    }
    QWidget *frame(TFrameId f) const { return host.Frame(f); }

    // Where the widgets really are, in the same notation as Dump.
    QString widgetDump() const
    {
        QStringList lines;
        for (int i = 0; i < host.PanelCount(); ++i) {
            QTabWidget *p = host.Panel(i);
            QStringList tabs;
            for (int t = 0; t < p->count(); ++t) {
                QStringList frames;
                for (const TFrameId f : AllFrames())
                    if (frame(f)->parentWidget() == p->widget(t))
                        frames << FrameCode(f);
                tabs << TabText(p->tabText(t), frames);
            }
            lines << QStringLiteral("%1 %2: %3")
                         .arg(p->objectName(), RectText(p->geometry().translated(0, RibbonHeight)),
                              tabs.join(QLatin1Char(' ')));
        }
        for (int i = 0; i < host.SplitterCount(); ++i)
            lines << QStringLiteral("%1 %2").arg(host.Splitter(i)->objectName(),
                                                 RectText(host.Splitter(i)->geometry().translated(0, RibbonHeight)));
        return lines.join(QLatin1Char('\n'));
    }

    // Empty when every frame sits on exactly one tab page and is visible
    // exactly while that tab is its panel's current one.
    QString visibilityFault() const
    {
        for (const TFrameId f : AllFrames()) {
            int pages = 0;
            bool current = false;
            for (int i = 0; i < host.PanelCount(); ++i)
                for (int t = 0; t < host.Panel(i)->count(); ++t)
                    if (host.Panel(i)->widget(t)->isAncestorOf(frame(f))) {
                        ++pages;
                        current = host.Panel(i)->currentIndex() == t;
                    }
            if (pages != 1)
                return FrameCode(f) + QStringLiteral(" is on %1 pages").arg(pages);
            if (frame(f)->isVisible() != current)
                return FrameCode(f) + (current ? QStringLiteral(" hidden on its current tab")
                                               : QStringLiteral(" visible behind another tab"));
        }
        return QString();
    }

    TPanelHost host;
};

void SendMouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A tab of one panel dragged over and dropped onto another, as the drag
// machinery delivers it; returns whether the target accepted the drop.
bool DragTabOnto(TPanelHost &host, int source, int target, bool *enterAccepted = nullptr)
{
    std::unique_ptr<QMimeData> data(host.TabDragData(source));
    if (!data)
        return false;
    QTabWidget *panel = host.Panel(target);
    const QPoint at = panel->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    if (enterAccepted)
        *enterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &drop);
    return drop.isAccepted();
}

} // namespace

class TestPanelHost : public QObject
{
    Q_OBJECT
private slots:
    void everyLayout_data();
    void everyLayout();
    void followsResize();
    void minimumThatGrowsIsMet();
    void splitterDrag_data();
    void splitterDrag();
    void tabDrop();
    void tabMenu();
    void showFrame_data();
    void showFrame();
    void savedArrangementRoundTrip();
};

void TestPanelHost::everyLayout_data()
{
    QTest::addColumn<int>("layout");
    for (int n = 1; n <= LayoutCount; ++n)
        QTest::addRow("layout %d", n) << n;
}

void TestPanelHost::everyLayout()
{
    QFETCH(int, layout);
    Fixture f;
    f.host.ApplyLayout(layout, 0);
    const TArrangement expected = BuildLayout(layout, QSize(1200, 800), 0);
    QCOMPARE(f.widgetDump(), Dump(expected));
    QCOMPARE(f.host.LayoutIndex(), layout);

    // Every tab in turn: only the frames of the current tab show.
    for (int i = 0; i < f.host.PanelCount(); ++i)
        for (int t = 0; t < f.host.Panel(i)->count(); ++t) {
            f.host.Panel(i)->setCurrentIndex(t);
            QVERIFY2(f.visibilityFault().isEmpty(), qPrintable(f.visibilityFault()));
        }

    // The current-path bar sits at the top of its page with its own height.
    QWidget *path = f.frame(TFrameId::CurrentPath);
    QCOMPARE(path->y(), 0);
    QCOMPARE(path->height(), 30);
    if (path->parentWidget() == f.frame(TFrameId::DirFiles)->parentWidget()) {
        QCOMPARE(f.frame(TFrameId::DirFiles)->y(), 30);
        QCOMPARE(f.frame(TFrameId::DirFiles)->height(), path->parentWidget()->height() - 30);
    }
}

void TestPanelHost::followsResize()
{
    // A layout as built is built for every size the host gets.
    Fixture f;
    f.host.ApplyLayout(9, 0);
    f.host.resize(1500, 900);
    QCOMPARE(f.widgetDump(), Dump(BuildLayout(9, QSize(1500, 900 + RibbonHeight), 0)));
    QVERIFY(TilingFault(f.host.Arrangement()).isEmpty());

    // Dragged, it keeps the shares the drag left: P0 750 of the 1195 that
    // both columns have, 938 of 1495.
    f.host.resize(HostSize);
    QCOMPARE(f.host.DragSplitter(0, 150), 150);
    QCOMPARE(f.host.Panel(0)->width(), 750);
    f.host.resize(1500, 900);
    QCOMPARE(f.host.Panel(0)->width(), 938);
    QCOMPARE(f.widgetDump(), Dump(f.host.Arrangement()));
    QVERIFY(TilingFault(f.host.Arrangement()).isEmpty());
    f.host.resize(HostSize);
    QCOMPARE(f.host.Panel(0)->width(), 750);
}

void TestPanelHost::minimumThatGrowsIsMet()
{
    // Layout 3 at 1200: three columns of 400, 400 and 390; Scripts and
    // History in the last. A frame that comes to need more (a tool bar
    // grown, a style applied at the first show) gets it from the others,
    // which keep their ratio; giving it up again brings the shares back.
    Fixture f;
    f.host.ApplyLayout(3, 0);
    QCOMPARE(f.host.Panel(2)->width(), 390);
    f.frame(TFrameId::Scripts)->setMinimumWidth(600);
    QTRY_VERIFY(f.host.Panel(2)->width() >= 600);
    QCOMPARE(f.host.Panel(0)->width(), f.host.Panel(1)->width());
    QVERIFY(TilingFault(f.host.Arrangement()).isEmpty());
    QCOMPARE(f.widgetDump(), Dump(f.host.Arrangement()));
    f.frame(TFrameId::Scripts)->setMinimumWidth(0);
    QTRY_COMPARE(f.host.Panel(2)->width(), 390);
}

void TestPanelHost::splitterDrag_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("splitter");
    QTest::addColumn<int>("mouseOffset");
    QTest::addColumn<int>("applied");
    QTest::addColumn<QStringList>("growing"); // widen (or grow taller) by the offset
    QTest::addColumn<QStringList>("moving");  // move by it and shrink by it
    QTest::addColumn<QString>("stopsAt");     // the panel whose minimum ends the drag; applied is then its room

    QTest::newRow("layout 5 s0 right") << 5 << 0 << 30 << 30 << QStringList{"P0"}
                                       << QStringList{"P1", "P2", "s1"} << QString();
    QTest::newRow("layout 29 s4 down") << 29 << 4 << 20 << 20 << QStringList{"P0", "P1", "P2", "s0", "s1"}
                                       << QStringList{"P3", "P4", "P5", "s2", "s3"} << QString();
    // P0 is 600 wide: it keeps what its tab strip needs however far the bar goes.
    QTest::newRow("layout 1 s0 far left stops") << 1 << 0 << -5000 << 0 << QStringList{"P0"} << QStringList{"P1"}
                                                << "P0";
    // P1 is 800 - (68 + 400 + 5) = 327 high.
    QTest::newRow("layout 2 s0 far down stops") << 2 << 0 << 5000 << 0 << QStringList{"P0"} << QStringList{"P1"}
                                                << "P1";
}

void TestPanelHost::splitterDrag()
{
    QFETCH(int, layout);
    QFETCH(int, splitter);
    QFETCH(int, mouseOffset);
    QFETCH(int, applied);
    QFETCH(QStringList, growing);
    QFETCH(QStringList, moving);
    QFETCH(QString, stopsAt);

    Fixture f;
    f.host.ApplyLayout(layout, 0);
    if (!stopsAt.isEmpty()) {
        const int panel = stopsAt.mid(1).toInt();
        const QSize least = f.host.PanelMinimums().value(panel);
        QVERIFY(least.width() > MinPanelExtent && least.height() > MinPanelExtent);
        const QSize now = f.host.Panel(panel)->size();
        applied = mouseOffset < 0 ? -(now.width() - least.width()) : now.height() - least.height();
    }
    auto geometries = [&f] {
        QMap<QString, QRect> g;
        for (int i = 0; i < f.host.PanelCount(); ++i)
            g.insert(f.host.Panel(i)->objectName(), f.host.Panel(i)->geometry());
        for (int i = 0; i < f.host.SplitterCount(); ++i)
            g.insert(f.host.Splitter(i)->objectName(), f.host.Splitter(i)->geometry());
        return g;
    };
    const QMap<QString, QRect> before = geometries();

    TSsplitter *bar = f.host.Splitter(splitter);
    const bool vertical = bar->Vertical();
    QCOMPARE(bar->cursor().shape(), vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    const QPoint grab(2, 2);
    SendMouse(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseMove, grab + (vertical ? QPoint(mouseOffset, 0) : QPoint(0, mouseOffset)),
              Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonRelease, grab, Qt::NoButton);

    const QMap<QString, QRect> after = geometries();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QRect want = it.value();
        const QString name = it.key();
        if (name == bar->objectName())
            want.translate(vertical ? QPoint(applied, 0) : QPoint(0, applied));
        else if (growing.contains(name))
            (vertical ? want.setWidth(want.width() + applied) : want.setHeight(want.height() + applied));
        else if (moving.contains(name))
            (vertical ? want.setLeft(want.left() + applied) : want.setTop(want.top() + applied));
        QCOMPARE(name + QLatin1Char(' ') + RectText(after.value(name)), name + QLatin1Char(' ') + RectText(want));
    }
    QVERIFY(TilingFault(f.host.Arrangement()).isEmpty());
}

void TestPanelHost::tabDrop()
{
    Fixture f;
    f.host.SetHideSingles(true);
    f.host.ApplyLayout(29, 0); // P0 V, P1 S, P2 VV, P3 F*, P4 C, P5 H
    QVERIFY(!f.host.Panel(1)->tabBar()->isVisible());

    bool entered = false;
    QVERIFY(DragTabOnto(f.host, 0, 1, &entered));
    QVERIFY(entered);
    QCOMPARE(f.host.Panel(0)->count(), 0);
    QCOMPARE(f.frame(TFrameId::VarList)->parentWidget(), f.host.Panel(1)->widget(1));
    QCOMPARE(f.host.Panel(1)->tabText(1), QStringLiteral("Variables"));
    QCOMPARE(f.host.Panel(1)->currentIndex(), 1);
    QCOMPARE(f.host.ActiveFrameTab(), (TTabPlace{1, 1}));
    QVERIFY(f.visibilityFault().isEmpty());
    // Two tabs now: the strip and the tab menu come back.
    QVERIFY(f.host.Panel(1)->tabBar()->isVisible());
    QCOMPARE(f.host.Panel(1)->tabBar()->contextMenuPolicy(), Qt::CustomContextMenu);

    // An empty panel has nothing to give, and no panel takes its own tab.
    QVERIFY(!f.host.TabDragData(0));
    QVERIFY(!f.host.DropTab(0, 2));
    QVERIFY(!DragTabOnto(f.host, 1, 1, &entered));
    QVERIFY(!entered);
    QCOMPARE(f.host.Panel(1)->count(), 2);

    // The Current Folder tab takes the current-path bar along, on top.
    QVERIFY(DragTabOnto(f.host, 3, 4));
    QWidget *page = f.host.Panel(4)->widget(1);
    QCOMPARE(f.frame(TFrameId::DirFiles)->parentWidget(), page);
    QCOMPARE(f.frame(TFrameId::CurrentPath)->parentWidget(), page);
    QVERIFY(f.frame(TFrameId::CurrentPath)->y() < f.frame(TFrameId::DirFiles)->y());
    QVERIFY(f.visibilityFault().isEmpty());
    QCOMPARE(f.widgetDump(), Dump(f.host.Arrangement()));

    // Choosing a layout again puts every tab back in its built-in place.
    f.host.ApplyLayout(29, 0);
    QCOMPARE(f.widgetDump(), Dump(BuildLayout(29, QSize(1200, 800), 0)));
    QVERIFY(f.visibilityFault().isEmpty());
}

void TestPanelHost::tabMenu()
{
    Fixture f;
    f.host.ApplyLayout(1, 0); // P0: Console, History, Variable Viewer
    QTabBar *bar = f.host.Panel(0)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(f.host.ActiveFrameTab(), (TTabPlace{0, 1}));

    f.host.PopupMenuPGPopup();
    QMenu *menu = f.host.TabMenu();
    auto item = [menu](const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); };
    QCOMPARE(item("MenuItem_ATS")->text(), QStringLiteral("Move History to"));
    item("MenuItem_RM")->trigger();
    QCOMPARE(bar->tabText(2), QStringLiteral("History"));
    QCOMPARE(f.frame(TFrameId::History)->parentWidget(), f.host.Panel(0)->widget(2));
    QCOMPARE(f.host.Panel(0)->currentIndex(), 2);
    f.host.PopupMenuPGPopup();
    QVERIFY(!item("MenuItem_R")->isEnabled());
    QVERIFY(item("MenuItem_L")->isEnabled());
    QCOMPARE(f.widgetDump(), Dump(f.host.Arrangement()));
    QVERIFY(f.visibilityFault().isEmpty());

    // A right click on another panel makes its tab the target.
    QTest::mouseClick(f.host.Panel(1)->tabBar(), Qt::RightButton, {},
                      f.host.Panel(1)->tabBar()->tabRect(0).center());
    QCOMPARE(f.host.ActiveFrameTab(), (TTabPlace{1, 0}));
}

void TestPanelHost::showFrame_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("panel"); // -1: nothing comes forward
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("action");

    // Layout 1: P0 Console, History, Variable Viewer; P1 Scripts, Variables, Current Folder.
    QTest::newRow("History") << "History" << 0 << 1 << "I_showHistory";
    QTest::newRow("Current Folder") << "Current Folder" << 1 << 2 << "I_showDirFiles";
    QTest::newRow("Current Path means its folder tab") << "Current Path" << 1 << 2 << "I_showDirFiles";
    QTest::newRow("unknown caption") << "Nothing" << -1 << -1 << "";
}

void TestPanelHost::showFrame()
{
    QFETCH(QString, caption);
    QFETCH(int, panel);
    QFETCH(int, tab);
    QFETCH(QString, action);

    Fixture f;
    f.host.ApplyLayout(1, 0);
    QStringList ran;
    std::vector<std::unique_ptr<QAction>> actions;
    for (const char *name : {"I_showConsole", "I_showScripts", "I_showHistory", "I_showvarlist",
                             "I_showVariableViewer", "I_showDirFiles"}) {
        actions.emplace_back(new QAction);
        QAction *a = actions.back().get();
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, a, [&ran, a] { ran << a->objectName(); });
        RegisterAction(a);
    }

    const QString before = f.widgetDump();
    f.host.ShowFrame(caption);
    if (panel < 0) {
        QVERIFY(ran.isEmpty());
        QCOMPARE(f.host.Panel(0)->currentIndex(), 0);
        QCOMPARE(f.host.Panel(1)->currentIndex(), 0);
    } else {
        QCOMPARE(ran, QStringList{action});
        QCOMPARE(f.host.Panel(panel)->currentIndex(), tab);
    }
    QVERIFY(f.visibilityFault().isEmpty());
    QCOMPARE(f.widgetDump(), before);
    for (auto &a : actions)
        UnregisterAction(a.get());
}

void TestPanelHost::savedArrangementRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString iniName = dir.filePath(QStringLiteral("local.ini"));

    Fixture f;
    f.host.ApplyLayout(17, 0);
    f.host.SetHideSingles(true);
    QVERIFY(f.host.DragSplitter(0, 40) == 40);
    QVERIFY(f.host.DropTab(0, 3)); // Variables joins History
    f.host.ServeLayoutToSettings();
    {
        TIniFile ini(iniName);
        QVERIFY(SettingsProviders.writeLayout);
        SettingsProviders.writeLayout(ini);
        QVERIFY(ini.UpdateFile());
    }
    const std::optional<TSavedLayout> saved = ReadLayoutFile(iniName);
    QVERIFY(saved);
    QCOMPARE(*saved, f.host.SavedLayout(TPanelHost::PlacementOf(&f.host)));

    Fixture g;
    g.host.RestoreLayout(saved);
    QCOMPARE(g.host.LayoutIndex(), 17);
    QVERIFY(g.host.HideSingles());
    QCOMPARE(g.widgetDump(), f.widgetDump());
    QVERIFY(g.visibilityFault().isEmpty());
    QVERIFY(!g.host.Panel(1)->tabBar()->isVisible()); // Scripts alone: no strip

    // Without a saved arrangement the default layout comes.
    g.host.RestoreLayout(std::nullopt);
    QCOMPARE(g.widgetDump(), Dump(BuildLayout(DefaultLayout, QSize(1200, 800), 0)));
    SettingsProviders.writeLayout = nullptr;
}

QTEST_MAIN(TestPanelHost)
#include "test_panelhost.moc"
