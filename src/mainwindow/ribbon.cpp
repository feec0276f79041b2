/*
 * Builds the window's ribbon and main menu from the tables below, on top of the actions that
 * createActions makes and registers by name. The constructor runs its steps in a fixed order, and
 * each later step finds actions by objectName through Action. A table entry written "name=Caption"
 * becomes a proxy action that mirrors the real one and forwards to it, so a place can show its own
 * caption while one action keeps the command and its key. An application-wide event filter then
 * runs a panel's show action whenever the user presses a mouse button inside that panel.
 */
#include "mainwindow/ribbon.h"

#include "core/gui/consolepanel.h"
#include "core/globalvariables.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "core/gui/actionregistry.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/mainide.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A minimum only: addToolBar takes the larger of this and the button's size hint, so a hint of 40
// gives 48 and a hint of 60 stays 60.
constexpr int ButtonWidth = 48;  // at least; wider captions widen their button
constexpr int ButtonHeight = 55;
// Square icon size for every ribbon tool bar, with the caption drawn under the icon.
constexpr int PictureSize = 32;

// A page's buttons from left to right: "|" is a divider, "name=Caption" a
// button whose caption differs from its action's.
struct TPageButtons {
    // buildPages looks up the sheet for this row by this name, not by its position in the table.
    const char *page;
    const char *toolBar; // "" for the user page, which holds the user toolbar
    QStringList buttons;
};

// Built once, on first use, and kept for the program's life. Because rows are matched to sheets by
// name, this order need not follow RibbonPages. "Tab_user" has an empty tool bar name and so gets
// no tool bar. With "VV_deleteColumn=Delete column", the button shows a proxy captioned "Delete
// column" instead of the table caption "Delete selected column".
const QVector<TPageButtons> &pageButtons()
{
    static const QVector<TPageButtons> pages = {
        {"Tab_file", "ToolBar1",
         {"S_NewFile", "S_openfile", "|", "S_save", "S_saveas", "S_saveall", "|", "Action_LoadLayout", "|",
          "S_printerMargin", "Action_showpreferences", "|", "I_restart", "I_exit"}},
        {"Tab_edit", "ToolBar2",
         {"S_Undo", "S_Redo", "|", "S_Cut", "S_Copy", "S_paste", "|", "S_Indent", "S_unindent", "S_comment",
          "S_uncomment", "S_find"}},
        {"Tab_view", "ToolBar3",
         {"Action_showconsole", "Action_ShowScripts", "Action_ShowHistory", "|", "Action_ShowVariableList",
          "Action_showvariableviewer", "Action_showCurrentPath", "Action_Showdirectoryfiles", "|",
          "Action_showpaths", "Action_ShowPlugins", "Action_ShowPackages"}},
        {"Tab_run", "ToolBar4",
         {"SE_Run", "|", "SE_DBstep", "SE_dbup", "SE_dbdown", "SE_DBContinue", "se_dbquit", "|", "C_Interrupt"}},
        {"Tab_scripts", "ToolBar5",
         {"S_NewFile", "S_openfile", "|", "S_save", "S_saveas", "S_saveall", "S_print", "|", "S_Cut", "S_Copy",
          "S_paste", "|", "S_find", "|", "S_Undo", "S_Redo", "|", "SE_Run", "SE_DBstep", "SE_dbup", "SE_dbdown", "|",
          "SE_DBContinue", "se_dbquit", "|", "S_Indent", "S_unindent", "S_comment", "S_uncomment"}},
        {"Tab_console", "ToolBar6",
         {"C_evalselection", "C_Interrupt", "|", "C_cut", "c_copy", "C_paste", "|", "C_Format", "|", "C_find",
          "C_print", "|", "C_clearConsole"}},
        {"Tab_history", "ToolBar7",
         {"H_evalselection", "|", "H_copy", "H_deleteselection", "|", "H_find", "H_print"}},
        {"Tab_user", "", {}},
        {"Tab_variableList", "ToolBar8",
         {"Action_GetvariableList", "|", "VL_showSelectedinVariableViewer", "|", "Action_CreateaBlankVar",
          "Action_deleteSelectedvar", "Action_deleteallvariables", "|", "Action_loadvariables",
          "Action_SaveSelectedVar", "|", "VL_Rename", "|", "DF_import"}},
        {"Tab_variableviewer", "ToolBar9",
         {"VV_refresh", "|", "VV_save_StringGrid", "VV_print", "|", "VV_CutfromTable", "VV_Copyfromtable",
          "VV_PastetoTable", "|", "VV_deleteRow", "VV_deleteColumn=Delete column", "|", "DF_import"}},
        {"Tab_directoryfiles", "ToolBar10",
         {"DF_createNewScript", "DF_Newfolder", "DF_delete", "DF_rename", "|", "DF_NavigateToFolder",
          "DF_addtoPaths", "DF_SearchinFiles", "|", "df_cut", "df_copy", "df_paste", "|", "Df_showcontents",
          "DF_Showfilepropertes", "|", "DF_zip", "|", "DF_import", "DF_refresh"}},
        {"Tab_help", "ToolBar11", {"he_help", "|", "Action_ShowOctaveConfig", "|", "he_About"}},
    };
    return pages;
}

