// The panel sizes a user left in a maximized window come back at the next
// start, on every screen. The window is maximized as a window manager does
// it: the widget is told of the maximized state and shown at its normal
// size first, and its maximized size arrives afterwards.
//
// Without a window manager's screens the offscreen platform is given two,
// of different sizes; under a real display the test runs on its screens.
#include "../common/screens.h"
#include "../common/tempsession.h"

#include "mainwindow/layoutengine.h"
#include "mainwindow/mainide.h"
#include "mainwindow/panelhost.h"

#include <QScreen>
#include <QTabWidget>
#include <QtTest>

namespace {

// How the window is brought up maximized.
enum class TStart {
    // As the program starts: the saved placement, maximized before the show.
    AsTheProgram,
    // Shown at its normal size, then maximized once it is on the screen.
    MaximizedAfterShow,
};

} // namespace

Q_DECLARE_METATYPE(TStart)

class TestMaximizedStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;

    // Brings the window up maximized on the screen and waits until its
    // maximized size has arrived.
    static bool startMaximized(TMainIDE &w, QScreen *screen, TStart how)
    {
        // A first start has no saved place: the window opens on the screen.
        if (!QFile::exists(AppSession->iniLoc()))
            w.move(screen->availableGeometry().topLeft() + QPoint(60, 50));
        if (how == TStart::AsTheProgram) {
            w.ShowAsLeft();
        } else {
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return false;
            w.setWindowState(w.windowState() | Qt::WindowMaximized);
        }
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        return QTest::qWaitFor([&w] { return TPanelHost::PlacementOf(&w).Maximized; }, 10000);
    }

private slots:
    void init() { session = std::make_unique<TempSession>(); }
    void cleanup() { session.reset(); }

    void panelSizesComeBackMaximized_data()
    {
        QTest::addColumn<int>("screenIndex");
        QTest::addColumn<TStart>("how");
        QTest::addColumn<int>("layout"); // 29: the default with splitters dragged; else chosen, untouched
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (int i = 0; i < screens.size(); ++i) {
            const QSize size = screens.at(i)->availableGeometry().size();
            const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow(name + ", started as the program does") << i << TStart::AsTheProgram << 29;
            QTest::newRow(name + ", maximized after its first show") << i << TStart::MaximizedAfterShow << 29;
            QTest::newRow(name + ", layout 28 chosen and untouched") << i << TStart::AsTheProgram << 28;
        }
    }
    void panelSizesComeBackMaximized()
    {
        QFETCH(int, screenIndex);
        QFETCH(TStart, how);
        QFETCH(int, layout);
        QScreen *screen = QGuiApplication::screens().at(screenIndex);

        // A new home: the user arranges the panels of the maximized window
        // and exits.
        QVector<QRect> left;
        QSize maximized;
        {
            TMainIDE w;
            QVERIFY(startMaximized(w, screen, how));
            TPanelHost *host = w.Panels();
            QTRY_COMPARE(host->Arrangement().ClientSize, host->EngineClientSize());
            maximized = host->EngineClientSize();
            // Layout 29: s0 and s2 between the first columns of the two
            // rows, s1 between the upper row's last two, s4 between the
            // rows. The upper right panel ends narrower than the amount the
            // normal size lacks of the maximized one.
            QCOMPARE(host->LayoutIndex(), 29);
            if (layout == 29) {
                QVERIFY(host->DragSplitter(0, 37) != 0);
                QVERIFY(host->DragSplitter(1, 150) != 0);
                QVERIFY(host->DragSplitter(2, -23) != 0);
                QVERIFY(host->DragSplitter(4, 51) != 0);
            } else {
                host->ApplyLayout(layout);
            }
            left = ControlRects(host);
            QVERIFY(w.FormClose());
        }
        const std::optional<TSavedLayout> first = ReadLayoutFile(AppSession->iniLoc());
        QVERIFY(first);
        QVERIFY(first->Maximized);

        // The next start shows them again, in the same maximized size.
        {
            TMainIDE w;
            QVERIFY(startMaximized(w, screen, how));
            TPanelHost *host = w.Panels();
            QTRY_COMPARE(host->EngineClientSize(), maximized);
            QCOMPARE(host->LayoutIndex(), layout);
            QCOMPARE(ControlRects(host), left);
            QCOMPARE(TilingFault(host->Arrangement()), QString());
            QVERIFY(w.FormClose());
        }
        // And its exit saves what the user left, not the size it passed through.
        const std::optional<TSavedLayout> second = ReadLayoutFile(AppSession->iniLoc());
        QVERIFY(second);
        QVERIFY(second->Maximized);
        QCOMPARE(second->Panels, first->Panels);
        QCOMPARE(second->Splitters, first->Splitters);
    }
};

int main(int argc, char *argv[])
{
    // Two screens for the offscreen platform, which has one of 800x800 of
    // its own; the window's position chooses among them.
    const auto screens = UseOffscreenScreens({QSize(1920, 1080), QSize(1600, 1000)});
    QApplication app(argc, argv);
    TestMaximizedStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_maximizedstart.moc"
