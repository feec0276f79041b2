#include "core/startup.h"

#include "core/executeoctavecommands.h"
#include "core/frmconsole.h"
#include "core/globalvariables.h"
#include "core/helperscripts.h"
#include "core/utilitiesunit.h"
#include "core/uvexmiraserver.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "mainwindow/unit1.h"

#include <QApplication>

void WireOctaveSession(TconsoleFrame *console)
{
    TconsoleFrame::TConnectSteps &s = TconsoleFrame::ConnectSteps;
    s.startServer = [](qint64 pid) {
        if (CommunicationServer)
            CommunicationServer->StartOctaveServer(pid);
    };
    s.serverName = [] { return CommunicationServer ? CommunicationServer->serverName() : QString(); };
    s.prepareHelperScripts = [] { PrepareHelperScripts(Scriptsfolder); };
    s.setMissingFunctionHook = [] { SetMissingFunctionHook(); };
    s.addUserPaths = [](bool silent) { AddUserPaths(silent); };
    s.requestOctaveInfo = [] { RequestOctaveInfo(); };
    s.requestVariables = [] { RequestVariables(); };
    SetWordHandler(QStringLiteral("clc"), [console](const QString &) { console->ClearConsole(); });
    SetWordHandler(QStringLiteral("Vexmira_cest"), [console](const QString &) { console->ConnectionEstablished(); });
    SetWordHandler(QStringLiteral("Vexmira_GetVars"), [](const QString &file) { GetVarsReply(file); });
    SetWordHandler(QStringLiteral("Vexmira_m2"), [](const QString &file) { GetVarsReply(file); });
}

int RunVexmira(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexmira"));
    InitializeIPCServers();
    InitializeGlobals();

    auto *window = new TMainIDE;
    for (int i = 1; i < argc; ++i)
        window->CommandLineFiles << QString::fromLocal8Bit(argv[i]);
    WireOctaveSession(window->consoleFrame);
    TconsoleFrame::ConnectSteps.openCommandLineFiles = [window] { window->OpenCommandLineFiles(); };
    window->show();
    RelabelStandardButtons();
    if (Auto_connect_at_startup)
        window->consoleFrame->ConnectToOctave();
    StartupComplete = true;

    const int rc = app.exec();
    delete window;
    CleanTempScriptsFolder();
    AppSession->EndSession();
    FinalizeIPCServers();
    FinalizeGlobals();
    return rc;
}