// The main menu: "-" a separator, ">Title" opens a submenu and "<" closes
// it, "name=Caption" an entry shown with another caption than its action's.
struct TMenuDef {
    // Shown as written, with "&" marking the mnemonic letter; menuObjectName strips it for the
    // menu's objectName.
    const char *title;
    QStringList entries;
};

// Built once, on first use. buildMainMenu always creates a ">" submenu on the top menu, so only
// one level of nesting exists, and "<" returns to the top menu. In "&Edit", ">Select" gathers
// Line, Paragraph, a separator and All. Search shows S_find as the proxy "Find" and C_find as
// "Find in Console".
const QVector<TMenuDef> &mainMenu()
{
    static const QVector<TMenuDef> menus = {
        {"&File",
         {"S_NewFile", "S_openfile", "SF_importFromFile", "-", "S_save", "S_saveas", "S_saveall", "-",
          "Action_LoadLayout", "-", "S_printerMargin", "S_print", "-", "Action_showpreferences", "-", "I_restart",
          "I_exit"}},
        {"&Edit",
         {"S_Undo", "S_Redo", "-", "S_Cut", "S_Copy", "S_paste", "-", ">Select", "S_selectline", "S_selectparagraf",
          "-", "S_selectall", "<", "-", "S_comment", "S_uncomment", "S_Indent", "S_unindent"}},
        {"&Search",
         {"S_find=Find", "S_FindandReplace", "S_findnext", "S_findprevious", "-", "C_find=Find in Console",
          "H_find=Find in History", "DF_SearchinFiles", "-", "S_gotoline"}},
        {"&View",
         {"Action_showconsole", "Action_ShowScripts", "Action_ShowHistory", "-", "Action_Showdirectoryfiles",
          "Action_ShowVariableList", "Action_showvariableviewer", "-", "Action_showpaths", "Action_ShowPackages",
          "Action_ShowPlugins", "Action_showCurrentPath=Path Changer", "-", "I_user"}},
        {"&Run",
         {"SE_Run", "-", "SE_DBstep", "SE_dbup", "SE_dbdown", "SE_DBContinue", "se_dbquit", "-", "C_Interrupt"}},
        {"&Help", {"he_help", "-", "Action_ShowOctaveConfig", "-", "he_About"}},
    };
    return menus;
}

// Removes every "&", so "&File" gives "MainMenu_File".
QString menuObjectName(const QString &title)
{
    QString t = title;
    t.remove(QLatin1Char('&'));
    return QStringLiteral("MainMenu_") + t;
}

} // namespace

// The row order is the order of the stacked sheets, because buildPages adds them one by one. Each
// caption becomes a sheet's window title.
const QVector<TRibbonPageDef> &RibbonPages()
{
    static const QVector<TRibbonPageDef> pages = {
        {"Tab_file", "File"},
        {"Tab_edit", "Edit"},
        {"Tab_view", "view"},
        {"Tab_run", "Run"},
        {"Tab_scripts", "Scripts"},
        {"Tab_console", "Console"},
        {"Tab_history", "History"},
        {"Tab_user", "User"},
        {"Tab_variableList", "Variable List"},
        {"Tab_variableviewer", "Variable Viewer"},
        {"Tab_directoryfiles", "Directory Files"},
        {"Tab_help", "Help"},
    };
    return pages;
}

