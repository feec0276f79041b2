#include "app/startup.h"
#include "core/gui/editorutils.h"

#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/gui/consolepanel.h"
#include "core/octavesession.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"
#include "core/gui/widgetservices.h"
#include "core/helperscripts.h"
#include "core/signalbridge.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/regularfile.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "editor/historypanel.h"
#include "environment/configform.h"
#include "environment/inspackages.h"
#include "environment/packagefunctionsform.h"
#include "environment/pathsform.h"
#include "environment/pluginmanager.h"
#include "environment/pluginpages.h"
#include "mainwindow/dialogforms.h"
#include "widgets/startupforms.h"
#include "widgets/inputbox.h"
#include "widgets/icons.h"
#include "mainwindow/splashform.h"
#include "mainwindow/mainide.h"
#include "editor/scriptspanel.h"
#include "workspace/viewerpanel.h"
#include "workspace/importform.h"
#include "workspace/loadselectionform.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <Qsci/qsciscintilla.h>
#include <QTimer>
#include <csignal>

namespace {
// Every exception that escapes an event handler reaches the main window's
// handler instead of ending the program.
class TVexmiraApplication : public QApplication
{
public:
    using QApplication::QApplication;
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
    static void report(const std::exception *e)
    {
        if (MainIDE)
            MainIDE->ApplicationProperties1Exception(e);
        else if (AppSession)
            AppSession->LogException(e, QStringLiteral("start-up"));
    }
};
}

void WireOctaveSession(TOctaveSession *session, TconsoleFrame *console)
{
    // The connect sequence's steps, in the order the session announces them.
    QObject::connect(session, &TOctaveSession::processStarted, session, [](qint64 pid) {
        if (CommunicationServer)
            CommunicationServer->StartOctaveServer(pid);
    });
    QObject::connect(session, &TOctaveSession::helperScriptsNeeded, session, [] {
        // A reconnect: the folder of the Octave that ended goes first.
        if (!CleanTempScriptsFolder())
            MessageDlg(rswarning, rstempfilesnotremoved, mtWarning, mbOK);
        const THelperScriptsFailure failure = PrepareHelperScripts(Scriptsfolder);
        if (failure.Failed())
            ShowFileIOError(failure.ClassName, failure.Message);
    });
    QObject::connect(session, &TOctaveSession::userPathsNeeded, session, [](bool silent) {
        AddUserPaths(silent);
        // Packages may lie in the user's folders: loaded after them.
        LoadAutoloadPackages();
    });
    QObject::connect(session, &TOctaveSession::octaveInfoNeeded, session, [] { RequestOctaveInfo(); });
    QObject::connect(session, &TOctaveSession::requestHeldBack, session, &DiscardHeldBackSave);
    QObject::connect(session, &TOctaveSession::variablesNeeded, session, [] { RequestVariables(); });
    QObject::connect(session, &TOctaveSession::pluginExecutablesNeeded, session, [](const QString &serverName) {
        if (PluginManager)
            PluginManager->RunPluginExecutables(serverName);
    });
    QObject::connect(session, &TOctaveSession::collectPluginScriptFolders, session, [](QStringList &folders) {
        if (PluginManager)
            folders << PluginManager->EnabledScriptFolders();
    });
    SetWordHandler(QStringLiteral("clc"), [console](const QString &) { console->ClearConsole(); });
    SetWordHandler(QStringLiteral("history"), [](const QString &) { ShowHistoryPanel(); });
    SetWordHandler(QStringLiteral("Vexmira_cest"), [session](const QString &) { session->ConnectionEstablished(); });
    SetWordHandler(QStringLiteral("Vexmira_GetVars"), [](const QString &file) { GetVarsReply(file); });
    SetWordHandler(QStringLiteral("Vexmira_m2"), [](const QString &file) { GetVarsReply(file); });
    // Octave's open and edit (our edit.m) name the scripts to open in a list file.
    for (const QString &word : {QStringLiteral("open"), QStringLiteral("edit")})
        SetWordHandler(word, [](const QString &file) {
            if (MainIDE && MainIDE->scriptsFrame)
                MainIDE->scriptsFrame->OpenFromListFile(file);
            else
                QFile::remove(file);
        });
    SetFileServerHandler([](const QString &file) {
        if (MainIDE)
            MainIDE->ApplicationProperties1DropFiles({file});
    });
    VariableCommandHooks.AskVariableName = [](QString &name) { return AskVariableName(name); };
    VariableCommandHooks.AskText = [](QString &text, const QString &caption, const QString &prompt,
                                      const QString &initial) { return AskText(text, caption, prompt, initial); };
}

namespace {
// The reply words of the environment dialogs; a reply that arrives after
// its dialog is gone is deleted unread.
template <class Form>
void replyTo(const QString &word, const QString &formName, void (Form::*read)(const QString &))
{
    QPointer<Form> form = qobject_cast<Form *>(StartupForm(formName));
    SetWordHandler(word, [form, read](const QString &file) {
        if (form)
            (form.data()->*read)(file);
        else
            QFile::remove(file);
    });
}
}

