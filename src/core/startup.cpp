/*
 * Builds the application object, wires the console's connection steps and Octave's reply words to
 * the program's globals, and starts the main window behind a splash screen. RunVexmira is the
 * whole life of the program: StartVexmira, then the event loop, then EndVexmira. EndVexmira tears
 * down in the reverse order of start-up: window first, then IPC servers, then globals.
 */
#include "core/startup.h"

#include "core/executeoctavecommands.h"
#include "core/frmconsole.h"
#include "core/globalvariables.h"
#include "core/helperscripts.h"
#include "core/utilitiesunit.h"
#include "core/uvexmiraserver.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "environment/pluginmanager.h"
#include "environment/pluginpages.h"
#include "mainwindow/dialogforms.h"
#include "mainwindow/qfen_ibu.h"
#include "mainwindow/splashform.h"
#include "mainwindow/unit1.h"

#include <QApplication>

namespace {
// Every exception that escapes an event handler reaches the main window's
// handler instead of ending the program.
class TVexmiraApplication : public QApplication
{
public:
    using QApplication::QApplication;
    // An exception caught here is reported and the event counts as not handled (false). The loop
    // keeps running.
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            report(&e);
        } catch (...) {
            report(nullptr);
        }
        return false;
    }

private:
    // Goes to the main window once it exists, otherwise to the session log. With neither, the
    // exception is dropped.
    static void report(const std::exception *e)
    {
        if (MainIDE)
            MainIDE->ApplicationProperties1Exception(e);
        else if (AppSession)
            AppSession->LogException(e, QStringLiteral("start-up"));
    }
};
}

// Each hook reads its global when it runs, not when it is wired, so a server or plugin manager
// made later is still found. A missing one makes the hook do nothing or return an empty value.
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
    s.runPluginExecutables = [](const QString &serverName) {
        if (PluginManager)
            PluginManager->RunPluginExecutables(serverName);
    };
    s.enabledPluginScriptFolders = [] { return PluginManager ? PluginManager->EnabledScriptFolders() : QStringList(); };
    // These handlers keep the console pointer, so they reach the same console for as long as they
    // stay set.
    SetWordHandler(QStringLiteral("clc"), [console](const QString &) { console->ClearConsole(); });
    SetWordHandler(QStringLiteral("Vexmira_cest"), [console](const QString &) { console->ConnectionEstablished(); });
    // Both reply words take the same path with the file they name.
    SetWordHandler(QStringLiteral("Vexmira_GetVars"), [](const QString &file) { GetVarsReply(file); });
    SetWordHandler(QStringLiteral("Vexmira_m2"), [](const QString &file) { GetVarsReply(file); });
    SetFileServerHandler([](const QString &file) {
        if (MainIDE)
            MainIDE->ApplicationProperties1DropFiles({file});
    });
    VariableCommandHooks.AskVariableName = [](QString &name) { return AskVariableName(name); };
    VariableCommandHooks.AskText = [](QString &text, const QString &caption, const QString &prompt,
                                      const QString &initial) { return AskText(text, caption, prompt, initial); };
}

// Globals and IPC servers come up before the window, since the window's wiring and forms use them.
TMainIDE *StartVexmira(const QStringList &arguments)
{
    QApplication::setApplicationName(QStringLiteral("vexmira"));
    InitializeIPCServers();
    InitializeGlobals();

    QApplication::setApplicationDisplayName(QStringLiteral("Vexmira"));
    auto *window = new TMainIDE;
    window->CommandLineFiles = arguments;
    WireOctaveSession(window->consoleFrame);
    TconsoleFrame::ConnectSteps.openCommandLineFiles = [window] { window->OpenCommandLineFiles(); };

    splashform = new Tsplashform;
    splashform->show();
    // Lets the splash paint before the slower form creation starts.
    QApplication::processEvents();
    CreateStartupForms(window, SplashStep);
    if (PluginManager)
        AttachPluginPages(window, *PluginManager);
    SplashStarting();
    if (showsplashscreen) {
        delete splashform;
        splashform = nullptr;
    }
    RelabelStandardButtons();
    if (Auto_connect_at_startup)
        window->consoleFrame->ConnectToOctave();
    StartupComplete = true;
    window->showMaximized();
    return window;
}

void EndVexmira(TMainIDE *window)
{
    // Deletes whatever splash start-up left; when it is already null, this delete does nothing.
    delete splashform;
    splashform = nullptr;
    delete window;
    FinalizeIPCServers();
    FinalizeGlobals();
}

int RunVexmira(int argc, char *argv[])
{
    TVexmiraApplication app(argc, argv);
    QStringList arguments;
    // argv[0], the program itself, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    TMainIDE *window = StartVexmira(arguments);
    // The loop's exit code is returned only after teardown has finished.
    const int rc = app.exec();
    EndVexmira(window);
    return rc;
}