// ---- the ribbon object -------------------------------------------------------------

TRibbon::TRibbon(TMainIDE *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("ActionList1"));
    // Null when the window has no such child. buildPages then returns at once, and Page and
    // CurrentPageName report nothing.
    m_pages = window->findChild<QStackedWidget *>(QStringLiteral("PageControl1"));
    // Creating the actions comes first, because every later step looks actions up by name.
    // buildMenus must also precede buildPages, which hangs the two drop-down menus on their
    // buttons.
    createActions();
    buildMenus();
    buildPages();
    buildMainMenu();
    scopeShortcuts();
    // Clicks into a panel bring its ribbon page forward.
    qApp->installEventFilter(this);
}

// Unregisters an action only while the registry still maps its name to this very action. If
// another action was registered under the same name in the meantime, that entry stays.
TRibbon::~TRibbon()
{
    for (const TRibbonActionDef &def : RibbonActionTable())
        if (QAction *a = Action(QLatin1String(def.name)))
            if (FindAction(a->objectName()) == a)
                UnregisterAction(a);
}

// Searches only the window's direct children. createActions parents every table action to the
// window; a proxy is a child of its real action and is never returned. Null when no direct child
// has the name.
QAction *TRibbon::Action(const QString &name) const
{
    return m_window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

QWidget *TRibbon::Page(const QString &pageName) const
{
    return m_pages ? m_pages->findChild<QWidget *>(pageName, Qt::FindDirectChildrenOnly) : nullptr;
}

QString TRibbon::CurrentPageName() const
{
    return m_pages && m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
}

// An unknown page name, or a missing ribbon, leaves the current page as it is.
void TRibbon::ShowPage(const QString &pageName)
{
    if (QWidget *page = Page(pageName))
        m_pages->setCurrentWidget(page);
}

// Walks all tool buttons on the page, nested ones included, and returns the first whose default
// action either has the name or is a proxy of it. So "VV_deleteColumn" also finds the button that
// shows the proxy "VV_deleteColumn_shown".
QToolButton *TRibbon::Button(const QString &pageName, const QString &actionName) const
{
    QWidget *page = Page(pageName);
    if (!page)
        return nullptr;
    for (QToolButton *b : page->findChildren<QToolButton *>()) {
        QAction *a = b->defaultAction();
        if (!a)
            continue;
        if (a->objectName() == actionName || a->property("proxyOf").toString() == actionName)
            return b;
    }
    return nullptr;
}

// The proxy is parented to the real action and so is deleted with it. Its name ends in "_shown",
// and its "proxyOf" property lets Button find it by the real name. The proxy gets no shortcut of
// its own, so the key stays with one action. Menus still show the real key after a tab: S_find
// with Ctrl+F gives "Find\tCtrl+F". C_find has no key, so its proxy reads just "Find in Console".
QAction *TRibbon::proxy(const QString &actionName, const QString &caption)
{
    QAction *real = Action(actionName);
    auto *p = new QAction(real->icon(), caption, real);
    p->setObjectName(actionName + QStringLiteral("_shown"));
    p->setProperty("proxyOf", actionName);
    p->setToolTip(real->toolTip());
    p->setStatusTip(real->statusTip());
    if (!real->shortcut().isEmpty())
        p->setText(caption + QLatin1Char('\t') + real->shortcut().toString(QKeySequence::NativeText));
    // Copies the real action's enabled and visible state now, and again on each of its changed
    // signals. A disabled command therefore looks disabled in every place that shows a proxy for
    // it.
    auto follow = [p, real] {
        p->setEnabled(real->isEnabled());
        p->setVisible(real->isVisible());
    };
    follow();
    connect(real, &QAction::changed, p, follow);
    // Checks the real action's enabled state again at the moment of the click, so a trigger that
    // arrives after the real action was disabled does nothing.
    connect(p, &QAction::triggered, real, [real] {
        if (real->isEnabled())
            real->trigger();
    });
    return p;
}

// If the console or the viewer brings its own menu, found by objectName, that menu is used and the
// ribbon creates no second one.
void TRibbon::buildMenus()
{
    // The console's number-format menu; the console may bring its own.
    m_consoleFormatMenu = m_window->consoleFrame
                              ? m_window->consoleFrame->findChild<QMenu *>(QStringLiteral("PopupMenu_consoleformat"))
                              : nullptr;
    if (!m_consoleFormatMenu) {
        m_consoleFormatMenu = new QMenu(m_window);
        m_consoleFormatMenu->setObjectName(QStringLiteral("PopupMenu_consoleformat"));
    }
    // Fills the console's menu only while it is empty, so entries the console added itself are
    // kept. The final "Bit" entry has no action and stays disabled.
    if (m_consoleFormatMenu->isEmpty()) {
        for (const QString &name : ConsoleFormatActionNames())
            m_consoleFormatMenu->addAction(Action(name));
        m_consoleFormatMenu->addAction(QStringLiteral("Bit"))->setEnabled(false);
    }
    // The viewer's export menu, likewise.
    m_viewerSaveMenu = m_window->VarViewFrame
                           ? m_window->VarViewFrame->findChild<QMenu *>(QStringLiteral("PopupSAVE"))
                           : nullptr;
    // Unlike the console menu, the viewer menu is filled only when created here. A menu brought by
    // the viewer is used exactly as the viewer left it.
    if (!m_viewerSaveMenu) {
        m_viewerSaveMenu = new QMenu(m_window);
        m_viewerSaveMenu->setObjectName(QStringLiteral("PopupSAVE"));
        for (const char *name : {"VV_exportXML", "VV_exportMAT", "VV_exportXLS", "VV_exportOpenOffice", "VV_exportCSV"})
            m_viewerSaveMenu->addAction(Action(QLatin1String(name)));
        m_viewerSaveMenu->addSeparator();
        QMenu *others = m_viewerSaveMenu->addMenu(QStringLiteral("Others"));
        others->addAction(Action(QStringLiteral("VV_exportTEXT")));
        others->addAction(Action(QStringLiteral("VV_exportTAB")));
    }
}

// page is an index into the stack; the tool bar is placed in that sheet's vertical layout. This
// needs m_pages, which buildPages checks before calling here.
QToolBar *TRibbon::addToolBar(int page, const QString &toolBarName, const QStringList &buttons)
{
    QWidget *sheet = m_pages->widget(page);
    auto *bar = new QToolBar(sheet);
    bar->setObjectName(toolBarName);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(PictureSize, PictureSize));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Flat and see-through: the buttons sit on the page itself.
    bar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; spacing: 1px; }"));
    sheet->layout()->addWidget(bar);
    for (const QString &entry : buttons) {
        if (entry == QLatin1String("|")) {
            bar->addSeparator();
            continue;
        }
        // For "VV_deleteColumn=Delete column", eq is 15, so the action is "VV_deleteColumn" and
        // the caption is "Delete column".
        const int eq = entry.indexOf(QLatin1Char('='));
        QAction *a = eq < 0 ? Action(entry) : proxy(entry.left(eq), entry.mid(eq + 1));
        bar->addAction(a);
        // The cast checks that the widget the tool bar made for this action really is a tool
        // button before it is styled.
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            b->setAutoRaise(true);
            // Never narrower than the caption: a bar without room for all
            // buttons moves the last ones into its extension menu instead
            // of cutting their captions short.
            b->setMinimumSize(std::max(ButtonWidth, b->sizeHint().width()), ButtonHeight);
        }
    }
    return bar;
}

