// Shows the main window the way the program does at a start: as it was
// left, maximized at a first start. Offscreen the platform maximizes it at
// once; in a real window the window manager does, with the resize and
// state events a user's desktop sends, and gives it the keyboard focus.
#pragma once

#include "mainwindow/mainide.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

// Waits until the window system has placed the window: exposed, at the
// size of its maximize when maximized, and active.
inline bool ShowMainWindow(TMainIDE &w)
{
    w.ShowAsLeft();
    if (!QTest::qWaitForWindowExposed(&w, 10000))
        return false;
    if (w.isMaximized()
        && !QTest::qWaitFor([&w] { return w.frameGeometry().size() == w.screen()->availableGeometry().size(); },
                            10000)) {
        qWarning("the maximize never came: %dx%d of %dx%d", w.frameGeometry().width(), w.frameGeometry().height(),
                 w.screen()->availableGeometry().width(), w.screen()->availableGeometry().height());
        return false;
    }
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, 10000);
}
