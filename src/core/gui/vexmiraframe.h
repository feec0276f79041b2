// What every panel of the main window shares: it binds the actions it owns,
// tells the action-state timer its part of the state, re-reads the settings
// after the preferences change.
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

protected:
    // Binds one action of the panel's to a handler that lives as long as
    // the panel does.
    void Bind(const char *actionName, std::function<void()> handler);
};
