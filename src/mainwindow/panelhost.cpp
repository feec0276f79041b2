/*
 * Hosts the main window's panels as tab widgets placed by an arrangement model, with draggable
 * TSsplitter bars between them. The arrangement and its proportions are the source of truth:
 * buildWidgets creates one QTabWidget per panel and one TSsplitter per splitter, fillPage puts the
 * frames registered with SetFrame onto their tabs, and placeControls sets geometry from the
 * arrangement's bounds. Tab clicks, drags between panels and tab-menu moves first change the
 * arrangement, then mirror the change in the widgets under a SyncGuard. That way the
 * currentChanged signals those changes raise are not taken for the user's tab shows.
 * ServeLayoutToSettings makes this host the one whose layout the settings save writes.
 */
#include "mainwindow/panelhost.h"

#include "core/appsession.h"

#include <utility>

#include "core/globalvariables.h"
#include "core/tinifile.h"
#include "core/vexmirastrings.h"
#include "core/gui/actionregistry.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// What a swallowed failure leaves behind: a line in the session log.
void logSwallowed(const char *where)
{
    // Without a session object the failure leaves no trace at all.
    if (AppSession)
        AppSession->LogText(QStringLiteral("Ignored a failure in TPanelHost::%1").arg(QLatin1String(where)));
}
}

namespace {

// The drag payload format: TabDragData writes this host's address and a panel index, and
// TabDragSource accepts only payloads carrying the same address, so tabs from another host or
// program are refused.
const QString TabMimeType = QStringLiteral("application/x-vexmira-paneltab");

// The host whose arrangement the settings save writes.
TPanelHost *settingsHost = nullptr;

// The action that a shown tab of this caption runs; empty for none.
QString ShowActionOf(const QString &caption)
{
    TFrameId frame;
    // An unknown caption, like the current-path panel, has no show action and gets an empty
    // string.
    if (!FrameOfCaption(caption, frame))
        return QString();
    switch (frame) {
    case TFrameId::Console: return QStringLiteral("I_showConsole");
    case TFrameId::Scripts: return QStringLiteral("I_showScripts");
    case TFrameId::VarList: return QStringLiteral("I_showvarlist");
    case TFrameId::VarView: return QStringLiteral("I_showVariableViewer");
    case TFrameId::History: return QStringLiteral("I_showHistory");
    case TFrameId::DirFiles: return QStringLiteral("I_showDirFiles");
    case TFrameId::CurrentPath: break;
    }
    return QString();
}

// Tab changes the host makes itself are not the user's tab shows.
class SyncGuard
{
public:
    // The old value is put back, not false, so a guard nested inside another keeps the flag set
    // until the outer one ends.
    explicit SyncGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SyncGuard() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

// ---- TSsplitter ----------------------------------------------------------------

TSsplitter::TSsplitter(TPanelHost *host, int index, bool vertical)
    : QWidget(host), m_host(host), m_index(index), m_vertical(vertical)
{
    setObjectName(QStringLiteral("s%1").arg(index));
    setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TSsplitter::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_dragging = true;
    const QPoint p = e->position().toPoint();
    // m_grab is where on the bar it was pressed, along the axis it moves on.
    m_grab = m_vertical ? p.x() : p.y();
}

void TSsplitter::mouseMoveEvent(QMouseEvent *e)
{
    // A bar whose index is past the arrangement's splitters after a rebuild ignores the move.
    if (!m_dragging || m_index >= m_host->Arrangement().Splitters.size())
        return;
    // The bar follows the mouse as far as its neighbours allow, measured
    // from where it was taken hold of, so it catches up again after a stop.
    const QPoint p = mapTo(m_host, e->position().toPoint());
    const TBounds &b = m_host->Arrangement().Splitters.at(m_index).Bounds;
    // Arrangement coordinates include the ribbon strip, so host y gains RibbonHeight. For a
    // vertical bar with Left 300 grabbed at x 2, a mouse at host x 310 gives 310 − 2 − 300 = 8:
    // the bar is asked to move 8 to the right.
    const int offset = m_vertical ? p.x() - m_grab - b.Left : p.y() + RibbonHeight - m_grab - b.Top;
    if (offset != 0)
        m_host->DragSplitter(m_index, offset);
}

void TSsplitter::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(e);
}

// ---- TPanelHost ------------------------------------------------------------------

TPanelHost::TPanelHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelHost"));
    m_tabMenu = new QMenu(this);
    m_tabMenu->setObjectName(QStringLiteral("PopupMenuPG"));
    // A disabled title item; PopupMenuPGPopup sets its text before each showing.
    m_menuTitle = m_tabMenu->addAction(QString());
    m_menuTitle->setObjectName(QStringLiteral("MenuItem_ATS"));
    m_menuTitle->setEnabled(false);
    m_tabMenu->addSeparator()->setObjectName(QStringLiteral("MenuItem1"));
    struct Item {
        QAction **field;
        const char *name;
        const char *text;
        TTabMove move;
    };
    // Ties each menu action's member field to its move; the loop creates the actions in this
    // order, below the title and separator.
    const Item items[] = {
        {&m_menuLeftmost, "MenuItem_LM", "Leftmost", TTabMove::Leftmost},
        {&m_menuLeft, "MenuItem_L", "Left", TTabMove::Left},
        {&m_menuRight, "MenuItem_R", "Right", TTabMove::Right},
        {&m_menuRightmost, "MenuItem_RM", "Rightmost", TTabMove::Rightmost},
    };
    for (const Item &item : items) {
        QAction *a = m_tabMenu->addAction(QLatin1String(item.text));
        a->setObjectName(QLatin1String(item.name));
        // Copied out of the loop item so the lambda captures the move by value.
        const TTabMove move = item.move;
        connect(a, &QAction::triggered, this, [this, move] { MoveActiveTab(move); });
        *item.field = a;
    }
    // The enabled states are worked out again just before every popup, from the arrangement at
    // that moment.
    connect(m_tabMenu, &QMenu::aboutToShow, this, &TPanelHost::PopupMenuPGPopup);
}