// Creates every sheet first, in RibbonPages order, and only then fills them, because pageButtons
// finds its sheets by name.
void TRibbon::buildPages()
{
    if (!m_pages)
        return;
    m_pages->setFixedHeight(RibbonHeight);
    const QVector<TRibbonPageDef> &pages = RibbonPages();
    for (int i = 0; i < pages.size(); ++i) {
        auto *sheet = new QWidget(m_pages);
        sheet->setObjectName(QLatin1String(pages.at(i).name));
        // The caption of the page; its own tab strip is never shown.
        sheet->setWindowTitle(QLatin1String(pages.at(i).caption));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(0);
        m_pages->addWidget(sheet);
    }
    for (const TPageButtons &def : pageButtons()) {
        const int index = m_pages->indexOf(Page(QLatin1String(def.page)));
        // An empty tool bar name has a zero first character. This marks the user page, which gets
        // top alignment instead of a tool bar.
        if (*def.toolBar)
            addToolBar(index, QLatin1String(def.toolBar), def.buttons);
        else
            m_pages->widget(index)->layout()->setAlignment(Qt::AlignTop);
    }

    // The drop-down buttons.
    if (QToolButton *format = Button(QStringLiteral("Tab_console"), QStringLiteral("C_Format"))) {
        format->setObjectName(QStringLiteral("ToolButton84"));
        format->setMenu(m_consoleFormatMenu);
        // Its own command does nothing: a click opens the menu.
        format->setPopupMode(QToolButton::InstantPopup);
    }
    if (QToolButton *save = Button(QStringLiteral("Tab_variableviewer"), QStringLiteral("VV_save_StringGrid"))) {
        save->setMenu(m_viewerSaveMenu);
        save->setPopupMode(QToolButton::InstantPopup);
    }
    // The file page is the one shown after startup.
    ShowPage(QStringLiteral("Tab_file"));
}

