// The window's normal size survives every order of maximize, un-maximize,
// full screen, start and exit: un-maximizing puts back the placement the
// user left (or the centred one of a new home), and the exit writes it and
// whether the window was maximized, full screen or not. Under openbox a
// window that starts maximized came back screen-sized, and the exit wrote
// that over the user's normal bounds.
#include "../common/screens.h"
#include "../common/tempsession.h"

#include "core/tinifile.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/mainide.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {

const QSize kScreen(1600, 1000);
const QRect kNormal(100, 100, 1000, 700);

// Full screen as the window manager sets it (a key of the desktop's), or
// offscreen, as the platform does.
bool windowManagerFullScreen(QWidget &w, bool on)
{
    if (IsRealWindow()) {
        QProcess wm;
        wm.start(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(w.winId()),
                                            QStringLiteral("-b"),
                                            (on ? QStringLiteral("add") : QStringLiteral("remove"))
                                                + QStringLiteral(",fullscreen")});
        if (!wm.waitForFinished(10000) || wm.exitCode() != 0)
            return false;
    } else {
        w.setWindowState(on ? w.windowState() | Qt::WindowFullScreen : w.windowState() & ~Qt::WindowFullScreen);
    }
    return QTest::qWaitFor([&w, on] { return w.isFullScreen() == on; }, 10000);
}

// A window manager's late answer to an un-maximize: the window made as
// large as the screen, as one that remembers the size at mapping does.
bool windowManagerFillsScreen(QWidget &w, const QRect &available)
{
    if (IsRealWindow()) {
        QProcess wm;
        wm.start(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(w.winId()),
                                            QStringLiteral("-e"),
                                            QStringLiteral("0,%1,%2,%3,%4")
                                                .arg(available.left())
                                                .arg(available.top())
                                                .arg(available.width())
                                                .arg(available.height())});
        return wm.waitForFinished(10000) && wm.exitCode() == 0;
    }
    // The frame fills the screen, as a maximize's would.
    w.setGeometry(available.marginsRemoved(w.windowHandle()->frameMargins()));
    return true;
}

} // namespace

class TestNormalSize : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;
    std::unique_ptr<TTestScreen> screen;
    std::unique_ptr<TMainIDE> window;

    void start()
    {
        const bool firstStart = !QFile::exists(AppSession->iniLoc());
        window = std::make_unique<TMainIDE>();
        if (firstStart)
            screen->PutWindowOnIt(*window);
        window->ShowAsLeft();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 10000));
        const std::optional<TSavedLayout> saved = ReadLayoutFile(AppSession->iniLoc());
        const bool maximized = !saved || saved->Maximized;
        QVERIFY(QTest::qWaitFor(
            [this, maximized] {
                const bool framed = !IsRealWindow() || window->frameGeometry() != window->geometry();
                return window->isMaximized() == maximized && (!maximized || FillsArea(*window, screen->Available()))
                       && framed;
            },
            10000));
    }
    // The frame's top left and the client size, as local.ini keeps them.
    QRect normalBounds() const { return QRect(window->frameGeometry().topLeft(), window->size()); }