TPanelHost::~TPanelHost()
{
    // Clears the settings hook only if this host is the one serving it; another host's
    // registration stays in place.
    if (settingsHost == this) {
        settingsHost = nullptr;
        SettingsProviders.writeLayout = nullptr;
    }
}

void TPanelHost::SetFrame(TFrameId id, QWidget *frame)
{
    // A QPointer slot, so a frame deleted elsewhere reads as null here.
    QPointer<QWidget> &slot = m_frames[static_cast<int>(id)];
    if (slot == frame)
        return;
    // A replaced frame is parked hidden on the host instead of being deleted.
    if (slot)
        parkFrame(slot);
    slot = frame;
    if (!frame)
        return;
    const TTabPlace place = m_arrangement.FramePlace(id);
    // A frame placed nowhere, or on a panel whose widget doesn't exist yet, waits parked;
    // buildWidgets later puts it on its tab through makePage.
    if (place.IsNone() || place.Panel >= m_panels.size()) {
        parkFrame(frame);
        return;
    }
    QWidget *page = m_panels.at(place.Panel)->widget(place.Tab);
    // The whole page is refilled, so the frame takes its place among the tab's other frames in the
    // tab's order.
    fillPage(page, m_arrangement.Panels.at(place.Panel).Tabs.at(place.Tab));
}

QWidget *TPanelHost::Frame(TFrameId id) const
{
    return m_frames[static_cast<int>(id)];
}

void TPanelHost::ApplyLayout(int n, int bottomMargin)
{
    // HideSingles is carried over onto the arrangement BuildLayout returns.
    const bool hide = m_arrangement.HideSingles;
    m_arrangement = BuildLayout(n, EngineClientSize(), bottomMargin);
    m_arrangement.HideSingles = hide;
    // The proportions are stored so later resizes scale this new layout.
    m_proportions = ProportionsOf(m_arrangement, bottomMargin);
    buildWidgets();
}

void TPanelHost::RestoreLayout(const std::optional<TSavedLayout> &saved)
{
    if (saved) {
        m_arrangement = RestoreArrangement(*saved, EngineClientSize());
        m_proportions = SavedProportions(*saved);
    } else {
        // With nothing saved, the default layout is built with no bottom margin.
        m_arrangement = BuildLayout(DefaultLayout, EngineClientSize(), 0);
        m_proportions = ProportionsOf(m_arrangement, 0);
    }
    buildWidgets();
}

void TPanelHost::SetArrangement(const TArrangement &arrangement)
{
    m_arrangement = arrangement;
    m_proportions = ProportionsOf(arrangement);
    buildWidgets();
}

