// The arrangement a user left comes back at every size the window gets: at
// every start, after every maximize and un-maximize by the window manager,
// on a smaller screen and on a larger one, and the screen it was left on
// gets it back as it was. Each row is an order of starts, screens and
// (un)maximizing, played through the main window as a user's desktop drives
// it; every step is checked (see check()).
#include "../common/screens.h"
#include "../common/tempsession.h"

#include "editor/scriptspanel.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/layoutfit.h"
#include "mainwindow/mainide.h"
#include "mainwindow/panelhost.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

const QVector<QSize> ScreenSizes = {QSize(1920, 1080), QSize(1600, 1000), QSize(1366, 768), QSize(1024, 700)};

// Every panel's and bar's bounds: "0,68 640x506 | ...".
QString boundsText(const TArrangement &a)
{
    QStringList out;
    for (const TControlRef c : AllControls(a)) {
        const TBounds &b = a.Bounds(c);
        out << QStringLiteral("%1,%2 %3x%4").arg(b.Left).arg(b.Top).arg(b.Width).arg(b.Height);
    }
    return out.join(QStringLiteral(" | "));
}

QString widths(TPanelHost *host, int first, int count)
{
    QStringList out;
    for (int i = first; i < first + count && i < host->PanelCount(); ++i)
        out << QString::number(host->Panel(i)->width());
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestEveryScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;
    std::unique_ptr<TTestScreen> screen;
    std::unique_ptr<TMainIDE> window;

    // What the user left: the arrangement (its bounds at its size) and
    // whether it is a built-in layout as built, and the rectangles the
    // panels had when it was left.
    TArrangement left;
    std::optional<int> leftBuiltIn;
    QVector<QRect> leftRects;
    bool haveLeft = false;

    TPanelHost *host() const { return window->Panels(); }

    bool settled() const
    {
        return host()->Arrangement().ClientSize == host()->EngineClientSize();
    }

    void remember(std::optional<int> builtIn)
    {
        QTRY_VERIFY(settled());
        left = host()->Arrangement();
        leftBuiltIn = builtIn;
        leftRects = ControlRects(host());
        haveLeft = true;
    }

    // Starts the program on the screen of the given width, as it starts:
    // the window as it was left, maximized at a first start.
    void start(int screenWidth)
    {
        QSize size;
        for (const QSize s : ScreenSizes)
            if (s.width() == screenWidth)
                size = s;
        QVERIFY2(screen->Use(size), qPrintable(QStringLiteral("no screen of %1 wide").arg(screenWidth)));
        const bool firstStart = !QFile::exists(AppSession->iniLoc());
        if (!firstStart)
            screen->PutHomeOnIt(AppSession->iniLoc());
        const std::optional<TSavedLayout> saved = ReadLayoutFile(AppSession->iniLoc());
        window = std::make_unique<TMainIDE>();
        if (firstStart)
            screen->PutWindowOnIt(*window);
        window->ShowAsLeft();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 10000));
        const bool maximized = !saved || saved->Maximized;
        const bool placed = QTest::qWaitFor(
            [this, maximized] {
                // A normal window's frame is known once the window manager has framed it.
                const bool framed = !IsRealWindow() || window->frameGeometry() != window->geometry();
                return window->isMaximized() == maximized && (!maximized || FillsArea(*window, screen->Available()))
                       && framed;
            },
            10000);
        const QRect frame = window->frameGeometry();
        QVERIFY2(placed, qPrintable(QStringLiteral("%1: the frame is at %2,%3 %4x%5")
                                        .arg(window->isMaximized() ? "maximized" : "normal")
                                        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QTRY_VERIFY(settled());
        // A first start, or a home without panels: the default layout.
        if (!haveLeft)
            remember(0);
    }

    void exitProgram()
    {
        QVERIFY(window->FormClose());
        window.reset();
    }

    // After every step: the panels tile the area below the ribbon, none is
    // smaller than it needs, the Scripts panel's status bar shows whole
    // (not "1NSftr"), the window's frame is on the screen, and the panels
    // are the arrangement left, laid out for this size: as they were when
    // the size is the one it was left at.
    void check(const QString &step)
    {
        QTRY_VERIFY2(settled(), qPrintable(step));
        TPanelHost *h = host();
        const QString where = step + QStringLiteral(" at %1x%2").arg(h->EngineClientSize().width())
                                          .arg(h->EngineClientSize().height());
        QVERIFY2(TilingFault(h->Arrangement()).isEmpty(), qPrintable(where + ": " + TilingFault(h->Arrangement())));
        const QVector<QSize> minimums = h->PanelMinimums();
        for (int i = 0; i < h->PanelCount(); ++i) {
            const QSize got = h->Panel(i)->size();
            QVERIFY2(got.width() >= minimums.at(i).width() && got.height() >= minimums.at(i).height(),
                     qPrintable(where + QStringLiteral(": P%1 is %2x%3, needs %4x%5")
                                            .arg(i).arg(got.width()).arg(got.height())
                                            .arg(minimums.at(i).width()).arg(minimums.at(i).height())));
        }
        auto *status = window->scriptsFrame->findChild<QStatusBar *>(QStringLiteral("Status"));
        QVERIFY(status);
        QVERIFY2(status->width() >= status->minimumSizeHint().width(),
                 qPrintable(where + QStringLiteral(": the scripts' status bar is %1 wide").arg(status->width())));
        // The title bar where it can be taken hold of.
        const QRect frame = window->frameGeometry();
        const QRect available = screen->Available();
        QVERIFY2(window->isMaximized() || available.contains(frame.topLeft()),
                 qPrintable(where + QStringLiteral(": the frame's top left is at %1,%2").arg(frame.x()).arg(frame.y())));
        QVERIFY2(available.contains(window->geometry().topLeft()),
                 qPrintable(where + QStringLiteral(": the client area's top left is at %1,%2")
                                        .arg(window->geometry().x()).arg(window->geometry().y())));

        TArrangement expected = h->Arrangement();
        FitArrangement(expected, ProportionsOf(left, leftBuiltIn), h->EngineClientSize(), minimums);
        QCOMPARE(boundsText(h->Arrangement()), boundsText(expected));
        if (h->EngineClientSize() == left.ClientSize)
            QCOMPARE(ControlRects(h), leftRects);
    }

private slots:
    void init()
    {
        session = std::make_unique<TempSession>();
        screen = std::make_unique<TTestScreen>();
        haveLeft = false;
    }
    void cleanup()
    {
        window.reset();
        screen.reset();
        session.reset();
    }

    // At 1024x700 a bar dragged as far as it goes stops where the panel
    // beside it still shows its tool bar whole (the Current Folder went to
    // 127 px, four of its eight buttons behind the extension, the Variable
    // Viewer to 131 px), as the Scripts panel stops at its status bar.
    void dragStopsAtWhatAPanelShows_data()
    {
        QTest::addColumn<int>("splitter"); // layout 29's bar beside the panel
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("frame");
        QTest::newRow("the Current Folder") << 2 << -2000 << 3 << "DirFilesFrame";
        QTest::newRow("the Variable Viewer") << 1 << 2000 << 2 << "VarViewFrame";
        QTest::newRow("the Scripts") << 0 << 2000 << 1 << "scriptsFrame";
    }
    void dragStopsAtWhatAPanelShows()
    {
        QFETCH(int, splitter);
        QFETCH(int, offset);
        QFETCH(int, panel);
        QFETCH(QString, frame);
        start(1024);
        host()->DragSplitter(splitter, offset);
        QTRY_VERIFY(settled());
        QWidget *f = window->findChild<QWidget *>(frame);
        QVERIFY(f && f->isVisible());
        const int width = host()->Panel(panel)->width();
        QVERIFY2(width < 340, qPrintable(QString::number(width)));
        if (frame == "scriptsFrame") {
            auto *status = f->findChild<QStatusBar *>(QStringLiteral("Status"));
            QVERIFY(status->width() >= status->minimumSizeHint().width());
            return;
        }
        for (QToolBar *bar : f->findChildren<QToolBar *>()) {
            auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY2(!more || !more->isVisible(),
                     qPrintable(QStringLiteral("%1 wide: buttons behind the extension").arg(width)));
        }
    }

    void arrangementComesBackOnEveryScreen_data()
    {
        // Steps: "home at X Y" (a home left maximized, its normal bounds at X,Y,
        // as an earlier version saved it), "start W" (on the screen W wide),
        // "maximize", "unmaximize" (by the window manager), "drag" (four
        // bars), "narrow scripts" (its column dragged to 340 wide), "layout 28"
        // (picked in the chooser), "exit", "columns" (three columns as the layout
        // builds them for the window's width W: W3, W3 and W-2W3-10, so 640
        // 640 630 at 1920 and 533 533 524 at 1600).
        QTest::addColumn<QStringList>("steps");
        // Un-maximized, then maximized by a double click on the title bar:
        // the columns of the maximized size, not the normal size's ones
        // stretched, also after the exit that saves them.
        QTest::newRow("maximized by the title bar at 1920")
            << QStringList{"start 1920", "unmaximize", "exit", "start 1920", "maximize", "columns", "exit",
                           "start 1920", "columns"};
        QTest::newRow("maximized by the title bar at 1600")
            << QStringList{"start 1600", "unmaximize", "exit", "start 1600", "maximize", "columns", "exit",
                           "start 1600", "columns"};
        QTest::newRow("maximized by the title bar, layout 28 picked earlier")
            << QStringList{"start 1920", "layout 28", "unmaximize", "exit", "start 1920", "maximize",
                           "columns", "exit", "start 1920", "columns"};
        // A home of the large screen started once on a laptop: in
        // proportion there, as left back home.
        QTest::newRow("dragged at 1920, once at 1366, back at 1920")
            << QStringList{"start 1920", "drag", "exit", "start 1366", "exit", "start 1920"};
        QTest::newRow("untouched at 1920, once at 1024x700, back at 1920")
            // At 1024x700 the table's last column (330) is narrower than the
            // Variable Viewer's tool bar: the check after each step holds it
            // to its minimum instead of the table.
            << QStringList{"start 1920", "exit", "start 1024", "exit", "start 1920",
                           "columns"};
        QTest::newRow("dragged at 1920, once at 1024x700, back at 1920")
            << QStringList{"start 1920", "drag", "exit", "start 1024", "exit", "start 1920"};
        QTest::newRow("dragged at 1366, then at 1920 and 1600, back at 1366")
            << QStringList{"start 1366", "drag", "exit", "start 1920", "exit", "start 1600", "exit", "start 1366"};
        // A first session that ended maximized: un-maximizing later keeps
        // the title bar on the screen.
        QTest::newRow("first session maximized, un-maximized later")
            << QStringList{"start 1920", "exit", "start 1920", "unmaximize", "exit", "start 1920", "maximize"};
        QTest::newRow("home left maximized at 0,0, un-maximized")
            << QStringList{"home at 0 0", "start 1920", "unmaximize", "maximize", "exit", "start 1920"};
        QTest::newRow("the scripts column dragged narrow, then at 1024x700")
            << QStringList{"start 1920", "narrow scripts", "exit", "start 1024", "unmaximize", "exit", "start 1920"};
        QTest::newRow("dragged un-maximized, maximized and back")
            << QStringList{"start 1600", "unmaximize", "drag", "maximize", "unmaximize", "exit", "start 1600",
                           "maximize", "exit", "start 1366", "unmaximize"};
        QTest::newRow("dragged maximized, un-maximized on a smaller screen")
            << QStringList{"start 1920", "drag", "exit", "start 1024", "unmaximize", "maximize", "exit",
                           "start 1920"};
    }
    void arrangementComesBackOnEveryScreen()
    {
        QFETCH(QStringList, steps);
        for (const QString &step : std::as_const(steps)) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString verb = words.first();
            if (verb == QLatin1String("home")) {
                TIniFile ini(AppSession->iniLoc());
                for (const auto &[key, value] : {std::pair{"Index", 29}, {"Maximized", 1}, {"IDELeft", words.value(2).toInt()},
                                                 {"IDETop", words.value(3).toInt()}, {"IDEWidth", 1200}, {"IDEHeight", 800}})
                    ini.WriteInteger(QStringLiteral("Layout"), QLatin1String(key), value);
                QVERIFY(ini.UpdateFile());
                continue;
            } else if (verb == QLatin1String("start")) {
                start(words.value(1).toInt());
            } else if (verb == QLatin1String("exit")) {
                exitProgram();
                continue;
            } else if (verb == QLatin1String("maximize") || verb == QLatin1String("unmaximize")) {
                QVERIFY2(WindowManagerMaximize(*window, verb == QLatin1String("maximize")), qPrintable(step));
            } else if (verb == QLatin1String("drag")) {
                // Layout 29: s0 and s2 between the first columns of the two
                // rows, s1 between the upper row's last two, s4 between the rows.
                QVERIFY(host()->DragSplitter(0, 37) != 0);
                QVERIFY(host()->DragSplitter(1, 90) != 0);
                QVERIFY(host()->DragSplitter(2, -23) != 0);
                QVERIFY(host()->DragSplitter(4, 51) != 0);
                remember(std::nullopt);
            } else if (verb == QLatin1String("narrow")) {
                // Layout 29's upper middle panel holds the scripts.
                QVERIFY(host()->DragSplitter(1, 340 - host()->Panel(1)->width()) != 0);
                QCOMPARE(host()->Panel(1)->width(), 340);
                remember(std::nullopt);
            } else if (verb == QLatin1String("layout")) {
                host()->ApplyLayout(words.value(1).toInt());
                remember(LoadLayoutBottomMargin);
            } else if (verb == QLatin1String("columns")) {
                QTRY_VERIFY(settled());
                const int w = host()->width();
                const int third = (2 * w + 3) / 6; // W3, rounded; no width here ends in a half
                const QString built = QStringLiteral("%1 %1 %2").arg(third).arg(w - 2 * third - 10);
                // Layout 29's upper row, layout 28's three columns (P3, the
                // middle column P0 to P2, P4).
                const QString got = host()->LayoutIndex() == 28
                                        ? QStringList{QString::number(host()->Panel(3)->width()),
                                                      QString::number(host()->Panel(0)->width()),
                                                      QString::number(host()->Panel(4)->width())}
                                              .join(QLatin1Char(' '))
                                        : widths(host(), 0, 3);
                QCOMPARE(got, built);
                continue;
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
            if (QTest::currentTestFailed())
                return;
            check(step);
            if (QTest::currentTestFailed())
                return;
        }
        if (window)
            exitProgram();
    }

    // An exit that changes nothing leaves local.ini as it was; a start on a
    // smaller screen keeps the arrangement left beside what it showed, and
    // the next start on the larger one leaves the file as before it.
    void exitWithoutChangesKeepsTheFile()
    {
        auto home = [] {
            QFile f(AppSession->iniLoc());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        start(1920);
        QVERIFY(host()->DragSplitter(0, 37) != 0);
        exitProgram();
        const QByteArray left = home();
        QVERIFY(!left.isEmpty());
        QVERIFY(!left.contains("Arranged"));
        start(1920);
        exitProgram();
        QCOMPARE(home(), left);
        start(1366);
        exitProgram();
        QVERIFY(home().contains("Panel_1_ArrangedWidth="));
        start(1920);
        exitProgram();
        QCOMPARE(home(), left);
    }
};

int main(int argc, char *argv[])
{
    const auto screens = UseOffscreenScreens(ScreenSizes);
    QApplication app(argc, argv);
    TestEveryScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_everyscreen.moc"