private slots:
    void init()
    {
        session = std::make_unique<TempSession>();
        screen = std::make_unique<TTestScreen>();
        QVERIFY(screen->Use(kScreen));
    }
    void cleanup()
    {
        window.reset();
        screen.reset();
        session.reset();
    }

    // Steps: "start", "exit", "maximize", "unmaximize", "unmaximize late"
    // (the window manager's answer arrives after the state, screen-sized),
    // "full" and "unfull"; each un-maximize, and each exit, is checked.
    void normalSizeSurvives_data()
    {
        QTest::addColumn<bool>("newHome");     // no local.ini: maximized over the centred placement
        QTest::addColumn<bool>("leftMaximized"); // local.ini holds Maximized=1 (else 0), bounds kNormal
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("maximized home, un-maximized") << false << true << QStringList{"start", "unmaximize", "exit"};
        QTest::newRow("maximized home, un-maximized, maximized again")
            << false << true << QStringList{"start", "unmaximize", "maximize", "exit"};
        QTest::newRow("maximized home, exit, start, un-maximize")
            << false << true << QStringList{"start", "exit", "start", "unmaximize", "exit"};
        QTest::newRow("maximized home, full screen at exit")
            << false << true << QStringList{"start", "full", "exit", "start", "unmaximize", "exit"};
        QTest::newRow("maximized home, full screen and back")
            << false << true << QStringList{"start", "full", "unfull", "unmaximize", "exit"};
        QTest::newRow("normal home, full screen at exit")
            << false << false << QStringList{"start", "full", "exit", "start", "exit"};
        QTest::newRow("normal home, maximized, full screen, exit")
            << false << false << QStringList{"start", "maximize", "full", "exit", "start", "unmaximize", "exit"};
        QTest::newRow("normal home, maximized and un-maximized")
            << false << false << QStringList{"start", "maximize", "unmaximize", "maximize", "unmaximize", "exit"};
        QTest::newRow("maximized home, a late screen-sized answer")
            << false << true << QStringList{"start", "unmaximize late", "exit"};
        QTest::newRow("normal home, maximized, a late screen-sized answer")
            << false << false << QStringList{"start", "maximize", "unmaximize late", "exit"};
        QTest::newRow("new home, un-maximized") << true << true << QStringList{"start", "unmaximize", "exit"};
        QTest::newRow("new home, full screen at exit")
            << true << true << QStringList{"start", "full", "exit", "start", "unmaximize", "exit"};
    }
    void normalSizeSurvives()
    {
        QFETCH(bool, newHome);
        QFETCH(bool, leftMaximized);
        QFETCH(QStringList, steps);
        if (!newHome) {
            TIniFile ini(AppSession->iniLoc());
            const QString layout = QStringLiteral("Layout");
            ini.WriteInteger(layout, QStringLiteral("Index"), 29);
            ini.WriteBool(layout, QStringLiteral("Maximized"), leftMaximized);
            ini.WriteInteger(layout, QStringLiteral("IDELeft"), kNormal.left());
            ini.WriteInteger(layout, QStringLiteral("IDETop"), kNormal.top());
            ini.WriteInteger(layout, QStringLiteral("IDEWidth"), kNormal.width());
            ini.WriteInteger(layout, QStringLiteral("IDEHeight"), kNormal.height());
            QVERIFY(ini.UpdateFile());
        }
        QRect normal = newHome ? QRect() : kNormal; // a new home's: seen at the first un-maximize
        bool maximized = leftMaximized;
        for (const QString &step : std::as_const(steps)) {
            if (step == "start") {
                start();
                if (!maximized)
                    QTRY_COMPARE(normalBounds(), normal);
            } else if (step == "maximize" || step.startsWith("unmaximize")) {
                maximized = step == "maximize";
                QVERIFY2(WindowManagerMaximize(*window, maximized), qPrintable(step));
                if (maximized)
                    continue;
                const QRect available = screen->Available();
                if (step == "unmaximize late")
                    QVERIFY(windowManagerFillsScreen(*window, available));
                if (!normal.isValid()) {
                    // The centred placement: in the middle, smaller than the screen.
                    QTRY_VERIFY(window->frameGeometry().width() < available.width() * 9 / 10);
                    const QPoint middle = window->frameGeometry().center();
                    QVERIFY2(std::abs(middle.x() - available.center().x()) < 20
                                 && std::abs(middle.y() - available.center().y()) < 40,
                             qPrintable(QStringLiteral("centred at %1,%2").arg(middle.x()).arg(middle.y())));
                    normal = normalBounds();
                }
                QTRY_COMPARE(normalBounds(), normal);
            } else if (step == "full" || step == "unfull") {
                QVERIFY2(windowManagerFullScreen(*window, step == "full"), qPrintable(step));
                if (step == "unfull")
                    QTRY_VERIFY(window->isMaximized() == maximized);
            } else if (step == "exit") {
                QVERIFY(window->FormClose());
                window.reset();
                const std::optional<TSavedLayout> saved = ReadLayoutFile(AppSession->iniLoc());
                QVERIFY(saved);
                QCOMPARE(saved->Maximized, maximized);
                if (normal.isValid())
                    QCOMPARE(QRect(saved->IDELeft, saved->IDETop, saved->IDEWidth.value_or(-1),
                                   saved->IDEHeight.value_or(-1)),
                             normal);
                else
                    normal = QRect(saved->IDELeft, saved->IDETop, saved->IDEWidth.value_or(-1),
                                   saved->IDEHeight.value_or(-1));
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
    }
};

int main(int argc, char *argv[])
{
    const auto screens = UseOffscreenScreens({kScreen});
    QApplication app(argc, argv);
    TestNormalSize test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_normalsize.moc"