void TPanelHost::SetHideSingles(bool hide)
{
    m_arrangement.HideSingles = hide;
    RefreshPanels();
    // A tab strip shown or hidden changes what its panel needs.
    fitToSize();
}

QVector<QSize> TPanelHost::PanelMinimums() const
{
    QVector<QSize> out;
    for (const QTabWidget *panel : m_panels)
        out << panel->minimumSizeHint().expandedTo(panel->minimumSize());
    return out;
}

TSavedLayout TPanelHost::SavedLayout(const TWindowPlacement &window) const
{
    return SavedLayoutOf(m_arrangement, window, &m_proportions);
}

void TPanelHost::WriteLayout(TIniFile &ini) const
{
    // The placement comes from the source the owner installed, when there is one; otherwise it is
    // read off the top-level window.
    WriteLayoutSection(ini, SavedLayout(m_placementSource ? m_placementSource() : PlacementOf(window())));
}

TWindowPlacement TPanelHost::PlacementOf(const QWidget *window)
{
    TWindowPlacement placement;
    if (!window)
        return placement;
    // Without a window manager a maximize is asked for and never carried
    // out, yet the state says maximized: the window's size tells.
    placement.Maximized = window->isMaximized() && window->geometry() != window->normalGeometry();
    // A maximised window comes back to its normal bounds when restored.
    placement.Bounds = placement.Maximized ? window->normalGeometry() : window->geometry();
    return placement;
}

void TPanelHost::ServeLayoutToSettings()
{
    settingsHost = this;
    // The lambda goes through settingsHost and does not capture this, so once the destructor
    // clears it, a settings save can't reach a deleted host.
    SettingsProviders.writeLayout = [](TIniFile &ini) {
        if (settingsHost)
            settingsHost->WriteLayout(ini);
    };
}

void TPanelHost::ShowFrame(const QString &caption)
{
    try {
        // The model changes first and returns each tab place to bring forward. The widgets follow
        // under the guard, and the show actions run only after every tab is switched.
        const QVector<TTabPlace> shown = ::ShowFrame(m_arrangement, caption);
        {
            SyncGuard guard(m_syncing);
            for (const TTabPlace &t : shown)
                if (t.Panel < m_panels.size())
                    m_panels.at(t.Panel)->setCurrentIndex(t.Tab);
        }
        for (const TTabPlace &t : shown)
            runShowAction(m_arrangement.Panels.at(t.Panel).Tabs.at(t.Tab).Caption);
    } catch (...) {
        // Bringing a panel forward is a convenience; nothing to tell the user.
        logSwallowed("ShowFrame");
    }
}

void TPanelHost::SetActiveFrameTab(TFrameId frame)
{
    // Takes FramePlace's answer as it is, including a none place for a frame not laid out.
    m_arrangement.ActiveFrameTab = m_arrangement.FramePlace(frame);
}

void TPanelHost::RefreshPanels()
{
    for (int i = 0; i < m_panels.size(); ++i) {
        QTabBar *bar = m_panels.at(i)->tabBar();
        // Each panel's strip visibility and menu policy follow the arrangement, e.g. after
        // HideSingles changes or a tab moves.
        bar->setVisible(TabStripVisible(m_arrangement, i));
        // Without the menu a right click must not fall through to the main
        // window's own context menu.
        bar->setContextMenuPolicy(TabMenuOffered(m_arrangement, i) ? Qt::CustomContextMenu
                                                                   : Qt::PreventContextMenu);
    }
}

bool TPanelHost::DropTab(int source, int target)
{
    // Beyond the model's own rule, both panels must have widgets.
    if (!CanDropTab(m_arrangement, source, target) || source >= m_panels.size()
        || target >= m_panels.size())
        return false;
    // Read before MoveTabToPanel changes it: this is the page index of the tab being taken.
    const int from = m_arrangement.Panels.at(source).ActiveTab;
    if (!MoveTabToPanel(m_arrangement, source, target))
        return false;
    {
        SyncGuard guard(m_syncing);
        QTabWidget *src = m_panels.at(source);
        QTabWidget *dst = m_panels.at(target);
        // The page carries its frames, the current-path panel included.
        QWidget *page = src->widget(from);
        src->removeTab(from);
        const TLayoutPanel &to = m_arrangement.Panels.at(target);
        // The model appends the moved tab last in the target panel, so the page goes to the end
        // with that tab's caption.
        dst->addTab(page, to.Tabs.last().Caption);
        dst->setCurrentIndex(to.ActiveTab);
        const int left = m_arrangement.Panels.at(source).ActiveTab;
        // A panel left empty has a negative active tab and gets no current index.
        if (left >= 0)
            src->setCurrentIndex(left);
    }
    RefreshPanels();
    // The panels' minimums follow the frames they now hold.
    fitToSize();
    return true;
}

