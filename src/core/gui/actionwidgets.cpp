// Tool buttons and menus made of registered actions.
#include "core/gui/actionwidgets.h"

#include "core/gui/actionregistry.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

QToolButton *AddActionButton(QToolBar *bar, const char *buttonName, const char *actionName, QMenu *menu)
{
    // The action must already be registered; without it no button is made and the bar is left
    // unchanged.
    QAction *a = FindAction(QLatin1String(actionName));
    if (!a)
        return nullptr;
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(buttonName));
    b->setDefaultAction(a);
    b->setAutoRaise(true);
    if (menu) {
        b->setMenu(menu);
        // MenuButtonPopup splits the button: clicking its body triggers the default action, and
        // its arrow opens the menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addWidget(b);
    return b;
}

void AddActionsToMenu(QMenu *menu, std::initializer_list<const char *> actionNames)
{
    for (const char *name : actionNames) {
        // An empty name is found by its first character, so {"a", "", "b"} gives a, a separator,
        // b; names not registered are dropped.
        if (!*name)
            menu->addSeparator();
        else if (QAction *a = FindAction(QLatin1String(name)))
            menu->addAction(a);
    }
}

QMenu *ActionMenu(QWidget *parent, const char *name, std::initializer_list<const char *> actionNames)
{
    // The menu is made even when no name is found, so it may end up empty.
    auto *m = new QMenu(parent);
    m->setObjectName(QLatin1String(name));
    AddActionsToMenu(m, actionNames);
    return m;
}
