// What every panel of the main window shares: it binds the actions it owns,
// tells the action-state timer its part of the state, re-reads the settings
// after the preferences change, and takes the window's edit commands while
// it holds the focus.
#pragma once

#include <QWidget>

#include <functional>

struct TActionState;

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

    // The window's copy, paste and select-all (the ribbon, the menu) act
    // on the panel that holds the focus: true when this one took the
    // command, which it does only while its own text holds the focus.
    enum class TEditCommand : char { Copy, Paste, SelectAll };
    virtual bool EditCommand(TEditCommand command)
    {
        Q_UNUSED(command);
        return false;
    }
    // Hands the command to the focused panel when that is another one than
    // owner; false when none took it, and the owner acts itself.
    static bool RouteEditCommand(TEditCommand command, const TVexmiraFrame *owner);

protected:
    // Binds one action of the panel's to a handler that lives as long as
    // the panel does.
    void Bind(const char *actionName, std::function<void()> handler);
};