QMimeData *TPanelHost::TabDragData(int panel) const
{
    // A panel out of range, or with no valid active tab (an empty one), has nothing to drag.
    if (panel < 0 || panel >= m_arrangement.Panels.size()
        || !m_arrangement.IsValid(TTabPlace{panel, m_arrangement.Panels.at(panel).ActiveTab}))
        return nullptr;
    auto *data = new QMimeData;
    // Decimal "address:panel", e.g. "A:2" for panel 2 of the host at address A.
    data->setData(TabMimeType, QByteArray::number(reinterpret_cast<quintptr>(this)) + ':'
                                   + QByteArray::number(panel));
    return data;
}

std::optional<int> TPanelHost::TabDragSource(const QMimeData *data) const
{
    if (!data || !data->hasFormat(TabMimeType))
        return std::nullopt;
    const QList<QByteArray> parts = data->data(TabMimeType).split(':');
    if (parts.size() != 2 || parts.at(0) != QByteArray::number(reinterpret_cast<quintptr>(this)))
        return std::nullopt;
    bool ok = false;
    const int panel = parts.at(1).toInt(&ok);
    // The panel index is also checked against the widgets that exist now, which a rebuild during
    // the drag may have changed.
    if (!ok || panel < 0 || panel >= m_panels.size())
        return std::nullopt;
    return panel;
}

bool TPanelHost::MoveActiveTab(TTabMove move)
{
    // Taken before the move: t.Tab is the old position and ActiveFrameTab.Tab afterwards the new
    // one. Moving tab 1 Rightmost in a four-tab panel gives moveTab(1, 3).
    const TTabPlace t = m_arrangement.ActiveFrameTab;
    if (!m_arrangement.IsValid(t) || t.Panel >= m_panels.size())
        return false;
    if (!MoveTabWithinPanel(m_arrangement, move))
        return false;
    SyncGuard guard(m_syncing);
    QTabWidget *panel = m_panels.at(t.Panel);
    panel->tabBar()->moveTab(t.Tab, m_arrangement.ActiveFrameTab.Tab);
    panel->setCurrentIndex(m_arrangement.Panels.at(t.Panel).ActiveTab);
    return true;
}

void TPanelHost::PopupMenuPGPopup()
{
    const TTabMenuState state = TabMenuState(m_arrangement);
    m_menuTitle->setText(state.Title);
    m_menuLeftmost->setEnabled(state.Leftmost);
    m_menuLeft->setEnabled(state.Left);
    m_menuRight->setEnabled(state.Right);
    m_menuRightmost->setEnabled(state.Rightmost);
}

int TPanelHost::DragSplitter(int i, int offset)
{
    // The model's DragSplitter returns how far the bar really moved. Zero leaves proportions and
    // geometry alone; any move stores new proportions so later resizes keep the dragged split.
    const int d = ::DragSplitter(m_arrangement, i, offset, PanelMinimums());
    if (d != 0) {
        m_proportions = ProportionsOf(m_arrangement);
        placeControls();
    }
    return d;
}

QTabWidget *TPanelHost::Panel(int i) const
{
    return i >= 0 && i < m_panels.size() ? m_panels.at(i) : nullptr;
}

TSsplitter *TPanelHost::Splitter(int i) const
{
    return i >= 0 && i < m_splitters.size() ? m_splitters.at(i) : nullptr;
}

QRect TPanelHost::ControlRect(const TBounds &bounds)
{
    // The model lays out an area that includes the ribbon strip above the host; moving up by
    // RibbonHeight gives host coordinates, so a top of 120 lands at 120 − RibbonHeight.
    return bounds.Rect().translated(0, -RibbonHeight);
}

QSize TPanelHost::EngineClientSize() const
{
    return QSize(width(), height() + RibbonHeight);
}

