// The first start's built-in layout follows the size the window really
// gets, until the user drags a splitter.
#include "../common/screens.h"
#include "../common/shownwindow.h"
#include "../common/tempsession.h"

#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/mainide.h"
#include "editor/scriptspanel.h"

#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

class TestFirstLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;

    static QList<int> widths(TPanelHost *host)
    {
        QList<int> out;
        for (int i = 0; i < host->PanelCount(); ++i)
            out << host->Panel(i)->width();
        return out;
    }

private slots:
    void init() { session = std::make_unique<TempSession>(); }
    void cleanup() { session.reset(); }

    void firstStartFitsTheSizeTheWindowGets_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<bool>("scriptsBarWhole"); // no button folded away behind the bar's end
        // Layout 29: two rows of three panels; W3 of the real width.
        QTest::newRow("1920 wide") << QSize(1920, 1080) << QList<int>{640, 640, 630, 640, 640, 630} << true;
        QTest::newRow("1600 wide") << QSize(1600, 1000) << QList<int>{533, 533, 524, 533, 533, 524} << false;
        QTest::newRow("1024 wide") << QSize(1024, 700) << QList<int>{341, 341, 332, 341, 341, 332} << false;
    }
    void firstStartFitsTheSizeTheWindowGets()
    {
        QFETCH(QSize, size);
        QFETCH(QList<int>, columns);
        QFETCH(bool, scriptsBarWhole);
        TMainIDE w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Panels()->LayoutIndex(), 29);
        // The window manager's size arrives after the first show.
        w.resize(size);
        TPanelHost *host = w.Panels();
        QTRY_COMPARE(host->EngineClientSize().width(), size.width());
        QCOMPARE(widths(host), columns);
        QCOMPARE(TilingFault(host->Arrangement()), QString());
        // What a save would write is the layout for this size.
        const TSavedLayout saved = host->SavedLayout(TPanelHost::PlacementOf(&w));
        QCOMPARE(saved.Panels.value(2).Width, columns.at(2));
        if (scriptsBarWhole) {
            auto *bar = w.scriptsFrame->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
            QVERIFY(bar);
            auto *folded = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
            QTRY_VERIFY(bar->width() >= columns.at(1) - 10);
            QVERIFY2(!folded || !folded->isVisible(), qPrintable(QString("the bar is %1 wide").arg(bar->width())));
        }
    }

    // Maximized by the window manager at a first start, as a user's window
    // is, the size coming after the show: the built-in layout is the one
    // for the size the maximize gave.
    void firstStartMaximizedGetsTheLayoutOfItsSize()
    {
        TMainIDE w;
        QVERIFY(ShowMainWindow(w));
        TPanelHost *host = w.Panels();
        QCOMPARE(host->LayoutIndex(), 29);
        QList<int> fresh;
        for (const TLayoutPanel &p : BuildLayout(29, host->EngineClientSize(), 0).Panels)
            fresh << p.Bounds.Width;
        QTRY_COMPARE(widths(host), fresh);
        QCOMPARE(TilingFault(host->Arrangement()), QString());
    }

    void draggedSplitterKeepsItsShareOnResize()
    {
        TMainIDE w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(1600, 1000);
        TPanelHost *host = w.Panels();
        QTRY_COMPARE(host->EngineClientSize().width(), 1600);
        QVERIFY(host->DragSplitter(0, 40) != 0);
        const int first = host->Panel(0)->width();
        QCOMPARE(first, 573);
        w.resize(1400, 1000);
        QTRY_COMPARE(host->EngineClientSize().width(), 1400);
        // The dragged column keeps its share of the row: 573 of 1590, 501 of 1390.
        QCOMPARE(host->Panel(0)->width(), 501);
        w.resize(1600, 1000);
        QTRY_COMPARE(host->EngineClientSize().width(), 1600);
        QCOMPARE(host->Panel(0)->width(), first);
    }
};

int main(int argc, char *argv[])
{
    // A screen of a desktop's size, where every layout has the room it needs
    // (the offscreen platform's own is 800x800).
    const auto screens = UseOffscreenScreens({QSize(1920, 1080)});
    QApplication app(argc, argv);
    TestFirstLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_firstlayout.moc"
