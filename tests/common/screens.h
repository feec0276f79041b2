// Screens of the sizes users have, for tests of the main window on each,
// the window manager's maximize and un-maximize, and where the panels stand.
//
// Offscreen, the platform is given screens of those sizes side by side
// (UseOffscreenScreens, before the application is made). In a real window
// (Xvfb with openbox, .ci/realwindow) the one X screen keeps its size and
// its work area is cut down to the screen wanted by a strut, as a desktop's
// panel reserves its edge: the window manager then places and maximizes
// windows within it, as on a screen of that size.
#pragma once

#include "core/tinifile.h"
#include "mainwindow/panelhost.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

// Before the QApplication is made: offscreen, screens of these sizes side
// by side from x = 0, the first one primary. The folder returned holds
// their description and must live as long as the application.
inline std::unique_ptr<QTemporaryDir> UseOffscreenScreens(const QVector<QSize> &sizes)
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen" || !dir->isValid())
        return dir;
    QJsonArray screens;
    int x = 0;
    for (const QSize size : sizes) {
        screens.append(QJsonObject{{"name", QStringLiteral("Screen%1").arg(screens.size() + 1)},
                                   {"x", x}, {"y", 0}, {"width", size.width()}, {"height", size.height()},
                                   {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}});
        x += size.width();
    }
    const QString file = dir->filePath(QStringLiteral("screens.json"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson());
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
    }
    return dir;
}

// Where every panel, then every bar, of the window's panel area stands.
inline QVector<QRect> ControlRects(const TPanelHost *host)
{
    QVector<QRect> out;
    for (int i = 0; i < host->PanelCount(); ++i)
        out << host->Panel(i)->geometry();
    for (int i = 0; i < host->SplitterCount(); ++i)
        out << host->Splitter(i)->geometry();
    return out;
}

inline bool IsRealWindow()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Whether the window fills the area as a maximize does: its client area
// within it, short of it only by a title bar and borders. Judged by the
// client area: right after a window manager changes the decorations, Qt
// can report the frame with the margins it had before.
inline bool FillsArea(const QWidget &w, const QRect &area)
{
    const QRect g = w.geometry();
    return area.contains(g) && g.width() >= area.width() - 10 && g.height() >= area.height() - 60;
}

// The window manager maximizes or restores the window, as a double click on
// its title bar does; offscreen the platform does it. Waits until the new
// size has arrived.
inline bool WindowManagerMaximize(QWidget &w, bool maximize)
{
    if (IsRealWindow()) {
        QProcess wm;
        wm.start(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(w.winId()),
                                            QStringLiteral("-b"),
                                            (maximize ? QStringLiteral("add") : QStringLiteral("remove"))
                                                + QStringLiteral(",maximized_vert,maximized_horz")});
        if (!wm.waitForFinished(10000) || wm.exitCode() != 0) {
            qWarning("wmctrl did not run");
            return false;
        }
    } else {
        w.setWindowState(maximize ? w.windowState() | Qt::WindowMaximized : w.windowState() & ~Qt::WindowMaximized);
    }
    // A normal window may fill the screen as well: only a maximize waits
    // for the size.
    const bool done = QTest::qWaitFor(
        [&w, maximize] {
            return w.isMaximized() == maximize && (!maximize || FillsArea(w, w.screen()->availableGeometry()));
        },
        10000);
    if (!done) {
        const QRect f = w.frameGeometry();
        const QRect a = w.screen()->availableGeometry();
        qWarning("the window is %s, its frame at %d,%d %dx%d, the screen's area %d,%d %dx%d",
                 w.isMaximized() ? "maximized" : "not maximized", f.x(), f.y(), f.width(), f.height(), a.x(), a.y(),
                 a.width(), a.height());
    }
    return done;
}

// One screen of a wanted size at a time, for the window's next start.
class TTestScreen
{
public:
    ~TTestScreen()
    {
        if (m_strut)
            setStrut(QSize());
    }