bool TPanelHost::event(QEvent *e)
{
    // A panel's minimum changed (a frame's tool bar or status grew): the
    // arrangement is laid out again when it no longer fits.
    if (e->type() == QEvent::LayoutRequest && PanelMinimums() != m_minimums)
        fitToSize();
    return QWidget::event(e);
}

void TPanelHost::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Fits only when the host's size differs from the size the arrangement was last laid out for.
    if (m_arrangement.ClientSize != EngineClientSize())
        fitToSize();
}

void TPanelHost::fitToSize()
{
    m_minimums = PanelMinimums();
    // FitArrangement updates the arrangement in place from the stored proportions, the size and
    // the minimums; placeControls then moves the widgets.
    FitArrangement(m_arrangement, m_proportions, EngineClientSize(), m_minimums);
    placeControls();
}

bool TPanelHost::eventFilter(QObject *watched, QEvent *e)
{
    const int panel = panelIndexOf(watched);
    // Only events of the panels and their tab bars are handled here.
    if (panel < 0)
        return QWidget::eventFilter(watched, e);
    const bool onPanel = watched == m_panels.at(panel);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        // Every button selects the panel's tab as the tab menu's target;
        // the tab bar then makes a left-clicked tab the shown one.
        PanelClicked(m_arrangement, panel);
        auto *me = static_cast<QMouseEvent *>(e);
        // Only a left press can begin a tab drag; the global position is kept to measure the
        // distance.
        m_pressPanel = me->button() == Qt::LeftButton ? panel : -1;
        m_pressPos = me->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (m_pressPanel == panel && (me->buttons() & Qt::LeftButton)
            && (me->globalPosition().toPoint() - m_pressPos).manhattanLength()
                   >= QApplication::startDragDistance()) {
            m_pressPanel = -1;
            startTabDrag(panel);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressPanel = -1;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Only the tab widget takes drops; drags over its tab bar fall through to the default
        // handling.
        if (onPanel) {
            auto *de = static_cast<QDragMoveEvent *>(e);
            const std::optional<int> source = TabDragSource(de->mimeData());
            if (source && CanDropTab(m_arrangement, *source, panel))
                de->acceptProposedAction();
            else
                de->ignore();
            // Handled here whether accepted or not, so the tab widget does no drag handling of its
            // own.
            return true;
        }
        break;
    case QEvent::Drop:
        if (onPanel) {
            auto *de = static_cast<QDropEvent *>(e);
            const std::optional<int> source = TabDragSource(de->mimeData());
            if (source && DropTab(*source, panel))
                de->acceptProposedAction();
            else
                de->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void TPanelHost::buildWidgets()
{
    // The guard spans the whole rebuild: adding tabs and setting current indexes on the new
    // widgets must not run show actions.
    SyncGuard guard(m_syncing);
    takeDownWidgets();
    for (int i = 0; i < m_arrangement.Panels.size(); ++i) {
        const TLayoutPanel &p = m_arrangement.Panels.at(i);
        auto *panel = new QTabWidget(this);
        panel->setObjectName(QStringLiteral("P%1").arg(i));
        panel->setAcceptDrops(true);
        panel->installEventFilter(this);
        QTabBar *bar = panel->tabBar();
        bar->installEventFilter(this);
        connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint &pos) {
            const int index = panelIndexOf(bar);
            if (TabMenuOffered(m_arrangement, index))
                m_tabMenu->popup(bar->mapToGlobal(pos));
        });
        for (const TPanelTab &tab : p.Tabs)
            panel->addTab(makePage(tab), tab.Caption);
        if (p.ActiveTab >= 0)
            panel->setCurrentIndex(p.ActiveTab);
        connect(panel, &QTabWidget::currentChanged, this, [this, panel](int index) {
            if (!m_syncing)
                panelTabShow(panelIndexOf(panel), index);
        });
        m_panels.append(panel);
        panel->show();
    }
    for (int i = 0; i < m_arrangement.Splitters.size(); ++i) {
        auto *s = new TSsplitter(this, i, m_arrangement.Splitters.at(i).Vertical);
        m_splitters.append(s);
        s->show();
    }
    RefreshPanels();
    fitToSize();
}

void TPanelHost::takeDownWidgets()
{
    // Frames leave the pages before these are deleted; otherwise they would be deleted with them
    // as child widgets.
    for (const QPointer<QWidget> &f : m_frames)
        if (f)
            parkFrame(f);
    // The lists are emptied before anything is deleted: a panel being
    // destroyed still sends events through this host's filter, which must
    // not find the panels already gone.
    const auto splitters = std::exchange(m_splitters, {});
    const auto panels = std::exchange(m_panels, {});
    // A pending press names a panel index that no longer exists.
    m_pressPanel = -1;
    qDeleteAll(splitters);
    for (QTabWidget *panel : panels) {
        panel->tabBar()->removeEventFilter(this);
        panel->removeEventFilter(this);
        delete panel;
    }
}

// A frame on no tab waits, hidden, on the host itself.
void TPanelHost::parkFrame(QWidget *frame)
{
    frame->hide();
    // The frame is reparented only when it sits elsewhere, e.g. on a tab page.
    if (frame->parentWidget() != this)
        frame->setParent(this);
}

QWidget *TPanelHost::makePage(const TPanelTab &tab)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fillPage(page, tab);
    return page;
}

