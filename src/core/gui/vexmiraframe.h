// What every panel of the main window shares: it binds the actions it owns,
// tells the action-state timer its part of the state, re-reads the settings
// after the preferences change, and takes the window's edit commands while
// it holds the focus.
#pragma once

#include <QWidget>

#include <functional>

struct TActionState;

// What the window's edit commands can do on a widget now.
struct TEditAbility {
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool SelectAll = false;
    bool Undo = false;
    bool Redo = false;
};

class TVexmiraFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TVexmiraFrame(QWidget *parent = nullptr);

    // Connects the handlers of the panel's actions; called once the window
    // has made the actions.
    virtual void BindActions() {}
    // The panel's part of the state the enabled rules read.
    virtual void FillActionState(TActionState &state) const { Q_UNUSED(state); }
    // The settings were changed (the preferences dialog).
    virtual void NoticeSettings() {}

    // The window's edit commands (the Edit menu, the ribbon, their keys)
    // act on the widget that holds the focus, in whichever panel or field
    // it is, and never on a panel the user is not in.
    enum class TEditCommand : char { Cut, Copy, Paste, SelectAll, Undo, Redo };
    // The panel's own handling of a command while the focus is inside it
    // (a grid, a list, an editor of its own); true when it took it. What
    // it leaves goes to the focused widget as a text field or list.
    virtual bool EditCommand(TEditCommand command)
    {
        Q_UNUSED(command);
        return false;
    }
    // What the panel's own handling can do on focus, a widget inside it.
    virtual TEditAbility EditAbilityHere(const QWidget *focus) const;
    // What the commands can do where the focus is.
    static TEditAbility FocusedEditAbility();
    // The widget the edit commands go to: the focus, or while no widget of
    // the application holds it, the one the active window gives it back to.
    static QWidget *EditFocus();
    // Runs command where the focus is: the panel holding it first, then the
    // focused widget itself; nothing where neither edits anything.
    static void RouteEditCommand(TEditCommand command);

protected:
    // Binds one action of the panel's to a handler that lives as long as
    // the panel does.
    void Bind(const char *actionName, std::function<void()> handler);
};