    // Makes the screen of that size the one the window starts and maximizes
    // on; false when there is none (offscreen: not among UseOffscreenScreens;
    // in a real window: larger than the X screen).
    bool Use(QSize size)
    {
        if (!IsRealWindow()) {
            for (QScreen *s : QGuiApplication::screens())
                if (s->geometry().size() == size) {
                    m_screen = s;
                    return true;
                }
            return false;
        }
        m_screen = QGuiApplication::primaryScreen();
        const QSize whole = m_screen->geometry().size();
        if (size.width() > whole.width() || size.height() > whole.height())
            return false;
        if (!setStrut(size == whole ? QSize() : QSize(whole.width() - size.width(), whole.height() - size.height())))
            return false;
        return QTest::qWaitFor([this, size] { return m_screen->availableGeometry() == QRect(QPoint(), size); },
                               10000);
    }

    // What a maximized window fills.
    QRect Available() const { return m_screen ? m_screen->availableGeometry() : QRect(); }

    // Offscreen the screens lie side by side: the window a home left on
    // another one is put at the same place on this one, as a home used on
    // a larger screen starts on a laptop's. In a real window the screen is
    // the same one and the home stays as it is.
    void PutHomeOnIt(const QString &iniFile) const
    {
        if (IsRealWindow() || !m_screen)
            return;
        TIniFile ini(iniFile);
        const QString section = QStringLiteral("Layout");
        const QPoint at(ini.ReadInteger(section, QStringLiteral("IDELeft"), 0),
                        ini.ReadInteger(section, QStringLiteral("IDETop"), 0));
        const QScreen *from = QGuiApplication::screenAt(at);
        if (!from || from == m_screen)
            return;
        const QPoint moved = at - from->geometry().topLeft() + m_screen->geometry().topLeft();
        ini.WriteInteger(section, QStringLiteral("IDELeft"), moved.x());
        ini.WriteInteger(section, QStringLiteral("IDETop"), moved.y());
        ini.UpdateFile();
    }
    // A first start's window (no home yet) begins on it.
    void PutWindowOnIt(QWidget &w) const
    {
        if (!IsRealWindow() && m_screen)
            w.move(m_screen->geometry().topLeft());
    }

private:
    // A small dock window in the bottom right corner reserves the right and
    // bottom edges of the screen; none, an empty size.
    bool setStrut(QSize reserved)
    {
        if (!m_strut) {
            if (reserved.isEmpty())
                return true;
            m_strut = std::make_unique<QWidget>();
            m_strut->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            m_strut->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
            const QRect whole = QGuiApplication::primaryScreen()->geometry();
            m_strut->setGeometry(whole.right(), whole.bottom(), 1, 1);
            m_strut->show();
            if (!QTest::qWaitForWindowExposed(m_strut.get(), 10000))
                return false;
        }
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        if (xprop.isEmpty()) {
            qWarning("xprop is missing (make deps installs it)");
            return false;
        }
        const QRect whole = QGuiApplication::primaryScreen()->geometry();
        QStringList args = {QStringLiteral("-id"), QString::number(m_strut->winId())};
        if (reserved.isEmpty()) {
            args << QStringLiteral("-remove") << QStringLiteral("_NET_WM_STRUT_PARTIAL");
        } else {
            // left, right, top, bottom, then the start and end of each along its edge.
            args << QStringLiteral("-f") << QStringLiteral("_NET_WM_STRUT_PARTIAL") << QStringLiteral("32c")
                 << QStringLiteral("-set") << QStringLiteral("_NET_WM_STRUT_PARTIAL")
                 << QStringLiteral("0,%1,0,%2,0,0,0,%3,0,0,0,%4")
                        .arg(reserved.width())
                        .arg(reserved.height())
                        .arg(whole.height() - 1)
                        .arg(whole.width() - 1);
        }
        QProcess p;
        p.start(xprop, args);
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    QScreen *m_screen = nullptr;
    std::unique_ptr<QWidget> m_strut;
};