void TPanelHost::fillPage(QWidget *page, const TPanelTab &tab)
{
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // Deleting layout items leaves their widgets alive; frames stay on the page until re-added or
    // parked.
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    // The current-path panel sits at the top of its tab and keeps its own
    // height; the frame below it takes the rest of the page.
    bool fills = false;
    if (tab.Holds(TFrameId::CurrentPath))
        if (QWidget *path = Frame(TFrameId::CurrentPath)) {
            // Stretch 0 keeps the path panel at its own height; the frames below at stretch 1
            // share the rest.
            layout->addWidget(path, 0);
            path->show();
        }
    for (const TFrameId id : tab.Frames) {
        QWidget *frame = Frame(id);
        if (id == TFrameId::CurrentPath || !frame)
            continue;
        layout->addWidget(frame, 1);
        frame->show();
        fills = true;
    }
    if (!fills)
        layout->addStretch(1);
}

void TPanelHost::placeControls()
{
    // Both counts are checked, so a model and widget list of different lengths can't index past
    // either.
    for (int i = 0; i < m_panels.size() && i < m_arrangement.Panels.size(); ++i)
        m_panels.at(i)->setGeometry(ControlRect(m_arrangement.Panels.at(i).Bounds));
    for (int i = 0; i < m_splitters.size() && i < m_arrangement.Splitters.size(); ++i) {
        m_splitters.at(i)->setGeometry(ControlRect(m_arrangement.Splitters.at(i).Bounds));
        // Raised so each bar stays above any panel it overlaps and can still be grabbed.
        m_splitters.at(i)->raise();
    }
}

int TPanelHost::panelIndexOf(const QObject *o) const
{
    for (int i = 0; i < m_panels.size(); ++i)
        if (o == m_panels.at(i) || o == m_panels.at(i)->tabBar())
            return i;
    return -1;
}

void TPanelHost::panelTabShow(int panel, int tab)
{
    try {
        // The model records the shown tab first; the show action runs only when the user asked for
        // automatic page switching and the place is valid.
        TabShown(m_arrangement, panel, tab);
        if (AutoSwitchIDEpages && m_arrangement.IsValid(TTabPlace{panel, tab}))
            runShowAction(m_arrangement.Panels.at(panel).Tabs.at(tab).Caption);
    } catch (...) {
        logSwallowed("panelTabShow");
    }
}

void TPanelHost::runShowAction(const QString &caption)
{
    const QString action = ShowActionOf(caption);
    if (action.isEmpty())
        return;
    try {
        ExecuteAction(action);
    } catch (...) {
        // A show action that fails leaves the ribbon as it was.
        logSwallowed("runShowAction");
    }
}

void TPanelHost::startTabDrag(int panel)
{
    QMimeData *data = TabDragData(panel);
    if (!data)
        return; // an empty panel has no tab to give
    QTabBar *bar = m_panels.at(panel)->tabBar();
    auto *drag = new QDrag(bar);
    drag->setMimeData(data);
    // Only a visible strip with a current tab gives the drag its image; a hidden strip drags
    // without one.
    if (bar->isVisible() && bar->currentIndex() >= 0)
        drag->setPixmap(bar->grab(bar->tabRect(bar->currentIndex())));
    // exec runs its own event loop until the drag ends; the drop itself is handled through the
    // eventFilter.
    drag->exec(Qt::MoveAction);
}