// Parses each menu's entries the same way addToolBar does, except that "-" is a separator and
// ">"/"<" open and close a submenu. Entries with "=" become proxies here too.
void TRibbon::buildMainMenu()
{
    auto *bar = new QMenuBar(m_window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const TMenuDef &def : mainMenu()) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(def.title));
        menu->setObjectName(menuObjectName(QString::fromLatin1(def.title)));
        QMenu *target = menu;
        for (const QString &entry : def.entries) {
            if (entry == QLatin1String("-")) {
                target->addSeparator();
            } else if (entry.startsWith(QLatin1Char('>'))) {
                target = menu->addMenu(entry.mid(1));
            } else if (entry == QLatin1String("<")) {
                target = menu;
            } else {
                const int eq = entry.indexOf(QLatin1Char('='));
                target->addAction(eq < 0 ? Action(entry) : proxy(entry.left(eq), entry.mid(eq + 1)));
            }
        }
    }
    // Installs the new bar on the window, which takes it over as its menu bar.
    m_window->setMenuBar(bar);
}

// ---- panel clicks switch the ribbon page --------------------------------------------

bool TRibbon::eventFilter(QObject *watched, QEvent *event)
{
    // Handles only mouse presses on widgets, and only while AutoSwitchIDEpages is set. Every path
    // returns false, so the press still reaches the widget that was clicked.
    if (event->type() != QEvent::MouseButtonPress || !AutoSwitchIDEpages || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Presses in other top-level windows, such as dialogs, are ignored.
    if (w->window() != m_window)
        return false;
    const TMainIDE *ide = m_window;
    const std::pair<const QWidget *, const char *> showActions[] = {
        {ide->consoleFrame, "I_showConsole"}, {ide->scriptsFrame, "I_showScripts"},
        {ide->HistoryFrame, "I_showHistory"}, {ide->VarListFrame, "I_showvarlist"},
        {ide->VarViewFrame, "I_showVariableViewer"}, {ide->DirFilesFrame, "I_showDirFiles"},
    };
    // Climbs from the pressed widget through its parents and stops at the first panel frame it
    // meets. A press on a grid inside VarViewFrame reaches VarViewFrame and runs
    // "I_showVariableViewer". Frames that do not exist are null and never match.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        for (const auto &[frame, action] : showActions) {
            if (frame && p == frame) {
                ExecuteAction(QLatin1String(action));
                return false;
            }
        }
    }
    return false;
}

// ---- creation -------------------------------------------------------------------------

TRibbon *BuildRibbon(TMainIDE *window)
{
    // The ribbon is parented to the window through its QObject base, so the window deletes it.
    return new TRibbon(window);
}

TRibbon *RibbonOf(const QWidget *window)
{
    // Matches the ribbon by type among the window's direct children, whatever its name. Returns
    // null for a null window.
    return window ? window->findChild<TRibbon *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
