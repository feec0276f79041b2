// Completion pop-up size: opening the pop-up with 2,300 candidates and
// closing it, next to filling, showing and closing a plain list widget with
// the same names, in the same run.
#include "core/completionlogic.h"
#include "core/gui/dialogseam.h"
#include "editor/completionpopup.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCandidates = 2300;
constexpr int kRounds = 7;

QStringList candidates()
{
    QStringList c = OctaveFunctionNames();
    for (int i = 0; c.size() < kCandidates; ++i)
        c << QStringLiteral("workspace_variable_%1").arg(i);
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList names = candidates();

    // Both windows are shown, get one round of events (layout and paint)
    // and are closed.
    SetDialogHandler([](QDialog &d) {
        QCoreApplication::processEvents();
        QTest::keyClick(d.findChild<Tmycompletion *>(), Qt::Key_Escape);
    });
    double popup = 1e9, plain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        QString insert;
        ShowCompletionPopup(names, QString(), insert, QPoint(100, 100));
        popup = std::min(popup, t.nsecsElapsed() / 1e6);

        t.restart();
        {
            QListWidget list;
            list.addItems(names);
            list.resize(250, 220);
            list.show();
            QCoreApplication::processEvents();
            list.close();
        }
        plain = std::min(plain, t.nsecsElapsed() / 1e6);
    }
    std::printf("completion pop-up with %d candidates, best of %d rounds\n", kCandidates, kRounds);
    std::printf("  pop-up opened and closed : %7.2f ms\n", popup);
    std::printf("  plain list widget        : %7.2f ms\n", plain);
    std::printf("  ratio                    : %7.2f (goal: at most 3.00)\n", popup / plain);
    return 0;
}
