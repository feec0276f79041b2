/*
 * Builds the current-path panel. The constructor makes the three navigation buttons, CreatePathBar
 * later adds the path bar and hands it the saved history, and BindActions ties the buttons to
 * registered actions. On every resize, placeChildren keeps the buttons at fixed distances from the
 * right edge and gives the bar the space to their left. The file-scope historyOwner records which
 * frame serves the history, so that frame's destructor can copy the history back into
 * StoredNavigationDirs for settings written later.
 */
#include "mainwindow/currentpathpanel.h"

#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "mainwindow/pathbar.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>

namespace {
// The design size; the buttons keep their distance from the right edge.
constexpr int DesignWidth = 452;
constexpr int DesignHeight = 30;

struct ButtonDef {
    const char *name;
    int left;
    const char *action;
    const char *hint;
};
const ButtonDef Buttons[] = {
    {"SpeedButton4", 368, "DF_NavigateToFolder", "Go to folder ..."},
    {"SpeedButton2", 396, "DF_goup", "Go one level up"},
    {"SpeedButton1", 424, "CD_gotohome", "Go to home folder"},
};

// The frame whose bar serves the history to the settings writer.
TCurrentPathFrame *historyOwner = nullptr;
}

TCurrentPathFrame::TCurrentPathFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("CurrentPathFrame"));
    resize(DesignWidth, DesignHeight);
    setFixedHeight(DesignHeight);
    // The fields are filled in the order of Buttons, so index i names the same button here, in
    // BindActions and in placeChildren.
    QToolButton **fields[] = {&SpeedButton4, &SpeedButton2, &SpeedButton1};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(Buttons[i].name));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(QLatin1String(Buttons[i].hint));
        b->resize(23, 22);
        const QString action = QLatin1String(Buttons[i].action);
        // While BindActions has found no action for the button, a click runs the action by its
        // name. Once a default action is set, the button triggers that action itself, and this
        // check keeps it from also being run by name.
        connect(b, &QToolButton::clicked, this, [b, action] {
            if (!b->defaultAction())
                ExecuteAction(action);
        });
        *fields[i] = b;
    }
    placeChildren();
}

TCurrentPathFrame::~TCurrentPathFrame()
{
    // Only the frame that made the bar owns the history. historyOwner is set only in
    // CreatePathBar, after idedirs exists, so idedirs is not null here.
    if (historyOwner == this) {
        // Settings saved after this panel has gone still get the history.
        historyOwner = nullptr;
        SettingsProviders.navigationHistory = nullptr;
        delete StoredNavigationDirs;
        StoredNavigationDirs = new QStringList(idedirs->PathHistory);
    }
}

void TCurrentPathFrame::CreatePathBar()
{
    // A second call does nothing, so the history is handed over and the provider is set only once.
    if (idedirs)
        return;
    idedirs = new Tmypathchange(this);
    idedirs->setObjectName(QStringLiteral("idedirs"));
    OnPathChange = &TCurrentPathFrame::SendFolderToOctave;
    // The call goes through the member, so a handler the main window puts into OnPathChange later
    // is the one used; an empty member drops the folder.
    connect(idedirs, &Tmypathchange::OnPathChange, this, [this](const QString &folder) {
        if (OnPathChange)
            OnPathChange(folder);
    });
    if (StoredNavigationDirs) {
        idedirs->AddHistory(*StoredNavigationDirs);
        delete StoredNavigationDirs;
        StoredNavigationDirs = nullptr;
    }
    historyOwner = this;
    QPointer<Tmypathchange> bar = idedirs;
    // The QPointer makes the provider return an empty list once the bar is destroyed, instead of
    // reading a destroyed widget.
    SettingsProviders.navigationHistory = [bar] { return bar ? bar->PathHistory : QStringList(); };
    BindActions();
    placeChildren();
    idedirs->show();
}

void TCurrentPathFrame::BindActions()
{
    QToolButton *buttons[] = {SpeedButton4, SpeedButton2, SpeedButton1};
    for (int i = 0; i < 3; ++i) {
        if (QAction *a = FindAction(QLatin1String(Buttons[i].action)))
            buttons[i]->setDefaultAction(a);
        // No caption on the button, whatever the action's text.
        buttons[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    if (idedirs) {
        if (QAction *open = FindAction(QStringLiteral("S_openfile")))
            idedirs->FolderMenuIcon = open->icon();
    }
}

void TCurrentPathFrame::SendFolderToOctave(const QString &folder)
{
    ChangeOctaveDir(folder, true);
}

void TCurrentPathFrame::placeChildren()
{
    QToolButton *buttons[] = {SpeedButton4, SpeedButton2, SpeedButton1};
    for (int i = 0; i < 3; ++i)
        buttons[i]->move(width() - (DesignWidth - Buttons[i].left), 4);
    if (idedirs)
        idedirs->setGeometry(0, 4, qMax(0, SpeedButton4->x() - 5), 23);
}

void TCurrentPathFrame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeChildren();
}