void WireEnvironmentReplies(TconsoleFrame *console)
{
    replyTo<TPathsform>(QStringLiteral("Vexmira_PathList"), QStringLiteral("Pathsform"), &TPathsform::ReadPathListFile);
    replyTo<Tinspackages>(QStringLiteral("Vexmira_PckList"), QStringLiteral("inspackages"), &Tinspackages::ReadPackageListFile);
    replyTo<Tpackagefunctionsform>(QStringLiteral("Vexmira_gpd"), QStringLiteral("packagefunctionsform"),
                                   &Tpackagefunctionsform::ReadPackageDescriptionFile);
    replyTo<Tconfigform>(QStringLiteral("Vexmira_ocnf"), QStringLiteral("configform"), &Tconfigform::ShowReply);
    if (auto *packages = qobject_cast<Tinspackages *>(StartupForm(QStringLiteral("inspackages"))))
        QObject::connect(packages, &Tinspackages::ConsoleLinesWanted, console, [console](const QStringList &lines) {
            if (auto *editor = console->findChild<QsciScintilla *>())
                editor->append(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        });
}

void TellUnreadSettings(const QString &iniFile)
{
    // The settings, layout and toolbar all live in it: what the user had
    // must not vanish under the defaults at exit.
    const TSetAside aside = SetAsideUnreadFile(iniFile);
    const QString text = aside.Moved ? FormatStr(rssettingsmovedaside, {iniFile, aside.Reason, aside.NewName})
                                     : FormatStr(rssettingsleft, {iniFile, aside.Reason});
    if (AppSession)
        AppSession->LogText(text);
    MessageDlg(rswarning, text, mtWarning, mbOK);
}

TMainIDE *StartVexmira(const QStringList &arguments)
{
    QApplication::setApplicationName(QStringLiteral("vexmira"));
    PrepareIconTheme();
    InstallWidgetServices();
    InitializeIPCServers();
    const TSettingsLoad load = InitializeGlobals();
    if (load == TSettingsLoad::OtherVersion
        && MessageDlg(rsquestion, rsdifferentversion, mtConfirmation, mbYes | mbNo) == mrYes)
        LoadSettings(true);
    if (load == TSettingsLoad::Unread && AppSession)
        TellUnreadSettings(AppSession->iniLoc());

    // No application display name: the window system would append it to
    // every dialog's caption.
    auto *window = new TMainIDE;
    window->CommandLineFiles = arguments;
    if (AppSession && !AppSession->ConfigWritable())
        window->WarnSettingsCannotBeSaved();
    WireOctaveSession(window->Session, window->consoleFrame);
    QObject::connect(window->Session, &TOctaveSession::connectSequenceEnded, window, &TMainIDE::OpenCommandLineFiles);

    // A user who unticked the splash sees none, not even for a moment.
    if (showsplashscreen) {
        splashform = new Tsplashform;
        splashform->show();
        QApplication::processEvents();
    }
    CreateStartupForms(window, SplashStep);
    InstallLoadSelectionHandler(qobject_cast<TloadselectionFrm *>(StartupForm(QStringLiteral("loadselectionFrm"))));
    InstallImportHook(qobject_cast<TimportForm *>(StartupForm(QStringLiteral("importForm"))));
    QPointer<TVarViewFrame> viewer = window->VarViewFrame;
    SetViewerLoader([viewer](int kind, const QString &file) {
        if (viewer)
            viewer->LoadVariableFile(kind, file);
    });
    WireEnvironmentReplies(window->consoleFrame);
    if (PluginManager)
        AttachPluginPages(window, *PluginManager);
    SplashStarting();
    delete splashform;
    splashform = nullptr;
    RelabelStandardButtons();
    if (Auto_connect_at_startup)
        window->Session->ConnectToOctave();
    StartupComplete = true;
    window->ShowAsLeft();
    return window;
}

void EndVexmira(TMainIDE *window)
{
    delete splashform;
    splashform = nullptr;
    delete window;
    // The close sequence frees it; a window deleted without one must not
    // leave it behind.
    FreePluginManager();
    FinalizeIPCServers();
    FinalizeGlobals();
}

QStringList CommandLineArguments(int argc, char *argv[])
{
    QStringList arguments;
    // Every byte of a name that is not UTF-8 is kept: the file can be found.
    for (int i = 1; i < argc; ++i)
        arguments << DecodeFileName(QByteArray(argv[i]));
    return arguments;
}

int RunVexmira(int argc, char *argv[])
{
    TVexmiraApplication app(argc, argv);
    const QStringList arguments = CommandLineArguments(argc, argv);
    // Logout and kill end the session like closing the window: settings and
    // arrangement saved, Octave and the temporary folders gone.
    TSignalBridge endSignals;
    bool closeAsked = false;
    QObject::connect(&endSignals, &TSignalBridge::signalReceived, &app, [&closeAsked] {
        if (MainIDE && StartupComplete) {
            MainIDE->close();
            return;
        }
        closeAsked = true;
        // A box of the start-up would hold the end until someone answers
        // it: the one open and those still to come are answered as Escape
        // answers them.
        SetMessageHandler([](const MessageRequest &r) {
            return (r.buttons & mbCancel) ? mrCancel : (r.buttons & mbNo) ? mrNo : mrOk;
        });
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QDialog *>(w); box && box->isVisible() && box->isModal())
                box->reject();
    });
    // Ctrl+C in the terminal that started the program must not end it:
    // interrupting Octave goes through the console's key instead.
    const bool sigintIgnored = std::signal(SIGINT, SIG_IGN) != SIG_ERR;
    TMainIDE *window = StartVexmira(arguments);
    if (!sigintIgnored)
        MessageDlg(rswarning, QStringLiteral("Vexmira cannot hook to Octave. Interruption wont work"), mtWarning, mbOK);
    if (closeAsked) {
        // The user saw no window: the file is left as it was, whatever the
        // boxes were answered.
        window->SkipSettingsSave = true;
        QTimer::singleShot(0, window, &QWidget::close);
    }
    const int rc = app.exec();
    EndVexmira(window);
    return rc;
}
