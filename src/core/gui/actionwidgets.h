// Tool buttons and menus made of the main window's registered actions, for
// the panels' own tool bars and popup menus.
#pragma once

#include <initializer_list>

class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

// A tool button for the action, named buttonName, at the end of the bar;
// with a menu, the button's arrow opens it. Null when no such action.
QToolButton *AddActionButton(QToolBar *bar, const char *buttonName, const char *actionName, QMenu *menu = nullptr);
// Appends the actions by name; an empty name is a separator, an unknown
// name is skipped.
void AddActionsToMenu(QMenu *menu, std::initializer_list<const char *> actionNames);
// A new menu named name owned by parent, holding the actions.
QMenu *ActionMenu(QWidget *parent, const char *name, std::initializer_list<const char *> actionNames);
