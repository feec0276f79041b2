#include "core/startup.h"

#include "core/frmconsole.h"
#include "core/globalvariables.h"
#include "core/utilitiesunit.h"
#include "mainwindow/unit1.h"

#include <QApplication>

int RunVexmira(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexmira"));
    InitializeGlobals();

    auto *window = new TMainIDE;
    for (int i = 1; i < argc; ++i)
        window->CommandLineFiles << QString::fromLocal8Bit(argv[i]);
    TconsoleFrame::ConnectSteps.openCommandLineFiles = [window] { window->OpenCommandLineFiles(); };
    window->show();
    RelabelStandardButtons();
    if (Auto_connect_at_startup)
        window->consoleFrame->ConnectToOctave();
    StartupComplete = true;

    const int rc = app.exec();
    delete window;
    AppSession->EndSession();
    FinalizeGlobals();
    return rc;
}
