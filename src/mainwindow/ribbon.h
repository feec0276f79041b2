// The main window's commands: every action with its caption, shortcut and
// picture, the ribbon of tool bars above the panels, and the main menu. One
// action serves every place that offers its command; the panel that owns an
// action binds its handler (TVexmiraFrame::BindActions), the window binds
// the rest, and the panels' own tool bars and menus find the actions by
// name in the action registry.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TMainIDE;
class TRibbon;
enum class TFrameId;

// One row of the action tables.
struct TRibbonActionDef {
    const char *name;     // objectName, the registry's key
    const char *caption;
    const char *shortcut; // portable text; "" for none
    const char *icon;     // theme icon name, "@name" for one drawn here, "" for none
};
// The rows in table order.
const QVector<TRibbonActionDef> &RibbonActionTable();

// The ribbon pages in order: objectName and caption.
struct TRibbonPageDef {
    const char *name;
    const char *caption;
};
const QVector<TRibbonPageDef> &RibbonPages();

class TRibbon : public QObject
{
    Q_OBJECT
public:
    explicit TRibbon(TMainIDE *window);
    ~TRibbon() override;

    TMainIDE *Window() const { return m_window; }
    QAction *Action(const QString &name) const;

    // The ribbon, PageControl1, with its pages by objectName ("Tab_file",
    // ...). Only actions switch pages; ShowPage is what they use.
    QStackedWidget *PageControl1() const { return m_pages; }
    QWidget *Page(const QString &pageName) const;
    QString CurrentPageName() const;
    void ShowPage(const QString &pageName);
    // The button of an action on a page's tool bar, for a panel's drop-down
    // menu on it; none when the page has no such button.
    QToolButton *Button(const QString &pageName, const QString &actionName) const;
    // The number-format menu of the console page's "Format" button and the
    // export menu of the viewer page's "Save" button.
    QMenu *ConsoleFormatMenu() const { return m_consoleFormatMenu; }
    QMenu *ViewerSaveMenu() const { return m_viewerSaveMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void scopeShortcuts();
    void buildPages();
    void buildMenus();
    void buildMainMenu();
    QToolBar *addToolBar(int page, const QString &toolBarName, const QStringList &buttons);
    QAction *proxy(const QString &actionName, const QString &caption);

    TMainIDE *m_window;
    QStackedWidget *m_pages = nullptr;
    QMenu *m_consoleFormatMenu = nullptr;
    QMenu *m_viewerSaveMenu = nullptr;
};

// Creates the actions, the ribbon pages and the main menu of a window whose
// frames exist already, and registers the actions by name.
TRibbon *BuildRibbon(TMainIDE *window);
// The ribbon of the window, or none.
TRibbon *RibbonOf(const QWidget *window);
