// The actions no panel owns: showing panels and dialogs, the layout, the
// program's exit and restart, and help.
#include "mainwindow/mainide.h"

#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "environment/preferencesform.h"
#include "widgets/startupforms.h"
#include "core/gui/actionregistry.h"
#include "core/gui/tips.h"
#include "core/uiseam.h"

#include <QDialog>
#include "core/appsession.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/aboutform.h"
#include "mainwindow/ribbon.h"
#include "mainwindow/layoutchooser.h"

namespace {
const QString rsquit = QStringLiteral("Do you want to exit?");
const QString rsrestart2 = QStringLiteral("Would you like to restart?");
}

// Wraps BindAction so the tables below can give action names as plain Latin-1 literals, with this
// window as the context of every binding.
void TMainIDE::bind(const char *actionName, std::function<void()> handler)
{
    BindAction(QString::fromLatin1(actionName), this, std::move(handler));
}

// Called once by the constructor, only when a ribbon was built, after each panel has bound its own
// actions; it binds the actions that belong to no panel.
void TMainIDE::BindActions()
{
    const struct {
        const char *action;
        const char *caption;
    } shows[] = {
        {"Action_showconsole", "Console"},          {"Action_ShowScripts", "Scripts"},
        {"Action_ShowHistory", "History"},          {"Action_ShowVariableList", "Variables"},
        {"Action_showvariableviewer", "Variable Viewer"}, {"Action_Showdirectoryfiles", "Current Folder"},
        {"Action_showCurrentPath", "Current Path"},
    };
    // Each show action raises the panel whose caption it names; the caption is turned into a
    // QString once and captured by value.
    for (const auto &s : shows) {
        const QString caption = QString::fromLatin1(s.caption);
        bind(s.action, [this, caption] { ShowFrame(caption); });
    }
    // A chooser that returns -1 was cancelled, and then neither the hiding of single panels nor
    // the layout changes. Built-in layouts are numbered from 1, so the zero-based choice 0 applies
    // layout 1.
    bind("Action_LoadLayout", [this] {
        bool hideSingles = m_host->HideSingles();
        const int chosen = SelectLayout(hideSingles, m_host->LayoutIndex());
        if (chosen == -1)
            return;
        m_host->SetHideSingles(hideSingles);
        m_host->ApplyLayout(chosen + 1, LoadLayoutBottomMargin);
    });
    // The replies of these requests are handled by the dialogs they fill.
    bind("Action_showpaths", [] { RequestPathList(); });
    bind("Action_ShowOctaveConfig", [] { RequestOctaveConfig(); });
    // The packages dialog shows at once; the list fills it when the reply
    // arrives. It stays open beside the console, which takes the package
    // commands' output, so it is never modal.
    bind("Action_ShowPackages", [] {
        // The request is sent before the dialog is looked up, so it goes out even when no dialog
        // is found.
        RequestPackageList();
        if (QDialog *packages = StartupForm(QStringLiteral("inspackages"))) {
            packages->show();
            packages->raise();
            packages->activateWindow();
        }
    });
    // Unlike the packages dialog, the plugins dialog runs modally.
    bind("Action_ShowPlugins", [] {
        if (QDialog *plugins = StartupForm(QStringLiteral("pluginsForm")))
            ExecDialog(*plugins);
    });
    // The preferences dialog and its buttons.
    auto preferences = [] { return qobject_cast<Tpreferencesform *>(StartupForm(QStringLiteral("preferencesform"))); };
    // The dialog is looked up on every click; qobject_cast gives null for a missing form or one of
    // another type, and then each of these buttons does nothing.
    bind("Action_showpreferences", [preferences] {
        if (Tpreferencesform *p = preferences())
            p->ShowPreferences();
    });
    bind("P_addtouserpaths", [preferences] {
        if (Tpreferencesform *p = preferences())
            p->AddUserPathFromDialog();
    });
    bind("P_deleteuserpaths", [preferences] {
        if (Tpreferencesform *p = preferences())
            p->DeleteSelectedUserPaths();
    });
    bind("P_configmemosave", [preferences] {
        if (Tpreferencesform *p = preferences())
            p->SaveConfigFileText();
    });
    bind("P_SelectEditorFont", [preferences] {
        if (Tpreferencesform *p = preferences())
            p->SelectEditorFont();
    });
    bind("P_searchoctave", [] {
        if (QDialog *finder = StartupForm(QStringLiteral("octavefinderform")))
            ExecDialog(*finder);
    });

    // close() still goes through closeEvent, whose checks for modified scripts and whose closing
    // steps may keep the window open.
    bind("I_exit", [this] {
        if (MessageDlg(rsquestion, rsquit, mtConfirmation, mbYes | mbNo) == mrYes)
            close();
    });
    bind("I_restart", [this] {
        if (MessageDlg(rsquestion, rsrestart2, mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        // A refused close clears the restart flag again; when the close goes ahead, FormClose
        // starts the launcher.
        CloseForRestart(this);
    });
    const struct {
        const char *action;
        const char *page;
        TFrameId frame;
    } pages[] = {
        {"I_showScripts", "Tab_scripts", TFrameId::Scripts},
        {"I_showConsole", "Tab_console", TFrameId::Console},
        {"I_showHistory", "Tab_history", TFrameId::History},
        {"I_showvarlist", "Tab_variableList", TFrameId::VarList},
        {"I_showVariableViewer", "Tab_variableviewer", TFrameId::VarView},
        {"I_showDirFiles", "Tab_directoryfiles", TFrameId::DirFiles},
    };
    // Each page action shows its ribbon page and makes its panel's tab the active one; the page
    // name and panel id are copied per action.
    for (const auto &p : pages) {
        const QString page = QString::fromLatin1(p.page);
        const TFrameId frame = p.frame;
        bind(p.action, [this, page, frame] {
            // Without a ribbon, the action still activates the panel's tab.
            if (TRibbon *ribbon = RibbonOf(this))
                ribbon->ShowPage(page);
            m_host->SetActiveFrameTab(frame);
        });
    }
    bind("I_user", [this] {
        if (TRibbon *ribbon = RibbonOf(this))
            ribbon->ShowPage(QStringLiteral("Tab_user"));
        // The tip was registered in the constructor; it is placed relative to the window's
        // position, 200 pixels right and 20 pixels down.
        if (GuideMessages)
            GuideMessages->ShowTip(UserToolbarTipIndex, QPoint(x() + 200, y() + 20), this);
    });
    bind("he_About", [] { ShowAboutForm(); });
    bind("he_help", [] {
        // The help page is asked for with an empty name, and nothing happens when there is no
        // session.
        if (AppSession)
            AppSession->ShowHelpPage(QString());
    });
}
