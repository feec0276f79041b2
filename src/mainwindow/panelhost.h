// The widgets of the panel area below the ribbon: one tab widget per panel
// and one bar per splitter of the layout engine's arrangement, with the
// main window's seven frames on the panels' tab pages.
//
// The engine measures from the top of the main window's client area, the
// ribbon's RibbonHeight pixels included; the host covers only the area
// below the ribbon, so a control stands at its engine rectangle moved up by
// RibbonHeight (ControlRect). The host's size plus the ribbon is the client
// size the engine works with (EngineClientSize).
#pragma once

#include "mainwindow/layoutengine.h"
#include "mainwindow/layoutfit.h"
#include "mainwindow/savedlayout.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QTabWidget;
class TIniFile;

class TPanelHost;

// A 5-pixel bar between panels. Dragging it with the left mouse button moves
// and resizes its neighbours through the engine, which stops the drag before
// a neighbour becomes smaller than its minimum.
class TSsplitter : public QWidget
{
    Q_OBJECT
public:
    TSsplitter(TPanelHost *host, int index, bool vertical);
    int Index() const { return m_index; }
    bool Vertical() const { return m_vertical; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TPanelHost *m_host;
    int m_index;
    bool m_vertical;
    bool m_dragging = false;
    int m_grab = 0; // where in the bar the mouse took hold of it
};

class TPanelHost : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelHost(QWidget *parent = nullptr);
    ~TPanelHost() override;

    // The frame shown on the tab that holds id. The host becomes its parent,
    // and so its owner: a frame on no tab waits hidden on the host itself. A
    // frame set after a layout was applied goes onto its tab at once.
    void SetFrame(TFrameId id, QWidget *frame);
    QWidget *Frame(TFrameId id) const;

    // Every size the host gets is laid out from the proportions the user
    // left (layoutfit.h), no panel below its minimum where there is room.

    // Builds built-in layout n from scratch (moved tabs go back to their
    // built-in places); the margin is the one the layout chooser uses.
    void ApplyLayout(int n, int bottomMargin = LoadLayoutBottomMargin);
    // The saved arrangement, or built-in layout DefaultLayout without one.
    void RestoreLayout(const std::optional<TSavedLayout> &saved);
    // Builds the widgets for an arrangement made elsewhere, whose bounds
    // become the proportions.
    void SetArrangement(const TArrangement &arrangement);
    const TArrangement &Arrangement() const { return m_arrangement; }
    const TProportions &Proportions() const { return m_proportions; }
    // What each panel needs of its width and height: its tab strip, and
    // the tool bars, tab strips and status bars of the frames on its tabs.
    QVector<QSize> PanelMinimums() const;
    int LayoutIndex() const { return m_arrangement.LayoutIndex; }

    bool HideSingles() const { return m_arrangement.HideSingles; }
    void SetHideSingles(bool hide);

    // The saved arrangement of this host in a window with that placement.
    TSavedLayout SavedLayout(const TWindowPlacement &window) const;
    // Erases and writes section Layout for the window this host sits in,
    // with the placement the window tells (SetPlacementSource), else the
    // one PlacementOf finds.
    void WriteLayout(TIniFile &ini) const;
    // A window's placement by Qt's own account, its client area's bounds;
    // the main window tells its frame's (TMainIDE::Placement).
    static TWindowPlacement PlacementOf(const QWidget *window);
    void SetPlacementSource(std::function<TWindowPlacement()> source) { m_placementSource = std::move(source); }
    // Lets the settings save write section Layout through this host until
    // it is destroyed.
    void ServeLayoutToSettings();

    // Brings every tab with the caption forward and runs the caption's
    // show action for each; "Current Path" means the Current Folder tab
    // while the current-path panel sits on it.
    void ShowFrame(const QString &caption);
    // The tab that holds the frame becomes the tab menu's target (the show
    // actions do this).
    void SetActiveFrameTab(TFrameId frame);
    TTabPlace ActiveFrameTab() const { return m_arrangement.ActiveFrameTab; }

    // Tab strips and tab menus follow the panels' tab counts.
    void RefreshPanels();

    // Moves the source panel's active tab with its frames to the end of the
    // target panel. False, changing nothing, when the engine refuses (the
    // same panel, or a source without tabs).
    bool DropTab(int source, int target);
    // What dragging panel's active tab carries; none when the panel has no
    // tab to give.
    QMimeData *TabDragData(int panel) const;
    // The panel a drag's data came from when it is a tab of this host.
    std::optional<int> TabDragSource(const QMimeData *data) const;

    // The tab menu's commands on the active frame tab within its panel.
    bool MoveActiveTab(TTabMove move);
    // Fills in the tab menu's title and enabled items (its open event).
    void PopupMenuPGPopup();
    QMenu *TabMenu() const { return m_tabMenu; }

    // Drags splitter i by offset, at most as far as the engine allows, and
    // places every control again. Returns the offset applied.
    int DragSplitter(int i, int offset);

    int PanelCount() const { return m_panels.size(); }
    int SplitterCount() const { return m_splitters.size(); }
    QTabWidget *Panel(int i) const;
    TSsplitter *Splitter(int i) const;
    // Where the host puts a control of the arrangement.
    static QRect ControlRect(const TBounds &bounds);
    QSize EngineClientSize() const;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildWidgets();
    void takeDownWidgets();
    void parkFrame(QWidget *frame);
    QWidget *makePage(const TPanelTab &tab);
    void fillPage(QWidget *page, const TPanelTab &tab);
    void placeControls();
    // Lays the arrangement out for the host's size from the proportions.
    void fitToSize();
    int panelIndexOf(const QObject *o) const;
    void panelTabShow(int panel, int tab);
    void runShowAction(const QString &caption);
    void startTabDrag(int panel);

    TArrangement m_arrangement;
    std::array<QPointer<QWidget>, FrameCount> m_frames;
    QVector<QTabWidget *> m_panels;
    QVector<TSsplitter *> m_splitters;
    QMenu *m_tabMenu = nullptr;
    QAction *m_menuTitle = nullptr;
    QAction *m_menuLeftmost = nullptr;
    QAction *m_menuLeft = nullptr;
    QAction *m_menuRight = nullptr;
    QAction *m_menuRightmost = nullptr;
    bool m_syncing = false; // tab changes made here are no user's tab shows
    bool m_servesSettings = false;
    // The arrangement as the user left it, which every size is laid out
    // from: a built layout until a splitter is dragged, then the bounds the
    // drag left. The sizes the window passes through never change it.
    TProportions m_proportions;
    QVector<QSize> m_minimums; // those the arrangement was last laid out with
    std::function<TWindowPlacement()> m_placementSource;
    int m_pressPanel = -1;  // a tab drag may begin from this press
    QPoint m_pressPos;
};
