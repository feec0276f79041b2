// Start-up without Octave, next to the splash pauses the design prescribes
// (23 pauses of 50 ms), and the time to switch between layouts.
#include "core/globalvariables.h"
#include "app/startup.h"
#include "core/tinifile.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/mainide.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir().mkpath(home.filePath("vexmira"));
    {
        TIniFile ini(home.filePath("vexmira/local.ini"));
        ini.WriteString("General", "Version", BuildVersionTag());
        ini.WriteBool("Local", "Auto_connect_at_startup", false);
        ini.UpdateFile();
    }
    QApplication app(argc, argv);
    TMainIDE *window = StartVexmira({});
    if (!QTest::qWaitForWindowExposed(window))
        std::printf("warning: the main window was not exposed\n");
    QApplication::processEvents();
    const double startup = sinceStart.nsecsElapsed() / 1e6;
    const double pauses = 23 * 50;

    TPanelHost *host = window->Panels();
    double worst = 0, total = 0;
    int count = 0;
    for (int from = 1; from <= 29; ++from)
        for (int to : {from % 29 + 1, (from + 13) % 29 + 1}) {
            host->ApplyLayout(from);
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            host->ApplyLayout(to);
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++count;
        }
    std::printf("start-up without Octave\n");
    std::printf("  process start to main window shown : %.0f ms\n", startup);
    std::printf("  splash pauses of the design        : %.0f ms\n", pauses);
    std::printf("  overhead beyond the pauses         : %.0f ms (goal: at most 300 ms)\n", startup - pauses);
    std::printf("layout switching over %d pairs\n", count);
    std::printf("  mean %.1f ms, worst %.1f ms (goal: under 50 ms)\n", total / count, worst);
    window->close();
    EndVexmira(window);
    return 0;
}
